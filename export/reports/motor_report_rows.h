#pragma once

// Texts and label/value rows that the solid and hybrid motor reports draw alike, so the two
// reports cannot drift apart in wording or order where they describe the same figure.

#include "export/reports/report_page_kit.h"
#include "project/project_keys.h"

#include <QString>

#include <utility>

namespace thlm {

struct EngineSolveResult;
struct FlightResult;
struct GeometryResult;
struct PerformanceResult;
struct ProjectData;
struct ReportDocument;

// Whether the result is a converged motor of the given type with a valid burn history.
bool isSolvedMotorOfType(const EngineSolveResult& result, EngineType type);

// Seconds in fixed notation with the given decimals, then " s".
QString reportSecondsText(double seconds, int decimals);
// The motor class, or "above class O" when the impulse is past the lettered classes.
QString motorDesignationOrAboveO(const QString& designation);
// "<kind> Motor and Flight Report" when the flight was solved, else "<kind> Motor Report".
QString motorReportTitle(const QString& motorKind, const FlightResult& flight);

// The "Burn time" row against the sizing target.
std::pair<QString, QString> motorReportBurnTimeTarget(double burnTimeS, double targetS);
// A row whose value is a duration shown in milliseconds with one decimal.
void drawReportMillisecondsRow(ReportPageContext& page, const QString& label, double seconds);

// The heading "At peak chamber pressure" with its time and chamber pressure rows.
void drawMotorReportPeakHeading(ReportPageContext& page, double timeS, double chamberPressurePa);
// Thrust in vacuum and at the ambient pressure.
void drawMotorReportThrustRows(ReportPageContext& page, const PerformanceResult& performance, const QString& ambientText);
// Thrust coefficients, exit Mach number and exit pressure.
void drawMotorReportExitRows(ReportPageContext& page, const PerformanceResult& performance);

// The nozzle figures a motor's inputs carry.
struct MotorReportNozzle {
    double divergentHalfAngleDeg = 0.0;
    double convergentHalfAngleDeg = 0.0;
    double cStarEfficiency = 0.0;
    double nozzleEfficiency = 0.0;
};
// Throat and exit diameter, expansion ratio, half-angles, efficiencies and the ambient pressure.
void drawMotorReportNozzleRows(ReportPageContext& page, const GeometryResult& geometry, const MotorReportNozzle& nozzle,
                               const QString& ambientText);

// The vehicle-and-flight pages, "Model and limits", then the document is closed; false with the
// error when the file could not be finished.
bool finishMotorReport(ReportDocument& document, const ProjectData& project, const EngineSolveResult& result,
                       QString& error);

}  // namespace thlm
