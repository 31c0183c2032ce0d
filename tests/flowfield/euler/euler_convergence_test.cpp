// Mass-balance bands and gate, residual trends, classification, plume class and residual quality.
#include "flowfield/euler/euler_convergence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// A fraction on a limit belongs to the worse band: 0.049 is Good and 0.05 already Preliminary.
// Negative zero counts as zero, while a truly negative, infinite or NaN fraction is Unavailable
// instead of falling into a band.
TEST(EulerMassBalance, BandsAreLowerInclusive)
{
    struct Case {
        double fraction;
        EulerMassBalanceSeverity severity;
    };
    const Case cases[] = {
        {0.0, EulerMassBalanceSeverity::Good},         {-0.0, EulerMassBalanceSeverity::Good},
        {0.049, EulerMassBalanceSeverity::Good},       {0.05, EulerMassBalanceSeverity::Preliminary},
        {0.2, EulerMassBalanceSeverity::Poor},         {1.0, EulerMassBalanceSeverity::Failed},
        {10.0, EulerMassBalanceSeverity::Severe},      {51.94, EulerMassBalanceSeverity::Severe},
        {-0.01, EulerMassBalanceSeverity::Unavailable}, {std::numeric_limits<double>::infinity(), EulerMassBalanceSeverity::Unavailable},
        {std::numeric_limits<double>::quiet_NaN(), EulerMassBalanceSeverity::Unavailable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyEulerMassBalance(c.fraction), c.severity) << c.fraction;
}

// The gate joins the residual criterion (first argument) with the mass-balance severity. An unmet
// criterion leaves the tested converged flags off, however good the balance is.
TEST(EulerMassBalance, GateSetsExactlyOneFlagWhenMet)
{
    EXPECT_FALSE(applyEulerMassBalanceGate(false, EulerMassBalanceSeverity::Good).converged);
    EXPECT_FALSE(applyEulerMassBalanceGate(false, EulerMassBalanceSeverity::Preliminary).convergedWithPreliminaryImbalance);
    // A severity outside the 0 to 5 range looped over below still ends as plain converged.
    EXPECT_TRUE(applyEulerMassBalanceGate(true, EulerMassBalanceSeverity(7)).converged);
    // Adding the four flags as integers proves they exclude each other: a sum of 0 would leave a
    // met criterion without an outcome, and 2 would give it contradictory ones.
    for (int s = 0; s <= 5; ++s) {
        const EulerMassBalanceGate g = applyEulerMassBalanceGate(true, EulerMassBalanceSeverity(s), true);
        EXPECT_EQ(int(g.converged) + int(g.convergedWithPreliminaryImbalance) + int(g.massBalanceFailure)
                      + int(g.massBalanceUnavailable),
                  1)
            << s;
    }
    EXPECT_TRUE(applyEulerMassBalanceGate(true, EulerMassBalanceSeverity::Unavailable).massBalanceUnavailable);
    EXPECT_TRUE(applyEulerMassBalanceGate(true, EulerMassBalanceSeverity::Poor).massBalanceFailure);
}

TEST(EulerMassBalance, PercentText)
{
    EulerSolverResult r;
    r.massBalanceSeverity = EulerMassBalanceSeverity::Preliminary;
    r.inletMassFlowKgS = 2.0;
    r.massImbalanceFraction = 0.1234;
    EXPECT_EQ(eulerMassImbalancePercentText(r), QStringLiteral("12.3%"));
    // A negative inlet flow gives no usable reference for a percentage, so the text becomes n/a
    // even though the fraction is still 0.1234.
    r.inletMassFlowKgS = -2.0;
    EXPECT_EQ(eulerMassImbalancePercentText(r), QStringLiteral("n/a"));
}

// Even indices get a and odd ones b, so each step reverses the one before it: n samples have n - 2
// reversals.
std::vector<double> alternating(int n, double a, double b)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i % 2 == 0 ? a : b);
    return v;
}

