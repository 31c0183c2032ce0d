// Matched and automatic expansion ratios against the isentropic closed forms.
#include "thermo/expansion_ratio_finder.h"

#include "chem/nozzle_relations.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace thlm {
namespace {

// A pair without a table, so gamma is 1.2 unless a solved gamma is given.
ProjectData untabulated(double pc, double pa)
{
    // Fields not set here keep their ProjectData defaults, so a test that depends on the vacuum
    // strategy, a design maximum or the nozzle shape has to set them itself.
    ProjectData p;
    p.oxidizer = "X";
    p.fuel = "Y";
    p.chamberPressurePa = pc;
    p.ambientPressurePa = pa;
    return p;
}

TEST(MatchedExpansion, ClosedFormAtTwoMegapascals)
{
    // With gamma 1.2 the exit Mach follows from Me² = 2/(gamma−1) · ((Pc/Pa)^((gamma−1)/gamma) −
    // 1). The exponent is 0.2/1.2 = 1/6, so Me² = 10 · (1.64394 − 1) = 6.4394 and Me = 2.53759.
    const ExpansionRatioResult r = findMatchedExpansionRatio(untabulated(2e6, 101325));
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(std::pow(2e6 / 101325, 1.0 / 6.0), 1.64394, 1e-5);
    EXPECT_NEAR(r.exitMach, 2.53759, 1e-5);
    // The area ratio is (1.64394/1.1)^5.5 / 2.53759 = 9.114/2.53759 = 3.5916, where 1.1 is
    // (gamma+1)/2 and 5.5 is (gamma+1)/(2(gamma−1)).
    EXPECT_NEAR(r.expansionRatio, 3.5916, 1e-4);
    EXPECT_NEAR(r.peOverPc, 0.0506625, 1e-7);
    // Gamma and exit pressure are compared exactly: in a matched result the exit pressure is the
    // ambient pressure itself, with no rounding from a trip through the area ratio.
    EXPECT_EQ(r.gamma, 1.2);
    EXPECT_EQ(r.exitPressurePa, 101325);
    EXPECT_EQ(r.strategy, "Matched expansion (Pe = Pa)");
    EXPECT_EQ(r.source, QStringLiteral("No embedded CEA table found for X / Y. Used \u03b3 = 1.20 as a first-order "
                                       "estimate \u2014 run a solve first to obtain a propellant-specific \u03b3."));
    // The ratio's own exit Mach gives back the ambient pressure.
    EXPECT_NEAR(exitMach(r.expansionRatio, 1.2), r.exitMach, 1e-8);
}

TEST(MatchedExpansion, Refusals)
{
    // Zero ambient would need infinite expansion, so the matched finder refuses it, while
    // findAutoExpansionRatio handles the same input through its vacuum strategies.
    const ExpansionRatioResult vacuum = findMatchedExpansionRatio(untabulated(2e6, 0));
    EXPECT_FALSE(vacuum.ok);
    EXPECT_TRUE(vacuum.source.startsWith("Ambient pressure is zero (vacuum)."));
    const ExpansionRatioResult above = findMatchedExpansionRatio(untabulated(1e5, 101325));
    EXPECT_FALSE(above.ok);
    EXPECT_EQ(above.source, "Ambient pressure (101325 Pa) is at or above chamber pressure (100000 Pa). No supersonic "
                            "nozzle solution exists.");
    // Zero chamber pressure is also below ambient, so more than one check could refuse it; only
    // the flag is tested, not the text.
    EXPECT_FALSE(findMatchedExpansionRatio(untabulated(0, 101325)).ok);
}

TEST(MatchedExpansion, TableGamma)
{
    ProjectData p = untabulated(2e6, 101325);
    p.oxidizer = "LOX";
    p.fuel = "RP-1";
    p.mixtureRatio = 2.77;
    const ExpansionRatioResult r = findMatchedExpansionRatio(p);
    ASSERT_TRUE(r.ok);
    // Gamma comes from interpolating the table, so it is only bracketed here. The text check then
    // formats the result's own gamma to three decimals, which keeps it valid for whatever value
    // falls inside the bracket.
    EXPECT_GT(r.gamma, 1.11);
    EXPECT_LT(r.gamma, 1.14);
    EXPECT_EQ(r.source, QStringLiteral("\u03b3 = %1 from embedded CEA table (LOX / RP-1 at O/F = 2.770).")
                            .arg(r.gamma, 0, 'f', 3));
}

TEST(AutoExpansion, MatchedAndClampedToTheDesignMaximum)
{
    ProjectData p = untabulated(2e6, 101325);
    // A maximum of 3 lies below the matched 3.5916, so the clamp must act.
    p.vacuumMaxExpansionRatio = 3;
    const ExpansionRatioResult clamped = findAutoExpansionRatio(p, 0, 0, QString());
    ASSERT_TRUE(clamped.ok);
    EXPECT_TRUE(clamped.clamped);
    EXPECT_FALSE(clamped.isVacuum);
    EXPECT_EQ(clamped.expansionRatio, 3.0);
    // The shortened nozzle expands the gas less than a matched one, which leaves the exit above
    // ambient pressure.
    EXPECT_GT(clamped.exitPressurePa, 101325);
    EXPECT_EQ(clamped.strategy, QStringLiteral("Matched expansion, clamped to design maximum \u03b5"));
    // The clamp sentence follows the text on gamma, hence the check on the ending. Its two leading
    // spaces are part of the expected text, and 3.5916 is printed as 3.6.
    EXPECT_TRUE(clamped.source.endsWith(QStringLiteral("  Matched \u03b5 = 3.6 exceeds the design maximum (3.0); \u03b5 "
                                                       "clamped. The nozzle will be under-expanded (Pe > Pa) at this "
                                                       "design point.")));
    // 5 is above the matched 3.5916 and leaves it alone. 1 and 0 are below it, yet they do not
    // clamp either: a maximum that is no real expansion counts as no limit.
    for (double maximum : {5.0, 1.0, 0.0}) {
        p.vacuumMaxExpansionRatio = maximum;
        const ExpansionRatioResult matched = findAutoExpansionRatio(p, 0, 0, QString());
        EXPECT_FALSE(matched.clamped) << maximum;
        EXPECT_NEAR(matched.expansionRatio, 3.5916, 1e-4);
        EXPECT_NEAR(matched.exitPressurePa, 101325, 0.01);
        EXPECT_EQ(matched.source, "No embedded CEA table for X / Y; used \u03b3 = 1.20 as a first-order estimate.");
    }
}

TEST(AutoExpansion, SolvedGammaAndItsBasis)
{
    ProjectData p = untabulated(2e6, 101325);
    // A basis of blanks counts as absent and gives the standard sentence, whereas a basis with
    // content is returned as it stands, leading space included.
    EXPECT_EQ(findAutoExpansionRatio(p, 0, 1.25, "  ").source, QStringLiteral("\u03b3 = 1.250 from solved nozzle state."));
    EXPECT_EQ(findAutoExpansionRatio(p, 0, 1.25, " my basis").source, " my basis");
    // A gamma of 1 makes gamma/(gamma−1) divide by zero, so it is rejected along with its basis
    // text and 1.2 is used. NaN fails every ordered comparison, so the test for a usable gamma
    // must be one that NaN does not pass.
    EXPECT_EQ(findAutoExpansionRatio(p, 0, 1.0, "ignored").gamma, 1.2);
    EXPECT_EQ(findAutoExpansionRatio(p, 0, std::nan(""), "ignored").gamma, 1.2);
    p.chamberPressurePa = 0;
    const ExpansionRatioResult refused = findAutoExpansionRatio(p, 0, 0, QString());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.source, "Chamber pressure must be positive to compute an expansion ratio.");
    // This pressure is positive but below the 101325 Pa ambient, so it passes the check for
    // positive pressure and is still refused.
    p.chamberPressurePa = 1e5;
    EXPECT_FALSE(findAutoExpansionRatio(p, 0, 0, QString()).ok);
}

