// The closing phase of a steady solve: final values and bests, the final reason, the stop texts,
// the result state, status and warnings, and the one-line health summary, around the boundary,
// plume and reference diagnostics that later verdicts read.

#include "flowfield/turbulence/eddy_viscosity_diagnostics.h"
#include "flowfield/euler/euler_boundary_balance.h"
#include "flowfield/euler/euler_boundary_summary.h"
#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_plume_diagnostics.h"
#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/turbulence/sst_march_diagnostics.h"
#include "flowfield/euler/passive_exhaust_scalar.h"
#include "flowfield/turbulence/turbulence_diagnostics.h"
#include "project/sentence_join.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Gives 0.0 for an empty history, so a march without a single sample reports zero instead of
// reading a last element that does not exist.
double lastOf(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : v.back();
}

// The turbulence models are asked first. If viscousActive is set together with one of their flags,
// the RANS label wins; with the order turned round, such a solve would be labelled laminar.
QString modelLabel(const EulerSolveContext& ctx)
{
    if (ctx.saActive)
        return QStringLiteral("Preliminary Spalart-Allmaras-based RANS (SA-noft2)");
    if (ctx.sstActive)
        return QStringLiteral("Preliminary k-omega SST RANS");
    if (ctx.viscousActive)
        return QStringLiteral("Preliminary laminar Navier-Stokes");
    return QStringLiteral("Preliminary inviscid Euler");
}

// Keeps the same order of tests as modelLabel, so the name that opens a status line and the
// physics phrase near its end describe the same model. A new model needs a branch in both.
QString physicsText(const EulerSolveContext& ctx)
{
    if (ctx.saActive)
        return QStringLiteral("SA RANS (no reacting chemistry)");
    if (ctx.sstActive)
        return QStringLiteral("k-omega SST RANS (no reacting chemistry)");
    if (ctx.viscousActive)
        return QStringLiteral("laminar (no turbulence/reacting)");
    return QStringLiteral("inviscid");
}

// Condenses the march's histories and counters into single values on the result. It runs before
// the non-physical exit, so a discarded field still reports its iterations, residuals and CFL
// record. The stop texts, the status and the health summary quote these values later instead of
// reading the histories again.
void writeFinalValues(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    EulerResidualHistory& h = r.residualHistory;
    const EulerMarchOutcome& o = ctx.outcome;
    const EulerSolverSettings& s = ctx.settings;
    h.iterations = o.iterations;
    h.finalDensity = lastOf(h.densityResidualHistory);
    h.finalMomentum = lastOf(h.momentumResidualHistory);
    h.finalEnergy = lastOf(h.energyResidualHistory);
    // Only the Spalart-Allmaras history feeds this value; it is 0.0 for any other model, k-omega
    // SST included.
    h.finalTurbulence = ctx.saActive ? lastOf(h.nuTildeResidualHistory) : 0.0;
    h.finalTotal = lastOf(h.totalResidualHistory);
    h.finalSmoothedDensity = lastOf(h.smoothedDensityHistory);
    // The reported value follows the metric in use: the max of the state-scaled update for that
    // metric, the last density residual for any other.
    r.finalValue = r.metricUsed == EulerConvergenceMetric::StateScaledUpdate ? h.stateScaledUpdateFinal.max
                                                                           : h.finalDensity;
    // A tolerance of zero or less is printed as 1e-6, the same number that EulerMarchParameters
    // starts with.
    r.convergenceGateStatus = QStringLiteral("Convergence test: %1 — final value %2 vs tolerance %3 (%4). Raw "
                                             "first-sample-normalized RHS residuals remain available as diagnostics.")
                                  .arg(eulerConvergenceMetricName(r.metricUsed), sciText(r.finalValue),
                                       sciText(s.tolerance > 0.0 ? s.tolerance : 1e-6),
                                       o.testMet ? QStringLiteral("met") : QStringLiteral("not met"));
    r.accuracyUsed = ctx.secondOrder ? EulerAccuracy::SecondOrderMuscl : EulerAccuracy::FirstOrder;
    r.limiterName = ctx.secondOrder ? eulerLimiterName(s.limiter) : QStringLiteral("none");
    // Taken from the march state and not from the settings, so it shows the scale held there at
    // the end. A first-order solve reports 1.0 next to the limiter name "none".
    r.slopeScaleUsed = ctx.secondOrder ? ctx.march.slopeScale : 1.0;
    r.reconstructionFallbacks = ctx.march.counts.firstOrderFaces;
    r.nonPhysicalFallbacks = ctx.march.counts.rejectedReconstructions;
    r.shockSensorFallbacks = ctx.march.counts.shockSensorFaces;
    r.updateNormFirstMetIteration = o.holdFirstIteration;
    r.farfieldPresent = ctx.hasFarfieldFace;
    // meanFlowFirstMetCount already counts from one, with 0 for never met, so it is copied without
    // the +1 that the best-record indices need below.
    if (ctx.params.ransFullConvergence && o.meanFlowFirstMetCount > 0)
        r.meanFlowConvergedIteration = o.meanFlowFirstMetCount;
    // Without a recorded CFL the start value stands in, so the texts and the padded history still
    // have a number to show.
    const double finalCfl = o.cflRecorded ? o.cflLast : ctx.params.startCfl;
    r.cflFinal = r.cflStop = finalCfl;
    r.residualSpikeBackoffs = o.backoffs;
    r.positivityRecoveryReductions = o.positivityCuts;
    // A best record that was never set falls back on the last residual, which keeps the record's
    // initial 0.0 from being reported as a perfect best.
    r.bestDensity = o.density.set ? o.density.value : h.finalDensity;
    r.bestTotal = o.total.set ? o.total.value : h.finalTotal;
    // The records hold 0-based indices while the result holds 1-based iteration numbers, which
    // leaves 0 free to mean that no best was set. A best at index 41 is reported as iteration 42;
    // after a march of 50 iterations, 8 have passed since.
    r.bestDensityIteration = o.density.set ? o.density.iteration + 1 : 0;
    r.bestTotalIteration = o.total.set ? o.total.iteration + 1 : 0;
    const int sinceDensity = h.iterations - r.bestDensityIteration;
    const int sinceTotal = h.iterations - r.bestTotalIteration;
    // The distance counts only from a real best. With none set, the raw difference would be the
    // whole iteration count and would look like a long plateau. A negative difference is reported
    // as 0 too.
    r.iterationsSinceBestDensity = (r.bestDensityIteration >= 1 && sinceDensity >= 0) ? sinceDensity : 0;
    r.iterationsSinceBestTotal = (r.bestTotalIteration >= 1 && sinceTotal >= 0) ? sinceTotal : 0;
    // The test keeps a zero, infinite or NaN best out of the division; 0.0 then says that there is
    // no inverse.
    r.inverseBestDensity = positiveFinite(r.bestDensity) ? 1.0 / r.bestDensity : 0.0;
    r.cflMin = o.cflRecorded ? o.cflMin : 0.0;
    r.cflMax = o.cflRecorded ? o.cflMax : 0.0;
    r.floorIterationsAtStop = o.floorCounter;
    // Brings the CFL history up to one sample per density residual, so the two series can be read
    // by the same index. With 120 residuals and 100 CFL samples, 20 copies of the final CFL are
    // added at the end; a history that is already longer stays as it is.
    while (h.cflHistory.size() < h.densityResidualHistory.size())
        h.cflHistory.push_back(finalCfl);
    // Runs after the padding, so the sample count is the padded one. The last marker takes the
    // recovery status with a leading space, or nothing at all, so no stray blank is left after the
    // full stop.
    r.cflSummary = QStringLiteral("CFL samples %1; final %2, min %3, max %4; residual-spike backoffs %5; "
                                  "positivity-recovery reductions %6; floor iterations at stop %7.%8")
                       .arg(h.cflHistory.size())
                       .arg(fixedText(r.cflFinal, 4), fixedText(r.cflMin, 4), fixedText(r.cflMax, 4))
                       .arg(r.residualSpikeBackoffs)
                       .arg(r.positivityRecoveryReductions)
                       .arg(r.floorIterationsAtStop)
                       .arg(r.positivityRecoveryStatus.isEmpty() ? QString()
                                                                 : QStringLiteral(" ") + r.positivityRecoveryStatus);
}

