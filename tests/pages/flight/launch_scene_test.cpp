// The launch scene: the picture plane, the generic body, the phases and attitudes at a time, and
// the distance texts, on small flights made up for each case.
#include "pages/flight/launch_scene.h"

#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A flight of `n` samples over `seconds`, going up and down, moving (east, north) by the given
// landing offset linearly in time.
EngineSolveResult madeUpFlight(double landingEast, double landingNorth, int n = 41, double seconds = 20.0)
{
    EngineSolveResult r;
    FlightResult& f = r.flight;
    f.attempted = f.solved = true;
    for (int i = 0; i < n; ++i) {
        const double t = seconds * i / (n - 1), u = t / seconds;
        f.curve.time_s.push_back(t);
        f.curve.altitude_m.push_back(400.0 * u * (1.0 - u) * 4.0);
        f.curve.downrange_m.push_back(landingEast * u);
        f.curve.crossrange_m.push_back(landingNorth * u);
        f.curve.velocity_m_s.push_back(80.0 * (1.0 - 2.0 * u));
        f.curve.thrust_n.push_back(t < 2.0 ? 100.0 : 0.0);
        f.curve.mach.push_back(0.2);
    }
    f.liftoff_time_s = 0.1;
    f.rail_exit_time_s = 0.4;
    f.burnout_time_s = 2.0;
    f.apogee_time_s = seconds / 2.0;
    f.apogee_m = 400.0;
    f.apogee_downrange_m = landingEast / 2.0;
    f.apogee_crossrange_m = landingNorth / 2.0;
    f.landing_time_s = seconds;
    f.landing_downrange_m = landingEast;
    f.landing_crossrange_m = landingNorth;
    return r;
}

ProjectData quickVehicle(double diameter)
{
    ProjectData p;
    p.engineType = EngineType::Solid;
    p.flight.bodyDiameterM = diameter;
    p.flight.railLengthM = 1.5;
    p.flight.launchAngleDeg = 0.0;
    return p;
}

TEST(LaunchScene, WithoutASolvedFlightOfTwoSamplesThereIsNothingToShow)
{
    EngineSolveResult none;
    EXPECT_FALSE(launchSceneFor(quickVehicle(0.1), none).ok);
    EXPECT_EQ(launchSceneFor(quickVehicle(0.1), none).message, QStringLiteral("Solve a flight to see the launch."));
    const EngineSolveResult single = madeUpFlight(0.0, 0.0, 1);
    EXPECT_FALSE(launchSceneFor(quickVehicle(0.1), single).ok);
}

TEST(LaunchScene, ThePlaneRunsThroughThePadAndTheLandingPoint)
{
    const struct {
        double east, north;
        double d1, d2;
    } cases[] = {
        {0.3, 0.2, 1.0, 0.0},     // lands within 1 m: the apogee is within 1 m too
        {-500.0, 0.0, 1.0, 0.0},  // up-range along the axis: the plane stays (1, 0), the ranges negative
        {300.0, 400.0, 0.6, 0.8},
    };
    for (const auto& c : cases) {
        const LaunchScene scene = launchSceneFor(quickVehicle(0.1), madeUpFlight(c.east, c.north));
        ASSERT_TRUE(scene.ok);
        EXPECT_NEAR(scene.planeDirection[0], c.d1, 1e-12) << c.east;
        EXPECT_NEAR(scene.planeDirection[1], c.d2, 1e-12) << c.east;
        EXPECT_NEAR(scene.landingDistanceM, std::hypot(c.east, c.north), 1e-9);
        EXPECT_NEAR(scene.rangeM.back(), c.east * c.d1 + c.north * c.d2, 1e-9);
    }
    // Up-range flights are drawn left of the pad; the extent always holds the pad.
    const LaunchScene upRange = launchSceneFor(quickVehicle(0.1), madeUpFlight(-500.0, 0.0));
    double lo = 1.0, hi = -1.0;
    launchExtent(upRange, lo, hi);
    EXPECT_NEAR(lo, -500.0, 1e-9);
    EXPECT_DOUBLE_EQ(hi, 0.0);
    const LaunchScene downRange = launchSceneFor(quickVehicle(0.1), madeUpFlight(500.0, 0.0));
    launchExtent(downRange, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 0.0);
}

