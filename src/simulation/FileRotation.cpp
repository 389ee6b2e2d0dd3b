/*
 * Chooses between a quaternion and its negation by the sign of its first clearly nonzero part, in
 * the order w, z, y, x.
 */
#include "simulation/FileRotation.h"

#include <cmath>
#include <initializer_list>

namespace simulation {

osg::Quat OneSignOf(const osg::Quat& q) {
    for (const double part : { q.w(), q.z(), q.y(), q.x() }) {
        if (std::fabs(part) >= 5e-7)
            return part < 0.0 ? osg::Quat(-q.x(), -q.y(), -q.z(), -q.w()) : q;
    }
    return q;
}

} // namespace simulation
