/*
 * Turns the residual histories and boundary mass balance of a steady solve into verdicts, labels
 * and explanatory sentences, most of them written back into the same EulerSolverResult.
 * residualTrendStatistics fits one window of one history, and the trend, plume and quality
 * judgements build on its slope, spread and reversal count. updateEulerConvergenceDiagnostics
 * fixes the order: the trend goes into residualHistory first, then the two classifiers read it.
 * populateResidualQuality also reads that trend and its detail text, so it belongs after the
 * diagnostics. The mass-balance functions sort an imbalance fraction into severity bands and
 * decide whether a met convergence test may count as converged.
 */
#include "flowfield/euler/euler_convergence.h"

#include "flowfield/euler/euler_residual_texts.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Compares the trend as literal text, so the words passed here must match the strings
// updateEulerResidualTrend assigns; rewording one there silently turns these tests false.
bool isTrend(const EulerSolverResult& r, const char* word)
{
    return r.residualHistory.trend == QLatin1String(word);
}

// Gathers each sign of a failed balance: the stop reason, the two flags and the two worst bands. A
// reason of MassBalanceUnavailable counts as failed here, while a Poor or Unavailable severity on
// its own does not.
bool massFailedFor(const EulerSolverResult& r)
{
    return r.convergenceReason == EulerConvergenceReason::MassBalanceFailure
           || r.convergenceReason == EulerConvergenceReason::MassBalanceUnavailable || r.massBalanceFailed
           || r.massBalanceSevere || r.massBalanceSeverity == EulerMassBalanceSeverity::Failed
           || r.massBalanceSeverity == EulerMassBalanceSeverity::Severe;
}

// Counts the decades a residual fell: 1e-2 down to 1e-5 gives 3. Growth is clamped to 0, and so is
// an unusable end value, so 0 cannot tell "no drop" from "no data".
double dropOrders(double initial, double final)
{
    if (!positiveFinite(initial) || !positiveFinite(final))
        return 0.0;
    return std::max(0.0, std::log10(initial / final));
}

// An unusable value yields 0.0, the same number a residual of exactly 1 gives. The 1e-300 floor
// keeps tiny positive values from going below -300.
double log10Final(double value)
{
    return positiveFinite(value) ? std::log10(std::max(value, 1e-300)) : 0.0;
}

}  // namespace

// The bands include their lower limit and exclude their upper one: 0.05 is already Preliminary,
// 0.2 Poor, 1.0 Failed and 10.0 Severe.
EulerMassBalanceSeverity classifyEulerMassBalance(double fraction)
{
    // This test must come first: a NaN would fail each comparison below and fall through to
    // Severe. An infinite fraction is also Unavailable, not Severe.
    if (!std::isfinite(fraction) || fraction < 0.0)
        return EulerMassBalanceSeverity::Unavailable;
    if (fraction < 0.05)
        return EulerMassBalanceSeverity::Good;
    if (fraction < 0.2)
        return EulerMassBalanceSeverity::Preliminary;
    if (fraction < 1.0)
        return EulerMassBalanceSeverity::Poor;
    if (fraction < 10.0)
        return EulerMassBalanceSeverity::Failed;
    return EulerMassBalanceSeverity::Severe;
}

// Lets the mass balance veto a convergence test that has passed. At most one flag is set per call,
// so a test met at 12% imbalance (Preliminary) sets convergedWithPreliminaryImbalance and leaves
// converged alone.
EulerMassBalanceGate applyEulerMassBalanceGate(bool convergenceTestMet, EulerMassBalanceSeverity severity, bool)
{
    EulerMassBalanceGate gate;
    // An unmet test returns the default gate, so a bad balance is not reported as the reason while
    // the march is still short of its tolerance.
    if (!convergenceTestMet)
        return gate;
    switch (severity) {
    case EulerMassBalanceSeverity::Unavailable:
        gate.massBalanceUnavailable = true;
        break;
    case EulerMassBalanceSeverity::Preliminary:
        gate.convergedWithPreliminaryImbalance = true;
        break;
    case EulerMassBalanceSeverity::Poor:
    case EulerMassBalanceSeverity::Failed:
    case EulerMassBalanceSeverity::Severe:
        gate.massBalanceFailure = true;
        break;
    default:  // Good, and any value above the table
        gate.converged = true;
        break;
    }
    return gate;
}

QString eulerMassImbalancePercentText(const EulerSolverResult& r)
{
    // The stored fraction is shown only with a known severity, a usable inlet flow and a finite
    // value; otherwise a leftover number could pass for a measurement.
    if (r.massBalanceSeverity == EulerMassBalanceSeverity::Unavailable || !positiveFinite(r.inletMassFlowKgS)
        || !std::isfinite(r.massImbalanceFraction))
        return QStringLiteral("n/a");
    return fixedText(r.massImbalanceFraction * 100.0, 1) + QLatin1Char('%');
}

