// The k-omega SST closure against Menter's constants and the log-layer balance they are built
// for, and the steady step's decay, wall and clamp rules on one-cell and small wall-bounded grids.

#include "flowfield/turbulence/turbulence_sst.h"

#include "tests/flowfield/euler/euler_test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

EulerSolverSettings airSettings()
{
    EulerSolverSettings s;
    s.gamma = 1.4;
    s.gasConstantJKgK = 287.0;
    s.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    s.transport.valid = true;
    s.transport.refTemperatureK = 300.0;
    s.transport.refViscosityPaS = 1.8e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1005.0;
    s.transport.omega = 0.66;
    return s;
}

// Air at 300 K and 1.2 kg/m³: μ is the reference 1.8e-5 Pa·s.
constexpr double kRho = 1.2;
constexpr double kMu = 1.8e-5;
const EulerPrimitiveState kRest{kRho, 0.0, 0.0, kRho * 287.0 * 300.0};

TEST(KOmegaSst, ConstantsAreTheClosedForms)
{
    const SstConstants c;
    EXPECT_NEAR(c.alpha1, 0.5531666666666668, 2e-16);
    EXPECT_NEAR(c.alpha2, 0.4403546666666667, 2e-16);
    EXPECT_NEAR(c.alpha1, 0.075 / 0.09 - 0.5 * 0.41 * 0.41 / 0.3, 1e-15);
    EXPECT_EQ(flowfieldSstConstantsSummary(),
              QStringLiteral("k-omega SST (Menter 2003): betaStar=0.09, kappa=0.41, a1=0.31; set1 sigma_k1=0.85 "
                             "sigma_w1=0.5 beta1=0.075 alpha1=0.5532; set2 sigma_k2=1 sigma_w2=0.856 beta2=0.0828 "
                             "alpha2=0.4404; production limiter factor=10; Pr_t=0.9."));
    // The hook hands back the same constants.
    const SstClosureSample s = sstClosureSample_testHook(1.0, 1e-5, 0.1, 1000.0, 1e-3, 0.0, 0.0);
    EXPECT_EQ(s.betaStar, 0.09);
    EXPECT_EQ(s.a1, 0.31);
    EXPECT_EQ(s.alpha1, c.alpha1);
    EXPECT_EQ(s.alpha2, c.alpha2);
}

