/*
 * Turns one snapshot of the page's solve state into the text and colour of its Euler status line.
 * flowfieldEulerStatusLine hands the inputs to statusText, which reports the first state that
 * applies: a running solve, a displayed transient frame, a missing flowfield or mesh, a result
 * with nothing to report, and last the full steady report. The colour is then chosen partly from
 * the records and partly by searching the finished text for certain words, so wording and severity
 * are tied together.
 */
#include "pages/flowfield_status/euler_status_line.h"

#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_enums.h"
#include "pages/flowfield_status/status_card_html.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Needs at least one frame, which statusText ensures by calling it only when transientShown is
// set. With no frames the upper clamp bound would be -1, below the lower one, and there would be
// no element to read.
QString transientText(const TransientSolveResult& t, int index, bool stale)
{
    const int n = static_cast<int>(t.frames.size());
    // An index outside the list shows the nearest end: with 10 frames, 25 becomes 9 and reads
    // frame 10 / 10, and -1 becomes 0 and reads frame 1 / 10.
    const int i = std::clamp(index, 0, n - 1);
    const TransientFrame& frame = t.frames[static_cast<std::size_t>(i)];
    // STALE has to open the text, because flowfieldEulerStatusLine tests for it with startsWith.
    // All five values go in by one arg call, so a percent sign and digit inside the status is not
    // taken for a placeholder.
    QString text = (stale ? QStringLiteral("STALE - re-run transient. ") : QString()) +
                   QStringLiteral("Transient frame active: frame %1 / %2 at t = %3 s (physical step %4). %5")
                       .arg(QString::number(i + 1), QString::number(n), expText(frame.physicalTimeS, 4),
                            QString::number(frame.physicalStep), t.status);
    const QString requested = t.backend.requestedName.isEmpty() ? eulerExecutionBackendName(t.backendRequested) : t.backend.requestedName;
    const QString actual = t.backend.actual.isEmpty() ? eulerExecutionBackendName(t.backendUsed) : t.backend.actual;
    text += QStringLiteral("\nExecution path: requested %1, actual %2.").arg(requested, actual);
    if (!t.backend.fallbackReason.isEmpty())
        text += QStringLiteral("\nExecution note: ") + t.backend.fallbackReason;
    if (!t.gpuVerificationStatus.isEmpty())
        text += QStringLiteral("\nGPU verification: ") + t.gpuVerificationStatus;
    if (!t.storageNote.isEmpty())
        text += QStringLiteral("\nStorage: ") + t.storageNote;
    // The word unavailable in this sentence also matches the amber test, so a transient frame
    // shows amber unless the red test applies.
    text += QStringLiteral("\nSteady Euler CSV exports and steady residual diagnostics are unavailable while a transient frame is "
                           "displayed. Current-view PNG and transient frame image sequence export are available.");
    return text;
}

