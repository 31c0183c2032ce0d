// The "Plume / mass-flow diagnostics" table of the boundary summary: whether the plume domain suits
// the run before solving, what a played-back frame is, and how the last steady plume solve
// expanded and balanced its mass flows.
#include "pages/flowfield_status/boundary_summary.h"

#include "pages/flowfield_status/status_card_html.h"
#include "project/units.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// The fallback replaces empty text only; text made of blanks is kept.
QString orText(const QString& text, const char* fallback)
{
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// The caller has already formatted the text, even for a NaN, so value serves just to decide
// whether that text is used.
QString finiteOrNa(double value, const QString& text)
{
    return std::isfinite(value) ? text : QStringLiteral("n/a");
}

// The finite test comes before formatting, so a missing pressure reads "n/a" and never reaches
// formatPressure.
QString pressureText(double pa)
{
    return std::isfinite(pa) ? formatPressure(pa) : QStringLiteral("n/a");
}

// Four digits with the unit attached; a non-finite flow gets "n/a" with no unit. The sign is kept,
// as it carries the direction.
QString massFlowText(double kgS)
{
    return std::isfinite(kgS) ? generalText(kgS, 4) + QStringLiteral(" kg/s") : QStringLiteral("n/a");
}

// Scientific notation; QString::number writes the exponent with two digits at least.
QString sciText(double value, int decimals)
{
    return expText(value, decimals);
}

// Judges the domain before solving, from the settings and the adequacy estimate. The closing rows
// come from the generated mesh instead, if it is present, valid and not stale, so estimated and
// generated clearance can be compared.
void preRunRows(const FlowfieldBoundarySummaryInputs& in, const FlowfieldPlumeDomainAdequacy& a,
                std::vector<FlowfieldDiagnosticsRow>& rows)
{
    const FlowfieldMeshSettings& s = in.meshSettings;
    rows.emplace_back(QStringLiteral("Pre-run domain check"), a.readinessName);
    rows.emplace_back(QStringLiteral("Pre-run Pe/Pa regime"), orText(a.regime, "not assessed"));
    rows.emplace_back(QStringLiteral("Pre-run exit Mach"), finiteOrNa(a.exitMach, fixedText(a.exitMach, 3)));
    rows.emplace_back(QStringLiteral("Pre-run exit diameter"),
                      finiteOrNa(a.exitDiameterM, QStringLiteral("%1 m").arg(generalText(a.exitDiameterM, 4))));
    rows.emplace_back(QStringLiteral("Pre-run plume domain"), QStringLiteral("%1 De length, %2 De farfield radius")
                                                                  .arg(fixedText(a.plumeLengthExitDiam, 1), fixedText(a.plumeRadiusExitDiam, 1)));
    rows.emplace_back(QStringLiteral("Domain preset"), orText(s.presetName, "Custom"));
    // The length is always given; the words in brackets tell whether the settings let the boundary
    // be extended upstream.
    rows.emplace_back(QStringLiteral("Full upstream ambient boundary"),
                      QStringLiteral("%1 De (%2)").arg(fixedText(s.upstreamBoundaryOffsetExitDiam, 2),
                                                       s.allowUpstreamBoundaryExtension ? QStringLiteral("enabled")
                                                                                        : QStringLiteral("standard inlet plane")));
    rows.emplace_back(QStringLiteral("Nozzle-lip ambient clearance"), QStringLiteral("%1 De").arg(fixedText(s.nozzleLipClearanceExitDiam, 2)));
    rows.emplace_back(QStringLiteral("Farfield boundary shape"),
                      flowfieldFarfieldBoundaryShapeName(s.farfieldBoundaryShape) +
                          QStringLiteral(" (computational boundary, not physical plume edge)"));
    // An estimate from the adequacy check, unlike the "Farfield clearance" row further down, which
    // is taken from the mesh.
    rows.emplace_back(QStringLiteral("Estimated farfield clearance"),
                      QStringLiteral("%1 De minimum near exit").arg(fixedText(a.nearExitClearanceExitDiam, 2)));
    // The spacing must be finite and positive, since zero or a missing value gives no shock cells
    // to resolve. The cells per spacing are meaningful only with it, so both share one row.
    if (std::isfinite(a.expectedShockCellSpacingExitDiam) && a.expectedShockCellSpacingExitDiam > 0.0)
        rows.emplace_back(QStringLiteral("Pre-run shock-cell spacing"),
                          QStringLiteral("%1 De, %2 cells/spacing")
                              .arg(fixedText(a.expectedShockCellSpacingExitDiam, 2), fixedText(a.cellsPerExpectedShockCell, 1)));
    if (!a.recommendation.isEmpty())
        rows.emplace_back(QStringLiteral("Pre-run recommendation"), a.recommendation);
    const FlowfieldMesh* mesh = in.mesh;
    // All four conditions are needed: a stale mesh no longer matches the settings, and an empty
    // risk text means the farfield was not assessed on this mesh. If one fails, a single row says
    // when the figures will come.
    if (mesh && mesh->valid && !in.stale && !mesh->farfieldForcingRisk.isEmpty()) {
        rows.emplace_back(QStringLiteral("Farfield clearance"),
                          QStringLiteral("%1 De minimum near exit").arg(fixedText(mesh->farfieldClearanceExitDiam, 2)));
        rows.emplace_back(QStringLiteral("Farfield forcing risk"), mesh->farfieldForcingRisk);
        if (!mesh->farfieldAdvice.isEmpty())
            rows.emplace_back(QStringLiteral("Farfield recommendation"), mesh->farfieldAdvice);
        rows.emplace_back(QStringLiteral("Generated upstream offset"),
                          QStringLiteral("%1 De").arg(fixedText(mesh->upstreamAmbientOffsetExitDiam, 2)));
    } else {
        rows.emplace_back(QStringLiteral("Farfield clearance"), QStringLiteral("generated after the next plume mesh/solve"));
    }
}

void transientRows(const FlowfieldBoundarySummaryInputs& in, std::vector<FlowfieldDiagnosticsRow>& rows)
{
    const TransientSolveResult& t = *in.transient;
    const int last = static_cast<int>(t.frames.size()) - 1;
    // Keeps a playback index that lies outside the stored frames on the nearest one: with 10
    // frames last is 9, so 12 becomes 9 and -1 becomes 0. With no frames the upper bound would be
    // -1, below the lower one, which std::clamp does not allow.
    const TransientFrame& frame = t.frames[static_cast<std::size_t>(std::clamp(in.playbackFrameIndex, 0, last))];
    rows.emplace_back(QStringLiteral("Displayed result"), QStringLiteral("Transient frame at t = %1 s, step %2")
                                                              .arg(sciText(frame.physicalTimeS, 4), QString::number(frame.physicalStep)));
    rows.emplace_back(QStringLiteral("Transient initial condition"),
                      QStringLiteral("%1 (%2)").arg(t.initialConditionLabel, t.initialConditionKey));
    rows.emplace_back(QStringLiteral("Frame-zero guard"), orText(t.frameZeroDiagnostic, "not recorded"));
    const TransientBoundaryReflectionDiagnostics& b = t.boundaryReflection;
    // The times of flight and their interpretation are estimates that exist only when this flag is
    // set.
    if (b.available) {
        rows.emplace_back(QStringLiteral("Transient boundary time-of-flight"),
                          QStringLiteral("arrival %1 s, round trip %2 s")
                              .arg(sciText(b.estimatedFirstBoundaryArrivalTimeS, 3), sciText(b.estimatedRoundTripReflectionTimeS, 3)));
        rows.emplace_back(QStringLiteral("Transient boundary heuristic"), b.interpretation);
    }
    rows.emplace_back(QStringLiteral("Boundary profile support"),
                      QStringLiteral("Constant solver boundaries only; time-varying transient boundary profiles are blocked until "
                                     "wired into the solver."));
    // Stands in place of the steady rows, which would describe a different solution from the frame
    // on screen.
    rows.emplace_back(QStringLiteral("Steady diagnostics"), QStringLiteral("Unavailable while transient playback is active."));
}

// Reports the last steady plume solve: its state, the expansion at the exit, the shock cells and
// the mass balance. Everything comes from the result except the ambient temperature, the one value
// read from the settings.
void steadyRows(const EulerSolverResult& r, const FlowfieldMeshSettings& s, std::vector<FlowfieldDiagnosticsRow>& rows)
{
    // First row on purpose in effect: it qualifies every figure after it when the solve did not
    // converge.
    rows.emplace_back(QStringLiteral("Result state"),
                      r.converged ? QStringLiteral("converged") : QStringLiteral("NON-CONVERGED; diagnostics preliminary"));
    rows.emplace_back(QStringLiteral("Selected solver mode"), orText(r.sourceModel, "not reported"));
    rows.emplace_back(QStringLiteral("Exit Mach"), fixedText(r.nozzleExitMach, 3));
    rows.emplace_back(QStringLiteral("Nozzle exit pressure"), pressureText(r.nozzleExitPressurePa));
    rows.emplace_back(QStringLiteral("Ambient pressure"), pressureText(r.ambientPressurePa));
    rows.emplace_back(QStringLiteral("Ambient temperature"), QStringLiteral("%1 K").arg(fixedText(s.ambientTemperatureK, 1)));
    rows.emplace_back(QStringLiteral("Pe/Pa"), QStringLiteral("%1 (%2)").arg(fixedText(r.exitToAmbientPressureRatio, 3), r.expansionRegime));
    rows.emplace_back(QStringLiteral("Initial plume half-angle"), QStringLiteral("%1 deg").arg(fixedText(r.initialPlumeHalfAngleDeg, 1)));
    // One flag covers the whole shock-cell block, down to the expected spacing; without it none of
    // these rows is shown.
    if (r.shockCellDiagnosticsAvailable) {
        rows.emplace_back(QStringLiteral("Shock-cell resolution"), orText(r.shockCellResolution, "not assessed"));
        if (!r.shockCellInterpretation.isEmpty())
            rows.emplace_back(QStringLiteral("Shock-cell interpretation"), r.shockCellInterpretation);
        rows.emplace_back(QStringLiteral("Shock-cell visibility"), orText(r.shockCellVisibility, "not assessed"));
        rows.emplace_back(QStringLiteral("Shock-cell domain adequacy"), orText(r.domainAdequacy, "not assessed"));
        rows.emplace_back(QStringLiteral("Numerical diffusion risk"), orText(r.numericalDiffusionAssessment, "not assessed"));
        // The fallback counters belong to second-order reconstruction, so a first-order solve
        // omits the row instead of listing zeros.
        if (r.accuracyUsed == EulerAccuracy::SecondOrderMuscl)
            rows.emplace_back(QStringLiteral("Shock-capturing fallback"),
                              QStringLiteral("%1 shock-sensor / %2 reconstruction / %3 non-physical")
                                  .arg(QString::number(r.shockSensorFallbacks), QString::number(r.reconstructionFallbacks),
                                       QString::number(r.nonPhysicalFallbacks)));
        // The modulation is stored as a fraction and shown in percent: 0.125 becomes 12.5%.
        rows.emplace_back(QStringLiteral("Centerline pressure modulation"),
                          QStringLiteral("%1% with %2 extrema").arg(fixedText(r.centerlineModulation * 100.0, 1),
                                                                    QString::number(r.centerlineExtremaCount)));
        rows.emplace_back(QStringLiteral("Expected shock-cell spacing"),
                          QStringLiteral("%1 De, %2 cells/spacing")
                              .arg(fixedText(r.expectedShockCellSpacingExitDiam, 2), fixedText(r.cellsPerExpectedShockCell, 1)));
    }
    rows.emplace_back(QStringLiteral("Farfield net mass flux"), massFlowText(r.farfieldMassFlowKgS));
    rows.emplace_back(QStringLiteral("Downstream outlet mass flux"), massFlowText(r.outletMassFlowKgS));
    rows.emplace_back(QStringLiteral("Wall mass leakage"), massFlowText(r.wallMassFlowKgS));
    rows.emplace_back(QStringLiteral("Axis mass leakage"), massFlowText(r.axisMassFlowKgS));
    if (!r.massFlowSignConvention.isEmpty())
        rows.emplace_back(QStringLiteral("Mass-flow signs"), r.massFlowSignConvention);
    rows.emplace_back(QStringLiteral("Inlet mass flux"), massFlowText(r.inletMassFlowKgS));
    // Remains "n/a" unless both the inlet flow and the resulting fraction can be used.
    QString imbalance = QStringLiteral("n/a");
    // Guards the division: an inlet flow of 1e-9 kg/s or less in magnitude has no useful relative
    // error. NaN fails the comparison as well.
    if (std::fabs(r.inletMassFlowKgS) > 1e-9) {
        // The balance closes when the outlet, farfield, wall and axis flows add up to the inlet
        // flow. With inlet 2.0, outlet 1.5, farfield 0.46 and no leakage, the sum is 1.96, the
        // difference -0.04 and the fraction 0.02, shown as 2.0%. The absolute value drops the
        // sign, so a surplus and a deficit look alike.
        const double fraction = std::fabs((r.outletMassFlowKgS + r.farfieldMassFlowKgS + r.wallMassFlowKgS + r.axisMassFlowKgS -
                                           r.inletMassFlowKgS) /
                                          r.inletMassFlowKgS);
        // One non-finite flow among the four makes the whole sum non-finite, and the row then
        // keeps "n/a".
        if (std::isfinite(fraction))
            imbalance = fixedText(fraction * 100.0, 1) + QLatin1Char('%');
    }
    rows.emplace_back(QStringLiteral("Net mass imbalance"), imbalance);
}

}  // namespace

