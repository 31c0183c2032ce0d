#pragma once

// Chart pictures of the motor reports and their PNG exports, painted by the pages' line-chart
// widget on a light palette with its font doubled: the reports place them at half their size.

#include "ui/simple_line_chart.h"

#include <QImage>
#include <QList>
#include <QPalette>
#include <QPointF>
#include <QSize>
#include <QString>

#include <vector>

namespace thlm {

// White base and window, dark text, grey mid, in every colour group.
QPalette reportChartPalette();

// One chart picture of the given size; the reference line is drawn only for a finite value. GUI
// thread only.
QImage renderReportChartImage(const QString& yAxisTitle, const QList<SimpleChartSeries>& series, const QSize& size,
                              const QString& xAxisTitle, const QString& referenceLabel, double referenceY);

// The points (x[i], factor × y[i]) for every index both curves hold.
QList<QPointF> reportChartPoints(const std::vector<double>& x, const std::vector<double>& y, double factor);
inline QList<QPointF> chartPointsFromCurves(const std::vector<double>& x, const std::vector<double>& y, double factor)
{
    return reportChartPoints(x, y, factor);
}

// A series of the given points; no colour of its own, so the chart colours it by position.
SimpleChartSeries reportChartSeries(const QString& name, const QList<QPointF>& points, bool dashed = false);

}  // namespace thlm
