// The march against physics: the Sod shock tube against the exact Riemann solution, conservation of
// mass in closed boxes and through open boundaries, and a stationary normal shock that keeps the
// Rankine-Hugoniot jump.

#include "flowfield/transient/transient_march.h"

#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_flux.h"
#include "flowfield/transient/transient_initial_state.h"
#include "tests/flowfield/transient/transient_test_cases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Marches small structured meshes with solveEulerTransient and compares the outcome with
// closed-form gas dynamics or with sums made here. Each test builds a mesh and a start state, runs
// the march, and requires a valid result before it reads frames or step history. Profiles along x
// come from lowerRow, which depends on how the mesh orders its cells. Masses are integrals over
// axisymmetric cells, so area times radius still has to be multiplied by 2 pi.
constexpr double kPi = 3.14159265358979323846;

// Values along the lower row of a structured strip.
std::vector<EulerPrimitiveState> lowerRow(const FlowfieldMesh& mesh, const std::vector<EulerConservedState>& u,
                                          double gamma)
{
    std::vector<EulerPrimitiveState> row;
    // Cells of one axial station are stored together, so i * radialCells is the first cell of
    // station i. On a strip two cells high, station 3 is cell 6.
    for (int i = 0; i < mesh.axialCells; ++i)
        row.push_back(conservedToPrimitive(u[static_cast<std::size_t>(i * mesh.radialCells)], gamma));
    return row;
}

TEST(TransientPhysics, SodShockTubeMatchesTheExactSolution)
{
    const FlowfieldMesh mesh = test::sodStripMesh();
    const EulerSolverSettings s = test::sodSettings(mesh);
    // CFL 0.4 up to t = 0.2; the step limit stays 0, so only the final time ends the run.
    TransientSolveSettings t = test::warmCfl(0.4, 0.2);
    t.saveEveryN = 1000000;  // frame 0 and the final state
    const TransientSolveResult r = solveEulerTransient(mesh, {}, s, t, {}, {});
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_NEAR(r.finalPhysicalTimeS, 0.2, 1e-12);
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.stepRetriesTotal, 0);
    // These must stay the same left and right states as in sodState, given here as density,
    // velocity and pressure.
    const test::ExactRiemann exact({1.0, 0.0, 1.0}, {0.125, 0.0, 0.1}, 1.4);
    EXPECT_NEAR(exact.pStar, 0.30313, 1e-5);
    // The diaphragm is at x = 0.5 and the shock runs at about 1.752, so after 0.2 it has covered
    // 0.3504.
    const double shockX = 0.5 + exact.rightShockSpeed() * 0.2;
    EXPECT_NEAR(shockX, 0.8504, 1e-4);

    const std::vector<EulerPrimitiveState> row = lowerRow(mesh, r.frames.back().state, 1.4);
    // Truncation picks the cell that contains x: 0.78 gives index 156, which spans 0.780 to 0.785.
    // The factor 200 must match the default cell count of sodStripMesh.
    auto at = [&](double x) { return row[static_cast<std::size_t>(x * 200.0)]; };
    // Plateau pressure between the rarefaction tail and the shock, on both sides of the contact.
    EXPECT_NEAR(at(0.60).p, exact.pStar, 0.02 * exact.pStar);
    EXPECT_NEAR(at(0.78).p, exact.pStar, 0.02 * exact.pStar);
    // The contact has moved to about 0.5 + 0.927 * 0.2 = 0.685. The two probes share one pressure
    // but lie on opposite sides of it, with densities near 0.426 and 0.266.
    EXPECT_NEAR(at(0.60).rho, exact.leftStarDensity(), 0.03 * exact.leftStarDensity());
    EXPECT_NEAR(at(0.78).rho, exact.rightStarDensity(), 0.03 * exact.rightStarDensity());
    EXPECT_NEAR(at(0.78).ux, exact.uStar, 0.02 * exact.uStar);
    // The shock is where the density falls through the middle of its jump.
    const double mid = 0.5 * (exact.rightStarDensity() + 0.125);
    // Stays negative if no crossing is found, which makes the position check below fail.
    double captured = -1.0;
    // Scanning from the right end meets the shock first, so the density falls at the contact and
    // in the rarefaction are not mistaken for it.
    for (std::size_t i = row.size() - 1; i > 0; --i)
        if (row[i - 1].rho >= mid && row[i].rho < mid) {
            // Centre of cell i - 1, to which the next line adds a fraction of a cell by linear
            // interpolation. For i = 170, x0 is 0.8475; densities 0.25 and 0.14 around a mid value
            // of 0.195 add half a cell, giving 0.85.
            const double x0 = (static_cast<double>(i) - 0.5) / 200.0;
            captured = x0 + (row[i - 1].rho - mid) / (row[i - 1].rho - row[i].rho) / 200.0;
            break;
        }
    EXPECT_NEAR(captured, shockX, 0.02 * shockX);
    // Undisturbed right end, and a strip that stays one-dimensional.
    EXPECT_NEAR(row.back().rho, 0.125, 1e-9);
    double maxUr = 0.0;
    for (const EulerConservedState& u : r.frames.back().state)
        maxUr = std::max(maxUr, std::abs(u.rhoUr / u.rho));
    EXPECT_LT(maxUr, 1e-6);
}

