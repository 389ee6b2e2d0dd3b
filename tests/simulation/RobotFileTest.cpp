/*
 * Tests that take robot files through every path they travel. A fixture BuilderRobot places parts
 * and saves them, ParseRobotXml and ParseOlderRobotLayout read file text into RobotFileData,
 * CRob::Load builds the robot into a SimulationWorld's scene and physics world, and LoadRobotFile
 * reads a file back into a builder's state. The local helpers read and write raw bytes and load a
 * file into a fresh CRob, so each test can both inspect the saved text and check what the
 * simulation built from it. Failing loads are judged by their status and by the scene and world
 * counts staying unchanged.
 */
#include "RobotFixture.h"

#include "elements/CBrick.h"
#include "elements/CColoredLight.h"
#include "elements/CWheel.h"
#include "foundation/CConfig.h"
#include "platform/Warnings.h"
#include "scene/Label.h"
#include "simulation/BlackCSensor.h"
#include "simulation/CMotor.h"
#include "simulation/CRcu.h"
#include "simulation/CRob.h"
#include "simulation/RaySensor.h"
#include "simulation/RobotBuilderFile.h"
#include "simulation/RobotFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>

using namespace robotstest;
using simulation::ParseRobotXml;
using simulation::RobotFileStatus;

namespace {

// Binary mode keeps the bytes as saved, so finds and comparisons on the text see exactly the file.
// A file that cannot be opened gives an empty string, because the iterator starts at its end.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is closed and flushed at the end of this statement, so the file is complete
// before the caller loads it. Binary mode lets the embedded zero byte and the lone high byte of
// the damaged cases reach the file unchanged.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Returns only Load's status. The robot's reference is dropped on return, so callers judge a load
// by that status and by the scene and world counts afterwards. By default there are no rules, the
// pose is the origin and the rotation is the identity.
int LoadInto(SimulationWorld& sim, const std::string& file, const std::vector<int>& rules = {},
    const osg::Vec3f& at = osg::Vec3f(), const osg::Quat& turn = osg::Quat()) {
    osg::ref_ptr<CRob> robot = new CRob(file, sim.scene.get(), sim.world.get(), 1, Config(), Parts());
    return robot->Load(nullptr, 0, 1, rules, SensorBar(), at, turn, true);
}

// The position of a part in its robot's frame.
osg::Vec3 InRobotFrame(const CModel& part, const CModel& rcu) {
    // osg multiplies a row vector by a matrix, so the world position times the inverse of the
    // control unit's matrix gives the part's place relative to the unit. For that reason the left
    // wheel comes out at (-9.3, 0, 1.2) whatever start pose and turn were used.
    const osg::Matrixd toRobot = osg::Matrixd::inverse(rcu.GetAbsoluteMatrix());
    return part.GetAbsoluteMatrix().getTrans() * toRobot;
}

} // namespace