TEST(EulerResidualTrend, WindowAndFlags)
{
    EXPECT_FALSE(residualTrendStatistics({1e-3, 1e-3}, 0).valid);
    // Four samples would be enough, but the zero among them makes the statistics invalid.
    EXPECT_FALSE(residualTrendStatistics({1e-3, 0.0, 1e-3, 1e-3}, 0).valid);
    // Nine and ten flat samples differ only in length, which pins the shortest flat history that
    // may be called stalled at ten.
    const ResidualTrendStats nine = residualTrendStatistics(std::vector<double>(9, 1e-3), 0);
    EXPECT_TRUE(nine.valid);
    EXPECT_FALSE(nine.oscillating);
    EXPECT_FALSE(nine.stalled);
    EXPECT_TRUE(residualTrendStatistics(std::vector<double>(10, 1e-3), 0).stalled);
    // 47 alternating samples have 45 reversals, enough; the threshold floor(c/12) matters with few
    // significant steps: window 48 needs 4, windows of 10 to 47 need 3.
    const ResidualTrendStats osc = residualTrendStatistics(alternating(120, 1e-3, 1.35e-3), 0);
    EXPECT_TRUE(osc.oscillating);
    // With 0 as the second argument all 120 samples are used.
    EXPECT_EQ(osc.count, 120);
    std::vector<double> fewFlips(48, 1e-3);
    // Each spike is one step up and one down, so the significant steps run up, down, up, down and
    // change sign three times; the flat steps between do not count. With 48 samples floor(48/12) =
    // 4 is not reached.
    fewFlips[10] = fewFlips[30] = 2e-3;  // two spikes: 3 reversals
    EXPECT_FALSE(residualTrendStatistics(fewFlips, 48).oscillating);
    // One sample fewer lowers the threshold to floor(47/12) = 3, so the same two spikes now count
    // as an oscillation.
    std::vector<double> fewFlips47(47, 1e-3);
    fewFlips47[10] = fewFlips47[30] = 2e-3;
    EXPECT_TRUE(residualTrendStatistics(fewFlips47, 47).oscillating);
    // Slope in decades per sample.
    std::vector<double> falling;
    for (int i = 0; i < 50; ++i)
        falling.push_back(std::pow(10.0, -0.01 * i));
    // Each sample is 10^-0.01 times the one before, so a fit to log10 of the residual has to
    // return -0.01.
    EXPECT_NEAR(residualTrendStatistics(falling, 0).slope, -0.01, 1e-12);
}

// Builds a marched result that ran out of iterations, with one history copied to all four raw
// residuals. The update-norm history is left unset, so the trend rests on the raw residuals unless
// a test fills it in. An empty history gives final values of 0 because back() on an empty vector
// is undefined.
EulerSolverResult syntheticResult(const std::vector<double>& history)
{
    EulerSolverResult r;
    r.valid = true;
    r.marched = true;
    r.convergenceReason = EulerConvergenceReason::HitMaxIterations;
    EulerResidualHistory& h = r.residualHistory;
    h.densityResidualHistory = h.momentumResidualHistory = h.energyResidualHistory = h.totalResidualHistory = history;
    h.finalDensity = h.finalTotal = h.finalMomentum = h.finalEnergy = history.empty() ? 0.0 : history.back();
    return r;
}

TEST(EulerConvergenceClassification, SyntheticHistories)
{
    EulerSolverResult plateau = syntheticResult(std::vector<double>(80, 1e-3));
    // The 1e-8 passed here is far below the residual level of 1e-3, so this history cannot pass
    // for a converged one.
    updateEulerConvergenceDiagnostics(plateau, 1e-8);
    EXPECT_EQ(plateau.residualHistory.trend, QStringLiteral("stalled"));
    EXPECT_EQ(plateau.convergenceClassification, QStringLiteral("stalled"));

    EulerSolverResult osc = syntheticResult(alternating(120, 1e-3, 1.35e-3));
    updateEulerConvergenceDiagnostics(osc, 1e-8);
    EXPECT_EQ(osc.convergenceClassification, QStringLiteral("oscillatory"));

    std::vector<double> rising;
    // The rise is only 0.001 decades per sample, from 1e-3 to about 1.32e-3 over the 120 samples,
    // yet it has to be named diverging and not stalled.
    for (int i = 0; i < 120; ++i)
        rising.push_back(1e-3 * std::pow(10.0, 0.001 * i));
    EulerSolverResult up = syntheticResult(rising);
    updateEulerConvergenceDiagnostics(up, 1e-8);
    EXPECT_EQ(up.convergenceClassification, QStringLiteral("diverging"));

    // The residuals are still the flat ones that were classified as stalled above. Only the
    // severity changes, so this shows that a failed mass balance outranks the trend, and that a
    // second update on the same result replaces the earlier classification.
    plateau.massBalanceSeverity = EulerMassBalanceSeverity::Failed;
    updateEulerConvergenceDiagnostics(plateau, 1e-8);
    EXPECT_EQ(plateau.convergenceClassification, QStringLiteral("failed/mass-balance"));
    EXPECT_TRUE(plateau.plumeConvergenceClassText.isEmpty());  // not a plume solve

    // Two samples fall steeply but are one short of the minimum, so no trend may be claimed from
    // them.
    EulerSolverResult two = syntheticResult({1e-3, 1e-4});
    updateEulerConvergenceDiagnostics(two, 1e-8);
    EXPECT_EQ(two.residualHistory.trend, QStringLiteral("unavailable"));
    EXPECT_EQ(two.residualHistory.trendDetail, QStringLiteral("Residual trend needs at least three finite samples."));
}

