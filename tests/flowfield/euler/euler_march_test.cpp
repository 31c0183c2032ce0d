// The steady march against physics: a conical nozzle's exit Mach number and choked mass flow, a gas
// at rest staying at rest, mass conservation, and backend determinism.
#include "tests/flowfield/euler/euler_solve_cases.h"
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/mesh/area_mach.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_parallel.h"
#include "flowfield/euler/euler_solver.h"
#include "tests/support/memory_limits.h"
#include "project/project_data.h"

#include <gtest/gtest.h>


#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>


namespace thlm {
namespace {

using test::ConicalCase;
using test::conicalCase;

const ConicalCase& coarseConical()
{
    static const ConicalCase c = conicalCase(10.0, 1.2, 40, 16);
    return c;
}

EulerSolverSettings marchSettings(const ConicalCase& c, int iterations, double tolerance)
{
    EulerSolverSettings s = c.settings;
    s.maxIterations = iterations;
    s.tolerance = tolerance;
    s.cfl = 0.9;
    return s;
}

const EulerSolverResult& coarseSolve()
{
    static const EulerSolverResult r = solveEuler(coarseConical().mesh, coarseConical().reference,
                                                  marchSettings(coarseConical(), 6000, 1e-5));
    return r;
}

// First order is dissipative: at 40 × 16 cells the exit Mach number and the inlet mass flow fall a
// few per cent short of the isentropic values, never far.
TEST(EulerMarch, ConicalNozzleApproachesAreaMachAndChokedFlow)
{
    const ConicalCase& c = coarseConical();
    const EulerSolverResult& r = coarseSolve();
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    ASSERT_TRUE(r.marched);
    ASSERT_TRUE(r.exitPlaneIntegrals.available);
    const double exitMach = machOnAreaRatioBranch(10.0, c.gamma, true);
    const double throatArea = M_PI * 0.25 * c.spec.throatDiameterM * c.spec.throatDiameterM;
    const double mdot = test::chokedMassFlow(5e6, 3000.0, 350.0, c.gamma, throatArea);
    const double machError = r.exitPlaneIntegrals.massAvgMach / exitMach - 1.0;
    const double flowError = r.inletMassFlowKgS / mdot - 1.0;
    EXPECT_LT(std::fabs(machError), 0.08) << machError;
    EXPECT_LT(std::fabs(flowError), 0.08) << flowError;
    EXPECT_LT(machError, 0.0);
    EXPECT_LT(flowError, 0.0);
    // Steady state: what enters leaves.
    EXPECT_NEAR(r.outletMassFlowKgS / r.inletMassFlowKgS, 1.0, 0.01);
    EXPECT_LT(std::fabs(r.wallMassFlowKgS / r.inletMassFlowKgS), 1e-8);
    EXPECT_LT(std::fabs(r.axisMassFlowKgS / r.inletMassFlowKgS), 1e-8);
    // Sonic near the throat.
    EXPECT_GT(r.throatMach, 0.8);
    EXPECT_LT(r.throatMach, 1.2);
}

TEST(EulerMarch, ConvergedResultCarriesItsVerdicts)
{
    const EulerSolverResult& r = coarseSolve();
    ASSERT_TRUE(r.converged) << r.status.toStdString();
    EXPECT_EQ(r.convergenceReason, EulerConvergenceReason::Converged);
    EXPECT_EQ(r.stopReason, QStringLiteral("convergence tolerance reached"));
    EXPECT_EQ(r.resultState, QStringLiteral("Converged"));
    EXPECT_TRUE(r.engineeringUsable);
    EXPECT_EQ(r.cellCount, static_cast<int>(coarseConical().mesh.cells.size()));
    const EulerResidualHistory& h = r.residualHistory;
    EXPECT_EQ(h.densityResidualHistory.front(), 1.0);  // normalised by the first sample
    EXPECT_LT(h.finalDensity, 1e-5);
    EXPECT_EQ(h.cflHistory.size(), h.densityResidualHistory.size());
    EXPECT_EQ(h.iterationHistory.back(), h.iterations);
    EXPECT_EQ(h.monitorIterations.size(), h.monitorPeakMach.size());
    for (const EulerSolverWarning& w : r.warnings)
        EXPECT_FALSE(w.message.contains(QLatin1String("No time marching has been run")));
    EXPECT_TRUE(r.profile.available);
    EXPECT_GT(r.profile.cellIterationsPerSecond, 0.0);
    EXPECT_EQ(r.boundaryConditions.size(), 4u);  // no farfield: inlet, outlet, axis, wall
}

// A gas at rest in a closed duct: the radial pressure fluxes of every cell balance its
// axisymmetric pressure source, so nothing moves.
TEST(EulerMarch, GasAtRestInClosedDuctStaysAtRest)
{
    test::RectangleLabels walls;
    walls.upstream = walls.downstream = walls.top = FlowfieldBoundaryLabel::Wall;
    const FlowfieldMesh mesh = test::rectangleMesh(12, 6, 0.0, 1.0, 0.0, 0.5, walls);
    FlowfieldSolution q;
    q.valid = true;
    q.gamma = 1.4;
    q.gasConstantJKgK = 287.0;
    q.chamberPressurePa = 1e5;
    q.chamberTemperatureK = 300.0;
    FlowfieldStation a;
    a.xM = 0.0;
    a.wallRadiusM = 0.5;
    a.pressurePa = 1e5;
    a.temperatureK = 300.0;
    a.densityKgM3 = 1e5 / (287.0 * 300.0);
    FlowfieldStation b = a;
    b.xM = 1.0;
    q.stations = {a, b};
    EulerSolverSettings s = eulerSettingsFromQuasi1D(q);
    s.maxIterations = 50;
    s.tolerance = 1e-300;
    const EulerSolverResult r = solveEuler(mesh, q, s);
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    for (const EulerConservedState& u : r.cellStates) {
        EXPECT_LT(std::fabs(u.rhoUx), 1e-9);
        EXPECT_LT(std::fabs(u.rhoUr), 1e-9);
        EXPECT_NEAR(u.rho, a.densityKgM3, 1e-12);
    }
}

TEST(EulerMarch, CancelInFirstCallAppliesNoUpdate)
{
    const ConicalCase& c = coarseConical();
    EulerSolverSettings s = marchSettings(c, 100, 1e-12);
    int calls = 0;
    s.progressCallback = [&](int, double, double, double) {
        ++calls;
        return false;
    };
    const EulerSolverResult init = initializeEulerSolver(c.mesh, c.reference, s);
    const EulerSolverResult r = solveEuler(c.mesh, c.reference, s);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.residualHistory.iterations, 1);
    EXPECT_EQ(r.convergenceReason, EulerConvergenceReason::CanceledByUser);
    EXPECT_EQ(r.resultState, QStringLiteral("Canceled"));
    ASSERT_EQ(r.cellStates.size(), init.cellStates.size());
    for (size_t k = 0; k < r.cellStates.size(); ++k)
        EXPECT_EQ(r.cellStates[k].rhoE, init.cellStates[k].rhoE);
}

bool bitIdentical(const EulerSolverResult& a, const EulerSolverResult& b)
{
    return a.cellStates.size() == b.cellStates.size()
           && std::memcmp(a.cellStates.data(), b.cellStates.data(), a.cellStates.size() * sizeof(EulerConservedState)) == 0;
}

// The worker group gives the same bits as starting threads in every loop, for every thread count,
// and Serial and Parallel agree to within the regrouping of face sums.
TEST(EulerMarch, ParallelBackendIsDeterministic)
{
    const ConicalCase& c = coarseConical();
    EulerSolverSettings s = marchSettings(c, 12, 1e-12);
    const EulerSolverResult serial = solveEuler(c.mesh, c.reference, s);
    s.backend = EulerExecutionBackend::ParallelCpu;
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        const EulerSolverResult group = solveEuler(c.mesh, c.reference, s, {threads, false});
        const EulerSolverResult spawn = solveEuler(c.mesh, c.reference, s, {threads, true});
        const EulerSolverResult again = solveEuler(c.mesh, c.reference, s, {threads, false});
        ASSERT_TRUE(group.valid);
        EXPECT_EQ(group.profile.threadCount, static_cast<int>(threads));
        EXPECT_TRUE(bitIdentical(group, spawn)) << threads;
        EXPECT_TRUE(bitIdentical(group, again)) << threads;
        EXPECT_NEAR(group.residualHistory.finalDensity / serial.residualHistory.finalDensity, 1.0, 1e-6);
        if (threads == 1)
            EXPECT_TRUE(bitIdentical(group, serial));
    }
}

}  // namespace
}  // namespace thlm

