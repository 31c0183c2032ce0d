// --euler-selftest, sections 5 to 10: non-converged runs and the residual classification, the
// mass-balance gate, the characteristic far-field ghost, residual-quality labels, the state-scaled
// update metric, and solves on a mesh stretched towards the wall.
#include "app/selftests/flowfield/euler_selftest.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"

#include "export/flowfield_result_json.h"
#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace thlm {
namespace {


// Fills the density, momentum, energy and total histories with the same series and derives the
// first, last and iteration values from it, so that the summary fields agree with the history. An
// empty series gives zeros, because front() and back() may not be called on an empty vector.
void setHistories(EulerSolverResult& r, const std::vector<double>& raw)
{
    EulerResidualHistory& h = r.residualHistory;
    h.densityResidualHistory = h.momentumResidualHistory = h.energyResidualHistory = h.totalResidualHistory = raw;
    const double last = raw.empty() ? 0.0 : raw.back();
    h.finalDensity = h.finalMomentum = h.finalEnergy = h.finalTotal = last;
    // Only the density and total norms are set here and on the next line; the momentum and energy
    // norms keep their defaults.
    h.rawInitialL2.density = h.rawInitialL2.total = raw.empty() ? 0.0 : raw.front();
    h.rawFinalL2.density = h.rawFinalL2.total = last;
    h.iterations = static_cast<int>(raw.size());
}

// A valid, marched, non-converged result stopped at the cap, diagnosed at 1e-8.
EulerSolverResult syntheticConvergenceResult(const std::vector<double>& raw, const std::vector<double>& update = {})
{
    EulerSolverResult r;
    r.valid = r.marched = true;
    r.convergenceReason = EulerConvergenceReason::HitMaxIterations;
    setHistories(r, raw);
    // An update series turns the result into one gated on the state-scaled update: both metric
    // fields are switched and the final value becomes the last update norm. Without it the metric
    // fields stay at their defaults and the final value is the last raw density residual.
    if (!update.empty()) {
        r.metricUsed = r.metricRequested = EulerConvergenceMetric::StateScaledUpdate;
        r.residualHistory.updateNormHistory = update;
        r.residualHistory.stateScaledUpdateFinal.max = update.back();
        r.finalValue = update.back();
    } else {
        r.finalValue = r.residualHistory.finalDensity;
    }
    // Has to come last, since the diagnostics are derived from the histories, the metric and the
    // stop reason set above.
    updateEulerConvergenceDiagnostics(r, 1e-8);
    return r;
}

// Evaluates f at 0 to n − 1. The parameter is a plain function pointer, so callers can pass only
// lambdas without captures.
std::vector<double> series(int n, double (*f)(int))
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(f(i));
    return v;
}

// Fixes the residual verdict at converged, so what the gate returns depends only on the imbalance
// and on whether the domain is open.
EulerMassBalanceGate massBalanceGateFor(double fraction, bool open)
{
    return applyEulerMassBalanceGate(true, classifyEulerMassBalance(fraction), open);
}

// Builds a converged result with tiny residuals, so that the mass imbalance is what moves the
// quality label. With updateHistory false no update norms exist and the label has to be derived
// from the raw residual, which the checks call legacy.
EulerSolverResult syntheticResidualQualityResult(bool updateHistory, double imbalance)
{
    EulerSolverResult r;
    r.valid = r.marched = r.converged = true;
    r.convergenceReason = EulerConvergenceReason::Converged;
    setHistories(r, {1e-6});
    if (updateHistory) {
        r.residualHistory.updateNormHistory = {1e-5};
        r.residualHistory.stateScaledUpdateFinal.max = 1e-5;
    }
    r.massImbalanceFraction = imbalance;
    r.massBalanceSeverity = classifyEulerMassBalance(imbalance);
    // Both Good and Preliminary count as acceptable. An imbalance of 0.12 is therefore acceptable
    // here and still must not earn the good label.
    r.massBalanceAcceptable = r.massBalanceSeverity == EulerMassBalanceSeverity::Good
                              || r.massBalanceSeverity == EulerMassBalanceSeverity::Preliminary;
    r.inletMassFlowKgS = 1.0;
    // Called after all fields are set, because the label and its detail text are computed from
    // them.
    populateResidualQuality(r);
    return r;
}

