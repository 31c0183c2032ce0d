/*
 * Checks vehicleDrag component by component against closed-form values worked out in the tests.
 * Each geometry comes from the KNSB example project through buildVehicle, sometimes with fields
 * changed afterwards, and goes into vehicleDrag with a Mach number, a Reynolds number, a jet area
 * and an angle of attack, which stays zero here. The expected values repeat the example's
 * dimensions as literals, such as a nose 0.26 m long and 0.033 m in radius, so editing that
 * project breaks these tests. Tolerances near 1e-15 allow rounding only, while exact equality is
 * kept for clamps, zero drag and fallbacks.
 */
#include "vehicle/vehicle_drag.h"

#include "test_projects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace thlm;

namespace {

constexpr double kPi = std::numbers::pi;

// Roughness is set to zero so that skin friction follows the smooth-plate law; a test that needs a
// rough skin sets it on the finished geometry.
VehicleGeometry geometryWith(NoseShape shape)
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    p.flight.vehicle.nose.shape = shape;
    p.flight.vehicle.surfaceRoughnessM = 0.0;
    return buildVehicle(p).geometry;
}

double nosePressure(NoseShape shape, double mach)
{
    return vehicleDrag(geometryWith(shape), mach, 1e7, 0.0, 0.0).bodyPressureCd;
}

}  // namespace

TEST(VehicleDrag, FrictionAndItsFloorsAndLimits)
{
    const VehicleGeometry g = geometryWith(NoseShape::TangentOgive);
    // At Mach 0 the compressibility factor is 1, so the plate value stands alone: 3.46 · 7 − 5.6 =
    // 18.62, and 1 / 18.62² ≈ 0.00288.
    const DragBuildUp slow = vehicleDrag(g, 0.0, 1e7, 0.0, 0.0);
    // The smooth turbulent flat plate at Re 10⁷: 1 / (3.46 log Re − 5.6)².
    EXPECT_NEAR(slow.skinFrictionCf, 1.0 / std::pow(3.46 * 7.0 - 5.6, 2), 1e-15);
    EXPECT_FALSE(slow.roughnessLimited);
    // Reynolds numbers of 10 and 10000 give the same friction to the bit, so the number is held at
    // a floor. Without it the law breaks down, because 3.46 log Re − 5.6 passes through zero near
    // Re 41.
    EXPECT_EQ(vehicleDrag(g, 0.5, 10.0, 0.0, 0.0).skinFrictionCf, vehicleDrag(g, 0.5, 10000.0, 0.0, 0.0).skinFrictionCf);
    EXPECT_NEAR(slow.totalCd, slow.frictionCd + slow.bodyPressureCd + slow.finPressureCd + slow.launchGuideCd + slow.baseCd,
                1e-15);

    VehicleGeometry rough = g;
    rough.surfaceRoughnessM = 0.001;
    // The high Reynolds number brings the smooth value down to about 0.002, so the 1 mm roughness
    // governs. That limit depends on roughness over length, not on Reynolds number, and has its
    // own Mach correction, 1 − 0.12 M², which is 0.97 at Mach 0.5.
    const DragBuildUp limited = vehicleDrag(rough, 0.5, 1e8, 0.0, 0.0);
    EXPECT_TRUE(limited.roughnessLimited);
    EXPECT_NEAR(limited.skinFrictionCf, 0.032 * std::pow(0.001 / g.lengthM, 0.2) * (1.0 - 0.12 * 0.25), 1e-15);
}

TEST(VehicleDrag, BaseDragAndTheJet)
{
    const VehicleGeometry g = geometryWith(NoseShape::TangentOgive);
    // The base is the whole reference area here.
    EXPECT_NEAR(vehicleDrag(g, 0.5, 1e7, 0.0, 0.0).baseCd, 0.12 + 0.13 * 0.25, 1e-15);
    // Above Mach 1 the base law changes to 0.25 / M, hence 0.125 at Mach 2.
    EXPECT_NEAR(vehicleDrag(g, 2.0, 1e7, 0.0, 0.0).baseCd, 0.125, 1e-15);
    // The jet's area is taken off the base area. A jet as large as the base leaves no drag, one
    // twice as large must clamp to zero instead of turning into thrust, and half the area leaves
    // half of 0.1525.
    EXPECT_EQ(vehicleDrag(g, 0.5, 1e7, g.referenceAreaM2, 0.0).baseCd, 0.0);
    EXPECT_EQ(vehicleDrag(g, 0.5, 1e7, 2.0 * g.referenceAreaM2, 0.0).baseCd, 0.0);
    EXPECT_NEAR(vehicleDrag(g, 0.5, 1e7, g.referenceAreaM2 / 2, 0.0).baseCd, (0.12 + 0.13 * 0.25) / 2, 1e-15);
}