// The raw residuals rise while the update norm falls, so the word "improving" can only have come
// from the update norm.
TEST(EulerConvergenceClassification, UpdateNormGovernsTheTrendWhenUsable)
{
    std::vector<double> raw, update;
    for (int i = 0; i < 120; ++i) {
        raw.push_back(0.1 * std::pow(10.0, 0.001 * i));
        update.push_back(0.01 * std::pow(10.0, -0.01 * i));
    }
    EulerSolverResult r = syntheticResult(raw);
    r.metricUsed = EulerConvergenceMetric::StateScaledUpdate;
    r.residualHistory.updateNormHistory = update;
    updateEulerConvergenceDiagnostics(r, 1e-8);
    EXPECT_EQ(r.residualHistory.trend, QStringLiteral("improving"));
    EXPECT_TRUE(r.residualHistory.trendDetail.contains(QStringLiteral("state-scaled update norm")));
    // Two update samples fall back to the raw histories.
    r.residualHistory.updateNormHistory = {1e-3, 1e-4};
    updateEulerConvergenceDiagnostics(r, 1e-8);
    EXPECT_TRUE(r.residualHistory.trendDetail.startsWith(QStringLiteral("Classified on the raw density/total RHS")));
    EXPECT_NE(r.residualHistory.trend, QStringLiteral("improving"));
}

// The far-field flag makes this a plume solve, so the plume class is filled in as well. With
// residuals of 1e-9 against 1e-4 a Preliminary mass balance does not prevent Converged, and a
// converged plume carries no recommendation.
TEST(EulerConvergenceClassification, ConvergedPreliminaryPlume)
{
    EulerSolverResult r = syntheticResult(std::vector<double>(80, 1e-9));
    r.farfieldPresent = true;
    r.convergenceReason = EulerConvergenceReason::Converged;
    r.massBalanceSeverity = EulerMassBalanceSeverity::Preliminary;
    updateEulerConvergenceDiagnostics(r, 1e-4);
    EXPECT_EQ(r.plumeConvergenceClass, EulerPlumeConvergenceClass::Converged);
    EXPECT_TRUE(r.plumeConvergenceDetail.contains(QStringLiteral("preliminary plume tolerance")));
    EXPECT_TRUE(r.plumeConvergenceRecommendation.isEmpty());
}

// Builds a converged result for the quality labels. The severity is derived from the imbalance by
// the real classifier, so the two cannot disagree. When updateHistory is false the update argument
// is ignored and only the raw residuals of 1e-6 remain.
EulerSolverResult qualityResult(bool updateHistory, double update, double imbalance)
{
    EulerSolverResult r = syntheticResult(std::vector<double>(10, 1e-6));
    r.converged = true;
    r.convergenceReason = EulerConvergenceReason::Converged;
    r.massImbalanceFraction = imbalance;
    r.massBalanceSeverity = classifyEulerMassBalance(imbalance);
    r.inletMassFlowKgS = 1.0;
    if (updateHistory) {
        r.residualHistory.updateNormHistory = std::vector<double>(10, update);
        // The final value is set along with the history so that both tell the same story,
        // whichever of them the labels read.
        r.residualHistory.stateScaledUpdateFinal.max = update;
    }
    return r;
}

TEST(EulerResidualQuality, Labels)
{
    // 2e-5 is the last update norm that still earns the good label; 2.1e-5 below, with the same 2%
    // imbalance, drops to marginal.
    EulerSolverResult r = qualityResult(true, 2e-5, 0.02);
    populateResidualQuality(r);
    EXPECT_EQ(r.residualQuality, QStringLiteral("good for broad trends"));
    r = qualityResult(true, 2.1e-5, 0.02);
    populateResidualQuality(r);
    EXPECT_EQ(r.residualQuality, QStringLiteral("marginal for fine plume/density-gradient interpretation"));
    EXPECT_TRUE(r.residualQualityDetail.startsWith(QStringLiteral("The convergence measure reached its tolerance")));
    // The update norm is better than in the first case, but a 12% imbalance lies in the 5-20% band
    // and alone rules out the good label. The detail has to name both the band and the value.
    r = qualityResult(true, 1e-5, 0.12);
    populateResidualQuality(r);
    EXPECT_FALSE(r.residualQuality.contains(QStringLiteral("good")));
    EXPECT_TRUE(r.residualQualityDetail.contains(QStringLiteral("5-20%")));
    EXPECT_TRUE(r.residualQualityDetail.contains(QStringLiteral("12.0%")));
    r = qualityResult(false, 0.0, 0.12);
    populateResidualQuality(r);
    EXPECT_TRUE(r.residualQuality.contains(QStringLiteral("marginal")));

    // A default result stands for a solve that never marched. It gets the worst label and the
    // unsafe flag, but its warning list must not grow.
    EulerSolverResult never;
    const size_t before = never.warnings.size();
    populateResidualQuality(never);
    EXPECT_EQ(never.residualQuality, QStringLiteral("poor / do not trust detailed fields"));
    EXPECT_EQ(never.residualQualityDetail, QStringLiteral("No steady pseudo-time march was run."));
    EXPECT_EQ(never.warnings.size(), before);  // no warning without a march
    EXPECT_TRUE(never.fineFeatureInterpretationUnsafe);
}

}  // namespace
}  // namespace thlm
