// Sections 3.1 and 3.4 of the engine report: what the Flowfield Studio adds. Section 3.1 documents
// a steady result with content (its steady branch, and sections 3.2 to 3.3b, have files of their
// own), else a transient run's details, else says that no steady result was attached.
#include "export/reports/engine_report_sections.h"

#include "export/reports/engine_report.h"

namespace thlm {

namespace {

// For rows that are printed in any case, where an empty text would leave a key without a value.
// Optional rows are left out instead.
QString orNotReported(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("not reported") : text;
}

// Reads only the texts in the extras, as there is no steady result to draw from. The first four
// rows are printed whether filled or not; clamp counts, advisories and the reflection heuristic
// appear only when they hold something.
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
    // The count comes first, then one paragraph per advisory: three advisories give "3 item(s)"
    // and three lines.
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
    // Starts at 1 because entry 0 is the probe's name, which the caller prints as the key of the
    // row. The entries "P1", "2.1" and "300" give "2.1" and "300" with four spaces between them.
    // An empty list, or a name alone, gives an empty text.
    for (qsizetype i = 1; i < probe.size(); ++i) {
        if (i > 1)
            value += QStringLiteral("    ");
        value += probe[i];
    }
    return value;
}

}  // namespace

// Prints the heading in every case, so section 3.1 is present in each report, and then exactly one
// of three bodies. A steady result with content wins even when a transient run is marked active.
void writeFlowfieldSteadyResultSection(ReportPageContext& page, const EulerSolverResult* flowfield,
                                       const FlowfieldReportExtras* extras)
{
    drawReportHeading(page, QStringLiteral("3.1  Flowfield Studio Steady Result / Domain Honesty"));
    // The pointer is dereferenced as soon as this test passes, so the test must be false for null.
    if (flowfieldResultHoldsContent(flowfield))
        drawFlowfieldSteadyBranch(page, *flowfield);
    else if (extras && extras->transientActive)
        drawTransientBranch(page, *extras);
    else
        drawReportParagraph(page, QStringLiteral("No fresh steady Flowfield Studio result was attached to this report. "
                                                 "Stale or transient flowfields are intentionally omitted rather than "
                                                 "exported as current steady data."));
    page.y += 10;
}

void writeFlowfieldInspectionSection(ReportPageContext& page, const FlowfieldReportExtras* extras)
{
    // A screenshot or at least one probe is needed; traces or a field label alone do not bring up
    // the section. The null test must stay first, as the rest reads through the pointer. On this
    // return the cursor has not moved.
    if (!extras || (extras->viewerScreenshot.isNull() && extras->probeRows.isEmpty()))
        return;
    drawReportHeading(page, QStringLiteral("3.4  Flowfield Studio Inspection (probes)"));
    drawReportParagraph(page, QStringLiteral("Probe readouts captured from the Flowfield Studio viewer. Preliminary "
                                             "engineering values from the mapped / 2D field — not validated CFD."));
    if (!extras->displayedFieldLabel.isEmpty())
        drawReportKeyValue(page, QStringLiteral("Displayed scalar field"), extras->displayedFieldLabel);
    if (!extras->viewerScreenshot.isNull())
        drawReportChartFrame(page, QStringLiteral("Viewer screenshot"), extras->viewerScreenshot, 300);
    // Without probes this point is reached only because there is a screenshot, so the missing
    // probes are stated outright.
    if (extras->probeRows.isEmpty()) {
        drawReportKeyValue(page, QStringLiteral("Probes"), QStringLiteral("none placed"));
    } else {
        drawReportKeyValue(page, QStringLiteral("Probe count"), QString::number(extras->probeRows.size()));
        if (!extras->probeColumns.isEmpty())
            drawReportKeyValue(page, QStringLiteral("Probe columns"),
                               extras->probeColumns.join(QStringLiteral("   |   ")));
        // Each probe becomes one row, its name as the key and its values in the order of the
        // columns printed above. The empty check matters because first() requires a list with at
        // least one entry.
        for (const QList<QString>& probe : extras->probeRows)
            drawReportKeyValue(page, probe.isEmpty() ? QStringLiteral("probe") : probe.first(), probeValueText(probe));
    }
    // Traces are reported independently of the probes, so a report with only a screenshot still
    // says whether there were any.
    if (extras->tracesPresent) {
        drawReportKeyValue(page, QStringLiteral("Traces (steady streamlines)"),
                           QStringLiteral("%1 seed(s) — visualization, not transient").arg(extras->traceSeedCount));
        drawReportKeyValue(page, QStringLiteral("Trace coloring / thickness"),
                           extras->traceColoring + QStringLiteral(" / ") + extras->traceThickness);
        // A fixed colour has no scalar to name, so the row is dropped.
        if (!extras->traceColorScalar.isEmpty())
            drawReportKeyValue(page, QStringLiteral("Trace color scalar"), extras->traceColorScalar);
        drawReportKeyValue(page, QStringLiteral("Trace direction"), extras->traceDirection);
        if (!extras->traceFrames.isEmpty())
            drawReportKeyValue(page, QStringLiteral("Trace frames"), extras->traceFrames);
    } else {
        drawReportKeyValue(page, QStringLiteral("Traces"), QStringLiteral("none placed"));
    }
    // Leaves the same 10 px gap below the section as 3.1 does, for whatever is drawn next.
    page.y += 10;
}

}  // namespace thlm
