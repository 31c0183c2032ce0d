#pragma once

// Drawing steps and pictures that the solid and hybrid motor reports share.

#include "export/reports/flown_motors.h"
#include "export/reports/report_page_kit.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <utility>
#include <vector>

class QPainter;

namespace thlm {

struct BurnHistory;
struct EngineSolveResult;
struct MotorSectionStyle;
struct SolidMotorInputs;
struct ProjectData;

// The pictures of a solid motor report; a picture that was not made stays null.
struct SolidReportImages {
    QImage thrustChart;
    QImage chamberPressureChart;
    QImage knChart;
    QImage motorSection;
    QImage portEndViews;  // null when every segment's port is circular
};

// Text word-wrapped across the column with its first line on the baseline, in the painter's font
// and pen; returns the height of the lines below the first (0 for one line).
int drawReportWrappedLine(QPainter& painter, int baselineY, const QString& text);

// The lines naming the motors a flight flew, joined on one line when they fit; nothing without
// lines. Leaves the painter on HN 9 DemiBold in ink.
void drawFlownMotorLines(ReportPageContext& page, QPainter& painter, const FlownMotorsReport& report);
inline void drawReportFlownMotors(ReportPageContext& page, QPainter& painter, const FlownMotorsReport& report)
{
    drawFlownMotorLines(page, painter, report);
}

// A label/value row, then "Source: " and the source when the source is not blank.
void drawSourcedReportRow(ReportPageContext& page, const QString& label, const QString& value, const QString& source);

// The style of every motor drawing in a report: dark ink on white, the burning surface in orange,
// with the legend.
MotorSectionStyle motorReportSectionStyle();

// The parts both motor reports draw alike.
using ReportTextPairs = std::vector<std::pair<QString, QString>>;
// Title block, project line, the motor line (prefixed when the designed motor was not flown), the
// flown-motor lines, a rule and one amber box per warning.
void drawMotorReportTitleBlock(ReportPageContext& page, const QString& logoPath, const QString& title,
                               const ProjectData& project, const QString& motorLine, const FlownMotorsReport& flown,
                               const std::vector<QString>& warnings);
// Eight tiles (value, caption) in two rows, each row after a page-break test; then the note that
// the figures are the designed motor's when the flight flew another.
void drawMotorReportTiles(ReportPageContext& page, const ReportTextPairs& tiles, const FlownMotorsReport& flown);
// The first five tiles of both motor reports: total impulse, burn time, average thrust, peak
// chamber pressure and delivered Isp, at the ambient pressure when one is given, else in vacuum.
ReportTextPairs motorReportHeadlineTiles(const BurnHistory& burn, double ambientPa, const QString& ambientText);
// The motor-class tile: the designation or "—", captioned by whether the designed motor flew.
std::pair<QString, QString> motorReportDesignationTile(const BurnHistory& burn, const FlownMotorsReport& flown);
// The burn summary's total impulse, average thrust and delivered Isp rows, in vacuum and at the
// ambient pressure.
void drawMotorReportBurnTotals(ReportPageContext& page, const BurnHistory& burn, const QString& ambientText);
// "Against the sizing targets" with one row per (label, value); nothing without rows.
void drawMotorReportTargets(ReportPageContext& page, const ReportTextPairs& rows);
// "Model and limits" with the model text and the preliminary-values note.
void drawMotorReportClosing(ReportPageContext& page, const QString& modelText);

// A motor's side section on white, filling an image of the given size.
QImage renderMotorSectionImage(const SolidMotorInputs& motor, const QSize& size);

// The thrust, chamber-pressure and Kn charts, the motor section and the port end views, each of
// the given size. GUI thread only.
SolidReportImages renderSolidReportImages(const ProjectData& project, const EngineSolveResult& result, const QSize& size);
inline SolidReportImages renderSolidReportCharts(const ProjectData& project, const EngineSolveResult& result,
                                                 const QSize& size)
{
    return renderSolidReportImages(project, result, size);
}

// "Thrust (N)" or "Thrust (lbf)" and the factor from newtons; the same for chamber pressure
// (MPa or psi) and for lengths (mm or in), in the unit system current at the call.
struct ReportChartUnit {
    QString title;
    double factor = 1.0;
};
ReportChartUnit reportThrustUnit();
ReportChartUnit reportPressureUnit(const QString& quantity);
ReportChartUnit reportLengthUnit(const QString& quantity);
ReportChartUnit reportRateUnit(const QString& quantity);

}  // namespace thlm
