// The liquid Propellants page: the deck search and choice, the reference text, the O/F
// optimizer and its part of the project apply and read.
#include "app/window/main_window.h"

#include "ui/number_field.h"
#include "ui/page_building.h"
#include "thermo/mixture_ratio_finder.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/liquid_definition/propellant_decks.h"
#include "pages/liquid_definition/propellant_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace thlm {

namespace {

// The name a deck holds: its current entry without the marker, else the search box's text.
QString deckChoice(QListWidget* deck, QLineEdit* search)
{
    // The highlighted entry wins over the typed text. The search text counts only when no entry is
    // current, or when the current one yields an empty name.
    if (QListWidgetItem* item = deck->currentItem()) {
        const QString name = deckEntryName(item->text());
        if (!name.isEmpty())
            return name;
    }
    return search->text().trimmed();
}

} // namespace

// Connects the page so that typing in a search box refills its deck, while choosing a deck entry
// writes its name into the search box, which refills the deck in turn, and then renews the
// reference text. In the connections made here, typing alone does not renew that text.
QWidget* MainWindow::buildPropellantTab()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    QWidget* page = buildPropellantPage(p, project);

    // Both names are taken from the search boxes, so this has to run after a chosen entry has been
    // written there. It captures only the window, which lets the handlers below keep copies of it.
    const auto refreshPropellantReference = [this]() {
        LiquidDefinitionPages& pages = *liquidDefinition;
        pages.propellantReferenceLabel->setText(
            propellantReferenceText(pages.oxidizerSearchEdit->text(), pages.fuelSearchEdit->text(),
                                    project.chamberPressurePa, storedCustomPropellants));
    };
    // One row describes one side, so oxidizer and fuel share the same wiring. The names are held
    // as a function to call, and type selects the matching custom entries.
    struct Deck {
        QLineEdit* search;
        QListWidget* list;
        const std::vector<QString>& (*builtIn)();
        QString type;
    };
    for (const Deck& deck :
         {Deck{p.oxidizerSearchEdit, p.oxidizerDeckList, &builtInOxidizerNames, QStringLiteral("oxidizer")},
          Deck{p.fuelSearchEdit, p.fuelDeckList, &builtInFuelNames, QStringLiteral("fuel")}}) {
        // The handler keeps its own copy of the row, because the list looped over is gone after
        // the loop. The custom names are looked up at each change, so an entry added to the
        // library can appear at the next keystroke.
        connect(deck.search, &QLineEdit::textChanged, this, [this, deck](const QString& text) {
            fillPropellantDeck(deck.list, deckNamesWithCustom(deck.builtIn(), storedCustomPropellants, deck.type), text,
                               text.trimmed());
        });
        // The refill that the search box's change runs destroys the item; nothing touches it after.
        const auto choose = [deck, refreshPropellantReference](QListWidgetItem* item) {
            if (!item)
                return;
            // setText emits textChanged at once if the text differs, so the deck has already been
            // refilled when the reference text is made.
            deck.search->setText(deckEntryName(item->text()));
            refreshPropellantReference();
        };
        connect(deck.list, &QListWidget::itemClicked, this, choose);
        // Activation covers a choice made with the keyboard, such as Enter on the current entry.
        connect(deck.list, &QListWidget::itemActivated, this, choose);
    }
    connect(p.optimizeOfButton, &QPushButton::clicked, this, [this]() { runOptimizeOF(); });

    watchSolveInputs({p.oxidizerSearchEdit, p.fuelSearchEdit, p.oxidizerDeckList, p.fuelDeckList, p.mixtureRatioEdit,
                      p.oxidizerInletTempEdit, p.fuelInletTempEdit});
    return wrapInScrollArea(page);
}

