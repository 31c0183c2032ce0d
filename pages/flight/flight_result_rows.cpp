/*
 * Turns a finished flight result into label and value rows for the flight table and the stability
 * table. Values are stored in SI and become text here, mostly through shared formatters that
 * follow the current unit system. Rows appear in the order they are added, and events that did not
 * happen leave theirs out, so a row's position is not fixed and it has to be found by its label.
 * Nothing is simulated or changed; the inputs serve the distances from the pad.
 */
#include "pages/flight/flight_result_rows.h"

#include "ui/motor_ui_texts.h"
#include "ui/page_building.h"
#include "flight/booster_flight.h"
#include "flight/pictures/flight_value_texts.h"
#include "project/flight_inputs.h"
#include "project/flight_result.h"
#include "project/units.h"

namespace thlm {

namespace {

using motorui::secondsText;

QString fixed(double value, int decimals)
{
    // Infinite and not-a-number values become dashes, so a ratio that could not be formed does not
    // print as "inf" or "nan".
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QStringLiteral("--");
}

// The parts follow the order named in the row's label, such as "time / altitude / speed"; changing
// one order means changing the other.
QString joined(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(QStringLiteral(" / "));
}

QString timeHeightSpeed(double timeS, double altitudeM, double speedMS)
{
    return joined({secondsText(timeS), heightText(altitudeM), formatVelocity(speedMS)});
}

}  // namespace

QString boosterTumblingPhrase(const FlightResult& r)
{
    const double tumble = r.booster.tumble_time_s;
    // A negative time means the booster never tumbled, so this test comes first: the next
    // comparison would also be true for it and report tumbling from separation.
    if (tumble < 0.0)
        return QStringLiteral("nose first (stable on its own)");
    // The small allowance absorbs rounding when tumbling starts at separation. With separation at
    // 3.2 s, a tumble time of 3.2 s reads as from separation, while 5 s reads as nose first until
    // then.
    if (tumble <= r.separation_time_s + 1e-9)
        return QStringLiteral("tumbling from separation (unstable on its own)");
    return QStringLiteral("nose first, tumbling from %1 (margin reaches zero)").arg(secondsText(tumble));
}

TextRows flightTableRows(const FlightInputs& inputs, const FlightResult& r)
{
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    const bool staged = r.staged;
    // Both flags are needed: a staged flight whose booster was not flown keeps its separation and
    // sustainer rows but gets no booster rows.
    const bool booster = staged && r.booster.flown;
    TextRows rows;
    auto add = [&rows](const QString& label, const QString& value) { rows.append({label, value}); };
    add(QStringLiteral("Apogee above the launch site"), heightText(r.apogee_m));
    add(QStringLiteral("Time to apogee"), secondsText(r.apogee_time_s));
    add(QStringLiteral("Apogee from the pad"), padDistanceText(inputs, r.apogee_downrange_m, r.apogee_crossrange_m));
    add(QStringLiteral("Highest airspeed / Mach number"), joined({formatVelocity(r.max_velocity_m_s), fixed(r.max_mach, 3)}));
    // The figure in g is taken from the SI value in either unit system: 98.0665 m/s² reads "98.1
    // m/s² (10.00 g)" in SI and "321.7 ft/s² (10.00 g)" in US units.
    add(QStringLiteral("Highest acceleration"),
        QStringLiteral("%1 %2² (%3 g)")
            .arg(fixed(si ? r.max_acceleration_m_s2 : r.max_acceleration_m_s2 * 3.280839895013123, 1),
                 si ? QStringLiteral("m/s") : QStringLiteral("ft/s"), fixed(r.max_acceleration_m_s2 / 9.80665, 2)));
    add(QStringLiteral("Highest dynamic pressure"), formatPressure(r.max_dynamic_pressure_pa));
    add(QStringLiteral("Lift-off mass"), massText(r.liftoff_mass_kg));
    add(QStringLiteral("Motor mass at lift-off (hardware and propellant)"), massText(r.motor_mass_kg));
    add(QStringLiteral("Thrust at the site over lift-off weight: average / peak"),
        joined({fixed(r.average_thrust_to_weight, 1), fixed(r.peak_thrust_to_weight, 1)}));
    // Event times use a negative value for "did not happen", and 0 counts as a real time; the
    // parachute rows below follow the same rule.
    if (r.rail_exit_time_s >= 0.0)
        add(QStringLiteral("Off the rail: time / speed"),
            joined({secondsText(r.rail_exit_time_s), formatVelocity(r.rail_exit_velocity_m_s)}));
    add(staged ? QStringLiteral("Booster burnout: time / altitude / speed") : QStringLiteral("Burnout: time / altitude / speed"),
        timeHeightSpeed(r.burnout_time_s, r.burnout_altitude_m, r.burnout_velocity_m_s));
    if (staged) {
        add(QStringLiteral("Separation: time / altitude / speed"),
            timeHeightSpeed(r.separation_time_s, r.separation_altitude_m, r.separation_velocity_m_s));
        add(QStringLiteral("Sustainer lights: time / altitude / airspeed"),
            timeHeightSpeed(r.sustainer_ignition_time_s, r.sustainer_ignition_altitude_m, r.sustainer_ignition_airspeed_m_s));
        add(QStringLiteral("Sustainer burnout: time / altitude / speed"),
            timeHeightSpeed(r.sustainer_burnout_time_s, r.sustainer_burnout_altitude_m, r.sustainer_burnout_velocity_m_s));
    }
    if (booster) {
        const BoosterFlight& b = r.booster;
        add(QStringLiteral("Booster: mass / margin at separation"),
            QStringLiteral("%1 / %2 cal").arg(massText(b.mass_kg), fixed(b.margin_cal, 2)));
        add(QStringLiteral("Booster apogee: time / altitude"), joined({secondsText(b.apogee_time_s), heightText(b.apogee_m)}));
        // The two phrases are joined with nothing between them, so the recovery phrase has to
        // bring its own separator.
        add(QStringLiteral("Booster descent"), boosterTumblingPhrase(r) + boosterRecoveryPhrase(r));
        if (b.main_deploy_time_s >= 0.0)
            add(QStringLiteral("Booster main opens: time / descent rate before it"),
                joined({secondsText(b.main_deploy_time_s), formatVelocity(b.drogue_descent_rate_m_s)}));
        add(QStringLiteral("Booster lands: time / speed"),
            joined({secondsText(b.landing_time_s), formatVelocity(b.landing_velocity_m_s)}));
        add(QStringLiteral("Booster lands from the pad"),
            padDistanceText(inputs, b.landing_downrange_m, b.landing_crossrange_m));
    }
    // With two stages the parachute and landing labels would read the same for both vehicles, so
    // the upper one is named. A single-stage flight gets an empty prefix and plain labels.
    const QString p = staged ? QStringLiteral("Sustainer: ") : QString();
    if (r.main_deploy_time_s >= 0.0)
        add(p + QStringLiteral("Main opens: time / descent rate before it"),
            joined({secondsText(r.main_deploy_time_s), formatVelocity(r.drogue_descent_rate_m_s)}));
    add(p + QStringLiteral("Descent rate at the ground"), formatVelocity(r.landing_velocity_m_s));
    add(p + QStringLiteral("Landing from the pad"), padDistanceText(inputs, r.landing_downrange_m, r.landing_crossrange_m));
    add(QStringLiteral("Flight time"), secondsText(r.landing_time_s));
    // Set numbers are stored from 0 and shown from 1. The margin is flutter speed over airspeed,
    // so below 1 the vehicle flew faster than its flutter speed: 0.85 gets the warning in capitals
    // and exactly 1 does not. A margin that is not a number shows dashes and no warning, since the
    // comparison is false.
    for (const FinFlutter& f : r.fin_flutter) {
        add(QStringLiteral("Fin set %1 flutter (NACA TN 4197): speed at the pad / lowest flutter speed over airspeed")
                .arg(f.fin_set + 1),
            QStringLiteral("%1 / %2 at %3%4")
                .arg(formatVelocity(f.flutter_speed_site_m_s), fixed(f.lowest_margin, 2), secondsText(f.lowest_margin_time_s),
                     f.lowest_margin < 1.0 ? QStringLiteral("  ABOVE THE FLUTTER SPEED") : QString()));
    }
    return rows;
}

TextRows stabilityParameterRows(const FlightResult& r)
{
    const VehicleResult& v = r.vehicle;
    TextRows rows;
    // Without a valid vehicle result there are no stations or margins to show, and the caller gets
    // an empty list rather than rows of zeros.
    if (!v.valid)
        return rows;
    auto add = [&rows](const QString& label, const QString& value) { rows.append({label, value}); };
    add(QStringLiteral("Length / calibre"), joined({lengthText(v.length_m), lengthText(v.reference_diameter_m)}));
    add(QStringLiteral("Centre of gravity: lift-off / burnout"), joined({lengthText(v.cg_liftoff_m), lengthText(v.cg_burnout_m)}));
    add(QStringLiteral("Centre of pressure, low speed"), lengthText(v.cp_station_m));
    add(QStringLiteral("Margin, low speed: lift-off / burnout"),
        joined({calibreText(v.margin_liftoff_cal), calibreText(v.margin_burnout_cal)}));
    // The same test as in flightTableRows, so the margin off the rail appears exactly when that
    // table has its rail row.
    if (r.rail_exit_time_s >= 0.0)
        add(QStringLiteral("Margin off the rail"), calibreText(v.margin_rail_exit_cal));
    add(QStringLiteral("Lowest margin on the ascent"),
        QStringLiteral("%1 at %2 s, Mach %3").arg(calibreText(v.margin_min_cal), fixed(v.margin_min_time_s, 2), fixed(v.margin_min_mach, 2)));
    add(QStringLiteral("Highest margin on the ascent"), calibreText(v.margin_max_cal));
    // In calm air there is no wind-induced angle to report, so the row is left out. The wind speed
    // goes into the label because the angle and margin hold for that wind alone.
    if (v.wind_speed_m_s > 0.0)
        add(QStringLiteral("Off the rail in %1 of wind").arg(formatVelocity(v.wind_speed_m_s)),
            QStringLiteral("%1° angle of attack, margin %2")
                .arg(fixed(v.rail_exit_angle_of_attack_deg, 1), calibreText(v.margin_rail_exit_wind_cal)));
    return rows;
}

}  // namespace thlm
