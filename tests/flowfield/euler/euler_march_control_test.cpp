// The controls around the iteration: the CFL ramp, positivity recovery, the stagnation policies and
// the limited slopes and shock sensor of second order.
#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_muscl.h"
#include "flowfield/euler/euler_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Built on first use and then shared by the tests below, so the mesh is generated once. It is
// returned as const, and a test that needs other settings changes its own copy.
const test::ConicalCase& smallCase()
{
    static const test::ConicalCase c = test::conicalCase(4.0, 1.25, 24, 8);
    return c;
}

// Starts from the shared case's settings and sets a tolerance far below what a few dozen
// iterations are expected to reach, so the iteration cap ends the march unless a control under
// test stops it first.
EulerSolverSettings quick(int iterations)
{
    EulerSolverSettings s = smallCase().settings;
    s.maxIterations = iterations;
    s.tolerance = 1e-12;
    return s;
}

// Counts warnings, not occurrences: a message that holds the text twice still adds one. A count
// lets a test tell a warning given once from one repeated every iteration.
int warningsContaining(const EulerSolverResult& r, const char* part)
{
    int n = 0;
    for (const EulerSolverWarning& w : r.warnings)
        n += w.message.contains(QString::fromUtf8(part)) ? 1 : 0;
    return n;
}

TEST(EulerMarchControl, LinearCflRamp)
{
    EulerSolverSettings s = quick(120);
    s.startCfl = 0.1;
    s.cflRampIterations = 100;
    s.cfl = 0.5;
    const EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    const auto& cfl = r.residualHistory.cflHistory;
    // The ramp ends at iteration 100, so the history must reach past it before the entries below
    // are indexed.
    ASSERT_GE(cfl.size(), 110u);
    EXPECT_NEAR(cfl[0], 0.1, 1e-15);
    // Halfway up the ramp: 0.1 + (0.5 - 0.1) · 50/100 = 0.3. Index 0 therefore holds the start
    // value itself, and index 100 is the first at the full CFL.
    EXPECT_NEAR(cfl[50], 0.3, 1e-15);
    EXPECT_NEAR(cfl[100], 0.5, 1e-15);
    EXPECT_NEAR(r.cflMin, 0.1, 1e-15);
    EXPECT_NEAR(r.cflMax, 0.5, 1e-15);
}

TEST(EulerMarchControl, ForcedPositivityCutHalvesOnce)
{
    EulerSolverSettings s = quick(3);
    s.forcePositivityCut = true;
    const EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    // One cut halves the case's CFL of 0.5 to 0.25, and the history records the value accepted
    // after the cut, not the one first tried.
    EXPECT_DOUBLE_EQ(r.residualHistory.cflHistory[0], 0.25);
    EXPECT_DOUBLE_EQ(r.residualHistory.cflHistory[1], 0.5);  // adaptive CFL off: the cut holds one iteration
    EXPECT_EQ(r.positivityRecoveryReductions, 1);
    EXPECT_DOUBLE_EQ(r.minPositivityRecoveryCfl, 0.25);
    EXPECT_TRUE(r.positivityRecoveryStatus.startsWith(QStringLiteral("Positivity recovery accepted CFL 0.2500 after 1 cut(s)")));
    EXPECT_EQ(warningsContaining(r, "CFL positivity recovery reduced the effective CFL to 0.2500"), 1);
}

TEST(EulerMarchControl, PositivityRecoveryWithoutCutsIsExhausted)
{
    EulerSolverSettings s = quick(3);
    s.forcePositivityCut = true;
    // With no cuts allowed, the forced failure in the first iteration has nothing to fall back on,
    // so the march ends there instead of retrying.
    s.positivityMaxCuts = 0;
    const EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.stoppedByPositivityRecovery);
    EXPECT_EQ(r.stopTrigger, QStringLiteral("positivity/CFL recovery guard"));
    EXPECT_EQ(r.stopReason, QStringLiteral("non-physical state after CFL recovery failed"));
    EXPECT_EQ(r.convergenceReason, EulerConvergenceReason::NonPhysicalState);
    EXPECT_TRUE(r.positivityRecoveryStatus.startsWith(QStringLiteral("Positivity recovery exhausted after 0 cut(s)")));
    // A failed recovery hands back no cells, so a caller cannot mistake a non-physical field for a
    // solution.
    EXPECT_TRUE(r.cellStates.empty());
}

// An improvement factor of 1e-9 means no later iteration counts as an improvement, so the watchdog
// fires exactly one window after the first iteration.
struct PolicyCase {
    EulerStagnationPolicy policy;
    // Iterations the march is expected to have run when it ends: 6 if the watchdog stops it,
    // otherwise the full cap of 40.
    int iterations;
    EulerConvergenceReason reason;
    int warnings;
};

class EulerStagnation : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(EulerStagnation, PolicyDecidesWhatTheWatchdogDoes)
{
    EulerSolverSettings s = quick(40);
    s.stagnationPolicy = GetParam().policy;
    // The first iteration sets the best residual and five more pass without improvement, so the
    // watchdog fires at 1 + 5 = 6.
    s.stagnationWindow = 5;
    s.stagnationImprovementFactor = 1e-9;
    const EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    EXPECT_EQ(r.residualHistory.iterations, GetParam().iterations);
    EXPECT_EQ(r.convergenceReason, GetParam().reason);
    // Holds for all three policies, Disabled included: the policy decides the reaction, while
    // detection is still recorded.
    EXPECT_TRUE(r.stagnationDetected);
    EXPECT_EQ(warningsContaining(r, "Residual stagnation detected near iteration 6"), GetParam().warnings);
}

