/*
 * Builds the label-and-value rows of the report's flight tables as text, without drawing. The
 * table functions read the flight inputs, the flight result or both and return the rows they have
 * data for, so a table can shrink or come back empty and the caller is free to choose the order.
 * For leaving the rail, opening a main parachute and tumbling, a negative time is taken to mean
 * that it did not happen. Heights follow the unit flag passed in, while lengths, speeds, pressures
 * and masses go through shared formatters that are not given it.
 */
#include "export/reports/motor_flight_rows.h"

#include "export/reports/motor_flight_pages.h"
#include "export/reports/motor_report_formats.h"
#include "export/reports/report_number_text.h"
#include "flight/booster_flight.h"
#include "flight/flight_sensitivity.h"
#include "motors/catalog/catalog_curves.h"
#include "project/flight_inputs.h"
#include "project/flight_result.h"
#include "project/motor_file_data.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QStringList>

#include <cmath>

namespace thlm {

namespace {

// Turns metres per second squared into multiples of g: 98.0665 prints as 10.00 g.
constexpr double kStandardGravity = 9.80665;

QString calibres(double value)
{
    return reportFixed(value, 2) + QStringLiteral(" cal");
}

QString length(double metres)
{
    return formatLengthWithUnits(metres);
}

// Choosing a file as the source is not enough; its curve must have samples, or the file is not
// reported as flown.
bool fileFlown(const FlightInputs& inputs)
{
    return inputs.motorSource == FlightMotorSource::File && !inputs.motorFile.timeS.empty();
}

void addSourceRow(ReportRows& rows, const QString& label, const MotorFileData& file)
{
    // A file with no named provider has no source to credit, and a source that formats to nothing
    // is dropped too, so the table gets no row with an empty value.
    if (file.source.provider.isEmpty())
        return;
    const QString text = motorFileSourceText(file.source);
    if (!text.isEmpty())
        rows.append({label, text});
}

QString boosterDescentPhrase(const FlightResult& f)
{
    // The small tolerance lets a tumble that starts at separation count as such in spite of
    // rounding. With separation at 3.20 s, a tumble at 3.20 s gives "tumbling from separation" and
    // one at 5.75 s gives "nose first, tumbling from 5.75 s".
    const double tumble = f.booster.tumble_time_s;
    if (tumble < 0.0)
        return QStringLiteral("nose first");
    if (tumble <= f.separation_time_s + 1e-9)
        return QStringLiteral("tumbling from separation");
    return QStringLiteral("nose first, tumbling from %1 s").arg(reportFixed(tumble, 2));
}

}  // namespace

QString reportHeightText(bool si, double metres)
{
    // One decimal in either unit, with the foot as exactly 0.3048 m: 100 m prints as "100.0 m" or
    // "328.1 ft". The recovery rows use it for parachute diameters as well as for heights.
    return si ? reportFixed(metres, 1) + QStringLiteral(" m") : reportFixed(metres / 0.3048, 1) + QStringLiteral(" ft");
}

ReportRows reportMotorRows(const ProjectData& project, const EngineSolveResult& result)
{
    ReportRows rows;
    const FlightInputs& in = project.flight;
    const bool twoStages = in.stage2.enabled;
    // A single stage that flies the project's own motor gets no row, since the rest of the report
    // is about that motor. A flown file takes precedence over the project's motor, and the label
    // calls it the booster's when there are two stages.
    if (fileFlown(in)) {
        rows.append({twoStages ? QStringLiteral("Booster motor (motor file, not this project's motor)")
                               : QStringLiteral("Motor flown (motor file, not this project's motor)"),
                     motorFileSummary(in.motorFile) + QStringLiteral(" — ") + in.motorFile.fileName});
        addSourceRow(rows, twoStages ? QStringLiteral("Booster motor file source") : QStringLiteral("Motor file source"),
                     in.motorFile);
    } else if (twoStages) {
        const QString designation = result.burn.motorDesignation.isEmpty() ? QStringLiteral("above class O")
                                                                           : result.burn.motorDesignation;
        rows.append({QStringLiteral("Booster motor"), QStringLiteral("this project's motor (%1)").arg(designation)});
    }
    // The sustainer's motor has its own file whatever the booster flies, so this row stands
    // outside the choice above.
    if (twoStages && !in.stage2.motor.timeS.empty()) {
        rows.append({QStringLiteral("Sustainer motor (motor file)"),
                     motorFileSummary(in.stage2.motor) + QStringLiteral(" — ") + in.stage2.motor.fileName});
        addSourceRow(rows, QStringLiteral("Sustainer motor file source"), in.stage2.motor);
    }
    return rows;
}

ReportRows reportVehicleRows(const FlightResult& f)
{
    const VehicleResult& v = f.vehicle;
    ReportRows rows;
    rows.append({QStringLiteral("Length / calibre (largest body diameter)"),
                 QStringLiteral("%1 / %2").arg(length(v.length_m), length(v.reference_diameter_m))});
    // One row per mass item under its own name, so the length of the table varies with the
    // vehicle; the normal-force pieces below work in the same way.
    for (const MassPoint& m : v.masses_at_liftoff)
        rows.append({m.name, QStringLiteral("%1 at station %2").arg(formatReportMass(m.massKg), length(m.stationM))});
    rows.append({QStringLiteral("Mass: lift-off / end of burn"),
                 QStringLiteral("%1 / %2").arg(formatReportMass(v.liftoff_mass_kg), formatReportMass(v.burnout_mass_kg))});
    rows.append({QStringLiteral("Centre of gravity: lift-off / end of burn"),
                 QStringLiteral("%1 / %2").arg(length(v.cg_liftoff_m), length(v.cg_burnout_m))});
    for (const StabilityPiece& p : v.normal_force_at_low_speed)
        rows.append({QStringLiteral("Normal force at low speed, %1").arg(p.name),
                     QStringLiteral("%1 per rad at station %2").arg(reportFixed(p.cnAlpha, 3), length(p.cpM))});
    rows.append({QStringLiteral("Centre of pressure at low speed"), length(v.cp_station_m)});
    rows.append({QStringLiteral("Stability margin at low speed: lift-off / burnout mass"),
                 QStringLiteral("%1 / %2").arg(calibres(v.margin_liftoff_cal), calibres(v.margin_burnout_cal))});
    if (f.rail_exit_time_s >= 0.0)
        rows.append({QStringLiteral("Margin leaving the rail"), calibres(v.margin_rail_exit_cal)});
    rows.append({QStringLiteral("Lowest margin on the ascent"),
                 QStringLiteral("%1 at t = %2 s, Mach %3")
                     .arg(calibres(v.margin_min_cal), reportFixed(v.margin_min_time_s, 2), reportFixed(v.margin_min_mach, 2))});
    rows.append({QStringLiteral("Highest margin on the ascent"), calibres(v.margin_max_cal)});
    // The wind speed tested is the one in the vehicle result, not the one in the flight inputs. At
    // zero the row is left out, and the plain rail-exit margin above stands alone.
    if (v.wind_speed_m_s > 0.0)
        rows.append({QStringLiteral("Leaving the rail in a %1 wind").arg(formatVelocity(v.wind_speed_m_s)),
                     QStringLiteral("angle of attack %1°, margin %2")
                         .arg(reportFixed(v.rail_exit_angle_of_attack_deg, 1), calibres(v.margin_rail_exit_wind_cal))});
    return rows;
}

ReportRows reportFlightRows(bool si, const FlightInputs& in, const FlightResult& f)
{
    ReportRows rows;
    rows.append({QStringLiteral("Apogee above the launch site"), reportHeightText(si, f.apogee_m)});
    rows.append({QStringLiteral("Time to apogee"), reportFixed(f.apogee_time_s, 2) + QStringLiteral(" s")});
    // The offset is given as distance and bearing, not as two components: 30 m east and 40 m north
    // prints as "50.0 m toward 037°".
    rows.append({QStringLiteral("Apogee from the pad"), formatGroundOffset(si, f.apogee_downrange_m, f.apogee_crossrange_m)});
    rows.append({QStringLiteral("Highest airspeed / Mach number"),
                 QStringLiteral("%1 / %2").arg(formatVelocity(f.max_velocity_m_s), reportFixed(f.max_mach, 3))});
    rows.append({QStringLiteral("Highest acceleration"),
                 reportFixed(f.max_acceleration_m_s2 / kStandardGravity, 2) + QStringLiteral(" g")});
    rows.append({QStringLiteral("Highest dynamic pressure"), formatPressure(f.max_dynamic_pressure_pa)});
    rows.append({QStringLiteral("Lift-off mass"), formatReportMass(f.liftoff_mass_kg)});
    rows.append({QStringLiteral("Thrust at the site over lift-off weight: average / peak"),
                 QStringLiteral("%1 / %2").arg(reportFixed(f.average_thrust_to_weight, 1), reportFixed(f.peak_thrust_to_weight, 1))});
    if (f.rail_exit_time_s >= 0.0)
        rows.append({QStringLiteral("Speed leaving the %1 rail").arg(reportHeightText(si, in.railLengthM)),
                     formatVelocity(f.rail_exit_velocity_m_s)});
    rows.append({QStringLiteral("At burnout: time / altitude / speed"),
                 QStringLiteral("%1 s / %2 / %3")
                     .arg(reportFixed(f.burnout_time_s, 3), reportHeightText(si, f.burnout_altitude_m),
                          formatVelocity(f.burnout_velocity_m_s))});
    rows.append({QStringLiteral("Launch site altitude"), reportHeightText(si, in.launchAltitudeM)});
    return rows;
}

ReportRows reportWindRailRows(bool si, const FlightInputs& in)
{
    ReportRows rows;
    // The two directions have opposite senses: the wind's is where it blows from, the rail's is
    // where it leans toward. Equal angles therefore mean a rail tilted into the wind.
    rows.append({QStringLiteral("Wind at the surface / from"),
                 QStringLiteral("%1 / %2°").arg(formatVelocity(in.windSpeedMS), reportFixed(in.windDirectionDeg, 0))});
    rows.append({QStringLiteral("Rail: angle from vertical / leaning toward"),
                 QStringLiteral("%1° / %2°").arg(reportFixed(in.launchAngleDeg, 1), reportFixed(in.launchAzimuthDeg, 0))});
    if (!in.windAloft.isEmpty()) {
        QStringList layers;
        for (const WindAloftLayer& layer : in.windAloft) {
            // A layer without a finite direction takes that of the surface wind: with the surface
            // wind from 270°, a layer holding NaN prints "from 270°".
            const double from = std::isfinite(layer.directionDeg) ? layer.directionDeg : in.windDirectionDeg;
            layers.append(QStringLiteral("%1 from %2° at %3")
                              .arg(formatVelocity(layer.speedMS), reportFixed(from, 0), reportHeightText(si, layer.altitudeM)));
        }
        rows.append({QStringLiteral("Wind aloft (above the site; linear between, the highest held above)"),
                     layers.join(QStringLiteral(", "))});
    }
    return rows;
}

ReportRows reportRecoveryRows(bool si, const FlightInputs& in, const FlightResult& f)
{
    ReportRows rows;
    const bool twoStages = in.stage2.enabled;
    // With two stages these devices are the sustainer's, and the lower-cased name reads on after
    // the prefix: "Drogue" becomes "Sustainer drogue". The booster's own devices are listed in the
    // staging rows.
    auto label = [twoStages](const QString& device, const QString& rest) {
        return twoStages ? QStringLiteral("Sustainer ") + device.toLower() + rest : device + rest;
    };
    if (in.drogueDiameterM > 0.0)
        rows.append({label(QStringLiteral("Drogue"), QStringLiteral(": diameter / drag coefficient, opens at apogee")),
                     QStringLiteral("%1 / %2").arg(reportHeightText(si, in.drogueDiameterM), reportFixed(in.drogueDragCoefficient, 2))});
    if (in.parachuteDiameterM > 0.0) {
        // A parachute with no drogue beside it and no opening height set is simply "Parachute";
        // either of those makes it the "Main".
        const bool main = in.drogueDiameterM > 0.0 || in.mainDeployAltitudeM > 0.0;
        rows.append({label(main ? QStringLiteral("Main") : QStringLiteral("Parachute"), QStringLiteral(": diameter / drag coefficient")),
                     QStringLiteral("%1 / %2")
                         .arg(reportHeightText(si, in.parachuteDiameterM), reportFixed(in.parachuteDragCoefficient, 2))});
    }
    // The result decides here, not the inputs. A fitted main that did not open in the flight keeps
    // its diameter row above and gets no opening row.
    if (f.main_deploy_time_s >= 0.0)
        rows.append({label(QStringLiteral("Main"), QStringLiteral(" opens: height / time / descent rate before it")),
                     QStringLiteral("%1 / %2 s / %3")
                         .arg(reportHeightText(si, in.mainDeployAltitudeM), reportFixed(f.main_deploy_time_s, 1),
                              formatVelocity(f.drogue_descent_rate_m_s))});
    return rows;
}

ReportRows reportStagingRows(bool si, const FlightInputs& in, const FlightResult& f)
{
    ReportRows rows;
    // The result's staged flag decides, not the second-stage switch in the inputs; without it the
    // table is empty.
    if (!f.staged)
        return rows;
    rows.append({QStringLiteral("Separation: time / altitude / speed"),
                 QStringLiteral("%1 s / %2 / %3")
                     .arg(reportFixed(f.separation_time_s, 2), reportHeightText(si, f.separation_altitude_m),
                          formatVelocity(f.separation_velocity_m_s))});
    rows.append({QStringLiteral("Sustainer: lights at / burns out at (altitude, speed)"),
                 QStringLiteral("%1 s / %2 s (%3, %4)")
                     .arg(reportFixed(f.sustainer_ignition_time_s, 2), reportFixed(f.sustainer_burnout_time_s, 2),
                          reportHeightText(si, f.sustainer_burnout_altitude_m), formatVelocity(f.sustainer_burnout_velocity_m_s))});
    // Without a booster flight the table ends with the sustainer, so that unset booster values are
    // not printed as if they were results.
    if (!f.booster.flown)
        return rows;
    const BoosterFlight& b = f.booster;
    rows.append({QStringLiteral("Booster: mass / margin at separation / apogee"),
                 QStringLiteral("%1 kg / %2 cal / %3").arg(reportFixed(b.mass_kg, 3), reportFixed(b.margin_cal, 2),
                                                          reportHeightText(si, b.apogee_m))});
    // The descent value is two phrases joined: the booster's attitude as it falls, worked out
    // above, and the recovery text from the booster flight code.
    rows.append({QStringLiteral("Booster: descent / lands at (speed)"),
                 QStringLiteral("%1 / %2 s (%3)")
                     .arg(boosterDescentPhrase(f) + boosterRecoveryPhrase(f), reportFixed(b.landing_time_s, 1),
                          formatVelocity(b.landing_velocity_m_s))});
    const Stage2Inputs& s = in.stage2;
    // The booster's diameters come from the inputs, so a fitted device is listed even if it did
    // not open; the opening row further down depends on the time in the result.
    if (s.boosterDrogueDiameterM > 0.0)
        rows.append({QStringLiteral("Booster drogue: diameter / drag coefficient, opens at its apogee"),
                     QStringLiteral("%1 / %2").arg(reportHeightText(si, s.boosterDrogueDiameterM),
                                                   reportFixed(s.boosterDrogueDragCoefficient, 2))});
    if (s.boosterParachuteDiameterM > 0.0)
        rows.append({QStringLiteral("Booster main: diameter / drag coefficient"),
                     QStringLiteral("%1 / %2").arg(reportHeightText(si, s.boosterParachuteDiameterM),
                                                   reportFixed(s.boosterParachuteDragCoefficient, 2))});
    if (b.main_deploy_time_s >= 0.0)
        rows.append({QStringLiteral("Booster main opens: height / time / descent rate before it"),
                     QStringLiteral("%1 / %2 s / %3")
                         .arg(reportHeightText(si, s.boosterMainDeployAltitudeM), reportFixed(b.main_deploy_time_s, 1),
                              formatVelocity(b.drogue_descent_rate_m_s))});
    rows.append({QStringLiteral("Booster lands from the pad"),
                 formatGroundOffset(si, b.landing_downrange_m, b.landing_crossrange_m)});
    return rows;
}

ReportRows reportLandingRows(bool si, const FlightResult& f)
{
    // The first letter sits in the prefix so that one ending serves both cases: "Sustainer: d" or
    // "D" before "escent rate" gives "Sustainer: descent rate" or "Descent rate". Changing either
    // half alone breaks the label.
    const QString prefix = f.staged ? QStringLiteral("Sustainer: d") : QStringLiteral("D");
    return {{prefix + QStringLiteral("escent rate at the ground / flight time"),
             QStringLiteral("%1 / %2 s").arg(formatVelocity(f.landing_velocity_m_s), reportFixed(f.landing_time_s, 1))},
            {f.staged ? QStringLiteral("Sustainer: landing from the pad") : QStringLiteral("Landing from the pad"),
             formatGroundOffset(si, f.landing_downrange_m, f.landing_crossrange_m)}};
}

ReportRows reportFlutterRows(const VehicleInputs& vehicle, const FlightResult& f)
{
    ReportRows rows;
    for (const FinFlutter& flutter : f.fin_flutter) {
        // The index comes from the flight result and the fin sets from the inputs, so it is
        // checked before use. Out of range, the speeds and margin are still printed, with G as 0
        // and an empty source.
        const bool known = flutter.fin_set >= 0 && flutter.fin_set < vehicle.fins.size();
        const double modulus = known ? vehicle.fins[flutter.fin_set].shearModulusPa : 0.0;
        const QString source = known ? vehicle.fins[flutter.fin_set].shearModulusSource : QString();
        // Fin sets count from 0 in the data and from 1 in the report, and a modulus of 26e9 Pa is
        // scaled to 26 GPa. A lowest margin of 0.95 adds the warning, because the airspeed then
        // passes the flutter speed; exactly 1 does not.
        rows.append({QStringLiteral("Fin set %1 flutter, NACA TN 4197 eq. 18 (G %2 GPa, %3): at the pad / lowest margin")
                         .arg(flutter.fin_set + 1)
                         .arg(reportGeneral(modulus * 1e-9, 4), source),
                     QStringLiteral("%1 / %2 (flutter speed over airspeed) at %3 s%4")
                         .arg(formatVelocity(flutter.flutter_speed_site_m_s), reportFixed(flutter.lowest_margin, 2),
                              reportFixed(flutter.lowest_margin_time_s, 2),
                              flutter.lowest_margin < 1.0 ? QStringLiteral(" — ABOVE THE FLUTTER SPEED") : QString())});
    }
    return rows;
}

ReportRows reportDispersionRows(bool si, const FlightDispersionResult& d)
{
    const DispersionSpreads& s = d.spreads;
    // Nothing is checked here; the caller adds these rows only when the dispersion succeeded. The
    // ellipse axes are held as half-lengths and doubled to give the full size across, so a major
    // value of 40 m prints as 80.0 m. Its direction is given as two opposite bearings, because an
    // axis has no single heading.
    return {
        {QStringLiteral("Spreads (one standard deviation)"),
         QStringLiteral("wind %1 and %2°, thrust %3 %, drag %4 %, lift-off mass %5 %, rail angle %6°")
             .arg(formatVelocity(s.windSpeedMS), reportGeneral(s.windDirectionDeg, 4), reportGeneral(s.thrustPercent, 4),
                  reportGeneral(s.dragPercent, 4), reportGeneral(s.massPercent, 4), reportGeneral(s.railAngleDeg, 4))},
        {QStringLiteral("Flights landed"), QStringLiteral("%1 of %2 (draws: SplitMix64 seeded with 1, Box-Muller)")
                                               .arg(d.solvedCount)
                                               .arg(qsizetype(d.flights.size()))},
        {QStringLiteral("Apogee: mean ± one standard deviation / lowest to highest"),
         QStringLiteral("%1 ± %2 / %3 to %4")
             .arg(reportHeightText(si, d.apogeeMeanM), reportHeightText(si, d.apogeeStdM), reportHeightText(si, d.apogeeMinM),
                  reportHeightText(si, d.apogeeMaxM))},
        {QStringLiteral("Mean landing point / farthest landing"),
         QStringLiteral("%1 / %2").arg(formatGroundOffset(si, d.landingMeanEastM, d.landingMeanNorthM),
                                       reportHeightText(si, d.farthestLandingM))},
        {QStringLiteral("95 % of landings inside the ellipse (across, long axis)"),
         QStringLiteral("%1 by %2, long axis on %3")
             .arg(reportHeightText(si, 2.0 * d.ellipseMajorM), reportHeightText(si, 2.0 * d.ellipseMinorM),
                  formatLongAxisBearings(d.ellipseMajorBearingDeg))},
    };
}

QString reportSensitivityValue(bool si, const FlightSensitivityRow& row)
{
    // A variant that could not be flown gives its message in place of numbers, so its change
    // values are not read.
    if (!row.solved)
        return QStringLiteral("not flown: ") + row.message;
    // The values are changes, so gains carry a plus sign: 12 m more apogee prints as "apogee +12.0
    // m" in SI. The speed gets its plus here because formatSignedDistance handles distances only.
    return QStringLiteral("apogee %1, highest speed %2%3, landing distance %4")
        .arg(formatSignedDistance(si, row.apogeeChangeM), row.maxVelocityChangeMS > 0.0 ? QStringLiteral("+") : QString(),
             formatVelocity(row.maxVelocityChangeMS), formatSignedDistance(si, row.landingDistanceChangeM));
}

}  // namespace thlm
