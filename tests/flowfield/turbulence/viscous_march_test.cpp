// The laminar march on the conical nozzle: a no-slip wall slows the gas next to it, mass is still
// conserved, and the thread slices agree with the serial sums.

#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_boundary_summary.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_solver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

using test::ConicalCase;

const ConicalCase& laminarCase()
{
    static const ConicalCase c = test::conicalCase(4.0, 1.25, 24, 8);
    return c;
}

EulerSolverSettings laminarSettings(int iterations)
{
    EulerSolverSettings s = laminarCase().settings;
    s.maxIterations = iterations;
    s.tolerance = 1e-7;
    s.cfl = 0.8;
    s.viscous = true;
    s.transport.valid = true;
    s.transport.status = QStringLiteral("Test transport.");
    s.transport.refTemperatureK = 3000.0;
    // A thick layer on a small mesh: ten times a combustion gas's viscosity.
    s.transport.refViscosityPaS = 1e-3;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 350.0 * 1.25 / 0.25;
    return s;
}

// Axial velocity of row j at axial station i.
double axialVelocity(const EulerSolverResult& r, const ConicalCase& c, int i, int j)
{
    const EulerConservedState& u = r.cellStates[static_cast<std::size_t>(i * c.mesh.radialCells + j)];
    return u.rhoUx / u.rho;
}

TEST(ViscousMarch, NoSlipWallSlowsTheGasAndMassIsConserved)
{
    const ConicalCase& c = laminarCase();
    const EulerSolverResult viscous = solveEuler(c.mesh, c.reference, laminarSettings(3000));
    EulerSolverSettings inviscidSettings = laminarSettings(3000);
    inviscidSettings.viscous = false;
    const EulerSolverResult inviscid = solveEuler(c.mesh, c.reference, inviscidSettings);
    ASSERT_TRUE(viscous.valid) << viscous.status.toStdString();
    ASSERT_TRUE(viscous.marched);
    ASSERT_TRUE(inviscid.valid);
    EXPECT_TRUE(viscous.viscousUsed);
    EXPECT_FALSE(viscous.viscousGradientMethod.isEmpty());
    EXPECT_GT(viscous.profile.viscousFluxMs, 0.0);

    // Along the divergent half the no-slip wall row runs slower than the slip wall row; at the exit
    // it also runs slower than the axis.
    const int wall = c.mesh.radialCells - 1;
    for (int i = c.mesh.axialCells / 2; i < c.mesh.axialCells; ++i)
        EXPECT_LT(axialVelocity(viscous, c, i, wall), axialVelocity(inviscid, c, i, wall)) << i;
    const int exit = c.mesh.axialCells - 1;
    EXPECT_LT(axialVelocity(viscous, c, exit, wall), axialVelocity(viscous, c, exit, 0));
    EXPECT_NEAR(viscous.outletMassFlowKgS / viscous.inletMassFlowKgS, 1.0, 0.08);
}

TEST(ViscousMarch, ThreadSlicesAgreeWithTheSerialSums)
{
    const ConicalCase& c = laminarCase();
    EulerSolverSettings s = laminarSettings(40);
    s.tolerance = 1e-14;
    const EulerSolverResult serial = solveEuler(c.mesh, c.reference, s);
    s.backend = EulerExecutionBackend::ParallelCpu;
    const EulerSolverResult parallel = solveEuler(c.mesh, c.reference, s, {3u, false});
    ASSERT_TRUE(serial.valid);
    ASSERT_TRUE(parallel.valid);
    EXPECT_NEAR(parallel.residualHistory.finalDensity / serial.residualHistory.finalDensity, 1.0, 1e-5);
    EXPECT_NEAR(parallel.residualHistory.finalMomentum / serial.residualHistory.finalMomentum, 1.0, 1e-5);
    EXPECT_NEAR(parallel.residualHistory.finalEnergy / serial.residualHistory.finalEnergy, 1.0, 1e-5);
}

}  // namespace
}  // namespace thlm

