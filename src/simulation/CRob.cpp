/*
 * Reads a robot file into a control unit (CRcu) with bricks, motors, wheels, sensors and lights as
 * its children, gives them solids and joints in the physics world, and runs the robot's program
 * once per frame. Load calls ReadRobotFile, which parses the file, checks the part-count rule,
 * builds the control unit and calls ReadParts; only a fully read robot goes on to PlaceInWorld,
 * which calls BuildPhysics the first time and afterwards only moves the robot. Each frame StepAll
 * calls BeginStep on every robot, waits for all program exchanges, then calls FinishStep on every
 * robot. Clear undoes loading and placement, and the destructor calls it.
 */
#include "simulation/CRob.h"

#include "elements/CBrick.h"
#include "elements/CColoredLight.h"
#include "elements/CWheel.h"
#include "elements/Geometry.h"
#include "foundation/CConfig.h"
#include "platform/Warnings.h"
#include "scene/Label.h"
#include "scene/MathBridge.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "simulation/CMotor.h"
#include "simulation/CRcu.h"
#include "simulation/CSensor.h"
#include "simulation/RobotFile.h"
#include "simulation/RobotPartFactory.h"
#include "simulation/StepText.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LineWidth>

#include <algorithm>
#include <array>

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The address of a wheel's mirror image: the same without its last four
// characters (".ive"), then "_r.ive".
std::string MirroredWheel(const std::string& address) {
    // An address shorter than four characters has nothing to cut, so the suffix goes after all of
    // it: "ab" gives "ab_r.ive".
    if (address.size() < 4)
        return address + "_r.ive";
    // For example "wheel7.ive" (10 characters) keeps "wheel7" and becomes "wheel7_r.ive".
    return address.substr(0, address.size() - 4) + "_r.ive";
}

scene::Transform Pose(const osg::Vec3d& position, const osg::Quat& rotation) {
    scene::Transform t;
    t.SetTranslation(osg::Vec3(position));
    t.SetRotation(rotation);
    return t;
}

// The progress value may be null, and then nothing is stored; the relaxed store orders no other
// data with the value.
void SetProgress(std::atomic<int>* progress, int value) {
    if (progress)
        progress->store(value, std::memory_order_relaxed);
}

} // namespace

// Nothing is read here. The caller's part context is used when given, otherwise one is built from
// the config. The config is kept by pointer, so it must outlive the robot.
CRob::CRob(const std::string& file, scene::Scene* scene, physics::PhysicsWorld* world, int contactGroup,
    const CConfig& config, PartContextPtr parts)
    : m_pScene(scene)
    , m_pSimulator(world)
    , m_nContactGroup(contactGroup)
    , m_pConfig(&config)
    , m_pParts(parts ? std::move(parts) : PartContext::FromConfig(config))
    , m_strFile(file) { }

CRob::~CRob() {
    // Clear destroys the joints and takes the control unit and label out of the scene before the
    // members go.
    Clear();
}

// ---- loading ------------------------------------------------------------------------------------

int CRob::Load(std::atomic<int>* progress, int index, int count, const std::vector<int>& rules,
    const std::vector<std::string>& sensorModels, const osg::Vec3f& startPosition,
    const osg::Quat& startRotation, bool addToScene) {
    const int result = ReadRobotFile(progress, index, count, rules, sensorModels);
    // A file that is unreadable or breaks a rule is never placed; the robot then has no control
    // unit.
    if (result == kLoaded)
        PlaceInWorld(startPosition, startRotation, index, addToScene);
    return result;
}

