#include "pages/flowfield/flowfield_mesh_report.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_preflight.h"
#include "flowfield/mesh/mesh_size_estimate.h"

#include <cmath>

namespace thlm {

QString flowfieldMeshMemoryClass(qint64 cells)
{
    if (cells < 20000)
        return QStringLiteral("small");
    if (cells < 120000)
        return QStringLiteral("medium");
    if (cells < 500000)
        return QStringLiteral("large");
    return QStringLiteral("very large");
}

QString flowfieldMeshSolveCost(qint64 cells)
{
    if (cells < 20000)
        return QStringLiteral("preview");
    if (cells < 120000)
        return QStringLiteral("moderate");
    if (cells < 500000)
        return QStringLiteral("heavy");
    return QStringLiteral("very heavy");
}

void flowfieldMeshScreening(const FlowfieldMeshReportInputs& in, qint64 cells, QStringList& warnings, QStringList& errors)
{
    const FlowfieldMeshSettings& s = in.settings;
    if (s.throatRefinement < 1.5)
        warnings << QStringLiteral("Throat region not clustered (throat refinement < 1.5) \u2014 throat gradients may be "
                                   "under-resolved.");
    if (in.viscous && (s.radialCells < 24 || s.wallRefinement < 2.0))
        warnings << QStringLiteral("Wall boundary layer likely under-resolved for a laminar solve (raise radial cells / wall "
                                   "refinement).");
    if (s.includePlume) {
        if (s.radialCells < 24 || s.exitRefinement < 1.5)
            warnings << QStringLiteral("Plume shear layer likely under-resolved (raise radial cells / exit refinement).");
        if (s.upstreamBoundaryOffsetExitDiam > 0.0) {
            if (s.allowUpstreamBoundaryExtension)
                warnings << QStringLiteral("The full upstream/back ambient boundary plane will move %1 De behind the "
                                           "nozzle/chamber exit reference. This is a real external-domain topology change, "
                                           "not a non-reflecting boundary.")
                                .arg(s.upstreamBoundaryOffsetExitDiam, 0, 'f', 2);
            else
                errors << QStringLiteral("Full upstream ambient boundary offset is set, but the allow toggle is off.");
        }
    }
    if (cells <= 7999 && in.secondOrder) {
        warnings << QStringLiteral("Mesh is likely too coarse for a second-order solve (it may plateau above tolerance).");
        return;
    }
    if (cells >= 2000001)
        warnings << QStringLiteral("Very large mesh \u2014 even high-fidelity offline solves may be memory-heavy; "
                                   "confirmation is required.");
    else if (cells >= 500001 && !in.extended)
        warnings << QStringLiteral("Very large mesh \u2014 use Extended offline mode for larger background solves.");
}

QString flowfieldMeshReportHtml(const FlowfieldMeshReportInputs& in)
{
    const FlowfieldMeshSettings& s = in.settings;
    const AxisymmetricMeshSizeEstimate e = estimateAxisymmetricMeshSize(s);
    QStringList warnings;
    QStringList errors;
    flowfieldMeshScreening(in, e.cellCount, warnings, errors);
    QString html;
    html += QStringLiteral("<p style='margin:0 0 4px 0;'>Cells <b>%1</b> &nbsp; nodes <b>%2</b> &nbsp; boundary edges "
                           "<b>%3</b> &nbsp;(%4 axial x %5 radial)</p>")
                .arg(e.cellCount)
                .arg(e.nodeCount)
                .arg(e.boundaryEdgeCount)
                .arg(e.axialCells)
                .arg(e.radialCells);
    html += QStringLiteral("<p style='margin:0 0 6px 0;'>Memory class: <b>%1</b> &nbsp; Solve cost: <b>%2</b></p>")
                .arg(flowfieldMeshMemoryClass(e.cellCount), flowfieldMeshSolveCost(e.cellCount));
    html += QStringLiteral("<p style='margin:0 0 6px 0;'>Domain preset: <b>%1</b> &nbsp; full upstream ambient offset <b>%2 "
                           "De</b>%3 &nbsp; lip clearance <b>%4 De</b></p>")
                .arg((s.presetName.isEmpty() ? QStringLiteral("Custom") : s.presetName).toHtmlEscaped())
                .arg(s.upstreamBoundaryOffsetExitDiam, 0, 'f', 2)
                .arg(s.allowUpstreamBoundaryExtension ? QStringLiteral(" (enabled)")
                                                      : QStringLiteral(" (standard inlet plane unless offset is 0)"))
                .arg(s.nozzleLipClearanceExitDiam, 0, 'f', 2);
    if (s.includePlume)
        html += QStringLiteral("<p style='margin:0 0 6px 0;'>Farfield shape: <b>%1</b> (computational boundary, not the "
                               "physical plume edge)</p>")
                    .arg(flowfieldFarfieldBoundaryShapeName(s.farfieldBoundaryShape).toHtmlEscaped());
    if (!errors.isEmpty()) {
        html += QStringLiteral("<ul style='margin:0 0 4px 0;color:#9b1c1c;'>");
        for (const QString& error : errors)
            html += QStringLiteral("<li>") + error.toHtmlEscaped() + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    }
    if (!warnings.isEmpty() || !errors.isEmpty()) {
        html += QStringLiteral("<ul style='margin:0;color:#9a6700;'>");
        for (const QString& warning : warnings)
            html += QStringLiteral("<li>") + warning.toHtmlEscaped() + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    } else {
        html += QStringLiteral("<p style='margin:0;color:#1d7a46;'>No mesh-resolution warnings for the current setup.</p>");
    }
    const FlowfieldLargeSolvePreflightResult p = flowfieldLargeSolvePreflight(
        s, static_cast<FlowfieldTurbulenceModel>(in.turbulence), static_cast<EulerExecutionBackend>(in.backend), in.viscous,
        in.secondOrder, in.transient, in.savedFrames);
    const QString colour = p.readiness == FlowfieldSolveReadiness::Ready               ? QStringLiteral("#1d7a46")
                           : p.readiness == FlowfieldSolveReadiness::ReadyWithWarnings ? QStringLiteral("#9a6700")
                                                                                       : QStringLiteral("#9b1c1c");
    const QString gpu = p.gpuDevicePresent ? QStringLiteral("est. GPU working set <b>%1 MB</b> of <b>%2 MB</b>")
                                                 .arg(p.gpuMemoryMB, 0, 'f', 0)
                                                 .arg(p.gpuBudgetMB, 0, 'f', 0)
                                           : QStringLiteral("no GPU device");
    html += QStringLiteral("<p style='margin:8px 0 2px 0;'>Large-solve preflight: <b style='color:%1;'>%2</b> &nbsp; %3%4</p>")
                .arg(colour, p.readinessName.toHtmlEscaped(), gpu)
                .arg(in.transient && p.transientFrameStorageMB > 0.0
                         ? QStringLiteral(" &nbsp; est. frame storage <b>%1 MB</b>").arg(p.transientFrameStorageMB, 0, 'f', 0)
                         : QString());
    html += QStringLiteral("<p style='margin:0 0 4px 0;color:#6e6e73;'>Backend: %1%2</p>")
                .arg(p.backendNote.toHtmlEscaped(),
                     p.message.isEmpty() ? QString() : QStringLiteral(" &nbsp; ") + p.message.toHtmlEscaped());
    return html;
}

}  // namespace thlm
