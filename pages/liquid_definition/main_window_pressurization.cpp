// The Pressurization page: its build, the architecture, gas and cycle choices, the live update
// against the last solve, and its part of the project apply and read.
#include "app/window/main_window.h"

#include "ui/choice_buttons.h"
#include "ui/number_field.h"
#include "engine/pressurization.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/liquid_definition/pressurization_page.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace thlm {

namespace {

// Both the live update and the watch list are built from this list, so a numeric field added to
// the page must be added here to take part in either.
QList<QLineEdit*> pressurizationEdits(const LiquidDefinitionPages& p)
{
    return {p.burnDurationEdit,       p.blowdownUllageEdit,    p.blowdownPolytropicEdit,
            p.blowdownUllageTempEdit, p.bottlePressureEdit,    p.bottleTempEdit,
            p.regulatedUllageEdit,    p.pumpInletPressureEdit, p.turbopumpEfficiencyEdit};
}

} // namespace

// Wires two kinds of input: buttons store their choice in the project inside their own handlers,
// while the numeric fields are read together by updatePressurizationUi.
QWidget* MainWindow::buildPressurizationTab()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    QWidget* page = buildPressurizationPage(p, this);
    // The mass budget is sized from the same inputs: it follows every change of them.
    const auto edited = [this]() {
        // This order is needed: the first call writes the fields into the project, and the second
        // computes the budget from it. Reversed, the tanks would be sized from the values before
        // the edit.
        updatePressurizationUi();
        updateMassBudgetUi();
    };
    // buttonClicked is emitted for clicks and not when code checks a button, so applying a project
    // does not come through here and no guard is needed. The visible page is switched before the
    // results are refreshed.
    connect(p.feedTypeGroup, &QButtonGroup::buttonClicked, this, [this]() {
        const QVariant key = checkedChoice(liquidDefinition->feedTypeButtons, "feedKey");
        if (key.isValid())
            project.feedSystemType = feedSystemTypeFromKey(key.toString());
        syncPressurizationTypeUi();
        updatePressurizationUi();
        updateMassBudgetUi();
    });
    // One handler serves the three text choices: the pointer to member selects the project field
    // to write. The handler keeps the address of the button list, so that list must stay in place
    // as long as the connection; the lists are members of the liquidDefinition pages.
    const auto choice = [this, edited](QButtonGroup* group, const QList<QPushButton*>* buttons, const char* property,
                                       QString ProjectData::*field) {
        connect(group, &QButtonGroup::buttonClicked, this, [this, edited, buttons, property, field]() {
            const QVariant key = checkedChoice(*buttons, property);
            if (key.isValid())
                project.*field = key.toString();
            edited();
        });
    };
    // Blowdown and regulated systems each have their own gas field, so a choice made for one does
    // not change the other.
    choice(p.blowdownGasGroup, &p.blowdownGasButtons, "gasKey", &ProjectData::blowdownPressurantGas);
    choice(p.regulatedGasGroup, &p.regulatedGasButtons, "gasKey", &ProjectData::regulatedPressurantGas);
    choice(p.pumpCycleGroup, &p.pumpCycleButtons, "cycleKey", &ProjectData::pumpFedCycle);
    QList<QWidget*> watched;
    for (QLineEdit* edit : pressurizationEdits(p)) {
        // Applying a project updates the page once at its end.
        connect(edit, &QLineEdit::textChanged, this, [this, edited]() {
            if (!applyingProjectToUi)
                edited();
        });
        watched.append(edit);
    }
    // The buttons join the numeric fields in the watch list because the feed type, gases and cycle
    // count as solve inputs as well.
    for (const QList<QPushButton*>* row :
         {&p.feedTypeButtons, &p.blowdownGasButtons, &p.regulatedGasButtons, &p.pumpCycleButtons})
        for (QPushButton* button : *row)
            watched.append(button);
    watchSolveInputs(watched);
    return page;
}

// Uses the number of the feed system type as the page index, so the pages of the stack must stand
// in the order of that enum. A number outside 0 to 2 leaves the current page showing.
void MainWindow::syncPressurizationTypeUi()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    const int type = int(project.feedSystemType);
    if (p.pressurizationStack && type >= 0 && type <= 2)
        p.pressurizationStack->setCurrentIndex(type);
}

