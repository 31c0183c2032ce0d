/*
 * Drives the liquid definition pages of a real main window through their own buttons and fields
 * and reports what the pages and the project then hold as named checks. run() prepares a scratch
 * store, builds one window on it and takes the checks through that window in a fixed order, so a
 * check has to put back what it changed or leave the state a later one relies on. The
 * pressurization check needs a window that has not solved yet, the blowdown check makes the first
 * solve, and the mass budget check solves again with the feed system the blowdown check has put
 * back. The round trip comes last because it loads other projects into the pages.
 */
#include "app/selftests/window/liquid_definition_selftest.h"

#include "app/selftests/selftest_store.h"
#include "app/modekit/cli_options.h"
#include "app/window/main_window.h"
#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "app/selftests/window_selftest_report.h"
#include "app/selftests/window/solve_step_detail.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/liquid_definition/mass_budget_page.h"
#include "project/project_json.h"
#include "platform/process_scratch.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <memory>

namespace thlm {

namespace {

// Keeps the order of the rows, since the callers compare against an ordered list: an exact match
// has to stand before a partial one.
QStringList deckEntries(const QListWidget* deck)
{
    QStringList entries;
    for (int row = 0; row < deck->count(); ++row)
        entries << deck->item(row)->text();
    return entries;
}

// Scrolls the page that holds `widget` so that it is in view for a picture, with `below` pixels
// of the page under it.
void scrollTo(QWidget* widget, int below = 20)
{
    // The walk starts at the parent, so a scroll area passed as the widget is not its own
    // container. A null widget, or one outside a scroll area, leaves the view as it is.
    for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent)) {
            // The nearest enclosing area is the one scrolled; an outer area around it stays where
            // it was.
            area->ensureWidgetVisible(widget, 20, below);
            return;
        }
}

// A null pointer in the list counts as a failure for either wanted state, so a field that the
// pages did not build cannot pass as disabled. An empty list gives true.
bool allEnabled(const QList<QLineEdit*>& edits, bool enabled)
{
    for (QLineEdit* edit : edits)
        if (!edit || edit->isEnabled() != enabled)
            return false;
    return true;
}

// A kg text of the breakdown ("12.34 kg") as a number; NaN when it is not one.
double kgValue(const QString& text)
{
    // Works on a copy of the text. "12.34 kg" gives 12.34 and a placeholder such as "--" gives
    // NaN, which then fails each comparison it enters, so callers need no test of their own before
    // they do sums.
    bool ok = false;
    const double value = QString(text).remove(QStringLiteral(" kg")).toDouble(&ok);
    return ok ? value : std::nan("");
}

// A mass of the breakdown as a detail gives it: the number, or the cell's text where it shows none.
QString kgDetail(double value, const QString& shown)
{
    // A NaN would tell the reader nothing, so the quoted cell text takes its place and shows what
    // the page had there.
    return std::isfinite(value) ? QString::number(value) : QStringLiteral("\"%1\"").arg(shown);
}

// The words by which the blowdown and mass budget details name their solve when there is no result
// to show.
const QString kReferenceSolve = QStringLiteral("the reference case's solve");

// Numbers compare within `relative`; anything else exactly. Differences go to `changes`.
void compareJson(const QString& path, const QJsonValue& a, const QJsonValue& b, double relative, QStringList& changes)
{
    // JSON holds whole numbers and fractions as one double type, so counts pass through the
    // tolerance too. With 5e-6, a count of 137 that came back as 138 differs by about 7e-3 of its
    // size and is still reported.
    if (a.isDouble() && b.isDouble()) {
        const double x = a.toDouble(), y = b.toDouble();
        // Scaled by the larger magnitude, so swapping the two sides changes nothing. Two zeros
        // pass, as 0 > 0 is false, while a zero against a nonzero number is reported for a
        // tolerance below 1, however small the number is.
        if (std::fabs(x - y) > relative * std::max(std::fabs(x), std::fabs(y)))
            changes
                << QStringLiteral("%1: %2 -> %3").arg(path, QString::number(x, 'g', 12), QString::number(y, 'g', 12));
        return;
    }
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        // The keys of both sides are joined, so a key that just one side has is visited as well.
        // Its value on the other side is undefined, which falls through to the exact comparison at
        // the end and is reported.
        QStringList keys = x.keys() + y.keys();
        keys.removeDuplicates();
        for (const QString& key : keys)
            compareJson(path + QLatin1Char('/') + key, x.value(key), y.value(key), relative, changes);
        return;
    }
    // Strings, booleans, arrays and pairs of unlike types end here. An array is compared as a
    // whole: numbers inside it get no tolerance, and the report gives the path of the array and
    // not of the element.
    if (a != b)
        changes << path + QStringLiteral(" differs");
}

// One run's state: the output folder, the gathered check results and the window that the checks
// share. The checks are not independent of one another, as they act on the same project and the
// same pages.
class Driver {
public:
    explicit Driver(const QString& outputDirectory) : out_(outputDirectory) {}

