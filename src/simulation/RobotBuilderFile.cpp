/*
 * Turns the builder's live parts into robot file data and back. Saving runs through
 * CollectRobotFile: it sorts the parts by section, describes each one, counts the parts per model
 * address and records joins by running each part's snap search against every other part;
 * SaveRobotFile writes the text and then finds the idle motors. Loading runs through
 * LoadRobotFile: it tries the current layout and then the older one, and builds each part with
 * MakeBuilderPart through LoadXml or LoadOlder. The shared SRobotFileState carries the progress,
 * the build counter, the part list and the fault fields, and a failed load gives back the list and
 * counter it started with.
 */
#include "simulation/RobotBuilderFile.h"

#include "elements/CBrick.h"
#include "elements/Geometry.h"
#include "foundation/CConfig.h"
#include "platform/Warnings.h"
#include "platform/WholeFile.h"
#include "simulation/CSensor.h"
#include "simulation/RobotPartFactory.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>
#include <new>

namespace {

// The types that get the "rcu" entry or a section in the file; CollectRobotFile skips every other
// part.
bool IsWritten(int type) {
    return type == ModelTypeRcu || type == ModelTypeBrick || type == ModelTypeWheel || type == ModelTypeMotor
        || type == ModelTypeSensor || type == ModelTypeColoredLight;
}

// The types that carry a port: their ids go to the join id list, and MakeBuilderPart sets their
// port.
bool IsWired(int type) {
    return type == ModelTypeMotor || type == ModelTypeSensor || type == ModelTypeColoredLight;
}

// Always marks the address and ray distance as present, so a written file has both; the sensor
// field takes the part's sub-type, and the colour comes from its description.
SRobotFilePart Describe(const CModel& part) {
    SRobotFilePart p;
    p.m_strAddress = part.GetAddress();
    p.m_bHasAddress = true;
    p.m_nId = part.GetId();
    const CModelState& state = part.GetState();
    p.m_vPos = osg::Vec3d(state.m_vPos);
    p.m_qRot = state.m_qRot;
    p.m_vColor = osg::Vec4d(part.GetDesc().m_vColor);
    p.m_nSensor = part.GetSubType();
    p.m_nPort = state.m_nPort;
    p.m_nOpposite = state.m_nOpposite;
    p.m_nRayDis = state.m_nRayDis;
    p.m_bHasRayDis = true;
    return p;
}

// Where a part's section comes in the file: the control unit, bricks,
// wheels, motors, sensors, lights; parts of no section last.
int SectionRank(const CModel* part) {
    // The rank is the type's index in this list. std::find gives the end for an unlisted type, so
    // such a part ranks 6, the same as a null one; a motor, for example, ranks 3.
    static const int kOrder[] = { ModelTypeRcu, ModelTypeBrick, ModelTypeWheel, ModelTypeMotor,
        ModelTypeSensor, ModelTypeColoredLight };
    const int* end = std::end(kOrder);
    return part ? int(std::find(std::begin(kOrder), end, part->GetType()) - std::begin(kOrder))
                : int(std::size(kOrder));
}

// Null for the control unit and for unlisted types; CollectRobotFile only calls it for written
// types other than the control unit.
std::vector<SRobotFilePart>* SectionOf(RobotFileData& data, int type) {
    switch (type) {
    case ModelTypeBrick:
        return &data.m_vecBricks;
    case ModelTypeWheel:
        return &data.m_vecWheels;
    case ModelTypeMotor:
        return &data.m_vecMotors;
    case ModelTypeSensor:
        return &data.m_vecSensors;
    case ModelTypeColoredLight:
        return &data.m_vecLights;
    default:
        return nullptr;
    }
}

// The colour a file gives a brick: its own when its alpha is exactly 1,
// otherwise the default part colour.
osg::Vec4f FileColour(const osg::Vec4d& c, const SRobotFileState& state) {
    // The comparison is exact: a colour with alpha 0.5 takes the default colour whatever its red,
    // green and blue are.
    if (c.w() == 1.0)
        return osg::Vec4f(float(c.x()), float(c.y()), float(c.z()), 1.0f);
    // Needs m_pPartContext; LoadRobotFile checks it is set before either loader runs.
    return state.m_pPartContext->Constants().partColor;
}

// The position is narrowed to single precision here.
scene::Transform FileTransform(const SRobotFilePart& p) {
    scene::Transform t;
    t.SetTranslation(osg::Vec3(p.m_vPos));
    t.SetRotation(p.m_qRot);
    return t;
}

// Relaxed order: only the number is published, and no other data is ordered by it.
void SetProgress(SRobotFileState& state, int value) {
    state.m_nProgress.store(value, std::memory_order_relaxed);
}

// Reads the current layout. Only a failed control unit stops the load; any other part that cannot
// be made is left out and does not raise the build counter.
int LoadXml(SRobotFileState& state, const RobotFileData& file) {
    const SRobotFilePart& unit = file.m_rcu;
    // A part given no address is looked for by its tag: tag "x" gives "models/x.ive".
    const std::string rcuAddress
        = unit.m_bHasAddress ? unit.m_strAddress : "models/" + unit.m_strTag + ".ive";
    if (!MakeBuilderPart(state, ModelTypeRcu, rcuAddress, FileTransform(unit), std::nullopt, unit.m_nId, 0, 0,
            0, unit.m_nRayDis)) {
        state.m_fault = RobotFileFault::NoModel;
        state.m_strFaultPlace = rcuAddress;
        // LoadRobotFile then drops whatever this load added and restores the build counter.
        return kRobotLoadFailed;
    }
    // The control unit's id is taken too, so that no later part shares it.
    state.m_nBuildCounter = std::max(state.m_nBuildCounter, unit.m_nId + 1);
    // k counts the parts read, the one being read included.
    int k = 0;
    const std::pair<int, const std::vector<SRobotFilePart>*> sections[]
        = { { ModelTypeBrick, &file.m_vecBricks }, { ModelTypeWheel, &file.m_vecWheels },
              { ModelTypeMotor, &file.m_vecMotors }, { ModelTypeSensor, &file.m_vecSensors },
              { ModelTypeColoredLight, &file.m_vecLights } };
    for (const auto& [kind, parts] : sections) {
        for (const SRobotFilePart& p : *parts) {
            ++k;
            // Runs from 2 to 100 when the counts agree: with m_nPartCount 10, the 5th part gives
            // 5*99/10+1 = 50, and the 10th gives 100.
            SetProgress(state, k * 99 / file.m_nPartCount + 1);
            const std::string address = p.m_bHasAddress ? p.m_strAddress : "models/" + p.m_strTag + ".ive";
            std::optional<osg::Vec4f> colour;
            if (kind == ModelTypeBrick)
                colour = FileColour(p.m_vColor, state);
            // A part given no ray distance gets 255, the same value the older layout uses.
            if (MakeBuilderPart(state, kind, address, FileTransform(p), colour, p.m_nId, p.m_nPort,
                    p.m_nSensor, p.m_nOpposite, p.m_bHasRayDis ? p.m_nRayDis : 255))
                state.m_nBuildCounter = std::max(state.m_nBuildCounter, p.m_nId + 1);
        }
    }
    return kRobotLoaded;
}

// Reads the older layout, which has no ids: the control unit gets id 0, the other parts get
// consecutive ids from the build counter, and the lights section is not read.
int LoadOlder(SRobotFileState& state, const RobotFileData& file) {
    SetProgress(state, 1);
    if (!MakeBuilderPart(state, ModelTypeRcu, file.m_rcu.m_strAddress, FileTransform(file.m_rcu),
            std::nullopt, 0, 0, 0, 0, 255)) {
        state.m_fault = RobotFileFault::NoModel;
        state.m_strFaultPlace = file.m_rcu.m_strAddress;
        return kRobotLoadFailed;
    }
    // Id 0 is taken by the control unit, so the next part gets at least 1.
    state.m_nBuildCounter = std::max(state.m_nBuildCounter, 1);
    int progress = 1;
    const std::pair<int, const std::vector<SRobotFilePart>*> arrays[]
        = { { ModelTypeBrick, &file.m_vecBricks }, { ModelTypeWheel, &file.m_vecWheels },
              { ModelTypeMotor, &file.m_vecMotors }, { ModelTypeSensor, &file.m_vecSensors } };
    for (const auto& [kind, parts] : arrays) {
        for (const SRobotFilePart& p : *parts) {
            std::optional<osg::Vec4f> colour;
            if (kind == ModelTypeBrick)
                colour = FileColour(p.m_vColor, state);
            // The counter moves only when a part is made, so the ids of the parts actually made
            // stay consecutive.
            if (MakeBuilderPart(state, kind, p.m_strAddress, FileTransform(p), colour, state.m_nBuildCounter,
                    p.m_nPort, p.m_nSensor, 0, 255))
                ++state.m_nBuildCounter;
        }
        // One step per section: 25, 49, 73 and then 97 after the fourth.
        progress += 24;
        SetProgress(state, progress);
    }
    return kRobotLoaded;
}

// The join of a motor and the wheel that sits on its shaft (CModel::SitsOnAxle),
// as the join search writes one: the hub's position less the first part's,
// and the shaft's direction.
std::optional<SRobotFileJoin> AxleJoin(const CModel& motor, const CModel& wheel, const osg::Vec3f& first) {
    // FindAxlePair gives the index of the shaft point on the motor and of the hub point on the
    // wheel.
    int shaft = -1;
    int hub = -1;
    if (!motor.FindAxlePair(&wheel, shaft, hub))
        return std::nullopt;
    SRobotFileJoin join;
    join.m_nId = motor.GetId();
    join.m_nId2 = wheel.GetId();
    osg::Vec3f at;
    wheel.GetPortPoint(at, hub, -1);
    join.m_vPoint = osg::Vec3d(at - first);
    // The shaft's direction is turned from the motor's own frame by its rotation matrix.
    join.m_vAxes = osg::Vec3d(RotateVec3(motor.GetPoint(shaft)->m_vDir, motor.GetState().m_mRot));
    return join;
}

// The join of a motor and a wheel: by the join search, and where that finds
// no pair, a wheel against the motor's shaft, as the builder draws it on the
// shaft, is the motor's wheel too.
std::optional<SRobotFileJoin> MotorWheelJoin(CModel& motor, CModel& wheel, const osg::Vec3f& first) {
    // The snap search works in the owner's state, so a part without an owner gets no join at all,
    // not even the axle one.
    SPartOwner* owner = motor.GetOwner();
    if (!owner)
        return std::nullopt;
    SSnapState& snap = owner->m_snap;
    // The search starts from the first part's position, and the join point is read back from the
    // same field afterwards.
    snap.m_vJoinOffset = first;
    // Only a snap of kind 1 counts as a motor and wheel join; any other result falls to the axle
    // check.
    if (motor.Overlaps(&wheel, true, true) && motor.SnapToModel(&wheel, 1, true) && snap.m_nCurKind == 1) {
        // This grows the owner's join list; MotorWheelJoins puts the whole snap state back
        // afterwards.
        snap.m_vecJoinList.push_back(motor.GetId());
        SRobotFileJoin join;
        join.m_nId = motor.GetId();
        join.m_nId2 = wheel.GetId();
        join.m_vPoint = osg::Vec3d(snap.m_vJoinOffset);
        join.m_vAxes = osg::Vec3d(snap.m_vJoinDir);
        return join;
    }
    return AxleJoin(motor, wheel, first);
}

} // namespace

