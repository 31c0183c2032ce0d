// Sections 3.1 to 3.4 of the engine report: what the Flowfield Studio adds. A steady result is
// documented once the steady flowfield solver's result record is part of the build; until then a
// report states that no steady result was attached, and documents a transient run's details and
// the viewer's inspection extras.
#include "export/reports/engine_report_sections.h"

#include "export/reports/engine_report.h"

namespace thlm {

namespace {

QString orNotReported(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("not reported") : text;
}

void drawTransientBranch(ReportPageContext& page, const FlowfieldReportExtras& extras)
{
    drawReportParagraph(page, QStringLiteral("A transient Flowfield Studio result was active. The report includes the "
                                             "transient run details and diagnostics only, not the transient frames."));
    drawReportKeyValue(page, QStringLiteral("Transient initial condition"), orNotReported(extras.transientInitialCondition));
    drawReportKeyValue(page, QStringLiteral("Frame-zero guard"), orNotReported(extras.frameZeroGuard));
    drawReportKeyValue(page, QStringLiteral("Time / storage"), orNotReported(extras.timeStorage));
    drawReportKeyValue(page, QStringLiteral("Execution path"), orNotReported(extras.executionPath));
    if (!extras.turbulenceClampCounts.isEmpty())
        drawReportKeyValue(page, QStringLiteral("Turbulence clamp counts"), extras.turbulenceClampCounts);
    if (!extras.transientAdvisories.isEmpty()) {
        drawReportKeyValue(page, QStringLiteral("Transient advisories"),
                           QStringLiteral("%1 item(s)").arg(extras.transientAdvisories.size()));
        for (const QString& advisory : extras.transientAdvisories)
            drawReportParagraph(page, QStringLiteral("- ") + advisory);
    }
    if (!extras.boundaryReflectionHeuristic.isEmpty())
        drawReportKeyValue(page, QStringLiteral("Boundary/reflection heuristic"), extras.boundaryReflectionHeuristic);
}

QString probeValueText(const QList<QString>& probe)
{
    QString value;
    for (qsizetype i = 1; i < probe.size(); ++i) {
        if (i > 1)
            value += QStringLiteral("    ");
        value += probe[i];
    }
    return value;
}

}  // namespace

bool flowfieldResultHoldsContent(const EulerSolverResult* flowfield)
{
    // The steady result's fields are read once its record is in the build; a pointer alone says
    // nothing about what it holds.
    (void)flowfield;
    return false;
}

void writeFlowfieldSteadyResultSection(ReportPageContext& page, const EulerSolverResult* flowfield,
                                       const FlowfieldReportExtras* extras)
{
    drawReportHeading(page, QStringLiteral("3.1  Flowfield Studio Steady Result / Domain Honesty"));
    if (!flowfieldResultHoldsContent(flowfield) && extras && extras->transientActive)
        drawTransientBranch(page, *extras);
    else
        drawReportParagraph(page, QStringLiteral("No fresh steady Flowfield Studio result was attached to this report. "
                                                 "Stale or transient flowfields are intentionally omitted rather than "
                                                 "exported as current steady data."));
    page.y += 10;
}

void writeFlowfieldWallQualitySection(ReportPageContext& page, const EulerSolverResult* flowfield)
{
    (void)flowfield;
    drawReportHeading(page, QStringLiteral("3.2  Flowfield Studio Wall Quality"));
    drawReportParagraph(page, QStringLiteral("Wall-quality y+ values are preliminary Flowfield Studio diagnostics only. "
                                             "They are not validated RANS, and no turbulence transport equation is solved."));
    drawReportKeyValue(page, QStringLiteral("Availability / status"),
                       QStringLiteral("wall quality unavailable: requires converged viscous wall result"));
    drawReportKeyValue(page, QStringLiteral("Basis label"), QStringLiteral("not available"));
    drawReportKeyValue(page, QStringLiteral("Validation status"), QStringLiteral("not validated RANS"));
    drawReportParagraph(page, QStringLiteral("No y+ values are reported here because wall quality requires a converged "
                                             "viscous wall result. Inviscid, un-marched, non-converged, and wall-less "
                                             "Flowfield Studio runs intentionally export the reason instead of zeros."));
    page.y += 10;
}

void writeFlowfieldTurbulenceSections(ReportPageContext& page, const EulerSolverResult* flowfield)
{
    // Sections 3.3 and 3.3b describe a steady result with content only.
    (void)page;
    (void)flowfield;
}

void writeFlowfieldInspectionSection(ReportPageContext& page, const FlowfieldReportExtras* extras)
{
    if (!extras || (extras->viewerScreenshot.isNull() && extras->probeRows.isEmpty()))
        return;
    drawReportHeading(page, QStringLiteral("3.4  Flowfield Studio Inspection (probes)"));
    drawReportParagraph(page, QStringLiteral("Probe readouts captured from the Flowfield Studio viewer. Preliminary "
                                             "engineering values from the mapped / 2D field — not validated CFD."));
    if (!extras->displayedFieldLabel.isEmpty())
        drawReportKeyValue(page, QStringLiteral("Displayed scalar field"), extras->displayedFieldLabel);
    if (!extras->viewerScreenshot.isNull())
        drawReportChartFrame(page, QStringLiteral("Viewer screenshot"), extras->viewerScreenshot, 300);
    if (extras->probeRows.isEmpty()) {
        drawReportKeyValue(page, QStringLiteral("Probes"), QStringLiteral("none placed"));
    } else {
        drawReportKeyValue(page, QStringLiteral("Probe count"), QString::number(extras->probeRows.size()));
        if (!extras->probeColumns.isEmpty())
            drawReportKeyValue(page, QStringLiteral("Probe columns"),
                               extras->probeColumns.join(QStringLiteral("   |   ")));
        for (const QList<QString>& probe : extras->probeRows)
            drawReportKeyValue(page, probe.isEmpty() ? QStringLiteral("probe") : probe.first(), probeValueText(probe));
    }
    if (extras->tracesPresent) {
        drawReportKeyValue(page, QStringLiteral("Traces (steady streamlines)"),
                           QStringLiteral("%1 seed(s) — visualization, not transient").arg(extras->traceSeedCount));
        drawReportKeyValue(page, QStringLiteral("Trace coloring / thickness"),
                           extras->traceColoring + QStringLiteral(" / ") + extras->traceThickness);
        if (!extras->traceColorScalar.isEmpty())
            drawReportKeyValue(page, QStringLiteral("Trace color scalar"), extras->traceColorScalar);
        drawReportKeyValue(page, QStringLiteral("Trace direction"), extras->traceDirection);
        if (!extras->traceFrames.isEmpty())
            drawReportKeyValue(page, QStringLiteral("Trace frames"), extras->traceFrames);
    } else {
        drawReportKeyValue(page, QStringLiteral("Traces"), QStringLiteral("none placed"));
    }
    page.y += 10;
}

}  // namespace thlm