    int run();

private:
    // Reaches through the window, so it must not be called before run() has created it.
    LiquidDefinitionPages& pages() { return *window_->liquidDefinition; }
    void picture(const QString& name) { takeWindowPicture(checks_, window_.get(), out_, name); }
    void show(const QString& section, int defineIndex, int innerIndex = -1);
    void click(QPushButton* button)
    {
        // QPushButton::click() does nothing on a disabled button, so a step that clicks one leaves
        // the page unchanged and the check after it fails. The posted events are delivered at once
        // so that updates queued by the click are in place when the caller reads the page.
        button->click();
        deliverPostedEvents(1);
    }

    void checkEngineReferenceCase();
    void checkCoupledControls();
    void checkInjectorGeometry();
    void checkOxidizerSearch();
    void checkRegenOff();
    void checkLibrary();
    void checkPressurizationWithoutResult();
    void checkBlowdown();
    void checkMassBudget();
    void checkUnits();
    void checkRoundTrip();
    void writeMassBudgetFiles();

    QString out_;
    WindowSelftestChecks checks_;
    // Empty until run() has a usable store; the checks dereference it without a test.
    std::unique_ptr<MainWindow> window_;
};

void Driver::show(const QString& section, int defineIndex, int innerIndex)
{
    // The section is switched first and its inner tab after it. An inner index of -1 leaves the
    // inner tabs alone, and one given for a section other than Systems or Define has no effect.
    window_->showMainSection(section, defineIndex);
    if (innerIndex >= 0 && section == QLatin1String("Systems") && window_->systemsTabs)
        window_->systemsTabs->setCurrentIndex(innerIndex);
    if (innerIndex >= 0 && section == QLatin1String("Define") && pages().hardwareTabs)
        pages().hardwareTabs->setCurrentIndex(innerIndex);
    deliverPostedEvents(1);
}

void Driver::checkEngineReferenceCase()
{
    LiquidDefinitionPages& p = pages();
    const ThemeTokens tokens = themeTokens(effectiveAppearanceForMode(window_->appearanceMode));
    // Target thrust is the active sizing input here, so its field carries the bold style while the
    // known mass flow, an input of another sizing mode, must not carry a weight at all.
    const bool emphasised = p.targetThrustEdit->styleSheet().contains(QLatin1String("font-weight: 600")) &&
                            !p.knownMassFlowEdit->styleSheet().contains(QLatin1String("font-weight"));
    // Read before the page is brought into view. isHidden() tells whether a widget was itself
    // hidden, whatever tab is open, whereas isVisible() would be false for the widgets of a page
    // that is not in front.
    const bool pass = p.solveModeButtons[0]->isChecked() && !p.solveModeButtons[1]->isChecked() &&
                      p.sizingModeButtons[0]->isChecked() && p.coupledControlsPanel->isHidden() &&
                      p.feedBoundaryCard->isHidden() && p.targetThrustEdit->isEnabled() &&
                      !p.knownMassFlowEdit->isEnabled() && !p.knownThroatDiameterEdit->isEnabled() && emphasised &&
                      allEnabled({p.feedTankPressureEdit, p.oxidizerHoleCountEdit, p.injectorLdEdit}, false) &&
                      p.chamberPressureLabel->text() == QLatin1String("Target chamber pressure (MPa)");
    // Needed for the picture and not for the verdict, which is already settled above.
    show(QStringLiteral("Define"), 1);
    picture(QStringLiteral("definition_01_engine.png"));
    checks_.report(QStringLiteral("engine page: the reference case shows First-pass sizing and Target vacuum thrust; "
                                  "coupled controls hidden"),
                   pass, p.chamberPressureLabel->text() + QStringLiteral(" | ") + tokens.textPrimary.name());
}

void Driver::checkCoupledControls()
{
    LiquidDefinitionPages& p = pages();
    // Button 1 is the coupled mode and button 0 the first pass. The mode is checked in the project
    // as well as on the page, so a click that changed the widgets alone would fail.
    click(p.solveModeButtons[1]);
    const bool coupled = !p.coupledControlsPanel->isHidden() && !p.feedBoundaryCard->isHidden() &&
                         window_->project.solveMode == SolveMode::CoupledSteadyState &&
                         p.chamberPressureLabel->text() == QLatin1String("Initial chamber pressure guess (MPa)") &&
                         p.solveModeNoteLabel->text().startsWith(QLatin1String("Coupled steady-state:"));
    // The relabelled row in view, with the feed boundary card above it.
    scrollTo(p.chamberPressureEdit, 60);
    deliverPostedEvents(1);
    picture(QStringLiteral("definition_02_engine_coupled.png"));
    // Back to first pass, both to check that the label and the cards return and because the checks
    // that follow solve the reference case in that mode.
    click(p.solveModeButtons[0]);
    const bool back = p.coupledControlsPanel->isHidden() && p.feedBoundaryCard->isHidden() &&
                      window_->project.solveMode == SolveMode::FirstPass &&
                      p.chamberPressureLabel->text() == QLatin1String("Target chamber pressure (MPa)");
    checks_.report(
        QStringLiteral("engine page: Coupled steady-state shows the coupled controls and relabels the chamber "
                       "pressure row"),
        coupled && back, p.chamberPressureLabel->text());
}

