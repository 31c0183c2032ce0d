/*
 * Draws the closing vehicle-and-flight part of a motor report and formats the ground distances it
 * prints. One entry function checks how far the flight got, then adds rows, loads, sensitivity,
 * dispersion and charts to a shared page context, so the order of calls is the order on paper.
 * Results are largely read from the stored flight, but the vehicle is built again for its picture
 * and loads, and the sensitivity study is run while the report is drawn. The stored dispersion is
 * only drawn, not run.
 */
#include "export/reports/motor_flight_pages.h"

#include "export/reports/motor_flight_rows.h"
#include "export/reports/report_chart_image.h"
#include "export/reports/report_number_text.h"
#include "export/reports/report_page_kit.h"
#include "flight/flight_sensitivity.h"
#include "flight/pictures/dispersion_drawing.h"
#include "flight/pictures/flight_value_texts.h"
#include "flight/pictures/vehicle_drawing.h"
#include "flight/stage_split.h"
#include "flight/wind.h"
#include "platform/drawing_picture.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "vehicle/free_body_loads.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_mass_state.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace thlm {

namespace {

QString heightText(bool si, double metres)
{
    return si ? reportFixed(metres, 1) + QStringLiteral(" m") : reportFixed(metres / 0.3048, 1) + QStringLiteral(" ft");
}

QString threeDigits(long value)
{
    // Pads with zeros to three digits, as bearings are written: 7 becomes 007.
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

}  // namespace

namespace {

constexpr double kFeetPerMetre = 3.280839895013123;

void drawRows(ReportPageContext& page, const ReportRows& rows)
{
    for (const auto& row : rows)
        drawReportRow(page, row.first, row.second);
}

void gap(ReportPageContext& page)
{
    page.y += 8;
}

// The vehicle at lift-off, as the stack for two stages; a null image when it does not build.
QImage vehiclePicture(const ProjectData& project, const EngineSolveResult& result)
{
    // Works on a copy, which is replaced by the two-stage stack when a second stage is enabled. If
    // the split fails, the copy stays as the project itself and the collected problems are not
    // reported here.
    ProjectData drawn = project;
    if (project.flight.stage2.enabled) {
        ProjectData stack;
        ProjectData sustainer;
        QList<QString> problems;
        if (stagedProjects(project, stack, sustainer, problems))
            drawn = stack;
    }
    const VehicleBuild build = buildVehicle(drawn);
    if (!build.ok)
        return {};
    const VehicleResult& v = result.flight.vehicle;
    VehicleScene scene;
    scene.hasVehicle = true;
    scene.build = build;
    scene.vehicle = drawn.flight.vehicle;
    scene.massKnown = true;
    // The mass is taken at time zero to match the lift-off caption, while centre of pressure,
    // margin and centres of gravity come from the stored flight result instead of the new build.
    scene.mass = vehicleMassAt(build, result, 0.0);
    scene.cpKnown = true;
    scene.cpStationM = v.cp_station_m;
    scene.marginCal = v.margin_liftoff_cal;
    scene.cgTrackKnown = true;
    scene.cgLiftoffM = v.cg_liftoff_m;
    scene.cgBurnoutM = v.cg_burnout_m;
    scene.caption = QStringLiteral("At lift-off");
    QImage image = neededPicture(drawingPicture(QSize(1996, 408), QImage::Format_ARGB32_Premultiplied, Qt::white));
    QPainter painter(&image);
    paintVehicleScene(painter, QRectF(0, 0, image.width(), image.height()), scene, reportChartPalette());
    return image;
}

void drawLoads(ReportPageContext& page, const ProjectData& project, const FlightResult& f)
{
    const VehicleLoads& loads = f.loads;
    // Without valid loads the page gets at most one row with the reason, and no heading.
    if (!loads.valid) {
        if (!loads.loads_status.isEmpty())
            drawReportRow(page, QStringLiteral("Loads in flight"), loads.loads_status);
        return;
    }
    const VehicleBuild build = buildVehicle(project);
    if (!build.ok)
        return;
    gap(page);
    drawReportHeading(page, QStringLiteral("Loads in flight, at the instant of the largest bending moment off the rail to apogee"));
    for (const VehicleLoadsRow& row : vehicleLoadsRows(loads, build.geometry, project.flight.vehicle.tubeWallThicknessM))
        drawReportRow(page, row.label, row.value);
    drawReportParagraph(page, QStringLiteral(
        "The air's normal force on each part against the inertia of the whole vehicle as a free rigid body: shear force "
        "and bending moment along the body, and the root loads of the fin square to the cross-flow. A rigid vehicle; "
        "pitch damping, gusts and the body's flexing are not in them."));
}

void drawSensitivity(ReportPageContext& page, bool si, const ProjectData& project, const EngineSolveResult& result)
{
    // The study is computed from project and result at this point, so it adds to the time the
    // export takes. A failed or empty study leaves out the heading too.
    const FlightSensitivityResult sensitivity = flightSensitivity(project, result);
    if (!sensitivity.ok || sensitivity.rows.empty())
        return;
    drawReportHeading(page, QStringLiteral("Sensitivity: the vehicle flown again with one change at a time"));
    for (const FlightSensitivityRow& row : sensitivity.rows)
        drawReportRow(page, row.label, reportSensitivityValue(si, row));
    gap(page);
}

void drawDispersion(ReportPageContext& page, bool si, const FlightResult& f)
{
    drawReportHeading(page, QStringLiteral("Dispersion: the vehicle flown many times with its inputs drawn about their values"));
    drawRows(page, reportDispersionRows(si, f.dispersion));
    DispersionPicture picture;
    // Assigns only the base part of the picture, which copies the dispersion result in one step;
    // the track and the unit flag are filled in below.
    static_cast<FlightDispersionResult&>(picture) = f.dispersion;
    picture.trackEastM = QList<double>(f.curve.downrange_m.begin(), f.curve.downrange_m.end());
    picture.trackNorthM = QList<double>(f.curve.crossrange_m.begin(), f.curve.crossrange_m.end());
    picture.feet = !si;
    QImage image = neededPicture(drawingPicture(QSize(1996, 840), QImage::Format_ARGB32_Premultiplied));
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(0x1D, 0x1D, 0x1F));
    palette.setColor(QPalette::Base, Qt::white);
    {
        // The inner scope ends the painter before the image is passed on, since an image should
        // not be used while a painter is still active on it.
        QPainter painter(&image);
        paintDispersionPicture(painter, QRectF(0, 0, image.width(), image.height()), &picture, palette, QString());
    }
    drawReportChart(page, QStringLiteral("Landing points from above"), image, 420);
    gap(page);
}

void drawCharts(ReportPageContext& page, bool si, const FlightInputs& in, const FlightResult& f)
{
    const FlightCurve& c = f.curve;
    const double scale = si ? 1.0 : kFeetPerMetre;
    const QString unit = si ? QStringLiteral("m") : QStringLiteral("ft");
    const QSize size(1996, 568);
    auto place = [&](const QString& title, const QString& y, const QString& x, const QList<SimpleChartSeries>& series,
                     const QString& referenceLabel = QString(), double referenceY = std::nan("")) {
        drawReportChart(page, title, renderReportChartImage(y, series, size, x, referenceLabel, referenceY), 300);
    };
    bool leavesPlane = false;
    // Half a metre of travel north or south is the limit for a flight to count as staying in the
    // east-up plane. One sample at 0.6 m is enough to switch to the view from above.
    for (double north : c.crossrange_m)
        leavesPlane = leavesPlane || std::fabs(north) > 0.5;
    const QString east = QStringLiteral("East of the pad (%1)").arg(unit);
    const QString above = QStringLiteral("Altitude above the site (%1)").arg(unit);
    if (leavesPlane) {
        QList<QPointF> track;
        for (size_t i = 0; i < c.time_s.size() && i < c.crossrange_m.size() && i < c.downrange_m.size(); ++i)
            track.append({c.downrange_m[i] * scale, c.crossrange_m[i] * scale});
        place(QStringLiteral("Ground track (from above)"), QStringLiteral("North of the pad (%1)").arg(unit), east,
              {reportChartSeries(QStringLiteral("Ground track"), track)});
    } else if (windGiven(in) || in.launchAngleDeg != 0.0) {
        // Side view for a flight that stays in the plane but has wind or a leaning rail. With
        // neither, no path chart is made.
        place(QStringLiteral("Flight path"), above, east,
              {reportChartSeries(QStringLiteral("Flight path"), reportChartPoints(c.downrange_m, c.altitude_m, scale))});
    }
    QList<QPointF> altitude, margin;
    for (size_t i = 0; i < c.time_s.size() && i < c.altitude_m.size(); ++i) {
        // Samples past apogee are skipped and one exactly at apogee is kept. The margin column may
        // be shorter than the altitude column, so it has its own length test.
        if (c.time_s[i] > f.apogee_time_s)
            continue;
        altitude.append({c.time_s[i], c.altitude_m[i] * scale});
        if (i < c.stability_margin_cal.size())
            margin.append({c.time_s[i], c.stability_margin_cal[i]});
    }
    place(QStringLiteral("Altitude to apogee"), above, QStringLiteral("Time (s)"),
          {reportChartSeries(QStringLiteral("Altitude"), altitude)});
    const VehicleResult& v = f.vehicle;
    if (!v.valid)
        return;
    place(QStringLiteral("Stability margin to apogee"), QStringLiteral("Stability margin (calibres)"), QStringLiteral("Time (s)"),
          {reportChartSeries(QStringLiteral("Margin"), margin)}, QStringLiteral("1 calibre"), 1.0);
    // The drag curves run a quarter past the top Mach number, rounded up to a tenth, and to at
    // least 1.2. A top of 1.5 gives 18.75, rounded up to 19, so 1.9; a top of 0.8 gives 1.0,
    // raised to 1.2. The tiny addition keeps a sweep point that sits exactly on the limit.
    const double limit = std::max(1.2, std::ceil(f.max_mach * 12.5) / 10.0) + 1e-9;
    const VehicleMachSweep& s = v.mach_sweep;
    auto column = [&](const std::vector<double>& values) {
        QList<QPointF> points;
        // Stops at the first Mach number over the limit, so the sweep has to be in ascending
        // order.
        for (size_t i = 0; i < s.mach.size() && i < values.size() && s.mach[i] <= limit; ++i)
            points.append({s.mach[i], values[i]});
        return points;
    };
    SimpleChartSeries burning = reportChartSeries(QStringLiteral("Total, burning"), column(s.cd_power_on), true);
    burning.color = QColor(0x2F, 0x6F, 0xD0);
    QList<SimpleChartSeries> drag{
        reportChartSeries(QStringLiteral("Total"), column(s.cd_power_off)),
        burning,
        reportChartSeries(QStringLiteral("Skin friction"), column(s.cd_friction)),
        reportChartSeries(QStringLiteral("Base"), column(s.cd_base)),
        reportChartSeries(QStringLiteral("Fin edges"), column(s.cd_fin_pressure)),
        reportChartSeries(v.cd_body_pressure_label.isEmpty() ? QStringLiteral("Nose, transitions") : v.cd_body_pressure_label,
                          column(s.cd_body_pressure)),
    };
    // The guides curve is judged by its first value alone; if that is zero or the column is empty,
    // the curve is left out.
    if (!s.cd_launch_guides.empty() && s.cd_launch_guides.front() > 0.0)
        drag.append(reportChartSeries(QStringLiteral("Launch guides"), column(s.cd_launch_guides)));
    place(QStringLiteral("Drag coefficient against Mach number"), QStringLiteral("Drag coefficient on the reference area"),
          QStringLiteral("Mach number"), drag);
}

}  // namespace

