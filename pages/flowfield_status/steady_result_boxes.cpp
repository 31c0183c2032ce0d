// The verdict on a steady 2-D result: the "Flowfield Result" box, the residual plateau note and
// the "Convergence Diagnostics" box with the march's residual, stagnation and CFL record.
#include "pages/flowfield_status/steady_verification.h"

#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_enums.h"
#include "pages/flowfield_status/status_card_html.h"
#include "pages/flowfield_status/verification_html.h"

#include <cmath>

namespace thlm {
namespace {

// Two placeholders with different meanings: "n/a" where a figure does not apply or was not
// recorded, "not run" where a solve would have supplied the text.
const QString kNa = QStringLiteral("n/a");
const QString kNotRun = QStringLiteral("not run");

// The gate for nearly all figures in both boxes: a field that was only initialized is valid but
// has no march to report on.
bool marchedResult(const EulerSolverResult& r)
{
    return r.valid && r.marched;
}

bool iterated(const EulerSolverResult& r)
{
    return r.marched || r.residualHistory.iterations > 0;
}

// Rejects zero as well as NaN, infinity and negative values.
bool positive(double v)
{
    return std::isfinite(v) && v > 0.0;
}

// One bad norm out of the four is enough, so a NaN momentum residual discredits the result even
// when density looks fine. An exact zero also counts as unusable.
bool residualsUnusable(const EulerSolverResult& r)
{
    const EulerResidualHistory& h = r.residualHistory;
    return !positive(h.finalDensity) || !positive(h.finalMomentum) || !positive(h.finalEnergy) || !positive(h.finalTotal);
}

// Answers in order of authority: no march gives "n/a", then the solver's own classification is
// shown unchanged, and only without one do the final residuals decide. Healthy residuals alone
// earn no praise, just "not classified".
QString residualQualityValue(const EulerSolverResult& r)
{
    if (!marchedResult(r))
        return kNa;
    if (!r.residualQuality.isEmpty())
        return r.residualQuality;
    if (residualsUnusable(r) || !iterated(r))
        return QStringLiteral("poor / do not trust detailed fields");
    return QStringLiteral("not classified");
}

// Says how far shocks and shear layers may be read from the field. The best answer is "broad
// trends only"; no combination of inputs gives full approval.
QString fineFeatureValue(const EulerSolverResult& r)
{
    if (!marchedResult(r))
        return kNa;
    // Taken through residualQualityValue so that its fallback wording counts too: the "poor / do
    // not trust detailed fields" it returns for unusable residuals matches the "poor" search
    // below.
    const QString quality = residualQualityValue(r);
    const QString& refinement = r.meshRefinement.refinementStatus;
    // One reason is enough. The refinement status and the quality are free texts searched for key
    // words without regard to case, so rewording them where they are produced can change the
    // verdict here.
    const bool unreliable = !r.meshRefinement.available || refinement.contains(QLatin1String("not run"), Qt::CaseInsensitive) ||
                            refinement.contains(QLatin1String("no automated"), Qt::CaseInsensitive) ||
                            r.fineFeatureInterpretationUnsafe || !iterated(r) || residualsUnusable(r) ||
                            quality.contains(QLatin1String("marginal"), Qt::CaseInsensitive) ||
                            quality.contains(QLatin1String("poor"), Qt::CaseInsensitive);
    return unreliable ? QStringLiteral("not reliable without mesh refinement and full convergence")
                      : QStringLiteral("broad trends only");
}

// The order of the tests sets the priority. A failed run is red even when stale, a canceled one is
// grey even though it is also not converged, and green is left for a converged result that matches
// the current settings.
QString resultBoxColour(const EulerSolverResult& r, bool stale)
{
    if (!marchedResult(r))
        return QString::fromLatin1(kVerificationGrey);
    // Tested before cancellation and staleness so that neither can hide a failure.
    if (steadyRunFailed(r))
        return QString::fromLatin1(kVerificationRed);
    if (r.convergenceReason == EulerConvergenceReason::CanceledByUser)
        return QString::fromLatin1(kVerificationGrey);
    if (stale || !r.converged)
        return QString::fromLatin1(kVerificationAmber);
    return QString::fromLatin1(kVerificationGreen);
}

// Gives callers a reference that is valid even without a result; the default one is static, so the
// reference does not dangle.
const EulerSolverResult& resultOf(const FlowfieldSteadyVerificationInputs& in)
{
    static const EulerSolverResult none;  // immutable: a default result for a page with none
    return in.result ? *in.result : none;
}

}  // namespace

// The first matching condition names the state: view, validity, march, staleness, recorded state,
// then the convergence reason. Moving a test changes the text, since a stale converged result has
// to read "STALE" and not "converged".
QString steadyResultStateText(const EulerSolverResult& r, bool eulerViewActive, bool stale)
{
    if (!eulerViewActive)
        return QStringLiteral("n/a (Euler not the active view)");
    if (!r.valid) {
        // An invalid result that holds cell states reads as not run. Without cells, a status text
        // is what separates a failed attempt from a page where nothing was tried.
        if (!r.cellStates.empty())
            return kNotRun;
        return r.status.isEmpty() ? kNotRun : QStringLiteral("failed / not run");
    }
    if (!r.marched)
        return QStringLiteral("initialized (not marched)");
    if (stale)
        return QStringLiteral("STALE (settings changed since solve)");
    // The recorded state is put in lower case to match the fixed texts here, "Converged" becoming
    // "converged".
    if (!r.resultState.isEmpty())
        return r.resultState.toLower();
    // Reached only when the solver recorded no state text; reasons without a case of their own go
    // on to the wording below.
    switch (r.convergenceReason) {
    case EulerConvergenceReason::Converged:
        return QStringLiteral("converged");
    case EulerConvergenceReason::NonPhysicalState:
        return QStringLiteral("failed (non-physical)");
    case EulerConvergenceReason::CanceledByUser:
        return QStringLiteral("canceled (non-converged)");
    default:
        break;
    }
    // Near-steady has no case in the switch above and is recognised by words in the status text.
    if (r.status.contains(QLatin1String("near-steady"), Qt::CaseInsensitive))
        return QStringLiteral("near-steady / non-converged");
    return QStringLiteral("non-converged (") + eulerConvergenceReasonName(r.convergenceReason) + QLatin1Char(')');
}

// A failed mass balance counts as a failure even when the residuals converged. A result that never
// marched is not a failure here; it is simply not run.
bool steadyRunFailed(const EulerSolverResult& r)
{
    if (!marchedResult(r))
        return false;
    // The state has to equal "Failed" as a whole, in any case; a longer text that merely contains
    // the word does not count.
    return r.resultState.compare(QLatin1String("Failed"), Qt::CaseInsensitive) == 0 || r.massBalanceFailed ||
           r.convergenceReason == EulerConvergenceReason::NonPhysicalState;
}

QString steadyWallOutputLine(const EulerSolverResult& r, bool stale)
{
    // All the conditions are needed: a converged inviscid run has no wall shear to show, and a
    // viscous run whose settings have since changed no longer describes the page.
    if (marchedResult(r) && !stale && r.converged && r.viscousUsed && !r.wallStations.empty())
        return QStringLiteral("Laminar wall outputs available from a converged viscous solve");
    return QStringLiteral("Wall shear/heat flux/y+ require a converged laminar viscous solve");
}

// Lists the outcome as table rows that stay in place whether or not a solve exists, with
// placeholders where there was no march. The box colour is decided separately by resultBoxColour.
QString flowfieldResultBoxHtml(const FlowfieldSteadyVerificationInputs& in)
{
    const EulerSolverResult& r = resultOf(in);
    const EulerResidualHistory& h = r.residualHistory;
    const bool m = marchedResult(r);
    const QString state = steadyResultStateText(r, in.eulerViewActive, in.stale);
    QString rows;
    // For a marched result the recorded state is shown in its own spelling, ahead of the stale and
    // inactive-view wording; staleness then shows through the box colour.
    rows += verificationRowHtml(QStringLiteral("Result state"), m && !r.resultState.isEmpty() ? r.resultState : state);
    // The cap stored with the result comes first and the page's last one is the fallback, so an
    // older page setting does not replace the cap the run really had.
    rows += verificationRowHtml(QStringLiteral("Iterations"),
                                m ? QStringLiteral("%1 / %2").arg(QString::number(h.iterations),
                                                                  QString::number(r.iterationCap > 0 ? r.iterationCap
                                                                                                     : in.lastIterationCap))
                                  : kNa);
    rows += verificationRowHtml(QStringLiteral("Stop reason"), m ? r.stopReason : kNotRun);
    rows += verificationRowHtml(QStringLiteral("Convergence class"),
                                m && !r.convergenceClassification.isEmpty() ? r.convergenceClassification : kNa);
    // Needs a positive final value: a measure of 2.1e-5 with a tolerance of 1e-6 reads "2.10e-05
    // vs tol 1.00e-06", while 0 or NaN gives "n/a".
    rows += verificationRowHtml(QStringLiteral("Convergence test"),
                                m && r.finalValue > 0.0 ? QStringLiteral("%1 = %2 vs tol %3")
                                                              .arg(eulerConvergenceMetricName(r.metricUsed),
                                                                   expText(r.finalValue, 2), expText(r.tolerance, 2))
                                                        : kNa);
    // The best value and the iterations since then show whether the march was still improving: a
    // best at 8000 with 4000 since means it last improved well before the end.
    rows += verificationRowHtml(QStringLiteral("Density residual (raw RHS L2, mesh-dependent)"),
                                m ? QStringLiteral("%1 (best %2 @ %3, %4 iters since)")
                                        .arg(expText(h.finalDensity, 2), expText(r.bestDensity, 2),
                                             QString::number(r.bestDensityIteration), QString::number(r.iterationsSinceBestDensity))
                                  : kNa);
    // The total follows the same pattern but leaves out the iterations since its best, which the
    // diagnostics box gives.
    rows += verificationRowHtml(QStringLiteral("Total residual"),
                                m ? QStringLiteral("%1 (best %2 @ %3)")
                                        .arg(expText(h.finalTotal, 2), expText(r.bestTotal, 2), QString::number(r.bestTotalIteration))
                                  : kNa);
    rows += verificationRowHtml(QStringLiteral("Residual quality"), residualQualityValue(r));
    rows += verificationRowHtml(QStringLiteral("Mass imbalance"),
                                m ? QStringLiteral("%1 — %2").arg(eulerMassImbalancePercentText(r), eulerMassBalanceShownText(r))
                                  : kNa);
    rows += verificationRowHtml(QStringLiteral("Solver mode"), m ? in.solverModeText : kNotRun);
    rows += verificationRowHtml(QStringLiteral("Execution"), m ? r.sourceModel : kNotRun);
    // The solver writes its execution-path note as "Execution path: …"; the label says that already.
    rows += verificationRowHtml(QStringLiteral("Execution path"),
                                m ? (r.backendStatus.isEmpty() ? QStringLiteral("Serial CPU") : r.backendStatus.mid(16)) : kNotRun);
    // The one row independent of the result: it judges the settings now on the page, so it is
    // filled even before the first solve.
    rows += verificationRowHtml(QStringLiteral("Setup"), in.setup.verdict);
    return verificationBoxHtml(resultBoxColour(r, in.stale), QStringLiteral("Flowfield Result"),
                               QStringLiteral("<table>") + rows + QStringLiteral("</table>"));
}

// Returns an empty string unless a marched run stopped on stagnation without converging, so the
// caller can append it without a test.
QString residualPlateauBoxHtml(const FlowfieldSteadyVerificationInputs& in)
{
    const EulerSolverResult& r = resultOf(in);
    // Both flags matter: a run that stagnated but still counts as converged needs no advice.
    if (!marchedResult(r) || !r.stoppedByStagnation || r.converged)
        return QString();
    // Quotes the final measure, or the final density residual when no measure was recorded,
    // against the tolerance asked for on the page, for example "2.10e-05 > 1.00e-06".
    const QString text =
        QStringLiteral("The solver stopped because the convergence measure (%1) levelled off above the requested tolerance (%2 > "
                       "%3). The field is viewable, but it is not fully converged. Try lower CFL, more iterations with "
                       "warn-and-continue, restart/continue, or larger/cleaner plume-domain boundaries where applicable.")
            .arg(eulerConvergenceMetricName(r.metricUsed),
                 expText(r.finalValue > 0.0 ? r.finalValue : r.residualHistory.finalDensity, 2), expText(in.requestedTolerance, 2));
    // The sentence contains a literal '>' between the two numbers, so it is escaped after the
    // numbers are filled in.
    return verificationBoxHtml(QString::fromLatin1(kVerificationAmber), QStringLiteral("Residual Plateau"),
                               QStringLiteral("<p style='margin:0;'>") + statusHtmlEscaped(text) + QStringLiteral("</p>"));
}

// The detailed record of the march. Rows are gathered first, then the explanatory paragraphs are
// put in front of them; without a march each row reads "n/a" and the paragraph asks for a solve.
QString convergenceDiagnosticsBoxHtml(const FlowfieldSteadyVerificationInputs& in)
{
    const EulerSolverResult& r = resultOf(in);
    const EulerResidualHistory& h = r.residualHistory;
    const bool m = marchedResult(r);
    // Captures only the marched flag. The value is built before it is discarded, which works
    // because r is then a readable default or unmarched result.
    const auto row = [m](const char* label, const QString& value) {
        return verificationRowHtml(QString::fromUtf8(label), m ? value : kNa);
    };
    QString rows;
    rows += row("Stop trigger", r.stopTrigger);
    rows += row("Residual definition", h.normType.isEmpty() ? QStringLiteral("normalized RHS L2 over cells") : h.normType);
    // The turbulence suffix appears as soon as one of the three turbulence histories has entries,
    // whichever model filled it.
    rows += row("Residual components", QStringLiteral("density / momentum / energy / total%1")
                                           .arg(h.nuTildeResidualHistory.empty() && h.kResidualHistory.empty() &&
                                                        h.omegaResidualHistory.empty()
                                                    ? QString()
                                                    : QStringLiteral(" / turbulence")));
    rows += row("Raw final L2 residuals", QStringLiteral("rho %1, mom %2, energy %3, total %4")
                                              .arg(expText(h.rawFinalL2.density, 2), expText(h.rawFinalL2.momentum, 2),
                                                   expText(h.rawFinalL2.energy, 2), expText(h.rawFinalL2.total, 2)));
    const EulerStateScaledUpdate& u = h.stateScaledUpdateFinal;
    // The update norms are read only when their history has entries; otherwise zeros would look
    // like a perfectly settled field.
    rows += row("Normalized update (dimensionless)",
                h.updateNormHistory.empty() ? QStringLiteral("n/a (the GPU march records the raw RHS only)")
                                            : QStringLiteral("rho %1, mom %2, energy %3, max %4")
                                                  .arg(expText(u.density, 2), expText(u.momentum, 2), expText(u.energy, 2),
                                                       expText(u.max, 2)));
    const double volumeRho = h.volumeNormalizedFinalL2.density;
    // Zero counts as not recorded, so it is not printed as a residual of 0.
    rows += row("Volume-normalized rho RHS",
                volumeRho > 0.0 ? QStringLiteral("%1 kg/(m^3 s)").arg(expText(volumeRho, 2)) : kNa);
    rows += row("Continuity RHS max norm", QStringLiteral("raw %1, normalized %2")
                                               .arg(expText(h.rawFinalL2.densityMaxAbsRhs, 2),
                                                    expText(h.rawFinalL2.densityMaxAbsRhsNormalized, 2)));
    // A drop is counted in powers of ten: from 1e-1 to 1e-4 is 3 orders, shown as "3.00".
    rows += row("Residual drop", QStringLiteral("%1 density orders, %2 total orders")
                                     .arg(fixedText(h.dropOrders.density, 2), fixedText(h.dropOrders.total, 2)));
    rows += row("Recent residual trend", QStringLiteral("%1 — %2").arg(h.trend.isEmpty() ? QStringLiteral("unavailable") : h.trend,
                                                                        h.trendDetail));
    // Slopes are in log10 per iteration, negative while the residual falls: -1.00e-03 means one
    // order of magnitude in 1000 iterations. Comparing the windows tells a recent stall from a
    // steady decline.
    rows += row("Recent density slopes", QStringLiteral("window %1: %2, 100: %3, 1000: %4 log10/iter")
                                             .arg(QString::number(h.trendWindow), expText(h.densitySlope, 2),
                                                  expText(h.densitySlope100, 2), expText(h.densitySlope1000, 2)));
    rows += row("Fine features (shocks, shear layers)", fineFeatureValue(r));
    // The stored figure of the best density residual's improvement is its inverse.
    rows += row("Best improvement factor", generalText(r.inverseBestDensity, 4));
    rows += row("Stagnation window", QStringLiteral("%1 iterations, factor %2")
                                         .arg(QString::number(r.stagnationWindowUsed), generalText(r.stagnationImprovementFactorUsed, 4)));
    rows += row("Stagnation policy", eulerStagnationPolicyName(r.stagnationPolicyUsed));
    rows += row("Stagnation detected", r.stagnationDetected ? QStringLiteral("yes") : QStringLiteral("no"));
    rows += row("Iterations since best", QStringLiteral("density %1, total %2")
                                             .arg(QString::number(r.iterationsSinceBestDensity), QString::number(r.iterationsSinceBestTotal)));
    // The CFL at the stop is set beside its extremes, so a march that ended at its minimum stands
    // out.
    rows += row("CFL at stop / min / max",
                QStringLiteral("%1 / %2 / %3").arg(fixedText(r.cflStop, 3), fixedText(r.cflMin, 3), fixedText(r.cflMax, 3)));
    rows += row("CFL backoffs", QString::number(r.residualSpikeBackoffs));
    // The status text is added after a dash only when there is one, so a run without recoveries
    // ends cleanly after "0 reduction(s)".
    rows += row("CFL positivity recovery",
                QStringLiteral("%1 reduction(s)%2")
                    .arg(QString::number(r.positivityRecoveryReductions),
                         r.positivityRecoveryStatus.isEmpty() ? QString() : QStringLiteral(" — ") + r.positivityRecoveryStatus));
    // Impossible or suspicious values, such as a density near zero, can be spotted here without
    // opening the field.
    rows += row("Flow extrema", QStringLiteral("rho %1..%2 kg/m3, p %3..%4 Pa, Mach %5..%6")
                                    .arg(generalText(r.minDensityKgM3, 4), generalText(r.maxDensityKgM3, 4),
                                         generalText(r.minPressurePa, 4), generalText(r.maxPressurePa, 4),
                                         generalText(r.minMach, 4), generalText(r.maxMach, 4)));
    // Without a mesh the page is taken as structured, and the domain name below comes from the
    // plume setting.
    const bool structured = in.mesh ? in.mesh->singleBlock : true;
    // The mesh's own description wins; the plume flag supplies the text when there is no mesh or
    // its description is empty.
    const QString source = in.mesh && !in.mesh->description.isEmpty()
                               ? in.mesh->description
                               : (in.plumeDomain ? QStringLiteral("plume domain") : QStringLiteral("nozzle-only domain"));
    rows += row("Topology / domain",
                QStringLiteral("%1 / %2").arg(structured ? QStringLiteral("structured") : QStringLiteral("multiblock/unstructured logical"),
                                              source));
    // The paragraph is left open on purpose: each optional one below first closes its predecessor,
    // and the last is closed just before the table. An inserted paragraph has to keep to that
    // pattern or the tags no longer match.
    QString body = QStringLiteral("<p style='margin:0 0 4px 0;'>") +
                   statusHtmlEscaped(m ? r.stopExplanation : QStringLiteral("Run a Flowfield solve to populate diagnostics."));
    // The marched test keeps details of an initialized field from following the request to run a
    // solve.
    if (m && !r.residualQualityDetail.isEmpty())
        body += QStringLiteral("</p><p style='margin:0 0 4px 0;'>") + statusHtmlEscaped(r.residualQualityDetail);
    if (m && !h.comparisonCaveat.isEmpty())
        body += QStringLiteral("</p><p style='margin:0 0 4px 0;color:#6e6e73;'>") + statusHtmlEscaped(h.comparisonCaveat);
    // Closes whichever paragraph came last, so it has to run after both optional ones.
    body += QStringLiteral("</p><table>") + rows + QStringLiteral("</table>");
    return verificationBoxHtml(QString::fromLatin1(kVerificationNeutral), QStringLiteral("Convergence Diagnostics"), body);
}

}  // namespace thlm