void Driver::checkInjectorGeometry()
{
    LiquidDefinitionPages& p = pages();
    // Starts from Home so that the click itself has to bring Define to the front; from the Define
    // section part of the condition below would hold beforehand.
    show(QStringLiteral("Home"), -1);
    click(p.sizingModeButtons[2]);
    const QList<QLineEdit*> nine = {p.feedTankPressureEdit,     p.oxidizerHoleCountEdit,   p.fuelHoleCountEdit,
                                    p.oxidizerHoleDiameterEdit, p.fuelHoleDiameterEdit,    p.oxidizerJetAngleEdit,
                                    p.fuelJetAngleEdit,         p.impingementDistanceEdit, p.injectorLdEdit};
    // Define index 3 is the hardware page and hardware index 1 its injector tab. Target thrust
    // must be disabled at the same time, since the injector geometry now sizes the engine.
    const bool pass = window_->mainTabs->tabText(window_->mainTabs->currentIndex()) == QLatin1String("Define") &&
                      window_->defineTabs->currentIndex() == 3 && p.hardwareTabs->currentIndex() == 1 &&
                      allEnabled(nine, true) && !p.targetThrustEdit->isEnabled() &&
                      window_->project.sizingMode == SizingMode::InjectorGeometry;
    picture(QStringLiteral("definition_03_hardware_injector.png"));
    // Returns to target thrust sizing; the report below then requires the same nine fields to be
    // disabled again.
    click(p.sizingModeButtons[0]);
    checks_.report(
        QStringLiteral("engine page: Injector geometry opens Define > Hardware > Injector and enables the nine "
                       "injector fields"),
        pass && allEnabled(nine, false));
}

void Driver::checkOxidizerSearch()
{
    LiquidDefinitionPages& p = pages();
    show(QStringLiteral("Define"), 2);
    // The lower-case search must find LOX by its full name and FLOX by its ending, in that order,
    // with LOX as the current row.
    typeInto(p.oxidizerSearchEdit, QStringLiteral("lox"));
    const QStringList listed = deckEntries(p.oxidizerDeckList);
    QListWidgetItem* current = p.oxidizerDeckList->currentItem();
    // Typing changes the page; the project follows when the page is read. Without this call the
    // oxidizer compared below would be the one from before the search.
    window_->readProjectFromUi();
    const bool pass = listed == QStringList{QStringLiteral("LOX"), QStringLiteral("FLOX")} && current &&
                      current->text() == QLatin1String("LOX") && window_->project.oxidizer == QLatin1String("LOX");
    picture(QStringLiteral("definition_04_propellants.png"));
    // Puts the oxidizer back to NTO, which the report also checks, because the later solves run on
    // this same project.
    typeInto(p.oxidizerSearchEdit, QStringLiteral("NTO"));
    window_->readProjectFromUi();
    checks_.report(QStringLiteral("propellants page: lox lists LOX and FLOX and reads back LOX"),
                   pass && window_->project.oxidizer == QLatin1String("NTO"), listed.join(QStringLiteral(", ")));
}

void Driver::checkRegenOff()
{
    LiquidDefinitionPages& p = pages();
    show(QStringLiteral("Define"), 3, 2);
    const QList<QLineEdit*> channel = {p.hotWallThicknessEdit, p.channelCountEdit, p.channelWidthEdit,
                                       p.channelDepthEdit,     p.landWidthEdit,    p.jacketThicknessEdit,
                                       p.coolantInletTempEdit};
    // Covers the coolant source and wall material rows together. True means that each button of
    // both rows is in the wanted state, so one button that lags behind fails the check.
    const auto buttonsEnabled = [&](bool enabled) {
        for (const QList<QPushButton*>* row : {&p.coolantSourceButtons, &p.wallMaterialButtons})
            for (QPushButton* button : *row)
                if (button->isEnabled() != enabled)
                    return false;
        return true;
    };
    // Button 1 turns cooling off and button 0 turns it on. The state with cooling off is taken
    // before the picture, and the return to on is judged in the report, so both directions are
    // covered.
    click(p.regenCoolingButtons[1]);
    const bool off = allEnabled(channel, false) && buttonsEnabled(false);
    scrollTo(p.coolantInletTempEdit);
    picture(QStringLiteral("definition_05_hardware_regen_off.png"));
    click(p.regenCoolingButtons[0]);
    // Brings the switch back into the project, so the last condition tests the stored flag and not
    // just the look of the button.
    window_->readProjectFromUi();
    checks_.report(QStringLiteral("hardware page: Regen off disables the seven channel fields and the coolant and wall "
                                  "buttons"),
                   off && allEnabled(channel, true) && buttonsEnabled(true) && window_->project.regenCoolingEnabled);
}

