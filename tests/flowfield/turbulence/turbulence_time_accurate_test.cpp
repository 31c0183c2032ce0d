// The time-accurate RANS right-hand sides in a closed box: equilibrium at rest, conservation of
// mass and energy through walls, the destruction-only sources; and the SA and SST updates against
// their explicit and point-implicit closed forms and their clamps; and the steady and time-accurate
// marches building the same turbulence right-hand side from one state.

#include "flowfield/turbulence/turbulence_time_accurate.h"

#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/turbulence/viscous_gradients.h"
#include "tests/flowfield/euler/euler_test_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace thlm {
namespace {

// Checks the turbulence assemblies and updates against values that can be worked out by hand. An
// assembly reads a primitive state with its turbulence fields and fills the caller's vectors with
// residuals already multiplied by cell volume, along with the eddy viscosity and, for SST, the
// point-implicit rates. An update divides such residuals by the volume again and advances the
// turbulence fields in place, given the conserved state after the flow step and the primitive
// state before it. Most tests run one half alone, on the walled box or on a single cell with
// literal inputs. The last one compares the assemblies with the steady steps over a shared,
// non-uniform state.
EulerSolverSettings airSettings()
{
    EulerSolverSettings s;
    s.gamma = 1.4;
    s.gasConstantJKgK = 287.0;
    s.transport.valid = true;
    s.transport.refTemperatureK = 300.0;
    s.transport.refViscosityPaS = 1.8e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1005.0;
    s.transport.omega = 0.66;
    return s;
}

constexpr double kRho = 1.2;
constexpr double kMu = 1.8e-5;
// 1.2 · 287 · 300 = 103320 Pa, which puts the state at the transport reference temperature. The
// laminar viscosity is then exactly kMu, and the expected values below rely on that.
constexpr double kP = kRho * 287.0 * 300.0;

// A 5 × 5 box of cells over [0, 0.05] × [0.1, 0.15], walled on all four sides.
struct WalledBox {
    FlowfieldMesh mesh;
    EulerConnectivity conn;
    std::vector<double> area, volume, distance;
    WalledBox()
    {
        test::RectangleLabels walls;
        walls.upstream = walls.downstream = walls.bottom = walls.top = FlowfieldBoundaryLabel::Wall;
        mesh = test::rectangleMesh(5, 5, 0.0, 0.05, 0.1, 0.15, walls);
        conn = buildEulerConnectivity(mesh);
        for (const FlowfieldMeshCell& c : mesh.cells) {
            area.push_back(c.area);
            // Area times radius is the volume per radian of the ring that the cell sweeps about
            // the axis, so sources scale with this value and not with the plane area.
            volume.push_back(c.area * c.r);
            // The nearest of the four walls wins: 0.005 for a cell touching a wall, 0.025 for the
            // centre cell. A different box size needs these literals changed along with the
            // rectangleMesh arguments.
            distance.push_back(std::min({c.x, 0.05 - c.x, c.r - 0.1, 0.15 - c.r}));
        }
    }
    std::size_t n() const { return mesh.cells.size(); }
    // Row 2, column 2 of five, index 12, with its centre at (0.025, 0.125). It is the one cell
    // whose direct neighbours do not touch a wall either, so the wall value of k cannot reach its
    // diffusion balance through a neighbour's gradient.
    static std::size_t centre() { return 2 * 5 + 2; }
};

TEST(TransientRans, SstAtRestIsInEquilibriumAndDecays)
{
    const WalledBox box;
    const std::size_t n = box.n();
    const EulerSolverSettings s = airSettings();
    const std::vector<EulerPrimitiveState> W(n, EulerPrimitiveState{kRho, 0.0, 0.0, kP});
    const double k0 = 1e-4, w0 = 1.0;
    const std::vector<double> k(n, k0), omega(n, w0);
    std::vector<EulerConservedState> rhs;
    std::vector<double> kRhs, wRhs, spec, mut, kLin, wLin;
    const TransientSstRhsResult r = assembleTransientSstCoupledRhs(box.mesh, box.conn, W, k, omega, s, box.area,
                                                                   box.volume, box.distance, rhs, kRhs, wRhs, spec,
                                                                   mut, kLin, wLin);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("Transient k-omega SST coupled RHS assembled."));
    // Stops here on a wrong size, because the loop below indexes rhs up to n.
    ASSERT_EQ(rhs.size(), n);
    // Uniform pressure: the face fluxes and the hoop source p·A cancel in every cell.
    for (std::size_t i = 0; i < n; ++i) {
        const double scale = kP * box.area[i];
        // The mass flux has no natural scale at rest, so this bound is absolute. Momentum and
        // energy are measured against p·A, about 10 for a 0.01 × 0.01 cell, since their zeros come
        // from large pressure terms cancelling.
        EXPECT_NEAR(rhs[i].rho, 0.0, 1e-12) << i;
        EXPECT_NEAR(rhs[i].rhoUx, 0.0, 1e-10 * scale) << i;
        EXPECT_NEAR(rhs[i].rhoUr, 0.0, 1e-10 * scale) << i;
        EXPECT_NEAR(rhs[i].rhoE, 0.0, 1e-10 * scale) << i;
        EXPECT_NEAR(mut[i], kRho * k0 / w0, 1e-15) << i;
        EXPECT_GT(spec[i], 0.0) << i;
    }
    // Away from the walls k is uniform to the second neighbour: only destruction, β*ρkω·V and
    // β1ρω²·V (the k-omega set, F1 = 1 at d = 0.025), and the point-implicit rates β*ρω and 2β1ρω.
    const std::size_t c = WalledBox::centre();
    const double V = box.volume[c];
    // With V = 1e-4 · 0.125 = 1.25e-5 the expected value is −0.09 · 1.2 · 1e-4 · 1.25e-5 =
    // −1.35e-10, so the tolerance has to be relative. A fixed one such as 1e-9 would accept a zero
    // residual.
    EXPECT_NEAR(kRhs[c], -0.09 * kRho * k0 * w0 * V, 1e-12 * 0.09 * kRho * k0 * w0 * V);
    EXPECT_NEAR(wRhs[c], -0.075 * kRho * w0 * w0 * V, 1e-12 * 0.075 * kRho * V);
    // The rates are per unit volume, unlike the residuals: 0.09 · 1.2 = 0.108 here and 2 · 0.075 ·
    // 1.2 = 0.18 for ω. The factor 2 is the derivative of the quadratic ω² destruction.
    EXPECT_NEAR(kLin[c], 0.09 * kRho * w0, 1e-15);
    EXPECT_NEAR(wLin[c], 2.0 * 0.075 * kRho * w0, 1e-15);
    EXPECT_EQ(r.maxK, k0);
    EXPECT_EQ(r.minOmega, w0);
    EXPECT_EQ(r.invalidCount, 0);
    EXPECT_FALSE(r.limiterActive);
    EXPECT_NEAR(r.maxEddyViscosityRatio, kRho * k0 / w0 / kMu, 1e-9);
    EXPECT_NEAR(r.maxFaceEddyViscosity, kRho * k0 / w0, 1e-15);
    // Exactly zero although the cells beside the wall carry μt = 1.2e-4: the wall face must not
    // inherit the eddy viscosity of its cell.
    EXPECT_EQ(r.wallFaceEddyViscosity, 0.0);
}