// Each motor takes the first join that names it first and looks up the wheel that the join names
// second. That wheel is driven only if it lies across by LiesAcross and no earlier motor has
// claimed it: for two motors joined to one wheel, only the first one drives it. A motor with any
// reason bits from IdleReasons is listed by its index in m_vecMotors.
std::vector<IdleMotor> IdleMotors(const RobotFileData& data, double portLimit) {
    std::vector<IdleMotor> idle;
    std::vector<int> driven;
    for (std::size_t i = 0; i < data.m_vecMotors.size(); ++i) {
        const SRobotFilePart& motor = data.m_vecMotors[i];
        const int id = motor.m_nId;
        const auto join = std::find_if(data.m_vecJoinMotors.begin(), data.m_vecJoinMotors.end(),
            [id](const SRobotFileJoin& j) { return j.m_nId == id; });
        const auto wheel = join == data.m_vecJoinMotors.end()
            ? data.m_vecWheels.end()
            : std::find_if(data.m_vecWheels.begin(), data.m_vecWheels.end(),
                [&](const SRobotFilePart& w) { return w.m_nId == join->m_nId2; });
        const bool drives = wheel != data.m_vecWheels.end()
            && std::find(driven.begin(), driven.end(), wheel->m_nId) == driven.end()
            && LiesAcross(wheel->m_qRot, portLimit);
        if (drives)
            driven.push_back(wheel->m_nId);
        if (const unsigned reasons = IdleReasons(drives, motor.m_qRot, motor.m_nPort, portLimit))
            idle.push_back({ int(i), reasons });
    }
    return idle;
}

