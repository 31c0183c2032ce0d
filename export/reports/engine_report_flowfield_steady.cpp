// Section 3.1's steady branch: what a steady Flowfield Studio result says and how far it may be
// trusted, block by block, with every missing value named instead of shown as zero.
#include "export/reports/engine_report_sections.h"

#include "export/reports/report_number_text.h"
#include "export/reports/report_page_kit.h"

#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_result_adapters.h"
#include "flowfield/mesh/ambient_study.h"
#include "flowfield/mesh/standard_atmosphere.h"
#include "project/units.h"

#include <cmath>

namespace thlm {
namespace {

// Shorthand for the long arg chains below. Figures sent through it share one rule for values that
// cannot be shown, which lives in reportNumberOrNotAvailable, so a change there reaches this whole
// section.
QString g(double value, int digits)
{
    return reportNumberOrNotAvailable(value, digits);
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Only a truly empty string is replaced. A string of blanks counts as present and is printed as it
// stands, unlike the advisory messages further down, which are trimmed before the test.
QString orText(const QString& text, const QString& fallback)
{
    return text.isEmpty() ? fallback : text;
}

// For optional remarks: an empty text leaves no trace on the page. Where the reader must learn
// that something is missing, the blocks use a row with orText or a fixed phrase instead.
void noteIfSet(ReportPageContext& page, const QString& text)
{
    if (!text.isEmpty())
        drawReportParagraph(page, text);
}

// Drops the label together with the value, so the reader is not told that the entry was absent.
// Use it only for rows whose absence carries no meaning.
void rowIfSet(ReportPageContext& page, const QString& label, const QString& value)
{
    if (!value.isEmpty())
        drawReportKeyValue(page, label, value);
}

// Pairs what was requested with what was used for accuracy, turbulence and compute path, and
// prints the solver's own reasons next to each pair, so a silent substitution can be noticed.
void drawProvenance(ReportPageContext& page, const EulerSolverResult& r)
{
    drawReportKeyValue(page, QStringLiteral("Result state"), orText(r.resultState, QStringLiteral("not reported")));
    drawReportKeyValue(page, QStringLiteral("Converged flag"), flag(r.converged));
    drawReportKeyValue(page, QStringLiteral("Steady march run"), flag(r.marched));
    // A result can be valid and still hold nothing but its starting states. Without this sentence
    // the later blocks could be read as describing a solved field.
    if (r.valid && !r.marched)
        drawReportParagraph(page, QStringLiteral("Flowfield object contains only initialized seed states; no 2D steady field "
                                                 "was marched."));
    drawReportKeyValue(page, QStringLiteral("Stop reason"), orText(r.stopReason, QStringLiteral("not reported")));
    rowIfSet(page, QStringLiteral("Source model"), r.sourceModel);
    // The two-argument form of arg fills both places in one pass, so text in the first name cannot
    // be mistaken for the second marker.
    drawReportKeyValue(page, QStringLiteral("Accuracy requested / used"),
                       QStringLiteral("%1 / %2").arg(eulerAccuracyName(r.accuracyRequested), eulerAccuracyName(r.accuracyUsed)));
    if (!r.reconstructionMethod.isEmpty()) {
        QString text = QStringLiteral("Reconstruction: ") + r.reconstructionMethod;
        // The count is added only from one upwards: 3 gives "(3 degenerate-geometry location(s)
        // fluxed first-order)", while 0 leaves the method name alone. It depends on the outer test
        // too, so a count without a method name is not printed.
        if (r.gradientGeometryFallbacks >= 1)
            text += QStringLiteral(" (%1 degenerate-geometry location(s) fluxed first-order)").arg(r.gradientGeometryFallbacks);
        drawReportParagraph(page, text);
    }
    if (!r.viscousGradientMethod.isEmpty()) {
        QString text = QStringLiteral("Viscous gradients: ") + r.viscousGradientMethod;
        if (r.viscousGradientGeometryFallbacks >= 1)
            text += QStringLiteral(" (%1 face(s) kept the uncorrected average due to degenerate geometry)")
                        .arg(r.viscousGradientGeometryFallbacks);
        drawReportParagraph(page, text);
    }
    drawReportKeyValue(page, QStringLiteral("Turbulence requested / used"),
                       QStringLiteral("%1 / %2").arg(flowfieldTurbulenceModelName(r.turbulenceModelRequested),
                                                     flowfieldTurbulenceModelName(r.turbulenceModelUsed)));
    noteIfSet(page, r.turbulenceStatus);
    if (!r.turbulenceFallbackReason.isEmpty())
        drawReportParagraph(page, QStringLiteral("Turbulence fallback: ") + r.turbulenceFallbackReason);
    // The order of the tests matters. The whole-march GPU flag wins over the backend named in the
    // execution summary, and that wins over backendUsed. With the flag set and a summary naming
    // some other backend, the row still says "Metal GPU (whole march)".
    const QString used = r.gpuResidentMarchUsed                             ? QStringLiteral("Metal GPU (whole march)")
                         : !r.executionSummary.actualBackend.isEmpty() ? r.executionSummary.actualBackend
                                                                         : eulerExecutionBackendName(r.backendUsed);
    drawReportKeyValue(page, QStringLiteral("Compute path requested / used"),
                       QStringLiteral("%1 / %2").arg(eulerExecutionBackendName(r.backendRequested), used));
    drawReportKeyValue(page, QStringLiteral("Expected fastest path"), eulerExecutionBackendName(r.backendExpectedFastest));
    noteIfSet(page, r.backendSelectionStatus);
    noteIfSet(page, r.backendStatus);
    if (!r.backendFallbackReason.isEmpty())
        drawReportParagraph(page, QStringLiteral("Compute path note: ") + r.backendFallbackReason);
    // The execution summary carries its own fallback reason apart from the one on the result. Both
    // may be set, so each has its own wording and neither hides the other.
    if (!r.executionSummary.fallbackReason.isEmpty())
        drawReportParagraph(page, QStringLiteral("Compute path decision note: ") + r.executionSummary.fallbackReason);
    if (!r.executionSummary.unsupportedFeatureReason.isEmpty())
        drawReportParagraph(page, QStringLiteral("Compute path limitation: ") + r.executionSummary.unsupportedFeatureReason);
}

bool positiveFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

// Works out once whether anything was iterated and whether the final residuals can be used, then
// lets these two answers choose between figures and words in the rows that follow.
void drawResiduals(ReportPageContext& page, const EulerSolverResult& r)
{
    const EulerResidualHistory& h = r.residualHistory;
    // Either sign is enough: the march flag or a recorded iteration count. When both are missing,
    // the residual rows below say "not available" rather than show zeros that would look like full
    // convergence.
    const bool iterated = r.marched || h.iterations > 0;
    // One bad component spoils the set. With density, momentum and total at 1e-6 but energy NaN,
    // the result is false and the quality row cannot fall back to the milder wording.
    const bool finalsUsable = positiveFinite(h.finalDensity) && positiveFinite(h.finalMomentum)
                              && positiveFinite(h.finalEnergy) && positiveFinite(h.finalTotal);
    // The solver's own classification wins. Without it, "not classified" needs an iterated, valid
    // result with usable finals; every other combination gets the distrust wording. A marched
    // result with a NaN energy residual and no classification therefore ends at "poor".
    drawReportKeyValue(page, QStringLiteral("Residual quality"),
                       !r.residualQuality.isEmpty()               ? r.residualQuality
                       : (iterated && finalsUsable && r.valid) ? QStringLiteral("not classified")
                                                               : QStringLiteral("poor / do not trust detailed fields"));
    // The branches are ordered from most to least specific, and at most one is printed. A run that
    // iterated to usable finals but has no detail text prints nothing here.
    if (!r.residualQualityDetail.isEmpty())
        drawReportParagraph(page, r.residualQualityDetail);
    else if (iterated && !finalsUsable)
        drawReportParagraph(page, QStringLiteral("One or more final density, momentum, energy, or total residual values are "
                                                 "unavailable or non-finite; do not interpret detailed fields."));
    else if (!iterated)
        drawReportParagraph(page, QStringLiteral("No steady pseudo-time march was run."));

    drawReportKeyValue(page, QStringLiteral("Convergence classification"),
                       orText(r.convergenceClassification, QStringLiteral("not classified")));
    noteIfSet(page, r.convergenceClassificationDetail);
    if (!r.plumeConvergenceClassText.isEmpty()) {
        drawReportKeyValue(page, QStringLiteral("Plume steady/unsteady verdict"), r.plumeConvergenceClassText);
        noteIfSet(page, r.plumeConvergenceRecommendation);
    }
    drawReportKeyValue(page, QStringLiteral("Convergence measure"), eulerConvergenceMetricName(r.metricUsed));
    // Zero, negative and NaN values fail this comparison, and the row is then left out. Otherwise
    // a zero next to the tolerance would look like a criterion that was met.
    if (r.finalValue > 0.0)
        drawReportKeyValue(page, QStringLiteral("Convergence measure vs tolerance"),
                           QStringLiteral("%1 vs %2").arg(g(r.finalValue, 3), g(r.tolerance, 3)));
    noteIfSet(page, r.convergenceGateStatus);
    const EulerStateScaledUpdate& u = h.stateScaledUpdateFinal;
    // The recorded history decides, not the four numbers. When no update was recorded, zeros in
    // the final values would read as a field that had stopped changing, so the row states why
    // there is nothing to show.
    drawReportKeyValue(page, QStringLiteral("Normalized update rho / mom / energy / max"),
                       h.updateNormHistory.empty()
                           ? QStringLiteral("not recorded (the GPU march records the raw RHS only)")
                           : QStringLiteral("%1 / %2 / %3 / %4 (dimensionless)")
                                 .arg(g(u.density, 3), g(u.momentum, 3), g(u.energy, 3), g(u.max, 3)));
    noteIfSet(page, h.updateNormDefinition);
    // The density component stands in for the whole set: unless it is above zero, the row is
    // dropped.
    if (h.volumeNormalizedFinalL2.density > 0.0)
        drawReportKeyValue(page, QStringLiteral("Volume-normalized rho RHS L2"),
                           QStringLiteral("%1 kg/(m^3 s)").arg(g(h.volumeNormalizedFinalL2.density, 3)));
    drawReportKeyValue(page, QStringLiteral("Residual normalization"),
                       orText(h.normalizationMethod,
                              QStringLiteral("Normalized by first recorded marched RHS L2 residual sample over cells")));
    drawReportParagraph(page, orText(h.comparisonCaveat,
                                     QStringLiteral("Residual magnitude is normalized using the first recorded RHS L2 "
                                                    "sample over cells. Compare convergence trends and component behavior "
                                                    "before comparing this value directly to other CFD solvers.")));
    // Shared by the rows below that depend on a run having taken place, so they name the gap in
    // the same words.
    const QString na = QStringLiteral("not available");
    const EulerRawL2& raw = h.rawFinalL2;
    drawReportKeyValue(page, QStringLiteral("Raw final density / momentum / energy / total L2"),
                       iterated ? QStringLiteral("%1 / %2 / %3 / %4")
                                      .arg(g(raw.density, 3), g(raw.momentum, 3), g(raw.energy, 3), g(raw.total, 3))
                                : na);
    drawReportKeyValue(page, QStringLiteral("Final density / total residual"),
                       iterated ? QStringLiteral("%1 / %2").arg(g(h.finalDensity, 3), g(h.finalTotal, 3)) : na);
    drawReportKeyValue(page, QStringLiteral("Residual drop density / total"),
                       iterated ? QStringLiteral("%1 / %2 orders").arg(g(h.dropOrders.density, 3), g(h.dropOrders.total, 3))
                                : na);
    if (!h.trend.isEmpty())
        drawReportKeyValue(page, QStringLiteral("Recent residual trend"), h.trend + QStringLiteral(" - ") + h.trendDetail);
    drawReportKeyValue(page, QStringLiteral("CFL history summary"), orText(r.cflSummary, na));
    rowIfSet(page, QStringLiteral("Positivity/CFL recovery"), r.positivityRecoveryStatus);
    // This row tests the march flag alone, not the wider iterated condition. A result with
    // recorded iterations but no march shows its residuals above and "not available" here.
    drawReportKeyValue(page, QStringLiteral("Mass balance"),
                       r.marched ? QStringLiteral("%1 - %2").arg(eulerMassImbalancePercentText(r), eulerMassBalanceShownText(r))
                                 : na);
    // Explains how the interior tolerance can be met while the field is still not called
    // converged. The 5-20% band is fixed text and the flag is set by the solver, so a change to
    // the solver's band needs a change here too.
    if (r.convergedWithPreliminaryImbalance)
        drawReportParagraph(page, QStringLiteral("The interior convergence tolerance was met, but the open-boundary mass "
                                                 "imbalance is preliminary (5-20%); this field is reported as preliminary, "
                                                 "NOT converged, and is viewable for qualitative inspection only."));
}

// Two independent blocks, each behind its own available flag: the integrals over the outlet plane
// and the wall separation screen. Either can appear without the other.
void drawExitPlane(ReportPageContext& page, const EulerSolverResult& r)
{
    const EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    if (e.available) {
        // Built before the branch because both labels use it. Mass flow and mean Mach number have
        // a meaning on any outlet plane, whereas the thrust, exhaust velocity and coefficient rows
        // are kept for a plane marked as the nozzle exit.
        const QString flow = QStringLiteral("%1 kg/s / %2").arg(g(e.massFlowKgS, 4), g(e.massAvgMach, 4));
        if (e.isNozzleExit) {
            drawReportKeyValue(page, QStringLiteral("Exit-plane vacuum thrust"), QStringLiteral("%1 N").arg(g(e.vacuumThrustN, 4)));
            if (e.ambientAvailable)
                drawReportKeyValue(page, QStringLiteral("Exit-plane thrust at ambient"),
                                   QStringLiteral("%1 N").arg(g(e.ambientThrustN, 4)));
            drawReportKeyValue(page, QStringLiteral("Effective exhaust velocity / Isp(vac)"),
                               QStringLiteral("%1 m/s / %2 s").arg(g(e.effectiveExhaustVelocityMS, 4), g(e.equivalentVacuumIspS, 4)));
            // A coefficient that is zero, negative or NaN drops the row. The ambient figure is
            // added only when an ambient pressure was available, so a vacuum-only result does not
            // show an unset ambient coefficient.
            if (e.cfVacuum > 0.0)
                drawReportKeyValue(page, QStringLiteral("Thrust coefficient Cf"),
                                   e.ambientAvailable ? QStringLiteral("%1 (vacuum) / %2 (ambient)")
                                                            .arg(reportNumberOrNotAvailable(e.cfVacuum, 4),
                                                                 reportNumberOrNotAvailable(e.cfAmbient, 4))
                                                      : QStringLiteral("%1 (vacuum)").arg(reportNumberOrNotAvailable(e.cfVacuum, 4)));
            drawReportKeyValue(page, QStringLiteral("Exit mass flow / mass-avg Mach"), flow);
        } else {
            drawReportKeyValue(page, QStringLiteral("Outlet-plane mass flow / mass-avg Mach"), flow);
        }
        noteIfSet(page, e.note);
    }
    const EulerWallSeparationScreen& s = r.wallSeparationScreen;
    if (s.available) {
        // The ratio is written out in both texts, not read from the result. For an ambient
        // pressure of 101325 Pa the limit is 0.583 x 101325, about 59070 Pa, so a wall pressure of
        // 50000 Pa would be below it. The onset position is printed only when the screen is
        // flagged.
        drawReportKeyValue(page, QStringLiteral("Flow-separation screen (heuristic)"),
                           s.flagged ? QStringLiteral("risk flagged at x/L %1 (fixed-ratio p_w<0.583*p_a)").arg(g(s.onsetXOverL, 3))
                                     : QStringLiteral("not flagged (wall p >= 0.583*p_a)"));
        noteIfSet(page, s.note);
    }
}

// Reports only the two ends of the ambient study, sea level and vacuum, plus the separation onset
// in between. It draws nothing when the study yields no rows.
void drawAltitudeStudy(ReportPageContext& page, const EulerSolverResult& r)
{
    const std::vector<AmbientStudyRow> rows = eulerAmbientAltitudeStudy(r);
    // This must stay ahead of the front and back calls below, which are undefined on an empty
    // vector.
    if (rows.empty())
        return;
    // Lack of convergence does not suppress the figures. The caution is drawn first so that it is
    // read before them.
    if (!r.converged)
        drawReportParagraph(page, QStringLiteral("Altitude study is based on a NON-CONVERGED solve — indicative only; improve "
                                                 "convergence before using these numbers."));
    // Relies on the study's row order, sea level first and vacuum last. If that order changed, the
    // figures would appear under the wrong labels. Both references point into the local vector,
    // which lives until the function ends.
    const AmbientStudyRow& sea = rows.front();
    const AmbientStudyRow& vacuum = rows.back();
    drawReportKeyValue(page, QStringLiteral("Altitude study — sea level"),
                       QStringLiteral("thrust %1, Cf %2, Isp %3, %4")
                           .arg(reportThrustText(sea.ambientThrustN),
                                sea.cfAvailable ? g(sea.cfAmbient, 3) : QStringLiteral("n/a"), reportAmbientIspText(sea),
                                QString::fromUtf8(expansionRegimeLabel(sea.regime))));
    drawReportKeyValue(page, QStringLiteral("Altitude study — vacuum"),
                       QStringLiteral("thrust %1, Isp %2").arg(reportThrustText(vacuum.ambientThrustN), reportAmbientIspText(vacuum)));
    // Zero, a negative value or NaN is treated as no onset, and the row is left out. Only a
    // positive pressure is passed on to be turned into an altitude.
    const double onset = separationOnsetAmbientPressurePa(eulerAmbientStudyInputs(r));
    if (onset > 0.0)
        drawReportKeyValue(page, QStringLiteral("Altitude study — separation screen"), reportSeparationOnsetText(onset));
    // The limits here are plain text: 0.583 for separation and 0.90-1.10 for the near-optimal
    // band, where an exit pressure of 95 kPa against 100 kPa ambient gives 0.95 and lies inside.
    // They have to be kept in step by hand with the code that applies them.
    drawReportParagraph(page, QStringLiteral("Off-design pressure-thrust estimate from the inviscid vacuum-basis exit-plane "
                                             "integrals (no CFD re-run); thrust at ambient assumes the nozzle flows full. "
                                             "Separation is a fixed-ratio screen (p_wall < 0.583*p_a; more conservative "
                                             "than the Summerfield criterion, about 0.4; published criteria scatter "
                                             "+/-20-30%), a heuristic flag. The near-optimal Pe/Pa band (0.90-1.10) is a "
                                             "convention, not a standard. Atmosphere: US Standard Atmosphere 1976. "
                                             "Preliminary — not validated thrust."));
}

void drawReferenceAndMesh(ReportPageContext& page, const EulerSolverResult& r)
{
    const Quasi1dReferenceComparison& q = r.quasi1dReference;
    // Availability is tested first, since applicability says nothing about a missing comparison.
    // "Not applicable" affects only the wording: the reference figures below are still printed.
    drawReportKeyValue(page, QStringLiteral("Quasi-1D reference"),
                       !q.available   ? QStringLiteral("not available")
                       : q.applicable ? QStringLiteral("applicable sanity check")
                                      : QStringLiteral("not applicable as pass/fail"));
    // Printed outside the availability test, so a result without a reference can still say why.
    noteIfSet(page, q.applicability);
    if (q.available) {
        drawReportKeyValue(page, QStringLiteral("Reference exit Mach / pressure"),
                           QStringLiteral("%1 / %2").arg(g(q.exitMachReference, 4), formatPressure(q.exitPressureReferencePa)));
        // With a 2D value the agreement note follows the figures; without one, the status text
        // takes their place and the 2D figures are not shown as zeros.
        if (q.comparison2dAvailable) {
            drawReportKeyValue(page, QStringLiteral("2D near-exit Mach / pressure"),
                               QStringLiteral("%1 / %2").arg(g(q.exitMach2d, 4), formatPressure(q.exitPressure2dPa)));
            noteIfSet(page, q.areaMachAgreementNote);
        } else {
            noteIfSet(page, q.comparisonStatus);
        }
        noteIfSet(page, q.interpretationNote);
    }
    const MeshRefinementNote& m = r.meshRefinement;
    drawReportKeyValue(page, QStringLiteral("Mesh/refinement status"),
                       m.available ? m.refinementStatus : QStringLiteral("not available"));
    if (m.available) {
        // The cell count comes from the note and is not multiplied out here. A note holding 10000,
        // 200 and 50 appears as "10000 (200 x 50)".
        drawReportKeyValue(page, QStringLiteral("Mesh cells (axial x radial)"),
                           QStringLiteral("%1 (%2 x %3)").arg(m.cellCount).arg(m.axialCells).arg(m.radialCells));
        noteIfSet(page, m.recommendation);
    }
}

void drawPlumeDomain(ReportPageContext& page, const EulerSolverResult& r)
{
    // Any one sign of a plume domain is enough: a flag, a length above zero or a non-empty text.
    // When all are at rest the block is skipped, so a nozzle-only result does not get a list of
    // empty domain rows. A new domain field needs adding here if it should open the block by
    // itself.
    const bool metadata = r.plumeDiagnosticsAvailable || r.fullExternalAmbientDomain || r.fullUpstreamAmbientBoundaryBehindExit
                          || r.upstreamAmbientOffsetExitDiam > 0.0 || r.downstreamFarfieldLengthExitDiam > 0.0
                          || r.radialFarfieldHeightExitDiam > 0.0 || r.nozzleLipClearanceExitDiam > 0.0
                          || r.plumeSeamFlareTangent > 0.0 || !r.domainPreset.isEmpty()
                          || !r.upstreamBoundaryPlacement.isEmpty() || !r.externalBoundaryShape.isEmpty();
    if (metadata) {
        // Domain data may exist without the physics diagnostics. The lengths are shown only with
        // the diagnostics, and the other wording tells the reader that just the geometry
        // description follows.
        drawReportKeyValue(page, QStringLiteral("Plume domain"),
                           r.plumeDiagnosticsAvailable
                               ? QStringLiteral("%1 De length, %2 De farfield radius")
                                     .arg(reportFixed(r.plumeLengthExitDiamActual, 2),
                                          reportFixed(r.plumeFarfieldRadiusExitDiamActual, 2))
                               : QStringLiteral("physics diagnostics unavailable; domain metadata only"));
        rowIfSet(page, QStringLiteral("Domain preset"), r.domainPreset);
        if (r.plumeSeamFlareTangent > 0.0)
            drawReportKeyValue(page, QStringLiteral("Plume seam-flare anchor"),
                               QStringLiteral("%1 (downstream mesh-refinement placement)").arg(reportFixed(r.plumeSeamFlareTangent, 3)));
        // Offset and lip clearance appear only in the "yes" case, because they describe a plane
        // that otherwise does not exist. Both are in exit diameters, not metres.
        drawReportKeyValue(page, QStringLiteral("Full upstream ambient plane"),
                           r.fullUpstreamAmbientBoundaryBehindExit
                               ? QStringLiteral("yes, %1 De behind exit; lip clearance %2 De")
                                     .arg(reportFixed(r.upstreamAmbientOffsetExitDiam, 2),
                                          reportFixed(r.nozzleLipClearanceExitDiam, 2))
                               : QStringLiteral("no"));
        rowIfSet(page, QStringLiteral("External boundary shape"), r.externalBoundaryShape);
        noteIfSet(page, r.upstreamBoundaryPlacement);
    }
    // The same flag also opens the block above, so these rows always follow a "Plume domain" row.
    if (r.plumeDiagnosticsAvailable) {
        drawReportKeyValue(page, QStringLiteral("Plume regime / Pe/Pa"),
                           QStringLiteral("%1 / %2").arg(r.expansionRegime, g(r.exitToAmbientPressureRatio, 4)));
        rowIfSet(page, QStringLiteral("Plume domain adequacy"), r.domainAdequacy);
    }
    const DensityGradientDiagnostic& d = r.densityGradientDiagnostic;
    if (d.available) {
        // The unit is a density in kg/m^3 divided by a length in m: a change of 0.5 kg/m^3 over
        // 0.01 m is 50 kg/m^4.
        drawReportKeyValue(page, QStringLiteral("Max density-gradient location"),
                           QStringLiteral("%1 kg/m^4 at x=%2 m, r=%3 m (%4)")
                               .arg(g(d.maxGradientKgM4, 4), g(d.xM, 5), g(d.rM, 5), d.region));
        drawReportKeyValue(page, QStringLiteral("Density-gradient boundary risk"),
                           d.nearComputationalBoundary ? QStringLiteral("yes") : QStringLiteral("no"));
        noteIfSet(page, d.interpretation);
    }
}

void drawBoundariesAndAdvisories(ReportPageContext& page, const EulerSolverResult& r)
{
    if (!r.boundaryConditions.empty()) {
        drawReportKeyValue(page, QStringLiteral("Boundary groups"), QString::number(r.boundaryConditions.size()));
        // One row per group, with any warning boxed directly beneath it. The box title repeats the
        // boundary name, so the warning can still be matched to its group.
        for (const EulerBoundaryConditionSummaryEntry& b : r.boundaryConditions) {
            drawReportKeyValue(page, b.boundary,
                               QStringLiteral("%1, faces %2 - %3").arg(b.type).arg(b.faceCount).arg(b.pressureTreatment));
            if (!b.warning.isEmpty())
                drawReportNotesBox(page, QStringLiteral("Flowfield boundary warning - %1").arg(b.boundary), b.warning,
                                   reportcolor::amber());
        }
    }
    if (r.warnings.empty())
        return;
    page.y += 4;
    // Counts with the same trimmed test as the drawing loop below, so the number announced equals
    // the items printed. The messages "a", "  " and "b" give 2. Change both tests together.
    int count = 0;
    for (const EulerSolverWarning& w : r.warnings)
        count += w.message.trimmed().isEmpty() ? 0 : 1;
    if (count == 0)
        return;
    drawReportKeyValue(page, QStringLiteral("Flowfield advisories"), QStringLiteral("%1 item(s)").arg(count));
    for (const EulerSolverWarning& w : r.warnings) {
        if (w.message.trimmed().isEmpty())
            continue;
        // Blocking warnings get the amber box and the others a plain line. They keep the order in
        // which the solver stored them; blocking ones are not moved to the front.
        if (w.blocking)
            drawReportNotesBox(page, QStringLiteral("Flowfield (blocking)"), w.message, reportcolor::amber());
        else
            drawReportParagraph(page, QStringLiteral("- ") + w.message);
    }
}

}  // namespace

// The row's own flag is tested before the number is looked at, so an impulse the study did not
// provide is not printed from an unset field. A finite value is shown without decimals. Being
// outside the unnamed namespace, the function can be linked from other files.
QString reportAmbientIspText(const AmbientStudyRow& row)
{
    if (!row.ispAvailable)
        return QStringLiteral("n/a");
    return (std::isfinite(row.equivalentIspS) ? reportFixed(row.equivalentIspS, 0) : QStringLiteral("Not available"))
           + QStringLiteral(" s");
}

// Turns an onset pressure into an altitude a reader can picture. Ambient pressure falls with
// height, so the flagged range lies below the altitude found: an onset near 54000 Pa corresponds
// to about 5 km, giving "flagged below ~5.0 km". A non-finite altitude is taken to mean that the
// onset is not reached even at sea level.
QString reportSeparationOnsetText(double onsetAmbientPa)
{
    const double h = standardAtmosphereAltitudeForPressureM(onsetAmbientPa);
    if (!std::isfinite(h))
        return QStringLiteral("clear down to sea level (no row flagged)");
    return QStringLiteral("flagged below ~%1 km").arg(reportFixed(h / 1000.0, 1));
}

// The null test comes first and guards the rest, so callers may dereference the pointer once this
// returns true. One sign is enough: a failed run with nothing but a status text still counts,
// which lets the report state its reason.
bool flowfieldResultHoldsContent(const EulerSolverResult* r)
{
    return r
           && (r->valid || r->marched || !r->status.isEmpty() || !r->yPlusStatus.isEmpty()
               || !r->wallStations.empty());
}

// Needs an existing result, since it takes a reference. The blocks share only the page and the
// unchanged result, so their order here is simply the order on the page. The opening caution is
// drawn whatever the result holds.
void drawFlowfieldSteadyBranch(ReportPageContext& page, const EulerSolverResult& r)
{
    drawReportParagraph(page, QStringLiteral("Flowfield Studio is preliminary frozen-gamma steady CFD. Domain, "
                                             "boundary-condition, residual, and mesh-refinement diagnostics below are "
                                             "sanity checks, not validation."));
    drawProvenance(page, r);
    drawResiduals(page, r);
    drawExitPlane(page, r);
    drawAltitudeStudy(page, r);
    drawReferenceAndMesh(page, r);
    drawPlumeDomain(page, r);
    drawBoundariesAndAdvisories(page, r);
}

}  // namespace thlm