TEST(TransientRans, ClosedBoxConservesMassAndEnergy)
{
    // A sheared, heated state inside walls: every interior flux cancels in pairs and the slip
    // ghosts and adiabatic walls pass no mass or energy, so the cell sums vanish.
    const WalledBox box;
    const std::size_t n = box.n();
    const EulerSolverSettings s = airSettings();
    std::vector<EulerPrimitiveState> W(n);
    for (std::size_t i = 0; i < n; ++i) {
        const FlowfieldMeshCell& c = box.mesh.cells[i];
        // Density, both velocity components and pressure all vary, so convection, shear work and
        // heat conduction are all active. A uniform state would meet the sums trivially.
        W[i] = {kRho * (1.0 + 2.0 * c.x), 40.0 * (c.r - 0.1) / 0.05, 5.0 * c.x / 0.05, kP * (1.0 + c.r)};
    }
    const std::vector<double> k(n, 2.0), omega(n, 300.0), nt(n, 1e-4);
    std::vector<EulerConservedState> rhs;
    std::vector<double> kRhs, wRhs, spec, mut, kLin, wLin, ntRhs;
    ASSERT_TRUE(assembleTransientSstCoupledRhs(box.mesh, box.conn, W, k, omega, s, box.area, box.volume,
                                               box.distance, rhs, kRhs, wRhs, spec, mut, kLin, wLin)
                    .ok);
    // Returns the signed sums of mass and energy, then the sums of their magnitudes. The
    // magnitudes set the round-off scale against which the signed sums must vanish. Momentum is
    // left out because wall pressure, wall shear and the hoop source legitimately change it.
    auto sums = [&](const std::vector<EulerConservedState>& v) {
        double mass = 0.0, energy = 0.0, massScale = 0.0, energyScale = 0.0;
        for (const EulerConservedState& e : v) {
            mass += e.rho;
            energy += e.rhoE;
            massScale += std::abs(e.rho);
            energyScale += std::abs(e.rhoE);
        }
        return std::array<double, 4>{mass, energy, massScale, energyScale};
    };
    const auto sst = sums(rhs);
    // Without this check an all-zero residual would pass the conservation tests with a tolerance
    // of zero.
    EXPECT_GT(sst[2], 0.0);
    EXPECT_NEAR(sst[0], 0.0, 1e-12 * sst[2]);
    EXPECT_NEAR(sst[1], 0.0, 1e-12 * sst[3]);
    // Writes into the same rhs as the SST call, so the SST sums have to be taken before this
    // point.
    const TransientSaRhsResult sa = assembleTransientSaCoupledRhs(box.mesh, box.conn, W, nt, s, box.area, box.volume,
                                                                  box.distance, rhs, ntRhs, spec, mut);
    ASSERT_TRUE(sa.ok);
    EXPECT_EQ(sa.message, QStringLiteral("Transient SA-noft2 coupled RHS assembled."));
    const auto sums2 = sums(rhs);
    EXPECT_NEAR(sums2[0], 0.0, 1e-12 * sums2[2]);
    EXPECT_NEAR(sums2[1], 0.0, 1e-12 * sums2[3]);
    for (std::size_t i = 0; i < n; ++i) {
        // Temperature comes from the ideal gas law T = p/(ρR). It differs from cell to cell here,
        // so the laminar viscosity must be evaluated per cell and kMu would not do.
        const double mu = s.transport.viscosity(W[i].p / (W[i].rho * 287.0));
        EXPECT_NEAR(mut[i], flowfieldSaTurbulentViscosity(W[i].rho, mu, 1e-4), 1e-18) << i;
    }
    EXPECT_EQ(sa.maxNuTilde, 1e-4);
}

