#include "aero3d/flow_result.h"
#include "aero3d/flow_solve_internal.h"

#include "aero3d_fixtures.h"
#include "tests/support/memory_limits.h"
#include "platform/processor_count.h"

#include <gtest/gtest.h>


#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>


#if defined(__linux__)
#include <sched.h>
#endif

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

constexpr double kPi = 3.14159265358979323846;

const Mesh& stingMesh()
{
    static const Mesh mesh = [] {
        MeshSettings s = leastSettings();
        s.sting = true;
        return buildMesh(coneCylinder(10.0 * kPi / 180.0, 0.3, 0.5), {}, s);
    }();
    return mesh;
}

const QString kThreadsOutOfMemory = QStringLiteral(
    "The solve could not start its worker threads: it needs more memory than this machine could give it; use a "
    "coarser mesh.");

const Mesh& leastMesh()
{
    static const Mesh mesh = buildMesh(coneCylinder(10.0 * kPi / 180.0, 0.3, 0.5), {}, leastSettings());
    return mesh;
}

FlowSettings quick(int iterations, int threads = 1)
{
    FlowSettings s;
    s.maxIterations = iterations;
    s.threads = threads;
    s.tolerance = 1e-12;
    return s;
}

bool sameBits(const std::vector<CellState>& a, const std::vector<CellState>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(CellState)) == 0;
}

}  // namespace

TEST(Aero3dFlowSolve, UniformFreeStreamIsPreservedAwayFromWalls)
{
    // A mesh with fins, a wake core and a nozzle exit: every cell without a wall face keeps the
    // free stream to round-off, at first and second order and at an angle.
    const BodyProfile body = coneCylinder(0.25, 0.3, 0.9);
    const double rb = body.radius.back();
    MeshSettings ms = leastSettings();
    ms.bodyColumns = 24;
    ms.radialCells = 16;
    ms.azimuthalCells = 12;
    ms.wakeRadialCells = 6;
    ms.nozzleExitRadiusM = 0.5 * rb;
    const Mesh mesh = buildMesh(body, {trapezoidFins(4, 1.0, 0.12, 0.06, 0.06, 0.05, rb)}, ms);
    ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();
    // Walls mirror the state, so a wall cell's gradient is not zero: at second order its
    // neighbours see that through their shared faces as well.
    std::vector<char> wall(mesh.cells.size(), 0);
    std::vector<char> nearWall(mesh.cells.size(), 0);
    std::vector<double> largest(mesh.cells.size(), 0.0);
    for (const Mesh::Face& f : mesh.faces)
        if (f.kind == FaceKind::Wall)
            wall[static_cast<size_t>(f.owner)] = nearWall[static_cast<size_t>(f.owner)] = 1;
    for (const Mesh::Face& f : mesh.faces)
        if (f.neighbour >= 0 && (wall[static_cast<size_t>(f.owner)] || wall[static_cast<size_t>(f.neighbour)]))
            nearWall[static_cast<size_t>(f.owner)] = nearWall[static_cast<size_t>(f.neighbour)] = 1;
    for (const Mesh::Face& f : mesh.faces) {
        largest[static_cast<size_t>(f.owner)] = std::max(largest[static_cast<size_t>(f.owner)], f.areaMagnitude);
        if (f.neighbour >= 0)
            largest[static_cast<size_t>(f.neighbour)] =
                std::max(largest[static_cast<size_t>(f.neighbour)], f.areaMagnitude);
    }
    FlowSettings s;
    s.alphaRad = 0.1;
    s.mach = 1.6;
    const double rho = s.pressurePa / (kAirGasConstant * s.temperatureK);
    const double v = freeStreamSpeedMS(s.mach, s.temperatureK);
    for (bool second : {false, true}) {
        const auto residuals = startResiduals(mesh, s, second);
        ASSERT_EQ(residuals.size(), mesh.cells.size());
        double worst = 0.0;
        int checked = 0;
        for (size_t c = 0; c < residuals.size(); ++c) {
            if (second ? nearWall[c] : wall[c])
                continue;
            ++checked;
            const double a = largest[c];
            const double scale[5] = {rho * v * a, (rho * v * v + s.pressurePa) * a, (rho * v * v + s.pressurePa) * a,
                                     (rho * v * v + s.pressurePa) * a,
                                     (s.pressurePa / 0.4 + 0.5 * rho * v * v + s.pressurePa) * v * a};
            for (int k = 0; k < 5; ++k)
                worst = std::max(worst, std::abs(residuals[c][k]) / scale[k]);
        }
        EXPECT_GT(checked, 1000);
        EXPECT_LT(worst, 1e-12) << "second order " << second;
    }
}

