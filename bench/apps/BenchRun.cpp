/*
 * Sets up a headless simulation for benchmarks. In a temporary folder for this process it writes
 * one robot file and a playground of start zones and a grid of objects, hands both to a CEmuApp
 * through its load block and asks for a reload. It then pumps Qt events and steps the loop until
 * the reload is answered or 60 seconds pass, and loads the bench program into each robot. Ready
 * reports whether all of this held. The destructor releases the app and removes the folder.
 */
#include "BenchRun.h"

#include "../simulation/BenchRobot.h"

#include "elements/CModel.h"
#include "elements/SPartOwner.h"
#include "platform/ProgramDir.h"
#include "scene/Transform.h"
#include "simulation/CSensor.h"
#include "simulation/CTrigger.h"
#include "simulation/PlaygroundFile.h"
#include "simulation/RobotBuilderFile.h"
#include "simulation/SRobotFileState.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <unistd.h>

namespace emubench {

namespace {

PlaygroundFile::Item Item(
    int type, const char* address, const osg::Vec3f& position, const osg::Vec3f& scale) {
    PlaygroundFile::Item item;
    item.info.m_desc.m_nType = type;
    item.info.m_desc.m_strAddress = address;
    item.info.m_state.m_vPos = position;
    item.info.m_state.m_vScale = scale;
    return item;
}

// Start zones run along x every 60 units from -150, at y -150. Objects cycle through the kinds on
// a grid of 10 columns 45 apart and rows 50 apart: object 13 is a ball (13 % 10 = 3) at x -65, y
// -10, z 4. When the save fails, the empty string is returned and the error text is dropped.
std::string WritePlayground(int robots, int objects, const std::filesystem::path& path) {
    PlaygroundFile file;
    int id = 0;
    for (int i = 0; i < robots; ++i) {
        PlaygroundFile::Item zone = Item(ModelTypeTrigger, "models/trigger/start.ive",
            osg::Vec3f(-150.0f + 60.0f * float(i), -150.0f, 0.0f), osg::Vec3f(40.0f, 40.0f, 1.0f));
        zone.info.m_desc.m_nSubType = TriggerStart;
        file.Add(zone.info, id++);
    }
    // Every kind of object the playground builder offers, in turn, on a grid
    // in front of the robots.
    struct Kind {
        int type;
        const char* address;
        osg::Vec3f scale;
        float z;
        // Left at 0 except for the score trigger. z is half the z scale for the kinds scaled in z:
        // 8 gives 4 and 10 gives 5.
        int subType = 0;
    };
    const Kind kinds[] = {
        { ModelTypeSlope, "models/playground/slope.ive", { 30.0f, 30.0f, 8.0f }, 4.0f },
        { ModelTypeGeo, "models/playground/cube.ive", { 8.0f, 8.0f, 8.0f }, 4.0f },
        { ModelTypeCandle, "models/playground/candle.ive", { 1.0f, 1.0f, 1.0f }, 0.0f },
        { ModelTypeGeo, "models/playground/ball.ive", { 8.0f, 8.0f, 8.0f }, 4.0f },
        { ModelTypeAlarm, "models/playground/alarm.ive", { 1.0f, 1.0f, 1.0f }, 0.0f },
        { ModelTypeSlope, "models/playground/hill.ive", { 30.0f, 30.0f, 8.0f }, 4.0f },
        { ModelTypeWounded, "models/playground/astronaut.ive", { 1.0f, 1.0f, 1.0f }, 0.0f },
        { ModelTypeGeo, "models/playground/can.ive", { 6.0f, 6.0f, 10.0f }, 5.0f },
        { ModelTypeTakenObj, "models/playground/astronaut_red.ive", { 1.0f, 1.0f, 1.0f }, 0.0f },
        { ModelTypeTrigger, "models/trigger/score.ive", { 30.0f, 30.0f, 1.0f }, 0.0f, TriggerScore },
    };
    for (int i = 0; i < objects; ++i) {
        const Kind& kind = kinds[i % std::size(kinds)];
        const osg::Vec3f at(-200.0f + 45.0f * float(i % 10), -60.0f + 50.0f * float(i / 10), kind.z);
        PlaygroundFile::Item item = Item(kind.type, kind.address, at, kind.scale);
        item.info.m_desc.m_nSubType = kind.subType;
        file.Add(item.info, id++);
    }
    std::string error;
    return file.Save(path.string(), error) ? path.string() : std::string();
}

} // namespace

// Collects the address of each obj element under the third view group. A missing group gives an
// empty list, and an obj without an address is skipped.
SetUpSensorBar::SetUpSensorBar(const CConfig& config) {
    const TiXmlElement* bar = config.m_pViewGroup[2];
    for (const TiXmlElement* obj = bar ? bar->FirstChildElement("obj") : nullptr; obj;
         obj = obj->NextSiblingElement("obj")) {
        if (const char* address = obj->Attribute("address"))
            m_addresses.push_back(address);
    }
}

// The pid in the folder name keeps benchmark processes apart. m_sensorBar reads m_config, so
// m_config must be declared before it.
BenchRun::BenchRun(int robots, int objects, scene::SceneView* view)
    : m_folder(std::filesystem::temp_directory_path() / ("morvane_emubench_" + std::to_string(::getpid())))
    , m_config(QString::fromUtf8(MORVANE_PROGRAM_DIR))
    , m_sensorBar(m_config) {
    std::filesystem::create_directories(m_folder);
    const PartContextPtr parts = PartContext::FromConfig(m_config);
    m_emu = new CEmuApp("config.xml", view, m_config, parts);
    m_loop.AddApp(m_emu.get());
    // The loop is started here because the wait below steps it.
    m_loop.Start();

    const std::string robotFile = (m_folder / "robot.rob").string();
    // This is an empty name when the robot cannot be written, and every robot is loaded from this
    // same file.
    const std::string robot = benchrobot::WriteRobot(m_config, parts, robotFile) ? robotFile : std::string();
    SRobThreadData& block = *m_emu->GetLoadBlock();
    block.m_pSensorModelTable = &m_sensorBar;
    block.m_strPlaygroundFile = WritePlayground(robots, objects, m_folder / "playground.pla");
    block.m_vecRobotFiles.assign(std::size_t(robots), robot);
    int result = -1;
    // -1 means no answer yet. The lambda writes this local by reference, so the connection is
    // removed before the constructor returns.
    const QMetaObject::Connection reloaded
        = QObject::connect(m_emu.get(), &CEmuApp::signal_Ui_ReloadToEmuApp, [&](int r) { result = r; });
    m_emu->ReloadMap(0);
    QDeadlineTimer deadline(60000);
    while (result < 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        m_loop.Step();
    }
    QObject::disconnect(reloaded);
    // Program loading stops at the first robot that fails.
    m_ready = result == 1 && m_emu->GetRobotCount() == robots;
    for (int i = 0; m_ready && i < robots; ++i)
        m_ready = m_emu->LoadRobotProgram(MORVANE_BENCH_PROGRAM_DIR "/immediate.so", i);
}

BenchRun::~BenchRun() {
    // The app is released before the folder that holds its files is removed; removal errors are
    // ignored.
    m_emu = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void BenchRun::StartRun() {
    m_emu->StartRun();
}

int RunBenchmarks(int argc, char** argv) {
    platform::OverrideProgramDir(MORVANE_PROGRAM_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace emubench