// Builds its line from fields that earlier phases fill: reason, class, result state, stop reason
// and residual quality must all be in place before it runs. It assigns the summary afresh, so any
// text that is to be appended has to come later.
void writeHealthSummary(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    const EulerResidualHistory& h = r.residualHistory;
    // An arg call fills the lowest-numbered markers still open, so the chain has to follow the
    // numbering: the first call takes %1 to %7, the next two integers %8 and %9, and the last call
    // %23. A value inserted in the middle means renumbering the markers after it and placing its
    // arg call to match.
    r.healthSummary =
        QStringLiteral("%1 | class %2 | state %3 | stop %4 | residual quality %5 | density res %6 (best %7 @ %8, %9 "
                       "iters since) | total res %10 (best %11 @ %12) | %13/%14 iters | mass %15% (%16) | CFL stop %17 min "
                       "%18 max %19, positivity cuts %20 | drop %21 density orders / %22 total orders | %23 non-physical "
                       "cells")
            .arg(eulerConvergenceReasonName(r.convergenceReason), r.convergenceClassification, r.resultState,
                 r.stopReason, r.residualQuality, sciText(h.finalDensity), sciText(r.bestDensity))
            .arg(r.bestDensityIteration)
            .arg(r.iterationsSinceBestDensity)
            .arg(sciText(h.finalTotal), sciText(r.bestTotal))
            .arg(r.bestTotalIteration)
            .arg(h.iterations)
            .arg(std::max(1, ctx.settings.maxIterations))
            .arg(fixedText(r.massImbalanceFraction * 100.0, 1), eulerMassBalanceSeverityName(r.massBalanceSeverity),
                 fixedText(r.cflStop, 3), fixedText(r.cflMin, 3), fixedText(r.cflMax, 3))
            .arg(r.positivityRecoveryReductions)
            .arg(fixedText(h.dropOrders.density, 2), fixedText(h.dropOrders.total, 2))
            .arg(r.nonPhysicalCells);
    // The adaptive part and the second-order part below are appended only when in force, so their
    // absence also tells the reader something: the CFL was not adaptive, or the solve was first
    // order.
    if (ctx.params.adaptive)
        r.healthSummary += QStringLiteral(" | adaptive CFL final %1, %2 backoff(s), smoothed density res %3")
                               .arg(fixedText(r.cflFinal, 3))
                               .arg(r.residualSpikeBackoffs)
                               .arg(sciText(h.finalSmoothedDensity));
    if (ctx.secondOrder)
        r.healthSummary += QStringLiteral(" | limiter %1, recon fallback %2 (shock sensor %3, non-physical %4)")
                               .arg(r.limiterName)
                               .arg(r.reconstructionFallbacks)
                               .arg(r.shockSensorFallbacks)
                               .arg(r.nonPhysicalFallbacks);
}

// Has to follow writeHealthSummary, because it appends to a line which that method assigns; called
// earlier, its text would be lost. The total time is taken first, then the profile is finished,
// and only then are the average and the bottleneck read from it.
void finishProfile(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    r.profile.totalSolveMs = eulerElapsedMs(ctx.started);
    formatSolveSectionTimings(r.profile, r.residualHistory.iterations);
    r.healthSummary += QStringLiteral(" | profile total %1 ms, avg %2 ms/iter, bottleneck %3")
                           .arg(fixedText(r.profile.totalSolveMs, 1), fixedText(r.profile.averageIterationMs, 4),
                                r.profile.bottleneck);
}

