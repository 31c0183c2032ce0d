// The t = 0 state and the explicit stable time step: the cold start against the ideal-gas density,
// the warm-start refusals, and dt of gas at rest against its closed form c·min V/(a·ΣS).

#include "flowfield/transient/transient_initial_state.h"

#include "tests/flowfield/transient/transient_test_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

TEST(TransientInitialState, ColdStartIsAmbientGasAtRest)
{
    const FlowfieldMesh mesh = test::rectangleMesh(5, 3, 0.0, 0.05, 0.0, 0.03);
    const TransientInitialState s = initializeTransientState(mesh, FlowfieldSolution{}, test::transientAirSettings(),
                                                             TransientInitialConditionMode::ColdStartAmbient);
    ASSERT_TRUE(s.ok) << s.status.toStdString();
    ASSERT_EQ(s.state.size(), mesh.cells.size());
    for (const EulerConservedState& u : s.state) {
        EXPECT_NEAR(u.rho, 101325.0 / (287.0 * 288.15), 1e-12);
        EXPECT_NEAR(u.rho, 1.2252, 5e-5);  // the sea-level 1.225 kg/m^3 (of R 287.05) at R 287
        EXPECT_EQ(u.rhoUx, 0.0);
        EXPECT_EQ(u.rhoUr, 0.0);
        EXPECT_NEAR(u.rhoE, 101325.0 / 0.4, 1e-6);
    }
    EXPECT_FALSE(s.warmStartUsed);
    // Without a quasi-1D field the record says so.
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_TRUE(s.notes[0].startsWith(QStringLiteral("The quasi-1D state was not available")));
}

TEST(TransientInitialState, RefusalsCarryTheirSentences)
{
    const FlowfieldMesh mesh = test::rectangleMesh(4, 2, 0.0, 0.04, 0.0, 0.02);
    EulerSolverSettings s = test::transientAirSettings();
    s.initialState.assign(mesh.cells.size() - 1, primitiveToConserved({1.2, 0, 0, 1e5}, 1.4));
    const auto warm = TransientInitialConditionMode::WarmStartPreviousSteady;
    TransientInitialState r = initializeTransientState(mesh, {}, s, warm);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.state.empty());
    EXPECT_EQ(r.status, QStringLiteral("Warm-start transient requires a compatible previous steady/restart state with "
                                       "exactly 8 cells; received 7."));
    s.initialState.push_back(primitiveToConserved({1.2, 0, 0, -5.0}, 1.4));
    r = initializeTransientState(mesh, {}, s, warm);
    EXPECT_EQ(r.status, QStringLiteral("Warm-start transient state contains a non-physical cell at index 7; startup was "
                                       "blocked."));
    s.initialState.back() = primitiveToConserved({1.2, 3.0, 0, 1e5}, 1.4);
    r = initializeTransientState(mesh, {}, s, warm);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.warmStartUsed);
    EXPECT_EQ(r.state.back().rhoUx, s.initialState.back().rhoUx);

    EXPECT_EQ(initializeTransientState(mesh, {}, s, static_cast<TransientInitialConditionMode>(7)).status,
              QStringLiteral("Unknown transient initial-condition mode."));
    EXPECT_EQ(initializeTransientState(FlowfieldMesh{}, {}, s, warm).status,
              QStringLiteral("Transient initialization needs a valid mesh."));
    s.ambientPressurePa = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(initializeTransientState(mesh, {}, s, TransientInitialConditionMode::ColdStartAmbient).ok);
}

TEST(TransientStableDt, GasAtRestFollowsTheAcousticLimit)
{
    // Off the axis, so that every face carries area.
    const FlowfieldMesh mesh = test::rectangleMesh(6, 4, 0.0, 0.06, 0.05, 0.09, test::closedLabels());
    const EulerSolverSettings s = test::transientAirSettings();
    const double a = std::sqrt(1.4 * 287.0 * 288.15);
    const double dx = 0.01, dr = 0.01;
    double expected = std::numeric_limits<double>::infinity();
    for (const FlowfieldMeshCell& c : mesh.cells) {
        const double V = c.area * c.r;
        const double sumS = 2.0 * dr * c.r + dx * (c.r - 0.5 * dr) + dx * (c.r + 0.5 * dr);
        expected = std::min(expected, V / (a * sumS));
    }
    EXPECT_NEAR(transientStableDtEstimate(mesh, {}, s, 0.7), 0.7 * expected, 1e-12 * expected);
    // A CFL that is not usable counts as 0.5 in the estimate, and as nothing in the dt itself.
    EXPECT_NEAR(transientStableDtEstimate(mesh, {}, s, std::nan("")), 0.5 * expected, 1e-12 * expected);
    EXPECT_NEAR(transientStableDtEstimate(mesh, {}, s, 0.0), 0.5 * expected, 1e-12 * expected);
    EXPECT_EQ(transientCflDt({1.0}, {1.0}, 0.0), 0.0);
    EXPECT_EQ(transientCflDt({1.0}, {1.0}, std::nan("")), 0.0);
    EXPECT_EQ(transientCflDt({1.0, 2.0}, {1.0}, 0.5), 0.0);
    EXPECT_EQ(transientCflDt({}, {}, 0.5), 0.0);
}

TEST(TransientStableDt, UnusableCasesGiveNoSuggestion)
{
    // Cells whose every face lies on the axis carry no spectral radius.
    FlowfieldMesh axisOnly = test::rectangleMesh(3, 1, 0.0, 0.03, 0.0, 0.0);
    for (FlowfieldMeshCell& c : axisOnly.cells)
        c.area = 1e-6;
    EXPECT_EQ(transientStableDtEstimate(axisOnly, {}, test::transientAirSettings(), 0.5), 0.0);

    const FlowfieldMesh mesh = test::rectangleMesh(4, 2, 0.0, 0.04, 0.05, 0.07, test::closedLabels());
    EulerSolverSettings sa = test::transientAirSettings();
    sa.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    EXPECT_EQ(transientStableDtEstimate(mesh, {}, sa, 0.5), 0.0);  // viscous solve off
    EulerSolverSettings bad = test::transientAirSettings();
    bad.gamma = 1.0;
    EXPECT_EQ(transientStableDtEstimate(mesh, {}, bad, 0.5), 0.0);
}

}  // namespace
}  // namespace thlm
