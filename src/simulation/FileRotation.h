#pragma once

#include <osg/Quat>

namespace simulation {

// A rotation and its negation are the same turn; robot and playground files
// write the one whose first part of w, z, y, x that is more than rounding
// noise (one that shows in six decimals) is positive, so that a turn reached
// another way (key turns, a file read back) writes the same bytes. Both
// read.
osg::Quat OneSignOf(const osg::Quat& q);

} // namespace simulation