void Driver::checkLibrary()
{
    LiquidDefinitionPages& p = pages();
    show(QStringLiteral("Library"), -1);
    // A name that quotes, reads as SQL and as markup: stored through bound values, shown as text.
    const QString name = QStringLiteral("Selftest <b>fuel</b> 'x'); DROP TABLE custom_propellants;--");
    // Selects the type before the entry is added; the second button must make a fuel, as the entry
    // is looked for in the fuel deck below.
    click(p.customTypeButtons[1]);
    p.customNameEdit->setText(name);
    p.customDensityEdit->setText(QStringLiteral("812.5"));
    p.customViscosityEdit->setText(QStringLiteral("0.0012"));
    p.customReferenceEdit->setText(QStringLiteral("Selftest data sheet"));
    click(p.addCustomButton);
    // The name must come back character for character, quotes and markup included. Column 2 shows
    // the density with two decimals, so the typed 812.5 reads 812.50.
    const bool added =
        p.customPropellantTable->rowCount() == 1 && p.customPropellantTable->item(0, 0)->text() == name &&
        p.customPropellantTable->item(0, 2)->text() == QLatin1String("812.50") &&
        window_->testStatusText() == QStringLiteral("Custom propellant '%1' added to library.").arg(name);
    picture(QStringLiteral("definition_06_library.png"));
    typeInto(p.fuelSearchEdit, QStringLiteral("selftest"));
    // The typed text is listed first, as it matches no entry; the starred fuel follows.
    const bool starred =
        deckEntries(p.fuelDeckList) == QStringList{QStringLiteral("selftest"), QStringLiteral("\u2605 ") + name};
    // Puts the project's fuel back before the entry is deleted, so that the typed "selftest" does
    // not stay behind as the fuel of the later solves.
    typeInto(p.fuelSearchEdit, QStringLiteral("Aerozine50"));
    // The entry is the table's single row, as the first check has established; the delete button
    // acts on the selection.
    p.customPropellantTable->selectRow(0);
    click(p.deleteCustomButton);
    std::vector<CustomPropellant> stored;
    QString error;
    // Read straight from the repository, so the check covers the stored entry as well as the row
    // in the table.
    const bool loaded = window_->repository.loadCustomPropellants(stored, error);
    // The detail prints the flags as 1 or 0, so "added 1, starred 0, loaded 1, left 0" points at
    // the deck listing as the part that failed.
    checks_.report(QStringLiteral("library page: a custom fuel is stored, listed starred in the fuel deck and deleted"),
                   added && starred && loaded && stored.empty() && p.customPropellantTable->rowCount() == 0 &&
                       window_->testStatusText().startsWith(QLatin1String("Custom propellant '")),
                   QStringLiteral("added %1, starred %2, loaded %3, left %4")
                       .arg(added)
                       .arg(starred)
                       .arg(loaded)
                       .arg(stored.size()));
}

void Driver::checkPressurizationWithoutResult()
{
    LiquidDefinitionPages& p = pages();
    show(QStringLiteral("Systems"), -1, 0);
    // Includes !hasResult because the text tested below belongs to a window without a result; a
    // solve made earlier in the run would fail the check here.
    bool pass = !window_->hasResult && p.pressurizationCards.size() == 20 && p.pressurizationWarningLabel->isHidden();
    for (const PressurizationCard& card : p.pressurizationCards)
        pass = pass && card.value->text() == QLatin1String("Solve engine first");
    picture(QStringLiteral("definition_07_pressurization.png"));
    checks_.report(QStringLiteral("pressurization page: without a result every value reads Solve engine first"), pass);
}

void Driver::checkBlowdown()
{
    LiquidDefinitionPages& p = pages();
    // Taken before the solve so that the outcome can tell this solve's result from one that was
    // already in the window.
    const quint64 solves = window_->solveCount;
    window_->solveCase();
    const SolveOutcome outcome = window_->engineSolveOutcome(solves);
    const bool solved = outcome.fresh;
    // The feed type is changed after the solve and there is no second one: the cards have to
    // follow the feed inputs from the result at hand.
    click(p.feedTypeButtons[0]);
    // The expected ratio is (1 / ullage) to the power n. With 0.2 and 1.2 that is 5^1.2 = 6.899,
    // shown as 6.90:1, which is above 4 and so must bring up the warning.
    typeInto(p.blowdownUllageEdit, QStringLiteral("0.2"));
    typeInto(p.blowdownPolytropicEdit, QStringLiteral("1.2"));
    QString ratio;
    // Finds the card by its quantity and not by its place in the list. Without such a card the
    // text stays empty and the comparison with 6.90:1 fails.
    for (const PressurizationCard& card : p.pressurizationCards)
        if (card.quantity == PressurizationQuantity::BlowdownRatio)
            ratio = card.value->text();
    const bool warned = !p.pressurizationWarningLabel->isHidden() &&
                        p.pressurizationWarningLabel->text().startsWith(QStringLiteral("\u26a0  Blowdown ratio > 4"));
    show(QStringLiteral("Systems"), -1, 0);
    scrollTo(p.pressurizationWarningLabel);
    picture(QStringLiteral("definition_08_pressurization_blowdown.png"));
    // At half ullage the ratio is 2^1.2 = 2.297, shown as 2.30:1. That is below 4, so the warning
    // has to disappear again.
    typeInto(p.blowdownUllageEdit, QStringLiteral("0.5"));
    QString wider;
    for (const PressurizationCard& card : p.pressurizationCards)
        if (card.quantity == PressurizationQuantity::BlowdownRatio)
            wider = card.value->text();
    const bool calm = p.pressurizationWarningLabel->isHidden();
    // Restores the ullage and then the feed type. The stack index tested in the report is read
    // after this click, so index 1 is the page of the feed system returned to.
    typeInto(p.blowdownUllageEdit, QStringLiteral("0.2"));
    click(p.feedTypeButtons[1]);
    checks_.report(
        QStringLiteral("pressurization page: blowdown with ullage 0.2 and n 1.2 shows 6.90:1 and the blowdown "
                       "warning"),
        solved && p.pressurizationStack->currentIndex() == 1 && ratio == QLatin1String("6.90:1") && warned &&
            wider == QLatin1String("2.30:1") && calm,
        resultDetail(outcome, kReferenceSolve,
                     ratio + QStringLiteral(" | ") + wider + QStringLiteral(" | ") + window_->testStatusText()));
}