// Checks the classifier first on one real run cut short, then on synthetic histories whose trend
// is known in advance, and last on copies with the mass balance or far-field flag changed.
void sectionClassification(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    EulerSolverSettings starved = fx.settings1;
    // Five iterations against a tolerance of 1e-12 make the cap the expected reason for stopping.
    starved.maxIterations = 5;
    starved.tolerance = 1e-12;
    const EulerSolverResult s = unlessOutOfMemory(solveEuler(fx.mesh1, fx.reference, starved));
    // The warning may stand anywhere in the list, so all messages are searched and one match is
    // enough.
    bool warned = false;
    for (const EulerSolverWarning& w : s.warnings)
        warned = warned || containsText(w.message, "non-converged");
    t.check("starved run flagged non-converged (not solved)",
            s.valid && !s.converged && warned && s.status.contains(QLatin1String("did NOT converge")));
    t.check("starved run has iteration-limited/improving classification",
            s.convergenceReason == EulerConvergenceReason::HitMaxIterations && !s.convergenceClassification.isEmpty()
                && s.convergenceClassification != QLatin1String("converged"));
    // Eighty equal samples have no slope and no swing, which leaves stalled as the trend. The
    // result is reused below as the base for the mass-balance case.
    EulerSolverResult plateau = syntheticConvergenceResult(series(80, [](int) { return 1e-3; }));
    t.check("synthetic plateau residual classifies as stalled",
            plateau.residualHistory.trend == QLatin1String("stalled") && plateau.residualHistory.stallDetected
                && plateau.convergenceClassification == QLatin1String("stalled"));
    // Swings of 35% around a level that does not move: neither a plateau nor a drift.
    const EulerSolverResult oscillating =
        syntheticConvergenceResult(series(120, [](int i) { return i % 2 == 0 ? 1e-3 : 1.35e-3; }));
    t.check("synthetic alternating residual classifies as oscillatory",
            oscillating.residualHistory.trend == QLatin1String("oscillatory") && oscillating.residualHistory.oscillationDetected
                && oscillating.convergenceClassification == QLatin1String("oscillatory"));
    // Rises by 0.001 decades per iteration, from 1e-3 to about 1.32e-3 after 120 samples. The
    // growth is slow, yet it must not be reported as a stall.
    const EulerSolverResult diverging =
        syntheticConvergenceResult(series(120, [](int i) { return 1e-3 * std::pow(10.0, 0.001 * i); }));
    t.check("synthetic positive-slope residual classifies as diverging",
            diverging.residualHistory.trend == QLatin1String("diverging") && !diverging.residualHistory.stallDetected
                && diverging.convergenceClassification == QLatin1String("diverging"));
    // The two series disagree on purpose. The raw residual rises at the slope just classified as
    // diverging, while the update norm falls from 0.01 to about 6.5e-4, so improving can only come
    // from the update norm.
    const std::vector<double> rising = series(120, [](int i) { return 0.1 * std::pow(10.0, 0.001 * i); });
    const EulerSolverResult improving =
        syntheticConvergenceResult(rising, series(120, [](int i) { return 0.01 * std::pow(10.0, -0.01 * i); }));
    t.check("update-gate trend follows the update norm, not the raw residual (improving)",
            improving.residualHistory.trend == QLatin1String("improving")
                && improving.residualHistory.trendDetail.contains(QLatin1String("state-scaled update norm")));
    // The raw series is flat and would read as stalled; only the update norm alternates, so
    // oscillatory proves which one was used.
    const EulerSolverResult updateOscillating = syntheticConvergenceResult(
        series(120, [](int) { return 1e-3; }), series(120, [](int i) { return i % 2 == 0 ? 1e-3 : 1.4e-3; }));
    t.check("update-gate trend flags an oscillating update norm as oscillatory",
            updateOscillating.residualHistory.trend == QLatin1String("oscillatory"));
    // Every update norm is NaN while the raw residual rises. The classifier has to turn to the raw
    // series instead of reading the unusable one as progress.
    const EulerSolverResult broken =
        syntheticConvergenceResult(rising, series(120, [](int) { return std::numeric_limits<double>::quiet_NaN(); }));
    t.check("broken update-norm history does not hide as improving (falls back to raw)",
            broken.residualHistory.trend != QLatin1String("improving"));
    // A copy carries over the classification already computed for the plateau, so the diagnostics
    // must run again after the severity is changed.
    EulerSolverResult failedMass = plateau;
    failedMass.massBalanceSeverity = EulerMassBalanceSeverity::Failed;
    updateEulerConvergenceDiagnostics(failedMass, 1e-8);
    t.check("mass-balance failure classification overrides residual trend",
            failedMass.convergenceClassification == QLatin1String("failed/mass-balance"));
    // This result has no far field, and the plume label is meant to stay empty without one.
    t.check("plume classifier suppressed for non-plume solves (empty label)",
            failedMass.plumeConvergenceClassText.isEmpty() && failedMass.plumeConvergenceDetail.isEmpty());
    // Same oscillating history, now with a far field, which is what brings the plume classifier
    // into play.
    EulerSolverResult plumeOscillating = oscillating;
    plumeOscillating.farfieldPresent = true;
    updateEulerConvergenceDiagnostics(plumeOscillating, 1e-8);
    // Either class is accepted: the check requires that the oscillation is recognised, not how
    // strongly it is judged.
    t.check("plume oscillatory residual classifies as Oscillatory/LikelyUnsteady",
            !plumeOscillating.plumeConvergenceClassText.isEmpty()
                && (plumeOscillating.plumeConvergenceClass == EulerPlumeConvergenceClass::Oscillatory
                    || plumeOscillating.plumeConvergenceClass == EulerPlumeConvergenceClass::LikelyUnsteady));
    // Inherits the Failed severity and the flat residual. A plume class must be given, but neither
    // of the two that would suggest the solution is usable.
    EulerSolverResult plumeFailed = failedMass;
    plumeFailed.farfieldPresent = true;
    updateEulerConvergenceDiagnostics(plumeFailed, 1e-8);
    t.check("plume mass-balance failure is never Converged/Held-by-mass-balance",
            !plumeFailed.plumeConvergenceClassText.isEmpty()
                && plumeFailed.plumeConvergenceClass != EulerPlumeConvergenceClass::Converged
                && plumeFailed.plumeConvergenceClass != EulerPlumeConvergenceClass::HeldByMassBalance);
    // Starts from the oscillating result and replaces what the verdict depends on: flags, stop
    // reason, severity, and the density and total histories, now flat at 1e-9. The momentum and
    // energy histories keep their alternating values.
    EulerSolverResult converged = oscillating;
    converged.converged = true;
    converged.farfieldPresent = true;
    converged.convergenceReason = EulerConvergenceReason::Converged;
    converged.massBalanceSeverity = EulerMassBalanceSeverity::Good;
    const std::vector<double> tiny = series(80, [](int) { return 1e-9; });
    converged.residualHistory.densityResidualHistory = converged.residualHistory.totalResidualHistory = tiny;
    // Diagnosed at 1e-4, not the 1e-8 used elsewhere in this section, so the 1e-9 residuals lie
    // far below the tolerance.
    updateEulerConvergenceDiagnostics(converged, 1e-4);
    t.check("converged plume (reason=Converged, mass Good, non-oscillatory) is Converged",
            converged.plumeConvergenceClass == EulerPlumeConvergenceClass::Converged);
}

