#include "vehicle/vehicle_drag.h"

#include "test_projects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace thlm;

namespace {

constexpr double kPi = std::numbers::pi;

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
    const DragBuildUp slow = vehicleDrag(g, 0.0, 1e7, 0.0, 0.0);
    // The smooth turbulent flat plate at Re 10⁷: 1 / (3.46 log Re − 5.6)².
    EXPECT_NEAR(slow.skinFrictionCf, 1.0 / std::pow(3.46 * 7.0 - 5.6, 2), 1e-15);
    EXPECT_FALSE(slow.roughnessLimited);
    EXPECT_EQ(vehicleDrag(g, 0.5, 10.0, 0.0, 0.0).skinFrictionCf, vehicleDrag(g, 0.5, 10000.0, 0.0, 0.0).skinFrictionCf);
    EXPECT_NEAR(slow.totalCd, slow.frictionCd + slow.bodyPressureCd + slow.finPressureCd + slow.launchGuideCd + slow.baseCd,
                1e-15);

    VehicleGeometry rough = g;
    rough.surfaceRoughnessM = 0.001;
    const DragBuildUp limited = vehicleDrag(rough, 0.5, 1e8, 0.0, 0.0);
    EXPECT_TRUE(limited.roughnessLimited);
    EXPECT_NEAR(limited.skinFrictionCf, 0.032 * std::pow(0.001 / g.lengthM, 0.2) * (1.0 - 0.12 * 0.25), 1e-15);
}

TEST(VehicleDrag, BaseDragAndTheJet)
{
    const VehicleGeometry g = geometryWith(NoseShape::TangentOgive);
    // The base is the whole reference area here.
    EXPECT_NEAR(vehicleDrag(g, 0.5, 1e7, 0.0, 0.0).baseCd, 0.12 + 0.13 * 0.25, 1e-15);
    EXPECT_NEAR(vehicleDrag(g, 2.0, 1e7, 0.0, 0.0).baseCd, 0.125, 1e-15);
    EXPECT_EQ(vehicleDrag(g, 0.5, 1e7, g.referenceAreaM2, 0.0).baseCd, 0.0);
    EXPECT_EQ(vehicleDrag(g, 0.5, 1e7, 2.0 * g.referenceAreaM2, 0.0).baseCd, 0.0);
    EXPECT_NEAR(vehicleDrag(g, 0.5, 1e7, g.referenceAreaM2 / 2, 0.0).baseCd, (0.12 + 0.13 * 0.25) / 2, 1e-15);
}

TEST(VehicleDrag, NosePressureDragByShape)
{
    EXPECT_EQ(nosePressure(NoseShape::Parabolic, 0.95), 0.0);
    EXPECT_GT(nosePressure(NoseShape::Parabolic, 0.97), 0.0);
    EXPECT_EQ(nosePressure(NoseShape::VonKarman, 0.9), 0.0);
    EXPECT_GT(nosePressure(NoseShape::VonKarman, 1.1), 0.0);
    // A cone's subsonic floor is 0.8 sin²θ, reached at rest.
    const double sine = 0.033 / std::sqrt(0.033 * 0.033 + 0.26 * 0.26);
    EXPECT_NEAR(nosePressure(NoseShape::Conical, 0.0), 0.8 * sine * sine, 1e-15);
    EXPECT_EQ(nosePressure(NoseShape::TangentOgive, 0.0), 0.0);
    // The transonic blend meets sin θ at Mach 1 and the supersonic relation at Mach 1.3.
    EXPECT_NEAR(nosePressure(NoseShape::Conical, 1.0), sine, 1e-12);
    EXPECT_NEAR(nosePressure(NoseShape::Conical, 1.3 - 1e-9), nosePressure(NoseShape::Conical, 1.3), 1e-8);
    EXPECT_NEAR(nosePressure(NoseShape::Conical, 1.0 - 1e-9), nosePressure(NoseShape::Conical, 1.0), 1e-8);
    // The elliptical nose's power law below its data meets the data at Mach 1.22.
    EXPECT_NEAR(nosePressure(NoseShape::Elliptical, 1.22 - 1e-9), nosePressure(NoseShape::Elliptical, 1.22), 1e-8);
    // Beyond the data its last value is held and scaled to the nose's fineness.
    const double exponent = std::log(1.0 + 0.26 / 0.066) / std::log(4.0);
    const double blunt = 0.85 * stagnationRatio(4.0);
    EXPECT_NEAR(nosePressure(NoseShape::VonKarman, 4.0), blunt * std::pow(0.0707 / blunt, exponent), 1e-15);
}

TEST(VehicleDrag, CfdPressureTableInItsRangeOnly)
{
    VehicleGeometry g = geometryWith(NoseShape::TangentOgive);
    g.pressureDragMach = {0.3, 0.8, 1.2};
    g.pressureDragCd = {0.05, 0.07, 0.2};
    EXPECT_NEAR(vehicleDrag(g, 1.0, 1e7, 0.0, 0.0).bodyPressureCd, 0.135, 1e-15);
    EXPECT_NEAR(vehicleDrag(g, 0.3, 1e7, 0.0, 0.0).bodyPressureCd, 0.05, 1e-15);
    const VehicleGeometry plain = geometryWith(NoseShape::TangentOgive);
    EXPECT_EQ(vehicleDrag(g, 1.5, 1e7, 0.0, 0.0).bodyPressureCd, vehicleDrag(plain, 1.5, 1e7, 0.0, 0.0).bodyPressureCd);
    EXPECT_EQ(vehicleDrag(g, 0.2, 1e7, 0.0, 0.0).bodyPressureCd, vehicleDrag(plain, 0.2, 1e7, 0.0, 0.0).bodyPressureCd);

    // An open forward face adds its blunt-face pressure, 0.85 q_stag/q.
    VehicleGeometry open = plain;
    open.forwardFaceRadiusM = 0.033;
    EXPECT_NEAR(vehicleDrag(open, 0.0, 1e7, 0.0, 0.0).bodyPressureCd - vehicleDrag(plain, 0.0, 1e7, 0.0, 0.0).bodyPressureCd,
                0.85, 1e-12);
}

TEST(VehicleDrag, FinEdgesAndLaunchGuides)
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    const auto finCd = [&](FinEdge edge, double mach) {
        ProjectData q = p;
        q.flight.vehicle.fins[0].edge = edge;
        return vehicleDrag(buildVehicle(q).geometry, mach, 1e7, 0.0, 0.0).finPressureCd;
    };
    const double area = kPi * 0.033 * 0.033;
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