int CRob::ReadRobotFile(std::atomic<int>* progress, int index, int count, const std::vector<int>& rules,
    const std::vector<std::string>& sensorModels) {
    // Progress at the start of this robot: robot index 2 of 4 shows 50. A count of 0 skips the
    // division.
    if (count > 0)
        SetProgress(progress, index * 100 / count);
    // Without a scene or world the result is unreadable, and m_loadFault keeps whatever value it
    // had.
    if (!m_pScene.valid() || !m_pSimulator)
        return kUnreadable;
    // A robot that is already loaded is not read again, so a second Load only places it again.
    if (m_pRcu)
        return kLoaded;
    // Preset so that a failed file read returns with the Unreadable fault; the read error goes to
    // m_nLoadError.
    m_loadFault = RobotLoadFault::Unreadable;
    std::string text;
    if (!simulation::ReadRobotFileText(m_strFile, text, &m_nLoadError))
        return kUnreadable;
    RobotFileData file;
    std::string refusal;
    const simulation::RobotFileStatus status = simulation::ParseRobotXml(text, file, &refusal);
    // The refusal text is warned about whatever status follows it.
    if (!refusal.empty())
        platform::Warn("simulation", "robot file " + m_strFile + " is refused: " + refusal);
    switch (status) {
    case simulation::RobotFileStatus::Read:
    case simulation::RobotFileStatus::NoRcuPart:
        m_loadFault = RobotLoadFault::None;
        break;
    case simulation::RobotFileStatus::NotXml:
    case simulation::RobotFileStatus::NoData:
        m_loadFault = RobotLoadFault::NotARobotFile;
        return kUnreadable;
    case simulation::RobotFileStatus::NoRcu:
    case simulation::RobotFileStatus::NoPartCount:
        m_loadFault = RobotLoadFault::NoControlUnit;
        return kUnreadable;
    case simulation::RobotFileStatus::UnsafeAddress:
        m_loadFault = RobotLoadFault::ModelOutside;
        return kUnreadable;
    }
    // The rule break is reset for each read, so no break from an earlier load remains.
    m_ruleBreak = RobotRuleBreak();
    // rules[0] is the part-count limit, and empty rules set no limit. With a limit of 30 and a
    // file of 35 parts, the result is BreaksRules with count 35 and allowed 30.
    if (!rules.empty() && rules[0] < file.m_nPartCount) {
        m_loadFault = RobotLoadFault::BreaksRules;
        m_ruleBreak.limit = RobotRuleBreak::Limit::Parts;
        m_ruleBreak.count = file.m_nPartCount;
        m_ruleBreak.allowed = rules[0];
        return kBreaksRules;
    }
    // Checked after the part-count rule, so a file over the limit reports that break even when its
    // control-unit part is missing.
    if (status == simulation::RobotFileStatus::NoRcuPart) {
        m_loadFault = RobotLoadFault::NoControlUnit;
        return kUnreadable;
    }

    // The control unit is kept in a local until its model loads, so a failed model leaves m_pRcu
    // null and the next Load reads the file again.
    osg::ref_ptr<CRcu> rcu = new CRcu(m_pParts, file.m_rcu.m_strAddress);
    if (!rcu->LoadModel()) {
        m_loadFault = RobotLoadFault::ControlUnitModel;
        return kUnreadable;
    }
    // The file's turn is kept because PlaceInWorld combines it with each start rotation.
    m_qFileRotation = file.m_rcu.m_qRot;
    rcu->SetTransform(Pose(file.m_rcu.m_vPos, file.m_rcu.m_qRot), scene::CoordSys::Absolute);
    rcu->SetId(file.m_rcu.m_nId);
    // m_pRcu must be set before ReadParts, because AddPart makes every part its child.
    m_pRcu = rcu;
    const int result = ReadParts(file, progress, index, count, rules, sensorModels);
    // ReadParts returns something other than kLoaded only on a sensor rule break; Clear then drops
    // the control unit and every part read so far.
    if (result != kLoaded) {
        m_loadFault = RobotLoadFault::BreaksRules;
        Clear();
    }
    return result;
}

bool CRob::AddPart(CModel* part, const osg::Vec3d& position, const osg::Quat& rotation, int id) {
    // The part becomes a child of the control unit first and then gets its absolute pose from the
    // file; the function returns true in every case.
    m_pRcu->AddChild(part);
    part->SetTransform(Pose(position, rotation), scene::CoordSys::Absolute);
    part->SetId(id);
    return true;
}

