// The launch flow of the example KNSB rocket: its refusals, the choice of instants, the closed
// forms of its Mach scale, air Mach numbers and worker count, a whole small solve with ports and
// air, and a stop or a refused worker at each stage, after which no worker is left running.

#include "smallflow/launch_flow.h"

#include "engine/engine_profile.h"
#include "project/solve_result.h"
#include "smallflow/port_flow.h"
#include "tests/smallflow/solved_motor_cases.h"
#include "vehicle/atmosphere.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <algorithm>
#include <functional>

namespace thlm {
namespace {

using test::solvedKnsbRocket;

// Meshes small enough for a test; ports and air only where a test asks for them.
LaunchFlowSettings smallSettings()
{
    LaunchFlowSettings s;
    s.burnInstants = 3;
    s.ignitionInstants = 0;
    s.nozzleAxialCells = 24;
    s.nozzleRadialCells = 8;
    s.plumeAxialCells = 16;
    s.plumeLength = 3.0;
    s.farfieldRadius = 2.0;
    s.portAxialCells = 30;
    s.portRadialCells = 8;
    s.backend = EulerExecutionBackend::SerialCpu;
    s.airMachs = 0;
    s.airMeshSettings = BodyMeshSettings{24, 6, 6, 12, 0.5, 0.6, 0.8, 0.002};
    return s;
}

TEST(LaunchFlowInstants, RefusalsComeBeforeAnythingIsSolved)
{
    const test::SolvedMotor& k = solvedKnsbRocket();
    ASSERT_TRUE(k.result.burn.valid);
    const struct {
        const char* refusal;
        std::function<void(ProjectData&, EngineSolveResult&)> change;
    } cases[] = {
        {"The launch flow is for a solid or hybrid motor.", [](ProjectData& p, EngineSolveResult&) { p.engineType = EngineType::Liquid; }},
        {"Solve the motor first.", [](ProjectData&, EngineSolveResult& r) { r = EngineSolveResult(); }},
        {"Solve the motor first.", [](ProjectData&, EngineSolveResult& r) { r.solid.computed = false; }},
        {"Solve the motor first.",
         [](ProjectData&, EngineSolveResult& r) {
             BurnCurve& c = r.burn.curve;
             c.timeS.resize(2);
             c.chamberPressurePa.resize(2);
         }},
        {"The burn curve has no burning points.",
         [](ProjectData&, EngineSolveResult& r) {
             for (int& f : r.solid.grainBurn.curve.phase)
                 f = 1;
         }},
    };
    for (const auto& c : cases) {
        ProjectData p = k.project;
        EngineSolveResult r = k.result;
        c.change(p, r);
        QString refusal;
        EXPECT_TRUE(launchFlowInstants(p, r, smallSettings(), refusal).empty());
        EXPECT_EQ(refusal.toStdString(), c.refusal);
        const LaunchFlow flow = solveLaunchFlow(p, r, smallSettings(), {});
        EXPECT_FALSE(flow.ok);
        EXPECT_EQ(flow.message.toStdString(), c.refusal);
        EXPECT_TRUE(flow.instants.empty());
    }
}

TEST(LaunchFlowInstants, DistinctPointsInBurnOrderIgnitionFirst)
{
    // The example's first points, taken as its ignition rise.
    test::SolvedMotor k = solvedKnsbRocket();
    std::vector<int>& phase = k.result.solid.grainBurn.curve.phase;
    const int w = 6;
    ASSERT_GT(int(phase.size()), 3 * w);
    std::fill(phase.begin(), phase.begin() + w, 1);
    LaunchFlowSettings s = smallSettings();
    QString refusal;
    for (int ignition : {0, 10}) {
        for (int burn : {1, 2, 36, 5000}) {
            s.ignitionInstants = ignition;
            s.burnInstants = burn;
            const std::vector<LaunchInstantChoice> list = launchFlowInstants(k.project, k.result, s, refusal);
            ASSERT_FALSE(list.empty());
            int burnCount = 0;
            for (size_t i = 0; i < list.size(); ++i) {
                if (i > 0)
                    EXPECT_NE(list[i].point, list[i - 1].point);
                if (list[i].ignition) {
                    EXPECT_EQ(burnCount, 0) << "ignition instants come first";
                    EXPECT_LT(list[i].point, w);
                } else {
                    ++burnCount;
                    EXPECT_GE(list[i].point, w);
                    if (burnCount > 1)
                        EXPECT_GT(list[i].point, list[i - 1].point);
                }
            }
            // Fewer than two counts as two; more than the window holds gives one per point at most.
            EXPECT_EQ(burnCount >= 2, true);
            EXPECT_LE(burnCount, std::max(burn, 2));
            if (ignition == 0)
                EXPECT_EQ(int(list.size()), burnCount);
            else
                EXPECT_GT(int(list.size()), burnCount);
            EXPECT_EQ(list[size_t(list.size() - burnCount)].point, w) << "the burn starts at the window's first point";
        }
    }
}

TEST(LaunchFlowClosedForms, MachScaleAirMachsAndWorkerCount)
{
    const struct {
        double converged, all, top;
    } scales[] = {{2.2, 3.0, 2.5}, {0.9, 3.0, 1.5}, {0.0, 1.7, 2.0}, {3.0, 3.0, 3.0}, {0.0, 0.0, 1.5}};
    for (const auto& c : scales)
        EXPECT_DOUBLE_EQ(launchMachScaleMax(c.converged, c.all), c.top) << c.converged << " " << c.all;

    const struct {
        int count;
        double max, first, last;
        size_t size;
    } airs[] = {{10, 0.6, 0.3, 0.6, 10}, {10, 3.0, 1.0, 3.0, 10}, {1, 3.0, 1.0, 3.0, 2}, {4, 1.2, 0.4, 1.2, 4}};
    for (const auto& c : airs) {
        const std::vector<double> machs = launchAirMachs(c.count, c.max);
        ASSERT_EQ(machs.size(), c.size);
        EXPECT_NEAR(machs.front(), c.first, 1e-15);
        EXPECT_NEAR(machs.back(), c.last, 1e-15);
    }
    EXPECT_TRUE(launchAirMachs(0, 3.0).empty());
    EXPECT_TRUE(launchAirMachs(10, 0.0).empty());

    const struct {
        unsigned hardware;
        int instants, workers;
    } pools[] = {{1, 36, 1}, {2, 36, 1}, {3, 36, 1}, {8, 36, 6}, {8, 3, 3}, {8, 0, 1}, {64, 36, 36}};
    for (const auto& c : pools)
        EXPECT_EQ(launchPortWorkerCount(c.hardware, c.instants), c.workers) << c.hardware << " " << c.instants;
}

TEST(LaunchFlowSolve, SolidRocketWithPortsAndAir)
{
    const test::SolvedMotor& k = solvedKnsbRocket();
    ASSERT_TRUE(k.result.flight.solved);
    LaunchFlowSettings s = smallSettings();
    s.airMachs = 2;
    std::vector<QString> texts;
    std::atomic<int> running{0};
    const LaunchFlow flow = solveLaunchFlowWithLimits(k.project, k.result, s, [&](int, int, const QString& text) {
        texts.push_back(text);
        return true;
    }, FlowWorkerLimits{-1, &running});
    ASSERT_TRUE(flow.ok) << flow.message.toStdString();
    EXPECT_EQ(running.load(), 0);
    EXPECT_TRUE(flow.solid);
    ASSERT_EQ(flow.instants.size(), 3u);
    const double site = k.project.flight.launchAltitudeM;
    // The curve ends at burnout, where the bore has reached the case: that instant has no port
    // flow, the earlier ones have.
    int withPort = 0;
    for (const LaunchFlowInstant& i : flow.instants) {
        EXPECT_EQ(i.nozzleCells.size(), flow.nozzleMesh.cells.size());
        const bool bore = portFlowInstant(k.project, k.result, i.burnPoint).ok;
        EXPECT_EQ(i.portSolved, bore) << i.burnPoint;
        withPort += bore ? 1 : 0;
        if (bore) {
            EXPECT_EQ(i.portCells.size(), i.portFlowMesh.cells.size());
            EXPECT_DOUBLE_EQ(i.portMassFlow, k.result.burn.curve.massFlowKgS[size_t(i.burnPoint)]);
        }
        // The plume meets the air at the height the vehicle has reached: between the site's and the apogee's.
        EXPECT_LE(i.ambientPressure, standardAtmosphere(site).pressurePa);
        EXPECT_GE(i.ambientPressure, standardAtmosphere(site + k.result.flight.apogee_m).pressurePa);
    }
    EXPECT_LT(flow.instants.back().ambientPressure, flow.instants.front().ambientPressure);
    EXPECT_EQ(withPort, 2);
    EXPECT_EQ(flow.portsSolved, withPort);
    const PortFlowInstant widest = portFlowInstant(k.project, k.result, flow.instants[1].burnPoint);
    EXPECT_DOUBLE_EQ(flow.portThroatX, portContour(widest.geometry).chamberLengthM);
    EXPECT_GT(flow.exitX, flow.throatX);
    EXPECT_GE(flow.machScaleMax, 1.5);
    EXPECT_DOUBLE_EQ(std::fmod(flow.machScaleMax, 0.5), 0.0);

    ASSERT_EQ(flow.airFlows.size(), 2u);
    EXPECT_NEAR(flow.airFlows.back().mach, k.result.flight.max_mach, 1e-12);
    EXPECT_NEAR(flow.airFlows.front().mach, std::max(k.result.flight.max_mach / 3.0, 0.3), 1e-12);
    for (const LaunchAirFlow& a : flow.airFlows)
        EXPECT_EQ(a.cells.size(), flow.airMesh.cells.size());
    EXPECT_GE(flow.airCpRange, 0.001);
    EXPECT_DOUBLE_EQ(flow.airGamma, 1.4);

    ASSERT_GE(texts.size(), 3u);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("t = "))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral(" kPa, "))) << texts[0].toStdString();
    EXPECT_TRUE(texts[2].contains(QStringLiteral(" of 3; air "))) << texts[2].toStdString();
    EXPECT_TRUE(texts[2].endsWith(QStringLiteral(" of 2"))) << texts[2].toStdString();
}

