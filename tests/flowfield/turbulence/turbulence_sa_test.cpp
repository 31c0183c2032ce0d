// The SA-noft2 closure against its published constants and functions, and one steady step on a
// small wall-bounded grid.

#include "flowfield/turbulence/turbulence_sa.h"

#include "tests/flowfield/euler/euler_test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(SpalartAllmaras, ConstantsAndDampingFunctions)
{
    const SaConstants c;
    EXPECT_NEAR(c.cw1, 3.2390678167757287, 1e-15);
    // fv1 is ½ at χ = cv1; fv2 = 1 − χ/(1 + χ fv1).
    const SaClosureSample s = saClosureSample_testHook(0.0, 7.1, 1.0, 1.0, 0.0);
    EXPECT_NEAR(s.chi, 7.1, 1e-15);
    EXPECT_NEAR(s.fv1, 0.5, 1e-15);
    EXPECT_NEAR(s.fv2, -0.56044, 5e-6);
    EXPECT_NEAR(flowfieldSaTurbulentViscosity(1.0, 1.0, 7.1), 3.55, 1e-12);
    // The wall-destruction function g = r + cw2(r⁶ − r), fw = g((1 + cw3⁶)/(g⁶ + cw3⁶))^(1/6),
    // evaluated to 40 digits: 0 at r = 0, fw → g·(65/64)^(1/6) for small g, 1 at r = 1, and at the
    // limit r = 10 (g ≈ 3e5) its asymptote (1 + cw3⁶)^(1/6) = 65^(1/6); r beyond 10 is clamped.
    const double asymptote = 2.0051747451504215;
    const struct {
        double r, fw, tol;
    } fw[] = {{0.0, 0.0, 1e-15},
              {1e-3, 7.018111608026478e-4, 1e-18},
              {0.1, 0.07018141683497396, 1e-16},
              {0.5, 0.3556033649506158, 1e-15},
              {1.0, 1.0, 1e-15},
              {2.0, 2.0051744652668448, 1e-14},
              {3.0, 2.0051747451502370, 1e-14},
              {10.0, asymptote, 1e-14},
              {50.0, asymptote, 1e-14}};
    EXPECT_NEAR(std::pow(65.0, 1.0 / 6.0), asymptote, 1e-15);
    for (const auto& row : fw)
        EXPECT_NEAR(saFw_testHook(row.r), row.fw, row.tol) << row.r;
}

TEST(SpalartAllmaras, ClosureBranches)
{
    // The log layer: ν̃ = κu_τd and Ω = u_τ/(κd) give r = fw = 1 once fv2 has vanished (χ large).
    const double kappa = 0.41, utau = 2.0, d = 1e-3;
    const double nt = kappa * utau * d;
    const SaClosureSample log = saClosureSample_testHook(utau / (kappa * d), nt, d, nt * 1e-5, 0.0);
    EXPECT_NEAR(log.r, 1.0, 1e-3);
    EXPECT_NEAR(log.fw, 1.0, 1e-3);
    // No vorticity and no ν̃: S̃ = 0 and r takes its limit.
    const SaClosureSample still = saClosureSample_testHook(0.0, 0.0, d, 1e-5, 0.0);
    EXPECT_EQ(still.sTilde, 0.0);
    EXPECT_EQ(still.r, 10.0);
    // A negative ν̃ counts as 0 everywhere.
    const SaClosureSample negative = saClosureSample_testHook(100.0, -1e-3, d, 1e-5, 0.0);
    EXPECT_EQ(negative.production, 0.0);
    EXPECT_EQ(negative.destruction, 0.0);
    EXPECT_EQ(flowfieldSaTurbulentViscosity(1.0, 1e-5, -1e-3), 0.0);
    EXPECT_EQ(flowfieldSaTurbulentViscosity(1.0, 0.0, 1e-3), 0.0);
    // The limiter branch: sBar < −cv2·Ω when fv2 is negative.
    SaClosure cl;
    const SaConstants c;
    saClosureTerms(cl, c, 1.0, 7.1e-5, 1e-3, 1e-5, 0.0);
    const double sBar = cl.fv2 * 7.1e-5 / (0.41 * 0.41 * 1e-6);
    ASSERT_LT(sBar, -c.cv2 * 1.0);
    EXPECT_NEAR(cl.sTilde, 1.0 + (c.cv2 * c.cv2 + c.cv3 * sBar) / ((c.cv3 - 2.0 * c.cv2) - sBar), 1e-12);
    EXPECT_GT(cl.sTilde, 0.0);
}

TEST(SpalartAllmaras, ConstantsSummaryText)
{
    EXPECT_EQ(flowfieldSaConstantsSummary(),
              QStringLiteral("SA-noft2 constants: cb1=0.1355, cb2=0.622, sigma=0.6667, kappa=0.41, cv1=7.1, cv2=0.7, "
                             "cv3=0.9, cw1=3.2391, cw2=0.3, cw3=2, r_limit=10, Pr_t=0.9, mu_t/mu cap=1e+05, nu_tilde "
                             "ceiling=1e+06*nu_lam."));
}

TEST(SpalartAllmaras, SteadyStepAtRestNextToAWall)
{
    const FlowfieldMesh mesh = test::rectangleMesh(4, 4, 0.0, 0.04, 0.1, 0.14);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const std::size_t n = mesh.cells.size();
    EulerSolverSettings s;
    s.gasConstantJKgK = 287.0;
    s.transport.valid = true;
    s.transport.refTemperatureK = 300.0;
    s.transport.refViscosityPaS = 1.8e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1005.0;
    const std::vector<EulerPrimitiveState> W(n, EulerPrimitiveState{1.2, 0.0, 0.0, 1.2 * 287.0 * 300.0});
    std::vector<double> area, volume, distance, spec(n, 1.0);
    for (const FlowfieldMeshCell& c : mesh.cells) {
        area.push_back(c.area);
        volume.push_back(c.area * c.r);
        distance.push_back(0.14 - c.r);
    }
    const std::vector<Vec2> zero(n);
    std::vector<double> nt(n, 1e-4), mut(n, 0.0);
    std::vector<Vec2> grad(n);
    SaStepWorkspace work;
    const SaStepResult r =
        advanceSaEquation(conn, W, zero, zero, s, area, volume, distance, spec, 0.5, nt, mut, grad, work);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Spalart-Allmaras CPU step advanced (low-clamped 0, high-clamped 0, invalid 0 "
                                        "cell(s))."));
    // No vorticity: only destruction and diffusion to the wall value 0 act, so ν̃ falls, fastest at the wall.
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_LT(nt[i], 1e-4) << i;
    EXPECT_LT(nt[3], nt[0]);
    EXPECT_GT(mut[0], 0.0);
    EXPECT_GT(saFaceCorrectionFieldDelta_testHook(), 0.0);

    // A wrong size changes nothing.
    std::vector<double> shortField(n - 1, 1e-4);
    const SaStepResult bad =
        advanceSaEquation(conn, W, zero, zero, s, area, volume, distance, spec, 0.5, shortField, mut, grad, work);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, QStringLiteral("invalid Spalart-Allmaras CPU setup"));
    EXPECT_EQ(shortField[0], 1e-4);
}

}  // namespace
}  // namespace thlm
