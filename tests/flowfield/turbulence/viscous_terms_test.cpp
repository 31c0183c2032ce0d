// The viscous operators on hand-built uniform grids, checked against closed forms of the
// axisymmetric stress and heat-flux terms.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/turbulence/viscous_flux.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include "tests/flowfield/euler/euler_test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace thlm {
namespace {

// Each test samples an analytic state at the cell centres of a small uniform grid, lets the
// Green-Gauss routine turn it into gradients, and feeds both to the viscous flux routines. The
// residuals are then compared with values worked out by hand. Grid holds the mesh with its
// connectivity and face geometry, stateFrom fills the cells, and runViscous runs the whole chain
// in its required order: gradients, hoop source, faces. Some tests call the face routine again for
// one face at a time, reusing the gradients that runViscous returns.
constexpr double kR = 287.0;
constexpr double kMu = 2.0e-5;
// Equals γR/(γ − 1) = 1.4 · 287 / 0.4, so it agrees with the gas constant and γ used below. With
// kMu and kPr it gives a conductivity of about 0.0279 W/(m K).
constexpr double kCp = 1004.5;
constexpr double kPr = 0.72;

// The wall's thermal condition keeps its default here; tests that need a fixed wall temperature
// set it on their own copy.
EulerSolverSettings viscousSettings()
{
    EulerSolverSettings s;
    s.gasConstantJKgK = kR;
    s.gamma = 1.4;
    s.viscous = true;
    s.transport.valid = true;
    s.transport.refTemperatureK = 300.0;
    s.transport.refViscosityPaS = kMu;
    s.transport.prandtl = kPr;
    s.transport.cpJkgK = kCp;
    s.transport.omega = 0.0;  // constant properties: the closed forms below assume them
    return s;
}

// A uniform grid away from the axis; every edge Farfield unless told otherwise.
struct Grid {
    // Eight cells over 0.08 m each way make square cells of 0.01 m, so the line between
    // neighbouring centres crosses their face at its midpoint.
    int nx = 8;
    int nr = 8;
    double x0 = 0.0, x1 = 0.08, r0 = 0.1, r1 = 0.18;
    FlowfieldMesh mesh;
    EulerConnectivity conn;
    std::vector<double> area, radius, volume;
    std::vector<FaceViscGeom> geom;

