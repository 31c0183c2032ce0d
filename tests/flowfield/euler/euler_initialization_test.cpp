// Initialisation of a march and the boundary integrals measured on a state.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_boundary_integrals.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_initialization.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

using test::rectangleMesh;

// Density comes from the ideal gas law with R = 287, the same constant as in twoStationReference
// and gasSettings. Changing it in one place only would make the reference inconsistent.
FlowfieldStation station(double x, double r, double p, double t, double v)
{
    FlowfieldStation s;
    s.xM = x;
    s.wallRadiusM = r;
    s.pressurePa = p;
    s.temperatureK = t;
    s.densityKgM3 = p / (287.0 * t);
    s.velocityMS = v;
    return s;
}

// A duct of constant radius 1: gas at rest at chamber state at x = 0, and 1e5 Pa, 1500 K and 1000
// m/s at x = 1. With only two stations each value between them is easy to work out by hand, and x
// = 1 serves as the nozzle exit in the plume tests.
FlowfieldSolution twoStationReference()
{
    FlowfieldSolution q;
    q.valid = true;
    q.gamma = 1.4;
    q.gasConstantJKgK = 287.0;
    q.chamberPressurePa = 1e6;
    q.chamberTemperatureK = 3000.0;
    q.stations = {station(0.0, 1.0, 1e6, 3000.0, 0.0), station(1.0, 1.0, 1e5, 1500.0, 1000.0)};
    return q;
}

// The gas and chamber values repeat those of twoStationReference. No ambient state is set, so the
// plume tests add one.
EulerSolverSettings gasSettings()
{
    EulerSolverSettings s;
    s.gamma = 1.4;
    s.gasConstantJKgK = 287.0;
    s.chamberTotalPressurePa = 1e6;
    s.chamberTotalTemperatureK = 3000.0;
    return s;
}

// One refused input: the gas model, whether the mesh is empty, and how many reference stations are
// kept. The sentence is compared in full with the status.
struct RefusalCase {
    const char* name;
    double gamma;
    double gas;
    bool emptyMesh;
    int stations;
    const char* sentence;
};

class EulerInitializationRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(EulerInitializationRefusal, FailsWithItsSentence)
{
    const RefusalCase& c = GetParam();
    EulerSolverSettings s = gasSettings();
    s.gamma = c.gamma;
    s.gasConstantJKgK = c.gas;
    FlowfieldSolution q = twoStationReference();
    // Shrinks the two-station reference to none or one. A count above 2 would append default
    // stations instead.
    q.stations.resize(static_cast<size_t>(c.stations));
    const FlowfieldMesh mesh = c.emptyMesh ? FlowfieldMesh{} : rectangleMesh(4, 2, 0.0, 1.0, 0.0, 1.0);
    const EulerSolverResult r = initializeEulerSolver(mesh, q, s);
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.cellStates.empty());
    EXPECT_EQ(r.status, QString::fromUtf8(c.sentence));
    EXPECT_EQ(r.resultState, QStringLiteral("Failed"));
    EXPECT_EQ(r.stopReason, QStringLiteral("initialization failed"));
    ASSERT_FALSE(r.warnings.empty());
    // The blocking warning is looked for at the back because the refusal is the last thing
    // recorded.
    EXPECT_TRUE(r.warnings.back().blocking);
}