void Driver::checkMassBudget()
{
    LiquidDefinitionPages& p = pages();
    const quint64 solves = window_->solveCount;
    window_->solveCase();
    const SolveOutcome outcome = window_->engineSolveOutcome(solves);
    // Opens the second inner tab of Systems, the one with the mass breakdown and its chart.
    show(QStringLiteral("Systems"), -1, 1);
    QTableWidget* table = p.massBreakdownTable;
    // The blowdown check's result of another feed system is still on the pages where this solve
    // fails: neither its figures nor its pictures and tables are this solve's.
    const QString noResult = noResultReason(outcome, kReferenceSolve);
    // The feed system must be regulated again, which shows that the blowdown check's last click
    // reached the project. The row count is tested before the loop reads the cells.
    bool filled = noResult.isEmpty() && window_->project.feedSystemType == FeedSystemType::Regulated &&
                  table->rowCount() == kMassBreakdownRows;
    QString unfilled;
    for (int row = 0; filled && row < table->rowCount(); ++row) {
        // A row counts as filled when its mass parses as a number and its share of the wet mass is
        // not the placeholder. The loop stops at the first row that fails, so the detail names
        // that one row.
        filled = std::isfinite(kgValue(table->item(row, 1)->text())) && table->item(row, 2)->text() != QLatin1String("--");
        if (!filled)
            unfilled = QStringLiteral("row %1 reads \"%2\" and \"%3\"")
                           .arg(row + 1)
                           .arg(table->item(row, 1)->text(), table->item(row, 2)->text());
    }
    // Gives an empty text for a missing cell, which kgValue turns into NaN, so the sums below can
    // be formed without further tests.
    const auto shown = [table](int row) { return table->item(row, 1) ? table->item(row, 1)->text() : QString(); };
    const bool rows = table->rowCount() == kMassBreakdownRows;
    // Rows 0 and 1 are the two propellants, row 10 the dry mass and row 11 the wet mass. With an
    // unexpected row count the three figures become NaN, the balance then fails, and the detail
    // reports the row count in place of the masses.
    const double wet = rows ? kgValue(shown(11)) : std::nan("");
    const double dry = rows ? kgValue(shown(10)) : std::nan("");
    const double propellant = rows ? kgValue(shown(0)) + kgValue(shown(1)) : std::nan("");
    // Each shown mass is rounded to 0.005 kg.
    const bool balanced = std::fabs(wet - dry - propellant) <= 0.016 &&
                          p.massSummaryValues[2]->text() == QString::number(wet - dry, 'f', 2) + QStringLiteral(" kg");
    const bool chart =
        p.massBudgetChart->barMode() && p.massBudgetChart->title().startsWith(QLatin1String("Wet Mass: "));
    // Without a result of this solve nothing is drawn or written, so the folder does not receive
    // figures that belong to the earlier solve.
    if (noResult.isEmpty()) {
        picture(QStringLiteral("definition_09_mass_budget.png"));
        scrollTo(p.massBudgetChart);
        picture(QStringLiteral("definition_10_mass_budget_chart.png"));
        writeMassBudgetFiles();
    }
    // The reason for a missing result comes first, then a wrong row count, then the masses; the
    // first unfilled row is added to whichever was chosen.
    QString detail = noResult;
    if (detail.isEmpty() && !rows)
        detail = QStringLiteral("%1 rows, not %2").arg(table->rowCount()).arg(kMassBreakdownRows);
    else if (detail.isEmpty())
        detail = QStringLiteral("wet %1, dry %2, propellant %3")
                     .arg(kgDetail(wet, shown(11)), kgDetail(dry, shown(10)),
                          std::isfinite(propellant) ? QString::number(propellant)
                                                    : QStringLiteral("\"%1\" + \"%2\"").arg(shown(0), shown(1)));
    if (!unfilled.isEmpty())
        detail += QStringLiteral("; ") + unfilled;
    checks_.report(
        QStringLiteral("mass budget: the solved reference case fills 12 rows and the chart; wet minus dry equals "
                       "the propellant"),
        filled && balanced && chart, detail);
}

