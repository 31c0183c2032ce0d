// The mixing-length eddy viscosity against Prandtl's closed form ρ(κd)²|du/dr| and its guards.

#include "flowfield/turbulence/algebraic_eddy_viscosity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

constexpr double kR = 300.0;

ViscousTransportModel constantViscosity(double mu)
{
    ViscousTransportModel t;
    t.valid = true;
    t.refTemperatureK = 1000.0;
    t.refViscosityPaS = mu;
    t.prandtl = 0.7;
    t.cpJkgK = 1200.0;
    t.omega = 0.0;
    return t;
}

struct Cells {
    std::vector<EulerPrimitiveState> W;
    std::vector<Vec2> gux, gur;
    std::vector<double> d, r;
    void add(double rho, double ur, Vec2 gx, Vec2 gr, double distance, double radius)
    {
        W.push_back({rho, 100.0, ur, rho * kR * 1000.0});
        gux.push_back(gx);
        gur.push_back(gr);
        d.push_back(distance);
        r.push_back(radius);
    }
    AlgebraicEddyInputs inputs(const ViscousTransportModel& t, double cap) const
    {
        return {&W, &gux, &gur, &d, &r, &t, kR, cap};
    }
};

TEST(AlgebraicEddyViscosity, MixingLengthClosedFormsAndGuards)
{
    const double rho = 1.5, shear = 800.0, d = 0.01;
    const ViscousTransportModel t = constantViscosity(1e-2);
    Cells c;
    c.add(rho, 0.0, {0.0, shear}, {0.0, 0.0}, d, 0.1);        // 0: simple shear
    c.add(rho, 0.0, {0.0, 0.0}, {0.0, 0.0}, d, 0.1);          // 1: uniform flow
    c.add(rho, 5.0, {0.0, 0.0}, {0.0, 40.0}, d, 0.0);         // 2: on the axis, hoop = ∂u_r/∂r
    c.add(rho, 0.0, {0.0, shear}, {0.0, 0.0}, 0.0, 0.1);      // 3: on the wall
    c.add(rho, 0.0, {0.0, shear}, {0.0, 0.0}, 1.0, 0.1);      // 4: far out, ℓ capped
    c.add(0.0, 0.0, {0.0, shear}, {0.0, 0.0}, d, 0.1);        // 5: no density: fallback
    EulerSpawnFanOut fan(1);
    std::vector<double> mut;
    const double cap = 0.05;
    const std::int64_t fallbacks = algebraicEddyViscosity(c.inputs(t, cap), mut, fan);
    const double ell = 0.41 * d;
    EXPECT_NEAR(mut[0], rho * ell * ell * shear, 1e-15);
    EXPECT_EQ(mut[1], 0.0);
    // S² = 2(f² + f²) with e = f = 40 on the axis.
    EXPECT_NEAR(mut[2], rho * ell * ell * std::sqrt(4.0 * 40.0 * 40.0), 1e-15);
    EXPECT_EQ(mut[3], 0.0);
    EXPECT_NEAR(mut[4], rho * cap * cap * shear, 1e-12);
    EXPECT_EQ(mut[5], 0.0);
    EXPECT_EQ(fallbacks, 1);

    // A cap of 0 leaves the mixing length at κd.
    algebraicEddyViscosity(c.inputs(t, 0.0), mut, fan);
    EXPECT_NEAR(mut[4], rho * 0.41 * 0.41 * shear, 1e-9);

    const AlgebraicEddyField f = algebraicEddyViscosityField(c.inputs(t, cap), fan);
    EXPECT_NEAR(f.viscosityRatio[0], rho * ell * ell * shear / 1e-2, 1e-9);
    EXPECT_NEAR(f.effectiveViscosity[0], 1e-2 + f.eddyViscosity[0], 1e-15);
    EXPECT_EQ(f.effectiveViscosity[5], 0.0);  // the viscosity of T = 0 with no density
    EXPECT_NEAR(f.maxRatio, rho * cap * cap * shear / 1e-2, 1e-9);
    EXPECT_FALSE(f.capped);
}

TEST(AlgebraicEddyViscosity, RatioCap)
{
    // μ = 1e-5 Pa·s and ρℓ²S = 2 Pa·s: the cap of 1e5·μ = 1 Pa·s holds.
    const ViscousTransportModel t = constantViscosity(1e-5);
    const double d = 1.0 / 0.41;
    Cells c;
    c.add(2.0, 0.0, {0.0, 1.0}, {0.0, 0.0}, d, 0.1);
    EulerSpawnFanOut fan(1);
    std::vector<double> mut;
    EXPECT_EQ(algebraicEddyViscosity(c.inputs(t, 0.0), mut, fan), 0);
    EXPECT_NEAR(mut[0], 1.0, 1e-12);
    const AlgebraicEddyField f = algebraicEddyViscosityField(c.inputs(t, 0.0), fan);
    EXPECT_NEAR(f.viscosityRatio[0], 1e5, 1e-6);
    EXPECT_NEAR(f.eddyViscosity[0], 1.0, 1e-12);
    EXPECT_TRUE(f.capped);
    EXPECT_NEAR(f.maxRatio, 1e5, 1e-6);
}

}  // namespace
}  // namespace thlm