TEST(AutoExpansion, VacuumStrategiesWithAThroat)
{
    // Zero ambient pressure sends findAutoExpansionRatio down its vacuum path, where the selected
    // strategy sets the ratio.
    ProjectData p = untabulated(1e6, 0);
    p.nozzleHalfAngleDeg = 15;
    p.nozzleContourType = NozzleContourType::Bell;
    p.bellLengthFraction = 0.8;
    const double dt = 0.1;

    p.vacuumExpansionStrategy = VacuumExpansionStrategy::MaxExitDiameter;
    // The ratio is the square of the diameter ratio: (0.9/0.1)² = 81.
    p.vacuumMaxExitDiameterM = 0.9;
    const ExpansionRatioResult diameter = findAutoExpansionRatio(p, dt, 1.2, QString());
    ASSERT_TRUE(diameter.ok);
    EXPECT_TRUE(diameter.isVacuum);
    EXPECT_NEAR(diameter.expansionRatio, 81.0, 1e-9);
    EXPECT_NEAR(diameter.exitDiameterM, 0.9, 1e-12);
    EXPECT_EQ(diameter.strategy, "Maximum exit diameter");
    EXPECT_TRUE(diameter.source.startsWith("Absolute vacuum has no finite matched expansion ratio"));

    // The length strategy's nozzle is exactly as long as allowed.
    p.vacuumExpansionStrategy = VacuumExpansionStrategy::MaxNozzleLength;
    p.vacuumMaxNozzleLengthM = 1.5;
    const ExpansionRatioResult length = findAutoExpansionRatio(p, dt, 1.2, QString());
    ASSERT_TRUE(length.ok);
    EXPECT_NEAR(length.nozzleLengthM, 1.5, 1e-9);
    // Only the contour changes, so the same 1.5 m must come back through the conical length
    // relation as well as the bell one.
    p.nozzleContourType = NozzleContourType::Conical;
    EXPECT_NEAR(findAutoExpansionRatio(p, dt, 1.2, QString()).nozzleLengthM, 1.5, 1e-9);

    p.vacuumExpansionStrategy = VacuumExpansionStrategy::UserSpecifiedEps;
    // A user ratio is held between 1.01 and 100000: 1e6 comes down to the upper end, and 1.005
    // goes up to the lower.
    p.vacuumDesignExpansionRatio = 1e6;
    EXPECT_EQ(findAutoExpansionRatio(p, dt, 1.2, QString()).expansionRatio, 100000.0);
    p.vacuumDesignExpansionRatio = 1.005;
    const ExpansionRatioResult tiny = findAutoExpansionRatio(p, dt, 1.2, QString());
    EXPECT_EQ(tiny.expansionRatio, 1.01);
    EXPECT_EQ(tiny.strategy, QStringLiteral("User-specified design \u03b5"));
    // The Mach number of the finish inverts the held ratio.
    p.vacuumDesignExpansionRatio = 40;
    const ExpansionRatioResult forty = findAutoExpansionRatio(p, dt, 1.2, QString());
    EXPECT_NEAR(forty.exitMach, 4.2394, 1e-4);
    // At Mach 4.2394 the pressure ratio is (1 + 0.1 · 17.97)^−6 = 0.0020874, about 2087 Pa from a
    // 1 MPa chamber.
    EXPECT_NEAR(forty.peOverPc, 0.0020874, 1e-7);
    EXPECT_NEAR(forty.exitPressurePa, 1e6 * forty.peOverPc, 1e-9);
}