void Driver::writeMassBudgetFiles()
{
    // The CSV files are made just for a run with an output folder; the checks do not depend on
    // them.
    if (out_.isEmpty())
        return;
    LiquidDefinitionPages& p = pages();
    QList<QStringList> breakdown = {
        {QStringLiteral("Component"), QStringLiteral("Mass (kg)"), QStringLiteral("% of Wet")}};
    for (int row = 0; row < p.massBreakdownTable->rowCount(); ++row)
        breakdown.append({p.massBreakdownTable->item(row, 0)->text(), p.massBreakdownTable->item(row, 1)->text(),
                          p.massBreakdownTable->item(row, 2)->text()});
    // Paired by index with the page's summary values, so the order here must follow the page's and
    // there must be at least one title per value. Index 2 is the propellant mass that
    // checkMassBudget compares with wet minus dry.
    const char* summaryTitles[] = {"Wet Mass",
                                   "Dry Mass (with margin)",
                                   "Propellant Mass",
                                   "Propellant Mass Fraction",
                                   "Mass Ratio (wet/dry)",
                                   "Total Pressurant"};
    QList<QStringList> summary = {{QStringLiteral("Card title"), QStringLiteral("Value")}};
    for (size_t i = 0; i < p.massSummaryValues.size(); ++i)
        summary.append({QString::fromLatin1(summaryTitles[i]), p.massSummaryValues[i]->text()});
    QList<QStringList> cards = {{QStringLiteral("Stack page"), QStringLiteral("Card title"), QStringLiteral("Value")}};
    // Takes the cards from the full list, including those on stack pages that are not in front;
    // the first column tells which page a card is on.
    for (const PressurizationCard& card : p.pressurizationCards)
        cards.append({QString::number(card.stackPage), QString::fromUtf8(card.title), card.value->text()});
    const QDir dir(out_);
    for (const auto& [name, rows] : {std::pair{QStringLiteral("mass_breakdown.csv"), breakdown},
                                     std::pair{QStringLiteral("mass_summary.csv"), summary},
                                     std::pair{QStringLiteral("pressurization_cards.csv"), cards}}) {
        QString error;
        // A file that cannot be written is reported as a failed check with the writer's error, and
        // the loop goes on to the next file.
        const bool written = writeSelftestCsv(dir.filePath(name), rows, &error);
        checks_.report(QStringLiteral("file: ") + name, written, QString(), error);
    }
}

void Driver::checkUnits()
{
    LiquidDefinitionPages& p = pages();
    window_->readProjectFromUi();
    // The reference value, taken from the page in SI units. The comparisons below and the final
    // restore go back to it.
    const double pascals = window_->project.chamberPressurePa;
    // The unit system is kept both in the window and in shared storage. Both are switched before
    // the labels and texts are rebuilt, so that the two do not disagree while the page is
    // refreshed.
    window_->engineeringUnitSystem = EngineeringUnitSystem::UsCustomary;
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    window_->refreshEngineeringUnitUi();
    // Writes the project's pascals into the fields anew, which turns the number in the pressure
    // field into psi to go with its changed label.
    window_->applyProjectToUi();
    show(QStringLiteral("Define"), 1);
    const bool psi = p.chamberPressureLabel->text().endsWith(QLatin1String("(psi)")) &&
                     p.chamberPressureEdit->text() == uiInputText(pascals, QStringLiteral("pressure"));
    scrollTo(p.chamberPressureEdit);
    deliverPostedEvents(1);
    picture(QStringLiteral("definition_11_engine_us.png"));
    // The shown psi read back within the display's rounding, as shown and typed again by hand.
    window_->readProjectFromUi();
    // The tolerance is relative: for a pressure of 1 MPa it allows 0.1 Pa.
    const bool same = std::fabs(window_->project.chamberPressurePa - pascals) <= 1e-7 * pascals;
    // The blank changes the field's text but not its number. A reading that returned the kept
    // value for an untouched text now has to parse the text itself.
    p.chamberPressureEdit->setText(p.chamberPressureEdit->text() + QLatin1Char(' '));
    window_->readProjectFromUi();
    const bool typed = std::fabs(window_->project.chamberPressurePa - pascals) <= 1e-7 * pascals;
    // Puts back the exact number, so that the rounding of the psi text does not stay in the
    // project when the page is rebuilt in SI units.
    window_->project.chamberPressurePa = pascals;
    window_->engineeringUnitSystem = EngineeringUnitSystem::Si;
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    window_->refreshEngineeringUnitUi();
    window_->applyProjectToUi();
    checks_.report(
        QStringLiteral("units: in US customary the chamber pressure row reads psi and the same pascals read back"),
        psi && same && typed && p.chamberPressureLabel->text().endsWith(QLatin1String("(MPa)")),
        p.chamberPressureLabel->text() + QStringLiteral(" ") + p.chamberPressureEdit->text());
}

