/*
 * Tests the automatic layout of a vehicle around a given motor: body, nose, fins, masses and, for
 * hybrids, the tank. layOutVehicleAroundMotor takes the project, the solved motor and a payload
 * mass, and returns vehicle inputs with a summary, the margin at lift-off and flags for what was
 * guessed or not reached. The summary also carries the reason when a layout is refused, so its
 * wording is part of what is tested.
 */
#include "vehicle/vehicle_layout.h"

#include "solved_examples.h"
#include "test_projects.h"
#include "vehicle/fin_sizing.h"
#include "motors/solid/solid_motor_solve.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;

TEST(VehicleLayout, A54MillimetreMotorGetsA68MillimetreBody)
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    // The motor is solved again after this change, since the layout takes both the project and its
    // solve result and the two must describe the same motor.
    p.solid.segments[0].outerDiameterM = 0.054;
    const EngineSolveResult motor = solveSolidMotor(p);
    ASSERT_TRUE(motor.burn.valid);
    // A negative payload means none was given: the layout then estimates one and names it "Payload
    // and electronics".
    const VehicleLayoutResult r = layOutVehicleAroundMotor(p, motor, -1.0);
    ASSERT_TRUE(r.ok) << r.summary.toStdString();
    const VehicleInputs& v = r.vehicle;
    // Most sizes are multiples of the 68 mm diameter D. The nose is 4 D = 272 mm, the payload sits
    // at 5 D = 0.34 m and is 1.5 D long, and the recovery gear sits at 7.5 D = 0.51 m and is 2.5 D
    // long.
    EXPECT_DOUBLE_EQ(v.bodyDiameterM, 0.068);
    EXPECT_DOUBLE_EQ(v.nose.lengthM, 0.272);
    EXPECT_EQ(v.nose.shape, NoseShape::TangentOgive);
    EXPECT_DOUBLE_EQ(v.surfaceRoughnessM, 0.00002);
    ASSERT_EQ(v.fins.size(), 1);
    EXPECT_DOUBLE_EQ(v.fins[0].thicknessM, 0.0025);
    EXPECT_EQ(v.fins[0].count, 3);
    // Sized from root 2 D, tip, span and sweep D: the proportions stay.
    EXPECT_NEAR(v.fins[0].rootChordM / v.fins[0].spanM, 2.0, 0.01);
    // Tip and sweep both start at D, so they stay equal however far the fins are scaled.
    EXPECT_NEAR(v.fins[0].sweepM, v.fins[0].tipChordM, 1e-12);
    ASSERT_EQ(v.masses.size(), 2);
    EXPECT_EQ(v.masses[0].name, QStringLiteral("Payload and electronics"));
    EXPECT_DOUBLE_EQ(v.masses[0].stationM, 0.34);
    EXPECT_NEAR(v.masses[0].lengthM, 0.102, 1e-15);
    EXPECT_EQ(v.masses[1].name, QStringLiteral("Recovery gear"));
    EXPECT_DOUBLE_EQ(v.masses[1].stationM, 0.51);
    EXPECT_NEAR(v.masses[1].lengthM, 0.17, 1e-15);
    // Placeholder masses of 3 kg per m² of skin, the payload a quarter and the recovery gear 15 % of it.
    const double skin = v.nose.massKg + v.body[0].massKg;
    EXPECT_GT(skin, 0.0);
    EXPECT_TRUE(r.marginReached);
    EXPECT_GE(r.marginCal, 1.5);
    EXPECT_FALSE(r.tankLengthGuessed);
    EXPECT_TRUE(r.summary.startsWith(QStringLiteral("Layout: body 68 mm, ogive nose 272 mm, tube ")));
    EXPECT_TRUE(r.summary.contains(QStringLiteral("2.5 mm thick). Margin at lift-off ")));
    EXPECT_TRUE(r.summary.endsWith(QStringLiteral("Masses are placeholders (3 kg per m² of skin; payload 25 %, "
                                                  "recovery 15 % of that): replace them.")));
    // Working out the margin again from the returned inputs must give the reported number to the
    // bit. This shows that the figure belongs to the final vehicle and not to an earlier step of
    // the sizing.
    double margin = 0.0;
    ASSERT_TRUE(marginAtLiftOff(p, motor, v, margin));
    EXPECT_EQ(margin, r.marginCal);
}