// Works in two layers. The first chain names the event that ended the march and is skipped when a
// stop reason is already there. The blocks after it overwrite that text when the residual test
// passed but the mass balance withheld convergence. With convergedWithPreliminaryImbalance set and
// no stop flag, for example, the chain first writes the iteration-cap text and the later block
// replaces it.
void writeStopTexts(EulerSolveContext& ctx, const EulerMassBalanceGate& g)
{
    EulerSolverResult& r = ctx.result;
    const EulerMarchOutcome& o = ctx.outcome;
    const EulerSolverSettings& s = ctx.settings;
    const EulerMassBalanceSeverity sev = r.massBalanceSeverity;
    // Preliminary is left out on purpose of this group: it has its own block below with a milder
    // verdict, and an unavailable balance has another.
    const bool poorOrWorse = sev == EulerMassBalanceSeverity::Poor || sev == EulerMassBalanceSeverity::Failed
                             || sev == EulerMassBalanceSeverity::Severe;
    const QString metric = eulerConvergenceMetricName(r.metricUsed);
    if (r.stopReason.isEmpty()) {
        // Asked before anything else, so a march that the turbulence guard ended is explained by
        // it even when other flags are set. The quoted span is three stagnation windows: a window
        // of 3000 gives 9000 iterations.
        if (o.stoppedByTurbulenceStagnation) {
            r.stopReason = QStringLiteral("turbulence-residual stagnation");
            r.stopTrigger = QStringLiteral("RANS turbulence-stagnation guard");
            r.stopExplanation =
                QStringLiteral("Stopped by the RANS full-convergence test: the mean flow reached the convergence "
                               "tolerance%1, but the turbulence residual showed no meaningful improvement for %2 "
                               "iterations, so continuing to the iteration cap would not converge the turbulence field. "
                               "The result is reported as mean-flow converged with the turbulence equation(s) NOT "
                               "converged.")
                    .arg(r.meanFlowConvergedIteration >= 1
                             ? QStringLiteral(" (first at iteration %1)").arg(r.meanFlowConvergedIteration)
                             : QString())
                    .arg(3 * ctx.params.window);
        } else if (g.converged) {
            // Turbulence is credited only under the RANS full-convergence test and only for the
            // active model. Without that test the text names the mean-flow measure alone, even if
            // saConverged or sstConverged is set.
            const bool turbulenceToo = ctx.params.ransFullConvergence
                                       && ((ctx.saActive && r.saConverged) || (ctx.sstActive && r.sstConverged));
            r.stopReason = turbulenceToo ? QStringLiteral("convergence tolerance reached (mean flow and turbulence)")
                                         : QStringLiteral("convergence tolerance reached");
            r.stopTrigger = QStringLiteral("residual tolerance");
            r.stopExplanation = turbulenceToo
                                    ? QStringLiteral("Stopped because the convergence measure (%1) AND the transported "
                                                     "turbulence residual(s) both reached the selected tolerance (RANS "
                                                     "full-convergence test).")
                                          .arg(metric)
                                    : QStringLiteral("Stopped because the convergence measure (%1) reached the selected "
                                                     "tolerance.")
                                          .arg(metric);
        } else if (o.cancelled) {
            // Placed after the convergence branch, so a cancel does not hide a solve that had
            // already passed both the residual test and the gate.
            r.stopReason = QStringLiteral("user canceled");
            r.stopTrigger = QStringLiteral("progress dialog cancel");
            r.stopExplanation = QStringLiteral("Stopped because the user canceled the background solve.");
        } else if (o.diverged && !o.floorStall) {
            // A floor stall outranks divergence. With both flags set, this branch and the next two
            // are passed over, and the final else supplies the floor-stall text.
            r.stopReason = QStringLiteral("residual diverged");
            r.stopTrigger = QStringLiteral("residual explosion guard");
            r.stopExplanation = QStringLiteral("Stopped because a relative residual exceeded the hard divergence guard "
                                               "(%1).")
                                    .arg(generalText(ctx.params.divergenceGuard, 3));
        } else if (!o.floorStall && !o.diverged && !o.stoppedByStagnation) {
            // What remains when no floor stall, divergence or stagnation stop is flagged. The cap
            // is quoted as at least 1, so a setting of 0 reads as a cap of 1 iteration.
            r.stopReason = QStringLiteral("iteration cap reached");
            r.stopTrigger = QStringLiteral("max iterations");
            r.stopExplanation = QStringLiteral("Stopped because the solve reached the requested iteration cap (%1) "
                                               "without meeting the convergence tolerance.")
                                    .arg(std::max(1, s.maxIterations));
            // Under this policy a plateau does not end the march, so it is added as an observation
            // beside the cap and not given as the reason for stopping.
            if (r.stagnationDetected && ctx.params.policy == EulerStagnationPolicy::WarnAndContinue)
                r.stopExplanation += QStringLiteral(
                    " Residual stagnation was detected during the run, but this strategy continued marching because its "
                    "policy is warn-and-continue.");
        } else if (!o.floorStall && !o.diverged) {
            // stoppedByStagnation must be true here, because the branch before took the same case
            // without it. The text quotes the best residual and the iterations since, so
            // writeFinalValues has to have run.
            r.stopReason = QStringLiteral("residual-stagnation watchdog");
            r.stopTrigger = QStringLiteral("early stagnation stop");
            r.stopExplanation =
                QStringLiteral("Stopped because the residual-stagnation watchdog detected no meaningful density-residual "
                               "improvement for %1 iterations. The requested iteration cap was %2, but early-stop policy "
                               "is enabled for this solve strategy. Best density residual was %3 at iteration %4; final "
                               "density residual was %5 after %6 additional iteration(s).")
                    .arg(ctx.params.window)
                    .arg(s.maxIterations)
                    .arg(sciText(r.bestDensity))
                    .arg(r.bestDensityIteration)
                    .arg(sciText(r.residualHistory.finalDensity))
                    .arg(r.iterationsSinceBestDensity);
        } else {
            // Only a floor stall arrives here: divergence without one was handled further up, and
            // the two branches just before took the marches with neither flag.
            r.stopReason = QStringLiteral("adaptive CFL floor stall");
            r.stopTrigger = QStringLiteral("CFL floor watchdog");
            r.stopExplanation = QStringLiteral("Stopped because adaptive CFL stayed at its floor for %1 iterations without "
                                               "reaching the residual tolerance.")
                                    .arg(ctx.params.floorWindow);
        }
    }
    // Asks testMet and not g.converged, because the interior did pass and it is the boundary
    // balance that withholds acceptance. This replaces the stop reason even if one was recorded
    // earlier.
    if (o.testMet && poorOrWorse) {
        r.stopReason = QStringLiteral("mass-balance test failed");
        r.stopTrigger = QStringLiteral("mass-balance convergence test");
        r.stopExplanation = QStringLiteral("Residual tolerance was reached, but boundary mass balance was poor, so the field "
                                           "is not accepted as converged.");
    }
    if (g.convergedWithPreliminaryImbalance) {
        r.stopReason = QStringLiteral("mass-balance test: preliminary");
        r.stopTrigger = r.farfieldPresent ? QStringLiteral("open-boundary mass-balance test")
                                          : QStringLiteral("boundary mass-balance test");
        r.stopExplanation =
            r.farfieldPresent
                ? QStringLiteral("The interior convergence tolerance was met, but the open-boundary mass imbalance is only "
                                 "preliminary (5-20%), so the field is reported as preliminary rather than converged.")
                : QStringLiteral("The interior convergence tolerance was met, but the inlet/outlet boundary mass imbalance "
                                 "is in the preliminary band (5-20%), so the field is reported as preliminary rather than "
                                 "converged. At high resolution / high expansion ratio this is a discretization/"
                                 "outlet-integration effect, not a convergence-depth problem.");
    }
    // Without a usable imbalance neither a pass nor a failure can be claimed, so the case gets a
    // reason of its own. As the last of the overrides, its text would stand if more than one
    // applied.
    if (g.massBalanceUnavailable) {
        r.stopReason = QStringLiteral("mass-balance test: unavailable");
        r.stopTrigger = QStringLiteral("mass-balance convergence test");
        r.stopExplanation = QStringLiteral("The convergence tolerance was met, but boundary mass balance could not be "
                                           "computed (inlet mass flow ~0 or non-finite), so conservation cannot be "
                                           "checked and the field is not accepted as converged.");
    }
    // The contains test keeps the diagnosis from appearing twice when the explanation already
    // carries the same sentence.
    if (poorOrWorse && !r.failureDiagnosis.isEmpty() && !r.stopExplanation.contains(r.failureDiagnosis))
        r.stopExplanation = joinedSentences(r.stopExplanation, r.failureDiagnosis);
    // r.converged holds the gate's verdict by now, so a march flagged as stopped by stagnation
    // gets this warning and the suggestions only if it did not end as converged.
    if (o.stoppedByStagnation && !r.converged) {
        appendEulerWarning(r,
                           QStringLiteral("Residual plateaued above the requested tolerance (%1 > %2). The field is "
                                          "viewable for qualitative inspection, but it is not a converged solve. Try "
                                          "lower CFL, a larger iteration cap with warn-and-continue, a larger/cleaner "
                                          "plume domain, boundary-condition changes, or restart/continue from the "
                                          "current field.")
                               .arg(sciText(r.residualHistory.finalDensity), sciText(s.tolerance)),
                           false);
        r.recoverySuggestions.push_back(QStringLiteral("Use Warn and continue or Disabled stagnation behavior to test "
                                                       "whether the residual can move below the plateau."));
        r.recoverySuggestions.push_back(
            QStringLiteral("Lower CFL or use the high-fidelity/offline strategy if the plateau is CFL driven."));
        r.recoverySuggestions.push_back(QStringLiteral(
            "For plume-domain solves, increase downstream length/farfield radius and compare mass imbalance."));
    }
}