namespace thlm {
namespace {

// The wall entry names the model that ran.
TEST(ViscousMarch, WallEntryNamesTheModel)
{
    const FlowfieldMesh& mesh = laminarCase().mesh;
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const struct {
        FlowfieldTurbulenceModel model;
        const char* wall;
    } cases[] = {
        {FlowfieldTurbulenceModel::None, "laminar no-slip wall"},
        {FlowfieldTurbulenceModel::SpalartAllmaras, "Spalart-Allmaras-based RANS (SA-noft2) no-slip wall"},
        {FlowfieldTurbulenceModel::KOmegaSst, "k-omega SST no-slip wall"},
    };
    for (const auto& c : cases) {
        const auto list = buildBoundaryConditionSummary(mesh, conn.faces, laminarSettings(1), true, c.model, false);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.back().boundary, QStringLiteral("Wall"));
        EXPECT_EQ(list.back().type, QString::fromUtf8(c.wall));
    }
}

}  // namespace
}  // namespace thlm

namespace thlm {
namespace {

// The mixing-length preview: shown on the laminar field when not coupled, and when coupled its
// extra viscosity slows the wall row further.
TEST(ViscousMarch, AlgebraicPreviewCoupledAndNot)
{
    const ConicalCase& c = laminarCase();
    const EulerSolverResult laminar = solveEuler(c.mesh, c.reference, laminarSettings(3000));
    EulerSolverSettings s = laminarSettings(3000);
    s.turbulenceModel = FlowfieldTurbulenceModel::AlgebraicEddyViscosity;
    const EulerSolverResult preview = solveEuler(c.mesh, c.reference, s);
    s.eddyCoupled = true;
    const EulerSolverResult coupled = solveEuler(c.mesh, c.reference, s);
    ASSERT_TRUE(preview.valid) << preview.status.toStdString();
    ASSERT_TRUE(coupled.valid) << coupled.status.toStdString();

    // Not coupled: the field is the laminar one, the eddy viscosity rides along.
    ASSERT_EQ(preview.cellStates.size(), laminar.cellStates.size());
    EXPECT_EQ(preview.cellStates[7].rhoUx, laminar.cellStates[7].rhoUx);
    EXPECT_TRUE(preview.turbulencePreviewAvailable);
    EXPECT_FALSE(preview.turbulenceCoupled);
    ASSERT_EQ(preview.eddyViscosityField.size(), c.mesh.cells.size());
    EXPECT_GT(preview.maxTurbulentViscosityRatio, 0.0);
    // μ_eff = μ + μ_t with μ = μ_t/ratio.
    for (std::size_t i = 0; i < preview.eddyViscosityField.size(); ++i) {
        const double mut = preview.eddyViscosityField[i];
        const double ratio = preview.viscosityRatioField[i];
        EXPECT_GE(mut, 0.0);
        if (ratio > 0.0)
            EXPECT_NEAR(preview.effectiveViscosityField[i], mut + mut / ratio, 1e-9 * preview.effectiveViscosityField[i]);
    }

    EXPECT_TRUE(coupled.turbulenceCoupled);
    EXPECT_EQ(coupled.couplingFallbacks, 0);
    EXPECT_TRUE(coupled.turbulenceStatus.startsWith(
        QStringLiteral("Turbulence: algebraic eddy-viscosity preview coupled through effective viscosity")));
    const int exit = c.mesh.axialCells - 1;
    const int wall = c.mesh.radialCells - 1;
    EXPECT_LT(axialVelocity(coupled, c, exit, wall), axialVelocity(laminar, c, exit, wall));

    // Coupling asked of an inviscid march does nothing, and says so.
    s.viscous = false;
    const EulerSolverResult inviscid = solveEuler(c.mesh, c.reference, s);
    EXPECT_FALSE(inviscid.turbulenceCoupled);
    bool said = false;
    for (const EulerSolverWarning& w : inviscid.warnings)
        said = said || w.message.startsWith(QStringLiteral("Eddy-viscosity coupling requested without the laminar"));
    EXPECT_TRUE(said);
}

}  // namespace
}  // namespace thlm
