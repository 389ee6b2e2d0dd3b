#pragma once

#include <osg/Quat>
#include <osg/Vec3d>

#include <algorithm>
#include <cmath>

// Why a motor of a robot turns nothing in a run. A motor may have more than
// one reason; one whose shaft does not lie across the robot is not said to
// want a wheel, since no wheel can help it.
enum IdleMotorReason : unsigned {
    // No wheel is joined to its shaft, an earlier motor drives its wheel, or
    // its wheel's axle does not lie along the robot's x axis.
    kIdleNoWheel = 1u,
    // Its shaft does not point side to side: a run turns wheels about the
    // robot's x axis only.
    kIdleNotAcross = 2u,
    // Its port is "Not wired", so no program's value reaches it.
    kIdleNotWired = 4u,
};

// An idle motor by its place among the robot's motors, with its reasons.
struct IdleMotor {
    int index = 0;
    unsigned reasons = 0;
    bool operator==(const IdleMotor&) const = default;
};

class CModel;

// An idle motor of the builder's part list, with its reasons.
struct IdleMotorPart {
    const CModel* motor = nullptr;
    unsigned reasons = 0;
};

// Whether a part at this rotation points its x axis (a motor's shaft, a
// wheel's axle) along the robot's x axis, within the port limit (a cosine).
inline bool LiesAcross(const osg::Quat& rotation, double portLimit) {
    const osg::Vec3d axis = rotation * osg::Vec3d(1.0, 0.0, 0.0);
    return std::fabs(axis.x()) / std::max(axis.length(), 1e-12) > portLimit;
}

// The reasons of a motor from what is known of it: whether a wheel turns on
// its shaft, its rotation and its port.
inline unsigned IdleReasons(bool drivesWheel, const osg::Quat& rotation, int port, double portLimit) {
    unsigned reasons = 0;
    if (!LiesAcross(rotation, portLimit))
        reasons |= kIdleNotAcross;
    else if (!drivesWheel)
        reasons |= kIdleNoWheel;
    if (port <= 0)
        reasons |= kIdleNotWired;
    return reasons;
}
