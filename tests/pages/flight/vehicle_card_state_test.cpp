// The Vehicle card's content: the empty vehicle, a vehicle without a solved motor, a stale solve,
// a vehicle-flight project drawn on its motor file, and the curve interpolation the readouts use.
#include "pages/flight/vehicle_scene_state.h"

#include "flight/flight_solve.h"
#include "flight/pictures/flight_value_texts.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/vehicle_flight_result.h"
#include "ui/page_building.h"

#include <cmath>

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

// A solved motor burning until `burnEndS`, and a solved flight with apogee at 8 s.
EngineSolveResult solvedMotorAndFlight(double burnEndS, double propellantKg)
{
    EngineSolveResult result;
    result.burn.valid = true;
    result.burn.curve.timeS = {0.0, burnEndS};
    result.burn.curve.propellantMassKg = {propellantKg, 0.0};
    result.flight.solved = true;
    result.flight.apogee_time_s = 8.0;
    result.flight.curve.time_s = {0.0, 8.0};
    result.flight.curve.cg_station_m = {0.6, 0.55};
    result.flight.curve.cp_station_m = {0.8, 0.8};
    return result;
}

TEST(VehicleCardState, StaleSolveHoldsTheSliderAtLiftOff)
{
    const EngineSolveResult result = solvedMotorAndFlight(1.1, 0.1);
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

// A motor-design project flying a motor file burns as the file does (1.1 s), not as its own solved
// motor would (3 s): at 2 s it coasts.
TEST(VehicleCardState, AMotorFileFlownBurnsForItsOwnCurve)
{
    const EngineSolveResult result = solvedMotorAndFlight(3.0, 0.4);
    const VehicleCardState state = vehicleCardState(builtProject(), &result, false, 250);
    ASSERT_TRUE(state.sliderEnabled);
    EXPECT_EQ(state.scene.caption, QStringLiteral("t = 2.00 s, coasting"));
    EXPECT_NEAR(state.scene.cgBurnoutM, state.scene.mass.cgM, 1e-12);
}

// The same vehicle as a vehicle-flight project, its masses placed to be summed by hand: the nose
// 0.1 kg at 0.18 m, the tube 0.5 kg at its middle, a 0.3 kg payload at 0.4 m, massless fins, and the
// motor file flush with the tail, 0.2 kg loaded with 0.1 kg of propellant, all at the middle of its
// 0.2 m (the file has no centre-of-gravity column).
ProjectData vehicleFlightProject()
{
    ProjectData p = builtProject();
    p.projectPurpose = ProjectPurpose::VehicleFlight;
    VehicleInputs& v = p.flight.vehicle;
    v.nose.cgFromTipM = 0.18;
    v.fins[0].massKg = 0.0;
    v.masses.append(VehicleMassItem{QStringLiteral("Payload"), 0.3, 0.4, 0.0});
    p.flight.railLengthM = 1.0;
    return p;
}

// The flight on the motor file, with no motor solved.
EngineSolveResult flownOnItsFile(const ProjectData& project)
{
    EngineSolveResult result =
        project.projectPurpose == ProjectPurpose::VehicleFlight ? vehicleFlightResult(project) : EngineSolveResult();
    solveFlight(project, result);
    return result;
}

constexpr double kTailM = 0.269412 + 0.725868;
constexpr double kMotorMiddleM = kTailM - 0.1;
constexpr double kStructureMomentKgM = 0.1 * 0.18 + 0.5 * (0.269412 + 0.725868 / 2.0) + 0.3 * 0.4;
constexpr double kLiftoffKg = 0.1 + 0.5 + 0.3 + 0.2;
constexpr double kBurnoutKg = kLiftoffKg - 0.1;
constexpr double kLiftoffCgM = (kStructureMomentKgM + 0.2 * kMotorMiddleM) / kLiftoffKg;
constexpr double kBurnoutCgM = (kStructureMomentKgM + 0.1 * kMotorMiddleM) / kBurnoutKg;

TEST(VehicleCardState, AVehicleFlightFlownOnItsMotorFileDrawsItsMasses)
{
    const ProjectData project = vehicleFlightProject();
    const EngineSolveResult result = flownOnItsFile(project);
    ASSERT_TRUE(result.flight.solved) << result.flight.termination_reason.toStdString();
    ASSERT_FALSE(result.burn.valid);  // no motor is designed

    const VehicleCardState state = vehicleCardState(project, &result, false, 0);
    const VehicleScene& scene = state.scene;
    EXPECT_EQ(scene.caption, QStringLiteral("Lift-off"));
    EXPECT_TRUE(state.sliderEnabled);
    ASSERT_TRUE(scene.massKnown);  // the CG marker is drawn
    EXPECT_NEAR(scene.mass.massKg, kLiftoffKg, 1e-12);
    EXPECT_NEAR(scene.mass.cgM, kLiftoffCgM, 1e-9);
    ASSERT_TRUE(scene.cgTrackKnown);
    EXPECT_NEAR(scene.cgLiftoffM, kLiftoffCgM, 1e-9);
    EXPECT_NEAR(scene.cgBurnoutM, kBurnoutCgM, 1e-9);
    EXPECT_NEAR(scene.marginCal, (scene.cpStationM - kLiftoffCgM) / 0.0572, 1e-9);
    EXPECT_EQ(state.readouts[0], QStringLiteral("0 s"));
    EXPECT_EQ(state.readouts[4], massText(kLiftoffKg));
    EXPECT_EQ(state.readouts[5], lengthText(kLiftoffCgM));
    EXPECT_EQ(state.readouts[7], QString::number(scene.marginCal, 'f', 2) + QStringLiteral(" cal"));
    EXPECT_EQ(state.massRows.back(),
              (QStringList{QStringLiteral("Total at lift-off"), massText(kLiftoffKg), lengthText(kLiftoffCgM)}));
    // The flight flew the vehicle the card draws.
    EXPECT_NEAR(result.flight.vehicle.liftoff_mass_kg, kLiftoffKg, 1e-12);
    // An edit since keeps the masses, held at lift-off and tagged stale.
    const VehicleCardState stale = vehicleCardState(project, &result, true, 500);
    EXPECT_EQ(stale.scene.caption, QStringLiteral("Lift-off"));
    EXPECT_TRUE(stale.scene.stale);
    EXPECT_FALSE(stale.sliderEnabled);
    EXPECT_NEAR(stale.scene.mass.massKg, kLiftoffKg, 1e-12);

    // The burn ends with the file's curve at 1.1 s: inside it the motor burns, past it the vehicle
    // coasts with the empty motor.
    const double apogeeS = result.flight.apogee_time_s;
    ASSERT_GT(apogeeS, 2.0);
    const int during = int(0.5 / apogeeS * 1000.0);
    const VehicleCardState burning = vehicleCardState(project, &result, false, during);
    EXPECT_TRUE(burning.scene.caption.endsWith(QStringLiteral(", burning"))) << burning.scene.caption.toStdString();
    EXPECT_GT(burning.scene.mass.massKg, kBurnoutKg + 1e-3);
    EXPECT_LT(burning.scene.mass.massKg, kLiftoffKg - 1e-3);
    const int after = int(std::ceil(1.2 / apogeeS * 1000.0));
    const VehicleCardState coasting = vehicleCardState(project, &result, false, after);
    EXPECT_TRUE(coasting.scene.caption.endsWith(QStringLiteral(", coasting"))) << coasting.scene.caption.toStdString();
    EXPECT_NEAR(coasting.scene.mass.massKg, kBurnoutKg, 1e-12);
    EXPECT_NEAR(coasting.scene.mass.cgM, kBurnoutCgM, 1e-9);
}

// Without a motor to draw the card says so in the words it uses for an unsolved motor: a
// vehicle-flight project before its flight or after a flight that failed, and a motor-design
// project whose own motor is not solved, though its flight on the motor file was.
TEST(VehicleCardState, WithoutAMotorToDrawTheCaptionIsMotorNotSolved)
{
    struct Case {
        const char* name;
        ProjectPurpose purpose;
        bool flown;
        double windMS;  // wind without a rail refuses the flight
    };
    const Case cases[] = {
        {"vehicle flight before its flight", ProjectPurpose::VehicleFlight, false, 0.0},
        {"vehicle flight whose flight failed", ProjectPurpose::VehicleFlight, true, 5.0},
        {"motor design without its motor", ProjectPurpose::MotorDesign, true, 0.0},
    };
    const QString none = QStringLiteral("\u2013");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData project = vehicleFlightProject();
        project.projectPurpose = c.purpose;
        project.flight.windSpeedMS = c.windMS;
        if (c.windMS > 0.0)
            project.flight.railLengthM = 0.0;
        const EngineSolveResult result = flownOnItsFile(project);
        if (c.flown)
            ASSERT_EQ(result.flight.solved, c.windMS == 0.0);
        const VehicleCardState state = vehicleCardState(project, c.flown ? &result : nullptr, false, 500);
        ASSERT_TRUE(state.scene.hasVehicle) << state.scene.message.toStdString();
        EXPECT_EQ(state.scene.caption, QStringLiteral("Motor not solved"));
        EXPECT_FALSE(state.sliderEnabled);
        EXPECT_FALSE(state.scene.massKnown);
        EXPECT_FALSE(state.scene.cgTrackKnown);
        for (int i : {0, 4, 5, 7})
            EXPECT_EQ(state.readouts[i], none) << i;
        EXPECT_EQ(state.massRows.back(),
                  (QStringList{QStringLiteral("Propellant"), QStringLiteral("motor not solved"), QString()}));
    }
}

// A motor file that cannot be flown leaves no vehicle to draw: the card shows the build's reason.
TEST(VehicleCardState, AVehicleFlightOnABadMotorFileShowsWhy)
{
    ProjectData project = vehicleFlightProject();
    project.flight.motorFile.loadedMassKg = 0.05;
    const EngineSolveResult result = flownOnItsFile(project);
    ASSERT_EQ(result.flight.termination_reason, QStringLiteral("invalid_input"));
    const VehicleCardState state = vehicleCardState(project, &result, false, 0);
    EXPECT_FALSE(state.scene.hasVehicle);
    EXPECT_TRUE(state.scene.message.contains(QStringLiteral("flight.motorFile.loadedMassKg")))
        << state.scene.message.toStdString();
    EXPECT_EQ(state.readouts, QStringList(9, QStringLiteral("\u2013")));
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