TEST(KOmegaSst, ClosureBranches)
{
    const SstConstants c;
    struct Row {
        const char* what;
        double rho, mu, k, omega, d, S, cross;
        double F1, F2, muT;
        bool limiter;
        double prodK;
    };
    // F1 of the freestream row: tanh(A⁴), A = √k/(β*ωd); F2 = tanh((2A)²).
    const double Afree = 1.0 / (0.09 * 100.0 * 10.0);
    const Row rows[] = {
        // At rest: no production, μ_t = ρk/ω, and next to the wall both blends are 1.
        {"rest near wall", 1.0, 1e-5, 0.1, 1000.0, 1e-3, 0.0, 0.0, 1.0, 1.0, 1e-4, false, 0.0},
        // Far from the wall the k-epsilon set takes over (F1 → 0).
        {"freestream", 1.0, 1e-5, 1.0, 100.0, 10.0, 0.0, 0.0, std::tanh(std::pow(Afree, 4.0)),
         std::tanh(4.0 * Afree * Afree), 0.01, false, 0.0},
        // Strong shear: μ_t = ρa1k/(S F2) and the production limit 10β*ρkω acts.
        {"limited shear", 1.0, 1e-5, 1.0, 10.0, 1e-2, 1000.0, 0.0, 1.0, 1.0, 0.31 / 1000.0, true, 10.0 * 0.09 * 10.0},
        // μ_t/μ is capped at 1e5.
        {"ratio cap", 1.0, 1e-9, 1.0, 1e-3, 1.0, 0.0, 0.0, 1.0, 1.0, 1e-4, false, 0.0},
        // A negative k counts as 0: the cross-diffusion bound K vanishes and so does F1.
        {"negative k", 1.0, 1e-5, -1.0, 100.0, 1e-3, 10.0, 0.0, 0.0, 1.0, 0.0, false, 0.0},
    };
    for (const Row& r : rows) {
        const SstClosureSample s = sstClosureSample_testHook(r.rho, r.mu, r.k, r.omega, r.d, r.S, r.cross);
        EXPECT_NEAR(s.F1, r.F1, 1e-12 + 1e-9 * r.F1) << r.what;
        EXPECT_NEAR(s.F2, r.F2, 1e-12) << r.what;
        EXPECT_NEAR(s.muT, r.muT, 1e-12 * r.muT + 1e-300) << r.what;
        EXPECT_EQ(s.limiterActive, r.limiter) << r.what;
        EXPECT_NEAR(s.prodK, r.prodK, 1e-12 * r.prodK) << r.what;
        const double kp = std::max(r.k, 0.0);
        EXPECT_NEAR(s.dissK, 0.09 * r.rho * kp * r.omega, 1e-12 * s.dissK) << r.what;
        const double beta = s.F1 * c.beta1 + (1.0 - s.F1) * c.beta2;
        EXPECT_NEAR(s.dissW, beta * r.rho * r.omega * r.omega, 1e-12 * s.dissW) << r.what;
        EXPECT_NEAR(s.sigmaK, s.F1 * 0.85 + (1.0 - s.F1) * 1.0, 1e-15) << r.what;
        EXPECT_NEAR(s.sigmaW, s.F1 * 0.5 + (1.0 - s.F1) * 0.856, 1e-15) << r.what;
    }
    // The freestream row sits on the k-epsilon constants to 1e-7.
    const SstClosureSample free = sstClosureSample_testHook(1.0, 1e-5, 1.0, 100.0, 10.0, 0.0, 0.0);
    EXPECT_NEAR(free.sigmaK, 1.0, 1e-7);
    EXPECT_NEAR(free.sigmaW, 0.856, 1e-7);
    // Cross diffusion acts only on the k-epsilon side: 2(1 − F1)ρσω2 ∇k·∇ω/ω.
    const SstClosureSample cross = sstClosureSample_testHook(1.0, 1e-5, 1.0, 100.0, 10.0, 0.0, 50.0);
    EXPECT_NEAR(cross.crossW, 2.0 * (1.0 - cross.F1) * 0.856 * 50.0 / 100.0, 1e-12);
    EXPECT_EQ(sstClosureSample_testHook(1.0, 1e-5, 0.1, 1000.0, 1e-3, 0.0, 50.0).crossW, 0.0);
    // A very large ω drives both blends towards 0.
    const SstClosureSample stiff = sstClosureSample_testHook(1.0, 1e-5, 1e-6, 1e9, 1.0, 0.0, 0.0);
    EXPECT_LT(stiff.F1, 1e-12);
    EXPECT_LT(stiff.F2, 1e-6);
    // An argument whose fourth power overflows takes the k-omega side.
    EXPECT_EQ(sstClosureSample_testHook(1.0, 1e-5, 1e30, 1e-6, 1e-9, 0.0, 0.0).F1, 1.0);
}

TEST(KOmegaSst, LogLayerIsInEquilibrium)
{
    // k = u_τ²/√β*, ω = u_τ/(√β* κ y), S = u_τ/(κ y): production equals dissipation in the k equation,
    // and in the ω equation α S² − β ω² balances the diffusion σ_ω ∂/∂y(ν_t ∂ω/∂y) = σ_ω u_τ²/(√β* y²)
    // exactly when α = β/β* − σ_ω κ²/√β*.
    const double kappa = 0.41, utau = 1.0, y = 1e-3, rho = 1.0;
    const double k = utau * utau / 0.3;
    const double omega = utau / (0.3 * kappa * y);
    const double S = utau / (kappa * y);
    const SstClosureSample s = sstClosureSample_testHook(rho, 1e-5, k, omega, y, S, 0.0);
    ASSERT_EQ(s.F1, 1.0);
    EXPECT_FALSE(s.limiterActive);
    EXPECT_NEAR(s.muT, rho * kappa * utau * y, 1e-15);
    EXPECT_NEAR(s.prodK / s.dissK, 1.0, 1e-12);
    const double diffusion = 0.5 * rho * utau * utau / (0.3 * y * y);
    EXPECT_NEAR((s.prodW - s.dissW + diffusion) / s.dissW, 0.0, 1e-12);
}