namespace {

// Every join of a motor and a wheel of the builder's part list, motor by
// motor; the snapping state is left as it was.
std::vector<SRobotFileJoin> MotorWheelJoins(const std::vector<osg::ref_ptr<CModel>>& parts) {
    std::vector<SRobotFileJoin> joins;
    // The join points are taken relative to the first part's position, or to the origin if the
    // list is empty or its first entry is null.
    const osg::Vec3f first = !parts.empty() && parts[0] ? parts[0]->GetState().m_vPos : osg::Vec3f();
    for (const osg::ref_ptr<CModel>& part : parts) {
        if (!part || part->GetType() != ModelTypeMotor)
            continue;
        SPartOwner* owner = part->GetOwner();
        // The search leaves the snapping state as it found it: a pair the
        // builder keeps while carrying stays.
        const std::optional<SSnapState> kept
            = owner ? std::optional<SSnapState>(owner->m_snap) : std::nullopt;
        for (const osg::ref_ptr<CModel>& wheel : parts) {
            if (!wheel || wheel->GetType() != ModelTypeWheel)
                continue;
            if (const std::optional<SRobotFileJoin> join = MotorWheelJoin(*part, *wheel, first))
                joins.push_back(*join);
        }
        if (kept)
            owner->m_snap = *kept;
    }
    return joins;
}

} // namespace