// The cases are tried from the top and each one returns, so their order is a ranking: cancelled,
// converged, failed mass balance, open turbulence equation, preliminary imbalance, unavailable
// balance, near-steady, then the catch-all. A case moved up takes over results that now belong to
// those below it. The stop texts and the convergence reason must be written first, because
// statuses quote r.stopReason and one case tests r.convergenceReason.
void writeResultState(EulerSolveContext& ctx, const EulerMassBalanceGate& g)
{
    EulerSolverResult& r = ctx.result;
    const EulerMarchOutcome& o = ctx.outcome;
    const EulerSolverSettings& s = ctx.settings;
    const EulerResidualHistory& h = r.residualHistory;
    const QString L = modelLabel(ctx);
    const QString P = physicsText(ctx);
    const QString metric = eulerConvergenceMetricName(r.metricUsed);
    const QString fraction = fixedText(r.massImbalanceFraction * 100.0, 1);
    const EulerMassBalanceSeverity sev = r.massBalanceSeverity;
    const int cap = std::max(1, s.maxIterations);
    // Starts as unusable. Only the converged case can raise the flag, and the backflow check
    // inside that case can take it away again.
    r.engineeringUsable = false;
    // Near-steady needs an acceptable mass balance and a density residual below five times the
    // tolerance, with the limit never under 5e-4. A tolerance of 1e-3 gives a limit of 5e-3; one
    // of 1e-5 gives 5e-4, because 5e-5 is smaller. A NaN residual fails the finite test.
    const bool nearSteady = !(sev == EulerMassBalanceSeverity::Poor || sev == EulerMassBalanceSeverity::Failed
                              || sev == EulerMassBalanceSeverity::Severe)
                            && (sev == EulerMassBalanceSeverity::Good || sev == EulerMassBalanceSeverity::Preliminary)
                            && !r.convergedWithPreliminaryImbalance && std::isfinite(h.finalDensity)
                            && h.finalDensity < std::max(5.0 * s.tolerance, 5e-4);
    // A cancel decides the state only when the gate did not pass; a solve with both flags goes on
    // to the converged case.
    if (o.cancelled && !g.converged) {
        r.resultState = QStringLiteral("Canceled");
        r.status = QStringLiteral("%1 canceled after %2 iterations (density residual %3). Shown as non-converged, not a "
                                  "solved result.")
                       .arg(L)
                       .arg(h.iterations)
                       .arg(sciText(h.finalDensity));
        appendEulerWarning(r, QStringLiteral("Solve was canceled before reaching convergence tolerance; the field is "
                                             "preliminary and non-converged."),
                           false);
        return;
    }
    if (g.converged) {
        // An active model holds the result back only when its convergence was reported and came
        // out negative. With saActive and saConvergenceReported true and saConverged false, saOk
        // is false and the state reads "Converged (turbulence not converged)".
        const bool saOk = !(ctx.saActive && r.saConvergenceReported) || r.saConverged;
        const bool sstOk = !(ctx.sstActive && r.sstConvergenceReported) || r.sstConverged;
        r.resultState = saOk && sstOk ? QStringLiteral("Converged") : QStringLiteral("Converged (turbulence not converged)");
        r.engineeringUsable = saOk && sstOk;
        r.status = QStringLiteral("%1 converged in %2 iterations (%3 = %4). Frozen-gamma, %5 — not validated CFD.")
                       .arg(L)
                       .arg(h.iterations)
                       .arg(metric, sciText(r.finalValue), P);
        // Backflow is a verdict on the flow regime and not on the iteration. r.converged stays as
        // it is, while the state gets a suffix and the result loses its usable mark. A stored
        // fraction of 0.12 is printed as 12%.
        if (r.plumeOutletBackflow) {
            r.resultState += QStringLiteral(" — invalid regime (outlet backflow)");
            r.engineeringUsable = false;
            r.status += QStringLiteral(" OUTLET-BACKFLOW REGIME: %1% of the jet mass flow enters backward through the "
                                       "outlet plane — not a valid attached-flow plume at this ambient (see regime note).")
                            .arg(fixedText(r.plumeOutletBackflowFraction * 100.0, 0));
        }
        // The sentence is written for either outcome but becomes a warning only when saOk is
        // false. An equation that is neither reported nor converged therefore gets the sentence
        // without the warning.
        if (ctx.saActive) {
            r.saConvergenceStatus =
                r.saConverged ? QStringLiteral("SA turbulence equation converged (nu_tilde residual %1 < tol %2).")
                                    .arg(sciText(r.saFinalResidual), sciText(r.saConvergenceTol))
                              : QStringLiteral("Mean flow converged but the SA turbulence equation did NOT: nu_tilde "
                                               "residual %1 has not reached tol %2. Treat turbulent viscosity, wall shear, "
                                               "and heat transfer as not converged.")
                                    .arg(sciText(r.saFinalResidual), sciText(r.saConvergenceTol));
            if (!saOk) {
                r.status += QStringLiteral(" Turbulence equation not converged — see SA diagnostics.");
                appendEulerWarning(r, r.saConvergenceStatus, true);
            }
        }
        // The SST text is not composed here but taken from r.sstConvergenceStatus, so an empty one
        // adds no warning; the status line carries its note either way.
        if (!sstOk) {
            r.status += QStringLiteral(" Turbulence equations not converged — see k-omega SST diagnostics.");
            if (!r.sstConvergenceStatus.isEmpty())
                appendEulerWarning(r, r.sstConvergenceStatus, true);
        }
        return;
    }
    // Ranks above the turbulence and preliminary cases, because a field that does not conserve
    // mass cannot be interpreted however far its residuals fell.
    if (r.massBalanceFailed) {
        r.resultState = QStringLiteral("Failed");
        r.status = QStringLiteral("%1 FAILED — %2. Stopped by %3 at %4 / %5 iterations (density residual %6, total "
                                  "residual %7, mass imbalance %8%).")
                       .arg(L,
                            r.massBalanceSevere ? QStringLiteral("severe mass-balance error; do not interpret flowfield")
                                                : QStringLiteral("mass-balance error; do not interpret flowfield"),
                            r.stopReason)
                       .arg(h.iterations)
                       .arg(cap)
                       .arg(sciText(h.finalDensity), sciText(h.finalTotal), fraction);
        return;
    }
    // The same rule as in the converged case: an equation is open only if its model is active, its
    // convergence was reported and the verdict was negative.
    const bool saOpen = ctx.saActive && r.saConvergenceReported && !r.saConverged;
    const bool sstOpen = ctx.sstActive && r.sstConvergenceReported && !r.sstConverged;
    // Sets this apart from a plain miss: the mean flow had met the tolerance when the march
    // stopped, while the active turbulence model had not. The wording then depends on whether the
    // turbulence guard ended the march; if not, the iteration cap is named.
    if (ctx.params.ransFullConvergence && o.meanFlowMetAtStop && (saOpen || sstOpen)) {
        r.resultState = QStringLiteral("Mean flow converged; turbulence not converged");
        r.status = QStringLiteral("%1: mean flow reached the convergence tolerance (%2 = %3), but the %4 residual did not "
                                  "reach tol %5 %6 after %7 iterations. The RANS result is NOT fully converged: treat "
                                  "turbulent viscosity, wall shear, and heat transfer as not converged. Frozen-gamma — not "
                                  "validated CFD.")
                       .arg(L, metric, sciText(r.finalValue),
                            ctx.saActive ? QStringLiteral("SA nu_tilde") : QStringLiteral("k-omega SST"),
                            sciText(s.tolerance),
                            o.stoppedByTurbulenceStagnation ? QStringLiteral("(turbulence residual stagnated)")
                                                            : QStringLiteral("(iteration cap)"))
                       .arg(h.iterations);
        if (!r.saConvergenceStatus.isEmpty())
            appendEulerWarning(r, r.saConvergenceStatus, true);
        if (!r.sstConvergenceStatus.isEmpty())
            appendEulerWarning(r, r.sstConvergenceStatus, true);
        r.recoverySuggestions.push_back(QStringLiteral(
            "Raise the iteration cap or use the Extended offline strategy so the turbulence field can finish converging "
            "(it typically needs ~2x the mean-flow iterations)."));
        r.recoverySuggestions.push_back(QStringLiteral(
            "Continue/restart from the current field to keep marching the turbulence equation(s) without redoing the "
            "mean flow."));
        return;
    }
    // The interior test passed, so this is not a residual failure. The near-steady test excludes
    // the same flag, which keeps such a result from being described as one that missed its
    // tolerance.
    if (r.convergedWithPreliminaryImbalance) {
        r.resultState = QStringLiteral("Preliminary (mass imbalance)");
        r.status = QStringLiteral("%1 reached the convergence tolerance (%2 = %3) but the %4 mass imbalance is %5% "
                                  "(preliminary, 5-20%), so the field is reported as PRELIMINARY, not converged, after %6 "
                                  "iterations. Frozen-gamma, %7 — not validated CFD.")
                       .arg(L, metric, sciText(r.finalValue),
                            r.farfieldPresent ? QStringLiteral("open-boundary") : QStringLiteral("inlet/outlet boundary"),
                            fraction)
                       .arg(h.iterations)
                       .arg(P);
        appendEulerWarning(
            r,
            r.farfieldPresent
                ? QStringLiteral("The interior convergence tolerance was met, but the open-boundary mass imbalance is %1% "
                                 "(preliminary, 5-20%). This is NOT a converged result: the open/farfield boundary does not "
                                 "yet conserve mass tightly. The field is viewable for qualitative inspection only.")
                      .arg(fraction)
                : QStringLiteral("The interior convergence tolerance was met, but the inlet/outlet boundary mass imbalance "
                                 "is %1% (preliminary, 5-20%). At this resolution the closed-domain imbalance is a "
                                 "discretization/outlet-integration effect that does not shrink with a tighter tolerance — "
                                 "the field is steady but NOT shown to conserve mass. Reduce the mesh (or compare a "
                                 "refinement ladder) before interpreting integrated quantities.")
                      .arg(fraction),
            false);
        return;
    }
    // Depends on the ranking in finalReason. A floor stall or divergence is chosen there before an
    // unavailable balance, so a march with one of those flags does not land here even if its
    // balance could not be computed.
    if (r.convergenceReason == EulerConvergenceReason::MassBalanceUnavailable) {
        r.resultState = QStringLiteral("Non-converged (mass balance unavailable)");
        r.status = QStringLiteral("%1 reached the convergence tolerance, but boundary mass balance is unavailable (%2), so "
                                  "conservation cannot be checked and the field is reported as NON-CONVERGED after %3 "
                                  "iterations. Frozen-gamma, %4 — not validated CFD.")
                       .arg(L,
                            r.massBalanceStatus.isEmpty() ? QStringLiteral("inlet mass flow ~0 or non-finite")
                                                          : r.massBalanceStatus)
                       .arg(h.iterations)
                       .arg(P);
        appendEulerWarning(r, QStringLiteral("The convergence tolerance was met, but boundary mass balance is unavailable, "
                                             "so conservation could not be verified. The field is not accepted as "
                                             "converged."),
                           true);
        return;
    }
    if (nearSteady) {
        r.resultState = QStringLiteral("Non-converged");
        // Tells three endings apart: stagnation that stopped the march, stagnation that was
        // noticed while the march went on to its cap, and a march that reached the cap without
        // any.
        const QString why = r.stagnationDetected && r.stoppedByStagnation
                                ? QStringLiteral("residual stagnated above tolerance")
                            : r.stagnationDetected ? QStringLiteral("hit the iteration cap after residual stagnation")
                                                   : QStringLiteral("hit the iteration cap");
        r.status = QStringLiteral("%1 is near-steady but NON-CONVERGED (%2) after %3 iterations (density residual %4, "
                                  "mass imbalance %5%). Shown as non-converged, not a solved/converged result.")
                       .arg(L, why)
                       .arg(h.iterations)
                       .arg(sciText(h.finalDensity), fraction);
        appendEulerWarning(r, QStringLiteral("Residual tolerance was not reached. Mass balance is acceptable, so the field "
                                             "is near-steady but still non-converged."),
                           false);
        return;
    }
    // The catch-all. A floor stall or divergence makes the result Failed and its field unusable,
    // while a march that merely fell short of its tolerance is Non-converged.
    const bool failed = o.floorStall || o.diverged || r.massBalanceFailed;
    r.resultState = failed ? QStringLiteral("Failed") : QStringLiteral("Non-converged");
    r.status = QStringLiteral("%1 did NOT converge (%2) after %3 / %4 iterations (density residual %5, total residual %6, "
                              "mass imbalance %7%). Shown as %8, not a solved result.")
                   .arg(L, r.stopReason.isEmpty() ? eulerConvergenceReasonName(r.convergenceReason) : r.stopReason)
                   .arg(h.iterations)
                   .arg(cap)
                   .arg(sciText(h.finalDensity), sciText(h.finalTotal), fraction,
                        failed ? QStringLiteral("failed/unusable") : QStringLiteral("non-converged"));
    appendEulerWarning(r, QStringLiteral("Solve did not reach the convergence tolerance; the field is preliminary and "
                                         "non-converged."),
                       false);
}

