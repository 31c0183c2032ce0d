// The phases of one flight: lift-off found inside its interval, the rail, the variation's scales,
// the recovery and its warnings, and the provenance text.
#include "flight/flight_solve.h"
#include "flight_fixtures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <numbers>

using namespace thlm;
using namespace thlm::test;

namespace {

const MotorFileData kMotor = motorFileOf({0.0, 0.05, 0.5, 1.2, 1.5}, {0.0, 250.0, 220.0, 180.0, 0.0}, 0.12, 0.25);

FlightResult fly(const ProjectData& project, const FlightVariation& variation = {})
{
    EngineSolveResult result = motorSolveOf(project);
    solveFlight(project, result, variation);
    return result.flight;
}

// A vehicle on a 2 m rail tilted 30 degrees north, into a 30 m/s wind from the north: at rest the
// air meets it along the rail at 30 sin 30 = 15 m/s.
ProjectData inAHeadWind(ProjectData project)
{
    project.flight.railLengthM = 2.0;
    project.flight.launchAngleDeg = 30.0;
    project.flight.launchAzimuthDeg = 0.0;
    project.flight.windSpeedMS = 30.0;
    project.flight.windDirectionDeg = 0.0;
    return project;
}

}  // namespace

// What holds a vehicle on the pad is named: its weight where the thrust never exceeds it, the
// wind's drag at rest where a thrust above the weight does not lift it.
TEST(FlightEvents, NoLiftOffSaysWhatHoldsTheVehicle)
{
    constexpr double kG0 = 9.80665;
    constexpr double kSeaLevelDensity = 1.225;
    const double cos30 = std::cos(std::numbers::pi / 6.0);
    const auto g6 = [](double v) { return QString::number(v, 'g', 6); };
    const auto weightSentence = [&](double massKg) {
        return QStringLiteral("NO LIFT-OFF — the thrust never exceeds the weight of the %1 kg vehicle (peak thrust "
                              "over weight %2). Nothing was flown.")
            .arg(g6(massKg), g6(250.0 / (massKg * kG0)));
    };
    // The drag at rest along the rail, the thrust at its 250 N peak (0.05 s, when 0.012 kg of the
    // 0.12 kg of propellant is burnt, as the impulse goes) and the weight along the rail there.
    const auto dragSentence = [&](double vehicleKg, double diameterM, double cd) {
        const double liftoffKg = vehicleKg + 0.25;
        const double impulse = 0.5 * 250.0 * 0.05 + 0.5 * (250.0 + 220.0) * 0.45 + 0.5 * (220.0 + 180.0) * 0.7 +
                               0.5 * 180.0 * 0.3;
        const double atPeakKg = liftoffKg - 0.12 * (0.5 * 250.0 * 0.05) / impulse;
        const double drag = 0.5 * kSeaLevelDensity * 15.0 * 15.0 * cd * std::numbers::pi / 4.0 * diameterM * diameterM;
        return QStringLiteral("NO LIFT-OFF — the wind's drag on the vehicle at rest holds it on the pad: at its peak "
                              "the thrust of 250 N, %1 times the weight of the %2 kg vehicle, does not exceed that "
                              "drag, %3 N, and the %4 N of its weight along the rail. Nothing was flown.")
            .arg(g6(250.0 / (liftoffKg * kG0)), g6(liftoffKg), g6(drag), g6(atPeakKg * kG0 * cos30));
    };
    const struct {
        const char* name;
        ProjectData project;
        QString warning;
    } cases[] = {
        {"too heavy in still air", quickProject(kMotor, 30.0, 0.1, 0.5), weightSentence(30.25)},
        {"too heavy in a head wind", inAHeadWind(quickProject(kMotor, 30.0, 3.0, 0.5)), weightSentence(30.25)},
        {"light but wide in a head wind", inAHeadWind(quickProject(kMotor, 0.5, 3.2, 0.5)),
         dragSentence(0.5, 3.2, 0.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FlightResult r = fly(c.project);
        EXPECT_TRUE(r.attempted);
        EXPECT_FALSE(r.solved);
        EXPECT_EQ(r.termination_reason, QStringLiteral("no_liftoff"));
        EXPECT_NEAR(r.peak_thrust_to_weight, 250.0 / (r.liftoff_mass_kg * kG0), 1e-12);
        EXPECT_EQ(r.liftoff_time_s, 0.0);
        EXPECT_EQ(r.curve.time_s.size(), 1u);
        ASSERT_EQ(r.warnings.size(), 1);
        EXPECT_EQ(r.warnings.first().toStdString(), c.warning.toStdString());
    }
}

// Lifted at the thrust's peak against a head wind's drag nearly as large, the vehicle climbs a
// little, then the falling thrust lets the drag push it back down the rail, past where it stood,
// before the burn ends: its highest point is the figure given, not where it was at burnout, and
// the main parachute set to open at 150 m is not said to open at that top.
TEST(FlightEvents, AVehicleSlidingBackPastTheFootOfItsRailGivesItsHighestPoint)
{
    // Drag at rest 240 N (0.5 * 1.225 * 15^2 * 0.5 * A), 3.6 N short of the peak thrust less the
    // weight along the rail.
    const double area = 240.0 / (0.5 * 1.225 * 15.0 * 15.0 * 0.5);
    const double diameter = std::sqrt(4.0 * area / std::numbers::pi);
    ProjectData project = inAHeadWind(quickProject(kMotor, 0.5, diameter, 0.5));
    project.flight.parachuteDiameterM = 1.0;
    project.flight.parachuteDragCoefficient = 1.5;
    project.flight.mainDeployAltitudeM = 150.0;
    const FlightResult r = fly(project);
    ASSERT_EQ(r.termination_reason.toStdString(), "rail_not_left");
    // A vehicle that never left its rail opens no parachute either.
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('|')).toStdString();
    EXPECT_GT(r.liftoff_time_s, 0.0);
    // Where it first moves down after burnout it is below the foot of the rail.
    EXPECT_LT(r.apogee_m, 0.0);
    ASSERT_FALSE(r.errors.isEmpty());
    static const QRegularExpression sentence(
        QStringLiteral("^The vehicle did not leave the rail: it rose to (\\S+) m on the 2 m rail and slid back, its "
                       "thrust too weak against its weight and drag\\. Nothing was flown\\.$"));
    const QRegularExpressionMatch match = sentence.match(r.errors.back());
    ASSERT_TRUE(match.hasMatch()) << r.errors.back().toStdString();
    const double top = match.captured(1).toDouble();
    EXPECT_GT(top, 0.0);
    EXPECT_LT(top, 2.0);
    for (double altitude : r.curve.altitude_m)
        EXPECT_LE(altitude, top * (1.0 + 1e-5));
}

TEST(FlightEvents, LiftOffFoundInsideItsFirstInterval)
{
    // 1 kg on a pad at sea level with 9.80665 N at ignition, rising: the weight exactly, so lift-off
    // lies strictly inside the first interval of the flown curve (the file's first 1/32), where 60
    // bisections take it down to the thrust's last representable rise.
    const MotorFileData motor = motorFileOf({0.0, 0.32, 1.0}, {9.80665, 40.0, 0.0}, 0.25, 0.5);
    const FlightResult r = fly(quickProject(motor, 0.5, 0.03, 0.0));
    ASSERT_TRUE(r.solved) << r.termination_reason.toStdString();
    EXPECT_EQ(r.liftoff_mass_kg, 1.0);
    const double interval = 0.32 / 32.0;
    EXPECT_GT(r.liftoff_time_s, 0.0);
    EXPECT_LT(r.liftoff_time_s, interval * std::ldexp(1.0, -40));
}

TEST(FlightEvents, LiftOffWhereTheThrustMeetsTheWeight)
{
    // A file with its motor masses: over its first 0.4 s the thrust rises as 2 + 95 t N while the
    // 2 kg vehicle loses 0.15 kg/s, so it lifts off where 2 + 95 t = (2 - 0.15 t) g0. Both are
    // straight lines there, so the 60 bisections find that time to the last bits of a double.
    MotorFileData motor = motorFileOf({0.0, 0.4, 1.4}, {2.0, 40.0, 0.0}, 0.2, 0.5);
    motor.massKg = {0.5, 0.44, 0.3};
    const FlightResult r = fly(quickProject(motor, 1.5, 0.03, 0.0));
    ASSERT_TRUE(r.solved) << r.termination_reason.toStdString();
    EXPECT_DOUBLE_EQ(r.liftoff_mass_kg, 2.0);
    constexpr double kG0 = 9.80665;
    const double expected = (2.0 * kG0 - 2.0) / (95.0 + 0.15 * kG0);
    EXPECT_NEAR(r.liftoff_time_s, expected, 1e-14);
    // The flight starts from rest there: the first sample after lift-off is the next curve point.
    ASSERT_GE(r.curve.time_s.size(), 2u);
    EXPECT_GT(r.curve.time_s[1], r.liftoff_time_s);
}

TEST(FlightEvents, ThrustScaleAndAddedMass)
{
    const ProjectData project = quickProject(kMotor, 0.8, 0.041, 0.45);
    const FlightResult base = fly(project);
    FlightVariation stronger;
    stronger.thrustScale = 1.05;
    const FlightResult scaled = fly(project, stronger);
    // The same curve, 5 % more thrust at every instant: 5 % more impulse in the same burn time.
    EXPECT_NEAR(scaled.average_thrust_to_weight, 1.05 * base.average_thrust_to_weight, 1e-12);
    EXPECT_NEAR(scaled.peak_thrust_to_weight, 1.05 * base.peak_thrust_to_weight, 1e-12);
    EXPECT_EQ(scaled.burnout_time_s, base.burnout_time_s);
    EXPECT_GT(scaled.apogee_m, base.apogee_m);
    for (size_t k = 1; k < scaled.curve.time_s.size() && scaled.curve.time_s[k] < base.burnout_time_s; ++k)
        EXPECT_GT(scaled.curve.thrust_n[k], 0.0);

    FlightVariation heavier;
    heavier.addedMassKg = 0.3;
    const FlightResult loaded = fly(project, heavier);
    EXPECT_DOUBLE_EQ(loaded.liftoff_mass_kg, base.liftoff_mass_kg + 0.3);
    EXPECT_LT(loaded.apogee_m, base.apogee_m);
}

TEST(FlightEvents, AlongATiltedRail)
{
    ProjectData project = quickProject(motorFileOf({0.0, 0.2, 2.0, 2.2}, {0.0, 30.0, 30.0, 0.0}, 0.05, 0.15), 0.6,
                                       0.041, 0.45);
    project.flight.railLengthM = 3.0;
    project.flight.launchAngleDeg = 10.0;
    project.flight.launchAzimuthDeg = 45.0;
    project.flight.parachuteDiameterM = 0.5;
    project.flight.parachuteDragCoefficient = 1.5;
    const FlightResult r = fly(project);
    ASSERT_TRUE(r.solved) << r.termination_reason.toStdString();
    ASSERT_GT(r.rail_exit_time_s, r.liftoff_time_s);
    const double s = std::sin(10.0 * std::numbers::pi / 180.0);
    const double rail[3] = {s * std::sin(std::numbers::pi / 4), s * std::cos(std::numbers::pi / 4),
                            std::cos(10.0 * std::numbers::pi / 180.0)};
    double previous = -1.0;
    int onRail = 0;
    const FlightCurve& c = r.curve;
    for (size_t k = 0; k < c.time_s.size() && c.time_s[k] <= r.rail_exit_time_s; ++k) {
        const double along = c.downrange_m[k] * rail[0] + c.crossrange_m[k] * rail[1] + c.altitude_m[k] * rail[2];
        EXPECT_GE(along, previous);
        EXPECT_LT(along, 3.0);
        // On the rail the vehicle stays on its line.
        EXPECT_NEAR(c.downrange_m[k], along * rail[0], 1e-9);
        EXPECT_NEAR(c.crossrange_m[k], along * rail[1], 1e-9);
        previous = along;
        ++onRail;
    }
    EXPECT_GT(onRail, 3);
    EXPECT_GT(r.rail_exit_velocity_m_s, 5.0);
    // Off the rail it leans further over (no wind): downrange and crossrange both positive.
    EXPECT_GT(r.apogee_downrange_m, 0.0);
    EXPECT_NEAR(r.apogee_downrange_m, r.apogee_crossrange_m, 1e-6 * r.apogee_downrange_m);
}

TEST(FlightEvents, RailLongerThanTheClimbIsNeverLeft)
{
    ProjectData project = quickProject(motorFileOf({0.0, 0.1, 0.2}, {0.0, 20.0, 0.0}, 0.01, 0.05), 0.3, 0.03, 0.4);
    project.flight.railLengthM = 100.0;
    const FlightResult r = fly(project);
    EXPECT_LT(r.rail_exit_time_s, 0.0);
    EXPECT_LT(r.apogee_m, 100.0);
}

TEST(FlightEvents, DrogueThenMainAndTheirWarnings)
{
    ProjectData project = quickProject(kMotor, 0.8, 0.041, 0.45);
    project.flight.drogueDiameterM = 0.3;
    project.flight.drogueDragCoefficient = 1.5;
    project.flight.parachuteDiameterM = 1.0;
    project.flight.parachuteDragCoefficient = 1.5;
    project.flight.mainDeployAltitudeM = 300.0;
    FlightResult r = fly(project);
    ASSERT_TRUE(r.solved);
    EXPECT_GT(r.main_deploy_time_s, r.apogee_time_s);
    EXPECT_GT(r.drogue_descent_rate_m_s, r.landing_velocity_m_s);
    // The main opened at its height: the sample there is the last state above it.
    bool found = false;
    for (size_t k = 0; k < r.curve.time_s.size(); ++k) {
        if (r.curve.time_s[k] == r.main_deploy_time_s) {
            found = true;
            EXPECT_GT(r.curve.altitude_m[k], 300.0);
            EXPECT_LT(r.curve.altitude_m[k], 300.0 + 1e-9);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.basis.contains(QStringLiteral("; from apogee the drogue (0.3 m, C_D 1.5) adds its own, and from 300 m "
                                                "above the site the main (1 m, C_D 1.5) as well, the drogue staying on")));

    project.flight.mainDeployAltitudeM = 5000.0;
    r = fly(project);
    ASSERT_TRUE(r.solved);
    EXPECT_EQ(r.main_deploy_time_s, r.apogee_time_s);
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_EQ(r.warnings.first(), QStringLiteral("MAIN OPENS AT APOGEE — the apogee (%1 m) is below the main parachute's "
                                                 "deploy height (5000 m), so the main opens at apogee with the drogue.")
                                      .arg(QString::number(r.apogee_m, 'g', 6)));

    project.flight.drogueDiameterM = 0.0;
    project.flight.parachuteDiameterM = 0.0;
    project.flight.mainDeployAltitudeM = 0.0;
    r = fly(project);
    ASSERT_TRUE(r.solved);
    EXPECT_LT(r.main_deploy_time_s, 0.0);
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_EQ(r.warnings.first(), QStringLiteral("NO PARACHUTE — the descent is ballistic, with the body's drag only: the "
                                                 "vehicle reaches the ground at %1 m/s.")
                                      .arg(QString::number(r.landing_velocity_m_s, 'g', 6)));
}

TEST(FlightEvents, BasisOfAQuickVehicle)
{
    ProjectData project = quickProject(kMotor, 0.8, 0.041, 0.45);
    project.flight.parachuteDiameterM = 0.6;
    project.flight.parachuteDragCoefficient = 1.5;
    FlightResult r = fly(project);
    ASSERT_TRUE(r.solved);
    EXPECT_TRUE(r.basis.startsWith(QStringLiteral("Vertical flight of a point mass: m·dv/dt = thrust − drag − m·g, "
                                                  "integrated by fourth-order Runge-Kutta")));
    EXPECT_TRUE(r.basis.contains(QStringLiteral("Motor: Test T1 (motor file \"test.eng\"); thrust is the file's curve, the "
                                                "same at every altitude (the file gives no nozzle exit area to correct it "
                                                "for ambient pressure). Mass falls by the propellant consumed, in "
                                                "proportion to the impulse delivered (constant effective exhaust "
                                                "velocity).")));
    EXPECT_TRUE(r.basis.contains(QStringLiteral("Drag is ½·ρ·v²·C_D·A with one drag coefficient (0.45) on the body's "
                                                "frontal area for the whole flight; from apogee the parachute (0.6 m, "
                                                "C_D 1.5) adds its own.")));
    EXPECT_TRUE(r.basis.contains(QStringLiteral("Lift-off mass 1.05 kg: vehicle 0.8 kg, motor hardware 0.13 kg, "
                                                "propellant on board 0.12 kg.")));
    EXPECT_TRUE(r.basis.endsWith(QStringLiteral("Not modelled: pitching of the vehicle (it turns into the relative wind "
                                                "at once), gusts, vertical wind, rail friction, parachute opening time, "
                                                "ignition and shutdown transients of the motor.")));

    project.flight.railLengthM = 2.0;
    project.flight.windSpeedMS = 4.0;
    project.flight.windAloft = {{500.0, 8.0, std::nan("")}};
    r = fly(project);
    ASSERT_TRUE(r.solved);
    EXPECT_TRUE(r.basis.startsWith(QStringLiteral("Flight of a point mass in three dimensions (x east, y north, z up) "
                                                  "from a rail 0° from the vertical leaning toward 90° in a wind of 4 m/s "
                                                  "from 270° at the surface and 8 m/s from 270° at 500 m above the site, "
                                                  "its east and north components linear between them and the highest "
                                                  "held above it. On the rail the vehicle moves along it;")));
    // Drifting with the wind from the west under the canopy.
    EXPECT_GT(r.landing_downrange_m, 0.0);
}