TEST(VehicleDrag, NosePressureDragByShape)
{
    // Each pair brackets the Mach number where pressure drag sets in: between 0.95 and 0.97 for
    // the parabolic nose, between 0.9 and 1.1 for the Von Kármán.
    EXPECT_EQ(nosePressure(NoseShape::Parabolic, 0.95), 0.0);
    EXPECT_GT(nosePressure(NoseShape::Parabolic, 0.97), 0.0);
    EXPECT_EQ(nosePressure(NoseShape::VonKarman, 0.9), 0.0);
    EXPECT_GT(nosePressure(NoseShape::VonKarman, 1.1), 0.0);
    // A cone's subsonic floor is 0.8 sin²θ, reached at rest.
    const double sine = 0.033 / std::sqrt(0.033 * 0.033 + 0.26 * 0.26);
    // With sin θ ≈ 0.1259 the floor is 0.8 · 0.01585 ≈ 0.0127.
    EXPECT_NEAR(nosePressure(NoseShape::Conical, 0.0), 0.8 * sine * sine, 1e-15);
    EXPECT_EQ(nosePressure(NoseShape::TangentOgive, 0.0), 0.0);
    // The transonic blend meets sin θ at Mach 1 and the supersonic relation at Mach 1.3.
    EXPECT_NEAR(nosePressure(NoseShape::Conical, 1.0), sine, 1e-12);
    // Stepping 1e-9 below a branch limit shows whether the two formulas join. The 1e-8 tolerance
    // leaves room for the curve's own slope but not for a jump.
    EXPECT_NEAR(nosePressure(NoseShape::Conical, 1.3 - 1e-9), nosePressure(NoseShape::Conical, 1.3), 1e-8);
    EXPECT_NEAR(nosePressure(NoseShape::Conical, 1.0 - 1e-9), nosePressure(NoseShape::Conical, 1.0), 1e-8);
    // The elliptical nose's power law below its data meets the data at Mach 1.22.
    EXPECT_NEAR(nosePressure(NoseShape::Elliptical, 1.22 - 1e-9), nosePressure(NoseShape::Elliptical, 1.22), 1e-8);
    // Beyond the data its last value is held and scaled to the nose's fineness.
    const double exponent = std::log(1.0 + 0.26 / 0.066) / std::log(4.0);
    // The scaling runs from a blunt face at fineness 0, where the exponent is 0, to the data's
    // value 0.0707 at fineness 3, where log(1 + 3) / log 4 = 1. This nose has fineness 0.26 /
    // 0.066 ≈ 3.94 and an exponent of about 1.15, so its drag falls below 0.0707.
    const double blunt = 0.85 * stagnationRatio(4.0);
    EXPECT_NEAR(nosePressure(NoseShape::VonKarman, 4.0), blunt * std::pow(0.0707 / blunt, exponent), 1e-15);
}