// Prefers the status text already stored in the result and falls back on the severity's name.
// Outlet backflow overrides both, however good the balance looks.
QString eulerMassBalanceShownText(const EulerSolverResult& r)
{
    const QString status = r.massBalanceStatus.isEmpty() ? eulerMassBalanceSeverityName(r.massBalanceSeverity) : r.massBalanceStatus;
    if (!r.plumeOutletBackflow)
        return status;
    // The net flux balances because the backflow enters where the jet leaves: the regime, not the
    // balance, decides the verdict.
    return QStringLiteral("net flux balanced, but NOT A VALID RESULT: %1% of the jet mass flow enters backward through "
                          "the outlet plane (outlet-backflow regime)")
        .arg(fixedText(r.plumeOutletBackflowFraction * 100.0, 0));
}

// Fits a least-squares line through log10 of the last samples and measures their spread and
// direction changes. Samples are numbered from 0 inside the window, so the slope is in decades per
// recorded sample. A history of fewer than three samples returns with valid unset, which callers
// must check.
ResidualTrendStats residualTrendStatistics(const std::vector<double>& series, int window)
{
    ResidualTrendStats s;
    const int n = static_cast<int>(series.size());
    if (n <= 2)
        return s;
    // Window 0 means automatic: up to the last 1000 samples. Explicit windows of 3 or more are cut
    // to the history length, and other values fall back to 3.
    int w = 3;
    if (window == 0)
        w = std::max(20, std::min(n, 1000));
    else if (window >= 3)
        w = std::min(window, n);
    // The automatic window asks for at least 20 samples, so it has to be cut again for short
    // histories: with n = 8, w is 20 and c becomes 8.
    const int c = std::min(w, n);
    const int first = n - c;
    // One zero, negative or non-finite sample inside the window rejects the whole window, since
    // its logarithm would spoil the sums. Bad samples older than the window do no harm.
    for (int i = first; i < n; ++i)
        if (!positiveFinite(series[static_cast<size_t>(i)]))
            return s;
    double sumT = 0.0, sumY = 0.0, sumTT = 0.0, sumTY = 0.0;
    double lo = series[static_cast<size_t>(first)];
    double hi = lo;
    int reversals = 0;
    double previousSignificant = 0.0;
    bool haveSignificant = false;
    double previousY = 0.0;
    for (int k = 0; k < c; ++k) {
        const double v = series[static_cast<size_t>(first + k)];
        const double y = std::log10(std::max(v, 1e-300));
        sumT += k;
        sumY += y;
        sumTT += static_cast<double>(k) * k;
        sumTY += k * y;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        if (k > 0) {
            const double d = y - previousY;
            // Changes of up to 0.01 decades, about 2.3%, are treated as noise and do not replace
            // the last significant change. For log values -3.00, -2.95, -2.955, -3.02 the steps
            // are +0.05, an ignored -0.005 and -0.065, which makes one reversal.
            if (std::fabs(d) > 0.01) {
                if (haveSignificant && ((d > 0.0) != (previousSignificant > 0.0)))
                    ++reversals;
                previousSignificant = d;
                haveSignificant = true;
            }
        }
        previousY = y;
    }
    // With c >= 3 distinct sample numbers this is positive; for c = 3 it is 3*5 - 3*3 = 6. Samples
    // 1e-2, 1e-3, 1e-4 then give (3*(-11) - (-9)*3) / 6 = -1, one decade down per sample.
    const double denominator = c * sumTT - sumT * sumT;
    double slope = (c * sumTY - sumY * sumT) / denominator;
    if (denominator == 0.0 || !std::isfinite(slope))
        slope = 0.0;
    s.valid = true;
    s.count = c;
    s.min = lo;
    s.max = hi;
    s.slope = slope;
    // This is the full spread between highest and lowest sample, so a smooth fall counts too: 1e-2
    // to 1e-5 gives 3 orders with no oscillation at all. The test below therefore weighs it
    // against the fitted trend.
    s.oscillationOrders = std::log10(hi / lo);
    s.signReversals = reversals;
    // A cycle needs visible spread, a net fitted change below three quarters of that spread, and
    // enough reversals. A straight 3-order fall has a net change of 3, above 2.25, and is ruled
    // out. The reversal count is 3 for short windows and grows with integer division: 8 for 100
    // samples, 83 for 1000.
    s.oscillating = c >= 10 && s.oscillationOrders >= 0.1 && std::fabs(slope) * (c - 1) < 0.75 * s.oscillationOrders
                    && reversals >= std::max(3, c / 12);
    // Flat means almost no slope and little spread; at the lower limit of -2e-5, 1000 samples fall
    // by only about 0.02 orders. The band reaches further on the falling side because growth above
    // 1e-5 is treated as divergence by the callers.
    s.stalled = c >= 10 && !s.oscillating && slope >= -2e-5 && slope <= 1e-5 && s.oscillationOrders < 0.25;
    return s;
}