// Stores the numeric fields, computes from the project and the last solve, and shows the result.
// It does not refresh the mass budget: a caller that needs both calls updateMassBudgetUi
// afterwards.
void MainWindow::updatePressurizationUi()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.pressurizationStack)
        return;
    // While a project is being applied, fields not yet filled still hold old values that must not
    // reach the project. The buttons are not read here, since their handlers have already stored
    // each click.
    if (!applyingProjectToUi) {
        const QString pressure = QStringLiteral("pressure"), temperature = QStringLiteral("temperature");
        project.burnDurationS = uiFieldValue(p.burnDurationEdit, QString(), project.burnDurationS);
        project.blowdownUllageFraction = uiFieldValue(p.blowdownUllageEdit, QString(), project.blowdownUllageFraction);
        project.blowdownPolytropicIndex =
            uiFieldValue(p.blowdownPolytropicEdit, QString(), project.blowdownPolytropicIndex);
        // The pressure and temperature fields pass the name of their quantity, as the project
        // holds them in Pa and K; the other fields pass none.
        project.blowdownUllageTempK = uiFieldValue(p.blowdownUllageTempEdit, temperature, project.blowdownUllageTempK);
        project.regulatedBottlePressPa = uiFieldValue(p.bottlePressureEdit, pressure, project.regulatedBottlePressPa);
        project.regulatedBottleTempK = uiFieldValue(p.bottleTempEdit, temperature, project.regulatedBottleTempK);
        project.regulatedUllageFraction =
            uiFieldValue(p.regulatedUllageEdit, QString(), project.regulatedUllageFraction);
        project.pumpInletPressPa = uiFieldValue(p.pumpInletPressureEdit, pressure, project.pumpInletPressPa);
        project.turbopumpEfficiency = uiFieldValue(p.turbopumpEfficiencyEdit, QString(), project.turbopumpEfficiency);
    }
    // Before the first solve there is no performance or feed system to work from, so a default
    // result is shown with the flag false. Afterwards, edits are combined with the last solve and
    // show without a new one.
    const PressurizationResult result =
        hasResult ? computePressurizationResult(project, lastResult.performance, lastResult.feedSystem)
                  : PressurizationResult();
    showPressurizationResult(p, hasResult, result);
}

// Copies the project into the widgets without computing anything; updatePressurizationUi does that
// separately.
void MainWindow::applyPressurizationPage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.pressurizationStack)
        return;
    const QString pressure = QStringLiteral("pressure"), temperature = QStringLiteral("temperature");
    checkChoice(p.feedTypeButtons, "feedKey", feedSystemTypeKey(project.feedSystemType));
    uiShowNumber(p.burnDurationEdit, project.burnDurationS);
    uiShowNumber(p.blowdownUllageEdit, project.blowdownUllageFraction);
    uiShowNumber(p.blowdownPolytropicEdit, project.blowdownPolytropicIndex);
    uiShowInput(p.blowdownUllageTempEdit, project.blowdownUllageTempK, temperature);
    // Gas names are matched without regard to case, so a project that spells a gas in other
    // capitals still finds its button. The cycle below is matched without that option.
    checkChoice(p.blowdownGasButtons, "gasKey", project.blowdownPressurantGas, Qt::CaseInsensitive);
    uiShowInput(p.bottlePressureEdit, project.regulatedBottlePressPa, pressure);
    uiShowInput(p.bottleTempEdit, project.regulatedBottleTempK, temperature);
    uiShowNumber(p.regulatedUllageEdit, project.regulatedUllageFraction);
    checkChoice(p.regulatedGasButtons, "gasKey", project.regulatedPressurantGas, Qt::CaseInsensitive);
    uiShowInput(p.pumpInletPressureEdit, project.pumpInletPressPa, pressure);
    uiShowNumber(p.turbopumpEfficiencyEdit, project.turbopumpEfficiency);
    checkChoice(p.pumpCycleButtons, "cycleKey", project.pumpFedCycle);
    // Checking a button from code emits no buttonClicked, so the handler that normally switches
    // the stack does not run and the page must be set here.
    syncPressurizationTypeUi();
}

// Unlike the live update, this reads the buttons as well as the fields, and goes through a
// FieldReader that holds the window's lists of unparsable fields and messages.
void MainWindow::readPressurizationPage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.pressurizationStack)
        return;
    const FieldReader read{unparsableFields, unparsableFieldMessages};
    const QString pressure = QStringLiteral("pressure"), temperature = QStringLiteral("temperature");
    // The buttons carry text keys while the project holds an enum, so the key is converted back
    // here; applyPressurizationPage does the opposite with feedSystemTypeKey.
    if (const QVariant key = checkedChoice(p.feedTypeButtons, "feedKey"); key.isValid())
        project.feedSystemType = feedSystemTypeFromKey(key.toString());
    read.number(p.burnDurationEdit, project.burnDurationS, "Burn Duration");
    read.number(p.blowdownUllageEdit, project.blowdownUllageFraction, "Blowdown Ullage Fraction");
    read.number(p.blowdownPolytropicEdit, project.blowdownPolytropicIndex, "Blowdown Polytropic Index");
    read.input(p.blowdownUllageTempEdit, temperature, project.blowdownUllageTempK, "Blowdown Ullage Temperature");
    // If no gas button is checked, the gas name already in the project is kept rather than
    // cleared. The regulated gas and the pump cycle follow the same rule.
    if (const QVariant key = checkedChoice(p.blowdownGasButtons, "gasKey"); key.isValid())
        project.blowdownPressurantGas = key.toString();
    read.input(p.bottlePressureEdit, pressure, project.regulatedBottlePressPa, "Bottle Pressure");
    read.input(p.bottleTempEdit, temperature, project.regulatedBottleTempK, "Bottle Temperature");
    read.number(p.regulatedUllageEdit, project.regulatedUllageFraction, "Regulated Ullage Fraction");
    if (const QVariant key = checkedChoice(p.regulatedGasButtons, "gasKey"); key.isValid())
        project.regulatedPressurantGas = key.toString();
    read.input(p.pumpInletPressureEdit, pressure, project.pumpInletPressPa, "Pump Inlet Pressure");
    read.number(p.turbopumpEfficiencyEdit, project.turbopumpEfficiency, "Turbopump Efficiency");
    if (const QVariant key = checkedChoice(p.pumpCycleButtons, "cycleKey"); key.isValid())
        project.pumpFedCycle = key.toString();
}

} // namespace thlm
