// Spalart-Allmaras in the steady march on the conical nozzle: the initial field, the ν̃ residual
// history, the eddy viscosity it couples in, and the full-convergence gate.

#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/turbulence/turbulence_diagnostics.h"
#include "flowfield/turbulence/turbulence_sa.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

using test::ConicalCase;

const ConicalCase& saCase()
{
    static const ConicalCase c = test::conicalCase(4.0, 1.25, 24, 8);
    return c;
}

EulerSolverSettings saSettings(int iterations, double tolerance)
{
    return test::turbulentMarchSettings(saCase(), FlowfieldTurbulenceModel::SpalartAllmaras, iterations, tolerance);
}

TEST(SaMarch, RunsWithItsResidualHistory)
{
    const ConicalCase& c = saCase();
    const EulerSolverResult r = solveEuler(c.mesh, c.reference, saSettings(300, 1e-7));
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    ASSERT_TRUE(r.marched);
    EXPECT_EQ(r.turbulenceModelUsed, FlowfieldTurbulenceModel::SpalartAllmaras);
    const auto& h = r.residualHistory;
    ASSERT_EQ(h.nuTildeResidualHistory.size(), h.densityResidualHistory.size());
    ASSERT_EQ(h.nuTildeResidualHistory.size(), 300u);
    // Normalised by the first sample, so the first entry is exactly 1.
    EXPECT_DOUBLE_EQ(h.nuTildeResidualHistory.front(), 1.0);
    EXPECT_GT(h.rawInitialL2.turbulence, 0.0);
    EXPECT_NEAR(h.rawFinalL2.turbulence / h.rawInitialL2.turbulence, h.nuTildeResidualHistory.back(), 1e-12);
    EXPECT_TRUE(h.kResidualHistory.empty());
    for (double v : h.nuTildeResidualHistory)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(r.profile.turbulenceCouplingMs, 0.0);

    // The final eddy-viscosity fields: μ_eff = μ + μ_t cell by cell, μ_t never negative and, from
    // ν̃ = 3ν at the start, present in the field.
    const std::size_t n = c.mesh.cells.size();
    ASSERT_EQ(r.eddyViscosityField.size(), n);
    ASSERT_EQ(r.nuTildeField.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        const double mut = r.eddyViscosityField[i];
        const double ratio = r.viscosityRatioField[i];
        EXPECT_GE(mut, 0.0);
        if (ratio > 0.0)
            EXPECT_NEAR(r.effectiveViscosityField[i], mut + mut / ratio, 1e-9 * r.effectiveViscosityField[i]);
    }
    EXPECT_GT(r.maxTurbulentViscosityPaS, 0.0);
    EXPECT_GE(r.maxNuTilde, r.meanNuTilde);
    EXPECT_TRUE(r.eddyViscosityStatus.startsWith(
        QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) turbulent viscosity active (max mu_t/mu ")));
    // Not converged after 300 iterations, and the clamp counts of the last step are reported.
    EXPECT_TRUE(r.saConvergenceReported);
    EXPECT_FALSE(r.saConverged);
    EXPECT_TRUE(r.saConvergenceStatus.startsWith(QStringLiteral("SA turbulence equation not converged (nu_tilde residual ")));
    EXPECT_TRUE(r.saClampCountsAvailable);
    EXPECT_TRUE(r.saClampStatus.startsWith(QStringLiteral("Last SA step: ")));
    EXPECT_GT(r.saDiffusionFacesCorrected, 0);
}

// The mean flow of this case meets 1e-5 long before ν̃ does: without the gate the march stops
// there, with it the march goes on and records when the mean flow first met the tolerance.
TEST(SaMarch, FullConvergenceGateHoldsTheMarch)
{
    const ConicalCase& c = saCase();
    EulerSolverSettings s = saSettings(2500, 1e-5);
    s.ransFullConvergence = false;
    const EulerSolverResult plain = solveEuler(c.mesh, c.reference, s);
    s.ransFullConvergence = true;
    const EulerSolverResult gated = solveEuler(c.mesh, c.reference, s);
    ASSERT_TRUE(plain.valid && gated.valid) << gated.status.toStdString();
    EXPECT_TRUE(plain.converged);
    EXPECT_FALSE(plain.turbulenceGateActive);
    EXPECT_TRUE(gated.turbulenceGateActive);
    EXPECT_FALSE(gated.converged);
    EXPECT_EQ(gated.residualHistory.iterations, 2500);
    EXPECT_EQ(gated.meanFlowConvergedIteration, plain.residualHistory.iterations);
    EXPECT_GT(gated.residualHistory.nuTildeResidualHistory.back(), s.tolerance);
    EXPECT_EQ(gated.resultState, QStringLiteral("Mean flow converged; turbulence not converged"));
    EXPECT_TRUE(gated.status.contains(QStringLiteral("but the SA nu_tilde residual did not reach tol 1.00e-05 (iteration cap)")));
    // Without the gate the converged mean flow still reports the open ν̃ equation.
    EXPECT_EQ(plain.resultState, QStringLiteral("Converged (turbulence not converged)"));
    EXPECT_FALSE(plain.engineeringUsable);
    EXPECT_TRUE(plain.saConvergenceStatus.startsWith(QStringLiteral("Mean flow converged but the SA turbulence equation did NOT")));
    EXPECT_TRUE(plain.status.endsWith(QStringLiteral(" Turbulence equation not converged — see SA diagnostics.")));
}

// The turbulence step reads the Σλ the thread slices summed: serial and parallel marches agree.
TEST(SaMarch, ThreadSlicesAgreeWithTheSerialSums)
{
    const ConicalCase& c = saCase();
    EulerSolverSettings s = saSettings(40, 1e-14);
    const EulerSolverResult serial = solveEuler(c.mesh, c.reference, s);
    s.backend = EulerExecutionBackend::ParallelCpu;
    const EulerSolverResult parallel = solveEuler(c.mesh, c.reference, s, {3u, false});
    ASSERT_TRUE(serial.valid && parallel.valid);
    EXPECT_NEAR(parallel.residualHistory.finalDensity / serial.residualHistory.finalDensity, 1.0, 1e-5);
    EXPECT_NEAR(parallel.residualHistory.finalTurbulence / serial.residualHistory.finalTurbulence, 1.0, 1e-5);
    EXPECT_NEAR(parallel.maxTurbulentViscosityPaS / serial.maxTurbulentViscosityPaS, 1.0, 1e-5);
}

// The clamp verdict: more than 1 % of the cells, rounded down, is significant.
TEST(SaMarch, ClampSignificanceThreshold)
{
    const struct {
        std::int64_t cells, clamped;
        bool significant;
    } cases[] = {{100, 1, false}, {100, 2, true}, {99, 1, true}, {0, 5, false}, {1000, 10, false}, {1000, 11, true}};
    for (const auto& c : cases)
        EXPECT_EQ(turbulenceClampingSignificant(c.cells, c.clamped), c.significant) << c.cells << " " << c.clamped;
}

}  // namespace
}  // namespace thlm