TEST(AutoExpansion, VacuumFallbacks)
{
    ProjectData p = untabulated(1e6, 0);
    p.vacuumExpansionStrategy = VacuumExpansionStrategy::MaxExitDiameter;
    p.vacuumMaxExpansionRatio = 150;
    // The second argument is the throat diameter, and 0 means none is solved yet. A diameter limit
    // cannot become an area ratio without it, so the project's maximum of 150 is taken instead.
    const ExpansionRatioResult noThroat = findAutoExpansionRatio(p, 0, 1.2, QString());
    ASSERT_TRUE(noThroat.ok);
    EXPECT_EQ(noThroat.expansionRatio, 150.0);
    EXPECT_TRUE(noThroat.source.contains(QStringLiteral("(The selected strategy needs a solved throat diameter \u2014 run "
                                                        "a solve first. Falling back to the maximum expansion ratio = "
                                                        "150.0.) ")));
    EXPECT_EQ(noThroat.strategy, QStringLiteral("Maximum exit diameter \u2014 fell back to max \u03b5 (no solved throat yet)"));
    // Without a throat there is nothing to scale the nozzle by, so both dimensions stay zero while
    // the ratio is still valid.
    EXPECT_EQ(noThroat.exitDiameterM, 0.0);
    EXPECT_EQ(noThroat.nozzleLengthM, 0.0);

    // A maximum below 2 makes the fallback 2.
    p.vacuumExpansionStrategy = VacuumExpansionStrategy::MaxExpansionRatio;
    p.vacuumMaxExpansionRatio = 0.5;
    const ExpansionRatioResult low = findAutoExpansionRatio(p, 0, 1.2, QString());
    EXPECT_EQ(low.expansionRatio, 2.0);
    EXPECT_TRUE(low.source.contains(QStringLiteral("(Strategy produced a non-finite or \u2264 1 \u03b5; using a "
                                                   "conservative estimate.) ")));
    EXPECT_TRUE(low.source.endsWith(QStringLiteral("\u03b3 = 1.200 from solved nozzle state.")));

    // A value outside the strategies used here still gives a finite ratio through the same
    // fallback, with the maximum still at 0.5, but has no strategy name to report.
    p.vacuumExpansionStrategy = static_cast<VacuumExpansionStrategy>(9);
    const ExpansionRatioResult unknown = findAutoExpansionRatio(p, 0, 1.2, QString());
    EXPECT_EQ(unknown.expansionRatio, 2.0);
    EXPECT_TRUE(unknown.strategy.isEmpty());
}