void drawMotorReportFlightPages(ReportPageContext& page, const ProjectData& project, const EngineSolveResult& result)
{
    const FlightResult& f = result.flight;
    // There are three outcomes: a flight not attempted draws nothing, one attempted but unsolved
    // draws the motor rows and the reasons, and only a solved one goes on to the tables and
    // charts.
    if (!f.attempted)
        return;
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    const FlightInputs& in = project.flight;
    applyReportPageBreak(page, 300);
    drawReportHeading(page, QStringLiteral("Vehicle and flight"));
    drawRows(page, reportMotorRows(project, result));
    if (!f.solved) {
        QString reason = f.termination_reason;
        // Underscores become spaces for print, so a reason such as no_thrust would read "no
        // thrust".
        reason.replace(QLatin1Char('_'), QLatin1Char(' '));
        drawReportParagraph(page, QStringLiteral("Not flown: %1.").arg(reason));
        for (const QString& line : f.errors)
            drawReportParagraph(page, line);
        for (const QString& line : f.warnings)
            drawReportParagraph(page, line);
        gap(page);
        return;
    }
    if (f.vehicle.valid) {
        const QImage picture = vehiclePicture(project, result);
        if (!picture.isNull())
            drawReportChart(page, QStringLiteral("Vehicle"), picture, 220);
        drawRows(page, reportVehicleRows(f));
        gap(page);
    }
    drawRows(page, reportFlightRows(si, in, f));
    if (windGiven(in) || in.launchAngleDeg != 0.0)
        drawRows(page, reportWindRailRows(si, in));
    drawRows(page, reportRecoveryRows(si, in, f));
    drawRows(page, reportStagingRows(si, in, f));
    drawRows(page, reportLandingRows(si, f));
    drawRows(page, reportFlutterRows(in.vehicle, f));
    drawLoads(page, project, f);
    if (!vehicleIsEmpty(in.vehicle))
        drawReportParagraph(page, QStringLiteral(
            "Not in this report: the vehicle's 3-D CFD solutions in Flight > Vehicle Studio (single solves, runs through "
            "the flight, start-ups, the motor's jet). A CFD table the flight flies is in the flight above."));
    gap(page);
    drawSensitivity(page, si, project, result);
    if (f.dispersion.ok)
        drawDispersion(page, si, f);
    drawCharts(page, si, in, f);
    for (const QString& line : f.warnings)
        drawReportParagraph(page, line);
    drawReportParagraph(page, f.basis);
    gap(page);
}

