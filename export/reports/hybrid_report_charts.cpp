/*
 * Turns the curves of a solved hybrid motor into chart series, then renders those series and a
 * drawing of the motor section as images. The series builder scales values to the display unit
 * while it pairs them with burn times. The renderer calls it first and takes the axis titles from
 * the same unit functions that supplied the factors, so scale and title agree only while both
 * places name the same function.
 */
#include "export/reports/hybrid_report_charts.h"

#include "export/reports/motor_report_routines.h"
#include "export/reports/report_chart_image.h"
#include "motors/files/motor_section_drawing.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <algorithm>
#include <limits>

namespace thlm {

namespace {

// (time[i], factor × values[i]) for i below `count` and below the length of both curves.
QList<QPointF> leadingPoints(const std::vector<double>& time, const std::vector<double>& values, double factor, size_t count)
{
    QList<QPointF> points;
    // The shortest of the three lengths wins, so a column that is short or empty gives fewer
    // points or none instead of a read past its end.
    const size_t n = std::min({count, time.size(), values.size()});
    for (size_t i = 0; i < n; ++i)
        points.append(QPointF(time[i], factor * values[i]));
    return points;
}

}  // namespace

bool hybridFeedHasTank(const EngineSolveResult& result)
{
    const HybridFeedMode mode = result.hybrid.feed.mode;
    return mode == HybridFeedMode::NitrousBlowdown || mode == HybridFeedMode::PressurizedLiquid;
}

HybridReportSeries hybridReportSeries(const EngineSolveResult& result)
{
    HybridReportSeries series;
    const BurnCurve& curve = result.burn.curve;
    const HybridCurve& hybrid = result.hybrid.curve;
    // The count is unsigned, so subtracting one on an empty burn would wrap to a huge number;
    // hence the zero test below. With 101 instants the hybrid columns supply at most 100 points.
    const size_t n = curve.timeS.size();
    // The hybrid columns leave out the last burn instant.
    const size_t m = n > 0 ? n - 1 : 0;
    const ReportChartUnit thrust = reportThrustUnit();
    series.thrust = {
        reportChartSeries(QStringLiteral("Vacuum"), reportChartPoints(curve.timeS, curve.thrustVacN, thrust.factor)),
        reportChartSeries(QStringLiteral("At ") + formatPressure(result.hybrid.operatingPoint.ambientPressurePa),
                          reportChartPoints(curve.timeS, curve.thrustAmbientN, thrust.factor), true)};
    const ReportChartUnit pressure = reportPressureUnit(QStringLiteral("Pressure"));
    series.pressure = {reportChartSeries(QStringLiteral("Chamber pressure"),
                                         reportChartPoints(curve.timeS, curve.chamberPressurePa, pressure.factor))};
    const std::vector<double>& tank = result.hybrid.feed.curve.tankPressurePa;
    // The tank curve is paired with burn times by index, so it is drawn only when it has exactly
    // one value for each burn instant.
    if (hybridFeedHasTank(result) && tank.size() == n)
        series.pressure.append(
            reportChartSeries(QStringLiteral("Tank pressure"), leadingPoints(curve.timeS, tank, pressure.factor, m), true));
    series.mixtureRatio = {reportChartSeries(QStringLiteral("O/F"), leadingPoints(curve.timeS, hybrid.mixtureRatio, 1.0, m))};
    series.regressionRate = {reportChartSeries(
        QStringLiteral("Regression rate"),
        leadingPoints(curve.timeS, hybrid.regressionRateMS, reportRateUnit(QString()).factor, m))};
    series.portDiameter = {reportChartSeries(
        QStringLiteral("Port diameter"), leadingPoints(curve.timeS, hybrid.portDiameterM, reportLengthUnit(QString()).factor, m))};
    return series;
}

HybridReportCharts renderHybridReportCharts(const ProjectData& project, const EngineSolveResult& result, const QSize& size)
{
    const HybridReportSeries series = hybridReportSeries(result);
    // NaN with an empty label stands for no reference line; zero would be a real value on the
    // axis.
    const double noReference = std::numeric_limits<double>::quiet_NaN();
    const QString time = QStringLiteral("Time (s)");
    const auto chart = [&](const QString& yTitle, const QList<SimpleChartSeries>& s) {
        return renderReportChartImage(yTitle, s, size, time, QString(), noReference);
    };
    HybridReportCharts charts;
    charts.thrust = chart(reportThrustUnit().title, series.thrust);
    charts.pressure = chart(reportPressureUnit(QStringLiteral("Pressure")).title, series.pressure);
    charts.mixtureRatio = chart(QStringLiteral("O/F"), series.mixtureRatio);
    charts.regressionRate = chart(reportRateUnit(QStringLiteral("Regression rate")).title, series.regressionRate);
    charts.portDiameter = chart(reportLengthUnit(QStringLiteral("Port diameter")).title, series.portDiameter);
    // The section is drawn from the project's inputs, not from the result, so it matches the
    // curves only if the project is unchanged since the solve.
    charts.motorSection = renderMotorSectionImage(hybridMotorSection(project.hybrid), size);
    return charts;
}

}  // namespace thlm
