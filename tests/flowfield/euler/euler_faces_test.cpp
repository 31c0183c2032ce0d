// Face connectivity, the HLL flux in closed form, and the boundary ghost states.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_flux.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

using test::rectangleMesh;

TEST(EulerConnectivity, SingleCellHasFourOutwardBoundaryFaces)
{
    // The arguments are cells in x and r, then the x range and the r range. This one cell spans x
    // 0 to 1 and r 1 to 2, so its centre is (0.5, 1.5).
    const FlowfieldMesh mesh = rectangleMesh(1, 1, 0.0, 1.0, 1.0, 2.0);
    const EulerConnectivity c = buildEulerConnectivity(mesh);
    ASSERT_TRUE(c.valid) << c.message.toStdString();
    EXPECT_EQ(c.interiorFaceCount, 0);
    EXPECT_EQ(c.boundaryFaceCount, 4);
    EXPECT_EQ(c.message, QStringLiteral("Euler connectivity: 0 interior + 4 boundary faces."));
    for (const EulerFace& f : c.faces) {
        const FlowfieldMeshNode& a = mesh.nodes[static_cast<size_t>(f.nodeA)];
        const FlowfieldMeshNode& b = mesh.nodes[static_cast<size_t>(f.nodeB)];
        // Projects the vector from the cell centre to the face midpoint on the normal. A positive
        // value means the normal points out of the cell, whichever way round nodeA and nodeB are.
        const double dot = f.nx * (0.5 * (a.x + b.x) - 0.5) + f.nr * (0.5 * (a.r + b.r) - 1.5);
        EXPECT_GT(dot, 0.0);
        EXPECT_NEAR(std::hypot(f.nx, f.nr), 1.0, 1e-14);
        // -1 marks a face with no cell on its other side.
        EXPECT_EQ(f.neighbor, -1);
    }
}

