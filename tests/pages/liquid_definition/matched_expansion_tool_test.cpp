// The matched-expansion tool on a window: the matched result against ambient, the vacuum dialog's
// strategies, and what accepting or cancelling leaves in the project.

#include "tests/pages/liquid_definition/definition_window.h"

#include <QComboBox>
#include <QLabel>

namespace thlm {
namespace {

using test::DefinitionWindow;

QPushButton* buttonNamed(QDialog* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Keeps the order in which Qt finds the labels. The tests read the headline at index 0 and the
// details at index 1, so a label added ahead of these in a dialog shifts the indexes.
QStringList labelTexts(QDialog* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

class MatchedExpansionTool : public DefinitionWindow {};

TEST_F(MatchedExpansionTool, AgainstAmbientSetsTheMatchedRatioWithThreeDecimals)
{
    LiquidDefinitionPages& p = pages();
    // Solving first gives the tool fresh results to work from; the dialog must then name that
    // solve as its basis.
    solve();
    QStringList texts;
    // The answer is set up before the click, because the click is what opens the dialog. The texts
    // are copied out here, while the dialog still exists.
    answerNextDialog([&texts](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Matched-Expansion \u03b5"));
        texts = labelTexts(dialog);
        buttonNamed(dialog, QStringLiteral("Set \u03b5"))->click();
    });
    p.autoEpsButton->click();
    // Stays empty if no dialog came up, so this guards the indexing that follows.
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts[0], QStringLiteral("Matched-expansion result"));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Matched-expansion result (Pe = Pamb = 101.33 kPa):")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Basis: current non-stale solve, Pc = ")));
    const QString shown = p.expansionRatioEdit->text();
    // The section after the dot is the decimals, so "12.340" would give "340" and pass. The
    // project may differ from the shown ratio by half of the last digit, 5e-4.
    EXPECT_EQ(shown.section(QLatin1Char('.'), 1).size(), 3);
    EXPECT_NEAR(window->project.expansionRatio, shown.toDouble(), 5e-4);
    EXPECT_LT(window->project.expansionRatio, 45.6); // sea level: far below the vacuum-leaning 45.6
    // A new expansion ratio no longer belongs to the solved results, so they must be marked stale.
    EXPECT_TRUE(window->resultsStale);
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("Expansion ratio set to ") + shown));
}

TEST_F(MatchedExpansionTool, AmbientAtOrAboveChamberPressureExplainsAndChangesNothing)
{
    LiquidDefinitionPages& p = pages();
    // The field is in MPa. Gas cannot expand down to an ambient pressure that is not below the
    // chamber's, so no ratio exists and the dialog only explains.
    type(p.ambientPressureEdit, QStringLiteral("5"));
    QStringList texts;
    answerNextDialog([&texts](QDialog* dialog) {
        texts = labelTexts(dialog);
        dialog->accept();
    });
    p.autoEpsButton->click();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts[0], QStringLiteral("Cannot compute matched expansion ratio"));
    EXPECT_EQ(window->project.expansionRatio, 45.6);
}

TEST_F(MatchedExpansionTool, VacuumCancelKeepsTheStrategyAndMarksTheChange)
{
    LiquidDefinitionPages& p = pages();
    type(p.ambientPressureEdit, QStringLiteral("0"));
    solve();
    // Cleared after the solve, so the flag found at the end must come from the dialog.
    window->projectModified = false;
    QString preview;
    answerNextDialog([&preview](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Vacuum Auto-Expansion"));
        auto* strategy = dialog->findChild<QComboBox*>();
        ASSERT_NE(strategy, nullptr);
        EXPECT_EQ(strategy->count(), 5);
        // Index 4 is the user-specified ratio, whose parameter starts at 100.
        strategy->setCurrentIndex(4);
        auto* parameter = dialog->findChild<QLineEdit*>();
        EXPECT_EQ(parameter->text(), QStringLiteral("100"));
        parameter->setText(QStringLiteral("150"));
        // Read after the new text but before any button is pressed, so the preview has to follow
        // the edit at once.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().startsWith(QLatin1String("Strategy: ")))
                preview = label->text();
        buttonNamed(dialog, QStringLiteral("Cancel"))->click();
    });
    p.autoEpsButton->click();
    EXPECT_TRUE(preview.startsWith(QStringLiteral("Strategy: User-specified design \u03b5\n\u03b5 = 150.00")))
        << preview.toStdString();
    // Cancel leaves the expansion ratio at 45.6 but keeps the chosen strategy and its 150. Since
    // the project did change, it counts as modified and its results as stale.
    EXPECT_EQ(window->project.vacuumExpansionStrategy, VacuumExpansionStrategy::UserSpecifiedEps);
    EXPECT_EQ(window->project.vacuumDesignExpansionRatio, 150.0);
    EXPECT_EQ(window->project.expansionRatio, 45.6);
    EXPECT_TRUE(window->projectModified);
    EXPECT_TRUE(window->resultsStale);
}

TEST_F(MatchedExpansionTool, VacuumAcceptSetsTheDesignRatioAndTheStatus)
{
    LiquidDefinitionPages& p = pages();
    type(p.ambientPressureEdit, QStringLiteral("0"));
    // No solve comes first: a ratio given by the user can be accepted without results.
    answerNextDialog([](QDialog* dialog) {
        dialog->findChild<QComboBox*>()->setCurrentIndex(4);
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("88"));
        buttonNamed(dialog, QStringLiteral("Set \u03b5"))->click();
    });
    p.autoEpsButton->click();
    EXPECT_EQ(window->project.expansionRatio, 88.0);
    // The field shows three decimals, while the status line below shows the same ratio with two.
    EXPECT_EQ(p.expansionRatioEdit->text(), QStringLiteral("88.000"));
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Vacuum expansion ratio set to 88.00 (User-specified design \u03b5)."));
}

TEST_F(MatchedExpansionTool, RefusedForAnotherEngineType)
{
    window->project.engineType = EngineType::Hybrid;
    // Called directly instead of through the page button. No dialog answer is prepared, because
    // the refusal must come through the status line alone.
    window->runFindMatchedEps();
    // The read of the pages gives the liquid type back; a hybrid project comes from its page.
    EXPECT_EQ(window->project.engineType, EngineType::Hybrid);
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Find Matched Expansion Ratio is available for liquid engines only in this build."));
}

} // namespace
} // namespace thlm