int CRob::ReadParts(const RobotFileData& file, std::atomic<int>* progress, int index, int count,
    const std::vector<int>& rules, const std::vector<std::string>& sensorModels) {
    // k counts the parts read, the one being read included.
    int k = 0;
    // Progress within this robot's share. With index 1, count 4, 20 parts and k = 10: (10*100/20 +
    // 100)/4 = 37.
    auto step = [&] {
        ++k;
        if (count > 0)
            SetProgress(progress, (k * 100 / file.m_nPartCount + index * 100) / count);
    };
    const bool isE = m_pConfig->m_bIsE;

    for (const SRobotFilePart& p : file.m_vecBricks) {
        step();
        osg::ref_ptr<CBrick> brick = new CBrick(m_pParts, p.m_strAddress);
        // A part whose model fails to load is skipped and kept in no list, but it still counts
        // toward progress.
        if (!brick->LoadModel())
            continue;
        // Only colourable models take a colour. The file's colour is used when its alpha is
        // exactly 1; any other alpha, such as 0.5, gives the default part colour.
        if (m_pConfig->IsColorObj(p.m_strAddress)) {
            brick->GetDesc().m_vColor = p.m_vColor.w() == 1.0
                ? osg::Vec4f(float(p.m_vColor.x()), float(p.m_vColor.y()), float(p.m_vColor.z()), 1.0f)
                : m_pParts->Constants().partColor;
            brick->ApplyColor();
        }
        AddPart(brick.get(), p.m_vPos, p.m_qRot, p.m_nId);
        m_vecBricks.push_back(brick);
    }

    for (const SRobotFilePart& p : file.m_vecMotors) {
        step();
        osg::ref_ptr<CMotor> motor = new CMotor(m_pParts, p.m_strAddress, isE);
        if (!motor->LoadModel())
            continue;
        motor->SetPort(p.m_nPort);
        // Only the value 1 marks the motor as opposite; every other value gives 0.
        motor->SetOpposite(p.m_nOpposite == 1 ? 1 : 0);
        // The first join entry for this motor's id names the wheel; JoinWheels uses that id later
        // to attach the wheel.
        for (const SRobotFileJoin& join : file.m_vecJoinMotors) {
            if (join.m_nId == p.m_nId) {
                motor->SetJoinedWheelId(join.m_nId2);
                break;
            }
        }
        AddPart(motor.get(), p.m_vPos, p.m_qRot, p.m_nId);
        m_vecMotors.push_back(motor);
        // Pushed only for motors that loaded, so this list stays index-aligned with m_vecMotors
        // for IdleMotors.
        m_vecMotorFileRotations.push_back(p.m_qRot);
    }

    for (const SRobotFilePart& p : file.m_vecWheels) {
        step();
        std::string address = p.m_strAddress;
        osg::Quat rotation = p.m_qRot;
        // A wheel put on the far side of the robot points its x axis along
        // -x; turned over, it turns the way the motors drive.
        const osg::Vec3f axis = RotateVec3(osg::Vec3f(1.0f, 0.0f, 0.0f), osg::Matrixd(rotation));
        // The test is negated, not written as <=, so a NaN cosine also turns the wheel over. The
        // half-turn maps +x onto -x and is put in front of the file rotation; only "wheel7" models
        // swap to their mirrored model.
        if (!(CosAngle3D(axis, osg::Vec3f(1.0f, 0.0f, 0.0f)) > m_pParts->Constants().portLimit)) {
            osg::Quat halfTurn;
            halfTurn.makeRotate(osg::Vec3d(1.0, 0.0, 0.0), osg::Vec3d(-1.0, 0.0, 0.0));
            rotation = halfTurn * rotation;
            if (Contains(address, "wheel7"))
                address = MirroredWheel(address);
        }
        osg::ref_ptr<CWheel> wheel = new CWheel(m_pParts, address);
        if (!wheel->LoadModel())
            continue;
        AddPart(wheel.get(), p.m_vPos, rotation, p.m_nId);
        m_vecWheels.push_back(wheel);
    }

    for (const SRobotFilePart& p : file.m_vecSensors) {
        step();
        // The factory may return null for a sensor type it does not know, and that sensor is
        // skipped like one whose model fails to load.
        osg::ref_ptr<CSensor> sensor = MakeSensor(p.m_nSensor, m_pParts, p.m_strAddress, isE);
        if (!sensor || !sensor->LoadModel())
            continue;
        // On a break, count is how many sensors in the file share this address. With a limit of 2
        // and three sensors of one model, the third breaks the rule with count 3; the caller
        // clears the robot.
        if (CheckPartLimit(p.m_strAddress, rules, sensorModels) != 0) {
            m_ruleBreak.count = int(std::count_if(file.m_vecSensors.begin(), file.m_vecSensors.end(),
                [&](const SRobotFilePart& other) { return other.m_strAddress == p.m_strAddress; }));
            return kBreaksRules;
        }
        sensor->SetPort(p.m_nPort);
        sensor->SetRayDis(p.m_nRayDis);
        AddPart(sensor.get(), p.m_vPos, p.m_qRot, p.m_nId);
        m_vecSensors.push_back(sensor);
    }

    for (const SRobotFilePart& p : file.m_vecLights) {
        step();
        osg::ref_ptr<CColoredLight> light = new CColoredLight(m_pParts, p.m_strAddress);
        if (!light->LoadModel())
            continue;
        light->SetPort(p.m_nPort);
        AddPart(light.get(), p.m_vPos, p.m_qRot, p.m_nId);
        m_vecLights.push_back(light);
    }
    return kLoaded;
}

int CRob::CheckPartLimit(
    const std::string& address, const std::vector<int>& rules, const std::vector<std::string>& sensorModels) {
    // The counters are zeroed only when the number of models differs from the number of counters.
    if (m_vecPartCounters.size() != sensorModels.size())
        m_vecPartCounters.assign(sensorModels.size(), 0);
    // The address is recorded before the search, so it names the sensor in either kind of break.
    m_ruleBreak.address = address;
    for (std::size_t j = 0; j < sensorModels.size(); ++j) {
        if (sensorModels[j] != address)
            continue;
        // rules[j + 2] is the limit for sensorModels[j], and 8 applies when rules is too short; 0
        // forbids the model. With models {"a","b"} and rules {40, x, 2, 0}, "a" may appear twice
        // and "b" never.
        const int limit = rules.size() > j + 2 ? rules[j + 2] : 8;
        if (limit == 0 || m_vecPartCounters[j] >= limit) {
            m_ruleBreak.limit = RobotRuleBreak::Limit::Sensors;
            m_ruleBreak.allowed = limit;
            m_ruleBreak.sensorModel = int(j);
            return 1;
        }
        ++m_vecPartCounters[j];
        return 0;
    }
    // An address that is not among the models breaks the rule in every case.
    m_ruleBreak.limit = RobotRuleBreak::Limit::SensorModel;
    return 1;
}