TEST(Aero3dFlowSolve, MinimalMeshSolvesWithItsSummaryAndParts)
{
    const Mesh& mesh = leastMesh();
    ASSERT_EQ(mesh.cells.size(), 2432u);
    FlowSettings s = quick(200);
    int calls = 0;
    int last = 0;
    s.onProgress = [&](int iteration, double rms) {
        ++calls;
        last = iteration;
        return std::isfinite(rms);
    };
    const FlowResult r = solveFlow(mesh, s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.iterations, 200);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(calls, 7);  // 25, 50, …, 175: iteration 200 ends the march before its call
    EXPECT_EQ(last, 175);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Not converged after 200 iterations (update RMS ")));
    EXPECT_TRUE(r.message.endsWith(QStringLiteral(" s on 1 threads."))) << r.message.toStdString();
    ASSERT_EQ(r.parts.size(), 2u);
    EXPECT_EQ(r.parts[0].name, QStringLiteral("body"));
    EXPECT_EQ(r.parts[1].name, QStringLiteral("base"));
    EXPECT_EQ(r.cellStates.size(), mesh.cells.size());
    EXPECT_EQ(r.note, QStringLiteral("Inviscid flow behind a blunt base: its base pressure has no meaning (solve with "
                                     "a sting)."));
    for (const CellState& w : r.cellStates) {
        ASSERT_GT(w[0], 0.0);
        ASSERT_GT(w[4], 0.0);
    }
    EXPECT_NEAR(r.dynamicPressurePa, 0.5 * 1.4 * 101325.0 * 4.0, 1e-6);
    EXPECT_GT(r.ca, 0.0);
}

TEST(Aero3dFlowSolve, SymmetricInAngleOfAttack)
{
    const Mesh& mesh = stingMesh();
    FlowSettings s = quick(200);
    const FlowResult zero = solveFlow(mesh, s);
    ASSERT_TRUE(zero.ok);
    EXPECT_LT(std::abs(zero.cn), 1e-6);
    s.alphaRad = 4.0 * kPi / 180.0;
    const FlowResult up = solveFlow(mesh, s);
    s.alphaRad = -s.alphaRad;
    const FlowResult down = solveFlow(mesh, s);
    ASSERT_TRUE(up.ok);
    ASSERT_TRUE(down.ok);
    EXPECT_GT(up.cn, 0.0);
    EXPECT_NEAR(down.cn / -up.cn, 1.0, 1e-4);
    EXPECT_NEAR(down.ca / up.ca, 1.0, 1e-4);
    EXPECT_NEAR(down.cm / -up.cm, 1.0, 1e-4);
}

TEST(Aero3dFlowSolve, EveryThreadCountGivesTheSameBits)
{
    // Every cell's sums run over its faces in mesh order and the update RMS over the cells in
    // mesh order, so the division over threads cannot change a bit: not the states, not the RMS
    // that decides convergence and CFL cuts. Meshes of more than 2000 cells, so that every pass
    // is divided.
    const BodyProfile body = coneCylinder(10.0 * kPi / 180.0, 0.3, 0.5);
    const double rb = body.radius.back();
    MeshSettings wall = leastSettings();
    wall.sting = true;
    wall.firstCellM = 2e-4;
    MeshSettings exit = leastSettings();
    exit.wakeRadialCells = 6;
    exit.nozzleExitRadiusM = 0.5 * rb;
    const Mesh finned = buildMesh(body, {trapezoidFins(3, 0.62, 0.12, 0.06, 0.05, 0.04, rb)}, wall);
    const Mesh nozzle = buildMesh(body, {}, exit);
    ASSERT_TRUE(finned.ok) << finned.message.toStdString();
    ASSERT_TRUE(nozzle.ok) << nozzle.message.toStdString();

    struct Case {
        const char* name;
        const Mesh& mesh;
        FlowSettings settings;
    };
    // Time steps: second order from the first iteration, the limiter and the dual time terms.
    FlowSettings unsteady = quick(101);
    unsteady.alphaRad = 0.05;
    unsteady.timeStepS = 1e-5;
    unsteady.steps = 3;
    unsteady.innerIterations = 4;
    unsteady.innerTolerance = 1e-12;
    // Spalart-Allmaras with the wall function on fins, pitching, past the first-order iterations.
    FlowSettings turbulent = quick(101);
    turbulent.model = FlowModel::Turbulent;
    turbulent.mach = 0.7;
    turbulent.alphaRad = 0.07;
    turbulent.pitchRateRadS = 2.0;
    turbulent.momentReferenceXM = 0.5;
    turbulent.firstOrderIterations = 60;
    // The motor jet's exhaust fraction and mixed gas, time-accurate with first-order edge cells.
    FlowSettings jet = unsteady;
    jet.mach = 0.9;
    jet.jet.on = true;
    jet.jet.exitPressurePa = 90000.0;
    jet.jet.exitTemperatureK = 1500.0;
    jet.jet.exitVelocityMS = 2000.0;
    jet.jet.gamma = 1.2;
    jet.jet.gasConstantJKgK = 320.0;
    const std::vector<Case> cases = {{"inviscid", leastMesh(), unsteady}, {"turbulent", finned, turbulent},
                                     {"jet", nozzle, jet}};
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.mesh.cells.size(), 2000u);
        FlowSettings s = c.settings;
        s.threads = 1;
        const FlowResult one = solveFlow(c.mesh, s);
        ASSERT_TRUE(one.ok) << one.message.toStdString();
        for (int n : {3, 8}) {
            SCOPED_TRACE(n);
            s.threads = n;
            const FlowResult pooled = solveFlow(c.mesh, s);
            ASSERT_TRUE(pooled.ok) << pooled.message.toStdString();
            EXPECT_TRUE(sameBits(one.cellStates, pooled.cellStates));
            EXPECT_TRUE(same(one.updateRms, pooled.updateRms));
            EXPECT_TRUE(same(one.cn, pooled.cn));
            EXPECT_TRUE(same(one.cm, pooled.cm));
            EXPECT_EQ(one.nuTilde, pooled.nuTilde);
            EXPECT_EQ(one.exhaustFraction, pooled.exhaustFraction);
            EXPECT_EQ(one.iterations, pooled.iterations);
        }
        // Threads started for every pass give the same as the solve's worker group.
        s.threads = 3;
        const FlowResult spawned =
            solveFlowWith(c.mesh, s, [](int threads) { return std::make_unique<SpawnPerPhase>(threads); });
        ASSERT_TRUE(spawned.ok);
        EXPECT_TRUE(sameBits(one.cellStates, spawned.cellStates));
        EXPECT_TRUE(same(one.updateRms, spawned.updateRms));
    }
}