// Builds file data from the live parts without writing anything, so the builder can show idle
// motors before a save. Motors and their descriptions are pushed in the same loop, so an IdleMotor
// index into m_vecMotors is also an index into motors.
std::vector<IdleMotorPart> IdleMotorParts(const std::vector<osg::ref_ptr<CModel>>& parts) {
    RobotFileData data;
    std::vector<const CModel*> motors;
    double portLimit = 0.0;
    for (const osg::ref_ptr<CModel>& part : parts) {
        if (part && part->GetType() == ModelTypeWheel)
            data.m_vecWheels.push_back(Describe(*part));
    }
    for (const osg::ref_ptr<CModel>& part : parts) {
        if (!part || part->GetType() != ModelTypeMotor)
            continue;
        // Every motor sets the limit, so the last motor's constants are the ones used.
        portLimit = part->Constants().portLimit;
        motors.push_back(part.get());
        data.m_vecMotors.push_back(Describe(*part));
    }
    data.m_vecJoinMotors = MotorWheelJoins(parts);
    std::vector<IdleMotorPart> idle;
    for (const IdleMotor& motor : IdleMotors(data, portLimit))
        idle.push_back({ motors[std::size_t(motor.index)], motor.reasons });
    return idle;
}

// Lists each wheel that any motor join names second, once each and in join order. Unlike
// IdleMotors, it has no lies-across check, and a wheel shared by two motors counts for both.
std::vector<const CModel*> DrivenWheelParts(const std::vector<osg::ref_ptr<CModel>>& parts) {
    std::vector<const CModel*> wheels;
    for (const SRobotFileJoin& join : MotorWheelJoins(parts)) {
        for (const osg::ref_ptr<CModel>& part : parts) {
            if (part && part->GetType() == ModelTypeWheel && part->GetId() == join.m_nId2
                && std::find(wheels.begin(), wheels.end(), part.get()) == wheels.end())
                wheels.push_back(part.get());
        }
    }
    return wheels;
}

