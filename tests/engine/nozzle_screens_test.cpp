/*
 * Checks the nozzle exit screens against closed-form isentropic relations: the exit-to-ambient
 * classification, the expansion matched to ambient, the fixed-ratio separation screen and the
 * choice of gamma. The two helpers compute pressure ratio and area ratio from Mach number without
 * using the engine, so a result can be followed from a pressure to a Mach number to an area ratio
 * and compared. Argument order matters: the expansion call takes chamber, ambient, exit pressure,
 * while the separation call takes exit, ambient, chamber. All are plain doubles, so a swap still
 * compiles.
 */
#include "engine/nozzle_screens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace thlm;

namespace {

// Isentropic stagnation-to-static pressure ratio at Mach m.
double pressureRatioAtMach(double m, double gamma)
{
    // Gamma must differ from 1, or the exponent divides by zero. At m = 1 and gamma = 1.2 this is
    // 1.1^6, about 1.772.
    return std::pow(1.0 + 0.5 * (gamma - 1.0) * m * m, gamma / (gamma - 1.0));
}

// Local area over throat area. It is 1 at m = 1 and grows on both sides, so the caller has to
// supply the supersonic Mach. For m = 2, gamma = 1.4: 1.5^3 / 2 = 1.6875.
double areaRatioAtMach(double m, double gamma)
{
    return (1.0 / m) * std::pow((2.0 + (gamma - 1.0) * m * m) / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
}

}  // namespace

TEST(NozzleExpansion, ClassifiesTheExitAgainstAmbient)
{
    struct Case {
        double peOverPa;
        const char* classification;
        bool warns;
    };
    const double pa = 100000.0;
    // Rows sit on and just past the limits: 1.1 and 0.9 still count as near ideal, 1.5 and 0.7 are
    // still silent, and 0.4 is not yet severe.
    const Case cases[] = {
        {2.0, "underexpanded", true},          {1.5, "underexpanded", false},
        {1.1000001, "underexpanded", false},   {1.1, "near_ideal", false},
        {1.0, "near_ideal", false},            {0.9, "near_ideal", false},
        {0.8999, "overexpanded", false},       {0.7, "overexpanded", false},
        {0.6999, "overexpanded", true},        {0.4, "overexpanded", true},
        {0.3999, "severely_overexpanded", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peOverPa);
        // Exit pressure is rebuilt as ratio times pa, so the rows lying exactly on a limit depend
        // on rounding; another pa could tip one over.
        const ExpansionDiagnostics d = diagnoseNozzleExpansion(5e6, pa, c.peOverPa * pa, 20.0, 3.5, 1.2);
        EXPECT_TRUE(d.valid);
        EXPECT_EQ(d.classification, QLatin1String(c.classification));
        EXPECT_EQ(!d.warning.isEmpty(), c.warns) << d.warning.toStdString();
        EXPECT_DOUBLE_EQ(d.peOverPa, c.peOverPa);
    }
    const ExpansionDiagnostics strong = diagnoseNozzleExpansion(5e6, pa, 0.4 * pa, 20.0, 3.5, 1.2);
    EXPECT_EQ(strong.warning,
              QStringLiteral("Nozzle is strongly overexpanded at the current ambient pressure (Pe/Pa = 0.400)."));
}

TEST(NozzleExpansion, MatchedNozzleExpandsExactlyToAmbient)
{
    const double pc = 7e6;
    const double pa = 101325.0;
    const double gamma = 1.22;
    const ExpansionDiagnostics d = diagnoseNozzleExpansion(pc, pa, 20000.0, 40.0, 3.9, gamma);
    ASSERT_TRUE(d.matchedExpansionAvailable);
    // The matched Mach must reproduce Pc/Pa, about 69.08 here, whatever the actual exit pressure
    // of 20000 Pa is.
    EXPECT_NEAR(pressureRatioAtMach(d.matchedExitMach, gamma), pc / pa, 1e-9 * pc / pa);
    EXPECT_NEAR(d.matchedExpansionRatio, areaRatioAtMach(d.matchedExitMach, gamma), 1e-12);
    EXPECT_EQ(d.basis, QStringLiteral("Evaluated after solve using final Pc = 7000000.0 Pa, user/design ambient Pa = "
                                      "101325.0 Pa, Pe from the final nozzle expansion, and Ae/At = 40.0000."));
}

TEST(NozzleExpansion, VacuumAndInvalidStates)
{
    // Zero, negative, infinite and NaN ambient share one outcome: a valid result with no matched
    // expansion and a ratio of 0 instead of infinity.
    for (double pa : {0.0, -5.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        SCOPED_TRACE(pa);
        const ExpansionDiagnostics d = diagnoseNozzleExpansion(1e6, pa, 1000.0, 40.0, 4.0, 1.2);
        EXPECT_TRUE(d.valid);
        EXPECT_EQ(d.classification, QStringLiteral("vacuum_unbounded"));
        EXPECT_EQ(d.peOverPa, 0.0);
        EXPECT_EQ(d.warning, QStringLiteral("Auto expand-to-Pa is unbounded for Pa <= 0; use an explicit finite vacuum constraint."));
        EXPECT_FALSE(d.matchedExpansionAvailable);
    }
    struct Bad {
        double pc, pe, eps;
    };
    // Each row spoils one input while ambient stays finite and positive, which keeps the vacuum
    // outcome out of play. An area ratio of exactly 1 is refused too.
    for (const Bad b : {Bad{1e6, 1000.0, 1.0}, Bad{1e6, 0.0, 40.0}, Bad{0.0, 1000.0, 40.0}, Bad{1e6, std::nan(""), 40.0},
                        Bad{1e6, 1000.0, std::nan("")}}) {
        const ExpansionDiagnostics d = diagnoseNozzleExpansion(b.pc, 101325.0, b.pe, b.eps, 3.0, 1.2);
        EXPECT_FALSE(d.valid);
        EXPECT_TRUE(d.classification.isEmpty());
        EXPECT_EQ(d.warning, QStringLiteral("Nozzle expansion diagnostic unavailable: solved Pc/Pe/area-ratio state is invalid."));
    }
}

TEST(NozzleSeparation, ScreenThresholdAndLocation)
{
    const double pa = 101325.0;
    const double pSep = 0.583 * pa;

    // The comparison is strict: an exit at exactly 0.583 pa, 59072.475 Pa, is not separated. It
    // lies below the Stark pressure checked here, so that value is reported without deciding the
    // result.
    const SeparationResult atThreshold = screenNozzleSeparation(pSep, pa, 7e6, 40.0, 0.1, 1.2);
    EXPECT_FALSE(atThreshold.separated);
    EXPECT_EQ(atThreshold.criterion, QStringLiteral("None"));
    EXPECT_DOUBLE_EQ(atThreshold.starkPSepPa, 0.667 * pa);

    const double gamma = 1.2;
    // The largest double below the threshold is enough to trip the screen.
    const SeparationResult met = screenNozzleSeparation(std::nextafter(pSep, 0.0), pa, 7e6, 40.0, 0.1, gamma);
    EXPECT_TRUE(met.separated);
    EXPECT_TRUE(met.sideLoadRisk);
    EXPECT_EQ(met.criterion, QStringLiteral("fixed-ratio (0.583*p_a)"));
    // The separation point sits where the isentropic pressure reaches p_sep.
    const double mach = [&] {
        // Starting at Mach 1 keeps the bisection supersonic. Pressure ratio rises with Mach, so a
        // midpoint at or above the target of about 118.5 becomes the upper bound.
        double lo = 1.0, hi = 50.0;
        while (hi - lo > 1e-13) {
            const double mid = 0.5 * (lo + hi);
            (pressureRatioAtMach(mid, gamma) >= 7e6 / pSep ? hi : lo) = mid;
        }
        return lo;
    }();
    EXPECT_NEAR(met.separationAreaRatio, areaRatioAtMach(mach, gamma), 1e-9);
    EXPECT_DOUBLE_EQ(met.effectiveExpansionRatio, met.separationAreaRatio);
    // Position is the share of diameter growth from throat to exit. Separation at area ratio 16
    // would give 3 / 5.325, about 0.563.
    EXPECT_NEAR(met.separationXOverL, (std::sqrt(met.separationAreaRatio) - 1.0) / (std::sqrt(40.0) - 1.0), 1e-12);
    EXPECT_NEAR(met.separationDiameterM, 0.1 * std::sqrt(met.separationAreaRatio), 1e-12);
    EXPECT_TRUE(met.assessment.startsWith(QStringLiteral("Overexpanded nozzle — fixed-ratio separation screen met")));
}

TEST(NozzleSeparation, EdgeCases)
{
    // The text shows 500.000 for 500 Pa, which is what dividing by 1 Pa gives, so zero ambient
    // does not print infinity.
    const SeparationResult vacuum = screenNozzleSeparation(500.0, 0.0, 7e6, 40.0, 0.1, 1.2);
    EXPECT_FALSE(vacuum.separated);
    EXPECT_EQ(vacuum.assessment, QStringLiteral("Nozzle is not overexpanded past the fixed-ratio separation screen "
                                                "(p_exit / p_amb = 500.000, threshold = 0.583)."));

    // p_sep at or above Pc: the separation sits at the throat.
    const SeparationResult throat = screenNozzleSeparation(100.0, 2e6, 1e6, 10.0, 0.05, 1.2);
    // Here p_sep is 1.166 MPa against a Pc of 1 MPa; the ratio is below 1 and has no isentropic
    // Mach number.
    EXPECT_TRUE(throat.separated);
    EXPECT_DOUBLE_EQ(throat.separationAreaRatio, 1.0);
    EXPECT_DOUBLE_EQ(throat.separationXOverL, 0.0);
    EXPECT_DOUBLE_EQ(throat.separationDiameterM, 0.05);

    // The screen compares pressures only, so it still trips at gamma = 1. An area ratio of 0 then
    // means not located, whereas the throat is 1.
    const SeparationResult noGamma = screenNozzleSeparation(100.0, 101325.0, 7e6, 40.0, 0.1, 1.0);
    EXPECT_TRUE(noGamma.separated);
    EXPECT_EQ(noGamma.assessment, QStringLiteral("Separation location not computed — gamma unavailable."));
    EXPECT_EQ(noGamma.separationAreaRatio, 0.0);

    // A solved ratio below 1.001 is floored in the denominator and the position clamps to the exit.
    const SeparationResult shortNozzle = screenNozzleSeparation(100.0, 101325.0, 7e6, 1.0, 0.1, 1.2);
    EXPECT_DOUBLE_EQ(shortNozzle.separationXOverL, 1.0);

    const SeparationResult nanAmbient = screenNozzleSeparation(100.0, std::nan(""), 7e6, 40.0, 0.1, 1.2);
    EXPECT_FALSE(nanAmbient.separated);
}

TEST(NozzleScreens, GammaPrefersTheExitStation)
{
    // The first value wins when it is usable; exactly 1 or NaN falls back to the second.
    EXPECT_DOUBLE_EQ(screenGamma(1.25, 1.2), 1.25);
    EXPECT_DOUBLE_EQ(screenGamma(1.0, 1.2), 1.2);
    EXPECT_DOUBLE_EQ(screenGamma(std::nan(""), 1.2), 1.2);
}