TEST(KOmegaSst, StrainRateAndWallOmega)
{
    // Pure shear ∂u_x/∂r = 100 gives S = 100; a radial outflow u_r = r/τ adds its hoop rate.
    EXPECT_NEAR(sstStrainRateMagnitude({0.0, 100.0}, {}, 0.0, 0.5), 100.0, 1e-12);
    EXPECT_NEAR(sstStrainRateMagnitude({}, {0.0, 2.0}, 1.0, 0.5), std::sqrt(2.0 * (4.0 + 4.0)), 1e-12);
    EXPECT_EQ(sstStrainRateMagnitude({std::nan(""), 0.0}, {}, 0.0, 1.0), 1e9);
    EXPECT_EQ(sstStrainRateMagnitude({2e9, 0.0}, {}, 0.0, 1.0), 1e9);
    EXPECT_NEAR(sstWallOmega(1.5e-5, 1e-5), 60.0 * 1.5e-5 / (0.075 * 1e-10), 1e-3);
    EXPECT_EQ(sstWallOmega(1.5e-5, 1e-9), 1e10);
    EXPECT_EQ(sstWallOmega(0.0, 1e-3), 0.0);
}

TEST(KOmegaSst, InitialFieldsStartAtViscosityRatioTen)
{
    const EulerSolverSettings s = airSettings();
    const double T = 300.0;
    struct Row {
        double speed, k;
    };
    const Row rows[] = {{0.0, 1e-8}, {500.0, 1.5 * 100.0}, {2000.0, 1000.0}};
    for (const Row& r : rows) {
        const EulerConservedState u = primitiveToConserved({kRho, r.speed, 0.0, kRho * 287.0 * T}, 1.4);
        std::vector<double> k, omega, mut;
        sstInitialFields({u, u}, s, k, omega, mut);
        ASSERT_EQ(k.size(), 2u);
        EXPECT_NEAR(k[1], r.k, 1e-9 * r.k) << r.speed;
        EXPECT_NEAR(mut[1] / kMu, 10.0, 1e-9) << r.speed;
        EXPECT_NEAR(omega[1], kRho * r.k / (10.0 * kMu), 1e-9 * omega[1]) << r.speed;
    }
}

// One cell without faces: only the sources act, so the step has a closed form.
struct OneCell {
    EulerConnectivity conn;
    EulerSolverSettings s = airSettings();
    std::vector<EulerPrimitiveState> W{kRest};
    std::vector<Vec2> zero = std::vector<Vec2>(1);
    std::vector<double> area{1.0}, volume{0.5}, radius{0.5}, wall{1e-3}, spec{2.0};
    std::vector<double> mut{0.0};
    std::vector<Vec2> gk = std::vector<Vec2>(1), gw = std::vector<Vec2>(1);
    SstStepWorkspace work;
    SstStepResult step(double cfl, std::vector<double>& k, std::vector<double>& omega)
    {
        return advanceKOmegaSstEquation(conn, W, zero, zero, s, area, volume, cfl, radius, wall, spec, k, omega, mut,
                                        gk, gw, work);
    }
};

