// The axisymmetric marcher against what must hold whatever the scheme: the HLLC flux of equal
// states and of supersonic states, a gas at rest between slip walls, free-stream preservation, the
// injection wall without injection, and the march's refusals, stops and convergence rules.

#include "smallflow/axisym.h"
#include "smallflow/axisym_flux.h"
#include "tests/smallflow/axisym_test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm::axisym {
namespace {

using Label = FlowfieldBoundaryLabel;

// Labels without a case of their own, Inlet among them, end in the default as a slip wall, so a
// mesh side left at its Inlet default closes the box instead of feeding it.
Boundary plainMapping(Label label, const Face&)
{
    switch (label) {
    case Label::Axis:
        return Boundary::Axis;
    case Label::Farfield:
        return Boundary::Farfield;
    case Label::Outlet:
        return Boundary::Outlet;
    default:
        return Boundary::Wall;
    }
}

// b is the reference. The tolerance is relative · (|b| + 1): the 1 keeps it above zero where the
// reference is 0, since a purely relative bound would demand exact equality there. With relative =
// 1e-12, a pressure of 1e5 may be off by about 1e-7 and a zero velocity by 1e-12.
void expectStateNear(const State& a, const State& b, double relative)
{
    for (size_t v = 0; v < 4; ++v)
        EXPECT_NEAR(a[v], b[v], relative * (std::abs(b[v]) + 1.0)) << "component " << v;
}

// A state is density, axial velocity, radial velocity and pressure. The set covers rest, subsonic
// motion and, in the third state, about 470 m/s against a sound speed near 306 m/s. The normals
// run along, across and oblique to the axis and must have unit length, as 0.28² + 0.96² = 1 does.
TEST(AxisymFlux, HllcOfEqualStatesIsThePhysicalFlux)
{
    const double gamma = 1.4;
    const State states[] = {{1.2, 0.0, 0.0, 1e5}, {1.2, 120.0, -30.0, 1e5}, {0.3, -400.0, 250.0, 2e4}, {5.0, 900.0, 10.0, 3e6}};
    const std::pair<double, double> normals[] = {{1.0, 0.0}, {0.0, 1.0}, {-0.6, 0.8}, {0.28, -0.96}};
    for (const State& w : states)
        for (const auto& [nx, nr] : normals)
            expectStateNear(hllcFlux(nx, nr, w, w, gamma), physicalFlux(nx, nr, w, gamma), 1e-12);
}

// When both sides cross the face faster than sound, no wave runs back upstream, so the flux is
// that of the upstream state alone. The two states differ in all four components, so a share of
// the downstream state in the flux would show at this tolerance.
TEST(AxisymFlux, SupersonicStatesAreFullyUpwind)
{
    const double gamma = 1.4;
    const State fast{1.0, 1000.0, 0.0, 1e5};   // c ≈ 374 m/s
    const State other{0.5, 900.0, 20.0, 4e4};  // c ≈ 335 m/s: both move right faster than sound
    expectStateNear(hllcFlux(1.0, 0.0, fast, other, gamma), physicalFlux(1.0, 0.0, fast, gamma), 1e-14);
    // Seen from the other side the same stream flows against the normal: the right state decides.
    expectStateNear(hllcFlux(-1.0, 0.0, other, fast, gamma), physicalFlux(-1.0, 0.0, fast, gamma), 1e-14);
}

TEST(AxisymFlux, StationaryContactPassesOnlyPressure)
{
    // Equal pressure, no velocity, different densities: HLLC resolves the contact exactly.
    const State l{1.0, 0.0, 0.0, 1e5}, r{0.1, 0.0, 0.0, 1e5};
    // The normal is axial, so the pressure of 1e5 appears as axial momentum flux, while mass,
    // radial momentum and energy must vanish. A flux that smeared the contact would carry mass
    // from the dense left side to the thin right side.
    const State f = hllcFlux(1.0, 0.0, l, r, 1.4);
    expectStateNear(f, {0.0, 1e5, 0.0, 0.0}, 1e-12);
}

TEST(AxisymState, ConservedAndPrimitiveRoundTrip)
{
    const State w{1.7, 310.0, -42.0, 2.5e5};
    const State u = toConserved(w, 1.25);
    // Total energy is p / (γ − 1) plus the kinetic energy: 1e6 + 0.85 · 97864 = 1083184.4. The
    // sign of the radial velocity drops out here, so only the round trip below shows that it
    // survives.
    EXPECT_DOUBLE_EQ(u[3], 2.5e5 / 0.25 + 0.5 * 1.7 * (310.0 * 310.0 + 42.0 * 42.0));
    expectStateNear(toPrimitive(u, 1.25), w, 1e-14);
}

TEST(AxisymGeometry, RefusesInvalidMeshesAndAMissingMapping)
{
    const Geometry invalid = buildGeometry(FlowfieldMesh(), plainMapping);
    EXPECT_FALSE(invalid.valid);
    EXPECT_EQ(invalid.message, QStringLiteral("The mesh is not valid."));
    EXPECT_TRUE(invalid.faces.empty());

    // The mesh is usable here and the mapping is an empty function object, so the refusal has to
    // come before the mapping is called.
    const Geometry unmapped = buildGeometry(test::rectangleMesh(0, 1, 0, 1, 3, 3), BoundaryMapping());
    EXPECT_FALSE(unmapped.valid);
    EXPECT_EQ(unmapped.message, QStringLiteral("The geometry needs a mapping from the mesh's boundary labels to boundary kinds."));

    // Without its last entry the topmost edge of the right side belongs to a single cell and
    // carries no label, so it can be neither an interior face nor a boundary face.
    FlowfieldMesh broken = test::rectangleMesh(0, 1, 0, 1, 3, 3);
    broken.boundaryEdges.pop_back();
    const Geometry open = buildGeometry(broken, plainMapping);
    EXPECT_FALSE(open.valid);
    EXPECT_EQ(open.message, QStringLiteral("Mesh connectivity: Mesh has an unpaired, untagged cell edge; connectivity blocked."));
}

TEST(AxisymGeometry, FacesCellsAndTheMappingCalls)
{
    const FlowfieldMesh mesh = test::rectangleMesh(0.0, 0.3, 0.0, 0.2, 3, 2);
    int calls = 0;
    // The mapping is asked once per boundary edge, 2 · 3 + 2 · 2 = 10 times here, with a face
    // whose geometry is already filled in. area is r · length, without the factor 2π, and a
    // neighbour of -1 marks a face with a cell on one side only.
    const Geometry g = buildGeometry(mesh, [&](Label label, const Face& f) {
        ++calls;
        EXPECT_GT(f.length, 0.0);
        EXPECT_DOUBLE_EQ(f.area, f.r * f.length);
        EXPECT_EQ(f.neighbour, -1);
        return plainMapping(label, f);
    });
    ASSERT_TRUE(g.valid) << g.message.toStdString();
    EXPECT_EQ(calls, int(mesh.boundaryEdges.size()));
    EXPECT_EQ(g.cellArea.size(), mesh.cells.size());
    EXPECT_NEAR(g.axialExtent, 0.2, 1e-15);
    // Every cell's faces close: Σ sign · length · n = 0.
    for (size_t c = 0; c < g.cellFaces.size(); ++c) {
        double sx = 0.0, sr = 0.0;
        // Neighbouring cells share one stored face with one normal, and the sign turns that normal
        // to suit the cell. One wrong sign would leave the sum at twice a face length, 0.2 here,
        // instead of at round-off.
        for (const auto& [face, sign] : g.cellFaces[c]) {
            sx += sign * g.faces[size_t(face)].length * g.faces[size_t(face)].nx;
            sr += sign * g.faces[size_t(face)].length * g.faces[size_t(face)].nr;
        }
        EXPECT_NEAR(sx, 0.0, 1e-15);
        EXPECT_NEAR(sr, 0.0, 1e-15);
        EXPECT_EQ(g.cellFaces[c].size(), 4u);
    }
    // An axis face lies at r = 0, so r · length is exactly zero and the face carries no flux,
    // whatever the states beside it.
    for (const Face& f : g.faces) {
        if (f.boundary == Boundary::Axis) {
            EXPECT_EQ(f.area, 0.0);
        }
    }
}

// What one march takes. state holds one conserved state per cell of geometry, and march updates it
// in place, so a test that compares against the start has to copy it first.
struct Box {
    Geometry geometry;
    Conditions conditions;
    std::vector<State> state;
};

// Gas at rest in a closed annulus or cylinder, every side a slip wall or the axis.
Box restingBox(double r0, const BoundaryMapping& mapping = plainMapping)
{
    Box b;
    test::RectangleSides sides;
    // An inner radius above zero needs a wall of its own; at zero the bottom side is the axis. The
    // top keeps its default Wall label, which closes the box.
    sides.bottom = r0 > 0.0 ? Label::Wall : Label::Axis;
    sides.left = Label::Wall;
    sides.right = Label::Wall;
    b.geometry = buildGeometry(test::rectangleMesh(0.0, 0.5, r0, r0 + 0.1, 12, 6, sides), mapping);
    b.conditions.gamma = 1.3;
    b.conditions.gasConstant = 300.0;
    b.state.assign(b.geometry.cellArea.size(), toConserved({2.0, 0.0, 0.0, 3e5}, 1.3));
    return b;
}

// Face areas grow with r, so the pressure forces on a cell do not cancel radially by themselves.
// The gas stays at rest only if the scheme's geometric term balances them to round-off, both
// beside the axis and in the annulus.
TEST(AxisymMarch, GasAtRestBetweenSlipWallsStaysAtRest)
{
    for (const double r0 : {0.0, 0.05}) {
        Box b = restingBox(r0);
        ASSERT_TRUE(b.geometry.valid);
        const std::vector<State> start = b.state;
        MarchSettings s;
        s.maxIterations = 200;
        // A tolerance this small keeps the march from converging, so all 200 iterations run and a
        // slow drift has time to build up.
        s.tolerance = 1e-30;
        const MarchResult r = march(b.geometry, b.conditions, s, b.state, {});
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.converged);
        EXPECT_EQ(r.iterations, 200);
        EXPECT_LT(r.update, 1e-12) << "inner radius " << r0;
        // Velocities stay at round-off against the sound speed (~470 m/s); density and energy keep their values.
        for (size_t c = 0; c < start.size(); ++c) {
            const State w = toPrimitive(b.state[c], 1.3);
            EXPECT_LT(std::hypot(w[1], w[2]), 1e-9);
            EXPECT_NEAR(b.state[c][0], start[c][0], 1e-12 * start[c][0]);
            EXPECT_NEAR(b.state[c][3], start[c][3], 1e-12 * start[c][3]);
        }
    }
}