// The first match wins, so the order ranks the causes: a cancel, floor stall or divergence
// outranks the mass-balance reasons, and those outrank stagnation. A Poor balance with testMet set
// gives MassBalanceFailure; the same balance without testMet falls through to stagnation or the
// iteration cap.
EulerConvergenceReason finalReason(const EulerSolveContext& ctx, const EulerMassBalanceGate& g)
{
    const EulerMarchOutcome& o = ctx.outcome;
    const EulerMassBalanceSeverity sev = ctx.result.massBalanceSeverity;
    if (g.converged)
        return EulerConvergenceReason::Converged;
    if (o.cancelled)
        return EulerConvergenceReason::CanceledByUser;
    if (o.floorStall)
        return EulerConvergenceReason::AdaptiveCflFloorStall;
    if (o.diverged)
        return EulerConvergenceReason::ResidualDiverged;
    if (o.testMet
        && (sev == EulerMassBalanceSeverity::Poor || sev == EulerMassBalanceSeverity::Failed
            || sev == EulerMassBalanceSeverity::Severe))
        return EulerConvergenceReason::MassBalanceFailure;
    if (g.convergedWithPreliminaryImbalance)
        return EulerConvergenceReason::PreliminaryMassImbalance;
    if (g.massBalanceUnavailable)
        return EulerConvergenceReason::MassBalanceUnavailable;
    // Seeing stagnation is not enough. With stagnationSeen true and stoppedByStagnation false, as
    // for a march that warned and went on, the reason becomes HitMaxIterations unless the
    // turbulence guard stopped it.
    if ((o.stagnationSeen && o.stoppedByStagnation) || o.stoppedByTurbulenceStagnation)
        return EulerConvergenceReason::ResidualStagnated;
    return EulerConvergenceReason::HitMaxIterations;
}


}  // namespace