void CRob::FixToRcu(CModel* part) {
    physics::PhysicsWorld* world = m_pSimulator.get();
    // Nothing is joined when the world or either solid is missing. The joint is kept in
    // m_vecJoints, and Clear destroys it.
    if (!world || !m_pRcu->GetSolid() || !part->GetSolid())
        return;
    m_vecJoints.emplace_back(world->createFixedJoint({ m_pRcu->GetSolid(), part->GetSolid() }));
}

void CRob::JoinWheels() {
    physics::PhysicsWorld* world = m_pSimulator.get();
    for (const osg::ref_ptr<CWheel>& wheel : m_vecWheels) {
        CMotor* claimed = nullptr;
        for (const osg::ref_ptr<CMotor>& motor : m_vecMotors) {
            // A motor drives at most one wheel: once joined it cannot claim another, and the first
            // unjoined motor whose joined wheel id matches wins.
            if (!motor->IsJoined() && motor->GetJoinedWheelId() == wheel->GetId()) {
                claimed = motor.get();
                break;
            }
        }
        if (claimed) {
            claimed->AttachWheel(wheel.get());
            claimed->SetJoined(true);
            wheel->SetJoined(true);
            continue;
        }
        if (!world || !m_pRcu->GetSolid() || !wheel->GetSolid())
            continue;
        // "wheel_uni" wheels are held rigidly to the body instead of turning on a hinge.
        if (Contains(wheel->GetAddress(), "wheel_uni")) {
            FixToRcu(wheel.get());
            continue;
        }
        // A wheel that no motor drives turns freely on the body; only a
        // motor's wheel has a bearing that holds it (CWheel::kBearingFriction).
        const scene::Transform t = wheel->GetTransform(scene::CoordSys::Absolute);
        physics::HingeJointDesc desc;
        desc.first = m_pRcu->GetSolid();
        desc.second = wheel->GetSolid();
        desc.anchor = scene::ToPhysics(osg::Vec3d(t.GetTranslation()));
        // The hinge axis is the wheel's own x axis in the world, taken into physics coordinates
        // and normalised; with limits disabled the ±180 values do not restrict the turn.
        desc.axis
            = scene::ToPhysics(osg::Vec3d(RotateVec3(osg::Vec3f(1.0f, 0.0f, 0.0f), t.GetRotationMatrix())))
                  .normalized();
        desc.limitsEnabled = false;
        desc.lowLimitDegrees = -180.0;
        desc.highLimitDegrees = 180.0;
        desc.hardness = 1.0;
        desc.bounciness = 0.0;
        desc.friction = 0.0;
        m_vecJoints.emplace_back(world->createHingeJoint(desc));
    }
    // The wheel ids are reset after joining, so a motor left unjoined claims no wheel in a later
    // pass.
    for (const osg::ref_ptr<CMotor>& motor : m_vecMotors)
        motor->SetJoinedWheelId(-1);
}

// Lists each motor for which IdleReasons returns a nonzero mask, with its index; the reasons
// depend on whether it has a joint, its file turn, its port and the port limit.
std::vector<IdleMotor> CRob::IdleMotors() const {
    std::vector<IdleMotor> idle;
    const double portLimit = m_pParts->Constants().portLimit;
    for (std::size_t i = 0; i < m_vecMotors.size(); ++i) {
        const CMotor& motor = *m_vecMotors[i];
        // Its turn within the robot is the one it has in the file, however
        // the robot stands.
        const osg::Quat rotation
            = i < m_vecMotorFileRotations.size() ? m_vecMotorFileRotations[i] : osg::Quat();
        if (const unsigned reasons
            = IdleReasons(motor.GetJoint() != nullptr, rotation, motor.GetPort(), portLimit))
            idle.push_back({ int(i), reasons });
    }
    return idle;
}

