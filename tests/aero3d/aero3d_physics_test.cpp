#include "aero3d/flow_result.h"
#include "aero3d/flow_turbulence.h"

#include "aero3d_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A 10° cone of 0.3 m on a cylinder with a sting, on a coarse mesh that runs in seconds.
struct Cone {
    Mesh mesh;
    double azimuthFactor = 0.0;  // projected area of the half polygon over that of the half circle
};

const Cone& cone()
{
    static const Cone c = [] {
        MeshSettings s = leastSettings();
        s.bodyColumns = 30;
        s.aheadColumns = 6;
        s.wakeColumns = 4;
        s.radialCells = 20;
        s.azimuthalCells = 12;
        s.sting = true;
        s.farRadiusLengths = 0.5;
        s.wakeLengths = 0.2;
        s.aheadLengths = 0.2;
        Cone made;
        made.mesh = buildMesh(coneCylinder(10.0 * kPi / 180.0, 0.3, 0.3), {}, s);
        made.azimuthFactor = 12.0 * std::sin(kPi / 12.0) / kPi;
        return made;
    }();
    return c;
}

FlowSettings coneSolve(double alphaDeg)
{
    FlowSettings s;
    s.mach = 2.0;
    s.alphaRad = alphaDeg * kPi / 180.0;
    s.maxIterations = 400;
    s.tolerance = 1e-5;
    s.threads = 2;
    return s;
}

}  // namespace

TEST(Aero3dPhysics, SupersonicConeAxialForceIsItsTaylorMaccollPressure)
{
    // Behind the attached conical shock the cone's surface pressure coefficient is 0.1045 at
    // Mach 2 (Taylor-Maccoll); with a sting and no base the body's C_A is that pressure on the
    // cone's projected area, here the half polygon's.
    const Cone& c = cone();
    ASSERT_TRUE(c.mesh.ok);
    const FlowResult r = solveFlow(c.mesh, coneSolve(0.0));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_NEAR(r.ca / c.azimuthFactor / 0.1045, 1.0, 0.06) << r.ca;
    EXPECT_LT(std::abs(r.cn), 1e-6);
    EXPECT_NEAR(r.caFriction, 0.0, 1e-12);  // inviscid walls carry pressure only
}

