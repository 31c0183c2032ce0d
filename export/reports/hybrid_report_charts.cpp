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

HybridReportCharts renderHybridReportCharts(const ProjectData& project, const EngineSolveResult& result, const QSize& size)
{
    HybridReportCharts charts;
    const BurnCurve& curve = result.burn.curve;
    const HybridCurve& hybrid = result.hybrid.curve;
    const size_t n = curve.timeS.size();
    // The hybrid columns leave out the last burn instant.
    const size_t m = n > 0 ? n - 1 : 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString time = QStringLiteral("Time (s)");

    const ReportChartUnit thrust = reportThrustUnit();
    charts.thrust = renderReportChartImage(
        thrust.title,
        {reportChartSeries(QStringLiteral("Vacuum"), reportChartPoints(curve.timeS, curve.thrustVacN, thrust.factor)),
         reportChartSeries(QStringLiteral("At ") + formatPressure(result.hybrid.operatingPoint.ambientPressurePa),
                           reportChartPoints(curve.timeS, curve.thrustAmbientN, thrust.factor), true)},
        size, time, QString(), nan);

    const ReportChartUnit pressure = reportPressureUnit(QStringLiteral("Pressure"));
    QList<SimpleChartSeries> pressureSeries = {reportChartSeries(
        QStringLiteral("Chamber pressure"), reportChartPoints(curve.timeS, curve.chamberPressurePa, pressure.factor))};
    const std::vector<double>& tank = result.hybrid.feed.curve.tankPressurePa;
    if (hybridFeedHasTank(result) && tank.size() == n)
        pressureSeries.append(reportChartSeries(QStringLiteral("Tank pressure"),
                                                leadingPoints(curve.timeS, tank, pressure.factor, m), true));
    charts.pressure = renderReportChartImage(pressure.title, pressureSeries, size, time, QString(), nan);

    charts.mixtureRatio = renderReportChartImage(
        QStringLiteral("O/F"),
        {reportChartSeries(QStringLiteral("O/F"), leadingPoints(curve.timeS, hybrid.mixtureRatio, 1.0, m))}, size, time,
        QString(), nan);
    const ReportChartUnit rate = reportRateUnit(QStringLiteral("Regression rate"));
    charts.regressionRate = renderReportChartImage(
        rate.title,
        {reportChartSeries(QStringLiteral("Regression rate"), leadingPoints(curve.timeS, hybrid.regressionRateMS, rate.factor, m))},
        size, time, QString(), nan);
    const ReportChartUnit length = reportLengthUnit(QStringLiteral("Port diameter"));
    charts.portDiameter = renderReportChartImage(
        length.title,
        {reportChartSeries(QStringLiteral("Port diameter"), leadingPoints(curve.timeS, hybrid.portDiameterM, length.factor, m))},
        size, time, QString(), nan);

    charts.motorSection = renderMotorSectionImage(hybridMotorSection(project.hybrid), size);
    return charts;
}

}  // namespace thlm