TEST(RobotFile, TheBuildersFileLoadsIntoTheSimulationAtItsStartPose) {
    testsupport::TempDir dir;
    BuilderRobot builder;
    // The base fills the ids before the parts added here: with the count of 11 and the join list
    // below, the sensor is 7, the light 8, and the two bricks take the 9 and 10 passed to
    // MakeBuilderPart.
    builder.AddBase();
    // The simulation gives a sensor the ray distance of the file.
    builder.Add(ModelTypeSensor, "models/sensor/ray.ive", 0.0, 6.0, 5.2, 0.0, 3, SensorKindRay)
        ->SetRayDis(40);
    builder.Add(ModelTypeColoredLight, "models/light/coloredlight.ive", 0.0, -4.0, 5.2, 0.0, 5);
    // A brick keeps its colour; one whose colour is not opaque takes the
    // default part colour.
    ASSERT_NE(MakeBuilderPart(builder.state, ModelTypeBrick, "models/brick/brick_2x2.ive",
                  scene::Transform(0.0, 0.0, 5.2), osg::Vec4f(1.0f, 0.5f, 0.25f, 1.0f), 9, 0, 0, 0, 255),
        nullptr);
    // Same colour as the first brick but with alpha 0.5, so this is the brick that must come back
    // with the default part colour.
    ASSERT_NE(MakeBuilderPart(builder.state, ModelTypeBrick, "models/brick/brick_2x2.ive",
                  scene::Transform(0.0, 4.0, 5.2), osg::Vec4f(1.0f, 0.5f, 0.25f, 0.5f), 10, 0, 0, 0, 255),
        nullptr);
    // Save returns the written path, or an empty string when it fails.
    const std::string file = builder.Save(dir.path() / "robot.rob");
    ASSERT_FALSE(file.empty());

    // The sections in their order, "join" with the number of motors,
    // sensors and lights.
    const std::string text = ReadText(file);
    // Each search starts where the previous section was found, so the loop checks the order and
    // not only the presence. After a miss the cursor stays put, so the later sections are still
    // looked for.
    std::size_t at = 0;
    for (const char* section : { "<rcu l=\"11\">", "<brick>", "<wheel>", "<motor>", "<sensor>",
             "<coloredlight>", "<join l=\"4\">", "<join_line>", "<join_motor>", "<count>" }) {
        const std::size_t next = text.find(section, at);
        EXPECT_NE(next, std::string::npos) << section << " after the sections before it";
        at = next == std::string::npos ? at : next;
    }
    RobotFileData data;
    ASSERT_EQ(ParseRobotXml(text, data), RobotFileStatus::Read);
    EXPECT_EQ(data.m_nPartCount, 11);
    // "join" lists the two motors, the sensor and the light; each motor's
    // shaft meets its wheel's hub, which "join_motor" records motor first.
    EXPECT_EQ(data.m_vecJoinIds, (std::vector<int> { 1, 3, 7, 8 }));
    // Each pair is motor id first and wheel id second: motor 1 turns wheel 2, and motor 3 turns
    // wheel 4.
    ASSERT_EQ(data.m_vecJoinMotors.size(), 2u);
    EXPECT_EQ(data.m_vecJoinMotors[0].m_nId, 1);
    EXPECT_EQ(data.m_vecJoinMotors[0].m_nId2, 2);
    EXPECT_EQ(data.m_vecJoinMotors[1].m_nId, 3);
    EXPECT_EQ(data.m_vecJoinMotors[1].m_nId2, 4);
    // "count" counts each model in the order of the sections, the bricks
    // built last second.
    ASSERT_EQ(data.m_vecCounts.size(), 7u);
    // Both bricks were built last, yet their model is counted at index 1, right after the first
    // entry, following the section order of the file.
    EXPECT_EQ(data.m_vecCounts[1].m_strAddress, "models/brick/brick_2x2.ive");
    EXPECT_EQ(data.m_vecCounts[1].m_nCount, 2);
    EXPECT_EQ(data.m_vecCounts[2].m_strAddress, "models/wheel/wheel_std.ive");
    EXPECT_EQ(data.m_vecCounts[2].m_nCount, 2);

    SimulationWorld sim;
    const osg::Vec3f start(100.0f, -50.0f, 0.0f);
    // A quarter turn about z. The control unit's heading below reads 90 degrees, and the box
    // centre must still land on (100, -50).
    const osg::Quat turn(osg::PI_2, osg::Vec3d(0.0, 0.0, 1.0));
    osg::ref_ptr<CRob> robot = new CRob(file, sim.scene.get(), sim.world.get(), 1, Config(), Parts());
    ASSERT_EQ(robot->Load(nullptr, 0, 1, {}, SensorBar(), start, turn, true), CRob::kLoaded);

    // The robot stands on its start point, turned by the start rotation
    // after its own, whole: every part where the builder put it relative to
    // the control unit.
    const osg::BoundingBox box = robot->GetCurrentBox();
    EXPECT_NEAR(box.center().x(), start.x(), 1e-3);
    EXPECT_NEAR(box.center().y(), start.y(), 1e-3);
    // The lowest point of the box sits on the start height, so the robot stands on the ground
    // instead of hanging or sinking.
    EXPECT_NEAR(box.zMin(), start.z(), 1e-3);
    CRcu* rcu = robot->GetRcu();
    ASSERT_NE(rcu, nullptr);
    EXPECT_NEAR(rcu->GetTransform().GetHpr().x(), 90.0, 1e-3);
    // Four entries, of which the first two are the wheels driven by the motors, as checked below.
    ASSERT_EQ(robot->GetWheels().size(), 4u);
    const osg::Vec3 leftWheel = InRobotFrame(*robot->GetWheels()[0], *rcu);
    EXPECT_NEAR(leftWheel.x(), -9.3, 1e-4);
    EXPECT_NEAR(leftWheel.y(), 0.0, 1e-4);
    EXPECT_NEAR(leftWheel.z(), 1.2, 1e-4);

    // Wiring and joints: each motor drives its wheel by a hinge of its own;
    // bricks, motors, casters, sensors and lights are fixed to the body.
    ASSERT_EQ(robot->GetMotors().size(), 2u);
    // Ports come from the file: the base's motors are on 1 and 2.
    EXPECT_EQ(robot->GetMotors()[0]->GetPort(), 1);
    EXPECT_EQ(robot->GetMotors()[1]->GetPort(), 2);
    EXPECT_EQ(robot->GetMotors()[1]->GetOpposite(), 1);
    EXPECT_EQ(robot->GetMotors()[0]->GetWheel(), robot->GetWheels()[0].get());
    EXPECT_EQ(robot->GetMotors()[1]->GetWheel(), robot->GetWheels()[1].get());
    // This counts the robot's joints after the load. The second load test checks that the world's
    // joint count does not grow.
    EXPECT_EQ(robot->GetJointCount(), 8u);
    ASSERT_EQ(robot->GetSensors().size(), 1u);
    EXPECT_EQ(robot->GetSensors()[0]->GetPort(), 3);
    EXPECT_EQ(robot->GetSensors()[0]->GetKind(), SensorKindRay);
    EXPECT_EQ(robot->GetSensors()[0]->GetRayDis(), 40);
    // The sensor effects are off: the ray's beam is there, but not shown.
    ASSERT_FALSE(Config().m_bShowSensorEffect);
    // The static_cast relies on the kind checked just above being SensorKindRay.
    const scene::SceneObject* beam = static_cast<const RaySensor*>(robot->GetSensors()[0].get())->GetEffect();
    ASSERT_NE(beam, nullptr);
    EXPECT_FALSE(beam->GetActive());
    ASSERT_EQ(robot->GetLights().size(), 1u);
    EXPECT_EQ(robot->GetLights()[0]->GetPort(), 5);
    ASSERT_EQ(robot->GetBricks().size(), 2u);
    EXPECT_EQ(robot->GetBricks()[0]->GetDesc().m_vColor, osg::Vec4f(1.0f, 0.5f, 0.25f, 1.0f));
    // The half-transparent brick was replaced by the constant from the parts library, not by its
    // saved colour.
    EXPECT_EQ(robot->GetBricks()[1]->GetDesc().m_vColor, Parts()->Constants().partColor);

    // In the scene with its label; every part in the physics world, at the
    // pose the scene shows.
    EXPECT_TRUE(sim.scene->HasDrawable(rcu));
    ASSERT_NE(robot->GetNameLabel(), nullptr);
    EXPECT_EQ(robot->GetNameLabel()->GetText(), "Rob.1");
    // One solid the world held before the load, plus one for each of the 11 parts.
    EXPECT_EQ(sim.world->solidCount(), 1u + 11u);
    // The physics solid and the drawn transform must agree right after the load, so the first
    // simulation step does not jump the wheel.
    const physics::Vec3 solid = robot->GetWheels()[0]->GetSolid()->position();
    const osg::Vec3 shown = robot->GetWheels()[0]->GetTransform().GetTranslation();
    EXPECT_NEAR(solid.x, shown.x(), 1e-4);
    EXPECT_NEAR(solid.y, shown.y(), 1e-4);
    EXPECT_NEAR(solid.z, shown.z(), 1e-4);
}

