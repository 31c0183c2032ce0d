// The Pressurization and Mass Budget pages on a window, before and after a solve of the
// reference case: placeholders, architectures, the live update and the budget's rows and bars.

#include "ui/simple_line_chart.h"
#include "pages/liquid_definition/mass_budget_page.h"
#include "project/project_json.h"
#include "tests/pages/liquid_definition/definition_window.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>

namespace thlm {
namespace {

using test::DefinitionWindow;

// Checks the Pressurization and Mass Budget pages by the texts they display, first without a
// result and then after solve, with each edit expected to show at once. The helpers find a card by
// quantity and stack page and turn a mass text back into a number, so tolerances have to allow for
// the rounding of the display. Both pages draw on the same solved result and project, so one burn
// time edit reaches the cards and the budget summary alike. Within a test the steps build on each
// other, and inputs are restored before the next case.
QString card(const LiquidDefinitionPages& p, PressurizationQuantity quantity, int page)
{
    // A quantity can have a card on several stack pages, so both keys must match. The fallback
    // text makes a missing card fail a text comparison instead of crashing the test.
    for (const PressurizationCard& c : p.pressurizationCards)
        if (c.quantity == quantity && c.stackPage == page)
            return c.value->text();
    return QStringLiteral("(no card)");
}

// Works on a copy because remove edits its string in place. "12.50 kg" gives 12.5, while a
// placeholder such as "--" gives 0, so a zero here can also mean that no mass was shown.
double kg(const QString& text) { return QString(text).remove(QStringLiteral(" kg")).toDouble(); }

class SystemsPages : public DefinitionWindow {};

TEST_F(SystemsPages, WithoutASolveEveryValueAsksForOne)
{
    LiquidDefinitionPages& p = pages();
    // Fixes the count first, so the loop below cannot pass on an empty list.
    ASSERT_EQ(p.pressurizationCards.size(), 20);
    for (const PressurizationCard& c : p.pressurizationCards)
        EXPECT_EQ(c.value->text(), QStringLiteral("Solve engine first")) << c.title;
    EXPECT_TRUE(p.pressurizationWarningLabel->isHidden());
    for (QLabel* label : p.massSummaryValues)
        EXPECT_EQ(label->text(), QStringLiteral("Solve engine first"));
    for (int row = 0; row < kMassBreakdownRows; ++row) {
        EXPECT_EQ(p.massBreakdownTable->item(row, 1)->text(), QStringLiteral("Solve engine first"));
        EXPECT_EQ(p.massBreakdownTable->item(row, 2)->text(), QStringLiteral("Solve engine first"));
    }
    EXPECT_FALSE(p.massBudgetChart->barMode());
    EXPECT_EQ(p.pressurizationStack->currentIndex(), 1);

    // Button 0 is blowdown and brings up stack page 0; the page started on 1. The JSON check ties
    // the same click to the word that is saved.
    p.feedTypeButtons[0]->click();
    EXPECT_EQ(window->project.feedSystemType, FeedSystemType::Blowdown);
    EXPECT_EQ(p.pressurizationStack->currentIndex(), 0);
    EXPECT_EQ(projectToJson(window->project).value(QStringLiteral("feedSystemType")).toString(),
              QStringLiteral("blowdown"));
}

TEST_F(SystemsPages, SolvedPressurizationFollowsItsInputsAtOnce)
{
    LiquidDefinitionPages& p = pages();
    solve();
    const QString oxidizer = card(p, PressurizationQuantity::OxidizerMass, 1);
    EXPECT_TRUE(oxidizer.endsWith(QLatin1String(" kg")));
    // Every copy of a card shows the same text.
    EXPECT_EQ(card(p, PressurizationQuantity::OxidizerMass, 0), oxidizer);
    EXPECT_EQ(card(p, PressurizationQuantity::OxidizerMass, 2), oxidizer);
    EXPECT_EQ(card(p, PressurizationQuantity::OxidizerTankVolume, 2),
              card(p, PressurizationQuantity::OxidizerTankVolume, 0));
    // Oxidizer mass = burn time × oxidizer flow.
    EXPECT_NEAR(kg(oxidizer), 30.0 * window->lastResult.performance.oxidizerMassFlowKgS, 5e-4);

    // Text that is no number is ignored: the project keeps 30 s and the card keeps its mass.
    type(p.burnDurationEdit, QStringLiteral("abc"));
    EXPECT_EQ(window->project.burnDurationS, 30.0);
    EXPECT_EQ(card(p, PressurizationQuantity::OxidizerMass, 1), oxidizer);
    type(p.burnDurationEdit, QStringLiteral("60"));
    // Doubling the first text doubles its rounding error: 2 × 0.0005 plus 0.0005 for the new text
    // is 0.0015, inside 0.002.
    EXPECT_NEAR(kg(card(p, PressurizationQuantity::OxidizerMass, 1)), 2.0 * kg(oxidizer), 2e-3);
    EXPECT_TRUE(window->resultsStale);

    // Zero is a number, so unlike "abc" it is accepted, and no masses follow from it. The cards
    // then show "--" and not the request to solve, since a result does exist.
    type(p.burnDurationEdit, QStringLiteral("0"));
    for (const PressurizationCard& c : p.pressurizationCards)
        EXPECT_EQ(c.value->text(), QStringLiteral("--")) << c.title;
    EXPECT_EQ(p.pressurizationWarningLabel->text(),
              QStringLiteral("\u26a0  Solve the engine first, then set burn duration on the Pressurization tab."));
    EXPECT_FALSE(p.pressurizationWarningLabel->isHidden());
    for (QLabel* label : p.massSummaryValues)
        EXPECT_EQ(label->text(), QStringLiteral("--"));
    // Back to a valid burn time, so that the next warning comes from the bottle alone.
    type(p.burnDurationEdit, QStringLiteral("30"));

    // A bottle no stronger than the tank warns; its volume is then zero.
    type(p.bottlePressureEdit, QStringLiteral("0.5"));
    EXPECT_EQ(p.pressurizationWarningLabel->text(),
              QStringLiteral("\u26a0  Pressurant bottle pressure must exceed regulated tank pressure."));
    EXPECT_EQ(card(p, PressurizationQuantity::BottleVolume, 1), QStringLiteral("0.00 L"));
    // In this state the loaded amount falls back to the needed one, and both remain readable
    // values.
    EXPECT_EQ(card(p, PressurizationQuantity::PressurantLoaded, 1),
              card(p, PressurizationQuantity::PressurantNeeded, 1));

    // Units change pressures and thrust, not masses.
    p.feedTypeButtons[0]->click();
    const QString bob = card(p, PressurizationQuantity::InitialTankPressure, 0);
    EXPECT_TRUE(bob.endsWith(QLatin1String(" MPa")));
    window->readProjectFromUi();
    useUnits(EngineeringUnitSystem::UsCustomary);
    EXPECT_TRUE(card(p, PressurizationQuantity::InitialTankPressure, 0).endsWith(QLatin1String(" psi")));
    EXPECT_TRUE(card(p, PressurizationQuantity::ThrustAtStart, 0).endsWith(QLatin1String(" lbf")));
    EXPECT_EQ(card(p, PressurizationQuantity::OxidizerMass, 0), oxidizer);
}

TEST_F(SystemsPages, MassBudgetRowsFollowTheArchitectureAndTheAssumptions)
{
    LiquidDefinitionPages& p = pages();
    solve();
    QTableWidget* t = p.massBreakdownTable;
    ASSERT_TRUE(p.massBudgetChart->barMode());
    // Row 11 is the wet mass, row 10 the dry mass, and rows 0 and 1 the two propellants that make
    // up the difference.
    const double wet = kg(t->item(11, 1)->text());
    const double dry = kg(t->item(10, 1)->text());
    // Four texts rounded to 0.01 kg can be off by just under 0.02 together, and their difference
    // moves in steps of 0.01, so at most one step is left to allow.
    EXPECT_NEAR(wet - dry, kg(t->item(0, 1)->text()) + kg(t->item(1, 1)->text()), 0.016);
    EXPECT_EQ(p.massSummaryValues[0]->text(), t->item(11, 1)->text());
    EXPECT_EQ(t->item(11, 2)->text(), QStringLiteral("100.0%"));
    EXPECT_NE(t->item(5, 1)->text(), QStringLiteral("\u2014"));
    const double oxTank = kg(t->item(3, 1)->text());
    const double bottle = kg(t->item(5, 1)->text());

    p.tankShapeButtons[1]->click();
    // The second tank shape weighs 1.2 times the first. The tolerance is the rounding of both
    // texts: 1.2 × 0.005 + 0.005 = 0.011.
    EXPECT_NEAR(kg(t->item(3, 1)->text()), 1.2 * oxTank, 0.011);
    EXPECT_NEAR(kg(t->item(5, 1)->text()), 1.2 * bottle, 0.011);
    // The first shape returns before the margin check, which starts from its own reading of row 9.
    p.tankShapeButtons[0]->click();

    const double excl = kg(t->item(9, 1)->text());
    type(p.massMarginEdit, QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(window->project.massBudget.massMarginFraction, 0.15);
    // The margin in row 8 is a share of row 9, the mass before margin. Rounding allows 0.15 ×
    // 0.005 + 0.005 = 0.00575, just under the tolerance.
    EXPECT_NEAR(kg(t->item(8, 1)->text()), 0.15 * excl, 0.006);
    EXPECT_FALSE(window->resultsStale); // the budget's inputs affect no solve

    // A zero safety factor withdraws the whole budget, bars included, and names the cause; a valid
    // factor brings it back without a new solve.
    type(p.safetyFactorEdit, QStringLiteral("0"));
    EXPECT_EQ(p.massSummaryValues[0]->text(), QStringLiteral("--"));
    EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("--"));
    EXPECT_FALSE(p.massBudgetChart->barMode());
    EXPECT_FALSE(p.massBudgetProblemLabel->isHidden());
    EXPECT_TRUE(p.massBudgetProblemLabel->text().contains(QLatin1String("safety factor")));
    type(p.safetyFactorEdit, QStringLiteral("1.5"));
    EXPECT_TRUE(p.massBudgetProblemLabel->isHidden());

    // Pump-fed keeps row 2 as a zero mass with a dash for its share, whereas row 5, the bottle,
    // has no mass at all and is dashed throughout.
    p.feedTypeButtons[2]->click();
    EXPECT_EQ(t->item(2, 1)->text(), QStringLiteral("0.00 kg"));
    EXPECT_EQ(t->item(2, 2)->text(), QStringLiteral("\u2014"));
    EXPECT_EQ(t->item(5, 1)->text(), QStringLiteral("\u2014"));
    // The budget refreshes when the shell asks; the pump-fed bars have no pressurant.
    window->updateMassBudgetUi();
    EXPECT_EQ(t->item(5, 2)->text(), QStringLiteral("\u2014"));
}

} // namespace
} // namespace thlm
