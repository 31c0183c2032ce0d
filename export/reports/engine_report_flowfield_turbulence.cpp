// Sections 3.2, 3.3 and 3.3b of the engine report: the near-wall resolution of a steady Flowfield
// Studio result and what its turbulence model did, with every missing value named.
#include "export/reports/engine_report_sections.h"

#include "export/reports/report_number_text.h"
#include "export/reports/report_page_kit.h"

#include "flowfield/euler/euler_solver_result.h"
#include "project/units.h"

#include <cmath>

namespace thlm {
namespace {

// Has the same body as the helper in the steady section. Both sit in unnamed namespaces, so they
// do not clash at link time, but a change to one does not reach the other.
QString g(double value, int digits)
{
    return reportNumberOrNotAvailable(value, digits);
}

// Tests for NaN and infinity before formatting, so an unset wall distance is named instead of
// appearing as a length with units.
QString lengthOrNotAvailable(double metres)
{
    return std::isfinite(metres) ? formatLengthWithUnits(metres) : QStringLiteral("Not available");
}

void rowIfSet(ReportPageContext& page, const QString& label, const QString& value)
{
    if (!value.isEmpty())
        drawReportKeyValue(page, label, value);
}

// Picks wall messages by their wording, since this test looks at nothing but the text. One
// matching fragment is enough and case is ignored: "Max Y+ is 45" matches through "y+", while
// "inlet pressure low" matches nothing. Rewording a solver warning can therefore move it in or out
// of the wall-quality list.
bool wallRelated(const QString& message)
{
    // The comparison does not treat a hyphen as a space, which is why "wall resolved" and
    // "wall-resolved" are both listed. The words are read as Latin-1.
    for (const char* word : {"y+", "wall-quality", "near-wall", "wall-normal", "wall resolved", "wall-resolved"})
        if (message.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// Short names for the two models this file reports on. The note, the section functions and the
// choice between them all compare against these.
constexpr auto kSa = FlowfieldTurbulenceModel::SpalartAllmaras;
constexpr auto kSst = FlowfieldTurbulenceModel::KOmegaSst;

// Drawn when the model was requested or used, so it must cover a request that was not carried out.
// In that case the solved figures are left out instead of being printed as zeros.
void drawSaSection(ReportPageContext& page, const EulerSolverResult& r)
{
    // Looks at the model used, not the one requested. This one answer drives the wording and most
    // of the rows below.
    const bool ran = r.turbulenceModelUsed == kSa;
    drawReportHeading(page, QStringLiteral("3.3  Flowfield Studio Turbulence Model — Spalart-Allmaras-based RANS (SA-noft2)"));
    drawReportParagraph(page, ran ? QStringLiteral("Spalart-Allmaras-based one-equation RANS (SA-noft2) solved a transported "
                                                   "eddy-viscosity (nu_tilde) equation and coupled turbulent viscosity into the "
                                                   "viscous fluxes. This is a PRELIMINARY engineering model, not validated CFD "
                                                   "and not a full validated-CFD turbulence model.")
                                  : QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) was requested but did not run; the "
                                                   "reason is reported below. No turbulent viscosity was applied."));
    drawReportKeyValue(page, QStringLiteral("Physics model"), QStringLiteral("RANS"));
    drawReportKeyValue(page, QStringLiteral("Turbulence model"),
                       QStringLiteral("Spalart-Allmaras-based (one-equation, nu_tilde, SA-noft2: standard fv1/fv2/fw, "
                                      "vorticity production)"));
    drawReportKeyValue(page, QStringLiteral("Status"), ran ? QStringLiteral("preliminary — ran") : QStringLiteral("preliminary — did not run"));
    if (!ran && !r.turbulenceFallbackReason.isEmpty())
        drawReportNotesBox(page, QStringLiteral("SA did not run"), r.turbulenceFallbackReason, reportcolor::amber());
    // These two rows stand outside the test for a completed run, so they also appear for a model
    // that did not run if the solver filled them in. The SST section shows its counterparts only
    // after a run.
    rowIfSet(page, QStringLiteral("Formulation"), r.saFormulationStatus);
    rowIfSet(page, QStringLiteral("Constants used"), r.saConstants);
    if (ran) {
        drawReportKeyValue(page, QStringLiteral("Wall treatment"),
                           r.wallTreatment.isEmpty() ? QStringLiteral("wall-resolved no-slip; wall nu_tilde=0") : r.wallTreatment);
        // The value is fixed text, not read from the result. If the solver's constant changes,
        // this line has to change with it, as does the same line in the SST section.
        drawReportKeyValue(page, QStringLiteral("Turbulent Prandtl number"), QStringLiteral("0.90 (constant)"));
        rowIfSet(page, QStringLiteral("Coupling"), r.saEnergyCoupling);
    }
    // The model's destruction term depends on the distance to the wall, so a bad distance field
    // matters even when no solve took place. For a run that did not start, a status text is enough
    // to bring up the row, and an invalid field is shown as "INVALID" followed by that text.
    if (ran || !r.wallDistanceStatus.isEmpty())
        drawReportKeyValue(page, QStringLiteral("Wall-distance field"),
                           r.wallDistanceValid ? (r.wallDistanceStatus.isEmpty() ? QStringLiteral("valid") : r.wallDistanceStatus)
                                               : QStringLiteral("INVALID — %1").arg(r.wallDistanceStatus));
    if (ran) {
        drawReportKeyValue(page, QStringLiteral("nu_tilde min / mean / max (m^2/s)"),
                           QStringLiteral("%1 / %2 / %3").arg(g(r.minNuTilde, 4), g(r.meanNuTilde, 4), g(r.maxNuTilde, 4)));
        drawReportKeyValue(page, QStringLiteral("mu_t min / mean / max (Pa-s)"),
                           QStringLiteral("%1 / %2 / %3")
                               .arg(g(r.minTurbulentViscosityPaS, 4), g(r.meanTurbulentViscosityPaS, 4),
                                    g(r.maxTurbulentViscosityPaS, 4)));
        // Compares turbulent with molecular viscosity: 9e-3 Pa-s against 1.8e-5 Pa-s is a ratio of
        // 500. The maximum is taken from the result and is not formed here from the row above.
        drawReportKeyValue(page, QStringLiteral("max mu_t / mu"), g(r.maxTurbulentViscosityRatio, 2));
        // The best value is listed beside the final one because a residual can climb again.
        // Initial 1e-2, final 1e-4 and best 1e-6 mean that it ended a hundred times above its
        // lowest point.
        drawReportKeyValue(page, QStringLiteral("SA residual (initial / final / best)"),
                           QStringLiteral("%1 / %2 / %3").arg(g(r.saInitialResidual, 3), g(r.saFinalResidual, 3), g(r.saBestResidual, 3)));
        // This flag belongs to the turbulence equation and is separate from the flow's converged
        // flag, so the flow may be reported as converged while this row says it is not.
        drawReportKeyValue(page, QStringLiteral("SA turbulence convergence"),
                           r.saConverged ? QStringLiteral("converged (nu_tilde residual < tol)")
                                         : QStringLiteral("NOT converged — turbulent viscosity/wall loads are preliminary"));
        if (!r.saConverged && !r.saConvergenceStatus.isEmpty())
            drawReportNotesBox(page, QStringLiteral("SA turbulence not converged"), r.saConvergenceStatus, reportcolor::amber());
        // Counts that were not read back are described in words, since zeros would claim that no
        // cell was clamped. The suffix brings its own leading spaces and is empty when clamping
        // was minor: 12 low cells judged significant give "low 12 / high 0 / invalid 0
        // (significant)".
        drawReportKeyValue(page, QStringLiteral("SA clamp / invalid cells (last step)"),
                           r.saClampCountsAvailable
                               ? QStringLiteral("low %1 / high %2 / invalid %3%4")
                                     .arg(r.saClampedLowCells)
                                     .arg(r.saClampedHighCells)
                                     .arg(r.saInvalidCellsDetected)
                                     .arg(r.saClampingSignificant ? QStringLiteral("  (significant)") : QString())
                               : QStringLiteral("not read back from the GPU march (the same clamps are applied)"));
    }
    drawReportKeyValue(page, QStringLiteral("Validation status"), QStringLiteral("not externally validated — engineering comparison only"));
    // Leaves room for the next heading. The section functions in this file end with the same step.
    page.y += 10;
}

// Follows the same plan as the Spalart-Allmaras section but reads its own set of sst fields.
// Mixing the two sets would print one model's viscosity under the other's heading.
void drawSstSection(ReportPageContext& page, const EulerSolverResult& r)
{
    const bool ran = r.turbulenceModelUsed == kSst;
    drawReportHeading(page, QStringLiteral("3.3b  Flowfield Studio Turbulence Model — k-omega SST RANS"));
    // The arg call belongs to the second text alone, because a member call binds tighter than the
    // conditional operator. The text for a model that did not run has no marker and needs none.
    drawReportParagraph(page, !ran ? QStringLiteral("k-omega SST was requested but did not run; the reason is reported below. "
                                                    "No turbulent viscosity was applied.")
                                   : QStringLiteral("k-omega SST (Menter shear-stress transport) solved two transported scalars "
                                                    "(k, omega) with F1/F2 blending and the eddy-viscosity limiter, coupling "
                                                    "turbulent viscosity into the viscous fluxes. PRELIMINARY engineering model, "
                                                    "not validated CFD; %1.")
                                         .arg(r.gpuResidentMarchUsed
                                                  ? QStringLiteral("Metal GPU steady march (float32, checked against the CPU at "
                                                                   "the start of the run and by the app's own tests)")
                                                  : QStringLiteral("steady CPU march (float64)")));
    drawReportKeyValue(page, QStringLiteral("Physics model"), QStringLiteral("RANS"));
    drawReportKeyValue(page, QStringLiteral("Turbulence model"),
                       QStringLiteral("k-omega SST (two-equation k/omega, Menter F1/F2 blending + eddy-viscosity limiter)"));
    drawReportKeyValue(page, QStringLiteral("Status"), ran ? QStringLiteral("preliminary — ran") : QStringLiteral("preliminary — did not run"));
    // Without a run, only the reason and the closing validation row remain. Everything that
    // describes the solve sits in the other branch.
    if (!ran) {
        if (!r.turbulenceFallbackReason.isEmpty())
            drawReportNotesBox(page, QStringLiteral("k-omega SST did not run"), r.turbulenceFallbackReason, reportcolor::amber());
    } else {
        rowIfSet(page, QStringLiteral("Formulation"), r.sstFormulationStatus);
        rowIfSet(page, QStringLiteral("Constants used"), r.sstConstants);
        // Unlike the Spalart-Allmaras section, there is no default wording here: an empty wall
        // treatment leaves the row out.
        rowIfSet(page, QStringLiteral("Wall treatment"), r.wallTreatment);
        drawReportKeyValue(page, QStringLiteral("Turbulent Prandtl number"), QStringLiteral("0.90 (constant)"));
        rowIfSet(page, QStringLiteral("Coupling"), r.sstEnergyCoupling);
        drawReportKeyValue(page, QStringLiteral("k min / mean / max (m^2/s^2)"),
                           QStringLiteral("%1 / %2 / %3").arg(g(r.minK, 4), g(r.meanK, 4), g(r.maxK, 4)));
        drawReportKeyValue(page, QStringLiteral("omega min / mean / max (1/s)"),
                           QStringLiteral("%1 / %2 / %3").arg(g(r.minOmega, 4), g(r.meanOmega, 4), g(r.maxOmega, 4)));
        // As a check on magnitude, the eddy viscosity before the limiter is density x k / omega:
        // 1.2 kg/m^3 x 10 m^2/s^2 / 1e4 1/s gives 1.2e-3 Pa-s. The three values need not come from
        // the cells that supplied the k and omega extremes above.
        drawReportKeyValue(page, QStringLiteral("mu_t min / mean / max (Pa-s)"),
                           QStringLiteral("%1 / %2 / %3")
                               .arg(g(r.sstMinTurbulentViscosityPaS, 4), g(r.sstMeanTurbulentViscosityPaS, 4),
                                    g(r.sstMaxTurbulentViscosityPaS, 4)));
        drawReportKeyValue(page, QStringLiteral("max mu_t / mu"), g(r.sstMaxTurbulentViscosityRatio, 2));
        drawReportKeyValue(page, QStringLiteral("SST residual k (initial / final)"),
                           QStringLiteral("%1 / %2").arg(g(r.kInitialResidual, 3), g(r.kFinalResidual, 3)));
        drawReportKeyValue(page, QStringLiteral("SST residual omega (initial / final)"),
                           QStringLiteral("%1 / %2").arg(g(r.omegaInitialResidual, 3), g(r.omegaFinalResidual, 3)));
        drawReportKeyValue(page, QStringLiteral("SST convergence"),
                           r.sstConverged ? QStringLiteral("converged (k and omega residuals < tol)")
                                          : QStringLiteral("NOT converged — turbulence is preliminary"));
        if (!r.sstConverged && !r.sstConvergenceStatus.isEmpty())
            drawReportNotesBox(page, QStringLiteral("k-omega SST not converged"), r.sstConvergenceStatus, reportcolor::amber());
        // Uses the same flag as the opening paragraph, so the two statements about where the march
        // ran agree. Keep both on that flag, and keep their wording about the checks in line.
        drawReportKeyValue(page, QStringLiteral("Execution"),
                           r.gpuResidentMarchUsed
                               ? QStringLiteral("Metal GPU steady march (float32): k, omega, mu_t, and residuals advanced on "
                                                "the GPU; checked against the CPU at the start of the run (SST-aware flux "
                                                "comparison), with whole-march agreement checked by the app's own tests — the "
                                                "periodic and final checks do not cover SST")
                               : QStringLiteral("steady CPU march (float64); the Metal GPU SST march is also available and is "
                                                "checked against the CPU by the app's own tests"));
    }
    drawReportKeyValue(page, QStringLiteral("Validation status"), QStringLiteral("not externally validated — engineering comparison only"));
    page.y += 10;
}

}  // namespace

// Chooses the caveat by the model that was used. A requested model that did not run gets the last
// text, and so does a null or contentless result, because both earlier branches test content
// before they touch the pointer.
QString flowfieldWallQualityNote(const EulerSolverResult* flowfield)
{
    const bool content = flowfieldResultHoldsContent(flowfield);
    if (content && flowfield->turbulenceModelUsed == kSa)
        return QStringLiteral("Wall-quality y+ values are preliminary Flowfield Studio diagnostics from a preliminary "
                              "Spalart-Allmaras-based RANS (SA-noft2) solve. They are not validated CFD.");
    // With SST the transport equations were solved (section 3.3b); the y+ values themselves rest on
    // the laminar wall-shear estimate, so the note says both.
    if (content && flowfield->turbulenceModelUsed == kSst)
        return QStringLiteral("Wall-quality y+ values are preliminary Flowfield Studio diagnostics from a preliminary k-omega "
                              "SST RANS solve: k and omega were solved (section 3.3b), while the y+ basis is the laminar "
                              "wall-shear estimate named below. They are not validated CFD.");
    return QStringLiteral("Wall-quality y+ values are preliminary Flowfield Studio diagnostics only. They are not validated "
                          "RANS, and no turbulence transport equation is solved.");
}

// This section is drawn even for a null result, unlike the turbulence sections, so the reader
// finds the reason for missing wall data in its usual place.
void writeFlowfieldWallQualitySection(ReportPageContext& page, const EulerSolverResult* flowfield)
{
    const bool content = flowfieldResultHoldsContent(flowfield);
    drawReportHeading(page, QStringLiteral("3.2  Flowfield Studio Wall Quality"));
    drawReportParagraph(page, flowfieldWallQualityNote(flowfield));
    // Every read of the result in these rows comes after the content test, which short-circuits on
    // null. Turning the operands round would dereference a null pointer.
    drawReportKeyValue(page, QStringLiteral("Availability / status"),
                       content && !flowfield->yPlusStatus.isEmpty()
                           ? flowfield->yPlusStatus
                           : QStringLiteral("wall quality unavailable: requires converged viscous wall result"));
    drawReportKeyValue(page, QStringLiteral("Basis label"),
                       content && !flowfield->yPlusBasis.isEmpty() ? flowfield->yPlusBasis : QStringLiteral("not available"));
    drawReportKeyValue(page, QStringLiteral("Validation status"), QStringLiteral("not validated RANS"));
    // Numbers appear only when the solver marks y+ as available. The reference is bound inside
    // this branch because the pointer is known to be set here and not before.
    if (content && flowfield->yPlusAvailable) {
        const EulerSolverResult& r = *flowfield;
        drawReportKeyValue(page, QStringLiteral("Wall station count"), QString::number(r.yPlusStations));
        drawReportKeyValue(page, QStringLiteral("y+ min / average / max"),
                           QStringLiteral("%1 / %2 / %3").arg(g(r.minYPlus, 5), g(r.meanYPlus, 5), g(r.maxYPlus, 5)));
        drawReportKeyValue(page, QStringLiteral("First-cell wall-normal distance min / max"),
                           QStringLiteral("%1 / %2").arg(lengthOrNotAvailable(r.minWallDistanceM), lengthOrNotAvailable(r.maxWallDistanceM)));
        // Both the flag and a finite value are required. The ratio compares neighbouring cell
        // heights away from the wall: 2.0 micrometres followed by 2.4 gives 1.2.
        drawReportKeyValue(page, QStringLiteral("Wall-normal growth ratio estimate"),
                           r.wallGrowthAvailable && std::isfinite(r.wallGrowthRatio) ? g(r.wallGrowthRatio, 4)
                                                                                     : QStringLiteral("Not available"));
        drawReportKeyValue(page, QStringLiteral("Wall refinement recommendation"),
                           r.wallQuality.isEmpty() ? QStringLiteral("No recommendation generated") : r.wallQuality);
    } else {
        drawReportParagraph(page, QStringLiteral("No y+ values are reported here because wall quality requires a converged "
                                                 "viscous wall result. Inviscid, un-marched, non-converged, and wall-less "
                                                 "Flowfield Studio runs intentionally export the reason instead of zeros."));
    }
    // Tests only for null, not for content, so the wall warnings of a result that holds nothing
    // else are still listed.
    if (flowfield) {
        // The matches are collected first because their number is printed ahead of the boxes. The
        // steady branch draws its advisories from the same warnings list, so a wall message can
        // appear in both sections.
        QStringList matched;
        for (const EulerSolverWarning& w : flowfield->warnings)
            if (wallRelated(w.message))
                matched << w.message;
        if (!matched.isEmpty()) {
            drawReportKeyValue(page, QStringLiteral("Wall-quality warning count"), QString::number(matched.size()));
            for (const QString& message : matched)
                drawReportNotesBox(page, QStringLiteral("Wall-quality warning"), message, reportcolor::amber());
        }
    }
    page.y += 10;
}

// Draws nothing for a null or contentless result. Each model is tested for request and for use,
// and the two tests are independent: with SST requested and Spalart-Allmaras used, both sections
// appear, one with figures and the other stating that its model did not run.
void writeFlowfieldTurbulenceSections(ReportPageContext& page, const EulerSolverResult* flowfield)
{
    if (!flowfieldResultHoldsContent(flowfield))
        return;
    const EulerSolverResult& r = *flowfield;
    if (r.turbulenceModelRequested == kSa || r.turbulenceModelUsed == kSa)
        drawSaSection(page, r);
    if (r.turbulenceModelRequested == kSst || r.turbulenceModelUsed == kSst)
        drawSstSection(page, r);
}

}  // namespace thlm
