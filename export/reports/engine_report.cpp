/*
 * Writes the engine report by opening a PDF, running the section writers one after another on a
 * single page context, and closing it. The writers share that page, so the order of the calls is
 * the order in the document. Failure to open ends the export before anything is drawn.
 */
#include "export/reports/engine_report.h"

#include "export/reports/engine_report_sections.h"
#include "export/reports/report_document.h"
#include "project/mass_budget_result.h"
#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

bool exportPdfReport(const QString& path, const ProjectData& project, const EngineSolveResult& result,
                     const MassBudgetResult& massBudget, const QString& logoPath, QString& error,
                     const EulerSolverResult* flowfield, const FlowfieldReportExtras* extras)
{
    ReportDocument document;
    if (!openReportDocument(document, path, error))
        return false;
    ReportPageContext& page = document.page;
    // Derived once here and handed to the engine sections through one input, so they all print the
    // same numbers.
    const EngineReportValues values = engineReportValues(project, result);
    const EngineReportInput in{project, result, massBudget, values};

    drawEngineReportFront(page, in, logoPath);
    drawEngineDesignInputsSection(page, in);
    drawEngineReactantsSection(page, in);
    drawEngineModelValiditySection(page, in);

    // Both pointers may still be null here; each writer has to cope with that itself.
    writeFlowfieldSteadyResultSection(page, flowfield, extras);
    writeFlowfieldWallQualitySection(page, flowfield);
    writeFlowfieldTurbulenceSections(page, flowfield);
    writeFlowfieldInspectionSection(page, extras);

    drawEnginePerformanceSections(page, in);
    drawEngineStationSections(page, in);
    drawEngineGeometryAndFeedSections(page, in);
    drawEngineThermalSection(page, in);
    drawEngineInjectorSection(page, in);
    drawEngineStabilitySection(page, in);
    drawEngineWarningListSection(page, in);
    drawEngineMassBudgetSection(page, in);
    drawEngineAssumptionsSection(page, in);
    drawEngineThermalZoneCharts(page, in);
    // Success is known only now, when the finished document is closed.
    return closeReportDocument(document, error);
}

}  // namespace thlm
