/*
 * Checks the wording a solved hybrid motor shows to the user: the source paragraph, the regression
 * law line, the warnings and the transient note. Most tests solve a project and look for fragments
 * of the text, so the text must follow the feed mode, the transient switch and the origin of the
 * law. The helpers regressionLawText and isNonBlank are also called directly. Matches are literal,
 * so a change of wording or number format in the solver texts has to be repeated here.
 */
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/hybrid/hybrid_solve_texts.h"

#include "hybrid_test_projects.h"

#include <gtest/gtest.h>

using namespace thlm;

// The simplest motor must not mention parts it lacks. The test therefore checks for absent
// paragraphs as well as for the assumptions that replace them.
TEST(HybridSolveTexts, PlainBurnHasNoWarningsAndNoFeedOrTransientParagraph)
{
    const EngineSolveResult r =
        solveHybridMotor(test::exampleHybridProject(HybridFeedMode::PrescribedFlow, false));
    EXPECT_TRUE(r.summary.warnings.empty());
    // A reference into r, which has to outlive it.
    const QString& s = r.summary.source;
    EXPECT_TRUE(s.startsWith(QStringLiteral("Hybrid motor: quasi-steady burn of one circular fuel port "
                                            "with a constant oxidizer mass flow, 402 curve points,")));
    EXPECT_FALSE(s.contains(QStringLiteral("Oxidizer feed:")));
    EXPECT_FALSE(s.contains(QStringLiteral("Ignition and tail-off")));
    EXPECT_TRUE(s.contains(QStringLiteral(
        "Assumptions: oxidizer flow constant from t = 0 to the end of the curve (no feed system, no "
        "ignition or shutdown transient, thrust drops to zero when the flow stops); the published")));
    EXPECT_TRUE(s.contains(QStringLiteral("; gas stored in the port neglected; ")));
    EXPECT_TRUE(s.endsWith(QStringLiteral("over the weight of oxidizer and fuel consumed.")));
}

// Counterpart of the plain burn: with a tank and transients, the feed and both transient
// paragraphs appear, and the assumption about constant flow gives way to one about the open valve.
TEST(HybridSolveTexts, FedMotorWithTransients)
{
    const EngineSolveResult r =
        solveHybridMotor(test::exampleHybridProject(HybridFeedMode::NitrousBlowdown, true));
    const QString& s = r.summary.source;
    EXPECT_TRUE(s.contains(QStringLiteral(
        "Assumptions: oxidizer valve open from t = 0 to the end of the curve; the published")));
    // The numbers come from the helper's inputs converted for reading: 0.0012 m³ becomes 1.2 L and
    // a liquid fraction of 0.8 becomes 80 %.
    EXPECT_TRUE(s.contains(QStringLiteral("Oxidizer feed: self-pressurizing nitrous oxide tank of 1.2 L "
                                          "loaded 80 % liquid by volume at 293.15 K")));
    EXPECT_TRUE(s.contains(QStringLiteral("The fuel is lit as the valve opens")));
    EXPECT_TRUE(s.contains(QStringLiteral("After the oxidizer stops the chamber")));
    EXPECT_TRUE(s.contains(QStringLiteral("(liquid, then vapour)")));
}

// A law typed in by the user must be labelled as unchecked, and missing conditions or a missing
// range must be stated openly.
TEST(HybridSolveTexts, UserLawWithoutConditionsOrRange)
{
    ProjectData p = test::exampleHybridProject(HybridFeedMode::PrescribedFlow, false);
    RegressionLaw& law = p.hybrid.regressionLaw;
    // Resets the whole law through the reference, which also clears the example's built-in choice,
    // conditions and range. Only the three fields set next are then filled, and the units stay at
    // the default basis.
    law = RegressionLaw{};
    law.coefficient = 0.3977;
    law.exponent = 0.3667;
    // The outer blanks must be trimmed and the final full stop not doubled: the expected text runs
    // straight on with "Conditions of the data".
    law.source = QStringLiteral("  Our own tests, 2024. ");
    const EngineSolveResult r = solveHybridMotor(p);
    ASSERT_NE(r.summary.fidelity, ResultFidelity::Invalid);
    EXPECT_TRUE(r.summary.source.contains(QStringLiteral(
        "Regression law: user-defined (values and source as entered by the user; KVR has not checked "
        "them against the source), r = 0.3977·G_ox^0.3667 (r in mm/s for G_ox in g/cm²·s); source: "
        "Our own tests, 2024. Conditions of the data: not stated. ")));
    // Exactly one warning, so a law without a range must not also be reported as used outside its
    // range.
    ASSERT_EQ(r.summary.warnings.size(), 1u);
    EXPECT_TRUE(r.summary.warnings[0].startsWith(QStringLiteral(
        "REGRESSION LAW RANGE NOT STATED — the regression law carries no tested range")));
}

// Fixes the number format and the units of the law line without a solve. A coefficient of 1e-5
// prints as 1e-05, and the units must follow the basis instead of the default mm/s and g/cm²·s.
TEST(HybridSolveTexts, LawTextNumbers)
{
    RegressionLaw law;
    law.coefficient = 1e-5;
    law.exponent = 0.5;
    law.basis = RegressionLawBasis::MSKgM2S;
    EXPECT_EQ(regressionLawText(law),
              QStringLiteral("r = 1e-05·G_ox^0.5 (r in m/s for G_ox in kg/m²·s)"));
    EXPECT_FALSE(isNonBlank(QStringLiteral(" \t")));
    EXPECT_TRUE(isNonBlank(QStringLiteral(" x")));
}

// When both transients fail, their reasons must be joined in one note, ignition first, and given
// in a single warning.
TEST(HybridSolveTexts, BothTransientNotesJoinInOneWarning)
{
    // A web of 0.01 mm burns through while the chamber is still filling, and the march then stops
    // at burn-through too, so neither transient is computed.
    ProjectData p = test::exampleHybridProject(HybridFeedMode::PrescribedFlow, true);
    // The diameter grows by 2.0e-5 m, and half of that is the web on each side: 1.0e-5 m, or 0.01
    // mm.
    p.hybrid.grainOuterDiameterM = p.hybrid.portDiameterM + 2.0e-5;
    const EngineSolveResult r = solveHybridMotor(p);
    ASSERT_EQ(r.summary.convergence.terminationReason,
              QStringLiteral("quasi_steady_burn_ended_at_burn_through"));
    const QString note = r.hybrid.transients.note;
    EXPECT_TRUE(note.startsWith(QStringLiteral("Ignition not computed: the grain burns through during "
                                               "the ignition. Tail-off not computed: the curve ends at "
                                               "t = ")))
        << qPrintable(note);
    EXPECT_TRUE(note.endsWith(QStringLiteral(" s, before the oxidizer stops.")));
    EXPECT_FALSE(r.hybrid.transients.ignitionComputed || r.hybrid.transients.tailoffComputed);
    // Compares the complete warning, built from the note itself, and requires it to be the last in
    // the list.
    EXPECT_EQ(r.summary.warnings.back(),
              QStringLiteral("IGNITION AND TAIL-OFF — ") + note +
                  QStringLiteral(" The curve starts at the quasi-steady pressure, or stops at once, for "
                                 "the part not computed."));
    EXPECT_FALSE(r.summary.source.contains(QStringLiteral("Ignition and tail-off, 0-D")));
    EXPECT_EQ(r.hybrid.phase.front(), 0);  // no filling samples
}
