/*
 * Turns a solve result into display data: texts, table rows and chart series. flightResultsContent
 * picks one of three states and returns early, with eight dashes as tiles, when there is no flight
 * or the flight failed. A solved flight goes on to the tiles, tables and curve charts, and to the
 * Mach charts if the vehicle was analysed. The result is in SI, and conversion happens where a
 * text or chart point is made. A chart that no step fills stays `cleared`, which tells the page to
 * blank it.
 */
#include "pages/flight/flight_results_content.h"

#include "ui/page_building.h"
#include "flight/pictures/flight_value_texts.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QColor>

#include <cmath>

namespace thlm {

namespace {

// An SI value is multiplied by these. Feet per metre also turns m/s into ft/s.
constexpr double kFeetPerMetre = 3.280839895013123;
constexpr double kInchesPerMetre = 39.37007874015748;
constexpr double kPoundsPerKilogram = 2.2046226218487757;
constexpr double kStandardGravity = 9.80665;
const QColor kRed(208, 69, 69);
const QColor kBlue(47, 111, 208);

// Read anew at each call, so content built before a change of units keeps the old units until it
// is built again.
bool si()
{
    return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
}

// NaN and infinity give "--" instead of Qt's "nan" or "inf".
QString fixed(double value, int decimals)
{
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QStringLiteral("--");
}

// Lines are escaped, so a "<" in a message shows as a character instead of starting a tag. An
// empty list gives an empty string, which lets errors and warnings be joined without a check.
QString htmlParagraphs(const QList<QString>& lines)
{
    QString html;
    for (const QString& line : lines)
        html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    return html;
}

SimpleChartSeries series(const QString& name, QList<QPointF> points, QColor colour = QColor(), bool dashed = false)
{
    SimpleChartSeries s;
    s.name = name;
    s.points = std::move(points);
    s.color = colour;
    s.dashed = dashed;
    return s;
}

// Takes the chart out of its default `cleared` state, without which showFlightChart would ignore
// the titles and series. The x range and the reference line stay unset for the caller to add.
FlightChartContent chart(const QString& x, const QString& y, QList<SimpleChartSeries> list)
{
    FlightChartContent c;
    c.cleared = false;
    c.xTitle = x;
    c.yTitle = y;
    c.series = std::move(list);
    return c;
}

// NaN past the end means that a column shorter than the time column is neither read out of bounds
// nor drawn as a false zero.
double at(const std::vector<double>& values, size_t i)
{
    return i < values.size() ? values[i] : std::numeric_limits<double>::quiet_NaN();
}

// The page pairs these texts with its tile titles by index alone, so the order must match the
// title list in buildFlightResultsHeader.
QStringList metricTiles(const FlightInputs& inputs, const FlightResult& r)
{
    const VehicleResult& v = r.vehicle;
    QString margin = QStringLiteral("n/a");
    // The bracketed margin in wind appears only when there is wind. Without it an analysed vehicle
    // shows the lowest margin alone, and an unanalysed one "n/a".
    if (v.valid && v.wind_speed_m_s > 0.0)
        margin = QStringLiteral("%1  (%2 in wind)").arg(calibreText(v.margin_min_cal), fixed(v.margin_rail_exit_wind_cal, 2));
    else if (v.valid)
        margin = calibreText(v.margin_min_cal);
    const double mass = si() ? r.liftoff_mass_kg : r.liftoff_mass_kg * kPoundsPerKilogram;
    // A negative rail exit time marks a flight with no rail exit, while zero still counts as one.
    // Acceleration is divided by standard gravity: 98.0665 m/s² reads "10.0 g".
    return {heightText(r.apogee_m),
            QStringLiteral("%1  M %2").arg(formatVelocity(r.max_velocity_m_s), fixed(r.max_mach, 2)),
            fixed(r.max_acceleration_m_s2 / kStandardGravity, 1) + QStringLiteral(" g"),
            r.rail_exit_time_s >= 0.0 ? formatVelocity(r.rail_exit_velocity_m_s) : QStringLiteral("no rail"),
            margin,
            padDistanceText(inputs, r.landing_downrange_m, r.landing_crossrange_m),
            formatVelocity(r.landing_velocity_m_s),
            fixed(mass, 2) + (si() ? QStringLiteral(" kg") : QStringLiteral(" lb"))};
}

// One pass over the curve fills all the series. The flight path takes every sample down to
// landing, the others only those up to apogee.
void curveCharts(FlightResultsContent& c, const FlightResult& r, const FlightResultsSource& source)
{
    const FlightCurve& curve = r.curve;
    const bool analysed = r.vehicle.valid;
    const double length = si() ? 1.0 : kFeetPerMetre;
    const double station = si() ? 1000.0 : kInchesPerMetre;
    const QString lengthUnit = si() ? QStringLiteral("m") : QStringLiteral("ft");
    const QString stationUnit = si() ? QStringLiteral("mm") : QStringLiteral("in");
    const QString speedUnit = si() ? QStringLiteral("m/s") : QStringLiteral("ft/s");

    // A single sample more than 0.5 m out of the vertical plane switches the whole chart from the
    // side view to the view from above. This is settled before the main loop because it decides
    // what each path point holds.
    bool groundTrack = false;
    for (double north : curve.crossrange_m)
        if (std::fabs(north) > 0.5)
            groundTrack = true;

    QList<QPointF> path, altitude, airspeed, flutter, acceleration, margin, cg, cp;
    const size_t n = curve.time_s.size();
    for (size_t i = 0; i < n; ++i) {
        const double t = curve.time_s[i];
        const double east = at(curve.downrange_m, i) * length;
        if (groundTrack) {
            const double north = i < curve.crossrange_m.size() ? curve.crossrange_m[i] : 0.0;
            path.append({east, north * length});
        } else {
            path.append({east, at(curve.altitude_m, i) * length});
        }
        // The negated test also drops samples when either time is NaN, which `t > apogee` would
        // let through. It continues instead of breaking because the flight path still needs the
        // samples after apogee.
        if (!(t <= r.apogee_time_s))
            continue;
        altitude.append({t, at(curve.altitude_m, i) * length});
        airspeed.append({t, at(curve.airspeed_m_s, i) * length});
        // Samples without a finite flutter speed are left out, so the list stays empty when there
        // is none and the series is then not added to the speed chart.
        if (i < r.flutter_speed_curve_m_s.size() && std::isfinite(r.flutter_speed_curve_m_s[i]))
            flutter.append({t, r.flutter_speed_curve_m_s[i] * length});
        acceleration.append({t, at(curve.acceleration_m_s2, i) / kStandardGravity});
        if (analysed && i < curve.stability_margin_cal.size()) {
            margin.append({t, curve.stability_margin_cal[i]});
            cg.append({t, at(curve.cg_station_m, i) * station});
            cp.append({t, at(curve.cp_station_m, i) * station});
        }
    }

    const QString east = QStringLiteral("East of the pad (%1)").arg(lengthUnit);
    c.flightPath = groundTrack ? chart(east, QStringLiteral("North of the pad (%1)").arg(lengthUnit),
                                       {series(QStringLiteral("Ground track"), path)})
                               : chart(east, QStringLiteral("Altitude (%1)").arg(lengthUnit),
                                       {series(QStringLiteral("Flight path"), path)});
    QList<SimpleChartSeries> altitudeSeries{series(QStringLiteral("To apogee"), altitude)};
    // Both columns of the previous solve must be present. They are scaled with the same `length`
    // as the new curve, so the two can be compared on one axis.
    if (source.previousTimeS && source.previousAltitudeM && !source.previousTimeS->empty())
        altitudeSeries.append(previousSolveSeries(*source.previousTimeS, *source.previousAltitudeM, length));
    c.altitude = chart(QStringLiteral("Time (s)"), QStringLiteral("Altitude (%1)").arg(lengthUnit), altitudeSeries);
    QList<SimpleChartSeries> speedSeries{series(QStringLiteral("Airspeed"), airspeed)};
    if (!flutter.isEmpty())
        speedSeries.append(series(QStringLiteral("Fin flutter speed (NACA TN 4197)"), flutter, QColor(), true));
    c.speed = chart(QStringLiteral("Time (s)"), QStringLiteral("Airspeed (%1)").arg(speedUnit), speedSeries);
    c.acceleration = chart(QStringLiteral("Time (s)"), QStringLiteral("Acceleration (g)"),
                           {series(QStringLiteral("Acceleration"), acceleration)});
    // Leaving here keeps the margin and station charts `cleared`, so the page blanks them for a
    // vehicle that was not analysed.
    if (!analysed)
        return;
    c.margin = chart(QStringLiteral("Time (s)"), QStringLiteral("Stability margin (cal)"),
                     {series(QStringLiteral("Margin"), margin)});
    c.margin.referenceY = 1.0;
    c.margin.referenceLabel = QStringLiteral("1 cal");
    c.stations = chart(QStringLiteral("Time (s)"), QStringLiteral("Station (%1)").arg(stationUnit),
                       {series(QStringLiteral("Centre of pressure"), cp, kRed), series(QStringLiteral("Centre of gravity"), cg)});
}

// Draws the sweep columns up to a limit taken from the flight's highest Mach number. It divides by
// the reference diameter and is called only for an analysed vehicle.
void machCharts(FlightResultsContent& c, const FlightResult& r)
{
    const VehicleResult& v = r.vehicle;
    const VehicleMachSweep& s = v.mach_sweep;
    const double limit = flightMachChartLimit(r.max_mach);
    auto column = [&](const std::vector<double>& values, double scale = 1.0, double offset = 0.0) {
        QList<QPointF> points;
        machSweepPoints(points, v, limit, values, scale, offset);
        return points;
    };
    QList<SimpleChartSeries> drag{
        series(QStringLiteral("Total"), column(s.cd_power_off)),
        series(QStringLiteral("Total, burning"), column(s.cd_power_on), kBlue, true),
        series(QStringLiteral("Skin friction"), column(s.cd_friction)),
        series(QStringLiteral("Base"), column(s.cd_base)),
        series(QStringLiteral("Fin edges"), column(s.cd_fin_pressure)),
        series(v.cd_body_pressure_label.isEmpty() ? QStringLiteral("Nose, transitions") : v.cd_body_pressure_label,
               column(s.cd_body_pressure)),
    };
    // The first entry decides for the whole column: if it is zero, the series is left out.
    if (!s.cd_launch_guides.empty() && s.cd_launch_guides.front() > 0.0)
        drag.append(series(QStringLiteral("Launch guides"), column(s.cd_launch_guides)));
    c.dragMach = chart(QStringLiteral("Mach number"), QStringLiteral("Drag coefficient"), drag);
    // The margin at a Mach number is (cp − cg) / d: the cp column with scale 1/d and offset cg.
    const double perCalibre = 1.0 / v.reference_diameter_m;
    // With cp at 1.30 m, cg at 1.10 m and a diameter of 0.10 m, the scale is 10 and the point is
    // 10 × (1.30 − 1.10) = 2 cal. Both series use the same cp column, so they differ by a constant
    // amount, the cg shift in calibres.
    c.marginMach = chart(QStringLiteral("Mach number"), QStringLiteral("Stability margin (cal)"),
                         {series(QStringLiteral("Lift-off mass"), column(s.cp_station_m, perCalibre, v.cg_liftoff_m)),
                          series(QStringLiteral("Burnout mass"), column(s.cp_station_m, perCalibre, v.cg_burnout_m))});
    c.marginMach.referenceY = 1.0;
    c.marginMach.referenceLabel = QStringLiteral("1 cal");
    // Both charts get the same fixed range, so a given Mach number sits at the same place on each
    // axis even if the sweep ends before the limit.
    for (FlightChartContent* mach : {&c.dragMach, &c.marginMach}) {
        mach->xRangeFixed = true;
        mach->xMin = 0.0;
        mach->xMax = limit;
    }
}

}  // namespace

// The zero tests are exact: one non-zero value, or a vehicle that is not empty, is enough for the
// "Not flown" note.
QString noFlightNote(const ProjectData& project)
{
    const FlightInputs& f = project.flight;
    const bool none = f.vehicleMassKg == 0.0 && f.bodyDiameterM == 0.0 && f.dragCoefficient == 0.0 &&
                      vehicleIsEmpty(f.vehicle);
    return none ? QStringLiteral("No vehicle.") : QStringLiteral("Not flown. Solve to fly it.");
}

void machSweepPoints(QList<QPointF>& points, const VehicleResult& vehicle, double machLimit,
                     const std::vector<double>& column, double scale, double offset)
{
    const std::vector<double>& mach = vehicle.mach_sweep.mach;
    for (size_t i = 0; i < mach.size() && i < column.size(); ++i) {
        // Stopping at the first value above the limit relies on the Mach column ascending. The
        // 1e-9 keeps a point meant to lie on the limit but rounded slightly above it.
        if (mach[i] > machLimit + 1e-9)
            break;
        points.append({mach[i], scale * (column[i] - offset)});
    }
}

FlightResultsContent flightResultsContent(const FlightResultsSource& source)
{
    FlightResultsContent c;
    const EngineSolveResult* result = source.result;
    // A result for a liquid engine is treated like no result. `usable` also covers the null
    // pointer, so it must be tested before `result->flight` is read.
    const bool usable = result && result->summary.engineType != EngineType::Liquid;
    const QString dash = QStringLiteral("\u2013");
    if (!usable || !result->flight.attempted) {
        c.state = FlightResultsState::NoFlight;
        c.tiles = QStringList(8, dash);
        // The note looks at the project as edited, since there is no solved flight to describe.
        c.note = source.project ? noFlightNote(*source.project) : QStringLiteral("Not flown. Solve to fly it.");
        c.noteVisible = true;
        return c;
    }
    const FlightResult& r = result->flight;
    // Built before the states part because a failed flight shows these messages too, errors first.
    const QString warnings = htmlParagraphs(r.errors) + htmlParagraphs(r.warnings);
    if (!r.solved) {
        c.state = FlightResultsState::FailedFlight;
        c.tiles = QStringList(8, dash);
        QString reason = r.termination_reason;
        reason.replace(QLatin1Char('_'), QLatin1Char(' '));
        c.note = QStringLiteral("NOT FLOWN: %1. See Warnings and basis on Flight results.").arg(reason);
        c.noteVisible = true;
        c.warningsHtml = warnings;
        return c;
    }
    c.state = FlightResultsState::ShownFlight;
    // A stale flight stays on the page with a note, but is not offered for replay.
    c.replayShown = !source.stale;
    if (source.stale)
        c.note = QStringLiteral("STALE: an input changed after this solve. ");
    if (!r.warnings.isEmpty())
        c.note += QStringLiteral("%1 warning%2, under Warnings and basis on Flight results.")
                      .arg(r.warnings.size())
                      .arg(r.warnings.size() == 1 ? QString() : QStringLiteral("s"));
    c.noteVisible = !c.note.isEmpty();
    // The inputs come from the solved project, not the edited one, so that the texts agree with
    // the flight they describe.
    const FlightInputs inputs = source.solved ? source.solved->flight : FlightInputs();
    c.tiles = metricTiles(inputs, r);
    c.flightRows = flightTableRows(inputs, r);
    c.vehicleAnalysed = r.vehicle.valid;
    c.stabilityRows = stabilityParameterRows(r);
    curveCharts(c, r, source);
    if (c.vehicleAnalysed)
        machCharts(c, r);
    c.warningsHtml = warnings + QStringLiteral("<p><b>Basis.</b> ") + r.basis.toHtmlEscaped() + QStringLiteral("</p>");
    return c;
}

}  // namespace thlm