void CRob::PlaceInWorld(
    const osg::Vec3f& startPosition, const osg::Quat& startRotation, int index, bool addToScene) {
    physics::PhysicsWorld* world = m_pSimulator.get();
    scene::Scene* scene = m_pScene.get();
    // Nothing is placed without a world or a control unit.
    if (!world || !m_pRcu)
        return;
    // A robot placed before keeps its solids and joints and is only moved.
    if (!m_bInWorld) {
        BuildPhysics(*world, scene, addToScene);
        m_bInWorld = true;
    }

    // The box is taken after the solids are built. The robot is raised by half its height, and the
    // control unit is offset so that the box centre lands on the start position. With a box z from
    // 0 to 40 and a start z of 0, the control unit ends up at z 20.
    m_robotBox = GetCurrentBox();
    scene::Transform t = m_pRcu->GetTransform(scene::CoordSys::Absolute);
    osg::Vec3f position = startPosition;
    if (m_robotBox.valid()) {
        position.z() += (m_robotBox.zMax() - m_robotBox.zMin()) / 2.0f;
        position += startRotation * (t.GetTranslation() - m_robotBox.center());
    }
    t.SetTranslation(position);
    // The turn is built from the file turn and the start rotation, so repeated placements do not
    // build up turns.
    t.SetRotation(m_qFileRotation * startRotation);
    m_pRcu->SetTransform(t, scene::CoordSys::Absolute);

    // The moved scene pose is pushed into every solid, motors are zeroed, and the trail starts
    // empty.
    SyncPhysicsToScene();
    for (const osg::ref_ptr<CMotor>& motor : m_vecMotors)
        motor->SetValue(0);
    m_pTrailPoints = new osg::Vec3Array;
    // The old label is taken out of the scene before a new one replaces it, so placing the robot
    // again leaves no stray label.
    if (scene && m_pLabel && m_pLabel->GetTopNode()->getNumParents() > 0)
        scene->RemoveDrawable(m_pLabel.get());
    CreateNameLabel(index);
    if (addToScene && scene)
        scene->AddDrawable(m_pLabel.get());
}

void CRob::BuildPhysics(physics::PhysicsWorld& world, scene::Scene* scene, bool addToScene) {
    // Every part gets its solid where the file puts it, so that joints join
    // the parts as the file has them; the whole robot moves to its start
    // pose afterwards.
    m_pRcu->CreateSolid(&world, m_nContactGroup);
    // The control unit's solid must exist before any part is fixed to it or hinged on it.
    if (addToScene && scene)
        scene->AddDrawable(m_pRcu.get());
    m_pRcu->PushPoseToSolid();
    auto solidOf = [&](CModel* part) {
        part->CreateSolid(&world, m_nContactGroup);
        part->PushPoseToSolid();
    };
    for (const osg::ref_ptr<CBrick>& brick : m_vecBricks) {
        solidOf(brick.get());
        FixToRcu(brick.get());
    }
    for (const osg::ref_ptr<CMotor>& motor : m_vecMotors) {
        solidOf(motor.get());
        FixToRcu(motor.get());
    }
    // Wheels get their solids before JoinWheels, which needs both the wheel's and the control
    // unit's solid.
    for (const osg::ref_ptr<CWheel>& wheel : m_vecWheels)
        solidOf(wheel.get());
    JoinWheels();
    for (const osg::ref_ptr<CSensor>& sensor : m_vecSensors) {
        solidOf(sensor.get());
        sensor->CreateProbe();
        sensor->SetScene(scene, m_pConfig->m_bShowSensorEffect);
        FixToRcu(sensor.get());
    }
    // The sensor-effect flag records what the sensors were just set to.
    m_bShowSensorEffects = m_pConfig->m_bShowSensorEffect;
    for (const osg::ref_ptr<CColoredLight>& light : m_vecLights) {
        solidOf(light.get());
        FixToRcu(light.get());
    }
}

// ---- poses ------------------------------------------------------------------------------------

void CRob::SyncPhysicsToScene() {
    // The scene pose of each part is copied into its solid. BeginStep does this each frame for an
    // eliminated robot, so its disabled solids stay where its scene shows it.
    if (!m_pRcu)
        return;
    m_pRcu->PushPoseToSolid();
    for (const auto& part : m_vecBricks)
        part->PushPoseToSolid();
    for (const auto& part : m_vecMotors)
        part->PushPoseToSolid();
    for (const auto& part : m_vecWheels)
        part->PushPoseToSolid();
    for (const auto& part : m_vecSensors)
        part->PushPoseToSolid();
    for (const auto& part : m_vecLights)
        part->PushPoseToSolid();
}

osg::BoundingBox CRob::GetCurrentBox() const {
    // The SceneObject version is called explicitly, not any override in the control unit's class.
    // Without a control unit the box is invalid.
    return m_pRcu ? m_pRcu->scene::SceneObject::GetBoundingBox() : osg::BoundingBox();
}