TEST(KOmegaSst, StepAtRestDecaysByDestructionOnly)
{
    OneCell c;
    c.conn.valid = true;
    std::vector<double> k{0.1}, omega{1000.0};
    const SstStepResult r = c.step(0.5, k, omega);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("k-omega SST CPU step advanced (k-floored 0, omega-clamped 0, invalid 0 "
                                        "cell(s))."));
    // k: ρk_new = ρk − CFL·β*ρkωV/(Σλ + β*ωV), the point-implicit rate β*ω beside the volume
    // rate Σλ; ω likewise with βρω² and 2βω (F1 = 1 here, β = β1).
    const double V = 0.5, spec = 2.0;
    const double Rk = -0.09 * kRho * 0.1 * 1000.0 * V;
    const double kNew = 0.1 + 0.5 * Rk / (spec + 0.09 * 1000.0 * V) / kRho;
    const double Rw = -0.075 * kRho * 1e6 * V;
    const double wNew = 1000.0 + 0.5 * Rw / (spec + 2.0 * 0.075 * 1000.0 * V) / kRho;
    EXPECT_NEAR(k[0], kNew, 1e-14);
    EXPECT_NEAR(omega[0], wNew, 1e-10);
    EXPECT_NEAR(r.kResidualSquareSum, Rk * Rk, 1e-9 * Rk * Rk);
    EXPECT_NEAR(r.omegaResidualSquareSum, Rw * Rw, 1e-9 * Rw * Rw);
    EXPECT_NEAR(c.mut[0], kRho * 0.1 / 1000.0, 1e-15);
    EXPECT_NEAR(r.maxEddyViscosityRatio, kRho * 0.1 / 1000.0 / kMu, 1e-9);
    EXPECT_FALSE(r.limiterActive);
    EXPECT_EQ(r.minF1, 1.0);
    EXPECT_EQ(r.maxOmega, omega[0]);
    EXPECT_EQ(r.minOmega, omega[0]);
}

TEST(KOmegaSst, UpdateClampsAndTheirCounts)
{
    struct Row {
        const char* what;
        double k, omega;
        double kOut, omegaOut;
        int kClamps, omegaClamps;
    };
    // CFL 0 leaves the transported values as they are, so only the bounds act. At rest kCeil = 1000;
    // ω ≥ ρk/(1e5 μ).
    const Row rows[] = {
        {"k above its ceiling", 5000.0, 1000.0, 1000.0, 1000.0, 1, 0},
        {"k exactly at its ceiling", 1000.0, 1000.0, 1000.0, 1000.0, 0, 0},
        {"negative k", -1.0, 1000.0, 0.0, 1000.0, 0, 0},
        {"omega exactly at its floor", 0.0, 1e-6, 0.0, 1e-6, 0, 1},
        {"omega below the viscosity-ratio bound", 1.0, 1e-3, 1.0, kRho / (1e5 * kMu), 0, 1},
        {"omega above its ceiling", 0.0, 1e11, 0.0, 1e10, 0, 1},
    };
    for (const Row& r : rows) {
        OneCell c;
        c.conn.valid = true;
        std::vector<double> k{r.k}, omega{r.omega};
        const SstStepResult out = c.step(0.0, k, omega);
        ASSERT_TRUE(out.ok) << r.what;
        EXPECT_NEAR(k[0], r.kOut, 1e-12 * r.kOut) << r.what;
        EXPECT_NEAR(omega[0], r.omegaOut, 1e-12 * r.omegaOut) << r.what;
        EXPECT_EQ(out.kClampedCells, r.kClamps) << r.what;
        EXPECT_EQ(out.omegaClampedCells, r.omegaClamps) << r.what;
    }
}