#if defined(__linux__)
TEST(Aero3dFlowSolve, ASolvePinnedToOneCoreTakesOneThread)
{
    // Pinned to one core (as by taskset or a container's cpuset), the solver's own choice of
    // threads must not start a worker for every core of the machine.
    std::string outcome;
    std::thread pinned([&] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof(set), &set) != 0) {
            outcome = "no affinity";
            return;
        }
        int first = 0;
        while (!CPU_ISSET(first, &set))
            ++first;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        if (sched_setaffinity(0, sizeof(set), &set) != 0) {
            outcome = "cannot pin";
            return;
        }
        const FlowResult r = solveFlow(stingMesh(), quick(101, 0));
        outcome = std::to_string(usableProcessorCount()) + " " + std::to_string(oneOffThreads()) + " " +
                  r.message.toStdString();
    });
    pinned.join();
    EXPECT_EQ(outcome.substr(0, 4), "1 1 ") << outcome;
    EXPECT_NE(outcome.find(" on 1 threads."), std::string::npos) << outcome;
}
#endif

TEST(Aero3dFlowSolve, StopsAndFailuresJoinTheirWorkers)
{
    const Mesh& mesh = leastMesh();
    // A worker that cannot start: the ones started are joined and the solve says so.
    int startedCount = 0;
    const ThreadStarter failing = [&](std::function<void()> task) {
        if (++startedCount > 2)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(task));
    };
    FlowSettings s = quick(150, 4);
    const FlowResult noThreads =
        solveFlowWith(mesh, s, [&](int threads) { return workerGroupFor(threads, failing); });
    EXPECT_FALSE(noThreads.ok);
    EXPECT_EQ(noThreads.message, QStringLiteral("The solve could not start its worker threads."));
    // One whose start could not have the memory it needed is memory that ran out, said so.
    startedCount = 0;
    const ThreadStarter withoutMemory = [&](std::function<void()> task) {
        if (++startedCount > 2)
            throw std::bad_alloc();
        return std::thread(std::move(task));
    };
    const FlowResult noMemory =
        solveFlowWith(mesh, s, [&](int threads) { return workerGroupFor(threads, withoutMemory); });
    EXPECT_FALSE(noMemory.ok);
    EXPECT_EQ(noMemory.message, kThreadsOutOfMemory);
    EXPECT_TRUE(noMemory.outOfMemory);
    EXPECT_FALSE(noThreads.outOfMemory);
    EXPECT_TRUE(noMemory.cellStates.empty() && noMemory.parts.empty());

    // A progress callback that answers false, or throws, stops the solve.
    s.onProgress = [](int iteration, double) { return iteration < 25; };
    FlowResult stopped = solveFlow(mesh, s);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.message, QStringLiteral("Stopped."));
    EXPECT_TRUE(stopped.cellStates.empty());
    s.onProgress = [](int, double) -> bool { throw std::runtime_error("the window went away"); };
    stopped = solveFlow(mesh, s);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.message, QStringLiteral("Stopped."));
}

