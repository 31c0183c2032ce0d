// The Vehicle card's content: the empty vehicle, a vehicle without a solved motor, a stale solve,
// and the curve interpolation the readouts use.
#include "pages/flight/vehicle_scene_state.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// A 4-fin sounding rocket body of 57.2 mm on a motor file, 1.04 m long.
ProjectData builtProject()
{
    ProjectData p;
    p.engineType = EngineType::Solid;
    VehicleInputs& v = p.flight.vehicle;
    v.bodyDiameterM = 0.0572;
    v.nose.shape = NoseShape::TangentOgive;
    v.nose.lengthM = 0.269412;
    v.nose.massKg = 0.1;
    v.body.append(VehicleBodySection{QStringLiteral("Centerbody"), 0.725868, 0.0, 0.5});
    VehicleFinSet fins;
    fins.count = 4;
    fins.rootChordM = 0.083512;
    fins.tipChordM = 0.053196;
    fins.spanM = 0.054626;
    fins.sweepM = 0.030316;
    fins.thicknessM = 0.002288;
    fins.massKg = 0.05;
    v.fins.append(fins);
    MotorFileData& m = p.flight.motorFile;
    m.format = QStringLiteral("eng");
    m.name = QStringLiteral("T1");
    m.manufacturer = QStringLiteral("Test");
    m.diameterM = 0.029;
    m.lengthM = 0.2;
    m.propellantMassKg = 0.1;
    m.loadedMassKg = 0.2;
    m.timeS = {0.0, 0.1, 1.0, 1.1};
    m.thrustN = {0.0, 100.0, 100.0, 0.0};
    p.flight.motorSource = FlightMotorSource::File;
    return p;
}

TEST(VehicleCardState, EmptyVehicleShowsOnlyTheMessage)
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    const VehicleCardState state = vehicleCardState(project, nullptr, false, 500);
    EXPECT_FALSE(state.scene.hasVehicle);
    EXPECT_EQ(state.scene.message, QStringLiteral("No vehicle. Lay one out around the motor, or enter its parts below."));
    EXPECT_EQ(state.readouts, QStringList(9, QStringLiteral("\u2013")));
    EXPECT_TRUE(state.massRows.isEmpty());
    EXPECT_FALSE(state.sliderEnabled);
}

TEST(VehicleCardState, VehicleWithoutASolvedMotor)
{
    const VehicleCardState state = vehicleCardState(builtProject(), nullptr, false, 700);
    ASSERT_TRUE(state.scene.hasVehicle) << state.scene.message.toStdString();
    EXPECT_FALSE(state.sliderEnabled);
    EXPECT_EQ(state.scene.caption, QStringLiteral("Motor not solved"));
    EXPECT_FALSE(state.scene.massKnown);
    EXPECT_TRUE(state.scene.cpKnown);
    // The CP of a finned body lies aft of the nose and ahead of the tail.
    EXPECT_GT(state.scene.cpStationM, 0.269412);
    EXPECT_LT(state.scene.cpStationM, 0.995);
    EXPECT_EQ(state.readouts[4], QStringLiteral("\u2013"));
    EXPECT_NE(state.readouts[6], QStringLiteral("\u2013"));
    ASSERT_FALSE(state.massRows.isEmpty());
    EXPECT_EQ(state.massRows.back(), (QStringList{QStringLiteral("Propellant"), QStringLiteral("motor not solved"), QString()}));
    EXPECT_TRUE(state.stabilityRows.back().front().startsWith(QStringLiteral("Total at Mach 0.00")));
}

TEST(VehicleCardState, StaleSolveHoldsTheSliderAtLiftOff)
{
    EngineSolveResult result;
    result.burn.valid = true;
    result.burn.curve.timeS = {0.0, 1.1};
    result.burn.curve.propellantMassKg = {0.1, 0.0};
    result.flight.solved = true;
    result.flight.apogee_time_s = 8.0;
    result.flight.curve.time_s = {0.0, 8.0};
    result.flight.curve.cg_station_m = {0.6, 0.55};
    result.flight.curve.cp_station_m = {0.8, 0.8};
    const VehicleCardState stale = vehicleCardState(builtProject(), &result, true, 600);
    EXPECT_FALSE(stale.sliderEnabled);
    EXPECT_EQ(stale.scene.caption, QStringLiteral("Lift-off"));
    EXPECT_TRUE(stale.scene.stale);
    EXPECT_EQ(stale.readouts[0], QStringLiteral("0 s"));

    const VehicleCardState fresh = vehicleCardState(builtProject(), &result, false, 1000);
    EXPECT_TRUE(fresh.sliderEnabled);
    EXPECT_EQ(fresh.scene.caption, QStringLiteral("t = 8.00 s, coasting"));
    EXPECT_EQ(fresh.readouts[0], QStringLiteral("8.00 s"));
    EXPECT_TRUE(fresh.massRows.back().front().startsWith(QStringLiteral("Total at t = 8.00 s")));
}

TEST(VehicleCardState, CurveInterpolation)
{
    const std::vector<double> t = {0.0, 1.0, 1.0, 3.0};
    const std::vector<double> v = {0.0, 10.0, 20.0, 40.0};
    struct Case {
        double at;
        double expected;
    };
    // Linear inside, held at the ends; at a repeated time the later value.
    const Case cases[] = {{-1.0, 0.0}, {0.5, 5.0}, {1.0, 20.0}, {2.0, 30.0}, {5.0, 40.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(curveValueAt(t, v, c.at), c.expected) << c.at;
    EXPECT_EQ(curveValueAt({}, {}, 1.0), 0.0);
    EXPECT_EQ(curveValueAt(t, {1.0, 2.0}, 1.0), 0.0);
}

}  // namespace
}  // namespace thlm
