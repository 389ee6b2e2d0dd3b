// The robot every frame benchmark drives: a control unit, two motors with the
// library's standard wheels, two casters, a ray, a ranging and a grey sensor,
// written by the robot builder's writer as a student's robot is saved.
#pragma once

#include "elements/PartContext.h"

#include <string>

class CConfig;

namespace benchrobot {

// Writes the robot to `path`; false when the file could not be written.
bool WriteRobot(const CConfig& config, const PartContextPtr& parts, const std::string& path);

} // namespace benchrobot