// The emptyMeshBeforeBadReference case breaks the mesh and the reference at once and expects the
// mesh sentence, which fixes the order of these two checks. The one-station case differs from the
// empty reference: it passes the empty check but cannot be interpolated.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerInitializationRefusal,
    ::testing::Values(
        RefusalCase{"gammaOne", 1.0, 287.0, false, 2, "Invalid gas model: gamma must be finite and > 1."},
        RefusalCase{"zeroR", 1.4, 0.0, false, 2, "Invalid gas model: specific gas constant R must be finite and > 0."},
        RefusalCase{"emptyMeshBeforeBadReference", 1.4, 287.0, true, 0,
                    "The axisymmetric mesh is invalid or empty; Euler initialization is blocked."},
        RefusalCase{"noStations", 1.4, 287.0, false, 0,
                    "The quasi-1D initializer solution is invalid or empty; Euler initialization is blocked."},
        RefusalCase{"oneStation", 1.4, 287.0, false, 1,
                    "The quasi-1D initializer has too few finite stations to seed the field."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EulerInitialization, ColdStartInterpolatesTheAnchorsAxially)
{
    const FlowfieldMesh mesh = rectangleMesh(4, 2, 0.0, 1.0, 0.0, 1.0);
    const EulerSolverResult r = initializeEulerSolver(mesh, twoStationReference(), gasSettings());
    ASSERT_TRUE(r.valid);
    EXPECT_FALSE(r.marched);
    EXPECT_EQ(r.cellCount, 8);
    EXPECT_EQ(r.resultState, QStringLiteral("Initialized only (not marched)"));
    // Cells are numbered outwards in r first, so with two cells per column index 2 is the
    // innermost cell of the second column. Its centre is at 1.5 · 0.25 = 0.375, which gives 662500
    // Pa and 375 m/s.
    const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[2], 1.4);  // i = 1, x = 0.375
    EXPECT_NEAR(w.p, 1e6 + 0.375 * (1e5 - 1e6), 1e-6);
    EXPECT_NEAR(w.ux, 375.0, 1e-9 * 375.0 + 1e-9);
    EXPECT_EQ(w.ur, 0.0);
    EXPECT_EQ(r.residualQuality, QStringLiteral("poor / do not trust detailed fields"));
    EXPECT_EQ(r.residualQualityDetail, QStringLiteral("No steady pseudo-time march was run."));
}

TEST(EulerInitialization, IgnoredWarmStartSaysWhy)
{
    const FlowfieldMesh mesh = rectangleMesh(4, 2, 0.0, 1.0, 0.0, 1.0);
    EulerSolverSettings s = gasSettings();
    const EulerSolverResult cold = initializeEulerSolver(mesh, twoStationReference(), s);
    s.initialState = cold.cellStates;
    // Removing one of the 8 cells leaves the 7 the message reports. The restart is ignored with a
    // non-blocking warning and the solver still initialises from the reference.
    s.initialState.pop_back();
    EulerSolverResult r = initializeEulerSolver(mesh, twoStationReference(), s);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.resultState, QStringLiteral("Initialized only (not marched)"));
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_TRUE(r.warnings.front().message.startsWith(QStringLiteral("Warm start ignored: the restart state has 7")));
    EXPECT_FALSE(r.warnings.front().blocking);

    s.initialState = cold.cellStates;
    // With negative total energy the pressure (gamma - 1)(rhoE - kinetic energy) is negative too.
    // One such cell is enough to reject the whole restart, and the message names its index.
    s.initialState[3].rhoE = -1.0;  // negative pressure
    r = initializeEulerSolver(mesh, twoStationReference(), s);
    ASSERT_TRUE(r.valid);
    EXPECT_TRUE(r.warnings.front().message.contains(QStringLiteral("restart cell 3 is not physical")));

    // The unaltered states have the right count and are physical, so this time the restart is
    // accepted and the result state says so.
    s.initialState = cold.cellStates;
    r = initializeEulerSolver(mesh, twoStationReference(), s);
    EXPECT_EQ(r.resultState, QStringLiteral("Initialized only (warm start, not marched)"));
    EXPECT_TRUE(r.resultState.contains(QStringLiteral("not marched")));
}