// Rebuilds the derived trend fields of the residual history from its stored series and norms, so
// it can be called again as the histories grow. updateNorm selects the state-scaled update norm as
// the basis of the verdict; the raw density and total figures are filled in either way.
void updateEulerResidualTrend(EulerSolverResult& result, bool updateNorm)
{
    EulerResidualHistory& h = result.residualHistory;
    writeEulerResidualDefinitions(h);
    h.updateNormDefinition = eulerUpdateNormDefinitionText();
    h.volumeNormDefinition = eulerVolumeNormDefinitionText();

    h.dropOrders.density = dropOrders(h.rawInitialL2.density, h.rawFinalL2.density);
    h.dropOrders.momentum = dropOrders(h.rawInitialL2.momentum, h.rawFinalL2.momentum);
    h.dropOrders.energy = dropOrders(h.rawInitialL2.energy, h.rawFinalL2.energy);
    h.dropOrders.turbulence = dropOrders(h.rawInitialL2.turbulence, h.rawFinalL2.turbulence);
    h.dropOrders.total = dropOrders(h.rawInitialL2.total, h.rawFinalL2.total);
    h.log10FinalNormalized.density = log10Final(h.finalDensity);
    h.log10FinalNormalized.momentum = log10Final(h.finalMomentum);
    h.log10FinalNormalized.energy = log10Final(h.finalEnergy);
    h.log10FinalNormalized.turbulence = log10Final(h.finalTurbulence);
    h.log10FinalNormalized.total = log10Final(h.finalTotal);

    // Cleared before anything is computed, because the early return below would otherwise leave
    // the slopes and flags of a previous call beside an "unavailable" trend.
    h.trendWindow = 0;
    h.densityMin = h.densityMax = h.totalMin = h.totalMax = 0.0;
    h.densitySlope = h.totalSlope = h.densitySlope100 = h.densitySlope1000 = 0.0;
    h.totalSlope100 = h.totalSlope1000 = 0.0;
    h.densityOscillationOrders = h.totalOscillationOrders = 0.0;
    h.oscillationDetected = h.stallDetected = false;

    // Window 0 and window 1000 select the same samples for any length, while the 100-sample window
    // shows recent behaviour. With 40 samples all three cover the same 40.
    const ResidualTrendStats a = residualTrendStatistics(h.densityResidualHistory, 0);
    const ResidualTrendStats b = residualTrendStatistics(h.totalResidualHistory, 0);
    const ResidualTrendStats c100 = residualTrendStatistics(h.densityResidualHistory, 100);
    const ResidualTrendStats d1000 = residualTrendStatistics(h.densityResidualHistory, 1000);
    const ResidualTrendStats e100 = residualTrendStatistics(h.totalResidualHistory, 100);
    const ResidualTrendStats f1000 = residualTrendStatistics(h.totalResidualHistory, 1000);
    // Both raw series must be usable before any verdict is given, even one based on the update
    // norm. Besides a short history, a single zero or non-finite sample in either window leads
    // here.
    if (!a.valid || !b.valid) {
        h.trend = QStringLiteral("unavailable");
        h.trendDetail = QStringLiteral("Residual trend needs at least three finite samples.");
        return;
    }
    h.trendWindow = std::max(a.count, b.count);
    h.densityMin = a.min;
    h.densityMax = a.max;
    h.totalMin = b.min;
    h.totalMax = b.max;
    h.densitySlope = a.slope;
    h.totalSlope = b.slope;
    if (c100.valid)
        h.densitySlope100 = c100.slope;
    if (d1000.valid)
        h.densitySlope1000 = d1000.slope;
    if (e100.valid)
        h.totalSlope100 = e100.slope;
    if (f1000.valid)
        h.totalSlope1000 = f1000.slope;
    h.densityOscillationOrders = a.oscillationOrders;
    h.totalOscillationOrders = b.oscillationOrders;

    QString prefix;
    bool classified = false;
    // If the update history is too short or holds an unusable sample, classified stays false and
    // the raw residuals decide instead.
    if (updateNorm && h.updateNormHistory.size() >= 3) {
        const ResidualTrendStats g = residualTrendStatistics(h.updateNormHistory, 0);
        if (g.valid) {
            classified = true;
            h.oscillationDetected = g.oscillating;
            h.stallDetected = g.stalled;
            // Oscillation is tested before growth because a window that ends near a crest can have
            // a positive slope. "improving" is what remains, not proof of a fall: five equal
            // samples have slope 0 but are too few to count as stalled.
            if (g.oscillating)
                h.trend = QStringLiteral("oscillatory");
            else if (g.slope > 1e-5)
                h.trend = QStringLiteral("diverging");
            else if (g.stalled)
                h.trend = QStringLiteral("stalled");
            else
                h.trend = QStringLiteral("improving");
            prefix = QStringLiteral("Classified on the state-scaled update norm (the convergence measure): update slope "
                                    "%1 log10/sample, oscillation %2 orders. ")
                         .arg(sciText(g.slope), fixedOrNa(g.oscillationOrders, 2));
        }
    }
    if (!classified) {
        h.oscillationDetected = a.oscillating || b.oscillating;
        h.stallDetected = a.stalled || b.stalled;
        // The worse of the two slopes decides, so a growing total residual gives "diverging" even
        // while density falls, unless either series oscillates.
        const double m = std::max(a.slope, b.slope);
        if (h.oscillationDetected)
            h.trend = QStringLiteral("oscillatory");
        else if (m > 1e-5)
            h.trend = QStringLiteral("diverging");
        else if (h.stallDetected)
            h.trend = QStringLiteral("stalled");
        else
            h.trend = QStringLiteral("improving");
        prefix = QStringLiteral("Classified on the raw density/total RHS residual (mesh-dependent). ");
    }
    // The prefix is joined after the substitution, so its text is not scanned for placeholders.
    // The first arg call fills %1 to %9 and the second takes the four lowest numbers left, %10 to
    // %13; the argument order must follow that split.
    h.trendDetail =
        prefix
        + QStringLiteral("Raw-residual detail — recent %1-sample trend: density slope %2 log10/sample, total slope %3 "
                         "log10/sample; 100/1000-sample density slopes %4/%5, total slopes %6/%7; density min/max "
                         "%8/%9 (oscillation %10 orders), total min/max %11/%12 (oscillation %13 orders).")
              .arg(QString::number(h.trendWindow), sciText(h.densitySlope), sciText(h.totalSlope),
                   sciText(h.densitySlope100), sciText(h.densitySlope1000), sciText(h.totalSlope100),
                   sciText(h.totalSlope1000), sciText(h.densityMin), sciText(h.densityMax))
              .arg(fixedOrNa(h.densityOscillationOrders, 2), sciText(h.totalMin), sciText(h.totalMax),
                   fixedOrNa(h.totalOscillationOrders, 2));
}

