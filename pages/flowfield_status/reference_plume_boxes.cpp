// The later boxes of the steady verification status: the quasi-1D reference and mass balance, the
// plume diagnosis with the nozzle-region sanity check, the fixed model caveats, the warnings, and
// the assembly of every box with the closing note.
#include "pages/flowfield_status/steady_verification.h"

#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_reference_check.h"
#include "pages/flowfield_status/status_card_html.h"
#include "pages/flowfield_status/verification_html.h"

namespace thlm {
namespace {

const QString kNa = QStringLiteral("n/a");

// Gates the figures in the boxes below: they show only once a valid result has marched.
// Convergence is not asked for, so a run that marched without converging still shows its numbers.
bool marchedResult(const EulerSolverResult& r)
{
    return r.valid && r.marched;
}

QString kgS(double value)
{
    return generalText(value, 5) + QStringLiteral(" kg/s");
}

// Hands back a reference, so the caller's result must outlive the box being built; the fallback is
// a function-local static and stays alive after the return.
const EulerSolverResult& resultOf(const FlowfieldSteadyVerificationInputs& in)
{
    static const EulerSolverResult none;  // immutable: a default result for a page with none
    return in.result ? *in.result : none;
}

}  // namespace

// Builds the table row by row, each group of rows depending on its own availability flag, then
// appends the free-text notes below it. Without a marched result the table has a single n/a row
// and no notes follow.
QString referenceDiagnosticsBoxHtml(const EulerSolverResult& r)
{
    const bool m = marchedResult(r);
    const Quasi1dReferenceComparison& q = r.quasi1dReference;
    QString rows;
    if (!m) {
        rows += verificationRowHtml(QStringLiteral("Quasi-1D reference"), kNa);
    } else if (!q.available) {
        rows += verificationRowHtml(QStringLiteral("Quasi-1D reference"), QStringLiteral("not available"));
    } else {
        // Applicability changes only this label; the reference figures below are printed either
        // way, so they can still be compared when they are no pass/fail test.
        rows += verificationRowHtml(QStringLiteral("Quasi-1D reference"), q.applicable ? QStringLiteral("applicable sanity check")
                                                                                       : QStringLiteral("not applicable as pass/fail"));
        rows += verificationRowHtml(QStringLiteral("Q1D exit Mach / p"),
                                    QStringLiteral("%1 / %2 Pa").arg(generalText(q.exitMachReference, 4),
                                                                     generalText(q.exitPressureReferencePa, 5)));
        if (q.comparison2dAvailable) {
            rows += verificationRowHtml(QStringLiteral("2D exit Mach / p"),
                                        QStringLiteral("%1 / %2 Pa").arg(generalText(q.exitMach2d, 4), generalText(q.exitPressure2dPa, 5)));
            if (!q.areaMachAgreementNote.isEmpty())
                rows += verificationRowHtml(QStringLiteral("Area-Mach agreement"), q.areaMachAgreementNote);
        } else if (!q.comparisonStatus.isEmpty()) {
            rows += verificationRowHtml(QStringLiteral("2D comparison"), q.comparisonStatus);
        }
    }
    if (m && r.meshRefinement.available)
        rows += verificationRowHtml(QStringLiteral("Mesh/refinement"), QStringLiteral("%1 cells; %2")
                                                                          .arg(QString::number(r.meshRefinement.cellCount),
                                                                               r.meshRefinement.refinementStatus));
    const DensityGradientDiagnostic& g = r.densityGradientDiagnostic;
    if (m && g.available) {
        rows += verificationRowHtml(QStringLiteral("Density-gradient max"),
                                    QStringLiteral("%1 kg/m^4 at %2").arg(generalText(g.maxGradientKgM4, 4), g.region));
        rows += verificationRowHtml(QStringLiteral("Gradient boundary risk"),
                                    g.nearComputationalBoundary ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    QString body = QStringLiteral("<table>") + rows + QStringLiteral("</table>");
    // The notes hang on the marched result and on their own text, not on the availability flags,
    // so an explanation can appear even when its figures are absent. They are escaped because they
    // are joined straight into the markup.
    if (m && !q.interpretationNote.isEmpty())
        body += QStringLiteral("<p style='margin:4px 0 0 0;'>") + statusHtmlEscaped(q.interpretationNote) + QStringLiteral("</p>");
    if (m && !g.interpretation.isEmpty())
        body += QStringLiteral("<p style='margin:4px 0 0 0;'>") + statusHtmlEscaped(g.interpretation) + QStringLiteral("</p>");
    return verificationBoxHtml(QString::fromLatin1(kVerificationNeutral), QStringLiteral("Reference / Mesh / Scalar Diagnostics"), body);
}

// The four flow rows and the classification appear even without a marched result, with n/a as
// their value, so the box keeps its shape; only the sign convention row comes and goes.
QString massBalanceBoxHtml(const EulerSolverResult& r)
{
    const bool m = marchedResult(r);
    QString rows;
    rows += verificationRowHtml(QStringLiteral("Inlet mass flow"), m ? kgS(r.inletMassFlowKgS) : kNa);
    rows += verificationRowHtml(QStringLiteral("Outlet mass flow"), m ? kgS(r.outletMassFlowKgS) : kNa);
    rows += verificationRowHtml(QStringLiteral("Farfield net mass"), m ? kgS(r.farfieldMassFlowKgS) : kNa);
    rows += verificationRowHtml(QStringLiteral("Wall / axis leakage"),
                                m ? QStringLiteral("%1 / %2 kg/s").arg(generalText(r.wallMassFlowKgS, 5), generalText(r.axisMassFlowKgS, 5))
                                  : kNa);
    if (m && !r.massFlowSignConvention.isEmpty())
        rows += verificationRowHtml(QStringLiteral("Sign convention"), r.massFlowSignConvention);
    // Outlet backflow in the plume swaps the plain severity name for the text from
    // eulerMassBalanceShownText. The colour below does not look at that flag and still follows the
    // severity.
    rows += verificationRowHtml(QStringLiteral("Classification"), !m ? kNa
                                  : r.plumeOutletBackflow ? eulerMassBalanceShownText(r)
                                                          : eulerMassBalanceSeverityName(r.massBalanceSeverity));
    const bool acceptable = r.massBalanceSeverity == EulerMassBalanceSeverity::Good ||
                            r.massBalanceSeverity == EulerMassBalanceSeverity::Preliminary;
    // The first match wins: a failed run is red whatever its severity, a result that has not
    // marched is neutral, and a marched one is neutral only for Good or Preliminary. For example,
    // a Poor balance on a marched run that does not count as failed gives amber.
    const char* colour = steadyRunFailed(r)                                           ? kVerificationRed
                         : m && r.massBalanceSeverity == EulerMassBalanceSeverity::Poor ? kVerificationAmber
                         : !m || acceptable                                            ? kVerificationNeutral
                                                                                       : kVerificationAmber;
    return verificationBoxHtml(QString::fromLatin1(colour), QStringLiteral("Mass Balance"),
                               QStringLiteral("<table>") + rows + QStringLiteral("</table>"));
}

// Joins two parts that are decided separately: the plume list, which needs plume diagnostics, and
// the nozzle check, which needs a marched result that is not stale. A marched result without plume
// diagnostics can therefore show the no-diagnostics sentence followed by the check's outcome.
QString plumeDiagnosticsBoxHtml(const FlowfieldSteadyVerificationInputs& in)
{
    const EulerSolverResult& r = resultOf(in);
    const bool m = marchedResult(r);
    const bool plume = m && r.plumeDiagnosticsAvailable;
    QString body;
    if (plume) {
        QStringList items;
        items << QStringLiteral("Pe/Pa %1 — %2").arg(fixedText(r.exitToAmbientPressureRatio, 3), r.expansionRegime);
        items << QStringLiteral("Initial plume half-angle %1 deg; near-exit radial ratio %2")
                     .arg(fixedText(r.initialPlumeHalfAngleDeg, 1), fixedText(r.nearExitRadialVelocityRatio, 3));
        // A diagnosis that mentions open-boundary in any letter case is replaced by one fixed
        // sentence; other text is shown as it is behind the prefix. The match depends on that
        // word, so rewording the diagnosis where it is produced changes which branch runs.
        if (!r.failureDiagnosis.isEmpty())
            items << (r.failureDiagnosis.contains(QLatin1String("open-boundary"), Qt::CaseInsensitive)
                          ? QStringLiteral("Failure diagnosis: plume/open-boundary mass balance is poor, not wall/axis leakage.")
                          : QStringLiteral("Failure diagnosis: ") + r.failureDiagnosis);
        if (r.shockCellDiagnosticsAvailable)
            items << QStringLiteral("Shock-cell readiness: %1; %2; diffusion: %3")
                         .arg(r.shockCellResolution.isEmpty() ? r.shockCellVisibility : r.shockCellResolution, r.domainAdequacy,
                              r.numericalDiffusionAssessment);
        body += verificationListHtml(items, 0);
        if (!r.recoverySuggestions.empty()) {
            QStringList suggestions;
            for (const QString& s : r.recoverySuggestions)
                suggestions << s;
            body += QStringLiteral("<p style='margin:4px 0 0 0;'><b>Recovery actions</b></p>") + verificationListHtml(suggestions, 6);
        } else if (!r.setupRecommendation.isEmpty()) {
            body += QStringLiteral("<p style='margin:4px 0 0 0;'><b>Recommendation</b></p>") +
                    verificationListHtml(QStringList{r.setupRecommendation}, 1);
        }
    } else {
        body += QStringLiteral("<p style='margin:0;'>No plume/open-boundary diagnostics for the current result.</p>");
    }
    if (m && !in.stale) {
        // Each conditional yields a temporary, so the mesh and solution are copied on every build
        // that gets here and are gone when the statement ends; the report must not keep pointers
        // into them. A missing mesh or solution is passed as a default-constructed one, and if the
        // check then does not run, its summary is shown instead.
        const NozzleVerificationReport check =
            verifyNozzleInternal(in.mesh ? *in.mesh : FlowfieldMesh(), in.solution ? *in.solution : FlowfieldSolution(), r);
        // With 7 of 8 checks passed on a run that did not converge, the line reads 7/8 checks
        // passed (provisional — non-converged).
        if (check.ran) {
            body += QStringLiteral("<p style='margin:4px 0 0 0;'>Nozzle-region sanity: <b>%1/%2 checks passed%3</b>.</p>")
                        .arg(QString::number(check.passedCount), QString::number(check.totalCount),
                             r.converged ? QString() : QStringLiteral(" (provisional — non-converged)"));
            // Blame moves to the plume side only when the passed count equals the total while the
            // mass balance failed; one failed nozzle check drops the sentence.
            if (r.massBalanceFailed && check.passedCount == check.totalCount && r.plumeDiagnosticsAvailable)
                body += QStringLiteral("<p style='margin:4px 0 0 0;color:#9b1c1c;'>Nozzle-region checks are reasonable; failure "
                                       "appears dominated by plume farfield/open-boundary mass flux.</p>");
        } else {
            body += QStringLiteral("<p style='margin:4px 0 0 0;'>Nozzle-region sanity: ") + statusHtmlEscaped(check.summary) +
                    QStringLiteral("</p>");
        }
    }
    // Red takes both a failed run and plume diagnostics, so a failed run without them leaves this
    // box neutral; the mass balance and warnings boxes turn red on the failure alone.
    const char* colour = steadyRunFailed(r) && r.plumeDiagnosticsAvailable ? kVerificationRed : kVerificationNeutral;
    return verificationBoxHtml(QString::fromLatin1(colour), QStringLiteral("Boundary / Plume Diagnostics"), body);
}

// The first three items are fixed text; only the last, from steadyWallOutputLine, depends on the
// result and its staleness. A change in what the solver models has to be carried into the fixed
// sentences by hand.
QString modelAssumptionsBoxHtml(const EulerSolverResult& r, bool stale)
{
    // "Metal GPU" stays the backend's name where the user picks it; the device behind it is
    // reached through OpenCL here, so where the sentence states a fact it says the GPU.
    const QStringList items{
        QStringLiteral("Preliminary finite-volume nozzle/plume field; not validated CFD"),
        QStringLiteral("Frozen-gamma ideal gas; no reacting chemistry or species transport"),
        QStringLiteral("Spalart-Allmaras (noft2) and k-omega SST RANS are preliminary when selected (steady runs on the CPU or the "
                       "GPU, checked against the CPU; transient runs on the CPU unless Metal GPU is chosen, with a warning); no "
                       "k-epsilon, LES or DNS, and no claim of validated RANS"),
        steadyWallOutputLine(r, stale),
    };
    return verificationBoxHtml(QString::fromLatin1(kVerificationNeutral), QStringLiteral("Physics / Model Assumptions"),
                               verificationListHtml(items, 0));
}

QStringList steadyWarningItems(const EulerSolverResult& r, const FlowfieldSetupChecks& setup)
{
    QStringList items;
    for (const EulerSolverWarning& w : r.warnings)
        items << (w.blocking ? QStringLiteral("BLOCKING: ") + w.message : w.message);
    // Blocks go to the front one at a time, ahead of the solver's warnings, which reverses them:
    // blocks A and B with solver warning W come out as B, A, W. Setup warnings are then appended
    // last.
    for (const QString& block : setup.blocks)
        items.prepend(QStringLiteral("Setup block: ") + block);
    for (const QString& warning : setup.warnings)
        items << QStringLiteral("Setup warning: ") + warning;
    return items;
}

// A failed run is red with or without items. Otherwise amber means there is something to read and
// neutral means an empty list.
QString warningsBoxHtml(const EulerSolverResult& r, const FlowfieldSetupChecks& setup)
{
    const QStringList items = steadyWarningItems(r, setup);
    const bool failed = steadyRunFailed(r);
    if (items.isEmpty())
        return verificationBoxHtml(QString::fromLatin1(failed ? kVerificationRed : kVerificationNeutral),
                                   QStringLiteral("Warnings And Limitations"),
                                   QStringLiteral("<p style='margin:0;'>No solver warnings for this run.</p>"));
    return verificationBoxHtml(QString::fromLatin1(failed ? kVerificationRed : kVerificationAmber), QStringLiteral("Warnings And Limitations"),
                               verificationListHtml(items, 4));
}

// The calls set the order on the page. The reference and mass balance boxes receive only the
// result, so they show the same for a stale one as for a current one.
QString flowfieldSteadyVerificationHtml(const FlowfieldSteadyVerificationInputs& in)
{
    const EulerSolverResult& r = resultOf(in);
    QString html;
    html += flowfieldResultBoxHtml(in);
    html += residualPlateauBoxHtml(in);
    html += convergenceDiagnosticsBoxHtml(in);
    html += referenceDiagnosticsBoxHtml(r);
    html += massBalanceBoxHtml(r);
    html += plumeDiagnosticsBoxHtml(in);
    html += modelAssumptionsBoxHtml(r, in.stale);
    html += warningsBoxHtml(r, in.setup);
    html += QStringLiteral("<p style='margin:0;color:#6e6e73;'>Full run details are in the solver health summary and the exports. "
                           "Requires independent verification before safety-critical use.</p>");
    return html;
}

}  // namespace thlm