struct ClosedBoxCase {
    const char* name;
    FlowfieldMesh mesh;
};

TEST(TransientPhysics, ClosedBoxesConserveMass)
{
    test::RectangleLabels axisBox = test::closedLabels();
    // The bottom edge of this box is at r = 0, so it is a symmetry axis and not a wall.
    axisBox.bottom = FlowfieldBoundaryLabel::Axis;
    const ClosedBoxCase cases[] = {
        {"walled strip", test::sodStripMesh(100)},
        {"box on the axis", test::rectangleMesh(16, 6, 0.0, 0.16, 0.0, 0.06, axisBox)},
    };
    for (const ClosedBoxCase& c : cases) {
        EulerSolverSettings s = test::transientAirSettings();
        for (const FlowfieldMeshCell& cell : c.mesh.cells) {
            const double bump = std::exp(-std::pow((cell.x - 0.05) / 0.02, 2.0) - std::pow((cell.r - 0.02) / 0.02, 2.0));
            s.initialState.push_back(primitiveToConserved({1.2 * (1.0 + bump), 0.0, 0.0, 1e5 * (1.0 + 2.0 * bump)}, 1.4));
        }
        // The reference mass has to weight cells as the march does for domainMass, because the
        // 1e-12 tolerance leaves room for little more than rounding.
        double m0 = 0.0;
        for (std::size_t i = 0; i < c.mesh.cells.size(); ++i)
            m0 += s.initialState[i].rho * std::max(c.mesh.cells[i].area * c.mesh.cells[i].r, 1e-30);
        m0 *= 2.0 * kPi;
        // A final time of 0 sets no time limit, so the run ends after 1000 steps and leaves one
        // record for each.
        const TransientSolveResult r = solveEulerTransient(c.mesh, {}, s, test::warmCfl(0.5, 0.0, 1000), {}, {});
        ASSERT_TRUE(r.valid) << c.name << ": " << r.status.toStdString();
        ASSERT_EQ(r.stepHistory.size(), 1000u) << c.name;
        double worst = 0.0;
        // Taking the worst record, not the last, also catches a drift that cancels out later.
        for (const TransientStepRecord& rec : r.stepHistory)
            worst = std::max(worst, std::abs(rec.domainMass - m0) / m0);
        EXPECT_LT(worst, 1e-12) << c.name;
    }
}

TEST(TransientPhysics, OpenBoundariesChangeTheMassByTheirNetFlux)
{
    test::RectangleLabels duct;
    duct.bottom = FlowfieldBoundaryLabel::Wall;
    const FlowfieldMesh mesh = test::rectangleMesh(12, 3, 0.0, 0.12, 0.05, 0.08, duct);
    EulerSolverSettings s = test::transientAirSettings();
    s.chamberTotalPressurePa = 2.0e5;
    s.chamberTotalTemperatureK = 300.0;
    s.ambientPressurePa = 0.9e5;
    // Density follows from the gas law at 290 K, about 1.80 kg/m3. The pressure lies between the
    // chamber's 2.0e5 Pa and the ambient 0.9e5 Pa.
    const EulerPrimitiveState start{1.5e5 / (287.0 * 290.0), 40.0, 0.0, 1.5e5};
    s.initialState.assign(mesh.cells.size(), primitiveToConserved(start, 1.4));
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const TransientCellGeometry g = transientCellGeometry(mesh);
    auto massOf = [&](const std::vector<EulerConservedState>& u) {
        double m = 0.0;
        for (std::size_t i = 0; i < u.size(); ++i)
            m += u[i].rho * g.volume[i];
        return 2.0 * kPi * m;
    };
    const double m0 = massOf(s.initialState);
    double predicted = 0.0;
    const double dt = 2e-6;
    std::vector<EulerConservedState> u = s.initialState;
    for (int step = 0; step < 30; ++step) {
        for (const EulerFace& f : conn.faces) {
            const double S = f.length * f.rMid;
            // Interior faces only move mass between two cells and cancel in the total. The negated
            // comparison drops faces without area and would also drop a NaN.
            if (f.neighbor >= 0 || !(S > 0.0))
                continue;
            const EulerPrimitiveState w = conservedToPrimitive(u[static_cast<std::size_t>(f.owner)], s.gamma);
            // Component 0 is the mass flux, positive out of the owner cell, hence the subtraction.
            // It uses the state before the step, so this loop must run before the march replaces
            // u.
            predicted -= 2.0 * kPi * dt * S * eulerHllFlux(w, eulerBoundaryGhost(f.label, w, f.nx, f.nr, s), f.nx, f.nr, s.gamma)[0];
        }
        // Restarting the march for one step at a time exposes the state at the start of each step,
        // which the flux sum needs.
        EulerSolverSettings warm = s;
        warm.initialState = u;
        TransientSolveSettings t;
        t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
        t.fixedDtS = dt;
        t.maxPhysicalSteps = 1;
        const TransientSolveResult r = solveEulerTransient(mesh, {}, warm, t, {}, {});
        ASSERT_TRUE(r.valid) << r.status.toStdString();
        u = r.frames.back().state;
    }
    const double change = massOf(u) - m0;
    // The next tolerance scales with the change itself, so a change near zero would turn that
    // check into a comparison of rounding errors.
    ASSERT_GT(std::abs(change), 1e-6 * m0);
    EXPECT_NEAR(change, predicted, 1e-10 * std::abs(change));
}