    // The last two labels are the lower and the upper edge: the wall tests put the axis third and
    // the wall fourth.
    explicit Grid(test::RectangleLabels labels = {FlowfieldBoundaryLabel::Farfield, FlowfieldBoundaryLabel::Farfield,
                                                  FlowfieldBoundaryLabel::Farfield, FlowfieldBoundaryLabel::Farfield})
    {
        // The order matters: the connectivity is built from the mesh, and the face geometry from
        // both.
        mesh = test::rectangleMesh(nx, nr, x0, x1, r0, r1, labels);
        conn = buildEulerConnectivity(mesh);
        for (const FlowfieldMeshCell& c : mesh.cells) {
            area.push_back(c.area);
            radius.push_back(c.r);
            // Volume per radian, to match face areas taken as length times rMid; the factor 2π is
            // left out on both sides.
            volume.push_back(c.area * c.r);
        }
        geom = buildFaceViscGeom(mesh, conn);
    }
    // The radial index runs fastest, so cell(4, 4) is 36 and cells 0 and 1 are radial neighbours.
    int cell(int i, int j) const { return i * nr + j; }
    // True for cells at least two away from every edge, here i and j from 2 to 5. One layer is not
    // enough: a face flux uses the gradients of both its cells, and an edge cell's gradient
    // depends on the boundary values.
    bool deepInside(int c) const
    {
        const FlowfieldMeshCell& m = mesh.cells[c];
        return m.i >= 2 && m.i < nx - 2 && m.j >= 2 && m.j < nr - 2;
    }
};

// Residuals of the full viscous loop (hoop source plus every face) for a state.
struct ViscousRun {
    // The gradients are kept beside the residuals so that a test can point a new ViscousFluxInputs
    // at them.
    std::vector<Vec2> gux, gur, gT;
    std::vector<EulerResidual4> R;
    std::vector<double> spec;
};

ViscousRun runViscous(const Grid& g, const std::vector<EulerPrimitiveState>& W, const EulerSolverSettings& s)
{
    ViscousRun run;
    greenGaussViscousGradients(g.mesh.cells, g.conn, W, s, g.area, kR, run.gux, run.gur, run.gT);
    // The flux routines add to these arrays, so they must be sized and zeroed first.
    run.R.assign(W.size(), EulerResidual4{});
    run.spec.assign(W.size(), 0.0);
    // Holds pointers and owns nothing: the grid, the state, the settings and the gradients must
    // outlive every call that uses it.
    ViscousFluxInputs in;
    in.faces = &g.conn.faces;
    in.W = &W;
    in.gradUx = &run.gux;
    in.gradUr = &run.gur;
    in.gradT = &run.gT;
    in.faceViscGeom = &g.geom;
    in.cellVolume = &g.volume;
    in.settings = &s;
    in.gasConstant = kR;
    in.gamma = 1.4;
    // The cell range is half open, so 0 to W.size() covers every cell once.
    addViscousHoopSource(in, g.area, g.radius, 0, static_cast<int>(W.size()), run.R.data());
    for (int f = 0; f < static_cast<int>(g.conn.faces.size()); ++f)
        accumulateViscousFaceFlux(in, f, run.R.data(), run.spec.data());
    return run;
}

// Samples the function at each cell centre, in mesh order. The states are given as density, axial
// velocity, radial velocity and pressure, so a wanted temperature T goes in as p = ρRT.
std::vector<EulerPrimitiveState> stateFrom(const Grid& g, const std::function<EulerPrimitiveState(double, double)>& at)
{
    std::vector<EulerPrimitiveState> W;
    for (const FlowfieldMeshCell& c : g.mesh.cells)
        W.push_back(at(c.x, c.r));
    return W;
}

TEST(ViscousGradients, FaceNormalCorrectionReplacesTheLineComponent)
{
    double gx = 2.0, gr = 5.0;
    // The centres differ by 3 − 0 and invD is 0.5, so the slope along the line is 1.5. It replaces
    // the 2.0 along x, while the component across the line stays at 5.0.
    faceNormalCorrectGradient(gx, gr, 0.0, 3.0, 0.5, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(gx, 1.5);
    EXPECT_DOUBLE_EQ(gr, 5.0);
    // No geometry, no correction.
    faceNormalCorrectGradient(gx, gr, 0.0, 3.0, 0.0, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(gx, 1.5);
}

TEST(ViscousGradients, GreenGaussIsExactForLinearFields)
{
    const Grid g;
    const double a = 3.0, b = -7.0, c = 11.0;
    auto phiAt = [&](double x, double r) { return a + b * x + c * r; };
    std::vector<double> phi;
    for (const FlowfieldMeshCell& cell : g.mesh.cells)
        phi.push_back(phiAt(cell.x, cell.r));
    std::vector<Vec2> grad;
    // The boundary value at the face midpoint makes every cell exact, edges included.
    const auto& nodes = g.mesh.nodes;
    // A linear field's mean over a straight edge is its midpoint value. Interior faces need no
    // such help, since on even spacing the average of the two centres is that same value.
    greenGaussScalarGradient(g.conn, phi, g.area, grad, [&](const EulerFace& f) {
        return phiAt(0.5 * (nodes[f.nodeA].x + nodes[f.nodeB].x), 0.5 * (nodes[f.nodeA].r + nodes[f.nodeB].r));
    });
    for (std::size_t i = 0; i < grad.size(); ++i) {
        EXPECT_NEAR(grad[i].x, b, 1e-9) << i;
        EXPECT_NEAR(grad[i].r, c, 1e-9) << i;
    }
    // Velocities and temperature of the viscous gradients: exact in interior cells.
    const EulerSolverSettings s = viscousSettings();
    const auto W = stateFrom(g, [&](double x, double r) {
        const double T = 400.0 + 1000.0 * x + 500.0 * r;
        // The density is constant, so p/(ρR) gives back the linear temperature and its slopes of
        // 1000 and 500 K/m.
        return EulerPrimitiveState{1.2, 10.0 + 100.0 * x, -20.0 * r, 1.2 * kR * T};
    });
    std::vector<Vec2> gux, gur, gT;
    greenGaussViscousGradients(g.mesh.cells, g.conn, W, s, g.area, kR, gux, gur, gT);
    for (int i = 0; i < static_cast<int>(W.size()); ++i) {
        const FlowfieldMeshCell& m = g.mesh.cells[i];
        // Edge cells take their outer face values from the boundary treatment instead of the
        // linear field.
        if (m.i == 0 || m.j == 0 || m.i == g.nx - 1 || m.j == g.nr - 1)
            continue;
        EXPECT_NEAR(gux[i].x, 100.0, 1e-8);
        EXPECT_NEAR(gux[i].r, 0.0, 1e-8);
        EXPECT_NEAR(gur[i].r, -20.0, 1e-8);
        EXPECT_NEAR(gT[i].x, 1000.0, 1e-7);
        EXPECT_NEAR(gT[i].r, 500.0, 1e-7);
    }
}

TEST(ViscousGradients, AnEmptyBoundaryFunctionTakesTheOwnerValue)
{
    const Grid g;
    const std::vector<double> phi(g.mesh.cells.size(), 4.25);
    std::vector<Vec2> grad;
    // With 4.25 on every face the sum reduces to the face normals around a closed cell, which
    // cancel.
    greenGaussScalarGradient(g.conn, phi, g.area, grad, {});
    for (const Vec2& v : grad) {
        EXPECT_NEAR(v.x, 0.0, 1e-9);
        EXPECT_NEAR(v.r, 0.0, 1e-9);
    }
}

TEST(ViscousGradients, WallAndAxisFaceValues)
{
    // Axis below, wall above: the wall is no-slip, the axis holds u_r = 0.
    const Grid g({FlowfieldBoundaryLabel::Inlet, FlowfieldBoundaryLabel::Outlet, FlowfieldBoundaryLabel::Axis,
                  FlowfieldBoundaryLabel::Wall});
    EulerSolverSettings s = viscousSettings();
    const double T = 500.0;
    const auto W = stateFrom(g, [&](double, double) { return EulerPrimitiveState{1.0, 30.0, 4.0, kR * T}; });
    std::vector<Vec2> gux, gur, gT;
    greenGaussViscousGradients(g.mesh.cells, g.conn, W, s, g.area, kR, gux, gur, gT);
    const double dr = (g.r1 - g.r0) / g.nr;
    // Column 4 lies away from inlet and outlet, so only the wall or the axis acts on the radial
    // differences.
    const int top = g.cell(4, g.nr - 1);
    const int bottom = g.cell(4, 0);
    EXPECT_NEAR(gux[top].r, -30.0 / dr, 1e-9);  // no-slip face 0 above, 30 below
    EXPECT_NEAR(gur[top].r, -4.0 / dr, 1e-9);
    EXPECT_NEAR(gT[top].r, 0.0, 1e-9);  // adiabatic: the wall takes the cell's temperature
    EXPECT_NEAR(gux[bottom].r, 0.0, 1e-9);
    EXPECT_NEAR(gur[bottom].r, 4.0 / dr, 1e-9);  // 4 above, 0 on the axis
    // Value 1 holds the wall at wallTemperatureK. The top cell's slope becomes (300 − 500) / 0.01
    // = −20000 K/m; the same output vectors are passed again, so the call must replace the old
    // gradients.
    s.wallThermal = 1;
    s.wallTemperatureK = 300.0;
    greenGaussViscousGradients(g.mesh.cells, g.conn, W, s, g.area, kR, gux, gur, gT);
    EXPECT_NEAR(gT[top].r, (300.0 - T) / dr, 1e-7);
}

TEST(ViscousFlux, UniformStatesCarryNoFlux)
{
    const Grid g({FlowfieldBoundaryLabel::Inlet, FlowfieldBoundaryLabel::Outlet, FlowfieldBoundaryLabel::Farfield,
                  FlowfieldBoundaryLabel::Farfield});
    const EulerSolverSettings s = viscousSettings();
    // At rest with one temperature, and in uniform motion away from walls.
    for (const double u : {0.0, 250.0}) {
        // The radial velocity must be zero: a uniform u_r still stretches the gas around the axis
        // at the rate u_r/r and would give a hoop stress.
        const auto W = stateFrom(g, [&](double, double) { return EulerPrimitiveState{0.8, u, 0.0, 0.8 * kR * 900.0}; });
        const ViscousRun run = runViscous(g, W, s);
        for (const EulerResidual4& r : run.R) {
            // Compared exactly, because viscous stress and heat conduction carry no mass.
            EXPECT_EQ(r.rho, 0.0);
            EXPECT_NEAR(r.mx, 0.0, 1e-14);
            EXPECT_NEAR(r.mr, 0.0, 1e-14);
            EXPECT_NEAR(r.e, 0.0, 1e-12);
        }
    }
}

// The expected force is (1/r) d(rτ)/dr with τ = μ du/dr. For the linear shear τ is constant and
// only the growth of the face area with r remains, μS/r. The parabola adds the change of τ itself.
// Both are exact on this grid, since centre differences give the slope of a quadratic at the face
// midpoint.
TEST(ViscousFlux, ShearLayersMatchTheAxisymmetricClosedForms)
{
    const Grid g;
    const EulerSolverSettings s = viscousSettings();
    const double rho = 1.1, T = 350.0;
    const double S = 400.0, a = 2.0e4;
    struct Case {
        const char* name;
        std::function<double(double)> ux;
        std::function<double(double)> forcePerVolume;  // at the cell radius
    };
    const Case cases[] = {
        {"linear shear", [&](double r) { return S * (r - g.r0); }, [&](double rc) { return kMu * S / rc; }},
        {"parabolic", [&](double r) { return a * (r - g.r0) * (r - g.r0); },
         [&](double rc) { return kMu * (2.0 * a + 2.0 * a * (rc - g.r0) / rc); }},
    };
    for (const Case& c : cases) {
        const auto W = stateFrom(g, [&](double, double r) { return EulerPrimitiveState{rho, c.ux(r), 0.0, rho * kR * T}; });
        const ViscousRun run = runViscous(g, W, s);
        for (int i = 0; i < static_cast<int>(W.size()); ++i) {
            if (!g.deepInside(i))
                continue;
            const double expected = c.forcePerVolume(g.radius[i]);
            // Dividing by the per-radian volume turns the summed face fluxes into force per
            // volume. For the linear shear at r = 0.145 that is 2e-5 · 400 / 0.145, about 0.055
            // N/m³.
            EXPECT_NEAR(run.R[i].mx / g.volume[i], expected, 1e-9 * std::abs(expected)) << c.name << " cell " << i;
            // The shear stress also acts radially on the two axial faces of a cell, but it is
            // equal on both and cancels.
            EXPECT_NEAR(run.R[i].mr, 0.0, 1e-12 * std::abs(expected) * g.volume[i]) << c.name;
        }
    }
    // τ_xr = μS on every interior radial face of the linear shear: one face at a time.
    const auto W = stateFrom(g, [&](double, double r) { return EulerPrimitiveState{rho, S * (r - g.r0), 0.0, rho * kR * T}; });
    ViscousRun run = runViscous(g, W, s);
    ViscousFluxInputs in;
    in.faces = &g.conn.faces;
    in.W = &W;
    in.gradUx = &run.gux;
    in.gradUr = &run.gur;
    in.gradT = &run.gT;
    in.faceViscGeom = &g.geom;
    in.cellVolume = &g.volume;
    in.settings = &s;
    in.gasConstant = kR;
    for (int f = 0; f < g.conn.interiorFaceCount; ++f) {
        const EulerFace& face = g.conn.faces[f];
        // Keeps the faces whose normal is radial; on the others the linear shear gives no axial
        // force.
        if (std::abs(face.nr) < 0.5)
            continue;
        // A new zeroed array for each face, so the owner's entry holds this face's contribution
        // alone.
        std::vector<EulerResidual4> R(W.size());
        // The null last argument asks for no spectral radius.
        accumulateViscousFaceFlux(in, f, R.data(), nullptr);
        // The owner receives the flux with a plus sign along the face normal. Dividing by nr
        // removes the normal's direction, so the check holds whichever cell owns the face.
        EXPECT_NEAR(R[face.owner].mx / (face.length * face.rMid * face.nr), kMu * S, 1e-12) << f;
    }
}

TEST(ViscousFlux, HeatFluxFollowsFourierAndAdiabaticWallsCarryNone)
{
    const double G = 2000.0;  // K/m
    const EulerSolverSettings s = viscousSettings();
    const double k = kCp * kMu / kPr;
    {
        const Grid g;
        // Gas at rest, so the energy flux is conduction alone, without work by shear stress. The
        // expected flux is k · G, about 55.8 W/m² on a radial face.
        const auto W = stateFrom(g, [&](double, double r) {
            return EulerPrimitiveState{1.0, 0.0, 0.0, kR * (600.0 + G * (r - g.r0))};
        });
        ViscousRun run = runViscous(g, W, s);
        // Filled by position, in the member order of ViscousFluxInputs; the null is a pointer that
        // runViscous leaves unassigned. Inserting or reordering members there would shift these
        // values.
        ViscousFluxInputs in{&g.conn.faces, &W, &run.gux, &run.gur, &run.gT, &g.geom, &g.volume, nullptr, &s, kR, 1.4};
        for (int f = 0; f < g.conn.interiorFaceCount; ++f) {
            const EulerFace& face = g.conn.faces[f];
            std::vector<EulerResidual4> R(W.size());
            accumulateViscousFaceFlux(in, f, R.data(), nullptr);
            // Heat flowing into the owner counts as positive. On faces with an axial normal nr is
            // 0, so the same line demands no flux there.
            EXPECT_NEAR(R[face.owner].e / (face.length * face.rMid), k * G * face.nr, 1e-9 * k * G) << f;
        }
    }
    // A moving gas against a hot wall: adiabatic carries shear and no heat, fixed T carries both.
    const Grid g({FlowfieldBoundaryLabel::Inlet, FlowfieldBoundaryLabel::Outlet, FlowfieldBoundaryLabel::Axis,
                  FlowfieldBoundaryLabel::Wall});
    const auto W = stateFrom(g, [&](double, double) { return EulerPrimitiveState{1.0, 100.0, 0.0, kR * 600.0}; });
    for (const int thermal : {0, 1}) {
        EulerSolverSettings ws = s;
        ws.wallThermal = thermal;
        ws.wallTemperatureK = 900.0;
        ViscousRun run = runViscous(g, W, ws);
        ViscousFluxInputs in{&g.conn.faces, &W, &run.gux, &run.gur, &run.gT, &g.geom, &g.volume, nullptr, &ws, kR, 1.4};
        // Boundary faces follow the interior ones in the face list.
        for (int f = g.conn.interiorFaceCount; f < static_cast<int>(g.conn.faces.size()); ++f) {
            const EulerFace& face = g.conn.faces[f];
            std::vector<EulerResidual4> R(W.size());
            accumulateViscousFaceFlux(in, f, R.data(), nullptr);
            if (face.label != FlowfieldBoundaryLabel::Wall) {
                EXPECT_EQ(R[face.owner].mx, 0.0);  // inlet, outlet and axis: no viscous flux
                EXPECT_EQ(R[face.owner].e, 0.0);
                continue;
            }
            const double dr = (g.r1 - g.r0) / g.nr;
            const double Af = face.length * face.rMid;
            // The wall row's Green-Gauss gradient: (0 − u)/dr.
            EXPECT_NEAR(R[face.owner].mx / Af, kMu * (-100.0 / dr), 1e-9);
            // For the fixed temperature this is 0.0279 · 300 / 0.01, about 837 W/m² into the gas.
            // The wall does not move, so shear does no work there and the adiabatic energy flux is
            // zero in spite of the drag.
            const double q = thermal == 1 ? k * (900.0 - 600.0) / dr : 0.0;
            // The tolerance is scaled by the fixed-temperature flux in both cases, because one
            // relative to q would be zero for the adiabatic wall.
            EXPECT_NEAR(R[face.owner].e / Af, q, 1e-9 * (k * 300.0 / dr)) << thermal;
        }
    }
}

TEST(ViscousFlux, DegenerateFacesFallBack)
{
    // A zero-length face carries nothing; coincident centroids leave the average uncorrected.
    Grid g;
    const EulerSolverSettings s = viscousSettings();
    const auto W = stateFrom(g, [&](double, double r) { return EulerPrimitiveState{1.0, 500.0 * r, 0.0, kR * 400.0}; });
    EulerConnectivity zero = g.conn;
    // Only the copied connectivity changes; the face geometry still comes from the intact grid, so
    // the zero length alone has to suppress the flux.
    zero.faces[0].length = 0.0;
    std::vector<Vec2> gux, gur, gT;
    greenGaussViscousGradients(g.mesh.cells, zero, W, s, g.area, kR, gux, gur, gT);
    ViscousFluxInputs in{&zero.faces, &W, &gux, &gur, &gT, &g.geom, &g.volume, nullptr, &s, kR, 1.4};
    std::vector<EulerResidual4> R(W.size());
    std::vector<double> spec(W.size(), 0.0);
    accumulateViscousFaceFlux(in, 0, R.data(), spec.data());
    EXPECT_EQ(R[zero.faces[0].owner].mx, 0.0);
    EXPECT_EQ(spec[zero.faces[0].owner], 0.0);

    FlowfieldMesh same = g.mesh;
    // Cells 0 and 1 share a face, and moving one centre onto the other makes their distance zero,
    // which must give invD = 0 and not a division by zero.
    same.cells[1].x = same.cells[0].x;
    same.cells[1].r = same.cells[0].r;
    const auto geom = buildFaceViscGeom(same, g.conn);
    for (std::size_t f = 0; f < geom.size(); ++f) {
        const EulerFace& face = g.conn.faces[f];
        const bool pair = (face.owner == 0 && face.neighbor == 1) || (face.owner == 1 && face.neighbor == 0);
        // Boundary faces have a negative neighbour index and thus no second centre, so they too
        // carry invD = 0.
        if (pair || face.neighbor < 0)
            EXPECT_EQ(geom[f].invD, 0.0) << f;
        else
            EXPECT_GT(geom[f].invD, 0.0) << f;
    }
}

TEST(ViscousFlux, SpectralRadiusIsTheDiffusionNumber)
{
    // ν = μ/ρ against α = k/(c_v ρ); with Pr < γ the thermal one is larger.
    const Grid g;
    const EulerSolverSettings s = viscousSettings();
    const double rho = 0.5;
    const auto W = stateFrom(g, [&](double, double) { return EulerPrimitiveState{rho, 0.0, 0.0, rho * kR * 300.0}; });
    ViscousRun run = runViscous(g, W, s);
    const double cv = kR / 0.4;
    // About 7.8e-5 m²/s against ν = 4e-5; their ratio is γ/Pr = 1.4 / 0.72.
    const double alpha = kCp * kMu / kPr / (cv * rho);
    // Needed for the check below to tell the two apart: if ν were the larger, the expected sum
    // would have to use it.
    ASSERT_GT(alpha, kMu / rho);
    const int c = g.cell(4, 4);
    double expected = 0.0;
    for (const EulerFace& f : g.conn.faces)
        if (f.owner == c || f.neighbor == c) {
            const double Af = f.length * f.rMid;
            // Each of the cell's four faces adds its share, whether the cell is owner or
            // neighbour, so a routine that credited only owners would fall short.
            expected += 2.0 * alpha * Af * Af / g.volume[c];
        }
    EXPECT_NEAR(run.spec[c], expected, 1e-12 * expected);
}

}  // namespace
}  // namespace thlm
