// The Propellants page on a window: searching and choosing in the decks, custom entries, the
// reference text, the project apply and read, and the O/F optimizer's boxes.

#include "tests/pages/liquid_definition/definition_window.h"

#include <QLabel>
#include <QListWidget>

namespace thlm {
namespace {

using test::DefinitionWindow;

// Drives the Propellants page through a shown window in both directions: typed searches refilter a
// deck and readProjectFromUi turns its choice into a propellant name, while show puts a project
// back on the page. The optimizer tests click its button and check the box, the status line and
// the project together. Answers to boxes are queued before the click that opens them, because a
// modal box holds the click until it closes. The helper here returns a deck's texts in display
// order, so one comparison covers filtering, order and stars.
QStringList entries(const QListWidget* deck)
{
    QStringList out;
    for (int row = 0; row < deck->count(); ++row)
        out << deck->item(row)->text();
    return out;
}

class PropellantsPage : public DefinitionWindow {};

TEST_F(PropellantsPage, TypingFiltersTheDeckAndTheReadTakesItsEntry)
{
    LiquidDefinitionPages& p = pages();
    // The match ignores case and position: "lox" keeps LOX and FLOX. It equals LOX apart from
    // case, so no typed entry is added and the read yields the library's spelling, LOX.
    type(p.oxidizerSearchEdit, QStringLiteral("lox"));
    EXPECT_EQ(entries(p.oxidizerDeckList), (QStringList{"LOX", "FLOX"}));
    window->readProjectFromUi();
    EXPECT_EQ(window->project.oxidizer, QStringLiteral("LOX"));
    // "lo" equals no library entry, so the typed text itself heads the deck and is what the read
    // takes, ahead of the partial matches.
    type(p.oxidizerSearchEdit, QStringLiteral("lo"));
    EXPECT_EQ(entries(p.oxidizerDeckList), (QStringList{"lo", "LOX", "FLOX"}));
    window->readProjectFromUi();
    EXPECT_EQ(window->project.oxidizer, QStringLiteral("lo"));
    // Without a current entry the search box's trimmed text is the name.
    p.fuelDeckList->setCurrentRow(-1);
    // Blocked signals keep the new text from reaching a slot that could refill the deck and make
    // an entry current again, which would bypass the fallback under test.
    p.fuelSearchEdit->blockSignals(true);
    p.fuelSearchEdit->setText(QStringLiteral("  RP-1 "));
    p.fuelSearchEdit->blockSignals(false);
    window->readProjectFromUi();
    EXPECT_EQ(window->project.fuel, QStringLiteral("RP-1"));
}

TEST_F(PropellantsPage, CustomEntriesAreStarredAndChosenByTheirPlainName)
{
    LiquidDefinitionPages& p = pages();
    CustomPropellant mine;
    mine.id = -1;
    mine.name = QStringLiteral("MyOx");
    mine.type = QStringLiteral("oxidizer");
    mine.densityKgM3 = 1200.0;
    mine.reference = QStringLiteral("<i>bench</i> data");
    // The list is a plain field, so assigning it tells the deck nothing; the empty search below is
    // what refilters the deck and brings the entry in.
    window->storedCustomPropellants = {mine};
    EXPECT_TRUE(p.propellantReferenceLabel->text().isEmpty());
    type(p.oxidizerSearchEdit, QString());
    ASSERT_EQ(p.oxidizerDeckList->item(0)->text(), QStringLiteral("\u2605 MyOx"));
    // The signal is emitted by hand, so no mouse event moves the current row; the page's own
    // handler has to carry the choice through to the search box, the deck and the later read.
    emit p.oxidizerDeckList->itemClicked(p.oxidizerDeckList->item(0));
    EXPECT_EQ(p.oxidizerSearchEdit->text(), QStringLiteral("MyOx"));
    EXPECT_EQ(entries(p.oxidizerDeckList), (QStringList{"\u2605 MyOx"}));
    window->readProjectFromUi();
    EXPECT_EQ(window->project.oxidizer, QStringLiteral("MyOx"));
    // The reference text names both propellants; the custom one by its library entry, shown as text.
    EXPECT_TRUE(p.propellantReferenceLabel->text().startsWith(QStringLiteral("Oxidizer (MyOx): Custom library")));
    // No fuel was typed in this test, so this name is the one the window started with.
    EXPECT_TRUE(p.propellantReferenceLabel->text().contains(QStringLiteral("\n\nFuel (Aerozine50): ")));
    EXPECT_EQ(p.propellantReferenceLabel->textFormat(), Qt::PlainText);

    // An applied project lists its custom propellant by the plain name, and its built-in fuel alone.
    ProjectData project;
    project.oxidizer = QStringLiteral("MyOx");
    project.fuel = QStringLiteral("RP-1");
    show(project);
    EXPECT_EQ(p.oxidizerDeckList->item(0)->text(), QStringLiteral("MyOx"));
    EXPECT_EQ(entries(p.fuelDeckList), (QStringList{"RP-1"}));
    // The row has to be current, since the read prefers the current entry to the search text.
    EXPECT_EQ(p.fuelDeckList->currentRow(), 0);
    window->readProjectFromUi();
    EXPECT_EQ(window->project.oxidizer, QStringLiteral("MyOx"));
    EXPECT_EQ(window->project.fuel, QStringLiteral("RP-1"));
}

TEST_F(PropellantsPage, OptimizerAsksAndSetsTheFieldOnlyOnYes)
{
    LiquidDefinitionPages& p = pages();
    solve();
    // A marker set after the solve: finding it again below proves that answering No wrote no
    // status.
    window->setStatus(QStringLiteral("before"));
    QString question;
    answerNextBox(QMessageBox::No, &question);
    p.optimizeOfButton->click();
    EXPECT_TRUE(question.startsWith(QLatin1String("Optimal O/F found: <b>"))) << question.toStdString();
    EXPECT_EQ(window->project.mixtureRatio, 1.6);
    EXPECT_EQ(p.mixtureRatioEdit->text(), QStringLiteral("1.6"));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("before"));
    EXPECT_FALSE(window->resultsStale);

