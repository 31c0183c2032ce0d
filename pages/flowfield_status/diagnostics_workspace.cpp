/*
 * Assembles the analysis workspace from the page's records and passes it to the widgets.
 * flowfieldDiagnosticsContent takes either the transient or the steady path. On the steady path
 * the flags are worked out once and handed to the builders that need them, so charts and rows
 * agree on whether the Euler field can be used. The records are borrowed through pointers that may
 * be null, and showFlowfieldDiagnostics needs only the finished content.
 */
#include "pages/flowfield_status/diagnostics_workspace.h"

#include "ui/simple_line_chart.h"

namespace thlm {
namespace {

bool usable(const FlowfieldSolution* s)
{
    return s && s->valid && !s->stations.empty();
}

void showChart(SimpleLineChart* chart, const DiagnosticsChartContent& c)
{
    setDiagnosticsChart(chart, c.title, c.series, c.xTitle, c.yTitle, c.logY);
}

// The first source that applies is named. A stale run that did not converge reads "STALE - 2D
// inviscid Euler (preliminary, not validated CFD); non-converged".
QString displayedSource(const FlowfieldDiagnosticsInputs& in, const FlowfieldDiagnosticsFlags& f)
{
    if (f.eulerProfilesShown)
        return (in.stale ? QStringLiteral("STALE - ") : QString()) +
               QStringLiteral("2D inviscid Euler (preliminary, not validated CFD)") +
               (in.result->converged ? QString() : QStringLiteral("; non-converged"));
    if (f.quasi1DAvailable)
        return QStringLiteral("Quasi-1D mapped flowfield");
    if (in.previewMesh && in.previewMesh->valid)
        return QStringLiteral("Mesh preview only");
    return QStringLiteral("Unavailable");
}

}  // namespace

FlowfieldDiagnosticsFlags flowfieldDiagnosticsFlags(const FlowfieldDiagnosticsInputs& in)
{
    FlowfieldDiagnosticsFlags f;
    f.quasi1DAvailable = usable(in.solution);
    const EulerSolverResult* r = in.result;
    // The null checks come first so that the later terms can dereference. Equal sizes let one
    // index address both cell and state, and the gamma and gas-constant limits are needed for
    // sound speed and temperature.
    f.eulerFieldUsable = in.mesh && in.mesh->valid && r && r->valid && r->marched &&
                         r->cellStates.size() == in.mesh->cells.size() && r->gamma > 1.0 && r->gasConstantJKgK > 0.0;
    f.eulerViewActive = in.eulerViewShown && f.eulerFieldUsable;
    // The profiles find cells by column arithmetic, which needs a single structured block.
    f.eulerProfilesShown = f.eulerViewActive && in.mesh->singleBlock;
    return f;
}

// Returns a reference, so the result lives only as long as the page's mesh; the empty fallback is
// static for that reason. A preview is returned even when it is not marked valid.
const FlowfieldMesh& flowfieldDiagnosticsMesh(const FlowfieldDiagnosticsInputs& in)
{
    static const FlowfieldMesh none;  // immutable: the mesh of a page that has none
    if (in.mesh && in.mesh->valid)
        return *in.mesh;
    return in.previewMesh ? *in.previewMesh : none;
}

FlowfieldDiagnosticsContent flowfieldDiagnosticsContent(const FlowfieldDiagnosticsInputs& in)
{
    FlowfieldDiagnosticsContent content;
    // With at least one saved frame the transient builder fills the content alone, and none of the
    // steady rows are added.
    if (in.transientAvailable && in.transient && !in.transient->frames.empty()) {
        flowfieldTransientDiagnostics(in, content);
        return content;
    }
    const FlowfieldDiagnosticsFlags flags = flowfieldDiagnosticsFlags(in);
    // A missing result is replaced by a default one; the usable flag is then false, so only the
    // titles are taken from this call.
    content.residual = flowfieldConvergenceChart(in.result ? *in.result : EulerSolverResult(), flags.eulerFieldUsable);
    flowfieldProfileCharts(in, flags, content);
    content.diagnosticsRows.append(QStringList{QStringLiteral("Displayed source"), displayedSource(in, flags)});
    if (flags.eulerFieldUsable)
        content.diagnosticsRows.append(QStringList{QStringLiteral("Selected solver mode"),
                                                   in.result->sourceModel.isEmpty() ? QStringLiteral("Preliminary 2D solver")
                                                                                    : in.result->sourceModel});
    appendSteadyDiagnosticsRows(in, flags, content.diagnosticsRows);
    content.fieldRangeRows = flowfieldFieldRangeRows(in, flags);
    content.meshQualityRows = flowfieldMeshQualityRows(flowfieldDiagnosticsMesh(in));
    return content;
}

// Missing widgets need no check here, since the chart and table helpers ignore null.
void showFlowfieldDiagnostics(const FlowfieldDiagnosticsWidgets& w, const FlowfieldDiagnosticsContent& c)
{
    showChart(w.residual, c.residual);
    showChart(w.centerline, c.centerline);
    showChart(w.wallPressure, c.wallPressure);
    showChart(w.areaAverage, c.areaAverage);
    fillDiagnosticsTable(w.diagnostics, c.diagnosticsRows);
    fillDiagnosticsTable(w.fieldRange, c.fieldRangeRows);
    fillDiagnosticsTable(w.meshQuality, c.meshQualityRows);
}

}  // namespace thlm