// Reduces the stop reason, the mass balance and the trend to one short label plus a sentence with
// the numbers behind it. It reads the trend fields as they stand, so they must be up to date.
void classifyEulerConvergence(EulerSolverResult& r, double tolerance)
{
    const EulerResidualHistory& h = r.residualHistory;
    QString c;
    // A failed balance outranks the stop reason, including Converged, canceled and nonphysical. A
    // reason of MassBalanceUnavailable is not caught here and gets its own "unverified" label
    // below.
    if (r.massBalanceFailed || r.massBalanceSevere || r.massBalanceSeverity == EulerMassBalanceSeverity::Failed
        || r.massBalanceSeverity == EulerMassBalanceSeverity::Severe
        || r.convergenceReason == EulerConvergenceReason::MassBalanceFailure) {
        c = QStringLiteral("failed/mass-balance");
    } else {
        switch (r.convergenceReason) {
        case EulerConvergenceReason::Converged:
            c = QStringLiteral("converged");
            break;
        case EulerConvergenceReason::CanceledByUser:
            c = QStringLiteral("canceled");
            break;
        case EulerConvergenceReason::NonPhysicalState:
            c = QStringLiteral("failed/nonphysical");
            break;
        case EulerConvergenceReason::PreliminaryMassImbalance:
            c = QStringLiteral("held/mass-imbalance");
            break;
        case EulerConvergenceReason::MassBalanceUnavailable:
            c = QStringLiteral("unverified/mass-balance");
            break;
        case EulerConvergenceReason::AdaptiveCflFloorStall:
            c = QStringLiteral("stalled");
            break;
        case EulerConvergenceReason::ResidualDiverged:
            c = QStringLiteral("diverging");
            break;
        default:
            // Stop reasons without a label of their own are judged by the trend, most serious
            // finding first. Hitting the iteration limit reads "improving" only if the trend says
            // so; with an "unavailable" trend and no stagnation flag it becomes
            // "iteration-limited".
            if (h.oscillationDetected)
                c = QStringLiteral("oscillatory");
            else if (isTrend(r, "diverging"))
                c = QStringLiteral("diverging");
            else if (r.convergenceReason == EulerConvergenceReason::ResidualStagnated || h.stallDetected
                     || r.stagnationDetected)
                c = QStringLiteral("stalled");
            else if (r.convergenceReason == EulerConvergenceReason::HitMaxIterations && isTrend(r, "improving"))
                c = QStringLiteral("improving");
            else
                c = QStringLiteral("iteration-limited");
            break;
        }
    }
    r.convergenceClassification = c;
    const QString measure = r.finalValue > 0.0 ? QStringLiteral("Convergence measure: %1, final value %2. ")
                                                     .arg(eulerConvergenceMetricName(r.metricUsed), sciText(r.finalValue))
                                               : QString();
    // All nine arguments go in through one call, so percent signs inside the inserted trend detail
    // are not taken for placeholders.
    r.convergenceClassificationDetail =
        QStringLiteral("Classification %1: %2final density residual %3, final total residual %4, tolerance %5, drop %6 "
                       "density orders / %7 total orders, trend %8. %9")
            .arg(c, measure, sciText(h.finalDensity), sciText(h.finalTotal), sciText(tolerance),
                 fixedOrNa(h.dropOrders.density, 2), fixedOrNa(h.dropOrders.total, 2),
                 h.trend.isEmpty() ? QStringLiteral("unavailable") : h.trend, h.trendDetail);
}