TEST(RobotFile, NumbersReadBackExactly) {
    testsupport::TempDir dir;
    BuilderRobot builder;
    // 123.456789 is not exact in binary. The comparison below casts to float, so the file must
    // carry enough digits for the same float to read back, bit for bit.
    CModel* rcu = builder.Add(ModelTypeRcu, "models/rcu/rcu.ive", 123.456789, -0.1, 2.0);
    ASSERT_NE(rcu, nullptr);
    // Two turns about different axes make all four quaternion parts nonzero and irrational, so
    // every one of them tests the written precision.
    const osg::Quat odd = osg::Quat(0.3, osg::Vec3d(1, 0, 0)) * osg::Quat(1.1, osg::Vec3d(0, 0, 1));
    rcu->SetPose(rcu->GetState().m_vPos, odd, true, false);
    const std::string file = builder.Save(dir.path() / "exact.rob");
    ASSERT_FALSE(file.empty());

    RobotFileData data;
    ASSERT_EQ(ParseRobotXml(ReadText(file), data), RobotFileStatus::Read);
    EXPECT_EQ(float(data.m_rcu.m_vPos.x()), 123.456789f);
    EXPECT_EQ(float(data.m_rcu.m_vPos.y()), -0.1f);
    // The rotation is compared in full double precision with no tolerance: the file must lose none
    // of it.
    EXPECT_EQ(data.m_rcu.m_qRot.x(), odd.x());
    EXPECT_EQ(data.m_rcu.m_qRot.y(), odd.y());
    EXPECT_EQ(data.m_rcu.m_qRot.z(), odd.z());
    EXPECT_EQ(data.m_rcu.m_qRot.w(), odd.w());
    // Single-precision positions keep their short form.
    EXPECT_NE(ReadText(file).find("y=\"-0.1\""), std::string::npos);
}

