// Everything the engine report draws before section 1: the title block, the design-warnings
// summary, the separation banner and the result-status box.
#include "export/reports/engine_report_sections.h"

#include "export/reports/report_number_text.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

namespace thlm {

namespace {

// Draws at page.y and advances it by hand after each piece, because the caption and rule are
// placed from that cursor. The caption shows the solved mixture ratio and expansion ratio with the
// chamber pressure held in in.values, so it can differ from the user inputs listed in Section 1.
void drawTitleBlock(ReportPageContext& page, const EngineReportInput& in, const QString& logoPath)
{
    const ProjectData& project = in.project;
    QPainter& p = *page.painter;
    drawReportPageHeader(page, logoPath, QStringLiteral("Engine Design Report"));
    page.y += 12;
    drawReportProjectLine(page, project.projectName, project.customer);
    page.y += 18;
    p.save();
    p.setFont(reportSansFont(9));
    p.setPen(reportcolor::muted());
    // arg() applies to the last literal alone, so a percent sign in a propellant name is not taken
    // for a place marker.
    p.drawText(QPoint(kReportLeft, page.y),
               project.oxidizer + QStringLiteral(" / ") + project.fuel +
                   QStringLiteral("  ·  O/F %1  ·  Pc %2  ·  ε %3")
                       .arg(reportFixed(in.result.performance.effectiveMixtureRatio, 2),
                            formatPressure(in.values.reportChamberPressurePa),
                            reportFixed(in.result.geometry.expansionRatio, 3)));
    p.restore();
    page.y += 22;
    drawReportRule(page, 1, reportcolor::hairline());
    page.y += 8;
}

void drawWarningsSummary(ReportPageContext& page, const std::vector<QString>& warnings)
{
    // Narrowed to int because std::min needs both arguments to have the same type as the literal
    // 3.
    const int n = int(warnings.size());
    if (n == 0)
        return;
    // With five warnings shown is 3: the heading counts 5, the loop draws indexes 0 to 2 and the
    // closing line says 2 more. With two warnings shown is 2 and there is no closing line.
    const int shown = std::min(n, 3);
    drawReportNotesBox(page, QStringLiteral("Design Warnings — %1 issue(s) detected").arg(n),
                       QStringLiteral("First %1 of %2 shown below. Full list with subsystem tags in Section 15.")
                           .arg(shown)
                           .arg(n),
                       reportcolor::amber());
    for (int i = 0; i < shown; ++i) {
        // Severity changes only the title and colour of a box. The list order is kept, so a hard
        // warning in fourth place is counted but gets no box here.
        const bool hard = isHardDesignWarning(warnings[size_t(i)]);
        drawReportNotesBox(page, hard ? QStringLiteral("Hard Warning") : QStringLiteral("Warning"), warnings[size_t(i)],
                           hard ? reportcolor::red() : reportcolor::amber());
    }
    if (n > 3)
        drawReportParagraph(page, QStringLiteral("... and %1 more — see Section 15 for the complete list.").arg(n - 3));
    page.y += 8;
}

void drawSeparationBanner(ReportPageContext& page, const EngineReportInput& in)
{
    if (!in.values.separationDetected)
        return;
    const SeparationResult& separation = in.result.separation;
    // An invalid separation result contributes no assessment text, but the banner is still drawn,
    // since separationDetected alone decides that.
    const QString assessment =
        separation.valid ? QStringLiteral("Separation assessment: ") + separation.assessment : QString();
    drawReportNotesBox(page, QStringLiteral("NOZZLE FLOW SEPARATION DETECTED"),
                       QStringLiteral("The nozzle exit pressure falls below the ambient-pressure separation criterion. "
                                      "Ambient thrust and specific impulse computed for the nominal unseparated exit "
                                      "condition are not physically valid and are NOT shown in this report. Nozzle "
                                      "regime: %1. %2")
                           .arg(in.result.performance.nozzleRegime, assessment),
                       reportcolor::red());
    page.y += 8;
}

QString solveModeText(SolveMode mode)
{
    switch (mode) {
    case SolveMode::TargetDriven:
        return QStringLiteral("Target-driven design iteration");
    case SolveMode::CoupledSteadyState:
        return QStringLiteral("Coupled injector/nozzle/chamber steady-state solve");
    default:
        return QStringLiteral("First-pass sizing");
    }
}

// Takes a fraction, not a percentage: 0.004 is passed on as 0.4.
QString residualPercent(double fraction)
{
    return reportGeneral(fraction * 100.0, 2);
}

// Returns the convergence text and the residuals text. The order of the tests matters: fixed_mode
// comes first, so a closed-form result reports no iteration even if its converged flag is set, and
// the two abort reasons count only when the solve has not converged. What remains is reported as
// non-convergence, with its reason and residuals.
std::pair<QString, QString> convergenceTexts(const SolveConvergence& c)
{
    const QString& t = c.terminationReason;
    QString spaced = t;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    // The four-argument arg() fills the markers in one pass, so the literal percent sign behind
    // each marker survives.
    const QString residuals = QStringLiteral("Pc %1%,  O/F %2%,  ṁ %3%,  F %4%")
                                  .arg(residualPercent(c.pcResidual), residualPercent(c.ofResidual),
                                       residualPercent(c.massFlowResidual), residualPercent(c.thrustResidual));
    if (t == QLatin1String("fixed_mode"))
        return {QStringLiteral("One-pass closed-form (Pc and O/F are fixed inputs)"),
                QStringLiteral("n/a — no iteration in this mode")};
    if (c.converged)
        return {QStringLiteral("Converged in %1 iteration(s)").arg(c.iterations), residuals};
    if (t == QLatin1String("unknown_propellant") || t == QLatin1String("feed_pressure_insufficient"))
        return {QStringLiteral("Aborted — ") + spaced, QStringLiteral("—")};
    return {QStringLiteral("DID NOT CONVERGE (%1 iteration(s), %2)").arg(c.iterations).arg(spaced), residuals};
}

QString transportSpeciesText(const EngineSolveResult& result)
{
    // Three stations count as full coverage and zero as none; one or two are reported as partial.
    const int species = stationsWithSpecies(result);
    return QStringLiteral("Transport %1;  species %2")
        .arg(anyStationHasTransport(result) ? QStringLiteral("available") : QStringLiteral("not available"),
             species == 3   ? QStringLiteral("available (chamber/throat/exit)")
             : species == 0 ? QStringLiteral("not available")
                            : QStringLiteral("partial"));
}

void drawResultStatusBox(ReportPageContext& page, const EngineReportInput& in)
{
    const EngineSolveResult& result = in.result;
    const auto [convergence, residuals] = convergenceTexts(result.summary.convergence);
    QString thermo = result.summary.thermoBackend;
    const CoupledThermoReport& coupled = result.summary.coupledThermo;
    // The coupled source is appended to the summary's backend name, not put in its place, and only
    // when the coupled report exists and names a backend.
    if (coupled.reported && !coupled.thermoBackendUsed.isEmpty())
        thermo += QStringLiteral("  (coupled source: ") + coupled.thermoBackendUsed + QStringLiteral(")");
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("Solve mode"), solveModeText(result.summary.solveMode)},
        {QStringLiteral("Convergence"), convergence},
        {QStringLiteral("Residuals"), residuals},
        {QStringLiteral("Thermochemistry"), thermo},
        {QStringLiteral("Transport / species"), transportSpeciesText(result)},
    };
    drawReportStatusBox(page, in.values.statusHeadline, in.values.statusColor, rows);
}

}  // namespace

// The order of the calls is the order on the page, since the blocks share page.y. The warnings and
// separation blocks leave the cursor alone when they have nothing to show, so no gap appears.
void drawEngineReportFront(ReportPageContext& page, const EngineReportInput& in, const QString& logoPath)
{
    drawTitleBlock(page, in, logoPath);
    drawWarningsSummary(page, in.result.summary.warnings);
    drawSeparationBanner(page, in);
    drawResultStatusBox(page, in);
}

}  // namespace thlm