TEST(VehicleLayout, PayloadGivenAndRefusals)
{
    const test::SolvedExample& s = test::solvedKnsb();
    // Zero counts as a given payload, unlike a negative value: the mass stays 0, is named plainly
    // "Payload", and the summary drops the 25 % note.
    const VehicleLayoutResult none = layOutVehicleAroundMotor(s.project, s.motor, 0.0);
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.vehicle.masses[0].name, QStringLiteral("Payload"));
    EXPECT_EQ(none.vehicle.masses[0].massKg, 0.0);
    EXPECT_FALSE(none.summary.contains(QStringLiteral("payload 25 %")));

    ProjectData liquid = s.project;
    liquid.engineType = EngineType::Liquid;
    // The engine type decides here, even though a solved motor is passed along.
    EXPECT_EQ(layOutVehicleAroundMotor(liquid, s.motor, -1.0).summary, QStringLiteral("The motor has no grain yet."));
    EXPECT_EQ(layOutVehicleAroundMotor(s.project, EngineSolveResult{}, -1.0).summary,
              QStringLiteral("Solve the motor first."));
    // With the motor source set to a file, an unusable file is refused. The valid solved motor
    // passed in is not used in its place.
    ProjectData badFile = s.project;
    badFile.flight.motorSource = FlightMotorSource::File;
    badFile.flight.motorFile = test::exampleProject("two_stage_rocket.json").flight.stage2.motor;
    badFile.flight.motorFile.lengthM = -1.0;
    EXPECT_EQ(layOutVehicleAroundMotor(badFile, s.motor, -1.0).summary,
              QStringLiteral("The motor file cannot be flown; import it again."));

    // Only the length differs from the refused file, so that alone made it unusable.
    ProjectData file = badFile;
    file.flight.motorFile.lengthM = 0.25;
    file.engineType = EngineType::Liquid;  // a usable file needs no grain and no solve
    const VehicleLayoutResult around = layOutVehicleAroundMotor(file, EngineSolveResult{}, -1.0);
    ASSERT_TRUE(around.ok) << around.summary.toStdString();
    EXPECT_TRUE(around.summary.startsWith(QStringLiteral("Around TEST TEST-S1. Layout: body 48 mm, ")));
}

TEST(VehicleLayout, HybridTankFromItsVolumeOrGuessed)
{
    const test::SolvedExample& h = test::solvedNitrous();
    const VehicleLayoutResult r = layOutVehicleAroundMotor(h.project, h.motor, -1.0);
    ASSERT_TRUE(r.ok) << r.summary.toStdString();
    // The tank takes the grain's 60 mm diameter and stands 30 mm ahead of it.
    EXPECT_DOUBLE_EQ(r.vehicle.motor.tankInnerDiameterM, 0.06);
    EXPECT_DOUBLE_EQ(r.vehicle.motor.tankToGrainM, 0.03);
    EXPECT_EQ(r.vehicle.motor.tankLengthM, 0.0);  // the build takes it from the tank volume
    EXPECT_FALSE(r.tankLengthGuessed);
    EXPECT_TRUE(r.summary.contains(QStringLiteral(" Tank of the grain's diameter, 30 mm ahead of it, empty mass not "
                                                  "included. Masses")));

    // With a prescribed oxidizer flow the length no longer comes from a tank volume, so a 0.25 m
    // guess is filled in, flagged and named in the summary. The motor solved before the mode
    // change is reused, as only the layout is under test.
    ProjectData prescribed = h.project;
    prescribed.hybrid.feed.mode = HybridFeedMode::PrescribedFlow;
    const VehicleLayoutResult guessed = layOutVehicleAroundMotor(prescribed, h.motor, -1.0);
    ASSERT_TRUE(guessed.ok) << guessed.summary.toStdString();
    EXPECT_TRUE(guessed.tankLengthGuessed);
    EXPECT_DOUBLE_EQ(guessed.vehicle.motor.tankLengthM, 0.25);
    EXPECT_TRUE(guessed.summary.contains(QStringLiteral(" Tank of the grain's diameter, 30 mm ahead of it, empty mass "
                                                        "not included. Tank length is a guess (the oxidizer flow is "
                                                        "prescribed): enter it.")));
}

TEST(VehicleLayout, AMotorTooHeavyEndsAtThirtyCalibres)
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    // Hardware of 60 kg pulls the centre of gravity aft, and a payload of zero leaves no payload
    // mass forward to balance it. The search therefore stops at its length limit.
    p.solid.hardwareMassKg = 60.0;
    const EngineSolveResult motor = solveSolidMotor(p);
    const VehicleLayoutResult r = layOutVehicleAroundMotor(p, motor, 0.0);
    // A margin below 1.5 calibres is not a failed layout: ok stays true and the vehicle is still
    // returned. A caller has to read marginReached as well to learn that it is not stable enough.
    ASSERT_TRUE(r.ok) << r.summary.toStdString();
    EXPECT_FALSE(r.marginReached);
    EXPECT_TRUE(r.summary.contains(QStringLiteral("(motor plus 30 calibres)")));
    EXPECT_TRUE(r.summary.contains(QStringLiteral("NOT STABLE ENOUGH: at most ")));
    EXPECT_LT(r.marginCal, 1.5);
}