// A zero of either sign is written as a zero without one: "-0" would read
// back as the same number, yet tell a reader of the file otherwise. A turn
// and its negation are the same turn, written alike: the one whose first
// part of w, z, y, x that shows in six decimals is positive (a half turn's
// w of rounding noise does not count).
TEST(RobotFile, AZeroAndATurnAreWrittenWithOneSign) {
    testsupport::TempDir dir;
    BuilderRobot builder;
    CModel* rcu = builder.Add(ModelTypeRcu, "models/rcu/rcu.ive", -0.0, -0.0, 2.0);
    ASSERT_NE(rcu, nullptr);
    rcu->SetPose(osg::Vec3f(-0.0f, -0.0f, 2.0f), osg::Quat(-0.0, -0.0, -0.0, 1.0), true, false);
    // This confirms the negative zero really reached the part's state, so the absence of "-0" in
    // the text below means the writer dropped the sign.
    ASSERT_TRUE(std::signbit(rcu->GetState().m_vPos.x())) << "the part stands at a zero with a sign";
    const std::string file = builder.Save(dir.path() / "zero.rob");
    ASSERT_FALSE(file.empty());
    const std::string text = ReadText(file);
    EXPECT_EQ(text.find("\"-0\""), std::string::npos) << text;
    EXPECT_NE(text.find("x=\"0\" y=\"0\""), std::string::npos) << text;

    std::string turned[2];
    for (const int sign : { 1, -1 }) {
        // For sign 1 this is (0, 0, -1, 2.2e-16), and for sign -1 it is (0, 0, 1, -2.2e-16):
        // negations of each other, the same half turn about z. The w of 2.2e-16 is zero in six
        // decimals and does not count, so z decides. The written form is the one with z = 1, and w
        // keeps its full value of -2.2e-16.
        rcu->SetPose(osg::Vec3f(0.0f, 0.0f, 2.0f), osg::Quat(0.0, 0.0, -sign, sign * 2.2e-16), true, false);
        // The index is 0 for sign 1 and 1 for sign -1. Both saves go to the same name, and each
        // one is read before the next overwrites it.
        turned[sign < 0] = ReadText(builder.Save(dir.path() / "turned.rob"));
    }
    EXPECT_EQ(turned[0], turned[1]);
    EXPECT_NE(turned[0].find("q_x=\"0\" q_y=\"0\" q_z=\"1\" q_w=\"-2.2e-16\""), std::string::npos)
        << turned[0];
}

TEST(RobotFile, ASaveReplacesTheFileWholeOrLeavesItAlone) {
    testsupport::TempDir dir;
    BuilderRobot builder;
    // A builder with no parts has nothing to save: the call fails and creates no file.
    EXPECT_TRUE(builder.Save(dir.path() / "empty.rob").empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "empty.rob"));

    builder.AddBase();
    const std::filesystem::path file = dir.path() / "robot.rob";
    ASSERT_FALSE(builder.Save(file).empty());
    const std::string first = ReadText(file);
    // A second name for the saved file: a save that wrote into the file in
    // place would change what it shows too.
    std::filesystem::create_hard_link(file, dir.path() / "before.rob");
    builder.Add(ModelTypeBrick, "models/brick/brick_2x2.ive", 0.0, 0.0, 5.2);
    ASSERT_FALSE(builder.Save(file).empty());
    // The old name still shows the first text, so the save wrote a new file and moved it over the
    // name instead of rewriting the old bytes.
    EXPECT_EQ(ReadText(dir.path() / "before.rob"), first);
    EXPECT_NE(ReadText(file), first);
    // A folder that does not exist: the save fails, and the builder records the fault and the
    // errno from the failed write.
    EXPECT_EQ(builder.Save(dir.path() / "no-such-folder" / "robot.rob"), "");
    EXPECT_EQ(builder.state.m_fault, RobotFileFault::Unwritable);
    EXPECT_EQ(builder.state.m_nFileError, ENOENT);

    // A disk with no room for it: the file before stays byte for byte, and
    // the builder learns why.
    const std::string second = ReadText(file);
    builder.Add(ModelTypeBrick, "models/brick/brick_2x2.ive", 0.0, 0.0, 8.4);
    {
        // The limit is just ten bytes above the old file's size, below the size of the text with
        // the extra brick, so writing the new text fails with EFBIG. The limit is lifted when the
        // block ends, before the file is read back.
        const testsupport::FileSizeLimit full(second.size() + 10);
        EXPECT_EQ(builder.Save(file), "");
    }
    EXPECT_EQ(builder.state.m_fault, RobotFileFault::Unwritable);
    EXPECT_EQ(builder.state.m_nFileError, EFBIG);
    EXPECT_EQ(ReadText(file), second);
    // Only robot.rob and its hard link before.rob remain: the failed save left no partial file
    // beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "nothing left beside it";
}

