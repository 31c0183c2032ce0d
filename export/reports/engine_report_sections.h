#pragma once

// The section routines of the liquid engine report, in the order the report draws them. Each
// draws at the page cursor and leaves it below what it drew.

#include "export/reports/engine_report_values.h"
#include "export/reports/report_page_kit.h"

#include <QString>

namespace thlm {

struct AmbientStudyRow;
struct EngineSolveResult;
struct EngineStationState;
struct EulerSolverResult;
struct FeedPath;
struct FlowfieldReportExtras;
struct MassBudgetResult;
struct ProjectData;

struct EngineReportInput {
    const ProjectData& project;
    const EngineSolveResult& result;
    const MassBudgetResult& massBudget;
    const EngineReportValues& values;
};

// Title block, design-warnings summary, separation banner and result-status box.
void drawEngineReportFront(ReportPageContext& page, const EngineReportInput& in, const QString& logoPath);

// The band of column titles over a validity table: the first and third titles, "STATUS" between.
void drawReportValidityHeader(ReportPageContext& page, const QString& first, const QString& third);

// The thermochemistry row of both validity tables: AVAILABLE when the backend names CEA, tables or
// an equilibrium, else LIMITED.
void drawThermochemistryValidityRow(ReportPageContext& page, const QString& backendText);

// Sections 1 to 3.
void drawEngineDesignInputsSection(ReportPageContext& page, const EngineReportInput& in);
void drawEngineReactantsSection(ReportPageContext& page, const EngineReportInput& in);
void drawEngineModelValiditySection(ReportPageContext& page, const EngineReportInput& in);

// Sections 3.1 to 3.4.
void writeFlowfieldSteadyResultSection(ReportPageContext& page, const EulerSolverResult* flowfield,
                                       const FlowfieldReportExtras* extras);
void writeFlowfieldWallQualitySection(ReportPageContext& page, const EulerSolverResult* flowfield);
void writeFlowfieldTurbulenceSections(ReportPageContext& page, const EulerSolverResult* flowfield);
void writeFlowfieldInspectionSection(ReportPageContext& page, const FlowfieldReportExtras* extras);
// Whether a steady result has anything to document: not null, and valid, marched, with a status or
// wall-quality text, or with wall stations.
bool flowfieldResultHoldsContent(const EulerSolverResult* flowfield);
// Section 3.1's fourteen blocks of a steady result with content.
void drawFlowfieldSteadyBranch(ReportPageContext& page, const EulerSolverResult& result);
// "n/a" unless the row's equivalent Isp is valid, else "%1 s" in whole seconds ("Not available"
// for a value that is not finite).
QString reportAmbientIspText(const AmbientStudyRow& row);
// The separation row of the altitude study: "flagged below ~%1 km" at the standard-atmosphere
// altitude of the onset pressure, or "clear down to sea level (no row flagged)" at or above
// sea-level pressure.
QString reportSeparationOnsetText(double onsetAmbientPa);
// Section 3.2's opening note for the model the result used.
QString flowfieldWallQualityNote(const EulerSolverResult* flowfield);

// Sections 4, 4.1, 4.2 and 5.
void drawEnginePerformanceSections(ReportPageContext& page, const EngineReportInput& in);

// Sections 6 to 8.
void drawStationGasState(ReportPageContext& page, const EngineSolveResult& result, const QString& heading,
                         const EngineStationState& station, bool isThroat);
void drawCfdReferenceBlock(ReportPageContext& page, const QString& heading, const EngineStationState& station);
void drawStationSpeciesList(ReportPageContext& page, const QString& title, const EngineStationState& station);
void drawEngineStationSections(ReportPageContext& page, const EngineReportInput& in);

// Sections 9 to 11.
QString vacuumExpansionStrategyLabel(int strategy);
void drawFeedPathDetails(ReportPageContext& page, const FeedPath& path);
void drawEngineGeometryAndFeedSections(ReportPageContext& page, const EngineReportInput& in);

// Sections 12 to 14.
void drawEngineThermalSection(ReportPageContext& page, const EngineReportInput& in);
void drawEngineInjectorSection(ReportPageContext& page, const EngineReportInput& in);
void drawEngineStabilitySection(ReportPageContext& page, const EngineReportInput& in);

// Sections 15 to 17 and the thermal zone charts.
void drawEngineWarningListSection(ReportPageContext& page, const EngineReportInput& in);
void drawEngineMassBudgetSection(ReportPageContext& page, const EngineReportInput& in);
void drawEngineAssumptionsSection(ReportPageContext& page, const EngineReportInput& in);
void drawEngineThermalZoneCharts(ReportPageContext& page, const EngineReportInput& in);

}  // namespace thlm