QString formatGroundOffset(bool si, double east, double north)
{
    const double distance = std::hypot(east, north);
    if (!std::isfinite(distance))
        return QStringLiteral("--");
    // So close to the pad a direction means little, and the distance would round to zero in
    // metres. The limit is in metres for both unit systems.
    if (distance < 0.05)
        return si ? QStringLiteral("0.0 m") : QStringLiteral("0.0 ft");
    // East comes first in atan2, which makes the angle a compass bearing, clockwise from north:
    // 100 m east and 0 north gives 90°. Offsets to the west come out negative, so -90° becomes
    // 270°.
    double bearing = std::atan2(east, north) * 180.0 / M_PI;
    if (bearing < 0.0)
        bearing += 360.0;
    // Rounding can reach 360, so 359.7° wraps to 000.
    const long rounded = std::lround(bearing) % 360;
    return QStringLiteral("%1 toward %2°").arg(heightText(si, distance), threeDigits(rounded));
}

QString formatSignedDistance(bool si, double metres)
{
    return (metres > 0.0 ? QStringLiteral("+") : QString()) + heightText(si, metres);
}

QString formatLongAxisBearings(double bearingDeg)
{
    if (!std::isfinite(bearingDeg))
        return QStringLiteral("--");
    // An axis has two ends, so bearings half a turn apart are the same axis. The remainder keeps
    // its sign in C++, hence the correction below: -10 gives 170 and prints as 170°–350°.
    long axis = std::lround(bearingDeg) % 180;
    if (axis < 0)
        axis += 180;
    return QStringLiteral("%1°–%2°").arg(threeDigits(axis), threeDigits(axis + 180));
}

}  // namespace thlm