TEST(RobotFile, TheOlderLayoutReadsWithAnIdForEveryPart) {
    testsupport::TempDir dir;
    // Each part of the pose becomes a member holding a double. std::to_string writes six decimals,
    // so -9.3 is stored as "-9.300000".
    auto pose = [](double x, double y, double z) {
        auto number = [](const char* name, double v) {
            return "<member><name>" + std::string(name) + "</name><value><double>" + std::to_string(v)
                + "</double></value></member>";
        };
        return number("Position_x", x) + number("Position_y", y) + number("Position_z", z)
            + number("Quat_w", 1.0) + number("Quat_x", 0.0) + number("Quat_y", 0.0) + number("Quat_z", 0.0);
    };
    // The extra members come before Name, so the reader cannot rely on Name being first in a
    // part's struct.
    auto item = [&](const char* name, double x, const std::string& extra) {
        return "<value><struct>" + extra + "<member><name>Name</name><value>" + name + "</value></member>"
            + pose(x, 0.0, 3.0) + "</struct></value>";
    };
    // Alpha, blue, green, red in that order, which is not the order of the channels. The brick
    // must come back as (r, g, b, a) = (1, 0.5, 0, 1).
    const std::string colour = "<member><name>Color_a</name><value><double>1</double></value></member>"
                               "<member><name>Color_b</name><value><double>0</double></value></member>"
                               "<member><name>Color_g</name><value><double>0.5</double></value></member>"
                               "<member><name>Color_r</name><value><double>1</double></value></member>";
    // The members are sorted Brick, Motor, Rcu, Sensor, Wheel. The parts come out numbered Brick,
    // Wheel, Motor, Sensor, so the reader's numbering does not follow the member order of the
    // file.
    const std::string line = "<value><struct>"
                             "<member><name>Brick</name><value><array><data>"
        + item("models/brick/brick_2x2.ive", 0.0, colour)
        + "</data></array></value></member>"
          "<member><name>Motor</name><value><array><data>"
        + item(
            "models/motor/motor.ive", -6.0, "<member><name>Ports</name><value><int>1</int></value></member>")
        + "</data></array></value></member>"
          "<member><name>Rcu</name><value><struct><member><name>Name</name><value>models/rcu/rcu.ive</value>"
          "</member>"
        + pose(0.0, 0.0, 2.0)
        + "</struct></value></member>"
          "<member><name>Sensor</name><value><array><data>"
        + item("models/sensor/grey.ive", 2.0,
            "<member><name>Ports</name><value><int>3</int></value></member>"
            "<member><name>SensorType</name><value><int>4</int></value></member>")
        + "</data></array></value></member>"
          "<member><name>Wheel</name><value><array><data>"
        + item("models/wheel/wheel_std.ive", -9.3, "") + item("models/wheel/wheel_std.ive", 9.3, "")
        + "</data></array></value></member>"
          "</struct></value>";
    // The whole struct is on one line, ended by a newline.
    WriteText(dir.path() / "old.rob", line + "\n");

    BuilderRobot builder;
    builder.state.m_strRobotFile = (dir.path() / "old.rob").string();
    ASSERT_EQ(LoadRobotFile(builder.state), kRobotLoaded);
    const auto& parts = builder.state.m_vecAllParts;
    // The control unit, one brick, two wheels, one motor and one sensor.
    ASSERT_EQ(parts.size(), 6u);
    // The control unit is 0; the arrays follow in the order Brick, Wheel,
    // Motor, Sensor, numbered on from it.
    const int types[]
        = { ModelTypeRcu, ModelTypeBrick, ModelTypeWheel, ModelTypeWheel, ModelTypeMotor, ModelTypeSensor };
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->GetType(), types[i]) << i;
        EXPECT_EQ(parts[i]->GetId(), int(i)) << i;
    }
    // The counter is one past the highest id given out, 0 to 5, so the next part built gets 6.
    EXPECT_EQ(builder.state.m_nBuildCounter, 6);
    EXPECT_EQ(parts[1]->GetDesc().m_vColor, osg::Vec4f(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(parts[4]->GetPort(), 1);
    EXPECT_EQ(parts[5]->GetPort(), 3);
    // The test expects SensorType 4 with the grey model to load as a BlackCSensor.
    EXPECT_NE(dynamic_cast<BlackCSensor*>(parts[5].get()), nullptr);
    EXPECT_FLOAT_EQ(parts[2]->GetState().m_vPos.x(), -9.3f);
}

TEST(RobotFile, DamagedFilesAreUnreadableAndLeaveNothingBehind) {
    testsupport::TempDir dir;
    const std::string rcu = "<obj address=\"models/rcu/rcu.ive\" x=\"0\" y=\"0\" z=\"2\" />";
    const std::string olderRcu = "<member><name>Rcu</name><value><struct><member><name>Name</name>"
                                 "<value>models/rcu/rcu.ive</value></member></struct></value></member>";
    // The zero-byte case takes 18 characters: the 17 of "<data><rcu l=\"1\">" plus the embedded
    // zero byte, which the length argument keeps in the string. The two nesting cases run to
    // 100000 and 200000 levels, and they must still come back as unreadable.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        { "empty", "" },
        { "no XML", "a robot" },
        { "cut short", "<data><rcu l=\"1\">" + rcu },
        { "cut inside a character",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><data><rcu l=\"1\">" + rcu + "<a b=\"\xe4" },
        { "a zero byte", std::string("<data><rcu l=\"1\">\0", 18) + rcu + "</rcu></data>" },
        { "nested without end", std::string(100000, '<') + std::string("data>") },
        { "deep nesting",
            [] {
                std::string s;
                for (int i = 0; i < 200000; ++i)
                    s += "<a>";
                return s;
            }() },
        { "no rcu", "<data><brick /></data>" },
        { "no part count", "<data><rcu>" + rcu + "</rcu></data>" },
        { "part count 0", "<data><rcu l=\"0\">" + rcu + "</rcu></data>" },
        { "a word for the count", "<data><rcu l=\"many\">" + rcu + "</rcu></data>" },
        { "no control unit", "<data><rcu l=\"1\" /></data>" },
        { "a control unit without model",
            "<data><rcu l=\"1\"><obj address=\"models/none.ive\" /></rcu></data>" },
        { "older layout, no Rcu", "<value><struct></struct></value>" },
        { "older layout, not a struct", "<value><int>7</int></value>" },
        { "older layout, a number of the wrong type",
            "<value><struct><member><name>Rcu</name><value><struct><member><name>Position_x</name>"
            "<value><int>3</int></value></member></struct></value></member></struct></value>" },
        // A damaged item after a sound one.
        { "older layout, damaged half-way",
            "<value><struct><member><name>Brick</name><value><array><data>"
            "<value><struct><member><name>Name</name><value>models/brick/brick_2x2.ive</value></member>"
            "</struct></value>"
            "<value><struct><member><name>Quat_w</name><value><string>1</string></value></member>"
            "</struct></value>"
            "</data></array></value></member>"
                + olderRcu + "</struct></value>" },
        { "older layout, an array that is a number",
            "<value><struct><member><name>Brick</name><value><int>2</int></value></member>" + olderRcu
                + "</struct></value>" },
    };
    SimulationWorld sim;
    // These counts are taken before the loop. Each damaged file must leave them unchanged.
    const std::size_t solids = sim.world->solidCount();
    const unsigned drawables = sim.scene->GetNumberOfAddedDrawable();
    for (const auto& [what, text] : damaged) {
        const std::filesystem::path file = dir.path() / "damaged.rob";
        WriteText(file, text);
        EXPECT_EQ(LoadInto(sim, file.string()), CRob::kUnreadable) << what;
        EXPECT_EQ(sim.world->solidCount(), solids) << what;
        EXPECT_EQ(sim.scene->GetNumberOfAddedDrawable(), drawables) << what;

        // A builder that already holds a control unit shows whether a failed load touches existing
        // state: it must still hold exactly that part, with the counter at 1.
        BuilderRobot builder;
        builder.Add(ModelTypeRcu, "models/rcu/rcu.ive", 0.0, 0.0, 2.0);
        builder.state.m_strRobotFile = file.string();
        EXPECT_EQ(LoadRobotFile(builder.state), kRobotLoadFailed) << what;
        EXPECT_EQ(builder.state.m_vecAllParts.size(), 1u) << what;
        EXPECT_EQ(builder.state.m_nBuildCounter, 1) << what;
    }
    // A file that is not there is reported as unreadable like a damaged one.
    EXPECT_EQ(LoadInto(sim, (dir.path() / "missing.rob").string()), CRob::kUnreadable);
}

