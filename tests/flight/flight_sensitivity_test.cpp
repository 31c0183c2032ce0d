#include "flight/flight_sensitivity.h"
#include "study_fixtures.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

using test::flownBaseline;
using test::quickDragFreeProject;

std::vector<QString> keysOf(const FlightSensitivityResult& r)
{
    std::vector<QString> keys;
    for (const FlightSensitivityRow& row : r.rows)
        keys.push_back(row.key);
    return keys;
}

TEST(FlightSensitivity, AnUnflownBaselineIsRefused)
{
    const FlightSensitivityResult r = flightSensitivity(quickDragFreeProject(), EngineSolveResult{});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Fly the vehicle first."));
    EXPECT_TRUE(r.rows.empty());
}

TEST(FlightSensitivity, WithoutARailThreeRowsMatchThePointMassFlights)
{
    const ProjectData project = quickDragFreeProject();
    const EngineSolveResult baseline = flownBaseline(project);
    ASSERT_TRUE(baseline.flight.solved);
    const FlightSensitivityResult r = flightSensitivity(project, baseline);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(keysOf(r), (std::vector<QString>{"mass", "drag", "thrust"}));
    EXPECT_EQ(r.rows[0].label, QStringLiteral("Lift-off mass +5 %"));
    EXPECT_EQ(r.rows[1].label, QStringLiteral("Drag coefficient +10 %"));
    EXPECT_EQ(r.rows[2].label, QStringLiteral("Thrust +5 % (impulse +5 %, same burn time)"));
    for (const FlightSensitivityRow& row : r.rows) {
        EXPECT_TRUE(row.solved) << row.key.toStdString();
        EXPECT_TRUE(row.message.isEmpty());
    }

    const test::PointMassMotor motor = test::quickDragFreeMotor();
    const double base = baseline.flight.apogee_m;
    const double heavier = test::dragFreeApogeeM(motor, 1.05 * test::kQuickLiftoffKg, 1.0);
    const double stronger = test::dragFreeApogeeM(motor, test::kQuickLiftoffKg, 1.05);
    EXPECT_NEAR(base + r.rows[0].apogeeChangeM, heavier, 1e-3 * heavier);
    EXPECT_NEAR(base + r.rows[2].apogeeChangeM, stronger, 1e-3 * stronger);
    EXPECT_LT(r.rows[0].apogeeChangeM, 0.0);
    EXPECT_LT(r.rows[0].maxVelocityChangeMS, 0.0);
    // With no drag coefficient, ten per cent more of it is still no drag: nothing moves.
    EXPECT_EQ(r.rows[1].apogeeChangeM, 0.0);
    EXPECT_EQ(r.rows[1].maxVelocityChangeMS, 0.0);
    EXPECT_EQ(r.rows[1].landingDistanceChangeM, 0.0);
}

TEST(FlightSensitivity, WithARailWindAndAngleFollowAndAFailedReflightKeepsTheStudy)
{
    ProjectData project = quickDragFreeProject();
    project.flight.railLengthM = 1.0;
    project.flight.windSpeedMS = 30.0;  // the flight's upper limit: one more is refused
    project.flight.windAloft = {{500.0, 10.0, 200.0}};
    const EngineSolveResult baseline = flownBaseline(project);
    ASSERT_TRUE(baseline.flight.solved) << baseline.flight.termination_reason.toStdString();
    const FlightSensitivityResult r = flightSensitivity(project, baseline);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(keysOf(r), (std::vector<QString>{"mass", "drag", "thrust", "wind", "angle"}));
    EXPECT_EQ(r.rows[3].label, QStringLiteral("Wind +1 m/s at every height"));
    EXPECT_EQ(r.rows[4].label, QStringLiteral("Rail leaned 1° more"));

    const FlightSensitivityRow& wind = r.rows[3];
    EXPECT_FALSE(wind.solved);
    EXPECT_EQ(wind.message, QStringLiteral("flight.windSpeedMS: must be from 0 to 30 m/s (got 31)"));
    EXPECT_EQ(wind.apogeeChangeM, 0.0);
    EXPECT_EQ(wind.landingDistanceChangeM, 0.0);

    const FlightSensitivityRow& angle = r.rows[4];
    EXPECT_TRUE(angle.solved);
    EXPECT_NE(angle.landingDistanceChangeM, 0.0);
    // The baseline is untouched by the re-flights.
    EXPECT_EQ(baseline.flight.termination_reason, QStringLiteral("landed"));
}

}  // namespace
}  // namespace thlm