TEST(TransientRans, AssembliesRefuseBadInputsAndTouchNothing)
{
    const WalledBox box;
    const std::size_t n = box.n();
    const std::vector<EulerPrimitiveState> W(n, EulerPrimitiveState{kRho, 0.0, 0.0, kP});
    EulerSolverSettings noTransport = airSettings();
    noTransport.transport.valid = false;
    std::vector<EulerConservedState> rhs(1);
    // Every output starts with one entry of 7.0, a size and value that no successful assembly on
    // 25 cells would leave, so a resize or a write before the input check shows up.
    std::vector<double> a(1, 7.0), b(1, 7.0), spec(1, 7.0), mut(1, 7.0), kl(1, 7.0), wl(1, 7.0);
    // All sizes are right here and only the transport flag is off. The SA call below has valid
    // transport and a ν̃ array one entry short, so each call isolates one of the two causes named
    // in the message.
    const TransientSstRhsResult sst = assembleTransientSstCoupledRhs(
        box.mesh, box.conn, W, std::vector<double>(n, 1.0), std::vector<double>(n, 1.0), noTransport, box.area,
        box.volume, box.distance, rhs, a, b, spec, mut, kl, wl);
    EXPECT_FALSE(sst.ok);
    EXPECT_EQ(sst.message, QStringLiteral("Transient k-omega SST RHS: invalid array sizes or transport model (valid "
                                          "solved transport properties are required and are never guessed)."));
    const TransientSaRhsResult sa = assembleTransientSaCoupledRhs(box.mesh, box.conn, W, std::vector<double>(n - 1),
                                                                  airSettings(), box.area, box.volume, box.distance,
                                                                  rhs, a, spec, mut);
    EXPECT_FALSE(sa.ok);
    EXPECT_EQ(sa.message, QStringLiteral("Transient SA-noft2 RHS: invalid array sizes or transport model (valid solved "
                                         "transport properties are required and are never guessed)."));
    // Both calls shared these vectors, so checking once at the end covers both refusals.
    EXPECT_EQ(rhs.size(), 1u);
    EXPECT_EQ(a, std::vector<double>(1, 7.0));
    EXPECT_EQ(spec, std::vector<double>(1, 7.0));
}