void Driver::checkRoundTrip()
{
    const ProjectData input = everyLiquidInputChanged();
    QStringList changes;
    // Both unit systems add to the same list of changes, with the unit as the first part of the
    // path, so one report covers them and a line still tells which system it came from.
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        const QString unit = system == EngineeringUnitSystem::Si ? QStringLiteral("SI") : QStringLiteral("US");
        QList<QString> messages;
        // Messages about fields that could not be read are kept as changes too. An input rejected
        // by its page thus fails the check even if the old value remained in the project.
        const ProjectData back = window_->testProjectAfterUiRoundTrip(input, system, messages);
        for (const QString& message : messages)
            changes << unit + QStringLiteral(" read error: ") + message;
        // A field reads its text: unit fields within 1e-7, plain ones within their six digits.
        compareJson(unit, projectToJson(input), projectToJson(back), 5e-6, changes);
        // Every number field retyped by hand reads the same.
        window_->applyProjectToUi();
        // A validator marks the number fields; names and notes have none and are left alone, since
        // an added blank would be a real change of their text.
        for (QLineEdit* edit : window_->findChildren<QLineEdit*>())
            if (edit->validator())
                edit->setText(edit->text() + QLatin1Char(' '));
        window_->readProjectFromUi();
        for (const QString& message : window_->unparsableFieldMessages)
            changes << unit + QStringLiteral(" retyped read error: ") + message;
        // The comparison is with the original input and not with the first trip's result, so small
        // losses cannot add up unseen over the two readings. A text with six digits is off by at
        // most 5e-6 of its value: 0.123456789 shown as 0.123457 is off by about 1.7e-6.
        compareJson(unit + QStringLiteral(" retyped"), projectToJson(input), projectToJson(window_->project), 5e-6,
                    changes);
    }
    // Prints the first twenty differences to keep the output readable; the count in the report is
    // the full one.
    for (const QString& line : changes.mid(0, 20))
        std::printf("    %s\n", line.toUtf8().constData());
    QList<QString> messages;
    // Loads a default project in SI units, so the window does not end the run with the changed
    // inputs. The messages of this trip are not judged.
    window_->testProjectAfterUiRoundTrip(ProjectData(), EngineeringUnitSystem::Si, messages);
    checks_.report(QStringLiteral("round trip: every liquid input survives the pages in SI and US units"),
                   changes.isEmpty(), QStringLiteral("%1 changed").arg(changes.size()));
}

// Order matters in the set-up: the store must be usable before the window is built on it, and the
// dialogs must have their answers before a click can open one. A failed store ends the run as one
// failed check, without a window.
int Driver::run()
{
    beginWindowSelftest("liquid-definition-selftest", out_);
    QTemporaryDir temp{scratchFolderTemplate()};
    const SelftestStore store = prepareSelftestStore(temp, QStringLiteral("liquid_definition.sqlite3"));
    if (!store.failure.isEmpty()) {
        checks_.report(QString::fromLatin1(kSelftestStoreCheck), false, store.failure);
        return checks_.finish();
    }
    window_ = makeSiSelftestWindow(store.path);
    window_->applyProjectToUi();
    // Local to the run, so it goes on answering modal dialogs until run() returns. Without it a
    // message box opened by a click would wait for a user and hold up the run.
    QTimer answer;
    startAnsweringModalDialogs(answer, ProgressDialogAnswer::Reject);
    showSelftestWindow(*window_);

    checkEngineReferenceCase();
    checkCoupledControls();
    checkInjectorGeometry();
    checkOxidizerSearch();
    checkRegenOff();
    checkLibrary();
    checkPressurizationWithoutResult();
    checkBlowdown();
    checkMassBudget();
    checkUnits();
    checkRoundTrip();

    return finishWindowSelftest(checks_, window_);
}

} // namespace