TEST(AxisymMarch, UnknownKindsAndInjectionWithoutMassFluxAreSlipWalls)
{
    // A gas moving along an annulus, closed at both ends, marched a few iterations three ways.
    const auto run = [](Boundary top, double massFlux) {
        test::RectangleSides sides;
        sides.bottom = Label::Wall;
        sides.left = Label::Wall;
        sides.right = Label::Wall;
        const Geometry g = buildGeometry(test::rectangleMesh(0.0, 0.4, 0.05, 0.15, 10, 5, sides),
                                         [top](Label label, const Face& f) {
                                             // All four sides carry the Wall label, so the label
                                             // cannot single out the outer one. The normal does:
                                             // only a face pointing toward larger r passes nr >
                                             // 0.5.
                                             return f.nr > 0.5 && label == Label::Wall ? top : Boundary::Wall;
                                         });
        Conditions c;
        c.injectionMassFlux = massFlux;
        c.injectionTemperature = 2500.0;
        std::vector<State> state;
        // Density and pressure rise along x and the gas moves toward the outer wall at 10 m/s, so
        // that wall takes part in the result. In a gas at rest, differing wall treatments could go
        // unnoticed.
        for (size_t k = 0; k < g.cellArea.size(); ++k)
            state.push_back(toConserved({1.0 + 0.5 * g.cellX[k], 80.0 * g.cellR[k], 10.0, 1e5 * (1.0 + g.cellX[k])}, 1.4));
        MarchSettings s;
        s.maxIterations = 40;
        EXPECT_TRUE(march(g, c, s, state, {}).ok);
        return state;
    };
    const std::vector<State> wall = run(Boundary::Wall, 0.0);
    const std::vector<State> injection = run(Boundary::Injection, 0.0);
    const std::vector<State> unknown = run(Boundary(7), 0.0);
    const std::vector<State> none = run(Boundary::None, 0.0);
    for (size_t c = 0; c < wall.size(); ++c)
        for (size_t v = 0; v < 4; ++v) {
            EXPECT_DOUBLE_EQ(injection[c][v], wall[c][v]);
            EXPECT_DOUBLE_EQ(unknown[c][v], wall[c][v]);
            EXPECT_DOUBLE_EQ(none[c][v], wall[c][v]);
        }
    // With mass entering, the same march differs.
    const std::vector<State> fed = run(Boundary::Injection, 5.0);
    // Cells are numbered column by column from the lowest row, so the last one is in the top row
    // and touches the injecting wall, where the added mass shows first.
    EXPECT_GT(std::abs(fed.back()[0] - wall.back()[0]), 1e-6);
}

