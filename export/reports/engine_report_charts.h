#pragma once

// The engine report's own charts, drawn into 1400 x 760 images for the PDF and the PNG export.
// A value that is not finite draws no bar or point, shows "--", and takes no part in the scale.

#include "export/reports/thermal_zone_selectors.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace thlm {

struct EngineSolveResult;
struct MassBudgetResult;
struct ReportPageContext;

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