// Has to grow with the liquid inputs: a field left at its default would pass the round trip even
// if its page lost it. The comparison goes through the project's JSON, so a field must also be
// written there to be covered.
ProjectData everyLiquidInputChanged()
{
    ProjectData p;
    p.projectName = QStringLiteral("Selftest engine");
    p.customer = QStringLiteral("Kavrel test bench");
    // Contains a line break and blanks at the start and end of the second line, so a page that
    // trims or joins the notes is found out.
    p.notes = QStringLiteral("Line one\n  line two  ");
    p.solveMode = SolveMode::CoupledSteadyState;
    p.sizingMode = SizingMode::ThroatDiameter;
    p.coupledRelaxationFactor = 0.123456789;
    p.coupledMaxIterations = 137;
    p.coupledThermoFidelity = CoupledThermoFidelity::EmbeddedTable;
    p.feedBoundaryMode = FeedBoundaryMode::FixedSupplyWithEstimatedLosses;
    p.oxidizerInjectorDpFraction = 0.1777;
    p.fuelInjectorDpFraction = 0.2333;
    p.oxidizerInjectorInletPressurePa = 2345678.9;
    p.fuelInjectorInletPressurePa = 2456789.1;
    p.feedSupplyPressurePa = 3210987.6;
    p.feedSupplyLineLossFraction = 0.0765;
    p.feedSupplyValveLossFraction = 0.0432;
    // Thrust, mass flow and throat diameter are set together although the sizing mode uses one of
    // them. The two that are not in use must survive the pages as well.
    p.targetThrustN = 12345.678;
    p.knownTotalMassFlowKgS = 4.32109;
    p.knownThroatDiameterM = 0.0876543;
    p.chamberPressurePa = 912345.678;
    p.ambientPressurePa = 54321.0;
    p.expansionRatio = 37.77;
    p.thermoModelSelection = ThermoModelSelection::ChemicalEquilibrium;
    p.nozzleFlowMode = NozzleFlowMode::EquilibriumEstimate;
    p.oxidizer = QStringLiteral("LOX");
    p.fuel = QStringLiteral("RP-1");
    p.mixtureRatio = 2.345;
    p.oxidizerInletTempK = 90.17;
    p.fuelInletTempK = 288.88;
    p.feedTankPressurePa = 1777777.7;
    p.injectorPressureDropFraction = 0.18;
    p.lineLossFraction = 0.07;
    p.valveLossFraction = 0.035;
    p.tankMarginFraction = 0.066;
    p.injectorPattern = InjectorPattern::Showerhead;
    p.oxidizerDischargeCoefficient = 0.71;
    p.dischargeCoefficient = 0.71;
    p.fuelDischargeCoefficient = 0.74;
    p.injectorFaceDiameterM = 0.0912;
    p.oxidizerOrificeCount = 23;
    p.fuelOrificeCount = 29;
    p.oxidizerOrificeDiameterM = 0.00123;
    p.fuelOrificeDiameterM = 0.00111;
    p.oxidizerJetAngleDeg = 27.5;
    p.fuelJetAngleDeg = 31.25;
    p.impingementDistanceM = 0.0075;
    p.injectorLengthToDiameter = 4.4;
    p.characteristicLengthM = 0.95;
    p.contractionRatio = 3.1;
    p.chamberLengthToDiameter = 1.3;
    p.nozzleContourType = NozzleContourType::Conical;
    p.convergingAngleDeg = 37.0;
    p.nozzleHalfAngleDeg = 13.5;
    p.bellExitAngleDeg = 9.5;
    p.bellLengthFraction = 0.77;
    p.combustionEfficiency = 0.955;
    p.nozzleEfficiency = 0.975;
    // Cooling is off while the channel fields below get values of their own. Those fields are
    // disabled in this state, as checkRegenOff shows, and the round trip requires them to be read
    // back all the same.
    p.regenCoolingEnabled = false;
    p.regenCoolantSource = QStringLiteral("oxidizer");
    p.wallMaterial = QStringLiteral("CuCrZr");
    p.hotWallThicknessM = 0.0011;
    p.channelWidthM = 0.0023;
    p.channelDepthM = 0.0031;
    p.landWidthM = 0.0012;
    p.jacketThicknessM = 0.0021;
    p.channelCount = 64;
    p.coolantInletTempK = 110.5;
    p.filmCoolingEnabled = true;
    p.filmCoolingFuelFraction = 0.0345;
    p.filmCoolingInletTempK = 301.25;
    // One feed system is selected, but the inputs of the regulated and pump-fed systems are
    // changed too, so that values on the stack pages not in front are compared as well.
    p.feedSystemType = FeedSystemType::Blowdown;
    p.burnDurationS = 42.5;
    p.blowdownUllageFraction = 0.234;
    p.blowdownPolytropicIndex = 1.31;
    p.blowdownPressurantGas = QStringLiteral("He");
    p.blowdownUllageTempK = 280.4;
    p.regulatedPressurantGas = QStringLiteral("GN2");
    p.regulatedBottlePressPa = 27654321.0;
    p.regulatedBottleTempK = 285.5;
    p.regulatedUllageFraction = 0.045;
    p.pumpFedCycle = QStringLiteral("Expander");
    p.pumpInletPressPa = 345678.0;
    p.turbopumpEfficiency = 0.71;
    p.massBudget.tankMaterial = QStringLiteral("CFRP");
    p.massBudget.tankSpherical = false;
    p.massBudget.safetyFactor = 1.4;
    p.massBudget.fittingFactor = 1.15;
    p.massBudget.engineRegressionMultiplier = 0.93;
    p.massBudget.feedHardwareFraction = 0.31;
    p.massBudget.massMarginFraction = 0.137;
    return p;
}

int runLiquidDefinitionSelftest(const QString& outputDirectory)
{
    Driver driver(outputDirectory);
    return driver.run();
}

// Entry for the command line: the value of the option becomes the output folder. With an empty
// path the CSV files are left out.
int runLiquidDefinitionSelftestMode(const CliContext& context)
{
    return runLiquidDefinitionSelftest(pathOptionValue(context.arguments, QStringLiteral("--liquid-definition-selftest")));
}

} // namespace thlm