TEST(KOmegaSst, WallCellsEndAtTheNearWallOmega)
{
    const FlowfieldMesh mesh = test::rectangleMesh(4, 4, 0.0, 0.04, 0.1, 0.14);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const std::size_t n = mesh.cells.size();
    const EulerSolverSettings s = airSettings();
    std::vector<EulerPrimitiveState> W(n, kRest);
    for (std::size_t i = 0; i < n; ++i)
        W[i].ux = 100.0 * (0.14 - mesh.cells[i].r) / 0.04;
    std::vector<double> area, volume, radius, distance, spec(n, 1.0);
    for (const FlowfieldMeshCell& c : mesh.cells) {
        area.push_back(c.area);
        volume.push_back(c.area * c.r);
        radius.push_back(c.r);
        distance.push_back(0.14 - c.r);
    }
    std::vector<Vec2> gux(n, Vec2{0.0, -2500.0}), gur(n);
    std::vector<double> k(n, 1.0), omega(n, 500.0), mut(n, 0.0);
    std::vector<Vec2> gk(n), gw(n);
    SstStepWorkspace work;
    const SstStepResult r = advanceKOmegaSstEquation(conn, W, gux, gur, s, area, volume, 0.5, radius, distance, spec, k,
                                                     omega, mut, gk, gw, work);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const double nu = kMu / kRho;
    for (std::size_t i = 0; i < n; ++i) {
        const bool wallCell = mesh.cells[i].j == 3;
        if (wallCell)
            EXPECT_NEAR(omega[i], std::min(60.0 * nu / (0.075 * distance[i] * distance[i]), 1e10), 1e-6) << i;
        else
            EXPECT_LT(omega[i], 1e5) << i;
        EXPECT_GT(k[i], 0.0) << i;
        EXPECT_GE(mut[i], 0.0) << i;
    }
    EXPECT_GE(r.minF1, 0.0);
    EXPECT_LE(r.maxF1, 1.0);
    EXPECT_LE(r.minF1, r.maxF1);
    // The wall value of k is 0, so ∇k points away from the wall in the wall row.
    EXPECT_LT(gk[3].r, 0.0);

    // A wrong size changes nothing; so does a missing transport model.
    std::vector<double> shortK(n - 1, 1.0);
    const SstStepResult bad =
        advanceKOmegaSstEquation(conn, W, gux, gur, s, area, volume, 0.5, radius, distance, spec, shortK, omega, mut,
                                 gk, gw, work);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, QStringLiteral("invalid k-omega SST CPU setup"));
    EXPECT_EQ(shortK[0], 1.0);
    EulerSolverSettings noTransport = s;
    noTransport.transport.valid = false;
    const std::vector<double> before = omega;
    EXPECT_FALSE(advanceKOmegaSstEquation(conn, W, gux, gur, noTransport, area, volume, 0.5, radius, distance, spec, k,
                                          omega, mut, gk, gw, work)
                     .ok);
    EXPECT_EQ(omega, before);
}

// Values outside the fields' bounds (k < 0, ω below its floor) count as the bound on the faces too:
// a field with no turbulent energy anywhere has none to diffuse, so at rest it ends the step at
// exactly k = 0 with no clamp, and uniform ω carries no gradient.
TEST(KOmegaSst, FieldsBelowTheirBoundsCarryNoGradient)
{
    const FlowfieldMesh mesh = test::rectangleMesh(4, 4, 0.0, 0.04, 0.1, 0.14);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const std::size_t n = mesh.cells.size();
    const EulerSolverSettings s = airSettings();
    const std::vector<EulerPrimitiveState> W(n, kRest);
    std::vector<double> area, volume, radius, distance, spec(n, 1.0);
    for (const FlowfieldMeshCell& c : mesh.cells) {
        area.push_back(c.area);
        volume.push_back(c.area * c.r);
        radius.push_back(c.r);
        distance.push_back(0.14 - c.r);
    }
    std::vector<Vec2> gux(n), gur(n), gk(n), gw(n);
    std::vector<double> k(n, -1.0), omega(n, -5.0), mut(n, 0.0);
    sstFaceGradients(conn, k, omega, area, 1e-6, gk, gw);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(gk[i].x, 0.0) << i;
        EXPECT_EQ(gk[i].r, 0.0) << i;
        EXPECT_NEAR(gw[i].x, 0.0, 1e-18) << i;
        EXPECT_NEAR(gw[i].r, 0.0, 1e-18) << i;
    }
    std::fill(omega.begin(), omega.end(), 500.0);
    SstStepWorkspace work;
    const SstStepResult r = advanceKOmegaSstEquation(conn, W, gux, gur, s, area, volume, 0.5, radius, distance, spec, k,
                                                     omega, mut, gk, gw, work);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(k[i], 0.0) << i;
    EXPECT_EQ(r.kClampedCells, 0);
}