TEST(VehicleDrag, CfdPressureTableInItsRangeOnly)
{
    VehicleGeometry g = geometryWith(NoseShape::TangentOgive);
    // Mach 1.0 lies halfway between the last two points: 0.07 + 0.5 · 0.13 = 0.135. The first
    // point itself belongs to the range. At 0.2 and 1.5 the table is neither extrapolated nor
    // held, and the result equals that of the geometry without a table.
    g.pressureDragMach = {0.3, 0.8, 1.2};
    g.pressureDragCd = {0.05, 0.07, 0.2};
    EXPECT_NEAR(vehicleDrag(g, 1.0, 1e7, 0.0, 0.0).bodyPressureCd, 0.135, 1e-15);
    EXPECT_NEAR(vehicleDrag(g, 0.3, 1e7, 0.0, 0.0).bodyPressureCd, 0.05, 1e-15);
    const VehicleGeometry plain = geometryWith(NoseShape::TangentOgive);
    EXPECT_EQ(vehicleDrag(g, 1.5, 1e7, 0.0, 0.0).bodyPressureCd, vehicleDrag(plain, 1.5, 1e7, 0.0, 0.0).bodyPressureCd);
    EXPECT_EQ(vehicleDrag(g, 0.2, 1e7, 0.0, 0.0).bodyPressureCd, vehicleDrag(plain, 0.2, 1e7, 0.0, 0.0).bodyPressureCd);

    // An open forward face adds its blunt-face pressure, 0.85 q_stag/q.
    VehicleGeometry open = plain;
    // The face has the full body radius, so its area equals the reference area, and at rest the
    // stagnation ratio is 1. The difference is therefore exactly 0.85.
    open.forwardFaceRadiusM = 0.033;
    EXPECT_NEAR(vehicleDrag(open, 0.0, 1e7, 0.0, 0.0).bodyPressureCd - vehicleDrag(plain, 0.0, 1e7, 0.0, 0.0).bodyPressureCd,
                0.85, 1e-12);
}

TEST(VehicleDrag, FinEdgesAndLaunchGuides)
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    // Copies the project on each call, so one edge type cannot carry over into the next.
    const auto finCd = [&](FinEdge edge, double mach) {
        ProjectData q = p;
        q.flight.vehicle.fins[0].edge = edge;
        return vehicleDrag(buildVehicle(q).geometry, mach, 1e7, 0.0, 0.0).finPressureCd;
    };
    const double area = kPi * 0.033 * 0.033;
    // Squared cosine of the leading-edge sweep, from 0.07 m of sweep over 0.08 m of span: about
    // 0.566. It scales the leading-edge terms only; the trailing edge adds the full base value
    // 0.12 when square, half when rounded and nothing when airfoil-shaped.
    const double cos2 = 1.0 / (1.0 + std::pow(0.07 / 0.08, 2));
    const double edgeArea = 3 * 0.08 * 0.003 / area;
    EXPECT_NEAR(finCd(FinEdge::Square, 0.0), edgeArea * (0.85 * cos2 + 0.12), 1e-15);
    EXPECT_NEAR(finCd(FinEdge::Rounded, 0.0), edgeArea * 0.06, 1e-15);
    EXPECT_NEAR(finCd(FinEdge::Airfoil, 0.0), 0.0, 1e-15);
    EXPECT_NEAR(finCd(FinEdge::Airfoil, 0.5), edgeArea * (std::pow(0.75, -0.417) - 1.0) * cos2, 1e-15);

    p.flight.vehicle.launchGuides = {LaunchGuideKind::Button, 2, 0, 0, 0, 0.01, 0.008};
    const VehicleGeometry g = buildVehicle(p).geometry;
    EXPECT_NEAR(vehicleDrag(g, 0.0, 1e7, 0.0, 0.0).launchGuideCd, 0.85 * 2 * 0.01 * 0.008 / area, 1e-15);
}

TEST(VehicleDrag, SupersonicFrictionIsTheCompressibleFlatPlate)
{
    const VehicleGeometry g = geometryWith(NoseShape::TangentOgive);
    const double incompressible = 1.0 / std::pow(3.46 * 7.0 - 5.6, 2);
    // The factors are about 0.978, 0.761 and 0.609. No case lies between Mach 0.9 and 1.1, where
    // neither formula applies alone.
    struct Case {
        double mach, factor;
    };
    // Below Mach 0.9 the subsonic correction 1 − 0.09 M², above 1.1 the supersonic (1 + 0.15 M²)^−0.58.
    for (const Case& c : {Case{0.5, 1.0 - 0.09 * 0.25}, Case{2.0, std::pow(1.6, -0.58)}, Case{3.0, std::pow(2.35, -0.58)}}) {
        SCOPED_TRACE(c.mach);
        EXPECT_NEAR(vehicleDrag(g, c.mach, 1e7, 0.0, 0.0).skinFrictionCf, incompressible * c.factor, 1e-15);
    }
}