// 680 m/s is about Mach 2 against a sound speed near 340 m/s. The stream enters and leaves through
// far-field sides and slides along the axis, so a uniform start already is the solution and must
// stay so.
TEST(AxisymMarch, SupersonicFreeStreamIsPreserved)
{
    test::RectangleSides sides;
    sides.bottom = Label::Axis;
    sides.top = Label::Farfield;
    sides.left = Label::Farfield;
    sides.right = Label::Farfield;
    const Geometry g = buildGeometry(test::rectangleMesh(0.0, 1.0, 0.0, 0.5, 16, 8, sides), plainMapping);
    Conditions c;
    c.farfield = {1.225, 680.0, 0.0, 101325.0};
    std::vector<State> state(g.cellArea.size(), toConserved(c.farfield, 1.4));
    MarchSettings s;
    s.maxIterations = 100;
    s.tolerance = 1e-10;
    const MarchResult r = march(g, c, s, state, {});
    EXPECT_TRUE(r.converged);
    // The update is tiny from the start, so the march ends at the first iteration at which
    // convergence may count.
    EXPECT_EQ(r.iterations, 21);
    for (const State& u : state)
        expectStateNear(u, toConserved(c.farfield, 1.4), 1e-10);
}

// The box has 12 · 6 = 72 cells and the state one fewer. The size is checked before the first
// update, so the caller's state comes back unchanged.
TEST(AxisymMarch, RefusesAStateOfTheWrongSizeAndTouchesNothing)
{
    Box b = restingBox(0.0);
    std::vector<State> state(b.state.begin(), b.state.end() - 1);
    const std::vector<State> before = state;
    const MarchResult r = march(b.geometry, b.conditions, MarchSettings(), state, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("The state has 71 cells; the geometry has 72."));
    EXPECT_EQ(state, before);
    EXPECT_EQ(r.iterations, 0);

    std::vector<State> empty;
    // Both sizes are 0 here, so this refusal cannot come from the size comparison.
    EXPECT_FALSE(march(Geometry(), b.conditions, MarchSettings(), empty, {}).ok);
}