// Turns what the march left in ctx.march and ctx.outcome into the finished ctx.result. The phases
// build on each other: the primitives feed the boundary integrals, the mass-balance severity feeds
// the gate, the gate feeds the reason, and the reason and stop texts feed the state, the status
// and the health summary. A non-physical march leaves early with its field emptied.
void finishEulerSolve(EulerSolveContext& ctx, EulerFanOut& fan)
{
    EulerSolverResult& r = ctx.result;
    EulerMarchState& m = ctx.march;
    const EulerSolverSettings& s = ctx.settings;
    // Marks the start of the closing phase. Both exits add the time since then to
    // visualizationExtractionMs, so a further early return has to do the same before the profile
    // is formatted.
    const auto postStart = std::chrono::steady_clock::now();
    // 1. Final pass.
    std::vector<std::int64_t> partials;
    r.nonPhysicalCells = countNonPhysicalCells(m, partials, fan);
    // The cell count alone does not decide. outcome.failed also stands for a non-finite residual
    // or a failed turbulence step, so a field can be discarded with a count of 0.
    const bool nonPhysical = r.nonPhysicalCells > 0 || ctx.outcome.failed;
    // 2, 3. Final values and the residual trend.
    writeFinalValues(ctx);
    // The turbulence verdicts and the residual trend are written ahead of the non-physical exit,
    // so a discarded solve carries them as well.
    writeSaConvergence(ctx);
    updateEulerResidualTrend(r, r.metricUsed == EulerConvergenceMetric::StateScaledUpdate);
    writeSstConvergence(ctx);
    // 4. A non-physical march discards its field.
    if (nonPhysical) {
        // Only the field goes; the histories and final values written above survive. Leaving here
        // also keeps the later phases from recovering primitives and integrating boundaries over
        // states that are not physical.
        r.valid = false;
        r.converged = false;
        r.physical = false;
        r.cellStates.clear();
        r.cellCount = 0;
        r.convergenceReason = EulerConvergenceReason::NonPhysicalState;
        r.resultState = QStringLiteral("Failed");
        r.engineeringUsable = false;
        // A reason recorded before this point is kept, and this general text fills in only when
        // there is none.
        if (r.stopReason.isEmpty()) {
            r.stopReason = QStringLiteral("non-physical state");
            r.stopTrigger = QStringLiteral("positivity guard");
            r.stopExplanation = QStringLiteral("Stopped because one or more cells produced non-physical density, "
                                               "pressure, or temperature. The field was discarded.");
        }
        r.status = QStringLiteral("Euler marching produced a non-physical state and was stopped; no usable solution. This "
                                  "is not a converged result.");
        // Stands in for writeHealthSummary, which this path does not reach. The count can read 0
        // when outcome.failed alone led here.
        r.healthSummary = QStringLiteral("FAILED — %1 non-physical cell(s) after %2 iterations.")
                              .arg(r.nonPhysicalCells)
                              .arg(r.residualHistory.iterations);
        // The normal path makes these three calls near its end, so the early return needs its own.
        // They follow the final values and the convergence reason here too.
        classifyEulerConvergence(r, s.tolerance);
        classifyEulerPlumeConvergence(r, s.tolerance);
        populateResidualQuality(r);
        appendEulerWarning(r, r.status, true);
        r.profile.visualizationExtractionMs += eulerElapsedMs(postStart);
        r.profile.totalSolveMs = eulerElapsedMs(ctx.started);
        formatSolveSectionTimings(r.profile, r.residualHistory.iterations);
        return;
    }
    // 5. The field, its extrema and its boundaries.
    r.cellStates = m.U;
    r.cellCount = static_cast<int>(m.U.size());
    // Brings m.W in line with the final m.U. The extrema, tracer, boundary integrals and plume
    // diagnostics below all read m.W; without this call the CPU march would leave them the
    // primitives from before its last update.
    recoverEulerPrimitives(m, fan);
    if (s.passiveScalar) {
        // The tracer is relaxed on the finished flow, after the march, so it had no influence on
        // the solution. The device operations are handed over only when Metal was chosen;
        // otherwise the pointer is null.
        PassiveScalarOutcome scalar = relaxPassiveExhaustScalar(ctx.connectivity, m.W, s,
                                                                ctx.metalChosen ? ctx.residentOps : nullptr,
                                                                ctx.metalChosen);
        r.passiveScalarField = std::move(scalar.phi);
        // Tests the result's own field, because phi was moved out of scalar just above and says
        // nothing reliable any more.
        r.passiveScalarAvailable = !r.passiveScalarField.empty();
        r.passiveScalarConverged = scalar.converged;
        r.passiveScalarStatus = scalar.status;
    }
    computeEulerFlowfieldExtrema(r, m.W, m.gamma);
    writeRansEddyViscosityFields(ctx);
    // A provisional value: the residual test alone, without the mass balance. The calls between
    // here and the gate see this one, and the gate then replaces it.
    r.converged = ctx.outcome.testMet;
    writeSstEddyViscosityFields(ctx);
    const auto wallStart = std::chrono::steady_clock::now();
    // Has to come before the gate, which reads r.massBalanceSeverity, and after the primitive
    // recovery, since it integrates m.W. Its time goes to wallOutputMs and also lies within the
    // span that began at postStart.
    integrateEulerBoundaries(r, ctx.mesh, ctx.reference, ctx.connectivity, m.W, s);
    r.profile.wallOutputMs += eulerElapsedMs(wallStart);
    // 6. The mass-balance gate.
    const EulerMassBalanceGate g = applyEulerMassBalanceGate(ctx.outcome.testMet, r.massBalanceSeverity);
    // The verdict that the later phases read. It can be false although testMet is true; the other
    // two flags in g, or a poor severity, then tell why.
    r.converged = g.converged;
    r.convergedWithPreliminaryImbalance = g.convergedWithPreliminaryImbalance;
    // 7. Throat, plume, wall, GPU texts, execution summary.
    r.throatMach = eulerThroatMach(ctx.mesh, r.cellStates, m.gamma);
    // The domain description is copied from the mesh, so a reader of the result can judge the
    // boundaries without having the mesh at hand.
    r.domainPreset = ctx.mesh.domainPreset;
    r.fullExternalAmbientDomain = ctx.mesh.fullExternalAmbientDomain;
    r.fullUpstreamAmbientBoundaryBehindExit = ctx.mesh.fullUpstreamAmbientBoundaryBehindExit;
    r.upstreamAmbientOffsetExitDiam = ctx.mesh.upstreamAmbientOffsetExitDiam;
    r.downstreamFarfieldLengthExitDiam = ctx.mesh.downstreamFarfieldLengthExitDiam;
    r.radialFarfieldHeightExitDiam = ctx.mesh.radialFarfieldHeightExitDiam;
    r.nozzleLipClearanceExitDiam = ctx.mesh.nozzleLipClearanceExitDiam;
    r.plumeSeamFlareTangent = ctx.mesh.plumeSeamFlareTangent;
    r.upstreamBoundaryPlacement = ctx.mesh.upstreamBoundaryPlacement;
    r.externalBoundaryShape = ctx.mesh.externalBoundaryShape;
    // These two say that a field exists and passed the non-physical check, not that it is
    // accepted. writeResultState leaves them true even when it sets the state to Failed, so
    // acceptance has to be read from converged and engineeringUsable.
    r.valid = true;
    r.physical = true;
    writeEulerPlumeDiagnostics(r, ctx.mesh, ctx.reference, m.W, s, ctx.saActive);
    writeWallStations(ctx);
    writeAlgebraicEddyViscosityPreview(ctx, fan);
    writeEulerGpuTexts(ctx);
    describeExecutionPath(ctx);
    // 8. The final reason and the classification.
    r.convergenceReason = finalReason(ctx, g);
    // The reason is in place before either classifier runs, the same order as on the non-physical
    // path; keep it when moving a phase.
    classifyEulerConvergence(r, s.tolerance);
    classifyEulerPlumeConvergence(r, s.tolerance);
    // 9. A passive tracer on a flow that did not converge is preliminary.
    if (s.passiveScalar && r.passiveScalarAvailable && !r.converged
        && !r.passiveScalarStatus.contains(QLatin1String("underlying flow"))) {
        // A tracer that relaxed well on an unconverged flow is only as good as that flow, so its
        // own converged flag is withdrawn. If the status already speaks of the underlying flow,
        // both the flag and the text are left alone, which also prevents a second note.
        r.passiveScalarConverged = false;
        r.passiveScalarStatus += QStringLiteral(" -- NOTE: underlying flow did NOT converge, so the passive tracer is "
                                                "PRELIMINARY");
    }
    // 10, 11. Stop texts, state and status.
    writeStopTexts(ctx, g);
    // Follows writeStopTexts because the failed and catch-all statuses quote r.stopReason.
    writeResultState(ctx, g);
    // 12. Boundary conditions, reference comparison, residual quality.
    r.boundaryConditions = buildBoundaryConditionSummary(ctx.mesh, ctx.connectivity.faces, s, ctx.viscousActive,
                                                         r.turbulenceModelUsed, r.turbulenceCoupled);
    compareWithQuasi1DReference(r, ctx.mesh, ctx.reference);
    classifyDensityGradientLocation(r, ctx.mesh, ctx.reference.stations);
    meshRefinementStudyNote(r, ctx.mesh);
    // Needed before writeHealthSummary, which prints r.residualQuality.
    populateResidualQuality(r);
    r.profile.visualizationExtractionMs += eulerElapsedMs(postStart);
    // 13. Health summary and the profile.
    writeHealthSummary(ctx);
    finishProfile(ctx);
}

}  // namespace thlm