RobotFileData CollectRobotFile(const std::vector<osg::ref_ptr<CModel>>& built, std::atomic<int>* progress) {
    RobotFileData data;
    // Counts every entry of the list, including null parts and types that are not written.
    data.m_nPartCount = int(built.size());
    // Everything is written in the order the file lists the parts, section
    // by section, whatever order they were built in: a robot read back from
    // its file and saved again writes the same bytes.
    std::vector<osg::ref_ptr<CModel>> parts = built;
    // The sort is stable, so parts of the same section keep the order in which they were built.
    std::stable_sort(
        parts.begin(), parts.end(), [](const osg::ref_ptr<CModel>& a, const osg::ref_ptr<CModel>& b) {
            return SectionRank(a.get()) < SectionRank(b.get());
        });
    const int n = int(parts.size());
    std::vector<std::string> addresses;
    for (int i = 0; i < n; ++i) {
        // Runs from 1 up to but not reaching 100: with n = 4 it gives 1, 25, 50, 75.
        if (progress)
            progress->store(i * 99 / n + 1, std::memory_order_relaxed);
        CModel* part = parts[std::size_t(i)].get();
        if (!part || !IsWritten(part->GetType()))
            continue;
        const int type = part->GetType();
        if (type == ModelTypeRcu) {
            // A robot has one control unit; should a list hold more, the
            // first is the one that "rcu" keeps.
            if (!data.m_bHasRcu) {
                data.m_rcu = Describe(*part);
                data.m_bHasRcu = true;
            }
        } else {
            // Never null here, because the type is written and is not the control unit.
            SectionOf(data, type)->push_back(Describe(*part));
        }
        if (IsWired(type))
            data.m_vecJoinIds.push_back(part->GetId());
        // One count per distinct address, in the order first seen: three bricks sharing an address
        // make one entry with count 3.
        const std::string address = part->GetAddress();
        auto counted = std::find_if(data.m_vecCounts.begin(), data.m_vecCounts.end(),
            [&](const SRobotFileCount& c) { return c.m_strAddress == address; });
        if (counted == data.m_vecCounts.end())
            data.m_vecCounts.push_back({ address, 1 });
        else
            ++counted->m_nCount;

        // A part without an owner has no snap state, so it records no joins of its own, though
        // other parts can still join to it.
        SPartOwner* owner = part->GetOwner();
        if (!owner)
            continue;
        SSnapState& snap = owner->m_snap;
        // Each ordered pair is tried, so a join between two parts can be found from either side.
        for (int j = 0; j < n; ++j) {
            CModel* other = parts[std::size_t(j)].get();
            if (j == i || !other)
                continue;
            const osg::Vec3f first = parts[0] ? parts[0]->GetState().m_vPos : osg::Vec3f();
            // A motor meets a wheel through MotorWheelJoin, including its axle fallback, and never
            // reaches the general snap below.
            if (type == ModelTypeMotor && other->GetType() == ModelTypeWheel) {
                if (const std::optional<SRobotFileJoin> join = MotorWheelJoin(*part, *other, first))
                    data.m_vecJoinMotors.push_back(*join);
                continue;
            }
            // The snap search measures from the first part's position, as in MotorWheelJoin.
            snap.m_vJoinOffset = first;
            if (!part->Overlaps(other, true, true) || !part->SnapToModel(other, 1, true))
                continue;
            snap.m_vecJoinList.push_back(part->GetId());
            SRobotFileJoin join;
            join.m_nId = part->GetId();
            join.m_nId2 = other->GetId();
            join.m_vPoint = osg::Vec3d(snap.m_vJoinOffset);
            join.m_vAxes = osg::Vec3d(snap.m_vJoinDir);
            if (snap.m_nCurKind == 1 && type == ModelTypeMotor && other->GetType() == ModelTypeWheel)
                data.m_vecJoinMotors.push_back(join);
            else if (type == ModelTypeWheel || other->GetType() == ModelTypeWheel)
                data.m_vecJoinLines.push_back(join);
        }
    }
    return data;
}