// Tests the severity scale and then the gate that turns severity into a verdict. The fractions sit
// just either side of 5% and 20%, where the verdict changes, and are tried for open and closed
// domains.
void sectionMassBalance(EulerSelftestReport& t)
{
    // The argument is a fraction, not a percentage: 0.1 means 10%, and 51.94 means an imbalance of
    // almost 52 times the reference flow.
    t.check("mass-balance severity thresholds",
            classifyEulerMassBalance(0.01) == EulerMassBalanceSeverity::Good
                && classifyEulerMassBalance(0.1) == EulerMassBalanceSeverity::Preliminary
                && classifyEulerMassBalance(0.5) == EulerMassBalanceSeverity::Poor
                && classifyEulerMassBalance(1.01) == EulerMassBalanceSeverity::Failed
                && classifyEulerMassBalance(51.94) == EulerMassBalanceSeverity::Severe);
    auto g = [](double f, bool open) { return massBalanceGateFor(f, open); };
    t.check("gate: open-domain Good (4.9%) stays converged",
            g(0.049, true).converged && !g(0.049, true).convergedWithPreliminaryImbalance && !g(0.049, true).massBalanceFailure);
    // Preliminary is a state of its own between the other two: converged is withdrawn, but no
    // failure is raised. At 20.1% below, the preliminary flag clears and the failure flag is set
    // instead.
    t.check("gate: open-domain 5.1% demotes to preliminary (not converged, not a failure)",
            !g(0.051, true).converged && g(0.051, true).convergedWithPreliminaryImbalance && !g(0.051, true).massBalanceFailure);
    t.check("gate: open-domain 19.9% is still preliminary (not converged)",
            !g(0.199, true).converged && g(0.199, true).convergedWithPreliminaryImbalance);
    t.check("gate: open-domain 20.1% is a mass-balance failure (Poor), not preliminary",
            !g(0.201, true).converged && !g(0.201, true).convergedWithPreliminaryImbalance && g(0.201, true).massBalanceFailure);
    // A closed domain gets the same 5% and 20% limits as an open one, so the open flag must not
    // change these outcomes.
    t.check("gate: NOZZLE-ONLY 5.1-19.9% demotes to preliminary (closed-domain exemption removed; measured 19.7% at LH2 "
            "eps40 1M)",
            !g(0.051, false).converged && g(0.051, false).convergedWithPreliminaryImbalance && !g(0.199, false).converged
                && g(0.199, false).convergedWithPreliminaryImbalance);
    t.check("gate: nozzle-only Good (<5%) stays converged",
            g(0.049, false).converged && !g(0.049, false).convergedWithPreliminaryImbalance);
    t.check("gate: nozzle-only Poor (>=20%) still fails (closed domain still gated on Poor)",
            !g(0.201, false).converged && g(0.201, false).massBalanceFailure);
    // The gate may only withdraw convergence. With a residual verdict of false, even a Good
    // balance must not produce it, nor may a Preliminary one set the preliminary flag.
    t.check("gate: a non-residual-converged input is never marked converged by the gate",
            !applyEulerMassBalanceGate(false, EulerMassBalanceSeverity::Good, true).converged
                && !applyEulerMassBalanceGate(false, EulerMassBalanceSeverity::Preliminary, true)
                        .convergedWithPreliminaryImbalance);
    // An imbalance that could not be computed proves nothing, so convergence is refused for both
    // kinds of domain and the reason is kept in a separate flag.
    const EulerMassBalanceGate open = applyEulerMassBalanceGate(true, EulerMassBalanceSeverity::Unavailable, true);
    const EulerMassBalanceGate closed = applyEulerMassBalanceGate(true, EulerMassBalanceSeverity::Unavailable, false);
    t.check("gate: Unknown (mass balance unavailable) FAILS CLOSED, never certified converged",
            !open.converged && !closed.converged && open.massBalanceUnavailable && !open.convergedWithPreliminaryImbalance);
}

