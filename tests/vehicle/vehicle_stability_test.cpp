/*
 * Checks the normal-force slope and centre of pressure that vehicleStability returns for a
 * geometry, a Mach number and an angle of attack. Geometries come from an example project through
 * buildVehicle, and the results are compared piece by piece with closed formulas, or with
 * neighbouring Mach numbers where only continuity or a trend matters. Fins come last in the piece
 * list, which several tests depend on.
 */
#include "vehicle/vehicle_stability.h"

#include "test_projects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace thlm;

namespace {

constexpr double kPi = std::numbers::pi;

VehicleGeometry knsbGeometry(int finCount = 3)
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    p.flight.vehicle.fins[0].count = finCount;
    return buildVehicle(p).geometry;
}

}  // namespace

TEST(VehicleStability, TubesLiftOnlyAtAnAngle)
{
    const VehicleGeometry g = knsbGeometry();
    const VehicleStability level = vehicleStability(g, 0.3, 0.0);
    // At zero angle the body tube is left out of the list, so only nose and fins remain. The tube
    // appears between them once the angle is non-zero.
    ASSERT_EQ(level.pieces.size(), 2);
    EXPECT_EQ(level.pieces[0].name, QStringLiteral("Nose (tangent ogive)"));
    EXPECT_EQ(level.pieces[1].name, QStringLiteral("Fins"));
    EXPECT_EQ(level.pieces[1].finSet, 0);
    // finSet is the index of the fin set a piece stands for, and -1 marks a piece that is not a
    // fin set.
    EXPECT_EQ(level.pieces[0].finSet, -1);
    EXPECT_NEAR(level.cnAlpha, level.pieces[0].cnAlpha + level.pieces[1].cnAlpha, 1e-14);

    const double alpha = 0.1;
    const VehicleStability pitched = vehicleStability(g, 0.3, alpha);
    ASSERT_EQ(pitched.pieces.size(), 3);
    EXPECT_EQ(pitched.pieces[1].name, QStringLiteral("Body tube 1"));
    const VehicleSection& tube = g.sections[1];
    // Body lift is 1.1 sin²(alpha) / alpha times planform over reference area. At 0.1 rad the
    // factor before the area ratio is about 0.1096.
    EXPECT_NEAR(pitched.pieces[1].cnAlpha, 1.1 * std::sin(alpha) * std::sin(alpha) / alpha * tube.planformAreaM2 /
                                               g.referenceAreaM2, 1e-15);
    EXPECT_NEAR(pitched.pieces[1].cpM, tube.planformCentroidM, 1e-12);
    // The slope must not depend on the sign of the angle.
    EXPECT_EQ(vehicleStability(g, 0.3, -alpha).cnAlpha, pitched.cnAlpha);
}

TEST(VehicleStability, FinsAcrossTheSpeedRange)
{
    const VehicleGeometry g = knsbGeometry();
    const VehicleFinPlaced& f = g.fins[0];
    const double machOne = kPi * f.spanM * f.spanM / g.referenceAreaM2;
    const auto fin = [&](double mach) { return vehicleStability(g, mach, 0.0).pieces.back(); };
    // Dividing by 1 + r / (s + r) removes the body's interference, leaving the slope of the bare
    // fin.
    EXPECT_NEAR(fin(1.0).oneFinCnAlpha / (1.0 + f.bodyRadiusM / (f.spanM + f.bodyRadiusM)), machOne, 1e-14);
    EXPECT_NEAR(fin(1.0).cnAlpha, fin(1.0 + 1e-9).cnAlpha, 1e-12);
    // Continuous at the crossover, in slope and in station.
    const double x = f.crossoverMach;
    EXPECT_NEAR(fin(x - 1e-7).cnAlpha, fin(x + 1e-7).cnAlpha, 1e-5);
    EXPECT_NEAR(fin(x - 1e-7).cpM, fin(x + 1e-7).cpM, 1e-5);
    // Supersonic the slope falls and the centre moves aft of the subsonic quarter chord.
    EXPECT_LT(fin(2.5).cnAlpha, fin(1.0).cnAlpha);
    EXPECT_GT(fin(2.5).cpM, fin(0.5).cpM);
    // The subsonic slope grows toward Mach 1 (Prandtl–Glauert through Diederich's relation).
    EXPECT_GT(fin(0.9).cnAlpha, fin(0.2).cnAlpha);
}

TEST(VehicleStability, FinCountsAndBoattails)
{
    const VehicleStability four = vehicleStability(knsbGeometry(4), 0.5, 0.0);
    const VehicleStability eight = vehicleStability(knsbGeometry(8), 0.5, 0.0);
    // A set of N fins counts as N / 2 single fins, so four give a factor of 2.
    EXPECT_NEAR(four.pieces.back().cnAlpha, 2.0 * four.pieces.back().oneFinCnAlpha, 1e-14);
    // Eight fins would count as 4, but mutual interference reduces that by 0.81 to 3.24.
    EXPECT_NEAR(eight.pieces.back().cnAlpha, 0.81 * 4.0 * eight.pieces.back().oneFinCnAlpha, 1e-14);

    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    p.flight.vehicle.body.append(VehicleBodySection{QString(), 0.1, 0.05, 0.02});
    p.flight.vehicle.fins[0].aftOffsetM = 0.1;
    const VehicleStability boattail = vehicleStability(buildVehicle(p).geometry, 0.5, 0.0);
    ASSERT_EQ(boattail.pieces.size(), 3);
    EXPECT_EQ(boattail.pieces[1].name, QStringLiteral("Boattail"));
    // A narrowing section has a negative slope: from radius 0.033 to 0.025 m it is about -0.852,
    // referred to the 0.033 m body.
    EXPECT_NEAR(boattail.pieces[1].cnAlpha, 2.0 * (0.025 * 0.025 - 0.033 * 0.033) / (0.033 * 0.033), 1e-12);
    EXPECT_LT(boattail.pieces[1].cnAlpha, 0.0);

    // An empty geometry must give zeros even at an angle, not a division by its zero areas.
    const VehicleStability empty = vehicleStability(VehicleGeometry{}, 0.5, 0.1);
    EXPECT_EQ(empty.cnAlpha, 0.0);
    EXPECT_EQ(empty.cpM, 0.0);
    EXPECT_TRUE(empty.pieces.isEmpty());
}