namespace thlm {
namespace {

// The ideal vacuum thrust coefficient of a frozen gas: momentum plus pressure thrust of the
// isentropic exit state at the area ratio.
double idealVacuumCf(double gamma, double epsilon)
{
    const double me = machOnAreaRatioBranch(epsilon, gamma, true);
    const double pr = std::pow(1.0 + 0.5 * (gamma - 1.0) * me * me, -gamma / (gamma - 1.0));
    const double momentum = std::sqrt(2.0 * gamma * gamma / (gamma - 1.0)
                                      * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (gamma - 1.0))
                                      * (1.0 - std::pow(pr, (gamma - 1.0) / gamma)));
    return momentum + pr * epsilon;
}

// The default engine: a 2-D inviscid field loses thrust to divergence and numerical dissipation,
// so its Cf stays below the ideal 1.8635 and rises towards it as the mesh is refined.
TEST(EulerMarch, DefaultEngineCfRisesTowardsTheIdealValue)
{
    const ProjectData project;
    const EngineProfile profile = test::referenceProfile();
    const FlowfieldSolution q = generateQuasi1DFlowfield(project, test::referenceSolve(), profile, {});
    ASSERT_TRUE(q.valid);
    const double ideal = idealVacuumCf(q.gamma, project.expansionRatio);
    EXPECT_NEAR(ideal, 1.8635, 5e-4) << q.gamma;
    double previous = 0.0;
    for (const auto& [axial, radial] : {std::pair{48, 16}, std::pair{72, 24}}) {
        FlowfieldMeshSettings m;
        m.axialCells = axial;
        m.radialCells = radial;
        const FlowfieldMesh mesh = generateAxisymmetricMesh(project, test::referenceSolve(), profile, m);
        const EulerSolverResult r = solveEuler(mesh, q, eulerSettingsFromQuasi1D(q));
        ASSERT_TRUE(r.converged) << r.status.toStdString();
        const EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
        ASSERT_TRUE(e.available && e.isNozzleExit);
        // The coefficient is the thrust over P0·A_t, to rounding.
        EXPECT_NEAR(e.vacuumThrustN / (e.cfVacuum * e.referenceChamberPressurePa * e.referenceThroatAreaM2), 1.0, 1e-9);
        EXPECT_LT(e.cfVacuum, ideal);
        EXPECT_GT(e.cfVacuum, previous);
        previous = e.cfVacuum;
    }
    EXPECT_GT(previous, 0.85 * ideal);
}

// Under an address-space or a data limit (ulimit -v, -d) that leaves no room for a worker's stack,
// the Parallel CPU march whose workers the system will not start is memory that ran out: the worker
// group says so in its error code, and the solve is refused as memory, not marched and with no
// reason of a march, where it said the system had no threads to spare. More workers than the C
// library keeps stacks of finished threads for, which need no memory. The same holds for the
// reference fan-out, whose threads are started loop by loop inside the march. In a process of its
// own, whose limits it lowers.
TEST(EulerMarchDeathTest, WorkersRefusedTheirStacksAreMemoryThatRanOut)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        const ConicalCase& c = coarseConical();
        EulerSolverSettings s = marchSettings(c, 12, 1e-12);
        s.backend = EulerExecutionBackend::ParallelCpu;
        for (const test::MemoryLimit& limit : test::kMemoryLimits) {
            bool groupSaidMemory = false;
            EulerSolverResult r;
            EulerSolverResult spawned;
            // Room for the solve's small allocations, not for one worker's stack.
            test::withRoomUnderLimit(limit, threadStackBytes() / 2, [&] {
                try {
                    const EulerWorkerGroup group(64);
                } catch (const std::system_error& e) {
                    groupSaidMemory = e.code() == std::errc::not_enough_memory;
                }
                r = solveEuler(c.mesh, c.reference, s, {64, false});
                spawned = solveEuler(c.mesh, c.reference, s, {64, true});
            });
            for (const EulerSolverResult* solve : {&r, &spawned})
                if (!groupSaidMemory || solve->valid || solve->marched || !solve->outOfMemory ||
                    solve->convergenceReason != EulerConvergenceReason::NotMarched ||
                    !(solve->status.contains(QStringLiteral("the memory this process may use ran out")) ||
                      solve->status.contains(QStringLiteral("could not allocate its working memory")))) {
                    std::fprintf(stderr, "%s: group %d, %s\n", limit.held, groupSaidMemory, qPrintable(solve->status));
                    std::exit(1);
                }
        }
        // With the room back the same solve starts its workers and marches.
        const EulerSolverResult roomy = solveEuler(c.mesh, c.reference, s, {64, false});
        if (!roomy.valid || !roomy.marched || roomy.outOfMemory) {
            std::fprintf(stderr, "with room: %s\n", qPrintable(roomy.status));
            std::exit(1);
        }
        std::fprintf(stderr, "said as memory\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "said as memory");
}

}  // namespace
}  // namespace thlm
