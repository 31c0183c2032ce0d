#include "export/reports/motor_report_rows.h"

#include "export/reports/motor_flight_pages.h"
#include "export/reports/motor_report_formats.h"
#include "export/reports/motor_report_routines.h"
#include "export/reports/report_document.h"
#include "export/reports/report_number_text.h"
#include "project/flight_result.h"
#include "project/solve_result.h"
#include "project/units.h"

namespace thlm {

bool isSolvedMotorOfType(const EngineSolveResult& result, EngineType type)
{
    return result.summary.engineType == type && result.summary.convergence.converged && result.burn.valid;
}

QString reportSecondsText(double seconds, int decimals) { return reportFixed(seconds, decimals) + QStringLiteral(" s"); }

QString motorDesignationOrAboveO(const QString& designation)
{
    return designation.isEmpty() ? QStringLiteral("above class O") : designation;
}

QString motorReportTitle(const QString& motorKind, const FlightResult& flight)
{
    return motorKind + (flight.attempted && flight.solved ? QStringLiteral(" Motor and Flight Report")
                                                          : QStringLiteral(" Motor Report"));
}

std::pair<QString, QString> motorReportBurnTimeTarget(double burnTimeS, double targetS)
{
    return {QStringLiteral("Burn time"),
            formatAgainstTarget(reportSecondsText(burnTimeS, 3), reportSecondsText(targetS, 3), false, burnTimeS, targetS)};
}

void drawReportMillisecondsRow(ReportPageContext& page, const QString& label, double seconds)
{
    drawReportKeyValue(page, label, reportFixed(seconds * 1000.0, 1) + QStringLiteral(" ms"));
}

void drawMotorReportPeakHeading(ReportPageContext& page, double timeS, double chamberPressurePa)
{
    drawReportHeading(page, QStringLiteral("At peak chamber pressure"));
    drawReportKeyValue(page, QStringLiteral("Time"), reportSecondsText(timeS, 3));
    drawReportKeyValue(page, QStringLiteral("Chamber pressure"), formatPressure(chamberPressurePa));
}

void drawMotorReportThrustRows(ReportPageContext& page, const PerformanceResult& performance, const QString& ambientText)
{
    drawReportKeyValue(page, QStringLiteral("Thrust, vacuum"), formatForce(performance.thrustN));
    drawReportKeyValue(page, QStringLiteral("Thrust at ") + ambientText, formatForce(performance.thrustAmbientN));
}

void drawMotorReportExitRows(ReportPageContext& page, const PerformanceResult& performance)
{
    drawReportKeyValue(page, QStringLiteral("Thrust coefficient, vacuum / ambient"),
                       QStringLiteral("%1 / %2").arg(reportFixed(performance.cfVac, 4), reportFixed(performance.cfAmbient, 4)));
    drawReportKeyValue(page, QStringLiteral("Exit Mach number"), reportFixed(performance.exitMach, 3));
    drawReportKeyValue(page, QStringLiteral("Exit pressure"), formatPressure(performance.exitPressurePa));
}

void drawMotorReportNozzleRows(ReportPageContext& page, const GeometryResult& geometry, const MotorReportNozzle& nozzle,
                               const QString& ambientText)
{
    drawReportKeyValue(page, QStringLiteral("Throat / exit diameter"),
                       QStringLiteral("%1 / %2").arg(formatLengthWithUnits(geometry.throatDiameterM),
                                                     formatLengthWithUnits(geometry.exitDiameterM)));
    drawReportKeyValue(page, QStringLiteral("Expansion ratio"), reportFixed(geometry.expansionRatio, 3));
    drawReportKeyValue(page, QStringLiteral("Divergent / convergent half-angle"),
                       QStringLiteral("%1° / %2°").arg(reportFixed(nozzle.divergentHalfAngleDeg, 1),
                                                       reportFixed(nozzle.convergentHalfAngleDeg, 1)));
    drawReportKeyValue(page, QStringLiteral("c* efficiency / nozzle efficiency"),
                       QStringLiteral("%1 / %2").arg(reportFixed(nozzle.cStarEfficiency, 3), reportFixed(nozzle.nozzleEfficiency, 3)));
    drawReportKeyValue(page, QStringLiteral("Ambient pressure"), ambientText);
}

bool finishMotorReport(ReportDocument& document, const ProjectData& project, const EngineSolveResult& result,
                       QString& error)
{
    drawMotorReportFlightPages(document.page, project, result);
    drawMotorReportClosing(document.page, result.summary.source);
    return closeReportDocument(document, error);
}

}  // namespace thlm
