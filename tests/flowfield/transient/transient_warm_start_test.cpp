// A converged steady nozzle flow is a fixed point of the time-accurate march: warm-started from it
// the march keeps a constant CFL-limited step, needs no rollback, and the state stays put.

#include "flowfield/transient/transient_march.h"

#include "flowfield/euler/euler_solver.h"
#include "tests/flowfield/euler/euler_solve_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

TEST(TransientWarmStart, ConvergedSteadyFlowIsAFixedPoint)
{
    const test::ConicalCase c = test::conicalCase(10.0, 1.22965, 40, 10);
    ASSERT_TRUE(c.mesh.valid);
    EulerSolverSettings steady = c.settings;
    steady.ambientPressurePa = 30000.0;
    steady.ambientTemperatureK = 288.15;
    steady.maxIterations = 40000;
    steady.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    steady.tolerance = 1e-9;
    steady.stagnationPolicy = EulerStagnationPolicy::Disabled;
    const EulerSolverResult seed = solveEuler(c.mesh, c.reference, steady);
    ASSERT_TRUE(seed.valid) << seed.status.toStdString();
    ASSERT_EQ(seed.cellStates.size(), c.mesh.cells.size());

    EulerSolverSettings s = steady;
    s.initialState = seed.cellStates;
    TransientSolveSettings t;
    t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.targetCfl = 0.5;
    t.maxPhysicalSteps = 2000;
    t.saveEveryN = 1000000;
    const TransientSolveResult r = solveEulerTransient(c.mesh, c.reference, s, t, {}, {});
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_TRUE(r.warmStartUsed);
    EXPECT_EQ(r.stepRetriesTotal, 0);
    EXPECT_LE(r.maxDtUsedS / r.minDtUsedS, 1.02);
    EXPECT_NEAR(r.maxCflObserved, 0.5, 1e-9);
    for (const TransientStepRecord& rec : r.stepHistory)
        EXPECT_NEAR(rec.maxCfl, 0.5, 1e-9);
    // The state has not drifted from the steady field.
    double worst = 0.0, scale = 0.0;
    const std::vector<EulerConservedState>& last = r.frames.back().state;
    for (std::size_t i = 0; i < last.size(); ++i) {
        worst = std::max(worst, std::abs(last[i].rho - seed.cellStates[i].rho));
        scale = std::max(scale, seed.cellStates[i].rho);
    }
    EXPECT_LT(worst / scale, 1e-3);
}

}  // namespace
}  // namespace thlm