// Puts the table together from an optional pre-run part and exactly one of three endings: the
// played-back frame, the steady solve, or a hint on what to do next. The flags vouch for the
// pointers: transientFramesShown for in.transient, plumeDiagnostics for in.steady, as neither is
// tested here.
std::vector<FlowfieldDiagnosticsRow> flowfieldPlumeMassFlowRows(const FlowfieldBoundarySummaryInputs& in,
                                                                const FlowfieldBoundarySummaryFlags& flags,
                                                                const std::optional<FlowfieldPlumeDomainAdequacy>& adequacy)
{
    std::vector<FlowfieldDiagnosticsRow> rows;
    // Both are required: the domain must be enabled and the assessment present, as the optional is
    // dereferenced.
    if (flags.plumeDomain && adequacy)
        preRunRows(in, *adequacy, rows);
    // Playback is tested first, so it hides the steady rows even when a steady plume solve is
    // available.
    if (flags.transientFramesShown)
        transientRows(in, rows);
    else if (flags.plumeDiagnostics)
        steadyRows(*in.steady, in.meshSettings, rows);
    else
        rows.emplace_back(QStringLiteral("Expansion diagnostics"),
                          flags.plumeDomain ? QStringLiteral("Run the plume solve to compute Pe/Pa, plume angle, and boundary fluxes.")
                                            : QStringLiteral("Enable the plume domain and solve to compute expansion-regime diagnostics."));
    return rows;
}

// Label and value are both escaped, so a "<" in a solver text is displayed instead of being parsed
// as markup. No rows give an empty table.
QString flowfieldPlumeMassFlowTableHtml(const std::vector<FlowfieldDiagnosticsRow>& rows)
{
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='3' style='border-collapse:collapse;width:100%;'>");
    for (const FlowfieldDiagnosticsRow& row : rows)
        html += QStringLiteral("<tr><td>") + statusHtmlEscaped(row.first) + QStringLiteral("</td><td>") + statusHtmlEscaped(row.second) +
                QStringLiteral("</td></tr>");
    return html + QStringLiteral("</table>");
}

}  // namespace thlm