// Only WarnAndContinue adds the warning. StopEarly reports the stagnation through its convergence
// reason instead.
INSTANTIATE_TEST_SUITE_P(
    Policies, EulerStagnation,
    ::testing::Values(PolicyCase{EulerStagnationPolicy::StopEarly, 6, EulerConvergenceReason::ResidualStagnated, 0},
                      PolicyCase{EulerStagnationPolicy::WarnAndContinue, 40, EulerConvergenceReason::HitMaxIterations, 1},
                      PolicyCase{EulerStagnationPolicy::Disabled, 40, EulerConvergenceReason::HitMaxIterations, 0}));

struct LimiterCase {
    // A plain integer, so that the table can also pass a code that names no limiter.
    int limiter;
    double a;
    double b;
    double expected;
};

class EulerLimiters : public ::testing::TestWithParam<LimiterCase> {};

TEST_P(EulerLimiters, LimitedSlope)
{
    const LimiterCase& c = GetParam();
    EXPECT_DOUBLE_EQ(limitedSlopeOne(c.limiter, c.a, c.b), c.expected);
}

// Equal slopes come back unchanged, while opposite signs or a zero slope give zero. For limiter 2
// the pair 1 and -1 makes a + b zero, so the sign has to be tested before dividing. The pair -1
// and -3 checks that minmod picks the smaller magnitude and keeps the sign.
INSTANTIATE_TEST_SUITE_P(
    Table, EulerLimiters,
    ::testing::Values(LimiterCase{0, 2.0, 2.0, 2.0}, LimiterCase{1, 2.0, 2.0, 2.0}, LimiterCase{2, 2.0, 2.0, 2.0},
                      LimiterCase{0, 1.0, -1.0, 0.0}, LimiterCase{1, 1.0, -1.0, 0.0}, LimiterCase{2, 1.0, -1.0, 0.0},
                      LimiterCase{0, 0.0, 3.0, 0.0}, LimiterCase{1, 0.0, 3.0, 0.0}, LimiterCase{2, 0.0, 3.0, 0.0},
                      LimiterCase{0, 1.0, 3.0, 1.0}, LimiterCase{0, -1.0, -3.0, -1.0},
                      LimiterCase{1, 1.0, 3.0, 1.2},   // a·b·(a+b)/(a²+b²) = 12/10
                      LimiterCase{2, 1.0, 3.0, 1.5},   // 2ab/(a+b)
                      LimiterCase{7, 1.0, 3.0, 1.0}));  // unknown limiter: minmod

TEST(EulerMuscl, SlopeScaleDampsEverySlope)
{
    const EulerSlope4 back{1.0, 2.0, 3.0, 4.0};
    // Passing the same slope twice makes the limiter return it unchanged, so only the factor 0.5
    // acts on the result.
    const EulerSlope4 s = limitedSlope4(0, 0.5, back, back);
    EXPECT_EQ(s, (EulerSlope4{0.5, 1.0, 1.5, 2.0}));
}

// A face with a 2:1 pressure ratio (jump 0.5) and normal Mach 0.5 on one side is sent to first
// order; at a ratio of 1.3 (jump 0.23) only when the flow decelerates by more than 8 % of a.
TEST(EulerMuscl, ShockSensor)
{
    const double gamma = 1.4;
    const double a = std::sqrt(gamma * 1e5 / 1.0);
    const EulerPrimitiveState o{1.0, 0.5 * a, 0.0, 2e5 * 0.5};
    EulerPrimitiveState b{1.0, 0.5 * a, 0.0, 2e5};
    // Both sides have the same velocity, so the pressure jump of (2e5 - 1e5) / 2e5 = 0.5 trips the
    // sensor without any deceleration.
    EXPECT_TRUE(strongCompression(o, b, 1.0, 0.0, gamma));
    b.p = 1.3e5;
    const EulerPrimitiveState o13{1.0, 0.5 * a, 0.0, 1e5};
    EXPECT_FALSE(strongCompression(o13, b, 1.0, 0.0, gamma));  // no deceleration
    const double ab = std::sqrt(gamma * 1.3e5);
    // The drop in normal velocity is scaled by the larger of the two sound speeds, here the one on
    // the high-pressure side. The factors 0.09 and 0.07 bracket the 8 % threshold from either
    // side.
    b.ux = 0.5 * a - 0.09 * std::max(a, ab);
    EXPECT_TRUE(strongCompression(o13, b, 1.0, 0.0, gamma));
    b.ux = 0.5 * a - 0.07 * std::max(a, ab);
    EXPECT_FALSE(strongCompression(o13, b, 1.0, 0.0, gamma));
}

// A uniform field has no slopes, so second order changes nothing and counts only the faces it has
// no geometry for.
TEST(EulerMuscl, SecondOrderMarchCountsFallbacks)
{
    EulerSolverSettings s = quick(20);
    s.accuracy = EulerAccuracy::SecondOrderMuscl;
    s.limiter = EulerLimiter::VanLeer;
    const EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_EQ(r.limiterName, QStringLiteral("van Leer"));
    // Faces can fall back for reasons beyond these two, such as missing geometry, so the total is
    // only bounded from below.
    EXPECT_GE(r.reconstructionFallbacks, r.shockSensorFallbacks + r.nonPhysicalFallbacks);
    EXPECT_TRUE(r.reconstructionMethod.startsWith(QStringLiteral("distance-aware directional MUSCL")));
}

}  // namespace
}  // namespace thlm