QString steadyReport(const EulerSolverResult& r, bool stale, int maxIterations)
{
    const EulerResidualHistory& h = r.residualHistory;
    QStringList lines;
    lines << (stale ? QStringLiteral("STALE - re-run Euler. ") : QString()) +
                 QStringLiteral("Euler %1: %2").arg(r.resultState.isEmpty() ? QStringLiteral("result") : r.resultState, r.status);
    // The stop and residual lines both describe the recorded history, so they are dropped together
    // when no density residual was recorded.
    if (!h.densityResidualHistory.empty()) {
        // A result without its own cap borrows the page's: with iterationCap 0 and maxIterations
        // 5000, a run of 1200 reads 1200 / 5000 iterations.
        lines << QStringLiteral("Stop: %1 at %2 / %3 iterations. Best density residual %4 at iter %5; %6 iteration(s) since best; "
                                "final density %7, final total %8. Class: %9.")
                     .arg(r.stopReason.isEmpty() ? eulerConvergenceReasonName(r.convergenceReason) : r.stopReason,
                          QString::number(h.iterations), QString::number(r.iterationCap > 0 ? r.iterationCap : maxIterations),
                          expText(r.bestDensity, 2), QString::number(r.bestDensityIteration),
                          QString::number(r.iterationsSinceBestDensity), expText(h.finalDensity, 2), expText(h.finalTotal, 2),
                          r.convergenceClassification.isEmpty() ? QStringLiteral("n/a") : r.convergenceClassification);
        lines << QStringLiteral("Residual basis: %1 Drop: %2 density orders / %3 total orders.")
                     .arg(h.residualDefinition.isEmpty() ? QStringLiteral("normalized by first recorded marched residual sample.")
                                                         : h.residualDefinition,
                          fixedText(h.dropOrders.density, 2), fixedText(h.dropOrders.total, 2));
    }
    if (!r.stopExplanation.isEmpty())
        lines << QStringLiteral("Why it stopped: ") + r.stopExplanation;
    lines << (r.backendStatus.isEmpty() ? QStringLiteral("Execution path: Serial CPU") : r.backendStatus);
    // One positive flow is enough to show the line; with both at zero, negative or NaN the
    // comparisons fail and it is left out.
    if (r.inletMassFlowKgS > 0.0 || r.outletMassFlowKgS > 0.0) {
        QString d = QStringLiteral("Diagnostics: mdot in %1 kg/s, mdot out %2 kg/s, mass imbalance %3 (%4), throat Mach %5.")
                        .arg(generalText(r.inletMassFlowKgS, 5), generalText(r.outletMassFlowKgS, 5), eulerMassImbalancePercentText(r),
                             eulerMassBalanceShownText(r),
                             fixedText(r.throatMach, 3));
        if (std::isfinite(r.farfieldMassFlowKgS) && r.farfieldMassFlowKgS != 0.0)
            d += QStringLiteral(" Farfield net %1 kg/s.").arg(generalText(r.farfieldMassFlowKgS, 5));
        lines << d;
    }
    if (!r.failureDiagnosis.isEmpty())
        lines << (r.recoverySuggestions.empty() ? QStringLiteral("Diagnosis: ") + r.failureDiagnosis
                                                : QStringLiteral("Diagnosis: plume/open-boundary mass balance is poor, not wall/axis leakage."));
    // The setup recommendation is a fallback, printed only when the list of suggestions is empty;
    // otherwise the first four suggestions are run together on one line.
    if (!r.recoverySuggestions.empty()) {
        QStringList steps;
        for (std::size_t i = 0; i < r.recoverySuggestions.size() && i < 4; ++i)
            steps << r.recoverySuggestions[i];
        lines << QStringLiteral("Recovery: ") + steps.join(QLatin1Char(' '));
    } else if (!r.setupRecommendation.isEmpty()) {
        lines << QStringLiteral("Recommendation: ") + r.setupRecommendation;
    }
    if (r.plumeDiagnosticsAvailable) {
        QString p = QStringLiteral("Plume: Pe/Pa %1 (%2), exit Mach %3, initial half-angle %4 deg.")
                        .arg(fixedText(r.exitToAmbientPressureRatio, 3), r.expansionRegime, fixedText(r.nozzleExitMach, 3),
                             fixedText(r.initialPlumeHalfAngleDeg, 1));
        if (r.shockCellDiagnosticsAvailable)
            p += QStringLiteral(" Shock-cell readiness: %1; %2; diffusion: %3.")
                     .arg(r.shockCellResolution.isEmpty() ? QStringLiteral("not assessed") : r.shockCellResolution,
                          r.domainAdequacy.isEmpty() ? QStringLiteral("domain not assessed") : r.domainAdequacy,
                          r.numericalDiffusionAssessment.isEmpty() ? QStringLiteral("not assessed") : r.numericalDiffusionAssessment);
        lines << p;
    }
    const std::size_t shown = std::min<std::size_t>(4, r.warnings.size());
    for (std::size_t i = 0; i < shown; ++i)
        lines << (r.warnings[i].blocking ? QStringLiteral("BLOCKING: ") : QStringLiteral("Warning: ")) + r.warnings[i].message;
    // With 6 warnings the loop above prints 4 and this line counts the other 2. The test also
    // keeps the unsigned subtraction from wrapping round.
    if (r.warnings.size() > 4)
        lines << QStringLiteral("... %1 more warning(s) in Verification & result status.").arg(r.warnings.size() - 4);
    lines << QStringLiteral("Particle trace animation, when enabled, is from the steady velocity field; not transient CFD.");
    return lines.join(QLatin1Char('\n'));
}