// A progress or frame callback whose memory runs out, or that could not start a thread it needed,
// ends the solve as memory that ran out, in the solve's sentence: nobody pressed Stop. An answer of
// false is still the user's stop, and any other throw counts as one.
TEST(Aero3dFlowSolve, ACallbacksMemoryIsTheSolvesMemoryNeverAStop)
{
    const QString memory =
        QStringLiteral("The solve needs more memory than this machine could give it; use a coarser mesh.");
    struct Case {
        const char* name;
        std::function<bool()> answer;  // called at the callback's third call
        QString message;
        bool outOfMemory;
    };
    const Case cases[] = {
        {"std::bad_alloc", []() -> bool { throw std::bad_alloc(); }, memory, true},
        {"a thread that could not start",
         []() -> bool { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
         memory, true},
        {"false", [] { return false; }, QStringLiteral("Stopped."), false},
        {"another system error",
         []() -> bool { throw std::system_error(std::make_error_code(std::errc::operation_not_permitted)); },
         QStringLiteral("Stopped."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Steady: the progress callback, on one thread and on four.
        for (int threads : {1, 4}) {
            SCOPED_TRACE(threads);
            FlowSettings s = quick(150, threads);
            int calls = 0;
            s.onProgress = [&](int, double) { return ++calls < 3 || c.answer(); };
            const FlowResult r = solveFlow(leastMesh(), s);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(calls, 3);
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(r.outOfMemory, c.outOfMemory);
            EXPECT_TRUE(r.cellStates.empty() && r.parts.empty() && r.wallSamples.empty());
            EXPECT_EQ(r.cn, 0.0);
            EXPECT_EQ(r.mach, s.mach);
        }
        // Time-accurate: the frame callback.
        FlowSettings t = quick(150);
        t.timeStepS = 2e-5;
        t.steps = 10;
        t.innerIterations = 2;
        t.frameInterval = 1;
        int frames = 0;
        t.onFrame = [&](int, double, const FlowResult&) { return ++frames < 3 || c.answer(); };
        const FlowResult r = solveFlow(stingMesh(), t);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(frames, 3);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.outOfMemory, c.outOfMemory);
        EXPECT_TRUE(r.cellStates.empty());
    }
    // Neither a stop nor a solve that ran its course says memory.
    EXPECT_FALSE(solveFlow(leastMesh(), quick(101)).outOfMemory);
}

// Under an address-space or a data limit (ulimit -v, -d) that leaves no room for a worker's stack,
// the threads the system will not start are memory that ran out, in the solve's sentence, never a
// solve that went on to report forces. In a process of its own, whose limits it may lower.
TEST(Aero3dFlowSolveDeathTest, WorkersRefusedTheirStacksAreMemoryThatRanOut)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        const Mesh& mesh = leastMesh();
        const FlowSettings s = quick(150, 4);
        for (const test::MemoryLimit& limit : test::kMemoryLimits) {
            FlowResult r;
            // Room for the solve's small allocations, not for one more stack. More workers than the
            // C library keeps stacks of finished threads for (the mesh's), which need none.
            test::withRoomUnderLimit(limit, 2 << 20,
                                     [&] { r = solveFlowWith(mesh, s, [](int) { return workerGroupFor(64); }); });
            if (r.ok || r.message != kThreadsOutOfMemory || !r.parts.empty()) {
                std::fprintf(stderr, "%s: %s\n", limit.held, qPrintable(r.message));
                std::exit(1);
            }
        }
        // With the room back the same solve starts its workers and runs.
        const FlowResult roomy = solveFlowWith(mesh, s, [](int) { return workerGroupFor(4); });
        if (!roomy.ok) {
            std::fprintf(stderr, "with room: %s\n", qPrintable(roomy.message));
            std::exit(1);
        }
        std::fprintf(stderr, "said as memory\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "said as memory");
}

TEST(Aero3dFlowSolve, TimeAccurateFramesAndSummary)
{
    const Mesh& mesh = stingMesh();
    FlowSettings s = quick(150);
    s.timeStepS = 2e-5;
    s.steps = 10;
    s.innerIterations = 2;
    s.frameInterval = 3;
    std::vector<int> frames;
    std::vector<double> times;
    s.onFrame = [&](int step, double timeS, const FlowResult& frame) {
        frames.push_back(step);
        times.push_back(timeS);
        EXPECT_TRUE(frame.ok);
        EXPECT_EQ(frame.cellStates.size(), mesh.cells.size());
        EXPECT_EQ(frame.steps, step);
        EXPECT_TRUE(frame.message.isEmpty());
        return true;
    };
    const FlowResult r = solveFlow(mesh, s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(frames, (std::vector<int>{3, 6, 9, 10}));
    EXPECT_NEAR(times.back(), 10 * 2e-5, 1e-15);
    EXPECT_EQ(r.steps, 10);
    EXPECT_GE(r.iterations, 10);
    EXPECT_LE(r.iterations, 30);
    EXPECT_EQ(r.converged, r.relaxedSteps == 10);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Time-accurate: 10 steps of 2e-05 s to 0.0002 s, ")))
        << r.message.toStdString();

    // A frame callback that answers false stops the run.
    s.onFrame = [](int step, double, const FlowResult&) { return step < 6; };
    const FlowResult stopped = solveFlow(mesh, s);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.message, QStringLiteral("Stopped."));
}

TEST(Aero3dFlowSolve, ViscousRunsCarryFrictionAndTheirNotes)
{
    MeshSettings ms = leastSettings();
    ms.sting = true;
    ms.firstCellM = 2e-4;
    const Mesh mesh = buildMesh(coneCylinder(10.0 * kPi / 180.0, 0.3, 0.5), {}, ms);
    ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();
    for (FlowModel model : {FlowModel::Laminar, FlowModel::Turbulent}) {
        SCOPED_TRACE(static_cast<int>(model));
        FlowSettings s = quick(150);
        s.model = model;
        s.mach = 0.8;
        const FlowResult r = solveFlow(mesh, s);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The shear drags the body along the flow.
        EXPECT_GT(r.caFriction, 0.0);
        EXPECT_GT(r.yPlusMax, 0.0);
        EXPECT_GT(r.yPlusMean, 0.0);
        if (model == FlowModel::Turbulent) {
            EXPECT_EQ(r.nuTilde.size(), mesh.cells.size());
            EXPECT_EQ(r.eddyViscosityRatio.size(), mesh.cells.size());
            EXPECT_EQ(r.note, QStringLiteral("Wall function: the model's law of the wall for attached flow "
                                             "(ICCFD7-1902 Eq. 33); the separated flow behind the base is outside its "
                                             "basis."));
        } else {
            EXPECT_TRUE(r.nuTilde.empty());
            EXPECT_TRUE(r.note.isEmpty());
        }
    }
    FlowSettings fast = quick(101);
    fast.model = FlowModel::Turbulent;
    fast.mach = 0.81;
    const FlowResult r = solveFlow(mesh, fast);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.note.contains(QStringLiteral("at Mach 0.81 the wall's heating"))) << r.note.toStdString();
}