// Robot files travel between students: a model address may only name a
// file below the program folder, by the rule playground files follow. Each
// address here names a model that exists, so only the rule refuses it.
TEST(RobotFile, AModelAddressLeavingTheProgramFolderRefusesTheFileWithAMessage) {
    testsupport::TempDir dir;
    // This names a real model inside the program folder, yet it is absolute, so it is refused.
    const std::string absolute = std::string(MORVANE_PROGRAM_DIR) + "/models/brick/brick_2x2.ive";
    const auto xml = [](const std::string& rcu, const std::string& brick) {
        return "<data><rcu l=\"2\"><obj address=\"" + rcu + "\" z=\"2\" /></rcu><brick><obj address=\""
            + brick + "\" z=\"5\" /></brick></data>";
    };
    const auto older = [](const std::string& rcu, const std::string& brick) {
        const auto item = [](const std::string& address) {
            return "<value><struct><member><name>Name</name><value>" + address
                + "</value></member></struct></value>";
        };
        return "<value><struct><member><name>Rcu</name>" + item(rcu)
            + "</member><member><name>Brick</name><value><array><data>" + item(brick)
            + "</data></array></value></member></struct></value>";
    };
    const std::string rcu = "models/rcu/rcu.ive";
    const std::string brick = "models/brick/brick_2x2.ive";
    struct Case {
        std::string text;
        std::string address;
        bool older = false;
    };
    // Each refused address would resolve to an existing model inside the program folder. The rule
    // goes by the form of the address: an absolute path, or a ".." step with either separator, is
    // refused.
    const std::vector<Case> cases = {
        { xml(rcu, absolute), absolute },
        { xml("models/../models/rcu/rcu.ive", brick), "models/../models/rcu/rcu.ive" },
        { xml(rcu, "models\\brick\\..\\brick\\brick_2x2.ive"), "models\\brick\\..\\brick\\brick_2x2.ive" },
        { older(rcu, absolute), absolute, true },
        { older("models/rcu/../rcu/rcu.ive", brick), "models/rcu/../rcu/rcu.ive", true },
    };
    // The same files with sound addresses load: the rule is what refuses them.
    for (const std::string& sound : { xml(rcu, brick), older(rcu, brick) }) {
        WriteText(dir.path() / "sound.rob", sound);
        BuilderRobot builder;
        builder.state.m_strRobotFile = (dir.path() / "sound.rob").string();
        EXPECT_EQ(LoadRobotFile(builder.state), kRobotLoaded) << sound;
    }
    SimulationWorld sim;
    WriteText(dir.path() / "sound.rob", xml(rcu, brick));
    // The simulation loads the sound file in the current layout, which also gives the world the
    // baseline of solids that refused files must not change.
    EXPECT_EQ(LoadInto(sim, (dir.path() / "sound.rob").string()), CRob::kLoaded);

    const std::size_t solids = sim.world->solidCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::filesystem::path file = dir.path() / "escaping.rob";
        WriteText(file, c.text);
        // Both readers must print this exact single line, with the file path and the address as
        // written.
        const std::string message = "simulation: robot file " + file.string()
            + " is refused: the model address \"" + c.address + "\" leaves the program folder";
        // A refused file hands over none of its parts.
        if (c.older) {
            RobotFileData read;
            // The older parser returns false and leaves the bricks it read before the bad address
            // out of the data it hands back.
            EXPECT_FALSE(simulation::ParseOlderRobotLayout(c.text, read));
            EXPECT_FALSE(read.m_bHasRcu);
            EXPECT_TRUE(read.m_vecBricks.empty());
        }
        // The simulation reads only today's layout.
        if (!c.older) {
            // The capture collects the warnings printed while it exists. Exactly one line is
            // expected.
            platform::WarningCapture warnings;
            EXPECT_EQ(LoadInto(sim, file.string()), CRob::kUnreadable);
            EXPECT_EQ(warnings.Lines(), std::vector<std::string> { message });
            EXPECT_EQ(sim.world->solidCount(), solids);
        }
        BuilderRobot builder;
        builder.state.m_strRobotFile = file.string();
        platform::WarningCapture warnings;
        EXPECT_EQ(LoadRobotFile(builder.state), kRobotLoadFailed);
        // The builder here starts empty and must stay empty.
        EXPECT_TRUE(builder.state.m_vecAllParts.empty());
        EXPECT_EQ(warnings.Lines(), std::vector<std::string> { message });
    }
}