TEST(TransientRans, SaUpdateExplicitStepAndClamps)
{
    const EulerSolverSettings s = airSettings();
    const EulerPrimitiveState start{kRho, 0.0, 0.0, kP};
    // The new state: denser, same temperature, so ν = μ/ρ_new.
    const EulerConservedState U = primitiveToConserved({1.5, 0.0, 0.0, 1.5 * 287.0 * 300.0}, 1.4);
    const double nuNew = kMu / 1.5;
    struct Row {
        const char* what;
        double nt, rhs, expected;
        int low, high;
    };
    const double V = 2.0, dt = 1e-3;
    // The step acts on ρν̃: old density in the product, new density in the division. Row one gives
    // (1.2e-4 + 1e-3 · 0.6/2)/1.5 = 2.8e-4. Row two reaches 1.2e-4 − 5e-4 < 0 and is set to zero.
    // Row three would give about 33.3 and is held at 1e6 · 1.2e-5 = 12.
    const Row rows[] = {
        {"explicit", 1e-4, 0.6, (kRho * 1e-4 + dt * 0.6 / V) / 1.5, 0, 0},
        {"driven below zero", 1e-4, -1.0, 0.0, 1, 0},
        {"above 1e6 nu", 1e-4, 1e5, 1e6 * nuNew, 0, 1},
    };
    for (const Row& r : rows) {
        std::vector<double> nt{r.nt};
        const TransientSaUpdateResult out = flowfieldTransientSaUpdate({U}, {start}, nt, {r.rhs}, {V}, dt, s);
        // The tolerance is relative, so for the expected 0.0 it becomes zero and the clamp has to
        // deliver exact zero.
        EXPECT_NEAR(nt[0], r.expected, 1e-12 * r.expected) << r.what;
        EXPECT_EQ(out.lowClampedCells, r.low) << r.what;
        EXPECT_EQ(out.highClampedCells, r.high) << r.what;
        EXPECT_EQ(out.maxNuTilde, nt[0]) << r.what;
    }
    // Mismatched sizes change nothing.
    std::vector<double> nt{1e-4, 1e-4};
    // ν̃ has two entries while every other array has one. The update must leave ν̃ alone and count
    // no clamps.
    const TransientSaUpdateResult none = flowfieldTransientSaUpdate({U}, {start}, nt, {1.0}, {V}, dt, s);
    EXPECT_EQ(nt[0], 1e-4);
    EXPECT_EQ(none.lowClampedCells + none.highClampedCells, 0);
}

