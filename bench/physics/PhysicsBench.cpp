// How long one simulation frame (30 steps of 0.02 s) and one sensor ray take
// in worlds of the size a run has: the ground, a few robots driving, a few
// dozen playground objects.
//
// The robots are built as a run builds them: a robot file written by the
// robot builder's writer, read and placed in the world by the simulation's
// robot, so each is one body of the engine with its two driven wheels on
// hinges. Their motors push once a frame, as a program's output makes them.
#include "../simulation/BenchRobot.h"
#include "elements/Floor.h"
#include "elements/PartContext.h"
#include "elements/SPartOwner.h"
#include "foundation/CConfig.h"
#include "platform/ProgramDir.h"
#include "scene/Scene.h"
#include "simulation/CMotor.h"
#include "simulation/CRcu.h"
#include "simulation/CRob.h"
#include "simulation/CSensor.h"
#include "simulation/ContactGroups.h"
#include "simulation/RobotBuilderFile.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace physics;

namespace {

namespace fs = std::filesystem;

// The simulation page's sensor model bar, as the set-up file lists it.
std::vector<std::string> SensorBar(const CConfig& config) {
    std::vector<std::string> bar;
    const TiXmlElement* group = config.m_pViewGroup[2];
    for (const TiXmlElement* obj = group ? group->FirstChildElement("obj") : nullptr; obj;
         obj = obj->NextSiblingElement("obj")) {
        if (const char* address = obj->Attribute("address"))
            bar.push_back(address);
    }
    return bar;
}

struct Playground {
    CConfig config;
    PartContextPtr parts;
    std::unique_ptr<PhysicsWorld> world;
    osg::ref_ptr<scene::Scene> scene;
    osg::ref_ptr<Floor> floor;
    std::string file;
    std::vector<std::string> sensorBar;
    std::vector<osg::ref_ptr<CRob>> robots;
    bool ready = false;

    Playground(int robotCount, int objects)
        : config((platform::OverrideProgramDir(MORVANE_PROGRAM_DIR), MORVANE_PROGRAM_DIR))
        , parts(PartContext::FromConfig(config))
        , world(std::make_unique<PhysicsWorld>())
        , scene(new scene::Scene)
        , file((fs::temp_directory_path() / ("morvane_physics_bench_" + std::to_string(::getpid()) + ".rob"))
                   .string())
        , sensorBar(SensorBar(config)) {
        SetUpSimulationContactGroups(*world);
        floor = new Floor(256.0f, 256.0f, "map/default.png", world.get(), 0);
        for (int i = 0; i < objects; ++i) {
            Solid* object = world->createSolid();
            if (i % 2)
                object->addShape(ShapeDesc::box({ 4.0, 4.0, 4.0 }));
            else
                object->addShape(ShapeDesc::sphere(2.0));
            object->setPosition({ -200.0 + 40.0 * (i % 10), 100.0 + 20.0 * (i / 10), 2.0 });
        }
        ready = benchrobot::WriteRobot(config, parts, file);
        for (int r = 0; ready && r < robotCount; ++r) {
            osg::ref_ptr<CRob> robot = Load(osg::Vec3f(-210.0f + 60.0f * float(r), -100.0f, 0.0f), r);
            ready = robot.valid();
            robots.push_back(robot);
        }
        world->simulate(3.0);
    }

    ~Playground() {
        robots.clear();
        std::error_code ignored;
        fs::remove(file, ignored);
    }

    // A robot of the file at its start place, as the simulation loads one;
    // null when it does not load whole.
    osg::ref_ptr<CRob> Load(const osg::Vec3f& at, int index) {
        osg::ref_ptr<CRob> robot = new CRob(file, scene.get(), world.get(), 1, config, parts);
        if (robot->Load(nullptr, index, 1, {}, sensorBar, at, osg::Quat(), true) != CRob::kLoaded
            || robot->GetMotors().size() != 2 || !robot->IdleMotors().empty()
            || robot->GetSensors().size() != 3)
            return nullptr;
        return robot;
    }

    // One frame: each motor pushes once, as a robot's step applies its
    // program's output, then the frame's 30 physics steps. The left motor at
    // 50 and the right at 20 drive each robot round a circle some 40 units
    // across, on the ground and clear of the objects.
    void frame() {
        for (const osg::ref_ptr<CRob>& robot : robots) {
            for (const osg::ref_ptr<CMotor>& motor : robot->GetMotors()) {
                motor->SetValue(motor->GetPort() == 1 ? 50 : 20);
                motor->Apply();
            }
        }
        world->simulate(0.6);
    }

    // Whether every driven wheel turns forward.
    bool driving() const {
        for (const osg::ref_ptr<CRob>& robot : robots) {
            for (const osg::ref_ptr<CMotor>& motor : robot->GetMotors()) {
                const double rate = motor->GetJoint()->angleRateDegrees();
                if (!((motor->GetOpposite() ? -rate : rate) > 1.0))
                    return false;
            }
        }
        return true;
    }
};

void BM_SimulationFrame(benchmark::State& state) {
    Playground playground(static_cast<int>(state.range(0)), 30);
    if (!playground.ready) {
        state.SkipWithError("the robots did not load");
        return;
    }
    for (auto _ : state)
        playground.frame();
    if (!playground.driving())
        state.SkipWithError("the robots' wheels did not turn");
    state.counters["solids"] = static_cast<double>(playground.world->solidCount());
}
BENCHMARK(BM_SimulationFrame)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_SensorRay(benchmark::State& state) {
    Playground playground(4, 30);
    if (!playground.ready) {
        state.SkipWithError("the robots did not load");
        return;
    }
    RayProbe* probe = playground.world->createRayProbe(
        { playground.robots.front()->GetRcu()->GetSolid(), { 0.0, 0.0, 3.0 }, { 0.0, 1.0, 0.0 }, 1 });
    double length = static_cast<double>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(probe->fire(length));
}
BENCHMARK(BM_SensorRay)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// Placing a robot read from its file in the world, as a run places it (its
// solids, joints and probes, and its name label), and taking it apart again.
void BM_BuildAndClearRobot(benchmark::State& state) {
    Playground playground(0, 0);
    if (!playground.ready) {
        state.SkipWithError("the robot file was not written");
        return;
    }
    const std::size_t solids = playground.world->solidCount();
    for (auto _ : state) {
        state.PauseTiming();
        osg::ref_ptr<CRob> robot = new CRob(playground.file, playground.scene.get(), playground.world.get(),
            1, playground.config, playground.parts);
        const bool read = robot->ReadRobotFile(nullptr, 0, 1, {}, playground.sensorBar) == CRob::kLoaded;
        state.ResumeTiming();
        robot->PlaceInWorld(osg::Vec3f(), osg::Quat(), 0, false);
        robot->Clear();
        state.PauseTiming();
        robot = nullptr;
        if (!read || playground.world->solidCount() != solids) {
            state.SkipWithError("the robot was not read, or not taken apart");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildAndClearRobot)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
