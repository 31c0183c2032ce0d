// The equations of motion at single states: the pad, the rail, the point mass off the rail, the
// rigid body turning into the wind, canopies and the air above the atmosphere table.
#include "flight/flight_equations.h"
#include "flight_fixtures.h"
#include "motors/solid/solid_motor_solve.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace thlm;
using namespace thlm::test;

namespace {

constexpr double kPi = std::numbers::pi;

FlightModel quickModel(const FlightInputs& inputs, double railAngleDeg)
{
    FlightModel m;
    m.dragCoefficient = 0.5;
    m.referenceAreaM2 = kPi / 4.0 * 0.05 * 0.05;
    m.liftoffMassKg = 2.0;
    m.inputs = &inputs;
    m.wind = windProfileOf(inputs);
    const double theta = railAngleDeg * kPi / 180.0;
    m.railDirection = Vec3{std::sin(theta), 0.0, std::cos(theta)};
    m.railLengthM = 2.0;
    return m;
}

FlightState restingAlong(Vec3 axis)
{
    FlightState s{};
    setAxis(s, axis);
    return s;
}

// The example's built vehicle on its solved motor, as a flight sets it up (without the planform
// table, so only the fins damp).
struct BuiltVehicle {
    ProjectData project = exampleProject("solid_rocket_knsb.json");
    EngineSolveResult motor = solveSolidMotor(project);
    VehicleBuild build = buildVehicle(project);
    FlightInputs still;
    FlightModel model;
    BuiltVehicle()
    {
        model.geometry = &build.geometry;
        model.build = &build;
        model.solveResult = &motor;
        model.referenceAreaM2 = build.geometry.referenceAreaM2;
        model.liftoffMassKg = 2.0;
        model.pitchDynamics = true;
        model.nozzleExitAreaM2 = motor.geometry.exitAreaM2;
        model.nozzleEfficiency = 1.0;
        model.inputs = &still;
    }
};

}  // namespace

TEST(FlightEquations, OnThePadAndOnTheRail)
{
    FlightInputs still;
    const FlightModel model = quickModel(still, 10.0);
    const FlightState pad = restingAlong(model.railDirection);
    FlightSample s;
    // Thrust below the weight: resting on the launcher while holding.
    flightStateAt(model, pad, BurnPoint{10.0, 0.0}, true, true, 0.0, 0.0, s);
    EXPECT_EQ(s.axialAccelerationMS2, 0.0);
    EXPECT_EQ(norm(s.accelerationMS2), 0.0);
    // Not holding: along the rail T/m - g cos θ.
    flightStateAt(model, pad, BurnPoint{10.0, 0.0}, true, false, 0.0, 0.0, s);
    EXPECT_NEAR(s.axialAccelerationMS2, 10.0 / 2.0 - 9.80665 * std::cos(10.0 * kPi / 180.0), 1e-12);
    EXPECT_NEAR(s.accelerationMS2.e / s.accelerationMS2.u, std::tan(10.0 * kPi / 180.0), 1e-12);
    // The propellant consumed lightens the vehicle.
    flightStateAt(model, pad, BurnPoint{10.0, 0.5}, true, false, 0.0, 0.0, s);
    EXPECT_EQ(s.massKg, 1.5);
    EXPECT_NEAR(s.attitudeRad, 10.0 * kPi / 180.0, 1e-15);
}

TEST(FlightEquations, AngleOfAttackOnAndOffTheRail)
{
    FlightInputs windy;
    windy.windSpeedMS = 5.0;  // from the west: the air moves east
    const FlightModel model = quickModel(windy, 0.0);
    FlightState climbing = restingAlong(Vec3{0.0, 0.0, 1.0});
    setVelocity(climbing, Vec3{0.0, 0.0, 20.0});
    FlightSample s;
    flightStateAt(model, climbing, BurnPoint{}, true, false, 0.0, 0.0, s);
    // On the rail: the angle between the rail and the air met, (-5, 0, 20) relative to the ground.
    EXPECT_NEAR(std::fabs(s.angleOfAttackRad), std::atan2(5.0, 20.0), 1e-12);
    EXPECT_EQ(s.airspeedMS, 20.0);
    // Off the rail a point mass points into the air it meets.
    flightStateAt(model, climbing, BurnPoint{}, false, false, 0.0, 0.0, s);
    EXPECT_EQ(s.angleOfAttackRad, 0.0);
    EXPECT_NEAR(s.airspeedMS, std::hypot(5.0, 20.0), 1e-12);
    EXPECT_NEAR(s.attitudeRad, -std::atan2(5.0, 20.0), 1e-12);  // leaning west, into the wind
}