TEST(TransientRans, SstUpdateIsBackwardEulerForDestruction)
{
    const EulerSolverSettings s = airSettings();
    const EulerPrimitiveState start{kRho, 0.0, 0.0, kP};
    const EulerConservedState U = primitiveToConserved(start, 1.4);
    const double k0 = 0.5, w0 = 400.0, V = 0.25, dt = 2e-3;
    // dk/dt = −β*ωk and dω/dt = −βω² with the rates β*ρω and 2βρω: the update is k/(1 + Δt β*ω)
    // and ω − Δt βω²/(1 + 2Δt βω), positive for any Δt.
    const double kLin = 0.09 * kRho * w0, wLin = 2.0 * 0.075 * kRho * w0;
    std::vector<double> k{k0}, omega{w0};
    const TransientSstUpdateResult out =
        flowfieldTransientSstUpdate({U}, {start}, k, omega, {-0.09 * kRho * k0 * w0 * V},
                                    {-0.075 * kRho * w0 * w0 * V}, {kLin}, {wLin}, {V}, {0.01}, {0}, dt, s);
    // 0.5/1.072 ≈ 0.4664. Destruction of k is linear in k at fixed ω, so the linearised step is
    // the full backward Euler solution.
    EXPECT_NEAR(k[0], k0 / (1.0 + dt * 0.09 * w0), 1e-14);
    // 400 − 24/1.12 ≈ 378.57. Here the destruction is quadratic and the step is a single
    // linearisation; for very large Δt it tends to ω/2, which is why it stays positive.
    EXPECT_NEAR(omega[0], w0 - dt * 0.075 * w0 * w0 / (1.0 + 2.0 * dt * 0.075 * w0), 1e-10);
    EXPECT_EQ(out.kClampedCells, 0);
    EXPECT_EQ(out.omegaClampedCells, 0);
    EXPECT_EQ(out.maxK, k[0]);
    EXPECT_EQ(out.minOmega, omega[0]);

    // A wall cell ends at 60ν/(β1 d²) whatever was transported.
    for (const double transported : {1.0, 1e4, 1e9}) {
        std::vector<double> kw{k0}, ww{transported};
        flowfieldTransientSstUpdate({U}, {start}, kw, ww, {0.0}, {0.0}, {0.0}, {0.0}, {V}, {1e-4}, {1}, dt, s);
        EXPECT_NEAR(ww[0], 60.0 * (kMu / kRho) / (0.075 * 1e-8), 1e-3) << transported;
    }
    // A driven-negative k is floored and counted; an overshooting k is capped at max(2|u|², 1000).
    std::vector<double> kn{k0}, wn{w0};
    const TransientSstUpdateResult neg =
        flowfieldTransientSstUpdate({U}, {start}, kn, wn, {-1e6}, {0.0}, {0.0}, {0.0}, {V}, {0.01}, {0}, dt, s);
    EXPECT_EQ(kn[0], 0.0);
    EXPECT_EQ(neg.kClampedCells, 1);
    std::vector<double> kb{k0}, wb{w0};
    const TransientSstUpdateResult big =
        flowfieldTransientSstUpdate({U}, {start}, kb, wb, {1e9}, {0.0}, {0.0}, {0.0}, {V}, {0.01}, {0}, dt, s);
    EXPECT_EQ(kb[0], 1000.0);
    EXPECT_EQ(big.kClampedCells, 1);

    // Δt = 0 changes nothing.
    std::vector<double> kz{k0}, wz{w0};
    const TransientSstUpdateResult zero =
        flowfieldTransientSstUpdate({U}, {start}, kz, wz, {1.0}, {1.0}, {0.0}, {0.0}, {V}, {0.01}, {1}, 0.0, s);
    EXPECT_EQ(kz[0], k0);
    EXPECT_EQ(wz[0], w0);
    EXPECT_EQ(zero.kClampedCells + zero.omegaClampedCells, 0);
    // 1e300 and 0.0 are the starting extremes of the result, unchanged because no cell was folded
    // in. A caller must not read them as field values after a zero step.
    EXPECT_EQ(zero.minOmega, 1e300);
    EXPECT_EQ(zero.maxK, 0.0);
}