TEST(AutoExpansion, MinimumExitPressure)
{
    ProjectData p = untabulated(1e6, 0);
    p.vacuumExpansionStrategy = VacuumExpansionStrategy::MinExitPressure;
    p.vacuumMinExitPressurePa = 1;
    const ExpansionRatioResult r = findAutoExpansionRatio(p, 0, 1.2, QString());
    ASSERT_TRUE(r.ok);
    // 1 Pa from 1 MPa gives (1e6)^(1/6) = 10, so Me² = 10 · (10 − 1) = 90 and Me = 9.4868. The
    // area ratio is then (10/1.1)^5.5 / 9.4868, about 19734.
    EXPECT_NEAR(r.exitMach, 9.4868, 1e-4);
    EXPECT_NEAR(r.expansionRatio, 19734, 1.0);
    EXPECT_NEAR(r.exitPressurePa, 1.0, 1e-6);
    EXPECT_EQ(r.strategy, "Minimum practical exit pressure (Pe = 1.0 Pa)");
    // An exit pressure above the 1 MPa chamber cannot be reached, so it is held at 0.999 of
    // chamber pressure. The ratio equals that of a 0.999 MPa request, while the strategy text
    // still shows the 2 MPa asked for.
    p.vacuumMinExitPressurePa = 2e6;
    const ExpansionRatioResult held = findAutoExpansionRatio(p, 0, 1.2, QString());
    p.vacuumMinExitPressurePa = 0.999e6;
    EXPECT_EQ(held.expansionRatio, findAutoExpansionRatio(p, 0, 1.2, QString()).expansionRatio);
    EXPECT_EQ(held.strategy, "Minimum practical exit pressure (Pe = 2000000.0 Pa)");
}

}  // namespace
}  // namespace thlm