void CRob::UpdateCarried() {
    if (!m_pRcu)
        return;
    // The scene takes each solid's pose, except for lights, which push their scene pose into their
    // solids.
    m_pRcu->UpdateFromSolid();
    for (const auto& part : m_vecWheels)
        part->UpdateFromSolid();
    for (const auto& part : m_vecBricks)
        part->UpdateFromSolid();
    for (const auto& part : m_vecMotors)
        part->UpdateFromSolid();
    for (const auto& part : m_vecSensors)
        part->UpdateFromSolid();
    for (const auto& part : m_vecLights)
        part->PushPoseToSolid();

    // A single carried object in m_pCarriedGeo takes precedence; otherwise the list is laid in a
    // row.
    if (!m_pCarriedGeo && m_vecCarried.empty())
        return;
    const osg::BoundingBox box = GetCurrentBox();
    const scene::Transform body = m_pRcu->GetTransform(scene::CoordSys::Absolute);
    const osg::Quat r = body.GetQuat();
    // On top of the robot: the object's bottom on the robot's top.
    auto putOnTop = [&](CModel& object, const scene::Transform& carried) {
        const osg::BoundingBox own = object.scene::SceneObject::GetBoundingBox();
        scene::Transform t;
        t.SetTranslation(body.GetTranslation().x(), body.GetTranslation().y(),
            box.zMax() + (own.center().z() - own.zMin()));
        t.SetRotation(carried.GetQuat() * r);
        object.SetTransform(t, scene::CoordSys::Absolute);
        return t;
    };
    if (m_pCarriedGeo) {
        putOnTop(*m_pCarriedGeo, m_carriedGeoTransform);
        return;
    }
    const scene::Transform first = putOnTop(
        *m_vecCarried[0], m_vecCarriedTransforms.empty() ? scene::Transform() : m_vecCarriedTransforms[0]);
    // Each further object sits beside the previous one along x, at the height of the first. With a
    // previous xMax of 30 and an object spanning -5 to 5, x is 35.
    for (std::size_t i = 1; i < m_vecCarried.size(); ++i) {
        const osg::BoundingBox previous = m_vecCarried[i - 1]->scene::SceneObject::GetBoundingBox();
        const osg::BoundingBox own = m_vecCarried[i]->scene::SceneObject::GetBoundingBox();
        scene::Transform t = first;
        t.SetTranslation(previous.xMax() + (own.center().x() - own.xMin()), first.GetTranslation().y(),
            first.GetTranslation().z());
        m_vecCarried[i]->SetTransform(t, scene::CoordSys::Absolute);
    }
}

// ---- texts, steps and score --------------------------------------------------------------------

void CRob::StepAll(const std::vector<osg::ref_ptr<CRob>>& robots) {
    // No robot's input depends on another robot's step in the same frame, so
    // every program gets its input before any output is taken. Sensors read
    // the physics world (rays, and where the solids of the groups they look
    // for are), their own touches, and their own part's pose in the scene. A
    // robot's step changes its motors' torques for the next physics step, its
    // lights' colours, the scene poses of its parts and of what it carries,
    // and the physics poses of its own solids only (lights pushing theirs, an
    // eliminated robot held where its scene shows it). A robot's solids are in
    // the robots' group 1, which no sensor's ray meets and no sensor looks for
    // (SetUpSimulationContactGroups, the sensors' groups), and what it carries
    // is hidden in group 31.
    std::vector<CRobotProgram*> programs;
    programs.reserve(robots.size());
    // Every robot begins before any exchange is awaited, and no robot finishes before all
    // exchanges are done.
    for (const osg::ref_ptr<CRob>& robot : robots) {
        robot->BeginStep();
        if (robot->m_bStepExchanges)
            programs.push_back(&robot->m_pRcu->Program());
    }
    CRobotProgram::AwaitExchanges(programs);
    for (const osg::ref_ptr<CRob>& robot : robots)
        robot->FinishStep();
}

void CRob::BeginStep() {
    if (m_bEliminated)
        SyncPhysicsToScene();
    // The running flags are captured for this step, so a Start or Stop between begin and finish
    // does not mix the two. Under key drive there is no exchange, and the output text comes from
    // SetManualDriveOutput.
    m_bStepRunning = m_bRunning;
    m_bStepExchanges = m_bRunning && !m_pConfig->m_bKeyDrive && m_pRcu;
    if (!m_bStepRunning)
        return;
    BuildInputText();
    if (m_bStepExchanges)
        m_pRcu->Program().BeginExchange(m_strInputText);
}

void CRob::FinishStep() {
    if (m_bStepRunning) {
        // The step count rises before the output is applied; the next input text carries the new
        // count.
        if (m_bStepExchanges)
            m_pRcu->Program().FinishExchange(m_strOutputText);
        ++m_nStepCount;
        ApplyOutputText();
    }
    m_bStepRunning = false;
    m_bStepExchanges = false;
    // Carried objects and scene poses follow the solids even when the robot is stopped.
    UpdateCarried();
}

void CRob::BuildInputText() {
    std::vector<std::string> readings(m_vecSensors.size());
    std::vector<StepText::SensorReading> devices;
    devices.reserve(m_vecSensors.size());
    for (std::size_t i = 0; i < m_vecSensors.size(); ++i) {
        CSensor& sensor = *m_vecSensors[i];
        sensor.GetValue(readings[i]);
        devices.push_back({ sensor.GetPort(), sensor.GetSubType(), readings[i] });
    }
    // Each reading goes with its sensor's port and subtype, in the order of m_vecSensors.
    m_strInputText = StepText::BuildInputText(m_nStepCount, devices);
}

