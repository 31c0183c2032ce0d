// What the ambient study and the mesh-trust report take from a result.
#include "flowfield/euler/euler_result_adapters.h"
#include "flowfield/mesh/standard_atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// A converged nozzle result in round figures, so the expected values can be worked out by hand.
// The specific impulse follows from the thrust and mass flow: 1000 / (1.0 · 9.80665), about 102 s.
EulerSolverResult nozzleResult()
{
    EulerSolverResult r;
    r.valid = r.marched = r.converged = true;
    EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    e.available = e.isNozzleExit = true;
    e.areaM2 = 0.01;
    e.massFlowKgS = 1.0;
    e.vacuumThrustN = 1000.0;
    e.massAvgPressurePa = 5000.0;
    e.massAvgMach = 3.0;
    e.cfVacuum = 1.5;
    e.equivalentVacuumIspS = 1000.0 / 9.80665;
    e.referenceChamberPressurePa = 1e6;
    e.referenceThroatAreaM2 = 0.001;
    r.wallSeparationScreen.minDownstreamWallPressurePa = 4000.0;
    r.massBalanceSeverity = EulerMassBalanceSeverity::Good;
    r.massImbalanceFraction = 0.002;
    r.residualHistory.finalDensity = 1e-5;
    return r;
}

TEST(EulerResultAdapters, AmbientStudyOverTheAltitudeLadder)
{
    // Nine rows run from sea level up to vacuum. At sea level the pressure term is 1013.25 N, so
    // the thrust comes out at -13.25 N: a negative value is kept and not cut to zero.
    const std::vector<AmbientStudyRow> rows = eulerAmbientAltitudeStudy(nozzleResult());
    ASSERT_EQ(rows.size(), 9u);
    // Sea level: F = F_vac − p_a·A_e.
    EXPECT_NEAR(rows.front().ambientThrustN, 1000.0 - 101325.0 * 0.01, 1e-9);
    EXPECT_NEAR(rows[4].ambientPa, standardAtmospherePressurePa(10000.0), 1e-9);
    // The last row is vacuum, compared exactly because nothing is subtracted from the vacuum
    // thrust. No altitude belongs to it.
    EXPECT_EQ(rows.back().ambientPa, 0.0);
    EXPECT_EQ(rows.back().ambientThrustN, 1000.0);
    EXPECT_FALSE(rows.back().altitudeKnown);
    EXPECT_TRUE(rows.front().separationFlagged);  // 4000 Pa < 0.583·101325 Pa
}

TEST(EulerResultAdapters, PlumeOutletGivesNoStudy)
{
    EulerSolverResult r = nozzleResult();
    // The integrals are still marked available; losing the nozzle-exit flag is enough to make the
    // inputs invalid and the study empty.
    r.exitPlaneIntegrals.isNozzleExit = false;
    EXPECT_FALSE(eulerAmbientStudyInputs(r).valid);
    EXPECT_TRUE(eulerAmbientAltitudeStudy(r).empty());
}

TEST(EulerResultAdapters, MeshTrustLevelQuantities)
{
    FlowfieldMesh mesh;
    mesh.axialCells = 40;
    mesh.radialCells = 12;
    // 40 x 12 cells, left at their default values.
    mesh.cells.resize(480);
    const MeshTrustLevel level = eulerMeshTrustLevel(nozzleResult(), mesh, QStringLiteral("40x12"), false);
    EXPECT_EQ(level.cellCount, 480);
    EXPECT_TRUE(level.converged);
    EXPECT_TRUE(level.nozzleExit);
    ASSERT_EQ(level.quantities.size(), 10u);
    // The quantities are addressed by position below, so their order is part of what this test
    // fixes.
    EXPECT_EQ(level.quantities[0].key, QStringLiteral("vacuum_thrust_n"));
    EXPECT_EQ(level.quantities[0].value, 1000.0);
    EXPECT_FALSE(level.quantities[1].available);  // no ambient in the integrals
    EXPECT_TRUE(level.quantities[7].available);   // the study's sea-level row
    // The imbalance is reported in percent: a fraction of 0.002 becomes 0.2.
    EXPECT_NEAR(level.quantities[8].value, 0.2, 1e-12);
    EXPECT_EQ(level.quantities[9].value, 1e-5);
}

}  // namespace
}  // namespace thlm