TEST(RobotFile, ARobotBeyondThePartLimitsIsRefused) {
    testsupport::TempDir dir;
    BuilderRobot builder;
    // The base plus two ray sensors gives 9 parts.
    builder.AddBase();
    builder.Add(ModelTypeSensor, "models/sensor/ray.ive", -2.0, 6.0, 5.2, 0.0, 3, SensorKindRay);
    builder.Add(ModelTypeSensor, "models/sensor/ray.ive", 2.0, 6.0, 5.2, 0.0, 4, SensorKindRay);
    const std::string file = builder.Save(dir.path() / "robot.rob");
    ASSERT_FALSE(file.empty());

    SimulationWorld sim;
    // A refused robot must add no solids. This count is compared after the refused loads.
    const std::size_t solids = sim.world->solidCount();
    // Rule 0 is the most parts a robot may have: 9 here.
    EXPECT_EQ(LoadInto(sim, file, { 8, 10 }), CRob::kBreaksRules);
    // Rule 2 limits the first model of the sensor bar, the ray sensor.
    EXPECT_EQ(LoadInto(sim, file, { 9, 10, 1 }), CRob::kBreaksRules);
    // Two ray sensors on the robot: a limit of 1 or 0 refuses it, and a limit of 2 or no limit at
    // all lets it load.
    EXPECT_EQ(LoadInto(sim, file, { 9, 10, 0 }), CRob::kBreaksRules);
    EXPECT_EQ(sim.world->solidCount(), solids);
    EXPECT_EQ(LoadInto(sim, file, { 9, 10, 2 }), CRob::kLoaded);
    EXPECT_EQ(LoadInto(sim, file, { 9, 10 }), CRob::kLoaded);

    // Without a rule for it a model allows 8; one not in the bar, none.
    osg::ref_ptr<CRob> robot = new CRob(file, sim.scene.get(), sim.world.get(), 1, Config(), Parts());
    // CheckPartLimit returns 0 when the part is allowed and 1 when it is refused. Each allowed
    // call counts against the same robot, so repeated calls use up the limit.
    const std::vector<std::string> bar = SensorBar();
    // The third rule, 8, belongs to the ray sensor and not to the touch sensor, so the touch
    // sensor falls back to the default of 8: eight calls pass and the ninth is refused.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(robot->CheckPartLimit("models/sensor/touch.ive", { 50, 10, 8 }, bar), 0) << i;
    EXPECT_EQ(robot->CheckPartLimit("models/sensor/touch.ive", { 50, 10, 8 }, bar), 1);
    // The fifth rule, 1, applies to the compass: the first call passes and the second is refused.
    EXPECT_EQ(robot->CheckPartLimit("models/sensor/compass.ive", { 50, 10, 8, 9, 1 }, bar), 0);
    EXPECT_EQ(robot->CheckPartLimit("models/sensor/compass.ive", { 50, 10, 8, 9, 1 }, bar), 1);
    // Even with no rules at all, a model missing from the sensor bar is refused at once.
    EXPECT_EQ(robot->CheckPartLimit("models/sensor/elsewhere.ive", {}, bar), 1);
}

