// A steady pitch rate is the pitch damping: the moment it adds is what the sweep's own damping
// derivative (a pitching solve at zero angle, at another rate) predicts at another angle, it turns
// the nose back against the rotation, and its size is that of the fins' panel-theory lift and the
// nose's slender-body lift at the angles the rotation makes along the body.
#include "aero3d/flow_result.h"
#include "aero3d/sweep.h"

#include "aero3d_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(Aero3dPitchDamping, FiftyDegreesASecondAddTheDampingTheDerivativePredicts)
{
    // A 10° cone of 0.3 m on a 0.3 m cylinder with four fins at its aft end, at Mach 2 and 2°,
    // about a centre of gravity 0.35 m from the tip, on the least mesh that holds the fins.
    const double coneLength = 0.3;
    const double rb = coneLength * std::tan(10.0 * kPi / 180.0);
    const double root = 0.1, tip = 0.05, span = 0.06, sweep = 0.05, leadingEdge = 0.49;
    MeshSettings ms = leastSettings();
    ms.sting = true;
    ms.farRadiusLengths = 0.6;
    ms.wakeLengths = 0.3;
    ms.aheadLengths = 0.2;
    const Mesh mesh = buildMesh(coneCylinder(10.0 * kPi / 180.0, coneLength, 0.3),
                                {trapezoidFins(4, leadingEdge, root, tip, span, sweep, rb)}, ms);
    ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();
    FlowSettings s;
    s.mach = 2.0;
    s.alphaRad = 2.0 * kPi / 180.0;
    s.momentReferenceXM = 0.35;
    s.maxIterations = 1000;
    s.tolerance = 1e-6;
    s.threads = 2;

    // The zero-rate solve at 2°, and the derivative from a reduced rate q·d/(2V) of 0.002 at zero
    // angle, some thirty times the one of 50°/s here.
    const SweepResult sweepResult = solveSweep(mesh, s, {s.mach}, {2.0}, {}, 0.002);
    ASSERT_TRUE(sweepResult.ok) << sweepResult.message.toStdString();
    ASSERT_EQ(sweepResult.points.size(), 1u);
    ASSERT_EQ(sweepResult.cmq.size(), 1u);
    ASSERT_TRUE(sweepResult.points[0].converged);
    ASSERT_EQ(sweepResult.dampingConverged[0], 1);
    FlowSettings turning = s;
    turning.pitchRateRadS = 50.0 * kPi / 180.0;
    const FlowResult pitching = solveFlow(mesh, turning);
    ASSERT_TRUE(pitching.ok) << pitching.message.toStdString();
    ASSERT_TRUE(pitching.converged);
    EXPECT_EQ(pitching.pitchRateRadS, turning.pitchRateRadS);

    const double d = mesh.referenceLength;
    const double qHat = turning.pitchRateRadS * d / (2.0 * pitching.speedMS);
    const double cmq = sweepResult.cmq[0];
    const double added = pitching.cm - sweepResult.points[0].cm;
    EXPECT_LT(added, 0.0);  // turning nose up, the moment is nose down
    EXPECT_NEAR(added, cmq * qHat, 0.1 * std::fabs(cmq * qHat));

    // The rotation adds an angle q·(x − x_cg)/V along the body. On the fins (at their centre of
    // area) panel theory's 4/β per radian on two panels' area, raised by the body's upwash
    // 1 + r/(s + r), makes C_mq = −2·C_Nα·((x − x_cg)/d)²; on the cone slender-body theory's
    // local lift 2·S′(x) makes C_mq = −(8/(L²d²))·∫₀ᴸ x(x − x_cg)² dx; the cylinder carries none.
    // A rotation term of the wrong sign or size in the solver's moving frame falls far outside.
    const double area = kPi * rb * rb;
    const double beta = std::sqrt(s.mach * s.mach - 1.0);
    const double finSlope = 2.0 * (4.0 / beta) * 0.5 * (root + tip) * span / area * (1.0 + rb / (span + rb));
    const double finCentre =
        leadingEdge + (sweep * (root + 2.0 * tip) + root * root + root * tip + tip * tip) / (3.0 * (root + tip));
    const double xcg = s.momentReferenceXM;
    const double fins = -2.0 * finSlope * std::pow((finCentre - xcg) / d, 2);
    const double L = coneLength;
    const double moment = std::pow(L, 4) / 4.0 - 2.0 * xcg * std::pow(L, 3) / 3.0 + xcg * xcg * L * L / 2.0;
    const double nose = -8.0 / (L * L * d * d) * moment;
    EXPECT_NEAR(cmq / (fins + nose), 1.0, 0.3) << cmq << " against " << fins + nose;
}

}  // namespace