// Clears the fault fields first, so a caller reads only this save's outcome. An empty part list is
// refused as Nothing, and no file is touched.
int SaveRobotFile(SRobotFileState& state) {
    state.m_fault = RobotFileFault::None;
    state.m_nFileError = 0;
    state.m_strFaultPlace.clear();
    if (state.m_vecAllParts.empty()) {
        state.m_fault = RobotFileFault::Nothing;
        return kRobotSaveFailed;
    }
    try {
        const RobotFileData data = CollectRobotFile(state.m_vecAllParts, &state.m_nProgress);
        int error = 0;
        if (!simulation::SaveRobotFileText(state.m_strRobotFile, simulation::WriteRobotXml(data), &error)) {
            platform::Warn("simulation",
                "robot file " + state.m_strRobotFile + " not saved: " + platform::SystemReason(error));
            state.m_fault = RobotFileFault::Unwritable;
            state.m_nFileError = error;
            return kRobotSaveFailed;
        }
        // The idle motors are worked out from the data just written, and only after a successful
        // write; without a part context the default constants give the port limit.
        state.m_vecIdleMotors = IdleMotors(data,
            state.m_pPartContext ? state.m_pPartContext->Constants().portLimit : PartConstants().portLimit);
    } catch (const std::bad_alloc&) {
        platform::Warn("simulation", "saving robot file " + state.m_strRobotFile + " failed: out of memory");
        state.m_fault = RobotFileFault::Unwritable;
        state.m_nFileError = ENOMEM;
        return kRobotSaveFailed;
    } catch (const std::exception& e) {
        platform::Warn("simulation", "saving robot file " + state.m_strRobotFile + " failed: " + e.what());
        state.m_fault = RobotFileFault::Unwritable;
        state.m_nFileError = EIO;
        return kRobotSaveFailed;
    }
    return kRobotSaved;
}