TEST(EulerInitialization, PlumeCellsSeedAmbientAndBlendAtTheExitRadius)
{
    // Nozzle of radius 1 up to x = 1, plume to x = 2 with a farfield top at r = 3.
    test::RectangleLabels labels;
    // The far-field label on top is what sets this mesh apart from the plain ducts above and
    // brings in the plume seeding.
    labels.top = FlowfieldBoundaryLabel::Farfield;
    const FlowfieldMesh mesh = rectangleMesh(8, 12, 0.0, 2.0, 0.0, 3.0, labels);
    EulerSolverSettings s = gasSettings();
    s.ambientPressurePa = 5e4;
    s.ambientTemperatureK = 300.0;
    const EulerSolverResult r = initializeEulerSolver(mesh, twoStationReference(), s);
    ASSERT_TRUE(r.valid);
    bool sawAmbient = false, sawBlend = false, sawJet = false;
    for (size_t c = 0; c < mesh.cells.size(); ++c) {
        const FlowfieldMeshCell& cell = mesh.cells[c];
        const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[c], 1.4);
        // Cells up to the exit follow the axial interpolation checked in the cold-start test, so
        // only those downstream are looked at here.
        if (cell.x <= 1.0)
            continue;
        // The blend band reaches 0.08 to each side of the exit radius 1. The cell centres lie at
        // 0.125 + 0.25 k, so 0.875 is still jet and 1.125 already ambient. No centre falls inside
        // the band, which is why sawBlend is not asserted and the next test moves one into it.
        if (cell.r >= 1.08) {
            EXPECT_NEAR(w.p, 5e4, 1e-6);
            EXPECT_EQ(w.ux, 0.0);
            sawAmbient = true;
        } else if (cell.r > 0.92) {
            // r = 1.125 - band crossings; a cell at exactly r_e would blend ½.
            sawBlend = true;
        } else {
            EXPECT_NEAR(w.p, 1e5, 1e-6);
            EXPECT_NEAR(w.ux, 1000.0, 1e-6);
            sawJet = true;
        }
    }
    EXPECT_TRUE(sawAmbient);
    EXPECT_TRUE(sawJet);
    (void)sawBlend;
    const bool noted = std::any_of(r.warnings.begin(), r.warnings.end(), [](const EulerSolverWarning& w) {
        return w.message.startsWith(QStringLiteral("Plume initializer: downstream cells"));
    });
    EXPECT_TRUE(noted);

    // Without an ambient pressure the exit state carries on downstream, with the fallback note.
    s.ambientPressurePa = 0.0;
    const EulerSolverResult fallback = initializeEulerSolver(mesh, twoStationReference(), s);
    ASSERT_TRUE(fallback.valid);
    // The last cell is the outermost one at the downstream end. It was ambient in the first run,
    // so finding the exit pressure there shows that the fallback fills the whole height.
    const EulerPrimitiveState far = conservedToPrimitive(fallback.cellStates.back(), 1.4);
    EXPECT_NEAR(far.p, 1e5, 1e-6);
    EXPECT_TRUE(std::any_of(fallback.warnings.begin(), fallback.warnings.end(), [](const EulerSolverWarning& w) {
        return w.message.startsWith(QStringLiteral("Plume initializer did not have"));
    }));
}

TEST(EulerInitialization, BlendIsHalfAtTheExitRadius)
{
    // One cell row straddling r_e = 1 exactly at its centroid.
    test::RectangleLabels labels;
    labels.top = FlowfieldBoundaryLabel::Farfield;
    const FlowfieldMesh mesh = rectangleMesh(4, 4, 0.0, 2.0, 0.5, 1.5, labels);  // centroids 0.625 .. 1.375
    FlowfieldMesh shifted = mesh;
    // Only the stored centres of row j = 1 move, from 0.875 to 1.0. The nodes stay as they are, so
    // the blend has to be taken from the cell centre.
    for (FlowfieldMeshCell& c : shifted.cells)
        if (c.j == 1)
            c.r = 1.0;
    EulerSolverSettings s = gasSettings();
    s.ambientPressurePa = 5e4;
    s.ambientTemperatureK = 300.0;
    const EulerSolverResult r = initializeEulerSolver(shifted, twoStationReference(), s);
    ASSERT_TRUE(r.valid);
    // Four cells per column, so this is column 3 (x = 1.75) and row 1, index 13.
    const int cell = 3 * 4 + 1;  // downstream, j = 1
    const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[cell], 1.4);
    // Pressure, speed and density are each averaged: 75000 Pa, 500 m/s and (0.232 + 0.581) / 2 ≈
    // 0.406 kg/m³. Averaging temperature and deriving the density from it would give a different
    // number.
    EXPECT_NEAR(w.p, 0.5 * (1e5 + 5e4), 1e-6);
    EXPECT_NEAR(w.ux, 500.0, 1e-9);
    EXPECT_NEAR(w.rho, 0.5 * (1e5 / (287.0 * 1500.0) + 5e4 / (287.0 * 300.0)), 1e-12);
}