TEST(EulerConnectivity, SharedEdgeOwnedByTheLowerCellNormalIntoTheHigher)
{
    const FlowfieldMesh mesh = rectangleMesh(2, 1, 0.0, 2.0, 0.0, 1.0);
    const EulerConnectivity c = buildEulerConnectivity(mesh);
    ASSERT_TRUE(c.valid);
    ASSERT_EQ(c.interiorFaceCount, 1);
    // Index 0 relies on the interior face being stored ahead of the boundary faces. The shared
    // edge at x = 1 runs from r = 0 to 1, hence length 1 and mid radius 0.5.
    const EulerFace& f = c.faces[0];
    EXPECT_EQ(f.owner, 0);
    EXPECT_EQ(f.neighbor, 1);
    EXPECT_NEAR(f.nx, 1.0, 1e-15);
    EXPECT_NEAR(f.nr, 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(f.rMid, 0.5);
    EXPECT_DOUBLE_EQ(f.length, 1.0);
}

TEST(EulerConnectivity, StructuredCounts)
{
    const EulerConnectivity c = buildEulerConnectivity(rectangleMesh(7, 5, 0.0, 1.0, 0.0, 1.0));
    ASSERT_TRUE(c.valid);
    // Each of the 5 rows has 6 inner upright edges and each of the 7 columns has 4 inner level
    // ones, 30 + 28 = 58. The rim has 14 + 10 = 24.
    EXPECT_EQ(c.interiorFaceCount, 5 * 6 + 7 * 4);
    EXPECT_EQ(c.boundaryFaceCount, 2 * 7 + 2 * 5);
}

// breakIt is a plain function pointer, so the lambdas in the table cannot capture anything. The
// name becomes part of the test name and may hold only letters, digits and underscores.
struct BrokenMeshCase {
    const char* name;
    void (*breakIt)(FlowfieldMesh&);
    const char* message;
};

class EulerConnectivityRefusal : public ::testing::TestWithParam<BrokenMeshCase> {};

TEST_P(EulerConnectivityRefusal, StopsWithItsSentence)
{
    FlowfieldMesh mesh = rectangleMesh(3, 2, 0.0, 1.0, 0.0, 1.0);
    // The damage is done to a freshly built mesh, so each case has just the one defect it names
    // and the sentence can be tied to it.
    GetParam().breakIt(mesh);
    const EulerConnectivity c = buildEulerConnectivity(mesh);
    EXPECT_FALSE(c.valid);
    EXPECT_EQ(c.message, QString::fromUtf8(GetParam().message));
}

// Each message is compared in full, so rewording one in the solver means changing it here too. The
// untagged case removes one boundary edge, which leaves a cell edge with neither a partner cell
// nor a label.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerConnectivityRefusal,
    ::testing::Values(
        BrokenMeshCase{"invalid", [](FlowfieldMesh& m) { m.valid = false; },
                       "Cannot build face connectivity: the mesh is invalid or empty."},
        BrokenMeshCase{"badNode", [](FlowfieldMesh& m) { m.cells[1].nodes[2] = 999; },
                       "Cell edge references an invalid node or owner; connectivity blocked."},
        BrokenMeshCase{"duplicateEdge",
                       [](FlowfieldMesh& m) {
                           auto& n = m.cells[0].nodes;
                           // The corners become A, B, A, B, so all four edges of the cell join the
                           // same two nodes and repeat within one owner.
                           n = {n[0], n[1], n[0], n[1]};
                       },
                       "Duplicate cell edge found on the same owner; connectivity blocked."},
        BrokenMeshCase{"untagged", [](FlowfieldMesh& m) { m.boundaryEdges.pop_back(); },
                       "Mesh has an unpaired, untagged cell edge; connectivity blocked."},
        BrokenMeshCase{"badBoundaryCell", [](FlowfieldMesh& m) { m.boundaryEdges[0].cell = -1; },
                       "Boundary edge references an invalid node or cell; connectivity blocked."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EulerConnectivity, ZeroLengthBoundaryEdgeHasNoNormal)
{
    FlowfieldMesh mesh = rectangleMesh(1, 1, 0.0, 1.0, 0.0, 1.0);
    // The added edge starts and ends at node 0. Dividing by its zero length would give a NaN
    // normal, so the normal must stay zero and the connectivity valid. It was appended last, which
    // is why faces.back() finds it.
    mesh.boundaryEdges.push_back({0, 0, FlowfieldBoundaryLabel::Wall, 0});
    const EulerConnectivity c = buildEulerConnectivity(mesh);
    ASSERT_TRUE(c.valid);
    const EulerFace& f = c.faces.back();
    EXPECT_EQ(f.length, 0.0);
    EXPECT_EQ(f.nx, 0.0);
    EXPECT_EQ(f.nr, 0.0);
}

// The tolerance is relative for components larger than 1 and absolute below that, because mass and
// energy fluxes differ by many orders of magnitude.
void expectFluxNear(const EulerFlux& a, const EulerFlux& b, double tol)
{
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(a[k], b[k], tol * std::max(1.0, std::fabs(b[k]))) << k;
}

TEST(EulerFlux, PhysicalFluxClosedForm)
{
    const EulerPrimitiveState w{1.2, 100.0, 30.0, 2e5};
    const double nx = 0.6, nr = 0.8, gamma = 1.4;
    // The normal speed is 60 + 24 = 84 m/s and the energy 5e5 + 6540 = 506540 J/m³. The mass flux
    // is therefore 1.2 · 84 = 100.8, and pressure enters only the momentum and energy rows.
    const double un = 100.0 * 0.6 + 30.0 * 0.8;
    const double e = 2e5 / 0.4 + 0.5 * 1.2 * (100.0 * 100.0 + 30.0 * 30.0);
    expectFluxNear(eulerPhysicalFlux(w, nx, nr, gamma),
                   {1.2 * un, 1.2 * 100.0 * un + 2e5 * nx, 1.2 * 30.0 * un + 2e5 * nr, un * (e + 2e5)}, 1e-14);
}

// With no jump across the face the HLL average must add no dissipation of its own.
TEST(EulerFlux, EqualStatesGiveThePhysicalFlux)
{
    const EulerPrimitiveState w{1.2, 100.0, 0.0, 2e5};
    expectFluxNear(eulerHllFlux(w, w, 0.6, 0.8, 1.4), eulerPhysicalFlux(w, 0.6, 0.8, 1.4), 1e-12);
}

TEST(EulerFlux, SupersonicStatesAreFullyUpwind)
{
    // Both sound speeds are about 374 m/s, so at 5000 and 4000 m/s no wave runs upstream. The flux
    // is then the left one itself and not an average, which allows exact comparison.
    const EulerPrimitiveState left{1.0, 5000.0, 0.0, 1e5};
    const EulerPrimitiveState right{0.3, 4000.0, 10.0, 3e4};
    const EulerFlux f = eulerHllFlux(left, right, 1.0, 0.0, 1.4);
    const EulerFlux expected = eulerPhysicalFlux(left, 1.0, 0.0, 1.4);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(f[k], expected[k]);
    // Reversed flow along the normal takes the right state.
    const EulerFlux back = eulerHllFlux(right, left, -1.0, 0.0, 1.4);
    const EulerFlux backExpected = eulerPhysicalFlux(left, -1.0, 0.0, 1.4);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(back[k], backExpected[k]);
}

// What leaves one cell has to enter the other, so swapping the states and turning the normal may
// only change the sign. The normal speeds of 166 and 197 m/s are below the sound speeds of about
// 437 and 397, so both states contribute to the flux.
TEST(EulerFlux, ConservativeAcrossAFace)
{
    const EulerPrimitiveState l{1.1, 200.0, 10.0, 150000.0};
    const EulerPrimitiveState r{0.8, 250.0, -5.0, 90000.0};
    const EulerFlux a = eulerHllFlux(l, r, 0.8, 0.6, 1.4);
    const EulerFlux b = eulerHllFlux(r, l, -0.8, -0.6, 1.4);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(a[k] + b[k], 0.0, 1e-9 * std::max(1.0, std::fabs(b[k])));
}

// Holds the gas and chamber values only. Tests that need an ambient state or a far-field choice
// set it on their own copy.
EulerSolverSettings ghostSettings()
{
    EulerSolverSettings s;
    s.gamma = 1.4;
    s.gasConstantJKgK = 287.0;
    s.chamberTotalPressurePa = 1e6;
    s.chamberTotalTemperatureK = 3000.0;
    return s;
}

TEST(EulerGhost, InletClampsAndUsesTheIsentropicSpeed)
{
    const EulerSolverSettings s = ghostSettings();
    // The interior pressure is held between 5% and 99.9% of the chamber pressure: 2 MPa becomes
    // 0.999 MPa and 0 becomes 0.05 MPa. The upper limit keeps the inflow moving, at about 41.5
    // m/s, where the full chamber pressure would give zero speed.
    for (const auto& [interiorP, pb] : {std::pair{2e6, 0.999e6}, std::pair{0.0, 0.05e6}}) {
        const EulerPrimitiveState g =
            eulerBoundaryGhost(FlowfieldBoundaryLabel::Inlet, {1.0, 0.0, 0.0, interiorP}, -1.0, 0.0, s);
        EXPECT_DOUBLE_EQ(g.p, pb);
        const double tb = 3000.0 * std::pow(pb / 1e6, 0.4 / 1.4);
        EXPECT_NEAR(g.rho, pb / (287.0 * tb), 1e-12);
        // V along the inward normal (+x for an outward normal -x).
        EXPECT_NEAR(g.ux, std::sqrt(2.0 * 1.4 * 287.0 / 0.4 * (3000.0 - tb)), 1e-9);
        EXPECT_EQ(g.ur, 0.0);
    }
}

// At 2000 m/s the outflow is supersonic (sound speed about 374) and the interior state is copied.
// At 50 m/s the ambient pressure is imposed and the density follows isentropically, 0.5^(1/1.4) ≈
// 0.61.
TEST(EulerGhost, OutletRows)
{
    EulerSolverSettings s = ghostSettings();
    s.ambientPressurePa = 5e4;
    s.ambientTemperatureK = 300.0;
    const EulerPrimitiveState supersonic{1.0, 2000.0, 0.0, 1e5};
    const EulerPrimitiveState g = eulerBoundaryGhost(FlowfieldBoundaryLabel::Outlet, supersonic, 1.0, 0.0, s);
    EXPECT_EQ(g.p, supersonic.p);
    EXPECT_EQ(g.ux, supersonic.ux);
    const EulerPrimitiveState subsonic{1.0, 50.0, 0.0, 1e5};
    const EulerPrimitiveState po = eulerBoundaryGhost(FlowfieldBoundaryLabel::Outlet, subsonic, 1.0, 0.0, s);
    EXPECT_EQ(po.p, 5e4);
    EXPECT_NEAR(po.rho, std::pow(0.5, 1.0 / 1.4), 1e-14);
    // An ambient pressure of zero means there is none to impose, so even the subsonic outlet
    // copies the interior.
    s.ambientPressurePa = 0.0;
    const EulerPrimitiveState none = eulerBoundaryGhost(FlowfieldBoundaryLabel::Outlet, subsonic, 1.0, 0.0, s);
    EXPECT_EQ(none.p, subsonic.p);
    EXPECT_EQ(none.rho, subsonic.rho);
}

TEST(EulerGhost, WallMirrorsAndAxisCopies)
{
    const EulerSolverSettings s = ghostSettings();
    const EulerPrimitiveState w{1.0, 100.0, 40.0, 1e5};
    // Only the velocity along the normal changes sign, so averaging the ghost with the cell gives
    // no flow through the wall. The tangential 100 m/s stays.
    const EulerPrimitiveState g = eulerBoundaryGhost(FlowfieldBoundaryLabel::Wall, w, 0.0, 1.0, s);
    EXPECT_EQ(g.ux, 100.0);
    EXPECT_EQ(g.ur, -40.0);
    const EulerPrimitiveState a = eulerBoundaryGhost(FlowfieldBoundaryLabel::Axis, w, 0.0, -1.0, s);
    EXPECT_EQ(a.ur, 40.0);
    const EulerPrimitiveState n = eulerBoundaryGhost(FlowfieldBoundaryLabel::None, w, 0.0, -1.0, s);
    EXPECT_EQ(n.p, w.p);
}

TEST(EulerGhost, ReflectiveFarfieldInflowIsAmbientAtRest)
{
    EulerSolverSettings s = ghostSettings();
    s.ambientPressurePa = 101325.0;
    s.ambientTemperatureK = 288.15;
    // Selects the reflective far field. The interior velocity of -20 against an outward +x normal
    // is inflow, so the ghost ignores the interior's pressure and speed and takes density from the
    // ambient gas law, about 1.225 kg/m³.
    s.farfieldBc = 1;
    const EulerPrimitiveState g = eulerBoundaryGhost(FlowfieldBoundaryLabel::Farfield, {1.0, -20.0, 0.0, 9e4}, 1.0, 0.0, s);
    EXPECT_NEAR(g.rho, 101325.0 / (287.0 * 288.15), 1e-12);
    EXPECT_EQ(g.ux, 0.0);
    EXPECT_EQ(g.ur, 0.0);
    EXPECT_EQ(g.p, 101325.0);
}

TEST(EulerGhost, CharacteristicRows)
{
    const double pa = 101325.0, rhoa = 1.225;
    EulerPrimitiveState g;
    // An interior already at ambient has to be left at ambient, or a quiet far field would start
    // to move by itself.
    ASSERT_TRUE(characteristicFarfieldGhost({rhoa, 0.0, 0.0, pa}, 1.0, 0.0, 1.4, pa, rhoa, g));
    EXPECT_NEAR(g.rho, rhoa, 1e-3 * rhoa);
    EXPECT_NEAR(g.p, pa, 1e-3 * pa);
    EXPECT_LT(std::fabs(g.ux), 0.01);
    const double a = std::sqrt(1.4 * 1e5 / 1.0);
    // Inflow at three times the sound speed carries no information outwards, so the ghost is the
    // ambient state exactly.
    ASSERT_TRUE(characteristicFarfieldGhost({1.0, -3.0 * a, 0.0, 1e5}, 1.0, 0.0, 1.4, pa, rhoa, g));
    EXPECT_EQ(g.rho, rhoa);
    EXPECT_EQ(g.p, pa);
    EXPECT_EQ(g.ux, 0.0);
    // Zero ambient pressure and gamma = 1 are both refused. The sevens show that a refused call
    // leaves the caller's state alone, so it can still be used for a fallback.
    EulerPrimitiveState untouched{7.0, 7.0, 7.0, 7.0};
    EXPECT_FALSE(characteristicFarfieldGhost({rhoa, 0.0, 0.0, pa}, 1.0, 0.0, 1.4, 0.0, rhoa, untouched));
    EXPECT_FALSE(characteristicFarfieldGhost({rhoa, 0.0, 0.0, pa}, 1.0, 0.0, 1.0, pa, rhoa, untouched));
    EXPECT_EQ(untouched.rho, 7.0);
    // Subsonic outflow: physical ghost that keeps the interior tangential velocity.
    ASSERT_TRUE(characteristicFarfieldGhost({1.0, 100.0, 25.0, 1e5}, 1.0, 0.0, 1.4, pa, rhoa, g));
    EXPECT_GT(g.rho, 0.0);
    EXPECT_GT(g.p, 0.0);
    EXPECT_EQ(g.ur, 25.0);
}

}  // namespace
}  // namespace thlm