TEST(VehicleDrag, ShouldersAndBoattailsByTheirAngles)
{
    const ProjectData base = test::exampleProject("solid_rocket_knsb.json");
    const auto withSection = [&](double lengthM, double aftDiameterM) {
        ProjectData p = base;
        p.flight.vehicle.surfaceRoughnessM = 0.0;
        p.flight.vehicle.body.append(VehicleBodySection{QString(), lengthM, aftDiameterM, 0.0});
        const VehicleBuild b = buildVehicle(p);
        // A failed build is reported with EXPECT because ASSERT returns without a value, which a
        // lambda returning a geometry does not allow.
        EXPECT_TRUE(b.ok) << b.errors.join("\n").toStdString();
        return b.geometry;
    };
    const VehicleGeometry plain = geometryWith(NoseShape::TangentOgive);
    // A boattail from 33 to 25 mm radius: full base-pressure drag on its ring up to a length of two
    // radius steps, none from six, a linear fade between.
    const double ring = (0.033 * 0.033 - 0.025 * 0.025) / (0.033 * 0.033);
    struct Tail {
        double lengthM, factor;
    };
    // The radius step is 8 mm, so the lengths are 1.5, 4, 6 and 25 steps. At 4 steps the fade
    // gives (6 − 4) / 4 = 0.5. Subtracting the plain vehicle removes the nose and leaves the
    // boattail's share.
    for (const Tail& t : {Tail{0.012, 1.0}, Tail{0.032, 0.5}, Tail{0.048, 0.0}, Tail{0.2, 0.0}}) {
        SCOPED_TRACE(t.lengthM);
        const VehicleGeometry g = withSection(t.lengthM, 0.05);
        for (double mach : {0.5, 2.0}) {
            const double b = mach < 1.0 ? 0.12 + 0.13 * mach * mach : 0.25 / mach;
            EXPECT_NEAR(vehicleDrag(g, mach, 1e7, 0.0, 0.0).bodyPressureCd -
                            vehicleDrag(plain, mach, 1e7, 0.0, 0.0).bodyPressureCd,
                        t.factor * b * ring, 1e-15);
            // The base shrinks to the boattail's end.
            EXPECT_NEAR(vehicleDrag(g, mach, 1e7, 0.0, 0.0).baseCd, b * (0.025 * 0.025) / (0.033 * 0.033), 1e-15);
        }
    }

    // A shoulder from 33 to 40 mm over 50 mm: at rest the cone floor 0.8 sin²θ on its ring; above
    // Mach 1.3 the supersonic cone relation. The tangent-ogive nose adds nothing at rest.
    const VehicleGeometry shoulder = withSection(0.05, 0.08);
    // The shoulder becomes the widest point, so the reference radius grows to 40 mm and every
    // coefficient is referred to the larger area. The ring is 0.319 of it, which gives about
    // 0.0049 at rest.
    const double sine = 0.007 / std::sqrt(0.007 * 0.007 + 0.05 * 0.05);
    const double shoulderRing = (0.04 * 0.04 - 0.033 * 0.033) / (0.04 * 0.04);
    EXPECT_NEAR(shoulder.referenceAreaM2, kPi * 0.04 * 0.04, 1e-18);
    EXPECT_NEAR(vehicleDrag(shoulder, 0.0, 1e7, 0.0, 0.0).bodyPressureCd, 0.8 * sine * sine * shoulderRing, 1e-15);
    const double noseSine = 0.033 / std::sqrt(0.033 * 0.033 + 0.26 * 0.26);
    const auto cone = [](double s, double mach) { return 2.1 * s * s + 0.5 * s / std::sqrt(mach * mach - 1.0); };
    // At Mach 2 the ogive nose follows the relation of a cone with its length and radius, reduced
    // by 33² / 40² ≈ 0.681 to the new reference area.
    EXPECT_NEAR(vehicleDrag(shoulder, 2.0, 1e7, 0.0, 0.0).bodyPressureCd,
                cone(noseSine, 2.0) * (0.033 * 0.033) / (0.04 * 0.04) + cone(sine, 2.0) * shoulderRing, 1e-14);
}