TEST(Aero3dPhysics, ConeNormalForceSlopeIsTheSlenderBodyValue)
{
    // Slender-body theory: C_Nα = 2 per radian for a nose, whatever its shape and the Mach number.
    const Cone& c = cone();
    const FlowSettings s = coneSolve(2.0);
    const FlowResult r = solveFlow(c.mesh, s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    double coneForce = 0.0;
    for (const WallSample& w : r.wallSamples)
        if (w.centre.x < 0.3)
            coneForce += 2.0 * (w.pressurePa - s.pressurePa) * w.normal.y * w.areaM2;
    const double slope = coneForce / (r.dynamicPressurePa * r.referenceAreaM2) / s.alphaRad;
    EXPECT_GT(slope, 1.8) << slope;
    EXPECT_LT(slope, 2.3);
    EXPECT_GT(r.cn, coneForce / (r.dynamicPressurePa * r.referenceAreaM2) * 0.9);
}

TEST(Aero3dPhysics, FinnedBodyNormalForceSlopeFollowsSupersonicPanelTheory)
{
    // Four trapezoidal fins set as an X on the cylinder at Mach 2. Linear supersonic theory gives a
    // panel 4/β per radian on its area; the body's upwash raises that by Barrowman's 1 + r/(s + r)
    // at most, the Mach cones of the tips take a little away. With the nose's 2 per radian and the
    // fins' lift carried onto the body, the whole stays under slender-body theory's wing-body value
    // 2π·s_m²·(1 − r²/s_m² + r⁴/s_m⁴)/S. A doubled half model, a wrong reference area or an angle
    // in degrees would each fall far outside.
    const double rb = 0.3 * std::tan(10.0 * kPi / 180.0);
    const double root = 0.1, tip = 0.05, span = 0.06, sweep = 0.05;
    MeshSettings ms = leastSettings();
    ms.bodyColumns = 30;
    ms.aheadColumns = 6;
    ms.wakeColumns = 6;
    ms.radialCells = 20;
    ms.finSpanCells = 8;
    ms.azimuthalCells = 12;
    ms.sting = true;
    ms.farRadiusLengths = 0.6;
    ms.wakeLengths = 0.3;
    ms.aheadLengths = 0.2;
    const Mesh mesh =
        buildMesh(coneCylinder(10.0 * kPi / 180.0, 0.3, 0.3), {trapezoidFins(4, 0.49, root, tip, span, sweep, rb)}, ms);
    ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();
    const FlowSettings s = coneSolve(2.0);
    const FlowResult r = solveFlow(mesh, s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.converged);
    const double area = kPi * rb * rb;
    EXPECT_NEAR(r.referenceAreaM2, area, 1e-15);
    const double qs = r.dynamicPressurePa * area;
    double fins = 0.0;
    for (size_t k = 2; k < r.parts.size(); ++k)
        fins += r.parts[k].normalForceN / qs / s.alphaRad;
    const double beta = std::sqrt(s.mach * s.mach - 1.0);
    const double panels = 2.0 * (4.0 / beta) * 0.5 * (root + tip) * span / area;  // two lifting panels' worth
    const double upwash = 1.0 + rb / (span + rb);
    EXPECT_GT(fins, 0.8 * panels * upwash) << fins;
    EXPECT_LT(fins, 1.05 * panels * upwash) << fins;
    const double sm = rb + span;
    const double slender = 2.0 * kPi * sm * sm * (1.0 - std::pow(rb / sm, 2) + std::pow(rb / sm, 4)) / area;
    const double whole = r.cn / s.alphaRad;
    EXPECT_GT(whole, 2.0 + fins) << whole;
    EXPECT_LT(whole, slender) << whole;
}

TEST(Aero3dPhysics, LawOfTheWallAndItsFrictionVelocity)
{
    // The sublayer u⁺ = y⁺ and the log law (1/0.41)·ln y⁺ + 5.033.
    EXPECT_NEAR(lawOfTheWall(0.5), 0.5, 0.01);
    EXPECT_NEAR(lawOfTheWall(1000.0), std::log(1000.0) / 0.41 + 5.033, 0.02);
    EXPECT_NEAR(lawOfTheWall(1000.0), 21.88, 0.02);
    // u_τ solves u_τ·f(y·u_τ/ν) = U.
    const double nu = 1.5e-5;
    const double y = 1e-3;
    const double u = frictionVelocityFor(30.0, y, nu);
    EXPECT_NEAR(u * lawOfTheWall(y * u / nu), 30.0, 1e-9);
    EXPECT_EQ(frictionVelocityFor(0.0, y, nu), 0.0);
    // A guess from the last iteration, right, near, far or on the wrong side of the root, only
    // saves work: the root keeps every bit, in the sublayer, the buffer layer and the log layer.
    for (const double yWall : {1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2}) {
        for (const double speed : {0.01, 1.0, 30.0, 700.0}) {
            const double root = frictionVelocityFor(speed, yWall, nu);
            for (const double guess : {root, std::nextafter(root, 0.0), std::nextafter(root, 1e9), root * (1.0 - 1e-9),
                                       root * (1.0 + 1e-7), root * 0.7, root * 1.5, root * 1e6, 1e-300}) {
                for (const double spread : {0.0, 1e-12 * root, 1e-4 * root, 0.1 * root}) {
                    SCOPED_TRACE(::testing::Message()
                                 << yWall << " m, " << speed << " m/s, guess " << guess << " ± " << spread);
                    const double guessed = frictionVelocityFor(speed, yWall, nu, guess, spread);
                    EXPECT_EQ(std::memcmp(&guessed, &root, sizeof root), 0) << guessed << " against " << root;
                }
            }
        }
    }
}

TEST(Aero3dPhysics, WallDistanceTreeMatchesEveryDisc)
{
    std::vector<WallDistance::Disc> discs;
    for (int k = 0; k < 300; ++k) {
        WallDistance::Disc d;
        const double a = 0.37 * k;
        d.centre = {0.01 * k, std::cos(a), std::sin(a)};
        d.normal = {0.0, std::cos(a), std::sin(a)};
        d.radius = k % 7 == 0 ? 0.0 : 0.02;
        discs.push_back(d);
    }
    const WallDistance tree(discs);
    for (int p = 0; p < 200; ++p) {
        const std::array<double, 3> point{0.017 * p - 0.3, 0.5 * std::sin(1.3 * p), 1.2 * std::cos(0.7 * p)};
        double best = 1e300;
        for (const WallDistance::Disc& d : discs) {
            const double dx[3] = {point[0] - d.centre[0], point[1] - d.centre[1], point[2] - d.centre[2]};
            const double g = std::sqrt(dx[0] * dx[0] + dx[1] * dx[1] + dx[2] * dx[2]);
            double distance = g;
            if (d.radius > 0.0) {
                const double dn = dx[0] * d.normal[0] + dx[1] * d.normal[1] + dx[2] * d.normal[2];
                const double e = std::max(std::sqrt(std::max(g * g - dn * dn, 0.0)) - d.radius, 0.0);
                distance = std::sqrt(dn * dn + e * e);
            }
            best = std::min(best, distance);
        }
        ASSERT_DOUBLE_EQ(tree.to(point), std::max(best, 1e-12)) << p;
    }
    // A point in a disc's plane within its radius is on the wall.
    EXPECT_EQ(tree.to({discs[1].centre[0], discs[1].centre[1], discs[1].centre[2]}), 1e-12);
}