TEST(LaunchScene, WithoutAVehicleTheGenericBodyStandsOnItsTail)
{
    const LaunchScene scene = launchSceneFor(quickVehicle(0.0), madeUpFlight(0.0, 0.0));
    ASSERT_TRUE(scene.ok);
    EXPECT_FALSE(scene.vehicleBuilt);
    EXPECT_DOUBLE_EQ(scene.bodyDiameterM, 0.1);
    EXPECT_DOUBLE_EQ(scene.vehicleLengthM, 1.2);
    ASSERT_EQ(scene.outlines.size(), 1u);
    EXPECT_EQ(scene.outlines[0].size(), 5);
    EXPECT_NEAR(scene.padOffsetM[0], 0.0, 1e-12);
    EXPECT_NEAR(scene.padOffsetM[1], 0.6, 1e-12);
    const LaunchState onPad = launchStateAt(scene, 0.0);
    EXPECT_EQ(onPad.phase, LaunchPhase::OnPad);
    EXPECT_NEAR(onPad.yM, 0.6, 1e-12);
    EXPECT_NEAR(onPad.cgStationM, 0.6, 1e-12);
}

TEST(LaunchScene, PhasesAndAttitudesThroughTheFlight)
{
    ProjectData project = quickVehicle(0.1);
    project.flight.launchAngleDeg = 5.0;
    project.flight.launchAzimuthDeg = 90.0;  // east, the plane's positive range
    LaunchScene scene = launchSceneFor(project, madeUpFlight(600.0, 0.0));
    ASSERT_TRUE(scene.ok);
    EXPECT_NEAR(scene.railTiltDeg, 5.0, 1e-9);
    const double tilt = 5.0 * kPi / 180.0;
    const struct {
        double t;
        LaunchPhase phase;
    } phases[] = {{0.05, LaunchPhase::OnPad},   {0.2, LaunchPhase::OnRail},  {1.0, LaunchPhase::Burning},
                  {2.0, LaunchPhase::Coasting}, {11.0, LaunchPhase::Falling}, {25.0, LaunchPhase::Landed}};
    for (const auto& c : phases)
        EXPECT_EQ(launchStateAt(scene, c.t).phase, c.phase) << c.t;
    EXPECT_NEAR(launchStateAt(scene, 0.05).attitudeRad, tilt, 1e-12);
    // Climbing at 80 m/s and drifting 30 m/s east in still air: the axis leans atan(30/72).
    const LaunchState climbing = launchStateAt(scene, 1.0);
    EXPECT_NEAR(climbing.attitudeRad, std::atan2(30.0, 80.0 * (1.0 - 2.0 * 0.05)), 1e-6);
    // Without a parachute the vehicle keeps its flown attitude after landing; with one it hangs upright.
    EXPECT_NE(launchStateAt(scene, 25.0).attitudeRad, 0.0);
    scene.parachuteDiameterM = 0.6;
    EXPECT_EQ(launchStateAt(scene, 11.0).phase, LaunchPhase::UnderParachute);
    EXPECT_DOUBLE_EQ(launchStateAt(scene, 11.0).attitudeRad, 0.0);
    EXPECT_DOUBLE_EQ(launchStateAt(scene, 25.0).attitudeRad, 0.0);
    // A drogue alone opens at apogee; a main with a later deploy time still leaves the drogue out.
    scene.parachuteDiameterM = 0.0;
    scene.drogueDiameterM = 0.3;
    EXPECT_EQ(launchStateAt(scene, 11.0).phase, LaunchPhase::UnderParachute);
}

TEST(LaunchScene, SeriesOfTheWrongLengthReadAsZero)
{
    LaunchScene scene;
    scene.timeS = {0.0, 1.0, 2.0};
    EXPECT_DOUBLE_EQ(launchSeriesAt(scene.timeS, {1.0, 2.0}, 0.5), 0.0);
    EXPECT_DOUBLE_EQ(launchSeriesAt(scene.timeS, {1.0, 2.0, 4.0}, 1.5), 3.0);
    EXPECT_DOUBLE_EQ(launchSeriesAt(scene.timeS, {1.0, 2.0, 4.0}, -1.0), 1.0);
    EXPECT_DOUBLE_EQ(launchSeriesAt(scene.timeS, {1.0, 2.0, 4.0}, 9.0), 4.0);
    EXPECT_DOUBLE_EQ(launchSeriesAt({0.0, 1.0, 1.0, 2.0}, {0.0, 1.0, 5.0, 6.0}, 1.0), 5.0);
}

TEST(LaunchScene, DistancesFollowTheDisplayUnits)
{
    const EngineeringUnitSystem before = engineeringUnitSystemStorage();
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    const struct {
        double metres;
        const char* text;
    } si[] = {{999.4, "999 m"}, {1000.0, "1.00 km"}, {56.78, "56.8 m"}, {5.5, "5.50 m"}, {-1500.0, "-1.50 km"}};
    for (const auto& c : si)
        EXPECT_EQ(launchDistanceText(c.metres), QString::fromLatin1(c.text)) << c.metres;
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    EXPECT_EQ(launchDistanceText(1000.0), QStringLiteral("3281 ft"));
    EXPECT_EQ(launchDistanceText(1.0), QStringLiteral("3.28 ft"));
    engineeringUnitSystemStorage() = before;
}

}  // namespace
}  // namespace thlm