// Each call passes the interior state as density, axial velocity, radial velocity and pressure,
// then the face normal (1, 0), gamma, the ambient pressure and density, and the ghost state to
// fill. With this normal a positive axial velocity leaves the domain.
void sectionCharacteristicGhost(EulerSelftestReport& t)
{
    EulerPrimitiveState g;
    // Gas at rest in ambient conditions must reproduce itself. Density and pressure may differ by
    // 0.1% and the velocity by 0.01.
    const bool quiet = characteristicFarfieldGhost({1.225, 0.0, 0.0, 101325.0}, 1.0, 0.0, 1.4, 101325.0, 1.225, g);
    t.check("char far-field: quiescent interior reconstructs ambient",
            quiet && std::fabs(g.rho - 1.225) <= 1.225e-3 && std::fabs(g.p - 101325.0) <= 101.325 && std::fabs(g.ux) < 0.01);
    EulerPrimitiveState out;
    // The speed of sound here is about 374 m/s, so 100 m/s is outflow at roughly Mach 0.27. The
    // exact ghost is not tested, only that it is finite with positive density and pressure.
    const bool outflow = characteristicFarfieldGhost({1.0, 100.0, 0.0, 100000.0}, 1.0, 0.0, 1.4, 101325.0, 1.225, out);
    t.check("char far-field: subsonic outflow gives a physical ghost",
            outflow && out.rho > 0.0 && out.p > 0.0 && std::isfinite(out.ux) && std::isfinite(out.ur));
    // Speed of sound of the interior state, sqrt(1.4 × 100000 / 1.0), about 374 m/s. Three times
    // that, directed inwards, makes the inflow clearly supersonic.
    const double a = std::sqrt(1.4 * 100000.0 / 1.0);
    EulerPrimitiveState in;
    // In supersonic inflow no wave travels outwards, so nothing of the interior may appear in the
    // ghost: it has to be the ambient state at rest, to within 1e-9 relative.
    characteristicFarfieldGhost({1.0, -3.0 * a, 0.0, 100000.0}, 1.0, 0.0, 1.4, 101325.0, 1.225, in);
    t.check("char far-field: supersonic inflow returns full ambient (P1 guard)",
            std::fabs(in.rho - 1.225) <= 1.225e-9 && std::fabs(in.p - 101325.0) <= 1.01325e-4 && in.ux == 0.0 && in.ur == 0.0);
    EulerPrimitiveState unused;
    // The function reports failure through its return value. The first call has no ambient
    // pressure; the second has gamma 1, for which the 2a / (gamma − 1) term of the Riemann
    // invariants is undefined.
    t.check("char far-field: missing ambient or bad gamma falls back (P2 guard)",
            !characteristicFarfieldGhost({1.225, 0.0, 0.0, 101325.0}, 1.0, 0.0, 1.4, 0.0, 1.225, unused)
                && !characteristicFarfieldGhost({1.225, 0.0, 0.0, 101325.0}, 1.0, 0.0, 1.0, 101325.0, 1.225, unused));
}

