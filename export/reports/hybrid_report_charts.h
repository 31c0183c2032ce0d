#pragma once

// The six pictures of a hybrid motor report and its PNG export.

#include "ui/simple_line_chart.h"

#include <QImage>
#include <QList>
#include <QSize>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

// Thrust, pressure (with the tank pressure of a nitrous tank feed), mixture ratio, regression
// rate, port diameter and the motor section; all six are always made.
struct HybridReportCharts {
    QImage thrust;
    QImage pressure;
    QImage mixtureRatio;
    QImage regressionRate;
    QImage portDiameter;
    QImage motorSection;
};

// The series of the five hybrid charts, in the chart order above.
struct HybridReportSeries {
    QList<SimpleChartSeries> thrust;
    QList<SimpleChartSeries> pressure;
    QList<SimpleChartSeries> mixtureRatio;
    QList<SimpleChartSeries> regressionRate;
    QList<SimpleChartSeries> portDiameter;
};
HybridReportSeries hybridReportSeries(const EngineSolveResult& result);

// GUI thread only.
HybridReportCharts renderHybridReportCharts(const ProjectData& project, const EngineSolveResult& result, const QSize& size);

// Whether the hybrid result's feed is a nitrous tank (blowdown, or held at pressure).
bool hybridFeedHasTank(const EngineSolveResult& result);

}  // namespace thlm