TEST(FlightEquations, AboveTheAtmosphereTableThereIsNoAir)
{
    FlightInputs still;
    const FlightModel model = quickModel(still, 0.0);
    FlightState high = restingAlong(Vec3{0.0, 0.0, 1.0});
    high[state_index::kUp] = 90000.0;
    setVelocity(high, Vec3{0.0, 0.0, 800.0});
    FlightSample s;
    flightStateAt(model, high, BurnPoint{}, false, false, 100.0, 0.0, s);
    EXPECT_TRUE(s.aboveAtmosphereTable);
    EXPECT_EQ(s.dynamicPressurePa, 0.0);
    EXPECT_EQ(s.dragN, 0.0);
    EXPECT_NEAR(s.accelerationMS2.u, -gravityAt(90000.0), 1e-12);
}

TEST(FlightEquations, RigidBodyTurnsIntoTheAirItMeets)
{
    BuiltVehicle v;
    ASSERT_TRUE(v.build.ok) << v.build.errors.join(' ').toStdString();
    // Pointing straight up, flying up and east: the restoring moment turns the nose east.
    FlightState s = restingAlong(Vec3{0.0, 0.0, 1.0});
    setVelocity(s, Vec3{10.0, 0.0, 100.0});
    FlightSample sample;
    flightStateAt(v.model, s, BurnPoint{}, false, false, 3.0, 0.0, sample);
    const FlightState rate = flightStateRate(v.model, s, sample, false, 0.0);
    EXPECT_NEAR(sample.angleOfAttackRad, std::atan2(10.0, 100.0), 1e-12);
    const Vec3 angular = sample.angularAccelerationRadS2;
    // Turning the axis (0, 0, 1) towards +east is a rotation about +north.
    EXPECT_GT(angular.n, 0.0);
    EXPECT_NEAR(angular.e, 0.0, 1e-9 * std::fabs(angular.n));
    EXPECT_NEAR(angular.u, 0.0, 1e-9 * std::fabs(angular.n));
    // The normal force pushes the vehicle along its nose's side of the air met: west here.
    EXPECT_LT(sample.accelerationMS2.e, 0.0);
    EXPECT_EQ(rate[state_index::kAxis], 0.0);  // no turning rate yet

    // Under a canopy it is a point mass: no turning, attitude and angle of attack 0.
    flightStateAt(v.model, s, BurnPoint{}, false, false, 3.0, 0.5, sample);
    EXPECT_EQ(norm(sample.angularAccelerationRadS2), 0.0);
    EXPECT_EQ(sample.attitudeRad, 0.0);
    EXPECT_EQ(sample.angleOfAttackRad, 0.0);
}

TEST(FlightEquations, BaseDragWhileTheMotorBurns)
{
    BuiltVehicle v;
    FlightState s = restingAlong(Vec3{0.0, 0.0, 1.0});
    setVelocity(s, Vec3{0.0, 0.0, 150.0});
    FlightSample off, on;
    flightStateAt(v.model, s, BurnPoint{0.0, 0.1}, false, false, 3.0, 0.0, off);
    flightStateAt(v.model, s, BurnPoint{500.0, 0.1}, false, false, 1.0, 0.0, on);
    EXPECT_EQ(off.thrustN, 0.0);
    const AtmosphereState air = standardAtmosphere(0.0);
    const double reynolds = air.densityKgM3 * 150.0 * v.build.geometry.lengthM / air.viscosityPaS;
    const double mach = 150.0 / air.speedOfSoundMS;
    EXPECT_EQ(off.dragCoefficient, vehicleDrag(v.build.geometry, mach, reynolds, 0.0, 0.0).totalCd);
    EXPECT_EQ(on.dragCoefficient,
              vehicleDrag(v.build.geometry, mach, reynolds, v.motor.geometry.exitAreaM2, 0.0).totalCd);
    EXPECT_LT(on.dragCoefficient, off.dragCoefficient);
    EXPECT_NEAR(on.thrustN, 500.0 - v.motor.geometry.exitAreaM2 * air.pressurePa, 1e-9);
}