// Picks a plume class together with a reason and a recommendation. The chain below is ordered by
// priority and the first match wins, so moving a branch changes verdicts. It relies on
// oscillationDetected and trendWindow having been refreshed by updateEulerResidualTrend.
void classifyEulerPlumeConvergence(EulerSolverResult& r, double tolerance)
{
    const EulerResidualHistory& h = r.residualHistory;
    // The verdict applies to marched runs with a farfield that were neither canceled nor
    // nonphysical. The texts are cleared with the class so that those of an earlier call do not
    // survive.
    if (!r.marched || !r.farfieldPresent || r.convergenceReason == EulerConvergenceReason::NotMarched
        || r.convergenceReason == EulerConvergenceReason::CanceledByUser
        || r.convergenceReason == EulerConvergenceReason::NonPhysicalState) {
        r.plumeConvergenceClass = EulerPlumeConvergenceClass::Unavailable;
        r.plumeConvergenceClassText.clear();
        r.plumeConvergenceDetail.clear();
        r.plumeConvergenceRecommendation.clear();
        return;
    }
    // The judged series has to be the one the solver converged on; the density residual steps in
    // when the metric differs or fewer than three update samples exist.
    const bool updateSeries =
        r.metricUsed == EulerConvergenceMetric::StateScaledUpdate && h.updateNormHistory.size() >= 3;
    const std::vector<double>& series = updateSeries ? h.updateNormHistory : h.densityResidualHistory;
    const ResidualTrendStats s = residualTrendStatistics(series, 0);
    const ResidualTrendStats w = residualTrendStatistics(series, 200);
    const bool massFailed = massFailedFor(r);
    // A cycle seen in the long window, the last 200 samples or the shared trend flag is enough.
    // This catches one that began recently and is still hidden by the earlier fall in the long
    // window.
    const bool cycling = h.oscillationDetected || (w.valid && w.oscillating) || (s.valid && s.oscillating);
    const double amplitude = std::max(s.oscillationOrders, w.oscillationOrders);
    // A best total residual reached lately means the run is still making progress. With a trend
    // window of 1000, a best found 600 iterations ago still counts; with a short history the limit
    // is 200.
    const bool recentBest = r.iterationsSinceBestTotal < std::max(200, h.trendWindow);

    const QString heldReason =
        QStringLiteral("the interior update norm meets the tolerance but the open-boundary mass balance is still draining");
    const QString heldAdvice = QStringLiteral(
        "raise the iteration budget — the interior is steady and the boundary mass balance is still improving");
    const QString massReason = QStringLiteral(
        "the boundary mass balance failed (imbalance Failed/Severe or the mass-balance test failed)");
    const QString massAdvice =
        QStringLiteral("boundary mass balance failed — check domain size / boundary placement; the result is not trustworthy");

    // Stalled is the starting value, and branches that set only a reason and advice keep it,
    // including those for a failed mass balance.
    EulerPlumeConvergenceClass cls = EulerPlumeConvergenceClass::Stalled;
    QString reason;
    QString advice;
    // The strongest claim needs the most evidence: half an order of amplitude, a peak about 3.2
    // times the trough, no recent best and no mass failure that could explain the cycling.
    if (cycling && amplitude >= 0.5 && !recentBest && !massFailed) {
        cls = EulerPlumeConvergenceClass::LikelyUnsteady;
        reason = QStringLiteral("the convergence measure cycles by %1 orders and never settles").arg(fixedOrNa(amplitude, 2));
        advice = QStringLiteral("this steady solve appears physically unsteady (the residual limit-cycles rather than "
                                "settling) — consider the time-accurate Transient mode");
    } else if (cycling) {
        // Smaller cycles, cycles with a recent best and cycles with a failed balance end up here.
        // Cycling is tested before the Converged reason and takes priority over it.
        cls = EulerPlumeConvergenceClass::Oscillatory;
        reason = QStringLiteral("the convergence measure is cycling (%1 orders) above tolerance").arg(fixedOrNa(amplitude, 2));
        advice = QStringLiteral("the residual is oscillating rather than settling — consider the time-accurate Transient mode");
    } else if (r.convergenceReason == EulerConvergenceReason::ResidualDiverged
               || (w.valid && w.slope > 1e-5 && !recentBest)) {
        // Reached by the solver's own verdict or by a rising 200-sample slope without a recent
        // best, so a short rise just after a new best does not count as divergence.
        cls = EulerPlumeConvergenceClass::Diverging;
        reason = QStringLiteral("the convergence measure is growing");
        advice = QStringLiteral(
            "the residual is diverging — reduce CFL or check the domain/boundary setup; the result is not trustworthy");
    } else if (r.convergenceReason == EulerConvergenceReason::Converged) {
        // The advice stays empty, since nothing further is recommended.
        cls = EulerPlumeConvergenceClass::Converged;
        reason = r.massBalanceSeverity == EulerMassBalanceSeverity::Good
                     ? QStringLiteral("the tolerance is met and boundary mass balance is good")
                     : QStringLiteral("the tolerance is met and boundary mass balance is within the preliminary plume tolerance");
    } else if (r.massHoldEngaged && !massFailed) {
        cls = EulerPlumeConvergenceClass::HeldByMassBalance;
        reason = heldReason;
        advice = heldAdvice;
    } else if (r.massHoldEngaged && massFailed) {
        reason = massReason;
        advice = massAdvice;
    } else if (r.massBalanceSeverity != EulerMassBalanceSeverity::Good && r.finalValue > 0.0
               && r.finalValue <= 5.0 * tolerance && !massFailed) {
        // Covers a run without an engaged hold that stopped within five times the tolerance while
        // the balance was not Good: with a tolerance of 1e-5, a final value of 4e-5 qualifies and
        // 6e-5 does not.
        cls = EulerPlumeConvergenceClass::HeldByMassBalance;
        reason = heldReason;
        advice = heldAdvice;
    } else if (w.valid && w.slope < -1e-4 && !massFailed) {
        // A slope of -1e-4 amounts to about 0.02 orders over 200 samples. Slower falls are too
        // weak to promise progress and drop through to the stalled texts.
        cls = EulerPlumeConvergenceClass::Converging;
        reason = QStringLiteral("the convergence measure is still falling");
        advice = QStringLiteral("still converging — more iterations would help");
    } else if (massFailed) {
        reason = massReason;
        advice = massAdvice;
    } else {
        // What is left is flat, falling too slowly, rising only slightly after a recent best, or
        // has no usable window.
        reason = QStringLiteral("the residual is flat above tolerance and not improving");
        advice = QStringLiteral(
            "raise the iteration budget or CFL; if it still will not settle the case may be unsteady (try Transient)");
    }
    r.plumeConvergenceClass = cls;
    r.plumeConvergenceClassText = eulerPlumeConvergenceClassName(cls);
    r.plumeConvergenceRecommendation = advice;
    const QString imbalance = r.massBalanceSeverity != EulerMassBalanceSeverity::Unavailable
                                  ? fixedOrNa(r.massImbalanceFraction * 100.0, 2) + QLatin1Char('%')
                                  : QStringLiteral("unavailable");
    r.plumeConvergenceDetail =
        QStringLiteral("%1: %2. Convergence measure (%3) final %4 vs tol %5; mass imbalance %6 (%7); residual trend %8.")
            .arg(r.plumeConvergenceClassText, reason, eulerConvergenceMetricName(r.metricUsed), sciText(r.finalValue),
                 sciText(tolerance), imbalance,
                 r.massBalanceStatus.isEmpty() ? eulerMassBalanceSeverityName(r.massBalanceSeverity) : r.massBalanceStatus,
                 h.trend.isEmpty() ? QStringLiteral("unavailable") : h.trend);
}

