// The fixed scenarios of the Flight captures and their printed lines: the two-stage split keeps
// the tube's length and mass, the field texts convert exactly (1 lb = 0.45359237 kg,
// 1 in = 25.4 mm, 1 ft = 0.3048 m), and every flight pictured names its apogee or its reason.
#include "pages/flight/capture_steps.h"

#include "project/flight_result.h"
#include "project/motor_file_data.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(CaptureSteps, MotorTubeIsEightMillimetresUnderTheBodyAndAtMost54)
{
    const struct {
        double body;
        double tube;
    } cases[] = {{0.05, 0.042}, {0.062, 0.054}, {0.1, 0.054}, {0.03, 0.022}};
    for (const auto& c : cases)
        EXPECT_NEAR(captureMotorTubeDiameterM(c.body), c.tube, 1e-15) << c.body;
}

TEST(CaptureSteps, TwoStageSplitKeepsTheTubeWholeAndAddsTheSustainerFins)
{
    FlightInputs in;
    VehicleBodySection tube;
    tube.name = QStringLiteral("Tube");
    tube.lengthM = 0.8;
    tube.massKg = 0.2;
    in.vehicle.body = {tube};
    VehicleFinSet fins;
    fins.rootChordM = 0.1;
    fins.tipChordM = 0.04;
    fins.spanM = 0.08;
    fins.sweepM = 0.05;
    fins.massKg = 0.05;
    in.vehicle.fins = {fins};
    MotorFileData motor;
    motor.name = QStringLiteral("TEST-H240");
    const FlightInputs out = twoStageCaptureInputs(in, motor);
    ASSERT_EQ(out.vehicle.body.size(), 2);
    const VehicleBodySection& s = out.vehicle.body[0];
    const VehicleBodySection& b = out.vehicle.body[1];
    EXPECT_EQ(s.name, QStringLiteral("Sustainer tube"));
    EXPECT_EQ(b.name, QStringLiteral("Booster tube"));
    EXPECT_NEAR(s.lengthM + b.lengthM, tube.lengthM, 1e-15);
    EXPECT_NEAR(s.massKg + b.massKg, tube.massKg, 1e-15);
    ASSERT_EQ(out.vehicle.fins.size(), 2);
    const VehicleFinSet& upper = out.vehicle.fins[1];
    EXPECT_NEAR(upper.rootChordM, 0.075, 1e-15);
    EXPECT_NEAR(upper.massKg, 0.03, 1e-15);
    EXPECT_DOUBLE_EQ(upper.aftOffsetM, b.lengthM);  // at the sustainer's aft end
    EXPECT_TRUE(out.stage2.enabled);
    EXPECT_EQ(out.stage2.sustainerBodySections, 1);
    EXPECT_EQ(out.stage2.motor.name, motor.name);
    EXPECT_DOUBLE_EQ(out.stage2.separationDelayS, 0.5);
    EXPECT_DOUBLE_EQ(out.stage2.ignitionDelayS, 1.0);

    in.vehicle.fins.clear();  // no fins: nothing to split
    EXPECT_FALSE(twoStageCaptureInputs(in, motor).stage2.enabled);
}

TEST(CaptureSteps, DispersionScenario)
{
    const FlightInputs out = dispersionCaptureInputs(FlightInputs{});
    EXPECT_DOUBLE_EQ(out.windSpeedMS, 4.0);
    EXPECT_DOUBLE_EQ(out.windDirectionDeg, 230.0);
    ASSERT_EQ(out.windAloft.size(), 2);
    EXPECT_DOUBLE_EQ(out.windAloft[1].altitudeM, 1200.0);
    EXPECT_DOUBLE_EQ(out.windAloft[1].directionDeg, 280.0);
    EXPECT_DOUBLE_EQ(out.dispersion.dragPercent, 8.0);
    EXPECT_EQ(out.dispersion.flights, 100);
}

TEST(CaptureSteps, FieldTextsConvertExactly)
{
    {
        UnitSystemScope si(EngineeringUnitSystem::Si);
        const CaptureQuickFields q = captureQuickVehicleFields(0.8123, 0.066);
        EXPECT_EQ(q.mass, QStringLiteral("0.8123"));
        EXPECT_EQ(q.diameter, QStringLiteral("66"));
        const CaptureDesignFields d = captureDesignFields();
        EXPECT_EQ(d.apogee, QStringLiteral("2000"));
        EXPECT_EQ(d.payload, QStringLiteral("0.5"));
    }
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    const CaptureQuickFields q = captureQuickVehicleFields(1.0, 0.0254);
    EXPECT_NEAR(q.mass.toDouble() * 0.45359237, 1.0, 5e-6);
    EXPECT_NEAR(q.diameter.toDouble(), 1.0, 5e-6);
    const CaptureDesignFields d = captureDesignFields();
    EXPECT_EQ(d.apogee, QStringLiteral("6562"));  // 2000 / 0.3048 = 6561.68
    EXPECT_EQ(d.payload, QStringLiteral("1.102"));
}

TEST(CaptureSteps, FlightLinesNameTheApogeeOrTheReason)
{
    FlightResult flown;
    flown.attempted = true;
    flown.solved = true;
    flown.apogee_m = 1998.76;
    FlightResult stopped;
    stopped.attempted = true;
    stopped.termination_reason = QStringLiteral("no_liftoff");
    FlightResult failed;
    failed.attempted = true;
    failed.errors = {QStringLiteral("The motor file has no thrust.")};
    const struct {
        const FlightResult* flight;
        QString line;
    } cases[] = {
        {&flown, QStringLiteral("ui-capture: solid_flight_designed.png: apogee 1998.8 m")},
        {&stopped, QStringLiteral("ui-capture: solid_flight_designed.png: not flown (no liftoff)")},
        {&failed, QStringLiteral("ui-capture: solid_flight_designed.png: not flown (The motor file has no thrust.)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flightCaptureLine(QStringLiteral("solid_flight_designed.png"), *c.flight), c.line);
    EXPECT_EQ(flightCaptureLine(QStringLiteral("x.png"), FlightResult{}),
              QStringLiteral("ui-capture: x.png: not flown (no flight was run)"));
}

TEST(CaptureSteps, AFailedCheckClearsTheFlagAndStays)
{
    CaptureRun run(QStringLiteral("/nonexistent-folder-for-capture"), QStringLiteral("solid"));
    run.check(true, QStringLiteral("fine"));
    EXPECT_TRUE(run.ok);
    run.saved(false, QStringLiteral("solid_x.png"));
    EXPECT_FALSE(run.ok);
    run.check(true, QStringLiteral("fine again"));
    EXPECT_FALSE(run.ok);
}

}  // namespace
}  // namespace thlm