// A sheared, heated stream over a wall, with turbulence fields that vary from cell to cell: the
// steady step and the time-accurate assembly must build the same ρν̃, ρk and ρω right-hand sides
// (face fluxes and cell sources) and the same eddy viscosity, to the bit, or the two marches of
// one model would settle on different fields.
TEST(TransientRans, SteadyAndTimeAccurateMarchesBuildTheSameTurbulenceRightHandSides)
{
    test::RectangleLabels labels;
    labels.bottom = FlowfieldBoundaryLabel::Wall;
    labels.top = FlowfieldBoundaryLabel::Farfield;
    const int nx = 6, nr = 5;
    const FlowfieldMesh mesh = test::rectangleMesh(nx, nr, 0.0, 0.06, 0.1, 0.15, labels);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const std::size_t n = mesh.cells.size();
    const EulerSolverSettings s = airSettings();
    std::vector<double> area, volume, distance, radius;
    std::vector<EulerPrimitiveState> W;
    std::vector<double> nuTilde, k, omega;
    for (std::size_t i = 0; i < n; ++i) {
        const FlowfieldMeshCell& c = mesh.cells[i];
        area.push_back(c.area);
        volume.push_back(c.area * c.r);
        radius.push_back(c.r);
        const double y = c.r - 0.1;
        // The bottom is the only side labelled a wall here, so the distance is simply the height
        // above it, from 0.005 to 0.045 at the cell centres.
        distance.push_back(y);
        // Stays between about 270 K and 476 K over the cell centres, so the laminar viscosity
        // varies while temperature and pressure remain positive.
        const double T = 300.0 + 4000.0 * y - 900.0 * c.x;
        const double rho = 1.1 + 2.0 * c.x;
        W.push_back({rho, 40.0 * std::sqrt(y / 0.05) + 100.0 * c.x, 3.0 * std::sin(60.0 * c.x), rho * 287.0 * T});
        nuTilde.push_back(kMu / rho * (1.0 + 800.0 * y + 50.0 * c.x));
        k.push_back(0.5 + 30.0 * y + 5.0 * c.x * c.x);
        omega.push_back(2000.0 / (1.0 + 100.0 * y) + 300.0 * c.x);
    }
    std::vector<Vec2> gux, gur, gT;
    // The steady steps take these gradients as arguments, whereas the time-accurate assemblies
    // receive only the mesh and the state. Exact agreement below therefore also requires both
    // paths to use identical velocity gradients.
    greenGaussViscousGradients(mesh.cells, conn, W, s, area, s.gasConstantJKgK, gux, gur, gT);
    // The time-accurate assemblies receive neither this array nor the 0.5 passed to the steady
    // steps, so the residuals can match only if neither of them enters the right-hand side.
    const std::vector<double> spectral(n, 1.0);

    std::vector<EulerConservedState> rhs;
    std::vector<double> saRhs, saSpec, saMuT;
    ASSERT_TRUE(assembleTransientSaCoupledRhs(mesh, conn, W, nuTilde, s, area, volume, distance, rhs, saRhs, saSpec,
                                              saMuT)
                    .ok);
    // The steady step gets its own copy, which leaves nuTilde as the state both paths start from.
    // The same holds for kk and ww below.
    std::vector<double> nt = nuTilde, steadySaMuT(n, 0.0);
    std::vector<Vec2> gradNt(n);
    SaStepWorkspace saWork;
    ASSERT_TRUE(advanceSaEquation(conn, W, gux, gur, s, area, volume, distance, spectral, 0.5, nt, steadySaMuT, gradNt,
                                  saWork)
                    .ok);

    std::vector<double> kRhs, wRhs, sstSpec, sstMuT, kLin, wLin;
    ASSERT_TRUE(assembleTransientSstCoupledRhs(mesh, conn, W, k, omega, s, area, volume, distance, rhs, kRhs, wRhs,
                                               sstSpec, sstMuT, kLin, wLin)
                    .ok);
    std::vector<double> kk = k, ww = omega, steadySstMuT(n, 0.0);
    std::vector<Vec2> gk(n), gw(n);
    SstStepWorkspace sstWork;
    ASSERT_TRUE(advanceKOmegaSstEquation(conn, W, gux, gur, s, area, volume, 0.5, radius, distance, spectral, kk, ww,
                                         steadySstMuT, gk, gw, sstWork)
                    .ok);

    int sourcesThatMatter = 0;
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(saWork.R[i], saRhs[i]) << i;
        // The steady step must report the eddy viscosity of the state it was given, since the
        // assembly evaluates it from the unadvanced field.
        EXPECT_EQ(steadySaMuT[i], saMuT[i]) << i;
        EXPECT_EQ(sstWork.Rk[i], kRhs[i]) << i;
        EXPECT_EQ(sstWork.Rw[i], wRhs[i]) << i;
        EXPECT_EQ(steadySstMuT[i], sstMuT[i]) << i;
        // The point-implicit rates must agree as well: equal residuals with different rates would
        // still give different updates.
        EXPECT_EQ(sstWork.closure[i].kLin, kLin[i]) << i;
        EXPECT_EQ(sstWork.closure[i].wLin, wLin[i]) << i;
        // The fixture is one where the sources weigh in the balance, not only the face fluxes.
        const SstClosure& cl = sstWork.closure[i];
        // The closure terms are per unit volume and kRhs is integrated, hence the factor volume. A
        // cell counts when its net source exceeds a thousandth of its residual and production is
        // active.
        if (std::abs((cl.prodK - cl.dissK) * volume[i]) > 1e-3 * std::abs(kRhs[i]) && cl.prodK > 0.0)
            ++sourcesThatMatter;
    }
    // With 30 cells at least 16 must qualify. Otherwise the equalities above could hold on face
    // fluxes alone and say little about the sources.
    EXPECT_GT(sourcesThatMatter, static_cast<int>(n) / 2);
}

}  // namespace
}  // namespace thlm