// Covers the quality label on synthetic results, then the reporting of a single-iteration solve in
// the result and its JSON, and last the JSON of a result that was never marched.
void sectionQuality(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    const EulerSolverResult good = syntheticResidualQualityResult(true, 0.02);
    t.check("quality label: converged + <5% imbalance + low update = good", containsText(good.residualQuality, "good"));
    // At 12% the balance is Preliminary. Everything else equals the 2% case above, so the lower
    // label can only come from the imbalance.
    const EulerSolverResult twelve = syntheticResidualQualityResult(true, 0.12);
    t.check("quality label: converged + 12% imbalance is demoted from good to marginal",
            !containsText(twelve.residualQuality, "good") && containsText(twelve.residualQuality, "marginal"));
    // The detail text must give both the band and the measured value with one decimal, so 0.12
    // appears as 12.0%.
    t.check("quality detail: 5-20% demotion cites the actual mass imbalance %",
            twelve.residualQualityDetail.contains(QLatin1String("5-20%"))
                && twelve.residualQualityDetail.contains(QLatin1String("12.0%")));
    t.check("quality: massBalanceOk alone no longer earns the good label",
            twelve.massBalanceAcceptable && !containsText(twelve.residualQuality, "good"));
    t.check("quality label (legacy): <5% imbalance + low residual = good",
            containsText(syntheticResidualQualityResult(false, 0.02).residualQuality, "good"));
    const EulerSolverResult legacy12 = syntheticResidualQualityResult(false, 0.12);
    t.check("quality label (legacy): 12% imbalance demoted from good",
            !containsText(legacy12.residualQuality, "good") && containsText(legacy12.residualQuality, "marginal"));
    // One iteration leaves the residual high, which gives known values for the reported iteration
    // count, cap and stop reason.
    EulerSolverSettings one = fx.settings1;
    one.maxIterations = 1;
    one.tolerance = 1e-12;
    const EulerSolverResult o = unlessOutOfMemory(solveEuler(fx.mesh1, fx.reference, one));
    t.check("high residual is not called converged",
            !o.converged && o.residualHistory.finalDensity >= 0.1 && o.residualHistory.finalDensity > one.tolerance);
    t.check("actual iterations and iteration cap are reported",
            o.residualHistory.iterations == 1 && o.iterationCap == 1 && containsText(o.stopReason, "iteration cap")
                && o.convergenceReason == EulerConvergenceReason::HitMaxIterations);
    const QJsonObject oneJson = eulerSolverResultToJson(o);
    const QJsonObject summary = oneJson.value(QStringLiteral("residual_summary")).toObject();
    // Lookups of missing keys return empty values, so an absent section shows up as a failed check
    // rather than as an error.
    const QString definition = summary.value(QStringLiteral("definition")).toString();
    t.check("flowfield JSON includes residual definition metadata",
            definition.contains(QLatin1String("Raw residual")) && definition.contains(QLatin1String("mixed-unit"))
                && !definition.contains(QLatin1String("RHS/update"))
                && summary.value(QStringLiteral("normalization_method")).toString().contains(QLatin1String("normalized"))
                && summary.value(QStringLiteral("components")).toArray().size() >= 4
                && summary.value(QStringLiteral("recent_window")).toObject().contains(QStringLiteral("trend"))
                && summary.value(QStringLiteral("raw_final_l2")).toObject().contains(QStringLiteral("density_max_abs_rhs")));
    t.check("flowfield JSON includes plateau and extrema diagnostics",
            summary.contains(QStringLiteral("iterations_since_best_density"))
                && oneJson.value(QStringLiteral("flowfield_extrema")).toObject().contains(QStringLiteral("max_mach")));
    t.check("flowfield JSON includes CFL history summary",
            oneJson.value(QStringLiteral("cfl_history")).toObject().contains(QStringLiteral("history_sample_count"))
                && oneJson.value(QStringLiteral("convergence_classification")).toString() != QLatin1String("converged"));
    const QJsonObject unmarchedCfl =
        eulerSolverResultToJson(EulerSolverResult()).value(QStringLiteral("cfl_history")).toObject();
    // The default of -1 separates a sample count that is missing from one that is truly 0. The
    // four CFL values must be absent altogether, since a zero would read as a measured number.
    t.check("unmarched JSON marks CFL history unavailable without placeholder numbers",
            !unmarchedCfl.value(QStringLiteral("available")).toBool()
                && unmarchedCfl.value(QStringLiteral("history_sample_count")).toInt(-1) == 0
                && !unmarchedCfl.contains(QStringLiteral("initial")) && !unmarchedCfl.contains(QStringLiteral("final"))
                && !unmarchedCfl.contains(QStringLiteral("min")) && !unmarchedCfl.contains(QStringLiteral("max")));
    // Callers that never set a metric rely on this default, so changing it would alter how their
    // runs are judged.
    t.check("solver settings default to the legacy raw-RHS metric (API stability)",
            EulerSolverSettings{}.convergenceMetric == EulerConvergenceMetric::RawRhsL2);
}