TEST(KOmegaSst, CorrectedDiffusionFeedsTheNeighbourOfAHighKCell)
{
    // A column of four cells at rest under a wall, k high in the wall cell only. Diffusion can only
    // move k from the wall cell into the cell below it; the plain average of the two cell gradients
    // at their face nearly cancels instead and leaves the flux of the face below, so without the
    // two-point correction the neighbour loses k.
    const FlowfieldMesh mesh = test::rectangleMesh(1, 4, 0.0, 0.01, 0.1, 0.14);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const std::vector<FaceViscGeom> geom = buildFaceViscGeom(mesh, conn);
    std::vector<double> invD, ex, er;
    for (const FaceViscGeom& g : geom) {
        invD.push_back(g.invD);
        ex.push_back(g.ex);
        er.push_back(g.er);
    }
    const EulerSolverSettings s = airSettings();
    const std::size_t n = mesh.cells.size();
    const std::vector<EulerPrimitiveState> W(n, kRest);
    std::vector<double> area, volume, radius, distance;
    for (const FlowfieldMeshCell& c : mesh.cells) {
        area.push_back(c.area);
        volume.push_back(c.area * c.r);
        radius.push_back(c.r);
        distance.push_back(0.14 - c.r);
    }
    const std::vector<Vec2> zero(n);
    const std::vector<double> spec(n, 1e-4);
    const std::vector<double> k0{1.0, 1.0, 1.0, 900.0};
    auto step = [&](bool corrected) {
        std::vector<double> k = k0, omega(n, 1.0), mut(n, 0.0);
        std::vector<Vec2> gk(n), gw(n);
        SstStepWorkspace work;
        const SstStepResult r =
            corrected ? advanceKOmegaSstEquation(conn, W, zero, zero, s, area, volume, 0.5, radius, distance, spec, k,
                                                 omega, mut, gk, gw, work, &invD, &ex, &er)
                      : advanceKOmegaSstEquation(conn, W, zero, zero, s, area, volume, 0.5, radius, distance, spec, k,
                                                 omega, mut, gk, gw, work);
        EXPECT_TRUE(r.ok);
        return std::make_pair(k, r.kClampedCells);
    };
    const std::vector<double> plain = step(false).first;
    const auto [fixed, fixedClamps] = step(true);
    EXPECT_LT(plain[2], k0[2]);
    EXPECT_GT(fixed[2], k0[2]);
    EXPECT_LT(fixed[2], k0[3]);
    EXPECT_EQ(fixedClamps, 0);
    for (double v : fixed)
        EXPECT_GT(v, 0.0);
}

TEST(KOmegaSst, WallCellWithoutViscosityKeepsItsTransportedOmega)
{
    // p = 0 gives T = 0 and μ = 0: no ratio bound, no wall override, μ_t uncapped.
    OneCell c;
    c.conn.valid = true;
    EulerFace f;
    f.owner = 0;
    f.nr = 1.0;
    f.length = 1.0;
    f.rMid = 1.0;
    f.label = FlowfieldBoundaryLabel::Wall;
    c.conn.faces.push_back(f);
    c.W[0].p = 0.0;
    std::vector<double> k{0.1}, omega{1000.0};
    const SstStepResult r = c.step(0.5, k, omega);
    ASSERT_TRUE(r.ok);
    const double V = 0.5, spec = 2.0;
    const double wNew = 1000.0 - 0.5 * 0.075 * kRho * 1e6 * V / (spec + 2.0 * 0.075 * 1000.0 * V) / kRho;
    EXPECT_NEAR(omega[0], wNew, 1e-10);
    EXPECT_EQ(r.maxEddyViscosityRatio, 0.0);
}