    answerNextBox(QMessageBox::Yes);
    p.optimizeOfButton->click();
    const QString shown = p.mixtureRatioEdit->text();
    // The project keeps the optimizer's number and the field shows it to three decimals. The
    // digits after the point are counted next, because an untouched "1.6" would have one.
    EXPECT_EQ(shown, QString::number(window->project.mixtureRatio, 'f', 3));
    EXPECT_EQ(shown.section(QLatin1Char('.'), 1).size(), 3);
    EXPECT_NE(window->project.mixtureRatio, 1.6);
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("O/F set to ") + shown +
                                                    QStringLiteral(" (peak Isp_vac = ")));
    // Accepting the new ratio leaves the earlier solve out of date; the No branch above left it
    // current.
    EXPECT_TRUE(window->resultsStale);
    EXPECT_TRUE(window->projectModified);
}

TEST_F(PropellantsPage, OptimizerWithoutATableNamesThePairAsText)
{
    ProjectData project;
    // Markup in a name would turn bold in a rich text box, so the handler checks the format as
    // well as the literal tags in the text.
    project.oxidizer = QStringLiteral("<b>Ox</b>");
    project.fuel = QStringLiteral("Unknown fuel");
    show(project);
    QString text;
    answerNextDialog([&text](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // This assertion returns from the lambda alone; the test body goes on, and text stays
        // empty for the comparison below.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        text = box->text();
        box->accept();
    });
    pages().optimizeOfButton->click();
    EXPECT_EQ(text, QStringLiteral("No embedded CEA data found for <b>Ox</b> / Unknown fuel.\nThe optimizer requires "
                                   "tabulated thermochemical data for this pair."));
    EXPECT_EQ(window->project.mixtureRatio, 1.6);

    // The pair still has no table, so getting the liquid-only message shows that the engine type
    // is checked before the data is looked up. This refusal goes to the status line, so no box
    // answer is queued.
    window->project.engineType = EngineType::Solid;
    pages().optimizeOfButton->click();
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("The O/F optimizer is available for liquid engines only in this build."));
    EXPECT_TRUE(window->headerStatusLabel->text().startsWith(QStringLiteral("O/F optimization could not run at ")));
}

} // namespace
} // namespace thlm