TEST(RobotFile, AWheelPutOnBackwardsIsTurnedOverAndARubberWheelMirrored) {
    testsupport::TempDir dir;
    BuilderRobot builder;
    builder.Add(ModelTypeRcu, "models/rcu/rcu.ive", 0.0, 0.0, 2.0);
    // The motor sits on port 1 at x = -6, and the wheel is placed further out at x = -9.6.
    builder.Add(ModelTypeMotor, "models/motor/motor.ive", -6.0, 0.0, 1.6, 0.0, 1);
    // Its hub faces the motor, but its own x axis points along -x.
    builder.Add(ModelTypeWheel, "models/wheel/wheel7.ive", -9.6, 0.0, 3.2, 180.0);
    const std::string file = builder.Save(dir.path() / "robot.rob");
    ASSERT_FALSE(file.empty());
    RobotFileData data;
    ASSERT_EQ(ParseRobotXml(ReadText(file), data), RobotFileStatus::Read);
    // The builder still joins the motor to the backwards wheel, because its hub meets the shaft.
    ASSERT_EQ(data.m_vecJoinMotors.size(), 1u);

    SimulationWorld sim;
    osg::ref_ptr<CRob> robot = new CRob(file, sim.scene.get(), sim.world.get(), 1, Config(), Parts());
    ASSERT_EQ(robot->Load(nullptr, 0, 1, {}, SensorBar(), osg::Vec3f(), osg::Quat(), true), CRob::kLoaded);
    ASSERT_EQ(robot->GetWheels().size(), 1u);
    const CWheel& wheel = *robot->GetWheels()[0];
    // The loaded wheel swaps to the model with the "_r" ending.
    EXPECT_EQ(wheel.GetAddress(), "models/wheel/wheel7_r.ive");
    // After the wheel is turned over, its own x axis points along +x again.
    const osg::Vec3d axis = osg::Vec3d(1.0, 0.0, 0.0) * wheel.GetTransform().GetRotationMatrix();
    EXPECT_NEAR(axis.x(), 1.0, 1e-6);
    // Turning the wheel over and swapping its model keep the motor driving this same wheel.
    EXPECT_EQ(robot->GetMotors()[0]->GetWheel(), &wheel);
}

TEST(RobotFile, TheStartRotationTurnsTheRobotAfterItsOwnRotation) {
    testsupport::TempDir dir;
    BuilderRobot builder;
    CModel* rcu = builder.Add(ModelTypeRcu, "models/rcu/rcu.ive", 0.0, 0.0, 2.0);
    ASSERT_NE(rcu, nullptr);
    // Built standing on its back: its own z axis along -y.
    rcu->SetPose(rcu->GetState().m_vPos, osg::Quat(osg::PI_2, osg::Vec3d(1.0, 0.0, 0.0)), true, false);
    // The saved control unit keeps the quarter turn about x as its own rotation.
    const std::string file = builder.Save(dir.path() / "robot.rob");
    SimulationWorld sim;
    osg::ref_ptr<CRob> robot = new CRob(file, sim.scene.get(), sim.world.get(), 1, Config(), Parts());
    ASSERT_EQ(robot->Load(nullptr, 0, 1, {}, SensorBar(), osg::Vec3f(),
                  osg::Quat(osg::PI_2, osg::Vec3d(0.0, 0.0, 1.0)), true),
        CRob::kLoaded);
    // Then a quarter turn to the left: -y becomes +x.
    const osg::Vec3d up = osg::Vec3d(0.0, 0.0, 1.0) * robot->GetRcu()->GetTransform().GetRotationMatrix();
    EXPECT_NEAR(up.x(), 1.0, 1e-6);
    EXPECT_NEAR(up.y(), 0.0, 1e-6);
    EXPECT_NEAR(up.z(), 0.0, 1e-6);
}

TEST(RobotFile, ARobotLoadedAgainIsOnlyMovedToItsNewStart) {
    testsupport::TempDir dir;
    BuilderRobot builder;
    builder.AddBase();
    const std::string file = builder.Save(dir.path() / "robot.rob");
    SimulationWorld sim;
    osg::ref_ptr<CRob> robot = new CRob(file, sim.scene.get(), sim.world.get(), 1, Config(), Parts());
    ASSERT_EQ(robot->Load(nullptr, 0, 1, {}, SensorBar(), osg::Vec3f(), osg::Quat(), true), CRob::kLoaded);
    // These counts include what the first load added. The second load must not add to them.
    const std::size_t solids = sim.world->solidCount();
    const std::size_t joints = sim.world->jointCount();
    // The third argument of Load, 2 here and 1 before, is the number the name label shows.
    ASSERT_EQ(robot->Load(nullptr, 1, 2, {}, SensorBar(), osg::Vec3f(30.0f, 40.0f, 0.0f), osg::Quat(), true),
        CRob::kLoaded);
    // No new solids or joints: the second load reuses the parts it built and only moves them.
    EXPECT_EQ(sim.world->solidCount(), solids);
    EXPECT_EQ(sim.world->jointCount(), joints);
    // The box centre follows the new start at (30, 40).
    EXPECT_NEAR(robot->GetCurrentBox().center().x(), 30.0, 1e-3);
    EXPECT_NEAR(robot->GetCurrentBox().center().y(), 40.0, 1e-3);
    EXPECT_EQ(robot->GetNameLabel()->GetText(), "Rob.2");
}