// Remembers the list length and the build counter, so that any failed outcome, a thrown one
// included, leaves both as they were.
int LoadRobotFile(SRobotFileState& state) {
    const std::size_t before = state.m_vecAllParts.size();
    const int counter = state.m_nBuildCounter;
    int result = kRobotLoadFailed;
    state.m_fault = RobotFileFault::None;
    state.m_nFileError = 0;
    state.m_strFaultPlace.clear();
    // Whatever goes wrong while a file is read ends as a failed load: the
    // structured-value reader refuses damaged documents by throwing, and an
    // allocation may fail on a huge file.
    try {
        std::string text;
        RobotFileData file;
        std::string refusal;
        // Without a config or a part context nothing is read: the fault is Unreadable with EINVAL.
        if (!state.m_pConfig || !state.m_pPartContext) {
            state.m_fault = RobotFileFault::Unreadable;
            state.m_nFileError = EINVAL;
        } else if (!simulation::ReadRobotFileText(state.m_strRobotFile, text, &state.m_nFileError)) {
            state.m_fault = RobotFileFault::Unreadable;
        } else {
            using simulation::RobotFileStatus;
            RobotFileStatus status = simulation::ParseRobotXml(text, file, &refusal, &state.m_strFaultPlace);
            bool older = false;
            // No data in the current layout leads to a try of the older layout. If that fails with
            // a refusal message, the file is refused as UnsafeAddress; if it fails without one, it
            // stays NoData and becomes NotARobot.
            if (status == RobotFileStatus::NoData) {
                older = simulation::ParseOlderRobotLayout(text, file, &refusal, &state.m_strFaultPlace);
                if (older)
                    status = RobotFileStatus::Read;
                else if (!refusal.empty())
                    status = RobotFileStatus::UnsafeAddress;
            }
            switch (status) {
            case RobotFileStatus::Read:
                result = older ? LoadOlder(state, file) : LoadXml(state, file);
                break;
            case RobotFileStatus::NotXml:
            case RobotFileStatus::NoData:
                state.m_fault = RobotFileFault::NotARobot;
                break;
            case RobotFileStatus::NoRcu:
            case RobotFileStatus::NoPartCount:
            case RobotFileStatus::NoRcuPart:
                state.m_fault = RobotFileFault::NoControlUnit;
                break;
            case RobotFileStatus::UnsafeAddress:
                state.m_fault = RobotFileFault::UnsafeAddress;
                break;
            }
        }
        // A refusal is logged whatever the outcome.
        if (!refusal.empty())
            platform::Warn("simulation", "robot file " + state.m_strRobotFile + " is refused: " + refusal);
    } catch (const std::exception& e) {
        platform::Warn("simulation", "loading robot file " + state.m_strRobotFile + " failed: " + e.what());
        result = kRobotLoadFailed;
        // Only std::exception is caught, and any such throw counts as NotARobot.
        state.m_fault = RobotFileFault::NotARobot;
    }
    // This also covers a loader that failed on the control unit: the parts made before the failure
    // leave the list.
    if (result != kRobotLoaded) {
        state.m_vecAllParts.resize(before);
        state.m_nBuildCounter = counter;
    }
    return result;
}

// Returns null, adding nothing, when the config or part context is missing, the factory gives no
// part or its model does not load.
CModel* MakeBuilderPart(SRobotFileState& state, int kind, const std::string& address,
    const scene::Transform& transform, const std::optional<osg::Vec4f>& colour, int id, int port,
    int sensorKind, int opposite, int rayDistance) {
    if (!state.m_pConfig || !state.m_pPartContext)
        return nullptr;
    osg::ref_ptr<CModel> part
        = MakeRobotPart(kind, sensorKind, state.m_pPartContext, address, state.m_pConfig->m_bIsE);
    if (!part || !part->LoadModel())
        return nullptr;
    // Only bricks whose address the config marks as colourable take the file's colour; the cast
    // takes the brick kind's part to be a CBrick.
    if (kind == ModelTypeBrick && colour && state.m_pConfig->IsColorObj(address)) {
        part->GetDesc().m_vColor = *colour;
        static_cast<CBrick*>(part.get())->ApplyColor();
    }
    if (IsWired(kind))
        part->SetPort(port);
    if (kind == ModelTypeMotor)
        part->SetOpposite(opposite == 1 ? 1 : 0);
    // The file's ray distance is kept, so that saving a loaded robot again
    // loses nothing of it.
    part->SetRayDis(rayDistance);
    part->SetId(id);
    // The list's reference keeps the part alive after the local ref_ptr goes, so the returned raw
    // pointer stays valid while the part is listed.
    state.m_vecAllParts.push_back(part);
    // The transform is applied in absolute coordinates before the part is placed with the owner.
    part->SetTransform(transform, scene::CoordSys::Absolute);
    part->Place(state.m_pPartOwner, PlaceFromFile);
    return part.get();
}