void CRob::ApplyOutputText() {
    std::vector<int> motorPorts;
    for (const auto& motor : m_vecMotors)
        motorPorts.push_back(motor->GetPort());
    std::vector<int> lightPorts;
    for (const auto& light : m_vecLights)
        lightPorts.push_back(light->GetPort());
    // The resolved values are indexed like the port lists, which follow m_vecMotors and
    // m_vecLights.
    const std::optional<StepText::DeviceValues> values
        = StepText::ResolveOutputText(m_strOutputText, motorPorts, lightPorts);
    // Output that cannot be resolved lets every motor go and leaves the lights as they were.
    if (!values) {
        for (const auto& motor : m_vecMotors)
            motor->LetGo();
        return;
    }
    for (std::size_t i = 0; i < m_vecMotors.size(); ++i) {
        // A motor or light with no value keeps its previous one, but it is applied again.
        if (values->motors[i])
            m_vecMotors[i]->SetValue(*values->motors[i]);
        m_vecMotors[i]->Apply();
    }
    for (std::size_t i = 0; i < m_vecLights.size(); ++i) {
        if (values->lights[i])
            m_vecLights[i]->SetColorIndex(*values->lights[i]);
        m_vecLights[i]->ApplyColor();
    }
}

void CRob::SetManualDriveOutput(int direction) {
    const std::array<int, 4> speeds { m_pConfig->m_nDriveSpeed[0], m_pConfig->m_nDriveSpeed[1],
        m_pConfig->m_nDriveSpeed[2], m_pConfig->m_nDriveSpeed[3] };
    // The text is stored and takes effect at the next FinishStep while the robot runs.
    m_strOutputText = StepText::ManualDriveOutputText(direction, speeds);
}

void CRob::Start() {
    // Starting and stopping do nothing without a control unit; both clear the trail.
    if (!m_pRcu)
        return;
    ClearTrail();
    m_bRunning = true;
}

void CRob::Stop() {
    if (!m_pRcu)
        return;
    ClearTrail();
    m_bRunning = false;
}

void CRob::Eliminate() {
    // The robot is stopped, its encoded score is set to 0, and its solids are disabled.
    m_bEliminated = true;
    Stop();
    m_pConfig->EncodeScore(m_vecScore, 0);
    FreezeSolids();
}

void CRob::FreezeSolids() {
    // Nothing below the playground catches a fallen robot: its solids would
    // fall faster and faster for as long as the run goes on, until the
    // physics engine could no longer place them.
    auto freeze = [](CModel* part) {
        // A part without a solid is skipped.
        if (physics::Solid* solid = part->GetSolid())
            solid->setEnabled(false);
    };
    if (!m_pRcu)
        return;
    freeze(m_pRcu.get());
    for (const auto& part : m_vecBricks)
        freeze(part.get());
    for (const auto& part : m_vecMotors)
        freeze(part.get());
    for (const auto& part : m_vecWheels)
        freeze(part.get());
    for (const auto& part : m_vecSensors)
        freeze(part.get());
    for (const auto& part : m_vecLights)
        freeze(part.get());
}

void CRob::SetScore(int score) {
    // The score is kept only in the config's encoded form; GetScore gives 0 before any score is
    // set.
    m_pConfig->EncodeScore(m_vecScore, score);
}

int CRob::GetScore() const {
    return m_vecScore.empty() ? 0 : m_pConfig->DecodeScore(m_vecScore);
}

// ---- label, trail and sensor effects ---------------------------------------------------------------

void CRob::CreateNameLabel(int index) {
    // The text is "Rob." followed by index + 1, so index 0 gives "Rob.1". The label starts at z
    // 1000 until UpdateNameLabel moves it over the robot.
    m_pLabel = new scene::Label("LabelActor");
    const scene::Transform base(0.0, 0.0, 0.0, 0.0, 90.0, 0.0);
    m_qLabelRotation = base.GetQuat();
    m_pLabel->SetTextColor(osg::Vec4(0.0f, 1.0f, 1.0f, 0.8f));
    m_pLabel->SetFontSize(6.0f);
    m_pLabel->SetAlignment(osgText::TextBase::CENTER_CENTER);
    m_pLabel->SetEnableDepthTesting(false);
    m_pLabel->SetEnableLighting(false);
    m_pLabel->SetBackSize(osg::Vec2(0.0f, 0.0f));
    m_pLabel->SetText("Rob." + std::to_string(index + 1));
    scene::Transform t(0.0, 0.0, 1000.0);
    t.SetRotation(m_qLabelRotation);
    m_pLabel->SetTransform(t, scene::CoordSys::Absolute);
}