TEST(EulerBoundaryIntegrals, MassImbalanceNeedsInletFlow)
{
    test::RectangleLabels closed;
    // Replaces the default upstream label with a wall, so the box has no inlet face.
    closed.upstream = FlowfieldBoundaryLabel::Wall;
    const FlowfieldMesh box = rectangleMesh(3, 2, 0.0, 1.0, 0.0, 1.0, closed);
    std::vector<EulerPrimitiveState> rest(box.cells.size(), EulerPrimitiveState{1.16, 0.0, 0.0, 1e5});
    // Without inlet flow there is nothing to divide the imbalance by. The answer is NaN and not 0,
    // since 0 would read as a perfect balance.
    EXPECT_TRUE(std::isnan(boundaryMassImbalanceFraction(buildEulerConnectivity(box), rest, 1.4, gasSettings())));
    EXPECT_TRUE(std::isnan(boundaryMassImbalanceFraction(EulerConnectivity{}, rest, 1.4, gasSettings())));

    // A duct whose supersonic outflow carries what the inlet admits gives a small finite fraction;
    // the conserved-state form agrees with the primitive one.
    const FlowfieldMesh duct = rectangleMesh(3, 2, 0.0, 1.0, 0.0, 1.0);
    const EulerConnectivity c = buildEulerConnectivity(duct);
    std::vector<EulerPrimitiveState> w(duct.cells.size(), EulerPrimitiveState{1.0, 300.0, 0.0, 5e5});
    std::vector<EulerConservedState> u;
    // The conversion uses the same gamma as the calls below; a different one would change the
    // recovered pressure and with it the comparison of the two forms.
    for (const EulerPrimitiveState& s : w)
        u.push_back(primitiveToConserved(s, 1.4));
    const double f = boundaryMassImbalanceFraction(c, w, 1.4, gasSettings());
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_GE(f, 0.0);
    EXPECT_NEAR(boundaryMassImbalanceFractionU(c, u, 1.4, gasSettings()), f, 1e-12);
}

// Without outlet faces the outlet averages are undefined and come back as NaN. The peak Mach
// number is taken over the cells and so stays available: 340 / 374.2 ≈ 0.909.
TEST(EulerBoundaryIntegrals, MonitorsWithoutOutletFaces)
{
    test::RectangleLabels labels;
    labels.downstream = FlowfieldBoundaryLabel::Wall;
    const FlowfieldMesh mesh = rectangleMesh(3, 2, 0.0, 1.0, 0.0, 1.0, labels);
    const EulerConnectivity c = buildEulerConnectivity(mesh);
    std::vector<EulerPrimitiveState> w(mesh.cells.size(), EulerPrimitiveState{1.0, 340.0, 0.0, 1e5});
    const EulerOutletMonitors m = computeEulerLiveOutletMonitors(c, w, 1.4, gasSettings());
    EXPECT_TRUE(std::isnan(m.outletMassFlowKgS));
    EXPECT_TRUE(std::isnan(m.outletMeanPressurePa));
    EXPECT_NEAR(m.peakMach, 340.0 / std::sqrt(1.4e5), 1e-12);
}

// The expected values fit 15 · √cells held between 2000 and 120000: one million cells give 15000,
// and 64 million just reach the upper limit. 17778 cells are where the root first meets the lower
// one, 15 · 133.3 ≈ 2000.
TEST(EulerBoundaryIntegrals, StagnationWindowFloor)
{
    EXPECT_EQ(meshAwareStagnationWindowFloor(0), 2000);
    EXPECT_EQ(meshAwareStagnationWindowFloor(1), 2000);
    EXPECT_EQ(meshAwareStagnationWindowFloor(17778), 2000);
    EXPECT_EQ(meshAwareStagnationWindowFloor(1000000), 15000);
    EXPECT_EQ(meshAwareStagnationWindowFloor(64000000), 120000);
    EXPECT_EQ(meshAwareStagnationWindowFloor(400000000), 120000);
    int previous = 0;
    // Steps through 0, 7, 28, 91 and so on to check that a larger mesh never gets a shorter
    // window. The bound keeps cells * 3 + 7 well inside the range of int.
    for (int cells = 0; cells < 100000000; cells = cells * 3 + 7) {
        EXPECT_GE(meshAwareStagnationWindowFloor(cells), previous);
        previous = meshAwareStagnationWindowFloor(cells);
    }
}

}  // namespace
}  // namespace thlm