// Searches for the mixture ratio with the best result and offers it to the user. The search works
// from the project as it stands; this method does not read the page's fields first.
void MainWindow::runOptimizeOF()
{
    if (project.engineType != EngineType::Liquid) {
        setStatus(QStringLiteral("The O/F optimizer is available for liquid engines only in this build."));
        if (headerStatusLabel)
            headerStatusLabel->setText(QStringLiteral("O/F optimization could not run at ") + clockStamp());
        return;
    }
    const OptimalMixtureRatioResult found = findOptimalMixtureRatio(project);
    if (!found.ok) {
        // The names come from the project: shown as plain text.
        QMessageBox box(QMessageBox::Information, QStringLiteral("O/F Optimizer"),
                        mixtureRatioNoTableText(project.oxidizer, project.fuel), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral("O/F Optimizer"), QString(),
                    QMessageBox::Yes | QMessageBox::No, this);
    // The format is set before the text, so Qt does not have to guess it from the content.
    box.setTextFormat(Qt::RichText);
    box.setText(mixtureRatioQuestionText(found, project.mixtureRatio));
    box.setDefaultButton(QMessageBox::NoButton);
    // Any answer other than Yes, including closing the box, leaves the project, the field and the
    // results untouched.
    if (box.exec() != QMessageBox::Yes)
        return;
    // The project gets the unrounded ratio, while the field and the status line show three
    // decimals: 2.71828 is stored and 2.718 is shown.
    project.mixtureRatio = found.mixtureRatio;
    uiShowText(liquidDefinition->mixtureRatioEdit, QString::number(found.mixtureRatio, 'f', 3));
    // The project was changed from code, so both marks are set here: the case now has an unsaved
    // change, and the shown results belong to the former ratio.
    markCaseDirty();
    markResultsStale();
    setStatus(QStringLiteral("O/F set to %1 (peak Isp_vac = %2 s).")
                  .arg(QString::number(found.mixtureRatio, 'f', 3), QString::number(found.peakIspVacS, 'f', 1)));
}

void MainWindow::applyPropellantsPage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.oxidizerDeckList)
        return;
    {
        // Without the blockers each setText would run the search handler and refill the deck with
        // custom names included. They end with this scope, before the decks are filled once below,
        // so later typing is handled as usual.
        const QSignalBlocker oxidizer(p.oxidizerSearchEdit);
        const QSignalBlocker fuel(p.fuelSearchEdit);
        p.oxidizerSearchEdit->setText(project.oxidizer);
        p.fuelSearchEdit->setText(project.fuel);
    }
    // A project's custom propellant shows by its plain name: an applied deck lists the built-in names.
    fillPropellantDeck(p.oxidizerDeckList, builtInOxidizerNames(), project.oxidizer, project.oxidizer);
    fillPropellantDeck(p.fuelDeckList, builtInFuelNames(), project.fuel, project.fuel);
    uiShowNumber(p.mixtureRatioEdit, project.mixtureRatio);
    uiShowInput(p.oxidizerInletTempEdit, project.oxidizerInletTempK, QStringLiteral("temperature"));
    uiShowInput(p.fuelInletTempEdit, project.fuelInletTempK, QStringLiteral("temperature"));
}

void MainWindow::readPropellantsPage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.oxidizerDeckList)
        return;
    const FieldReader read{unparsableFields, unparsableFieldMessages};
    // deckChoice falls back to the search text, so a propellant that is not listed in the deck,
    // such as a project's custom one, can still be read back by name.
    project.oxidizer = deckChoice(p.oxidizerDeckList, p.oxidizerSearchEdit);
    project.fuel = deckChoice(p.fuelDeckList, p.fuelSearchEdit);
    read.number(p.mixtureRatioEdit, project.mixtureRatio, "Mixture Ratio (O/F)");
    read.input(p.oxidizerInletTempEdit, QStringLiteral("temperature"), project.oxidizerInletTempK,
               "Oxidizer Inlet Temp");
    read.input(p.fuelInletTempEdit, QStringLiteral("temperature"), project.fuelInletTempK, "Fuel Inlet Temp");
}

} // namespace thlm
