/*
 * Lays out the ten parts of the bench robot in a robot-file state and saves it to path. The state
 * points at a local part owner and at the config. The value returned comes from SaveRobotFile
 * alone.
 */
#include "BenchRobot.h"

#include "elements/CModel.h"
#include "elements/SPartOwner.h"
#include "foundation/CConfig.h"
#include "scene/Transform.h"
#include "simulation/CSensor.h"
#include "simulation/RobotBuilderFile.h"
#include "simulation/SRobotFileState.h"

namespace benchrobot {

bool WriteRobot(const CConfig& config, const PartContextPtr& parts, const std::string& path) {
    SPartOwner owner;
    owner.m_nAppKind = 1;
    SRobotFileState state;
    state.m_pPartOwner = &owner;
    state.m_pConfig = &config;
    state.m_pPartContext = parts;
    struct Part {
        int kind;
        const char* address;
        double x, y, z, heading;
        int port, sensorKind, opposite;
    };
    // The right motor is turned 180 degrees and marked opposite. The three sensors sit on ports 3
    // to 5, 3 units apart in x, at y 4 and height 5.2.
    const Part robot[] = {
        { ModelTypeRcu, "models/rcu/rcu.ive", 0.0, 0.0, 2.0, 0.0, 0, 0, 0 },
        { ModelTypeMotor, "models/motor/motor.ive", -6.0, 0.0, 1.6, 0.0, 1, 0, 0 },
        { ModelTypeWheel, "models/wheel/wheel_std.ive", -9.3, 0.0, 3.2, 0.0, 0, 0, 0 },
        { ModelTypeMotor, "models/motor/motor.ive", 6.0, 0.0, 1.6, 180.0, 2, 0, 1 },
        { ModelTypeWheel, "models/wheel/wheel_std.ive", 9.3, 0.0, 3.2, 0.0, 0, 0, 0 },
        { ModelTypeWheel, "models/wheel/wheel_uni.ive", 0.0, -5.0, 1.2, 0.0, 0, 0, 0 },
        { ModelTypeWheel, "models/wheel/wheel_uni.ive", 0.0, 5.0, 1.2, 0.0, 0, 0, 0 },
        { ModelTypeSensor, "models/sensor/ray.ive", -3.0, 4.0, 5.2, 0.0, 3, SensorKindRay, 0 },
        { ModelTypeSensor, "models/sensor/ranging.ive", 0.0, 4.0, 5.2, 0.0, 4, SensorKindRanging, 0 },
        { ModelTypeSensor, "models/sensor/grey.ive", 3.0, 4.0, 5.2, 0.0, 5, SensorKindGrey, 0 },
    };
    // Each part is made with the counter's current value, which is then advanced, so parts are
    // numbered in the order of this table.
    for (const Part& part : robot) {
        MakeBuilderPart(state, part.kind, part.address,
            scene::Transform(part.x, part.y, part.z, part.heading), parts->Constants().partColor,
            state.m_nBuildCounter++, part.port, part.sensorKind, part.opposite, 255);
    }
    state.m_strRobotFile = path;
    return SaveRobotFile(state) == kRobotSaved;
}

} // namespace benchrobot