// A viscous wall cell has its omega imposed, so its omega equation is replaced: the step must not
// report a residual there, or the omega residual of a steady field could never fall. Without
// viscosity no wall value applies and the transported omega's residual -beta1*rho*omega^2*V counts.
TEST(KOmegaSst, ImposedWallOmegaLeavesNoOmegaResidual)
{
    struct Row {
        const char* what;
        double p;
        bool imposed;
    };
    const Row rows[] = {
        {"viscous wall cell", kRho * 287.0 * 300.0, true},
        {"wall cell without viscosity", 0.0, false},
    };
    for (const Row& row : rows) {
        OneCell c;
        c.conn.valid = true;
        EulerFace f;
        f.owner = 0;
        f.nr = 1.0;
        f.length = 1.0;
        f.rMid = 1.0;
        f.label = FlowfieldBoundaryLabel::Wall;
        c.conn.faces.push_back(f);
        c.W[0].p = row.p;
        std::vector<double> k{0.1}, omega{1000.0};
        const SstStepResult first = c.step(0.5, k, omega);
        ASSERT_TRUE(first.ok) << row.what;
        EXPECT_GT(first.kResidualSquareSum, 0.0) << row.what;  // k is transported in a wall cell
        if (!row.imposed) {
            const double Rw = -0.075 * kRho * 1e6 * 0.5;
            EXPECT_NEAR(first.omegaResidualSquareSum, Rw * Rw, 1e-9 * Rw * Rw) << row.what;
            continue;
        }
        const double wallOmega = 60.0 * (kMu / kRho) / (0.075 * 1e-3 * 1e-3);
        EXPECT_NEAR(omega[0], wallOmega, 1e-9 * wallOmega) << row.what;
        EXPECT_EQ(first.omegaResidualSquareSum, 0.0) << row.what;
        // The next step starts at the imposed value and keeps it: a steady cell, no residual.
        const SstStepResult second = c.step(0.5, k, omega);
        ASSERT_TRUE(second.ok) << row.what;
        EXPECT_NEAR(omega[0], wallOmega, 1e-9 * wallOmega) << row.what;
        EXPECT_EQ(second.omegaResidualSquareSum, 0.0) << row.what;
    }
}

TEST(KOmegaSst, ProbeCase)
{
    const SstStepProbe p = sstStepProbe_testHook();
    ASSERT_TRUE(p.ok);
    // Cell 0 is the wall cell: ν = μ(T)/ρ with T = 101325/287 K, d = 0.5.
    const double mu = 1e-5 * std::pow(101325.0 / 287.0 / 300.0, 0.66);
    const double wWall = 60.0 * mu / (0.075 * 0.25);
    EXPECT_NEAR(p.minOmega, wWall, 1e-12 * wWall);
    EXPECT_GT(p.maxDeltaK, 0.0);
    EXPECT_NEAR(p.maxDeltaOmega, 1000.0 - wWall, 1e-9);
    EXPECT_GT(p.maxMuT, 0.0);
    EXPECT_LE(p.maxK, 0.2);
    EXPECT_GE(p.minF1, 0.0);
    EXPECT_LE(p.maxF1, 1.0);
    EXPECT_GE(p.minF2, 0.0);
    EXPECT_LE(p.maxF2, 1.0);
}

TEST(KOmegaSst, ExportViscosityOfAUniformFieldAtRest)
{
    const FlowfieldMesh mesh = test::rectangleMesh(3, 3, 0.0, 0.03, 0.0, 0.03);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const std::size_t n = mesh.cells.size();
    const EulerSolverSettings s = airSettings();
    const std::vector<EulerPrimitiveState> W(n, kRest);
    std::vector<double> area, radius, distance;
    for (const FlowfieldMeshCell& c : mesh.cells) {
        area.push_back(c.area);
        radius.push_back(c.r);
        distance.push_back(0.03 - c.r);
    }
    const std::vector<double> k(n, 0.5), omega(n, 2000.0);
    std::vector<double> mut;
    recomputeSstExportMuT(mesh, conn, W, s, 287.0, area, radius, distance, k, omega, mut);
    ASSERT_EQ(mut.size(), n);
    for (double v : mut)
        EXPECT_NEAR(v, kRho * 0.5 / 2000.0, 1e-15);
    recomputeSstExportMuT(mesh, conn, W, s, 287.0, area, radius, distance, std::vector<double>(n - 1, 0.5), omega, mut);
    ASSERT_EQ(mut.size(), n);
    EXPECT_EQ(mut[0], 0.0);
}

}  // namespace
}  // namespace thlm