// Solves the shared mesh with the state-scaled update as the gate and checks that the history, the
// progress callback, the final verdict and the JSON all refer to that same measure.
void sectionUpdateMetric(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    EulerSolverSettings s = fx.settings1;
    s.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    s.tolerance = 1e-5;
    s.maxIterations = 20000;
    // Leaves the tolerance and the cap to decide when the march ends, without a stagnation rule
    // stepping in.
    s.stagnationPolicy = EulerStagnationPolicy::Disabled;
    // A negative start value marks a callback that was never called. The lambda writes to this
    // local by reference, so it must outlive the solve.
    double lastGate = -1.0;
    s.progressCallback = [&](int, double measure, double, double) {
        lastGate = measure;
        return true;
    };
    const EulerSolverResult r = unlessOutOfMemory(solveEuler(fx.mesh1, fx.reference, s));
    const EulerResidualHistory& h = r.residualHistory;
    t.check("update-gate solve marched and recorded normalized-update history",
            r.valid && r.marched && !h.updateNormHistory.empty() && h.updateNormHistory.size() == h.densityResidualHistory.size()
                && std::isfinite(h.stateScaledUpdateFinal.max) && h.stateScaledUpdateInitial.max > 0.0);
    // Written as an implication: a run that did not converge passes this check, but one that
    // claims to must have a final value below the tolerance. The next check then requires
    // convergence itself.
    t.check("update-gate convergence judged by the state-scaled update metric",
            r.metricUsed == EulerConvergenceMetric::StateScaledUpdate && r.tolerance == 1e-5
                && (!r.converged || r.finalValue < 1e-5));
    t.check("update-gate run converges on the coarse internal mesh",
            r.convergenceReason == EulerConvergenceReason::Converged && r.converged);
    // NaN makes every later comparison false if the history is empty, and avoids calling back() on
    // an empty vector.
    const double last = h.updateNormHistory.empty() ? std::nan("") : h.updateNormHistory.back();
    // The last reported value must match the end of the update history. For values below 1 the
    // allowed difference is 1e-12 absolute. It must also differ from the raw density residual,
    // otherwise the callback could be passing on the wrong measure unnoticed.
    t.check("progress callback reports the state-scaled update gate value",
            lastGate >= 0.0 && !h.updateNormHistory.empty()
                && std::fabs(lastGate - last) <= std::max(std::fabs(last), 1.0) * 1e-12 && (!r.converged || lastGate < 1e-5)
                && std::fabs(lastGate - h.finalDensity) > 1e-12);
    t.check("volume-normalized RHS recorded with finite values",
            std::isfinite(h.volumeNormalizedFinalL2.density) && h.volumeNormalizedFinalL2.density > 0.0
                && h.volumeNormalizedInitialL2.density > 0.0);
    // Selecting the update gate must not switch off the raw residual record, which the diagnostics
    // and the JSON still use.
    t.check("raw RHS diagnostics still recorded alongside the update gate",
            h.rawFinalL2.density > 0.0 && !h.densityResidualHistory.empty());
    const QJsonObject updateSummary = eulerSolverResultToJson(r).value(QStringLiteral("residual_summary")).toObject();
    const QJsonObject gate = updateSummary.value(QStringLiteral("convergence_gate")).toObject();
    t.check("flowfield JSON exports convergence-gate provenance",
            gate.value(QStringLiteral("metric_used")).toString().contains(QLatin1String("state-scaled update"))
                && gate.contains(QStringLiteral("tolerance")) && gate.contains(QStringLiteral("final_value")));
    t.check("flowfield JSON exports update and volume-normalized norms",
            updateSummary.value(QStringLiteral("state_scaled_update_final")).toObject().contains(QStringLiteral("max"))
                && updateSummary.value(QStringLiteral("volume_normalized_final_l2")).toObject().contains(QStringLiteral("density"))
                && updateSummary.value(QStringLiteral("update_norm_definition")).toString().contains(QLatin1String("CFL")));
}