TEST(TransientPhysics, StationaryNormalShockKeepsItsJump)
{
    // Mach 2 air entering a strip whose outlet holds the Rankine-Hugoniot back pressure: the shock
    // placed in the middle stays there with the jump of the normal-shock relations.
    const double gamma = 1.4, M1 = 2.0, p1 = 1e5, T1 = 300.0, R = 287.0;
    const double rho1 = p1 / (R * T1), u1 = M1 * std::sqrt(gamma * R * T1);
    // For Mach 2 the density ratio is 9.6 / 3.6 = 2.667 and the pressure ratio below is 4.5.
    const double rhoRatio = (gamma + 1.0) * M1 * M1 / ((gamma - 1.0) * M1 * M1 + 2.0);
    const double pRatio = 1.0 + 2.0 * gamma / (gamma + 1.0) * (M1 * M1 - 1.0);
    const double rho2 = rho1 * rhoRatio, u2 = u1 / rhoRatio, p2 = p1 * pRatio;
    test::RectangleLabels duct;
    duct.bottom = FlowfieldBoundaryLabel::Wall;
    const FlowfieldMesh mesh = test::rectangleMesh(80, 2, 0.0, 0.8, 100.0, 100.01, duct);
    EulerSolverSettings s;
    s.gamma = gamma;
    s.gasConstantJKgK = R;
    // The reservoir must expand isentropically to the Mach 2 stream: T0 = 300 * 1.8 = 540 K, and
    // the total pressure is 1e5 * 1.8^3.5, about 7.82e5 Pa.
    const double T0 = T1 * (1.0 + 0.5 * (gamma - 1.0) * M1 * M1);
    s.chamberTotalTemperatureK = T0;
    s.chamberTotalPressurePa = p1 * std::pow(T0 / T1, gamma / (gamma - 1.0));
    s.ambientPressurePa = p2;
    s.ambientTemperatureK = p2 / (rho2 * R);
    // Cells are 0.01 m long, so stations 0 to 39 start upstream of the shock and station 40 is the
    // first behind it.
    for (const FlowfieldMeshCell& c : mesh.cells)
        s.initialState.push_back(primitiveToConserved(c.x < 0.4 ? EulerPrimitiveState{rho1, u1, 0.0, p1}
                                                                : EulerPrimitiveState{rho2, u2, 0.0, p2},
                                                      gamma));
    // About three flow-through times of the downstream gas.
    TransientSolveSettings t = test::warmCfl(0.5, 3.0 * 0.8 / u2);
    t.saveEveryN = 1000000;
    const TransientSolveResult r = solveEulerTransient(mesh, {}, s, t, {}, {});
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    const std::vector<EulerPrimitiveState> row = lowerRow(mesh, r.frames.back().state, gamma);
    // Stations 10 and 60 are 30 and 20 cells away from the shock, clear of its smeared profile.
    EXPECT_NEAR(row[10].rho, rho1, 1e-3 * rho1);
    EXPECT_NEAR(row[10].p, p1, 1e-3 * p1);
    EXPECT_NEAR(row[60].rho / row[10].rho, rhoRatio, 0.01 * rhoRatio);
    EXPECT_NEAR(row[60].p / row[10].p, pRatio, 0.01 * pRatio);
    const double a2 = std::sqrt(gamma * row[60].p / row[60].rho);
    // For Mach 2 this is sqrt(1.8 / 5.4), about 0.577.
    const double M2 = std::sqrt((1.0 + 0.5 * (gamma - 1.0) * M1 * M1) / (gamma * M1 * M1 - 0.5 * (gamma - 1.0)));
    EXPECT_NEAR(row[60].ux / a2, M2, 0.01 * M2);
    // The jump is still centred near x = 0.4 m.
    int jump = 0;
    // Finds the station where pressure rises through 2.75e5 Pa, the middle of the jump. Without a
    // crossing the index stays 0 and the check fails.
    for (std::size_t i = 1; i < row.size(); ++i)
        if (row[i].p > 0.5 * (p1 + p2) && row[i - 1].p <= 0.5 * (p1 + p2))
            jump = static_cast<int>(i);
    EXPECT_NEAR(jump, 40, 3);
}

}  // namespace
}  // namespace thlm
