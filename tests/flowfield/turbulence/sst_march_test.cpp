// k-omega SST in the steady march on the conical nozzle: the k and ω residual histories, the
// near-wall ω the wall cells end on, the eddy-viscosity limiter bound on the exported μ_t, and the
// verdict texts.

#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/wall_distance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

using test::ConicalCase;

const ConicalCase& sstCase()
{
    static const ConicalCase c = test::conicalCase(4.0, 1.25, 24, 8);
    return c;
}

EulerSolverSettings sstSettings(int iterations, double tolerance)
{
    return test::turbulentMarchSettings(sstCase(), FlowfieldTurbulenceModel::KOmegaSst, iterations, tolerance);
}

TEST(SstMarch, RunsWithItsResidualHistoriesAndFields)
{
    const ConicalCase& c = sstCase();
    const EulerSolverSettings s = sstSettings(300, 1e-9);
    const EulerSolverResult r = solveEuler(c.mesh, c.reference, s);
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    ASSERT_TRUE(r.marched);
    EXPECT_EQ(r.turbulenceModelUsed, FlowfieldTurbulenceModel::KOmegaSst);
    EXPECT_TRUE(r.sstRan);
    const auto& h = r.residualHistory;
    ASSERT_EQ(h.kResidualHistory.size(), h.densityResidualHistory.size());
    ASSERT_EQ(h.omegaResidualHistory.size(), 300u);
    EXPECT_TRUE(h.nuTildeResidualHistory.empty());
    // Normalised by the first sample.
    EXPECT_DOUBLE_EQ(h.kResidualHistory.front(), 1.0);
    EXPECT_DOUBLE_EQ(h.omegaResidualHistory.front(), 1.0);
    EXPECT_GT(h.rawInitialL2.turbulenceK, 0.0);
    EXPECT_GT(h.rawInitialL2.turbulenceOmega, 0.0);
    EXPECT_NEAR(h.rawFinalL2.turbulenceK / h.rawInitialL2.turbulenceK, h.kResidualHistory.back(), 1e-12);
    EXPECT_EQ(r.kFinalResidual, h.kResidualHistory.back());
    EXPECT_LE(r.kBestResidual, r.kInitialResidual);

    const std::size_t n = c.mesh.cells.size();
    ASSERT_EQ(r.kField.size(), n);
    ASSERT_EQ(r.omegaField.size(), n);
    ASSERT_EQ(r.eddyViscosityField.size(), n);
    const WallDistanceField wall = computeWallDistances(c.mesh);
    const EulerConnectivity conn = buildEulerConnectivity(c.mesh);
    std::vector<char> wallCell(n, 0);
    for (const EulerFace& f : conn.faces)
        if (f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Wall)
            wallCell[static_cast<std::size_t>(f.owner)] = 1;
    int wallCells = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[i], r.gamma);
        const double mu = s.transport.viscosity(eulerTemperature(w, r.gasConstantJKgK));
        const double k = r.kField[i], omega = r.omegaField[i], mut = r.eddyViscosityField[i];
        EXPECT_GE(k, 0.0) << i;
        EXPECT_GE(omega, 1e-6) << i;
        // The SST limiter only lowers μ_t below ρk/ω, and the ratio cap holds.
        EXPECT_LE(mut, w.rho * k / omega * (1.0 + 1e-9)) << i;
        EXPECT_LE(mut, 1e5 * mu * (1.0 + 1e-12)) << i;
        EXPECT_NEAR(r.effectiveViscosityField[i], mu + mut, 1e-9 * (mu + mut)) << i;
        if (wallCell[i]) {
            // 60ν/(β1 d²) of the state the last step saw; the final update moved it a little.
            const double d = wall.distances[i];
            const double expected = std::min(60.0 * (mu / w.rho) / (0.075 * d * d), 1e10);
            EXPECT_NEAR(omega / expected, 1.0, 0.02) << i;
            ++wallCells;
        }
    }
    EXPECT_GT(wallCells, 0);
    EXPECT_GT(r.sstMaxTurbulentViscosityPaS, 0.0);
    EXPECT_GT(r.sstMaxTurbulentViscosityRatio, 0.0);
    EXPECT_GE(r.maxOmega, r.meanOmega);
    EXPECT_GE(r.sstF1Min, 0.0);
    EXPECT_LE(r.sstF1Max, 1.0);
    EXPECT_LE(r.sstF1Min, r.sstF1Max);
    EXPECT_GT(r.profile.turbulenceCouplingMs, 0.0);

    EXPECT_TRUE(r.sstConvergenceReported);
    EXPECT_FALSE(r.sstConverged);
    EXPECT_TRUE(r.sstConvergenceStatus.startsWith(QStringLiteral("k-omega SST not converged (k residual ")));
    EXPECT_TRUE(r.sstClampCountsAvailable);
    EXPECT_EQ(r.sstClampCountsSource, QStringLiteral("cpu-last-step"));
    EXPECT_TRUE(r.sstClampStatus.startsWith(QStringLiteral("Last SST step: ")));
    EXPECT_TRUE(r.eddyViscosityStatus.startsWith(
        QStringLiteral("k-omega SST turbulent viscosity active (max mu_t/mu ")));
}

// The SST step itself is serial; the face sums around it only change their association across
// threads, so the residual histories agree to 1e-5 and the fields to round-off growth.
TEST(SstMarch, SerialAndParallelAgree)
{
    const ConicalCase c = test::conicalCase(4.0, 1.25, 32, 12);
    EulerSolverSettings s = sstSettings(120, 1e-12);
    s.backend = EulerExecutionBackend::SerialCpu;
    const EulerSolverResult serial = solveEuler(c.mesh, c.reference, s);
    s.backend = EulerExecutionBackend::ParallelCpu;
    const EulerSolverResult parallel = solveEuler(c.mesh, c.reference, s, {4, false});
    ASSERT_TRUE(serial.valid && parallel.valid);
    ASSERT_EQ(parallel.backendUsed, EulerExecutionBackend::ParallelCpu);
    const auto& hs = serial.residualHistory;
    const auto& hp = parallel.residualHistory;
    ASSERT_EQ(hs.kResidualHistory.size(), hp.kResidualHistory.size());
    for (std::size_t i = 0; i < hs.kResidualHistory.size(); ++i) {
        EXPECT_NEAR(hp.kResidualHistory[i], hs.kResidualHistory[i], 1e-5 * hs.kResidualHistory[i]) << i;
        EXPECT_NEAR(hp.omegaResidualHistory[i], hs.omegaResidualHistory[i], 1e-5 * hs.omegaResidualHistory[i]) << i;
        EXPECT_NEAR(hp.densityResidualHistory[i], hs.densityResidualHistory[i], 1e-5 * hs.densityResidualHistory[i])
            << i;
    }
    ASSERT_EQ(serial.kField.size(), parallel.kField.size());
    for (std::size_t i = 0; i < serial.kField.size(); ++i)
        EXPECT_NEAR(parallel.kField[i], serial.kField[i], 1e-8 * serial.maxK) << i;
}

}  // namespace
}  // namespace thlm