// Runs three solves on one wall-clustered mesh: first-order, second-order and viscous. All start
// from the same settings, so a difference between them comes from the method and not from the mesh
// or the march controls.
void sectionStretchedMesh(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    FlowfieldMeshSettings m2;
    m2.axialCells = 60;
    m2.radialCells = 48;
    // Strong clustering gives very uneven cell sizes, the case in which distance-aware
    // reconstruction and corrected face gradients matter.
    m2.wallRefinement = 8.0;
    const FlowfieldMesh mesh = unlessOutOfMemory(generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, m2));
    t.check("stretched mesh generates with strong wall clustering", mesh.valid && mesh.maxAspectRatio > 0.0);
    EulerSolverSettings s = eulerSettingsFromQuasi1D(fx.reference);
    s.maxIterations = 6000;
    s.tolerance = 1e-4;
    s.cfl = 0.5;
    const EulerSolverResult ra = unlessOutOfMemory(solveEuler(mesh, fx.reference, s));
    // Only the accuracy and the slope scale change, which makes the exit Mach comparison below a
    // comparison of reconstructions.
    EulerSolverSettings second = s;
    second.accuracy = EulerAccuracy::SecondOrderMuscl;
    second.slopeScale = 0.5;
    const EulerSolverResult rb = unlessOutOfMemory(solveEuler(mesh, fx.reference, second));
    t.check("stretched-mesh first-order solve is valid and mass-balanced",
            ra.valid && ra.marched && ra.nonPhysicalCells == 0 && ra.massImbalanceFraction < 0.05);
    // Convergence is not required here, only that the march did not end in a non-physical state or
    // diverge. The mass limit is 10%, against 5% for the first-order run.
    t.check("stretched-mesh second-order solve stays stable and physical",
            rb.valid && rb.marched && rb.nonPhysicalCells == 0
                && rb.convergenceReason != EulerConvergenceReason::NonPhysicalState
                && rb.convergenceReason != EulerConvergenceReason::ResidualDiverged && rb.massImbalanceFraction < 0.1);
    // A fallback count of zero shows that the named method was applied throughout and not replaced
    // where the geometry was difficult.
    t.check("stretched-mesh second-order reports distance-aware method, no geometry fallbacks",
            rb.reconstructionMethod.contains(QLatin1String("distance-aware")) && rb.gradientGeometryFallbacks == 0
                && ra.reconstructionMethod.contains(QLatin1String("first-order")));
    const double ma = ra.quasi1dReference.exitMach2d;
    // The positive Mach number guards the division, and both comparisons must be available before
    // the two values mean anything.
    t.check("stretched-mesh second-order agrees with first-order on exit Mach (<5%)",
            ra.quasi1dReference.comparison2dAvailable && rb.quasi1dReference.comparison2dAvailable && ma > 0.0
                && std::fabs(rb.quasi1dReference.exitMach2d - ma) / ma < 0.05);
    const ViscousTransportModel transport = buildViscousTransportModel(fx.engine, 0.66);
    t.check("stretched-mesh viscous transport model valid", transport.valid);
    // Copied from the first-order settings and not from the second-order ones, which is why the
    // JSON check below expects a first-order reconstruction.
    EulerSolverSettings viscous = s;
    viscous.viscous = true;
    viscous.wallThermal = 0;
    viscous.transport = transport;
    const EulerSolverResult rc = unlessOutOfMemory(solveEuler(mesh, fx.reference, viscous));
    // The mass limit is widened to 20% for the viscous run, and the final residual must be finite
    // because convergence itself is not asked for.
    t.check("stretched-mesh viscous solve stays stable with corrected gradients",
            rc.valid && rc.marched && rc.nonPhysicalCells == 0 && rc.viscousUsed
                && rc.viscousGradientMethod.contains(QLatin1String("face-normal-corrected"))
                && rc.viscousGradientGeometryFallbacks == 0 && rc.massImbalanceFraction < 0.2
                && std::isfinite(rc.residualHistory.finalDensity));
    const QJsonObject backend = eulerSolverResultToJson(rc).value(QStringLiteral("execution_backend")).toObject();
    t.check("flowfield JSON exports reconstruction and viscous gradient methods",
            backend.value(QStringLiteral("reconstruction_method")).toString().contains(QLatin1String("first-order"))
                && backend.value(QStringLiteral("viscous_gradient_method"))
                       .toString()
                       .contains(QLatin1String("face-normal-corrected")));
}

}  // namespace

// Needs a fixture whose mesh1, reference, settings1, project, engine and profile are already
// filled. The six sections make 13, 10, 4, 13, 8 and 8 checks, 56 together, which is the range 84
// to 139 given in the header. Adding or removing a check shifts that range and those after it.
void runEulerClassificationSections(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    sectionClassification(t, fx);
    sectionMassBalance(t);
    sectionCharacteristicGhost(t);
    sectionQuality(t, fx);
    sectionUpdateMetric(t, fx);
    sectionStretchedMesh(t, fx);
}

}  // namespace thlm