// The order of the tests is the priority of the messages. A running solve hides everything else,
// and a transient frame is reported even without a quasi-1D solution or a mesh. An empty return
// hides the label.
QString statusText(const FlowfieldEulerStatusInputs& in, const EulerSolverResult& r, bool transientShown)
{
    if (in.solveRunning)
        return in.stopRequested ? QStringLiteral("Stopping the background Flowfield solve. Waiting for the current solver iteration to exit.")
                                : QStringLiteral("Flowfield solve is running in the background. Use Stop Solver in the Flowfield "
                                                 "toolbar or Stop in the progress dialog to cancel.");
    if (transientShown)
        return transientText(*in.transient, in.transientFrameIndex, in.stale);
    if (!(in.solution && in.solution->valid && !in.solution->stations.empty()))
        return QStringLiteral("Euler solve unavailable until a valid quasi-1D flowfield exists.");
    if (!(in.meshPreview && in.meshPreview->valid)) {
        const QString error = in.meshPreview ? in.meshPreview->statusText : QString();
        return error.isEmpty() ? QStringLiteral("Euler solve unavailable because the structured mesh is unavailable.")
                               : QStringLiteral("Euler solve unavailable: ") + error;
    }
    const QString runHint = QStringLiteral("Run the preliminary inviscid Euler solve to populate the 2D field.");
    // The status of an invalid result is shown in either view, while the hint to run a solve
    // appears only when the Euler field is the picture.
    if (!r.valid)
        return !r.status.isEmpty() ? QStringLiteral("Euler: ") + r.status : (in.eulerView ? runHint : QString());
    if (!r.marched)
        return in.eulerView ? runHint : QString();
    return steadyReport(r, in.stale, in.maxIterations);
}

}  // namespace

FlowfieldEulerStatusLine flowfieldEulerStatusLine(const FlowfieldEulerStatusInputs& in)
{
    static const EulerSolverResult none;  // immutable: the default result of a page with none
    // Both arms are lvalues of the same type, so r refers to the page's result or to the static
    // default and no cell data is copied.
    const EulerSolverResult& r = in.result ? *in.result : none;
    const bool transientShown = in.transient && !in.transient->frames.empty();
    FlowfieldEulerStatusLine line;
    line.text = statusText(in, r, transientShown);
    // Red is decided from the records alone, not from the text, and wins over amber.
    const bool failed = (transientShown && in.transient->diverged) ||
                        r.resultState.compare(QLatin1String("Failed"), Qt::CaseInsensitive) == 0 || r.massBalanceFailed ||
                        r.convergenceReason == EulerConvergenceReason::NonPhysicalState;
    // Amber depends on the words of the finished text, so rewording a message can change its
    // colour: a missing quasi-1D flowfield turns the line amber through the word unavailable. The
    // last clause catches a marched, unconverged result whose text holds none of these words.
    const bool warned = line.text.startsWith(QLatin1String("STALE")) ||
                        line.text.contains(QLatin1String("unavailable"), Qt::CaseInsensitive) ||
                        line.text.contains(QLatin1String("failed"), Qt::CaseInsensitive) ||
                        line.text.contains(QLatin1String("blocked"), Qt::CaseInsensitive) ||
                        line.text.contains(QLatin1String("NON-CONVERGED")) || (r.valid && r.marched && !r.converged);
    line.style = failed ? QStringLiteral("color:#9b1c1c;") : warned ? QStringLiteral("color:#8a6a11;") : QStringLiteral("color:#6e6e73;");
    return line;
}

}  // namespace thlm
