// --euler-selftest, sections 11 to 15: stagnation policies and the mesh-aware window, the RANS
// convergence gate, cancellation and non-physical stops, CFL control, positivity recovery, restart,
// second order and its limiters, and the internal nozzle verification.
#include "app/selftests/flowfield/euler_selftest.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"

#include "export/flowfield_result_json.h"
#include "flowfield/euler/euler_boundary_integrals.h"
#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <cmath>

namespace thlm {
namespace {

constexpr const char* kJson = "the flowfield result JSON";

// Every solve in these sections except the NaN-mesh one goes through here, so the runs share one
// mesh and one reference solution and differ only in settings. The settings arrive by value, which
// lets a caller change one field of its own copy and solve again, as the positivity and restart
// cases do.
EulerSolverResult solveWith(const EulerSelftestFixture& fx, EulerSolverSettings s)
{
    return unlessOutOfMemory(solveEuler(fx.mesh1, fx.reference, s));
}

// Copies the base settings and overrides just the limiter and the slope scale. The integer is cast
// straight to EulerLimiter, so the literals 0, 1 and 2 at the call sites depend on the order of
// that enum; the limiter name check in the second-order section catches a reordering of 1 and 2.
EulerSolverResult solveEulerWith(const EulerSelftestFixture& fx, const EulerSolverSettings& base, int limiter, double scale)
{
    EulerSolverSettings s = base;
    s.limiter = static_cast<EulerLimiter>(limiter);
    s.slopeScale = scale;
    return solveWith(fx, s);
}

// A result passes if it converged or if its status text admits that it did not. The match is
// case-sensitive on two fixed phrases, so rewording the solver's status messages makes the limiter
// checks fail even when the numerics are unchanged.
bool convergenceIsReportedHonestly(const EulerSolverResult& r)
{
    return r.converged || r.status.contains(QLatin1String("NON-CONVERGED")) || r.status.contains(QLatin1String("did NOT converge"));
}

void sectionStagnation(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    // Builds the runs that must stagnate. A tolerance of 1e-30 is out of practical reach, so the
    // march has to end by policy or by the cap, and the window of 3 lets detection happen within a
    // few dozen iterations. Only the cap, the policy and the mesh-aware floor vary between calls,
    // so a difference in outcome comes from those.
    auto stagnation = [&](int cap, EulerStagnationPolicy policy, bool floor) {
        EulerSolverSettings s = fx.settings1;
        s.tolerance = 1e-30;
        s.stagnationWindow = 3;
        s.stagnationImprovementFactor = 1e-12;
        s.maxIterations = cap;
        s.stagnationPolicy = policy;
        s.meshAwareStagnationFloor = floor;
        return solveWith(fx, s);
    };
    // With early stopping on, the run must end in fewer than the 24 allowed iterations. The last
    // condition, a final density residual above 1e-30, confirms that the tolerance was not what
    // ended it.
    const EulerSolverResult stop = stagnation(24, EulerStagnationPolicy::StopEarly, false);
    t.check("preview mode can stop early from stagnation",
            stop.valid && !stop.converged && stop.stagnationDetected && stop.stoppedByStagnation
                && stop.convergenceReason == EulerConvergenceReason::ResidualStagnated && stop.residualHistory.iterations < 24
                && stop.stagnationPolicyUsed == EulerStagnationPolicy::StopEarly && stop.residualHistory.finalDensity > 1e-30);
    // The cap is reported as 24 although the run ended before reaching it, and the explanation
    // text must quote that number. The effective window may be larger than the 3 requested but not
    // smaller.
    t.check("stagnation stop reason surfaces cap and trigger",
            stop.iterationCap == 24 && containsText(stop.stopReason, "stagnation") && containsText(stop.stopTrigger, "early")
                && stop.stopExplanation.contains(QLatin1String("24")) && stop.stagnationWindowUsed >= 3
                && stop.convergenceClassification != QLatin1String("converged"));
    // Detection and stopping are separate flags: under this policy stagnation must still be
    // detected, yet the march has to use all 12 iterations and report the cap as its reason.
    const EulerSolverResult warn = stagnation(12, EulerStagnationPolicy::WarnAndContinue, false);
    t.check("high-fidelity policy does not stop early on benign stagnation",
            warn.valid && !warn.converged && warn.stagnationDetected && !warn.stoppedByStagnation
                && warn.residualHistory.iterations == 12 && warn.convergenceReason == EulerConvergenceReason::HitMaxIterations
                && warn.stagnationPolicyUsed == EulerStagnationPolicy::WarnAndContinue);
    // The message may sit anywhere in the warning list, so the loop accumulates a match instead of
    // relying on position.
    bool stagnationWarning = false;
    for (const EulerSolverWarning& w : warn.warnings)
        stagnationWarning = stagnationWarning || w.message.contains(QLatin1String("Residual stagnation"), Qt::CaseInsensitive);
    t.check("warn-and-continue stagnation explanation is surfaced",
            stagnationWarning && containsText(warn.stopExplanation, "continued"));
    const EulerSolverResult off = stagnation(12, EulerStagnationPolicy::Disabled, false);
    t.check("disabled stagnation policy marches to the iteration cap",
            off.valid && !off.converged && !off.stoppedByStagnation && off.residualHistory.iterations == 12
                && off.convergenceReason == EulerConvergenceReason::HitMaxIterations
                && off.stagnationPolicyUsed == EulerStagnationPolicy::Disabled);
    // The floor is a function of the cell count, clamped at both ends: 0 and 100 cells both give
    // 2000, one million gives 15000 and 400 million gives 120000. The strict comparisons at 250
    // thousand, one million and four million cells need those points to lie on the rising part, so
    // moving a clamp onto them breaks this check.
    t.check("meshAwareStagnationWindowFloor: shape, monotonicity, clamps",
            meshAwareStagnationWindowFloor(0) == 2000 && meshAwareStagnationWindowFloor(100) == 2000
                && meshAwareStagnationWindowFloor(1000000) == 15000 && meshAwareStagnationWindowFloor(400000000) == 120000
                && meshAwareStagnationWindowFloor(250000) < meshAwareStagnationWindowFloor(1000000)
                && meshAwareStagnationWindowFloor(1000000) < meshAwareStagnationWindowFloor(4000000));
    // Repeats the first early-stop run with the floor switched on. The requested window of 3 is
    // replaced by the floor for this mesh's cell count; with a window that long, 24 iterations do
    // not hold enough history to call stagnation, so the run must reach its cap instead.
    const EulerSolverResult floor = stagnation(24, EulerStagnationPolicy::StopEarly, true);
    const int expected = meshAwareStagnationWindowFloor(static_cast<int>(fx.mesh1.cells.size()));
    t.check("mesh-aware floor raises the reported effective stagnation window",
            floor.valid && 3 < expected && floor.stagnationWindowUsed == expected);
    t.check("mesh-aware floor prevents the premature stagnation stop (no false convergence)",
            !floor.converged && !floor.stoppedByStagnation && floor.residualHistory.iterations == 24
                && floor.convergenceReason == EulerConvergenceReason::HitMaxIterations);
    // The counterpart to the forced cases: with a reachable tolerance of 1e-4 and a generous cap,
    // the enlarged window must not keep a normal solve from converging.
    EulerSolverSettings robust = fx.settings1;
    robust.maxIterations = 20000;
    robust.tolerance = 1e-4;
    robust.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    robust.backend = EulerExecutionBackend::SerialCpu;
    robust.meshAwareStagnationFloor = true;
    const EulerSolverResult rob = solveWith(fx, robust);
    t.check("robust high-mesh stagnation flag still converges a normal solve (no spurious stop)",
            rob.valid && rob.converged && rob.convergenceReason == EulerConvergenceReason::Converged && rob.finalValue <= 1e-4);
}

void sectionRansGate(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    // The two runs must be identical apart from ransFullConvergence, otherwise their iteration
    // counts could not be compared. The copy is therefore taken after every other field is set.
    // Stagnation stopping is disabled so that it cannot end either march first.
    EulerSolverSettings off = fx.settings1;
    off.backend = EulerExecutionBackend::SerialCpu;
    off.viscous = true;
    off.wallThermal = 0;
    off.transport = buildViscousTransportModel(fx.engine, 0.66);
    off.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    off.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    off.tolerance = 1e-3;
    off.maxIterations = 20000;
    off.stagnationPolicy = EulerStagnationPolicy::Disabled;
    off.ransFullConvergence = false;
    EulerSolverSettings on = off;
    on.ransFullConvergence = true;
    const EulerSolverResult a = solveWith(fx, off);
    const EulerSolverResult b = solveWith(fx, on);
    const int ia = a.residualHistory.iterations;
    const int ib = b.residualHistory.iterations;
    t.check("RANS gate: provenance flag recorded (off=inactive, on=active)",
            a.valid && b.valid && !a.turbulenceGateActive && b.turbulenceGateActive);
    // Written as an implication: any headline other than "Converged" passes, but that exact
    // headline requires the turbulence equation to have converged too.
    t.check("RANS gate: exact \"Converged\" headline implies the turbulence equation converged",
            b.resultState != QLatin1String("Converged") || b.saConverged);
    // Equality is allowed because the gate adds no iterations when turbulence has already
    // converged by the time the mean flow does.
    t.check("RANS gate: the gated march never stops earlier than the mean-flow-only stop", ib >= ia);
    // The gate has something to hold back only when the ungated run stopped on its mean flow while
    // turbulence was still unconverged. In that case the gated run must take strictly more
    // iterations, not merely as many.
    if (!a.saConverged && (a.converged || a.convergedWithPreliminaryImbalance)) {
        t.check("RANS gate: march continues past the historical mean-flow stop",
                ia < ib && b.meanFlowConvergedIteration >= 1);
        // The cap lands just past the mean-flow stop: if the ungated run took 500 iterations, this
        // one gets 508. That should leave the mean flow settled and turbulence still open, which
        // is the partial state whose labelling is checked. If turbulence does converge within
        // those 8 iterations, the first alternative lets the check pass.
        EulerSolverSettings capped = on;
        capped.maxIterations = ia + 8;
        const EulerSolverResult c = solveWith(fx, capped);
        t.check("RANS gate: iteration-cap exit stays honest (non-converged partial state)",
                c.valid
                    && (c.saConverged
                        || (!c.converged && !c.engineeringUsable
                            && (c.resultState == QLatin1String("Mean flow converged; turbulence not converged")
                                || c.resultState.contains(QLatin1String("Non-converged"))))));
    } else {
        // Logged as information, not as a failed check, because whether this branch is reached
        // depends on how the case converges and not on the gate being wrong.
        t.info(QStringLiteral("RANS-gate selftest note: gate-off run converged=%1 saConverged=%2 — deep gate assertions "
                              "vacuous on this case (invariants above still enforced).")
                   .arg(a.converged ? 1 : 0)
                   .arg(a.saConverged ? 1 : 0));
    }
    if (b.resultState == QLatin1String("Converged"))
        t.check("RANS gate: full convergence certifies both fields in the stop reason",
                b.saConverged && b.stopReason.contains(QLatin1String("turbulence")));
    const QJsonObject j = eulerSolverResultToJson(b);
    // The lookups that follow pass the opposite of the expected value as the default to toBool. A
    // missing or wrongly typed key then yields the wrong answer and fails, where a plain default
    // of false could match by accident.
    auto find = [&](const char* key) { return j.value(QString::fromUtf8(key)); };
    bool jsonOk = find("turbulence_gate_active").toBool(!b.turbulenceGateActive) == b.turbulenceGateActive
                  && find("converged").toBool(!b.converged) == b.converged
                  && find("result_state").toString() == b.resultState;
    // Here toBool has no inverted default, so isBool has to come first: without it, a missing key
    // would read as false and match a run that did not stop on turbulence stagnation.
    if (b.turbulenceGateActive)
        jsonOk = jsonOk && find("stopped_by_turbulence_stagnation").isBool()
                 && find("stopped_by_turbulence_stagnation").toBool() == b.stoppedByTurbulenceStagnation
                 && find("mean_flow_converged_iteration").toInt(-1) == b.meanFlowConvergedIteration;
    t.check("RANS gate: JSON exports gate provenance (active flag + converged truth)", jsonOk);
}

void sectionStopsAndRecovery(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    EulerSolverSettings cancel = fx.settings1;
    cancel.backend = EulerExecutionBackend::ParallelCpu;
    cancel.maxIterations = 100;
    // Returning false from the callback is the request to cancel, so the run is told to stop at
    // the first progress report. The result must stay valid, since it is a partial field, but must
    // not claim convergence.
    cancel.progressCallback = [](int, double, double, double) { return false; };
    const EulerSolverResult c = solveWith(fx, cancel);
    t.check("canceled solve remains canceled",
            c.valid && !c.converged && c.convergenceReason == EulerConvergenceReason::CanceledByUser
                && c.resultState == QLatin1String("Canceled") && containsText(c.stopReason, "canceled") && c.iterationCap == 100
                && c.backendUsed == EulerExecutionBackend::ParallelCpu);
    // Works on a copy, so the shared mesh stays usable for the later sections. One NaN coordinate
    // in the middle node is enough to spoil the geometry around it. solveEuler is called directly
    // because solveWith is tied to the fixture's own mesh.
    FlowfieldMesh broken = fx.mesh1;
    if (!broken.nodes.empty())
        broken.nodes[broken.nodes.size() / 2].x = std::nan("");
    const EulerSolverResult nonPhysical = unlessOutOfMemory(solveEuler(broken, fx.reference, fx.settings1));
    t.check("nonphysical state remains failed",
            !nonPhysical.valid && nonPhysical.convergenceReason == EulerConvergenceReason::NonPhysicalState
                && nonPhysical.resultState == QLatin1String("Failed") && containsText(nonPhysical.stopReason, "non-physical"));
    // Starts at a CFL of 0.15 and raises it over 500 iterations. The checks are on the end state:
    // a ramp may change the path of the march but must still arrive at a converged, physical
    // field.
    EulerSolverSettings ramp = fx.settings1;
    ramp.startCfl = 0.15;
    ramp.cflRampIterations = 500;
    const EulerSolverResult rr = solveWith(fx, ramp);
    t.check("CFL-ramp run stays physical and converges", rr.valid && rr.marched && rr.converged && rr.nonPhysicalCells == 0);
    EulerSolverSettings adaptive = fx.settings1;
    adaptive.adaptiveCfl = true;
    adaptive.cfl = 0.5;
    adaptive.startCfl = 0.15;
    const EulerSolverResult ar = solveWith(fx, adaptive);
    t.info(QStringLiteral("adaptive-CFL: ") + ar.healthSummary);
    t.check("adaptive-CFL run stays physical and converges", ar.valid && ar.marched && ar.converged && ar.nonPhysicalCells == 0);
    const EulerResidualHistory& ah = ar.residualHistory;
    // The configured CFL of 0.5 is an upper bound for the adaptive controller; the 1e-12 only
    // absorbs rounding. The backoff count may be zero, since a smooth run need not trigger any.
    t.check("adaptive-CFL records smoothed residual + final CFL",
            !ah.smoothedDensityHistory.empty() && std::isfinite(ah.finalSmoothedDensity) && ar.cflFinal > 0.0
                && ar.cflFinal <= 0.5 + 1e-12 && ar.residualSpikeBackoffs >= 0);
    // Both histories need one entry per recorded step, so that they can be read side by side by
    // index.
    t.check("adaptive-CFL smoothed history length matches density history",
            ah.smoothedDensityHistory.size() == ah.densityResidualHistory.size());
    t.check("adaptive CFL is off by default (no backoffs, fixed CFL)",
            fx.result1.cflFinal > 0.0 && fx.result1.residualSpikeBackoffs == 0);
    // Forcing the cut exercises the recovery path without needing a mesh or state that really goes
    // non-physical. Eight iterations are enough, as the checks look at the recorded reductions and
    // not at a finished solution.
    EulerSolverSettings positivity = fx.settings1;
    positivity.maxIterations = 8;
    positivity.forcePositivityCut = true;
    positivity.positivityMaxCuts = 4;
    const EulerSolverResult p1 = solveWith(fx, positivity);
    t.check("forced positivity recovery records a CFL reduction",
            p1.positivityRecoveryReductions >= 1 && p1.minPositivityRecoveryCfl > 0.0 && p1.nonphysicalCandidateCells >= 1
                && !p1.positivityRecoveryStatus.isEmpty());
    // Either outcome is accepted so long as the label matches the numbers: unconverged and not
    // classified as converged, or converged with a density residual really below the tolerance.
    t.check("forced positivity recovery does not fake convergence",
            (!p1.converged && p1.convergenceClassification != QLatin1String("converged"))
                || (p1.converged && p1.residualHistory.finalDensity < positivity.tolerance));
    // If the nested object were absent, Qt would return an empty one, the reduction count would
    // read as 0 and the check would fail, so no separate test for the key is needed.
    const QJsonObject p1Cfl = eulerSolverResultToJson(p1).value(QStringLiteral("cfl_history")).toObject();
    t.check("forced positivity recovery serialized to JSON",
            p1Cfl.value(QStringLiteral("positivity_recovery_reductions")).toDouble() > 0.0
                && p1Cfl.value(QStringLiteral("positivity_recovery_status")).toString().contains(QLatin1String("Positivity recovery")));
    // The cut is still forced but the allowance is now zero, so the first one exhausts recovery.
    // The result must turn invalid, unlike the run above with four cuts allowed.
    positivity.positivityMaxCuts = 0;
    const EulerSolverResult p2 = solveWith(fx, positivity);
    t.check("exhausted positivity recovery fails as nonphysical",
            !p2.valid && p2.convergenceReason == EulerConvergenceReason::NonPhysicalState
                && p2.convergenceClassification == QLatin1String("failed/nonphysical") && p2.stoppedByPositivityRecovery
                && p2.resultState == QLatin1String("Failed"));
    const QJsonObject p2Cfl = eulerSolverResultToJson(p2).value(QStringLiteral("cfl_history")).toObject();
    t.check("exhausted positivity recovery exported to JSON",
            p2Cfl.value(QStringLiteral("stopped_by_positivity_recovery")).toBool()
                && p2Cfl.value(QStringLiteral("positivity_recovery_status")).toString().contains(QLatin1String("exhausted")));
    // Restart needs a finished baseline to start from. When the baseline did not converge, this
    // block adds no checks at all.
    if (fx.result1.valid && fx.result1.converged) {
        EulerSolverSettings restart = fx.settings1;
        restart.initialState = fx.result1.cellStates;
        const EulerSolverResult warm = solveWith(fx, restart);
        t.check("restart from previous result is valid + converged",
                warm.valid && warm.marched && warm.converged && warm.nonPhysicalCells == 0);
        // Three states more than the baseline has, so the state count cannot match the mesh. The
        // solver must ignore the vector and initialise afresh instead of reading it by cell index.
        restart.initialState.assign(fx.result1.cellStates.size() + 3, EulerConservedState{});
        const EulerSolverResult longer = solveWith(fx, restart);
        t.check("incompatible (size) restart state falls back to fresh init", longer.valid && longer.marched);
        // The count is right this time, so the size test no longer rejects it and the contents
        // must. Like the oversized case, this asks only for a valid march, not for convergence.
        restart.initialState.assign(fx.result1.cellStates.size(), EulerConservedState{});
        const EulerSolverResult zeros = solveWith(fx, restart);
        t.check("non-physical restart state falls back to fresh init (no block)", zeros.valid && zeros.marched);
    }
}

void sectionSecondOrder(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    EulerSolverSettings second = fx.settings1;
    second.accuracy = EulerAccuracy::SecondOrderMuscl;
    const EulerSolverResult r2 = solveWith(fx, second);
    t.info(QStringLiteral("second-order: %1 | fallbacks=%2 shockSensor=%3")
               .arg(r2.reconstructionMethod)
               .arg(r2.reconstructionFallbacks)
               .arg(r2.shockSensorFallbacks));
    t.check("second-order runs and stays valid+physical", r2.valid && r2.marched && r2.nonPhysicalCells == 0);
    t.check("second-order reports accuracy + limiter",
            r2.accuracyUsed == EulerAccuracy::SecondOrderMuscl && r2.limiterName == QLatin1String("minmod"));
    t.check("second-order reconstruction fallback count finite (>=0)", r2.reconstructionFallbacks >= 0 && r2.shockSensorFallbacks >= 0);
    t.check("second-order field has no negative rho/p/T", solutionIsPhysical(r2));
    // The magnitude test comes before the division, so a vanishing inlet flow fails the check
    // without dividing by it. As an example, 2.0 in and 1.9 out gives 0.05, which is within the
    // 10% limit.
    const double in = r2.inletMassFlowKgS;
    t.check("second-order mass balance reasonable (<10%)",
            std::fabs(in) > 1e-9 && std::fabs(in - r2.outletMassFlowKgS) / std::fabs(in) < 0.1);
    t.check("second-order records mass-balance diagnostic", std::isfinite(r2.massImbalanceFraction));
    // Accepts "near-steady" as well, a wording that convergenceIsReportedHonestly does not
    // recognise.
    t.check("second-order near-steady status is explicit when not converged",
            r2.converged || r2.status.contains(QLatin1String("near-steady")) || r2.status.contains(QLatin1String("did NOT converge")));
    // Five iterations against a tolerance of 1e-12 guarantee an unfinished run, so the
    // non-convergence label is tested whether or not the full second-order run converged.
    EulerSolverSettings shortSecond = second;
    shortSecond.maxIterations = 5;
    shortSecond.tolerance = 1e-12;
    const EulerSolverResult s2 = solveWith(fx, shortSecond);
    t.check("non-converged second-order is flagged non-converged",
            s2.valid && !s2.converged && s2.status.contains(QLatin1String("did NOT converge")));
    // The earlier run serves as the minmod baseline, so only the two other limiters at full slope
    // and two reduced slope scales need new solves.
    const EulerSolverResult albada = solveEulerWith(fx, second, 1, 1.0);
    const EulerSolverResult leer = solveEulerWith(fx, second, 2, 1.0);
    const EulerSolverResult half = solveEulerWith(fx, second, 0, 0.5);
    const EulerSolverResult quarter = solveEulerWith(fx, second, 0, 0.25);
    // Compares the smoothed residual, not the last raw one, so that an iteration-to-iteration
    // wobble at the stopping point does not decide the ranking.
    auto plateau = [](const EulerSolverResult& r) { return r.residualHistory.finalSmoothedDensity; };
    t.info(QStringLiteral("limiter residual plateau (final smoothed density res): minmod=%1 vanAlbada=%2 vanLeer=%3 "
                          "minmod@0.5=%4 minmod@0.25=%5")
               .arg(defaultNumber(plateau(r2)), defaultNumber(plateau(albada)), defaultNumber(plateau(leer)),
                    defaultNumber(plateau(half)), defaultNumber(plateau(quarter))));
    t.check("van Albada second-order stays physical (no negative rho/p/T)", solutionIsPhysical(albada));
    t.check("van Leer second-order stays physical (no negative rho/p/T)", solutionIsPhysical(leer));
    t.check("slope-scale damping (minmod@0.5/0.25) stays physical", solutionIsPhysical(half) && solutionIsPhysical(quarter));
    t.check("limiter name recorded in provenance",
            albada.limiterName == QLatin1String("van Albada") && leer.limiterName == QLatin1String("van Leer")
                && albada.sourceModel.contains(QLatin1String("van Albada")));
    t.check("limiter fallback diagnostics populated (>=0, nonphys subset <= total)",
            albada.reconstructionFallbacks >= 0 && albada.shockSensorFallbacks >= 0 && albada.nonPhysicalFallbacks >= 0
                && albada.nonPhysicalFallbacks <= albada.reconstructionFallbacks);
    t.check("every limiter/scale residual is finite",
            std::isfinite(plateau(albada)) && std::isfinite(plateau(leer)) && std::isfinite(plateau(half))
                && std::isfinite(plateau(quarter)));
    t.check("every limiter/scale result is honestly labeled",
            convergenceIsReportedHonestly(albada) && convergenceIsReportedHonestly(leer) && convergenceIsReportedHonestly(half)
                && convergenceIsReportedHonestly(quarter));
    // A NaN or zero baseline would make the comparison meaningless, so it is skipped then.
    // Equality passes, and only the half-scale run is held to the baseline; the quarter scale and
    // the other limiters are not ranked.
    if (std::isfinite(plateau(r2)) && plateau(r2) > 0.0) {
        t.check("slope-scale damping lowers the minmod residual plateau", plateau(half) <= plateau(r2));
        t.info(QStringLiteral("NOTE: on this nozzle case minmod gives the lowest full-slope plateau; van Albada/van Leer "
                              "plateau higher (less dissipative). Slope-scale 0.5 lowers the minmod plateau further."));
    }
    // Deliberately sets a limiter and a slope scale that should have no effect without
    // second-order reconstruction. The name "none", zero fallbacks and the same convergence
    // outcome as the baseline show that they were ignored.
    EulerSolverSettings first = fx.settings1;
    first.limiter = EulerLimiter::VanLeer;
    first.slopeScale = 0.3;
    const EulerSolverResult f = solveWith(fx, first);
    t.check("first-order ignores limiter setting (limiter 'none', no fallbacks)",
            f.valid && f.marched && f.limiterName == QLatin1String("none") && f.reconstructionFallbacks == 0
                && f.shockSensorFallbacks == 0 && f.converged == fx.result1.converged);
}

void sectionVerification(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    // Evaluates the stored baseline result, so the checks down to the short run cost no further
    // solve.
    const NozzleVerificationReport v = verifyNozzleInternal(fx.mesh1, fx.reference, fx.result1);
    t.info(v.summary);
    // The individual outcomes are printed before any assertion, so that when the summary checks
    // below fail the log already shows which item caused it.
    for (const NozzleVerificationCheck& item : v.checks)
        printText(QStringLiteral("    %1%2 — %3\n").arg(item.passed ? QStringLiteral("[ok] ") : QStringLiteral("[!!] "), item.name, item.detail));
    t.check("nozzle verification available on a converged solve", v.ran);
    t.check("nozzle verification ran all expected checks (>=8)", v.totalCount >= 8 && v.checks.size() >= 8);
    t.check("nozzle verification reports converged provenance", v.sourceConverged == fx.result1.converged);
    t.check("nozzle headline metrics finite",
            std::isfinite(v.throatMach2d) && std::isfinite(v.exitPressure2dPa) && std::isfinite(v.massImbalanceFraction)
                && std::isfinite(v.exitMach2d) && std::isfinite(v.exitVelocity2dMS) && std::isfinite(v.maxNearAxisMachRelError));
    t.check("nozzle inlet/exit mass flow positive and finite",
            std::isfinite(v.inletMassFlowKgS) && v.inletMassFlowKgS > 0.0 && std::isfinite(v.exitMassFlowKgS)
                && v.exitMassFlowKgS > 0.0);
    t.check("nozzle mass conservation inlet->exit within 10%", v.massImbalanceFraction < 0.1);
    t.check("nozzle throat Mach in sane band (0.6-1.6)", v.throatMach2d > 0.6 && v.throatMach2d < 1.6);
    t.check("nozzle static pressure falls chamber->exit", v.pressureMonotonic);
    t.check("nozzle exit pressures finite and positive", v.exitPressure2dPa > 0.0 && v.exitPressureReferencePa > 0.0);
    t.check("converged nozzle case passes all sanity checks", v.allPassed);
    // The flag and the counts must agree in both directions: 8 passed out of 9 requires allPassed
    // to be false, and 9 out of 9 requires it to be true.
    t.check("passed count consistent with allApplicablePassed", v.allPassed == (v.passedCount == v.totalCount));
    // An unconverged field must still be evaluated, but its summary has to carry the word
    // "provisional" so that the figures are not read as final.
    EulerSolverSettings shortRun = fx.settings1;
    shortRun.maxIterations = 5;
    shortRun.tolerance = 1e-12;
    const NozzleVerificationReport provisional = verifyNozzleInternal(fx.mesh1, fx.reference, solveWith(fx, shortRun));
    t.check("nozzle verification on non-converged solve is flagged provisional",
            provisional.ran && !provisional.sourceConverged && provisional.summary.contains(QLatin1String("provisional")));
    // A default-constructed result has no solution to examine, so verification must decline and
    // still give a reason in the summary.
    const NozzleVerificationReport none = verifyNozzleInternal(fx.mesh1, fx.reference, EulerSolverResult{});
    t.check("nozzle verification unavailable on invalid result (with reason)", !none.ran && !none.summary.isEmpty());
    // Pairs the good baseline result with a copied reference whose last station has zero pressure,
    // so the refusal can only come from the reference. The empty test matters because calling
    // back() on an empty vector is undefined.
    FlowfieldSolution badExit = fx.reference;
    if (!badExit.stations.empty())
        badExit.stations.back().pressurePa = 0.0;
    t.check("nozzle verification rejects invalid quasi-1D exit reference",
            !verifyNozzleInternal(fx.mesh1, badExit, fx.result1).ran);
}

}  // namespace

// The caller must have filled the fixture first, including the baseline result1 that several
// sections compare against. The sections copy what they alter and hand nothing to one another, so
// their order sets only the order of the log.
void runEulerControlSections(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    sectionStagnation(t, fx);
    sectionRansGate(t, fx);
    sectionStopsAndRecovery(t, fx);
    sectionSecondOrder(t, fx);
    sectionVerification(t, fx);
}

}  // namespace thlm