TEST(AxisymMarch, IterationLimitsStopsAndAcceptance)
{
    {
        Box b = restingBox(0.0);
        const std::vector<State> before = b.state;
        MarchSettings s;
        s.maxIterations = 0;
        const MarchResult r = march(b.geometry, b.conditions, s, b.state, {});
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.converged);
        EXPECT_EQ(r.iterations, 0);
        // With no iteration run, update keeps its starting value of 1, which cannot be mistaken
        // for a converged one.
        EXPECT_EQ(r.update, 1.0);
        EXPECT_EQ(r.outletMassFlow, 0.0);
        EXPECT_EQ(b.state, before);
    }
    {
        // Refused at iteration 0: nothing is updated.
        Box b = restingBox(0.0);
        // Extra axial momentum in one cell upsets the balance, so a single applied update would
        // change the state and break the comparison below.
        b.state[5][1] = 3.0;
        const std::vector<State> before = b.state;
        MarchSettings s;
        std::vector<int> calls;
        s.progress = [&](int k, double) {
            calls.push_back(k);
            return false;
        };
        // A stop asked for by the progress callback is not a failure: ok stays true and stopped
        // tells it apart from a run that used up its iterations.
        const MarchResult r = march(b.geometry, b.conditions, s, b.state, {});
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.stopped);
        EXPECT_FALSE(r.converged);
        EXPECT_EQ(r.iterations, 0);
        EXPECT_EQ(r.message, QStringLiteral("Stopped."));
        EXPECT_EQ(calls, std::vector<int>{0});
        EXPECT_EQ(b.state, before);
    }
    {
        // At rest the update is at round-off at once, yet convergence waits for iteration 21.
        Box b = restingBox(0.0);
        MarchSettings s;
        s.tolerance = 1.0;
        std::vector<int> calls;
        s.progress = [&](int k, double) {
            calls.push_back(k);
            return true;
        };
        const MarchResult r = march(b.geometry, b.conditions, s, b.state, {});
        EXPECT_TRUE(r.converged);
        EXPECT_EQ(r.iterations, 21);
        EXPECT_EQ(calls, std::vector<int>{0});
    }
    {
        Box b = restingBox(0.0);
        MarchSettings s;
        s.tolerance = 1.0;
        s.maxIterations = 120;
        int asked = 0;
        std::vector<int> calls;
        s.progress = [&](int k, double) {
            calls.push_back(k);
            return true;
        };
        // The last argument has the final word on convergence: while it returns false, the march
        // goes on even though the tolerance is met.
        const MarchResult r = march(b.geometry, b.conditions, s, b.state, [&](double, double) {
            ++asked;
            return false;
        });
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.converged);
        EXPECT_EQ(r.iterations, 120);
        // The question is put once per iteration from 21 to 119, which makes 99 calls. Progress is
        // reported at every 50th iteration, hence 0, 50 and 100.
        EXPECT_EQ(asked, 120 - 21);
        EXPECT_EQ(calls, (std::vector<int>{0, 50, 100}));
    }
}

// One NaN energy in one cell is enough. The march ends in the iteration that meets it and reports
// ok as false, unlike a stop or a spent iteration limit.
TEST(AxisymMarch, ANonFiniteStateEndsTheMarchWithItsIteration)
{
    Box b = restingBox(0.0);
    b.state[3][3] = std::numeric_limits<double>::quiet_NaN();
    const MarchResult r = march(b.geometry, b.conditions, MarchSettings(), b.state, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.iterations, 0);
    EXPECT_EQ(r.message, QStringLiteral("The march produced a value that is not finite at iteration 0."));
}

} // namespace
} // namespace thlm::axisym