TEST(LaunchFlowSolve, HybridSolvesNoPorts)
{
    const test::SolvedMotor& h = test::solvedNitrousHybrid();
    LaunchFlowSettings s = smallSettings();
    s.burnInstants = 2;
    std::vector<QString> texts;
    const LaunchFlow flow = solveLaunchFlow(h.project, h.result, s, [&](int, int, const QString& text) {
        texts.push_back(text);
        return true;
    });
    ASSERT_TRUE(flow.ok) << flow.message.toStdString();
    EXPECT_FALSE(flow.solid);
    EXPECT_EQ(flow.portsSolved, 0);
    EXPECT_DOUBLE_EQ(flow.portThroatX, 0.0);
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(texts[0].contains(QStringLiteral("; ports 0 of 0; air 0 of 0"))) << texts[0].toStdString();
}

// A stop, a refused thread or a worker whose memory ran out, at each stage, ends the call with
// every started worker joined, memory that ran out said as such.
TEST(LaunchFlowSolve, EveryStopAndRefusedWorkerJoinsAll)
{
    const test::SolvedMotor& k = solvedKnsbRocket();
    LaunchFlowSettings slowPorts = smallSettings();
    slowPorts.portAxialCells = 120;
    slowPorts.portRadialCells = 24;
    slowPorts.airMachs = 2;
    const struct {
        const char* stage;
        int startable;
        const char* stopAt;  // the progress text that answers false; null: never
        const char* message;
        bool refusedTheirMemory = false;
        bool workersRunOutOfMemory = false;
    } cases[] = {
        {"after the first nozzle instant", -1, "t = ", "Stopped."},
        {"while waiting for the ports and the air", -1, "ports ", "Stopped."},
        {"no worker can start", 0, nullptr, "The flow workers could not be started."},
        {"the air worker cannot start", 1, nullptr, "The flow workers could not be started."},
        {"the air worker has no stack", 1, nullptr,
         "The flow workers could not be started: the memory this process may use ran out.", true},
        {"the workers' memory runs out", -1, nullptr, "A flow worker stopped: the memory this process may use ran out.",
         false, true},
    };
    for (const auto& c : cases) {
        std::atomic<int> running{0};
        bool reached = c.stopAt == nullptr;
        const LaunchFlow flow = solveLaunchFlowWithLimits(k.project, k.result, slowPorts, [&](int, int, const QString& text) {
            if (c.stopAt && text.startsWith(QString::fromUtf8(c.stopAt))) {
                reached = true;
                return false;
            }
            return true;
        }, FlowWorkerLimits{c.startable, &running, c.refusedTheirMemory, c.workersRunOutOfMemory});
        EXPECT_TRUE(reached) << c.stage;
        EXPECT_FALSE(flow.ok) << c.stage;
        EXPECT_EQ(flow.message.toStdString(), c.message) << c.stage;
        EXPECT_EQ(flow.outOfMemory, c.refusedTheirMemory || c.workersRunOutOfMemory) << c.stage;
        EXPECT_EQ(running.load(), 0) << c.stage;
    }
}

} // namespace
} // namespace thlm
