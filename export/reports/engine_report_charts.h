#pragma once

// The engine report's own charts, drawn into 1400 x 760 images for the PDF and the PNG export.
// A value that is not finite draws no bar or point, shows "--", and takes no part in the scale.

#include "export/reports/thermal_zone_selectors.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <vector>

namespace thlm {

struct EngineSolveResult;
struct MassBudgetResult;
struct ReportPageContext;

// One bar of a bar chart as drawn: its label, value text, left edge, width and height in pixels
// above the base line (0 for a value that is not finite, which draws no bar).
struct ReportChartBar {
    QString label;
    QString valueText;
    int left = 0;
    int width = 0;
    int height = 0;
    QColor color;
};

// The bars and the five tick labels (base to top) of the mass-budget chart; no bar when no value
// is above 1e-6 kg.
std::vector<ReportChartBar> massBudgetChartBars(const MassBudgetResult& budget);
QList<QString> massBudgetChartTicks(const MassBudgetResult& budget);
// The bars and tick labels of a stream comparison chart.
std::vector<ReportChartBar> streamComparisonChartBars(const QList<QString>& labels, const QList<double>& values,
                                                      const QColor& color);
QList<QString> streamComparisonChartTicks(const QList<double>& values);
// The x of point i of n on the thermal-zone chart.
double thermalZonePointX(int index, int count);

// The bars of the mass budget above 1e-6 kg, on a scale of at least 0.1 kg.
QImage renderMassBudgetChart(const MassBudgetResult& budget);
// The chamber, throat and nozzle zones of the thermal result as a line of three points.
QImage renderThermalZoneChart(const EngineSolveResult& result, const QString& title, const ThermalZoneSelector& value,
                              const QString& axisTitle, const QColor& color);
// One bar per value, on a scale of at least 1.
QImage renderStreamComparisonChart(const QString& title, const QList<QString>& labels, const QList<double>& values,
                                   const QString& axisTitle, const QColor& color);

// A titled panel, 501 px wide, at x and the cursor y, holding the image at half its drawn size;
// the cursor does not move.
void drawReportChartPanel(ReportPageContext& page, const QString& title, int x, const QImage& image);

}  // namespace thlm