void updateEulerConvergenceDiagnostics(EulerSolverResult& result, double tolerance)
{
    // The trend must be refreshed first: both classifiers read its flags and text, and would
    // otherwise describe the histories of the previous call.
    updateEulerResidualTrend(result, result.metricUsed == EulerConvergenceMetric::StateScaledUpdate);
    classifyEulerConvergence(result, tolerance);
    classifyEulerPlumeConvergence(result, tolerance);
}

// Rates how far the field can be interpreted, explains the rating and may add a warning. Rating
// and explanation come from two separate chains with the same thresholds, so a changed limit has
// to be changed in both.
void populateResidualQuality(EulerSolverResult& r)
{
    const EulerResidualHistory& h = r.residualHistory;
    const double t = h.finalTotal;
    // Turbulence is left out on purpose of this test's four values: density, momentum, energy and
    // total must be usable, and one bad value makes the rating poor.
    const bool finalsUsable = positiveFinite(h.finalDensity) && positiveFinite(h.finalMomentum)
                              && positiveFinite(h.finalEnergy) && positiveFinite(t);
    // The largest component of the final state-scaled update is preferred to the raw total
    // residual; without an update history the raw thresholds apply.
    const double u = h.stateScaledUpdateFinal.max;
    const bool haveU = !h.updateNormHistory.empty() && positiveFinite(u);
    const bool good = r.converged && r.massBalanceSeverity == EulerMassBalanceSeverity::Good;
    const QString poor = QStringLiteral("poor / do not trust detailed fields");
    const QString marginal = QStringLiteral("marginal for fine plume/density-gradient interpretation");
    const QString broad = QStringLiteral("good for broad trends");

    if (!finalsUsable || !r.marched || r.massBalanceFailed
        || r.convergenceReason == EulerConvergenceReason::NonPhysicalState
        || r.convergenceReason == EulerConvergenceReason::AdaptiveCflFloorStall
        || r.convergenceReason == EulerConvergenceReason::ResidualDiverged) {
        r.residualQuality = poor;
    } else if (haveU) {
        // The best rating needs convergence and a Good balance as well as a small update. An
        // update of 1e-5 with a Preliminary balance is therefore only marginal, and above 1e-3 the
        // rating is poor.
        r.residualQuality = (good && u <= 2e-5) ? broad : (u <= 0.001 ? marginal : poor);
    } else {
        // The same ladder for the raw total residual, with limits of 1e-4 and 1e-2.
        r.residualQuality = (good && t <= 1e-4) ? broad : (t <= 0.01 ? marginal : poor);
    }

    const bool preliminary = r.massBalanceSeverity == EulerMassBalanceSeverity::Preliminary;
    const QString percent = fixedOrNa(r.massImbalanceFraction * 100.0, 1);
    QString detail;
    if (!r.marched) {
        // Explanations go from the most basic obstacle to the finest. A run that never marched is
        // named first, as its missing residuals would otherwise be reported as bad values.
        detail = QStringLiteral("No steady pseudo-time march was run.");
    } else if (!finalsUsable) {
        detail = QStringLiteral("One or more final density, momentum, energy, or total residual values are unavailable or "
                                "non-finite; do not interpret detailed fields.");
    } else if (r.massBalanceFailed) {
        detail = QStringLiteral(
            "Residual alone is not enough: boundary mass balance failed, so plume details cannot be relied on.");
    } else if (!r.converged && isTrend(r, "oscillatory")) {
        detail = QStringLiteral("Residual is oscillatory near density %1 / total %2. Broad flow trends may be useful, but "
                                "detailed plume/density-gradient structures should not be treated as converged. Check CFL, "
                                "shock motion, boundary placement, mesh refinement, and back-pressure treatment. %3")
                     .arg(sciText(h.finalDensity), sciText(t), h.trendDetail);
    } else if (!r.converged
               && (isTrend(r, "stalled") || r.convergenceReason == EulerConvergenceReason::ResidualStagnated)) {
        detail = QStringLiteral("Residual stalled near density %1 / total %2. Broad flow trends may be useful, but detailed "
                                "plume/density-gradient structures should not be treated as converged. Check boundary "
                                "placement, mesh refinement, CFL settings, and back-pressure treatment. %3")
                     .arg(sciText(h.finalDensity), sciText(t), h.trendDetail);
    } else if (!haveU) {
        // Here the raw total residual decides. Each branch relies on the ones before it: past the
        // first two, a converged run is known to have a total of at most 1e-4, and the last branch
        // means at most 1e-2 without convergence.
        if (t > 0.01)
            detail = QStringLiteral("Final residual %1 is too high for small-scale plume, shock, or density-gradient "
                                    "interpretation.")
                         .arg(sciText(t));
        else if (r.converged && t > 1e-4)
            detail = QStringLiteral("Density residual %1 reached the solver's density-residual tolerance, but total residual "
                                    "%2 remains above the broad-trend threshold. Use only broad qualitative trends; "
                                    "agreement does not validate the CFD solution.")
                         .arg(sciText(h.finalDensity), sciText(t));
        else if (r.converged && !preliminary)
            detail = QStringLiteral("Density residual %1 reached the solver's density-residual tolerance; total residual %2 "
                                    "is within the broad-trend quality threshold. Agreement does not validate the CFD "
                                    "solution.")
                         .arg(sciText(h.finalDensity), sciText(t));
        else if (r.converged)
            detail = QStringLiteral("Residuals reached tolerance, but the boundary mass imbalance is %1% (preliminary 5-20% "
                                    "band). Detailed plume/density-gradient structure is not trustworthy at this imbalance; "
                                    "use only broad qualitative trends. Increase the outlet/farfield distance or refine the "
                                    "mesh near the nozzle exit.")
                         .arg(percent);
        else
            detail = QStringLiteral("Final residual %1 is below 1e-2 but the solve did not reach the requested tolerance; "
                                    "use only broad qualitative trends.")
                         .arg(sciText(t));
    } else if (u > 0.001) {
        // From here the update norm takes the place of the raw residual, with 1e-3 and 2e-5 as its
        // limits. An unconverged run with an oscillatory or stalled trend has already been
        // explained above.
        detail = QStringLiteral("Normalized update %1 is too high for small-scale plume, shock, or density-gradient "
                                "interpretation (the field is still changing by more than 0.1% per pseudo-time step at CFL 1).")
                     .arg(sciText(u));
    } else if (r.converged && u > 2e-5) {
        detail = QStringLiteral("The convergence measure reached its tolerance, but the normalized update %1 remains above "
                                "the broad-trend threshold (2e-5, expected mass imbalance under ~1%). Use only broad "
                                "qualitative trends; agreement does not validate the CFD solution.")
                     .arg(sciText(u));
    } else if (r.converged && preliminary) {
        detail = QStringLiteral("Normalized update %1 is within the broad-trend threshold, but the boundary mass imbalance is "
                                "%2% (preliminary 5-20% band). Detailed plume/density-gradient structure is not trustworthy "
                                "at this imbalance; use only broad qualitative trends. Increase the outlet/farfield distance "
                                "or refine the mesh near the nozzle exit.")
                     .arg(sciText(u), percent);
    } else if (r.converged) {
        detail = QStringLiteral("Normalized update %1 and mass balance are within the broad-trend quality thresholds (raw "
                                "RHS residuals remain available as diagnostics). Agreement does not validate the CFD "
                                "solution.")
                     .arg(sciText(u));
    } else {
        detail = QStringLiteral("Normalized update %1 is in the screening band but the solve did not reach the requested "
                                "tolerance; use only broad qualitative trends.")
                     .arg(sciText(u));
    }
    r.residualQualityDetail = detail;

    // The refinement status is searched for fixed phrases, so its wording matters: a status
    // containing "not run" or "no automated" counts as no evidence even when available is set.
    const bool noRefinementEvidence = !r.meshRefinement.available
                                      || r.meshRefinement.refinementStatus.contains(QLatin1String("not run"))
                                      || r.meshRefinement.refinementStatus.contains(QLatin1String("no automated"));
    // The rating is recognised by words inside its own text, so rewording the poor or marginal
    // strings above would switch this flag off. Without refinement evidence even a good rating
    // leaves fine features marked unsafe.
    r.fineFeatureInterpretationUnsafe = r.residualQuality.contains(QLatin1String("marginal"))
                                        || r.residualQuality.contains(QLatin1String("poor")) || noRefinementEvidence;
    // The warning is appended, not replaced: a second call on the same marched result adds it
    // again.
    if (r.fineFeatureInterpretationUnsafe && r.marched)
        r.warnings.push_back({QStringLiteral("Residual quality is %1. Do not use fine plume, shock-cell, or density-gradient "
                                             "details until convergence is tighter and a mesh/domain refinement study "
                                             "supports them. %2")
                                  .arg(r.residualQuality, r.residualQualityDetail),
                              false});
}

}  // namespace thlm
