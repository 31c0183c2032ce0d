/*
 * Judges a mesh setup from its settings and estimated size, and writes the verdict as an HTML
 * fragment. The report function estimates the cell counts, passes them to the screening, which
 * fills a warning list and an error list, and then renders the counts, the plume domain check,
 * both lists and the large-solve preflight in that order. Warnings mark doubtful resolution or
 * cost, while errors mark settings that contradict each other or block the solve. The plume checks
 * apply only when the settings include a plume.
 */
#include "pages/flowfield/flowfield_mesh_report.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_preflight.h"
#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/mesh/plume_domain_adequacy.h"
#include "flowfield/mesh/plume_domain_presets.h"

#include <cmath>

namespace thlm {

QString flowfieldMeshMemoryClass(qint64 cells)
{
    // The limits are exclusive: 19999 cells are small and 20000 are medium.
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
    // Uses the same limits as the memory class, so each class pairs with one cost word in the
    // report. Change both together to keep that pairing.
    if (cells < 20000)
        return QStringLiteral("preview");
    if (cells < 120000)
        return QStringLiteral("moderate");
    if (cells < 500000)
        return QStringLiteral("heavy");
    return QStringLiteral("very heavy");
}

namespace {

FlowfieldPlumeDomainAdequacy adequacyOf(const FlowfieldMeshReportInputs& in)
{
    // A default result stands in when there is no plume, so the exit conditions are not assessed.
    if (!in.settings.includePlume)
        return FlowfieldPlumeDomainAdequacy();
    return assessFlowfieldPlumeDomainAdequacy(in.settings, in.exit.mach, in.exit.exitPressurePa, in.exit.ambientPressurePa,
                                              in.exit.exitDiameterM);
}

void appendOnce(QStringList& list, const QString& text)
{
    // Compares the whole text, so two messages about the same problem in different words both
    // stay. The first one keeps its place.
    if (!list.contains(text))
        list << text;
}

// The underexpanded and near-optimal plume screenings: what a shock-cell or spreading study needs
// of the domain and its resolution at this exit.
void plumeRegimeScreening(const FlowfieldMeshReportInputs& in, qint64 axialCells, QStringList& warnings)
{
    const FlowfieldMeshSettings& s = in.settings;
    const double pa = in.exit.ambientPressurePa;
    // Written as a negated comparison so that a NaN ambient pressure also leaves here, before it
    // becomes a divisor.
    if (!(pa > 0.0) || !std::isfinite(in.exit.mach))
        return;
    // Exit pressure over ambient pressure selects the regime: 60000 Pa into 50000 Pa gives 1.2,
    // which is underexpanded, while 50000 Pa into 50000 Pa falls in the near-optimal band.
    const double r = in.exit.exitPressurePa / pa;
    if (!std::isfinite(r))
        return;
    // The band includes both ends and returns early, so a near-optimal plume gets the clearance
    // advice without the shock-cell checks.
    if (r >= 0.9 && r <= 1.1) {
        if (s.plumeLengthExitDiam < 6.0 || s.plumeRadiusExitDiam < 4.0)
            warnings << QStringLiteral("Near-optimal plume still needs open-boundary clearance; use about 6+ De length and "
                                       "4+ De farfield radius before interpreting spreading.");
        return;
    }
    // The band has already returned, so this catches ratios below 0.9, for which no regime advice
    // is added.
    if (r <= 1.1)
        return;
    const double spacing = flowfieldExpectedShockCellSpacingExitDiam(in.exit.mach);
    const bool spacingKnown = std::isfinite(spacing);
    // The axial count passed in covers nozzle and plume, so the nozzle's share, taken as at least
    // 2, is removed first. With 200 cells in total, 80 in the nozzle, a 10 De plume and a spacing
    // of 1.5 De, this is 1.5 x 120 / 10 = 18 cells per spacing, which is under the limit of 24. It
    // is an average along the plume and ignores any clustering.
    const double perSpacing = spacingKnown && s.plumeLengthExitDiam > 0.0
                                  ? spacing * static_cast<double>(axialCells - std::max(s.axialCells, 2)) / s.plumeLengthExitDiam
                                  : NAN;
    if (!in.secondOrder)
        warnings << QStringLiteral("Underexpanded shock-cell screening should use second-order limited; first-order HLL is "
                                   "very diffusive.");
    if (std::isfinite(perSpacing) && perSpacing < 24.0)
        warnings << QStringLiteral("Underexpanded shock-cell axial resolution is low (%1 cells per estimated spacing); use "
                                   "the shock-cell study preset or raise plume axial cells.")
                        .arg(perSpacing, 0, 'f', 1);
    // Works on the raw cell settings, so it still applies when no spacing could be estimated.
    if (s.plumeAxialCells < 80 || s.radialCells < 32)
        warnings << QStringLiteral("Underexpanded shock cells are likely under-resolved; use more plume axial cells and "
                                   "radial cells.");
    // This can fire where the fixed 6 De limit below does not: a spacing of 2.5 De asks for 7.5
    // De, so a 7 De plume is flagged here alone.
    if (spacingKnown && s.plumeLengthExitDiam < 3.0 * spacing)
        warnings << QStringLiteral("Plume domain covers less than three estimated shock-cell spacings (spacing %1 De); "
                                   "extend the plume domain.")
                        .arg(spacing, 0, 'f', 2);
    if (s.plumeLengthExitDiam < 6.0 || s.plumeRadiusExitDiam < 4.0)
        warnings << QStringLiteral("Underexpanded shock-cell screening needs a larger plume domain (about 6+ De length and "
                                   "4+ De farfield radius).");
    // The needed radius is 4 De until 1.5 spacings exceed it, at a spacing of about 2.67 De; a
    // spacing of 3 De asks for 4.5 De.
    if (spacingKnown && s.plumeRadiusExitDiam < std::max(1.5 * spacing, 4.0))
        warnings << QStringLiteral("Plume farfield may be too close for underexpanded shock-cell screening; increase the "
                                   "farfield radius.");
}

void cellCountScreening(const FlowfieldMeshReportInputs& in, qint64 cells, QStringList& warnings)
{
    // Returning here skips nothing, since the remaining checks start at far higher counts.
    if (cells <= 7999 && in.secondOrder) {
        warnings << QStringLiteral("Mesh is likely too coarse for a second-order solve (it may plateau above tolerance).");
        return;
    }
    // At most one of these two is added. Above 2000000 cells the first applies even in extended
    // mode; from 500001 up to there the second applies unless extended mode is on.
    if (cells >= 2000001)
        warnings << QStringLiteral("Very large mesh \u2014 even high-fidelity offline solves may be memory-heavy; "
                                   "confirmation is required.");
    else if (cells >= 500001 && !in.extended)
        warnings << QStringLiteral("Very large mesh \u2014 use Extended offline mode for larger background solves.");
    // Stands apart from the size messages above and can join either of them. The expansion ratio
    // is named in the text from 30 upward; below that its placeholder is filled with nothing.
    if (cells >= 700000 && !in.settings.includePlume)
        warnings << QStringLiteral(
                        "High-mesh closed nozzle (%L1 cells%2): the inlet/outlet mass imbalance grows with resolution and is "
                        "a discretization effect (not fixable by more iterations), so this solve will likely be reported "
                        "PRELIMINARY (mass imbalance), not Converged. For a lower-risk mass balance try \u2264500k cells or "
                        "a lower expansion ratio, then check the reported mass-imbalance figure; the field is still "
                        "viewable for trends. (Preliminary is a post-solve verdict from the actual mass balance, not a "
                        "cell-count rule.)")
                        .arg(cells)
                        .arg(in.expansionRatio >= 30.0
                                 ? QStringLiteral(", high expansion ratio %1").arg(in.expansionRatio, 0, 'f', 0)
                                 : QString());
}

}  // namespace

// Appends to both lists without clearing them, so the caller supplies empty ones for a fresh
// verdict. The cell count must belong to the same settings, because it is not recomputed here.
void flowfieldMeshScreening(const FlowfieldMeshReportInputs& in, qint64 cells, QStringList& warnings, QStringList& errors)
{
    const FlowfieldMeshSettings& s = in.settings;
    if (s.throatRefinement < 1.5)
        warnings << QStringLiteral("Throat region not clustered (throat refinement < 1.5) \u2014 throat gradients may be "
                                   "under-resolved.");
    // Matters only for a viscous solve, where the wall layer needs both enough radial cells and
    // clustering towards the wall; missing either one triggers the warning.
    if (in.viscous && (s.radialCells < 24 || s.wallRefinement < 2.0))
        warnings << QStringLiteral("Wall boundary layer likely under-resolved for a laminar solve (raise radial cells / wall "
                                   "refinement).");
    if (s.includePlume) {
        if (s.radialCells < 24 || s.exitRefinement < 1.5)
            warnings << QStringLiteral("Plume shear layer likely under-resolved (raise radial cells / exit refinement).");
        // A zero offset leaves the inlet plane where it is and says nothing. A positive one needs
        // the toggle as well, and without it the setup counts as an error rather than a warning.
        if (s.upstreamBoundaryOffsetExitDiam > 0.0) {
            if (s.allowUpstreamBoundaryExtension)
                warnings << QStringLiteral("The full upstream/back ambient boundary plane will move %1 De behind the "
                                           "nozzle/chamber exit reference. This is a real external-domain topology change, "
                                           "not a non-reflecting boundary.")
                                .arg(s.upstreamBoundaryOffsetExitDiam, 0, 'f', 2);
            else
                errors << QStringLiteral("Full upstream ambient boundary offset is set, but the allow toggle is off.");
        }
        // Passes the axial count of the whole mesh; the regime screening takes the nozzle part off
        // itself.
        plumeRegimeScreening(in, estimateAxisymmetricMeshSize(s).axialCells, warnings);
    }
    cellCountScreening(in, cells, warnings);
    // Runs last so that appendOnce can compare the adequacy messages with everything the checks
    // above have already added.
    if (s.includePlume) {
        const FlowfieldPlumeDomainAdequacy adequacy = adequacyOf(in);
        for (const QString& problem : adequacy.blockingIssues)
            appendOnce(errors, problem);
        for (const QString& warning : adequacy.warnings)
            appendOnce(warnings, warning);
    }
}

QString flowfieldMeshReportHtml(const FlowfieldMeshReportInputs& in)
{
    const FlowfieldMeshSettings& s = in.settings;
    const AxisymmetricMeshSizeEstimate e = estimateAxisymmetricMeshSize(s);
    QStringList warnings;
    QStringList errors;
    // Screening comes before any HTML is built, with the same estimate that the report prints, so
    // the messages and the printed counts agree.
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
    // Names and messages that come from the settings or the checks are HTML-escaped, because a
    // character such as < or & in them would otherwise be read as markup.
    html += QStringLiteral("<p style='margin:0 0 6px 0;'>Domain preset: <b>%1</b> &nbsp; full upstream ambient offset <b>%2 "
                           "De</b>%3 &nbsp; lip clearance <b>%4 De</b></p>")
                .arg((s.presetName.isEmpty() ? QStringLiteral("Custom") : s.presetName).toHtmlEscaped())
                .arg(s.upstreamBoundaryOffsetExitDiam, 0, 'f', 2)
                .arg(s.allowUpstreamBoundaryExtension ? QStringLiteral(" (enabled)")
                                                      : QStringLiteral(" (standard inlet plane unless offset is 0)"))
                .arg(s.nozzleLipClearanceExitDiam, 0, 'f', 2);
    if (s.includePlume) {
        html += QStringLiteral("<p style='margin:0 0 6px 0;'>Farfield shape: <b>%1</b> (computational boundary, not the "
                               "physical plume edge)</p>")
                    .arg(flowfieldFarfieldBoundaryShapeName(s.farfieldBoundaryShape).toHtmlEscaped());
        // Assessed again from the same inputs as in the screening, this time for its figures; its
        // issues and warnings are already in the two lists.
        const FlowfieldPlumeDomainAdequacy a = adequacyOf(in);
        html += QStringLiteral("<p style='margin:0 0 6px 0;'>Plume domain check: <b>%1</b> length <b>%2 De</b>, radius <b>%3 "
                               "De</b>, %4; %5</p>")
                    .arg(a.readinessName.toHtmlEscaped())
                    .arg(a.plumeLengthExitDiam, 0, 'f', 1)
                    .arg(a.plumeRadiusExitDiam, 0, 'f', 1)
                    .arg(std::isfinite(a.exitDiameterM) ? QStringLiteral("exit diameter %1 m").arg(a.exitDiameterM, 0, 'g', 4)
                                                        : QStringLiteral("exit diameter n/a"))
                    .arg(a.regime.toHtmlEscaped());
        // Without a finite, positive spacing there is no cell count per spacing to quote, so the
        // paragraph is left out.
        if (std::isfinite(a.expectedShockCellSpacingExitDiam) && a.expectedShockCellSpacingExitDiam > 0.0)
            html += QStringLiteral("<p style='margin:0 0 6px 0;'>Expected shock-cell spacing: <b>%1 De</b>; axial resolution "
                                   "<b>%2 cells/spacing</b></p>")
                        .arg(a.expectedShockCellSpacingExitDiam, 0, 'f', 2)
                        .arg(a.cellsPerExpectedShockCell, 0, 'f', 1);
        if (!a.recommendation.isEmpty())
            html += QStringLiteral("<p style='margin:0 0 6px 0;'>%1</p>").arg(a.recommendation.toHtmlEscaped());
    }
    if (!errors.isEmpty()) {
        html += QStringLiteral("<ul style='margin:0 0 4px 0;color:#9b1c1c;'>");
        for (const QString& error : errors)
            html += QStringLiteral("<li>") + error.toHtmlEscaped() + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    }
    // Errors count here as well, so the green line below cannot appear under a list of errors.
    // With errors alone, this list is simply empty.
    if (!warnings.isEmpty() || !errors.isEmpty()) {
        html += QStringLiteral("<ul style='margin:0;color:#9a6700;'>");
        for (const QString& warning : warnings)
            html += QStringLiteral("<li>") + warning.toHtmlEscaped() + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    } else {
        html += QStringLiteral("<p style='margin:0;color:#1d7a46;'>No mesh-resolution warnings for the current setup.</p>");
    }
    // The turbulence model and backend arrive as plain values and are cast unchecked, so they must
    // hold valid enumerator values. The preflight gets the settings themselves and does not see
    // the two lists above.
    const FlowfieldLargeSolvePreflightResult p = flowfieldLargeSolvePreflight(
        s, static_cast<FlowfieldTurbulenceModel>(in.turbulence), static_cast<EulerExecutionBackend>(in.backend), in.viscous,
        in.secondOrder, in.transient, in.savedFrames);
    // Any state other than the two named ones is shown in red, which would include a state added
    // later.
    const QString colour = p.readiness == FlowfieldSolveReadiness::Ready               ? QStringLiteral("#1d7a46")
                           : p.readiness == FlowfieldSolveReadiness::ReadyWithWarnings ? QStringLiteral("#9a6700")
                                                                                       : QStringLiteral("#9b1c1c");
    // The memory figures are printed only when a device is present.
    const QString gpu = p.gpuDevicePresent ? QStringLiteral("est. GPU working set <b>%1 MB</b> of <b>%2 MB</b>")
                                                 .arg(p.gpuMemoryMB, 0, 'f', 0)
                                                 .arg(p.gpuBudgetMB, 0, 'f', 0)
                                           : QStringLiteral("no GPU device");
    // The first three texts go in through one arg call, which leaves %4 for the next. Frame
    // storage fills it for a transient run with a positive estimate; otherwise it becomes empty
    // text.
    html += QStringLiteral("<p style='margin:8px 0 2px 0;'>Large-solve preflight: <b style='color:%1;'>%2</b> &nbsp; %3%4</p>")
                .arg(colour, p.readinessName.toHtmlEscaped(), gpu)
                .arg(in.transient && p.transientFrameStorageMB > 0.0
                         ? QStringLiteral(" &nbsp; est. frame storage <b>%1 MB</b>").arg(p.transientFrameStorageMB, 0, 'f', 0)
                         : QString());
    // One arg call with both texts replaces the markers in a single pass, so a percent sign
    // followed by a digit in the backend note is not taken for a marker.
    html += QStringLiteral("<p style='margin:0 0 4px 0;color:#6e6e73;'>Backend: %1%2</p>")
                .arg(p.backendNote.toHtmlEscaped(),
                     p.message.isEmpty() ? QString() : QStringLiteral(" &nbsp; ") + p.message.toHtmlEscaped());
    return html;
}

}  // namespace thlm