void CRob::UpdateNameLabel(const scene::Transformable& camera) {
    UpdateNameLabel(camera.GetTransform(scene::CoordSys::Absolute).GetQuat());
}

void CRob::UpdateNameLabel(const osg::Quat& cameraTurn) {
    if (!m_pLabel || !m_pRcu)
        return;
    // The label sits at the control unit's origin and 10 above the robot's box when that box is
    // valid; its base turn is combined with the camera's turn.
    osg::Vec3 position(m_pRcu->GetAbsoluteMatrix().getTrans());
    const osg::BoundingBox box = GetCurrentBox();
    if (box.valid())
        position.z() = box.zMax() + 10.0f;
    scene::Transform t;
    t.SetTranslation(position);
    t.SetRotation(m_qLabelRotation * cameraTurn);
    m_pLabel->SetTransform(t, scene::CoordSys::Absolute);
}

void CRob::RemoveTrailObject() {
    if (!m_pTrail)
        return;
    if (scene::Scene* scene = m_pScene.get())
        scene->RemoveDrawable(m_pTrail.get());
    m_pTrail = nullptr;
}

// Adds the control unit's position to the trail. With fewer than two points no line is drawn;
// otherwise the whole line geometry is rebuilt over all points and replaces the previous trail
// object.
void CRob::UpdateTrail() {
    scene::Scene* scene = m_pScene.get();
    if (!m_pRcu || !scene)
        return;
    if (!m_pTrailPoints)
        m_pTrailPoints = new osg::Vec3Array;
    m_pTrailPoints->push_back(m_pRcu->GetTransform(scene::CoordSys::Absolute).GetTranslation());
    if (m_pTrailPoints->size() < 2)
        return;
    RemoveTrailObject();
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(m_pTrailPoints.get());
    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array(osg::Array::BIND_OVERALL);
    colours->push_back(osg::Vec4(1.0f, 0.0f, 0.0f, 1.0f));
    geometry->setColorArray(colours.get());
    geometry->getOrCreateStateSet()->setAttribute(new osg::LineWidth(3.0f));
    geometry->addPrimitiveSet(
        new osg::DrawArrays(osg::PrimitiveSet::LINE_STRIP, 0, GLsizei(m_pTrailPoints->size())));
    // The point array is shared with the new geometry, so it is marked changed after the push.
    m_pTrailPoints->dirty();
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry.get());
    m_pTrail = new scene::SceneObject("Object");
    m_pTrail->GetOSGNode()->addChild(geode.get());
    scene->AddDrawable(m_pTrail.get());
}

void CRob::ClearTrail() {
    // The point array is kept and only emptied, so UpdateTrail can append to it again.
    RemoveTrailObject();
    if (m_pTrailPoints)
        m_pTrailPoints->clear();
}

void CRob::ShowSensorEffects(bool on) {
    m_bShowSensorEffects = on;
    for (const auto& sensor : m_vecSensors)
        sensor->ShowEffect(on);
}

// The reading is taken only to refresh each sensor's effect and is then discarded; the pose is
// pushed first so the effect follows the part.
void CRob::UpdateSensorEffects() {
    for (const auto& sensor : m_vecSensors) {
        sensor->PushPoseToSolid();
        std::string reading;
        sensor->GetValue(reading);
        sensor->UpdateEffect();
    }
}

// ---- teardown ----------------------------------------------------------------------------------

std::size_t CRob::GetJointCount() const {
    std::size_t n = 0;
    // Joints that are empty are not counted.
    for (const auto& joint : m_vecJoints)
        n += joint ? 1 : 0;
    return n;
}

void CRob::Clear() {
    // Joints are destroyed before the motors let go of their wheels.
    for (auto& joint : m_vecJoints)
        joint.destroy();
    m_vecJoints.clear();
    // Each motor owns its hinge.
    for (const auto& motor : m_vecMotors)
        motor->DetachWheel();
    // Only what is in a scene is taken out of it: a robot that failed to
    // load goes in the loader's thread, having never been in one.
    if (scene::Scene* scene = m_pScene.get()) {
        for (scene::SceneObject* object : { static_cast<scene::SceneObject*>(m_pRcu.get()),
                 static_cast<scene::SceneObject*>(m_pLabel.get()) }) {
            if (object && object->GetTopNode()->getNumParents() > 0)
                scene->RemoveDrawable(object);
        }
    }
    ClearTrail();
    // With m_pRcu null and m_bInWorld false, the next Load reads the file again and builds new
    // solids.
    m_pRcu = nullptr;
    m_bInWorld = false;
    m_vecBricks.clear();
    m_vecWheels.clear();
    m_vecMotors.clear();
    m_vecMotorFileRotations.clear();
    m_vecSensors.clear();
    m_vecLights.clear();
    m_pTrailPoints = nullptr;
    m_pTrail = nullptr;
}
