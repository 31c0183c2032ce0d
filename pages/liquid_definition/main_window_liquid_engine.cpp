// The liquid Engine page: its build, the solve-method, feed-boundary and sizing-basis
// synchronisation, the known-input emphasis, and its part of the project apply and read.
#include "app/window/main_window.h"

#include "ui/choice_buttons.h"
#include "ui/field_reading.h"
#include "ui/number_field.h"
#include "ui/page_building.h"
#include "pages/liquid_definition/engine_page.h"
#include "pages/liquid_definition/hardware_page.h"
#include "pages/liquid_definition/liquid_choice_labels.h"
#include "pages/liquid_definition/liquid_definition_pages.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <cmath>
#include <limits>

namespace thlm {

namespace {

// A list of buttons does not convert to a list of widgets by itself, so the pointers are copied
// one by one into the type watchSolveInputs takes.
QList<QWidget*> widgets(const QList<QPushButton*>& buttons) { return QList<QWidget*>(buttons.begin(), buttons.end()); }

// Only this exact key gives 1. Others, an empty one included, give 0, so callers test the key's
// validity first where a missing choice must not change the project.
int nozzleFlowFromKey(const QVariant& key) { return key.toString() == QLatin1String("equilibrium_estimate") ? 1 : 0; }

} // namespace

// Builds the page, then wires it. The clicks of the three choices that alter the layout go to the
// sync methods, while the other choices write straight to the project. What comes back is the
// scroll area around the page, so this is the widget to put in a tab.
QWidget* MainWindow::buildSizingTab()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    QWidget* page = buildEnginePage(p, project, this);
    // The window keeps its own pointer to the same label, so both names write to one widget.
    inputWarningLabel = p.inputWarningLabel;

    // The group signals user clicks only. A button checked by the program, as applyEnginePage
    // does, does not come back through these handlers.
    connect(p.solveModeGroup, &QButtonGroup::buttonClicked, this, [this]() { syncSolveModeUi(); });
    connect(p.feedBoundaryGroup, &QButtonGroup::buttonClicked, this, [this]() { syncFeedBoundaryUi(); });
    connect(p.sizingModeGroup, &QButtonGroup::buttonClicked, this, [this]() { syncSizingModeUi(); });
    connect(p.thermoFidelityGroup, &QButtonGroup::buttonClicked, this, [this]() {
        LiquidDefinitionPages& pages = *liquidDefinition;
        // An invalid key means that no button is checked; the project then keeps its value, and
        // the note is still written from it.
        const QVariant key = checkedChoice(pages.thermoFidelityButtons, "thermoFidelityKey");
        if (key.isValid())
            project.coupledThermoFidelity = coupledThermoFidelityFromKey(key.toString());
        pages.thermoFidelityNoteLabel->setText(thermoFidelityNoteText(int(project.coupledThermoFidelity)));
    });
    connect(p.thermoSourceGroup, &QButtonGroup::buttonClicked, this, [this]() {
        const QVariant key = checkedChoice(liquidDefinition->thermoSourceButtons, "thermoKey");
        if (key.isValid())
            project.thermoModelSelection = thermoModelSelectionFromKey(key.toString());
    });
    connect(p.nozzleFlowGroup, &QButtonGroup::buttonClicked, this, [this]() {
        const QVariant key = checkedChoice(liquidDefinition->nozzleFlowButtons, "nozzleFlowKey");
        if (key.isValid())
            project.nozzleFlowMode = NozzleFlowMode(nozzleFlowFromKey(key));
    });
    connect(p.autoEpsButton, &QPushButton::clicked, this, [this]() { runFindMatchedEps(); });

    // Editable fields and choice buttons are both registered, so a new input of this page has to
    // be added here as well to be watched.
    watchSolveInputs({p.relaxationFactorEdit, p.maxIterationsEdit, p.oxidizerDpFractionEdit, p.fuelDpFractionEdit,
                      p.oxidizerInletPressureEdit, p.fuelInletPressureEdit, p.supplyPressureEdit, p.supplyLineLossEdit,
                      p.supplyValveLossEdit, p.targetThrustEdit, p.knownMassFlowEdit, p.knownThroatDiameterEdit,
                      p.chamberPressureEdit, p.ambientPressureEdit, p.expansionRatioEdit});
    for (const QList<QPushButton*>* row : {&p.solveModeButtons, &p.thermoFidelityButtons, &p.feedBoundaryButtons,
                                           &p.sizingModeButtons, &p.thermoSourceButtons, &p.nozzleFlowButtons})
        watchSolveInputs(widgets(*row));
    return wrapInScrollArea(page);
}

// Works in both directions: a checked button first overwrites the project's mode, then the
// project's mode is checked on the buttons and drives everything else. Code that changes the
// project directly must therefore check the matching button before calling this, as
// applyEnginePage does, or the old button wins.
void MainWindow::syncSolveModeUi()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (p.solveModeButtons.isEmpty())
        return;
    const QVariant key = checkedChoice(p.solveModeButtons, "solveModeKey");
    if (key.isValid())
        project.solveMode = solveModeFromKey(key.toString());
    // Matters when no button was checked: the row then shows the project's own mode.
    checkChoice(p.solveModeButtons, "solveModeKey", solveModeKey(project.solveMode));
    const bool coupled = project.solveMode == SolveMode::CoupledSteadyState;
    p.coupledControlsPanel->setVisible(coupled);
    p.feedBoundaryCard->setVisible(coupled);
    // The feed boundary card is hidden in the other mode, so its stack and note are brought up to
    // date only when it is about to be seen.
    if (coupled)
        syncFeedBoundaryUi();
    // The row keeps its unit: the base label changes, and a change of unit system relabels it.
    const QString base = chamberPressureBaseLabel(coupled);
    // The property is stored before the text is made, so that a later relabelling starts from the
    // new base and not from the previous mode's.
    p.chamberPressureLabel->setProperty("baseLabel", base);
    p.chamberPressureLabel->setText(unitLabelFor(base, p.chamberPressureLabel->property("unitKind").toString()));
    p.solveModeNoteLabel->setText(solveModeNoteText(coupled));
    // The boxed style is made from the current theme's colours, so a theme change needs another
    // run to recolour it.
    p.solveModeNoteLabel->setStyleSheet(
        coupled ? boxedNoteStyle(themeTokens(effectiveAppearanceForMode(appearanceMode))) : plainNoteStyle());
    // This label lies outside the page and may not exist yet. syncSizingModeUi writes the same
    // text, so the two formats have to stay alike.
    if (homeCaseSizingLabel)
        homeCaseSizingLabel->setText(QStringLiteral("Sizing mode: ") + sizingModeLabel(int(project.sizingMode)) +
                                     QStringLiteral("  \u2022  ") + solveMethodText(int(project.solveMode)));
}

// Follows the same order as syncSolveModeUi: the checked button sets the project, then the project
// sets the widgets.
void MainWindow::syncFeedBoundaryUi()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (p.feedBoundaryButtons.isEmpty())
        return;
    const QVariant key = checkedChoice(p.feedBoundaryButtons, "feedBoundaryKey");
    if (key.isValid())
        project.feedBoundaryMode = feedBoundaryModeFromKey(key.toString());
    checkChoice(p.feedBoundaryButtons, "feedBoundaryKey", feedBoundaryModeKey(project.feedBoundaryMode));
    const int mode = int(project.feedBoundaryMode);
    // Guards the stack index against a mode outside 0 to 2. A mode of 5, for example, shows page 0
    // and its note, while the project keeps 5.
    const int page = mode >= 0 && mode <= 2 ? mode : 0;
    p.feedBoundaryStack->setCurrentIndex(page);
    p.feedBoundaryNoteLabel->setText(feedBoundaryNoteText(page));
    p.feedBoundaryNoteLabel->setStyleSheet(
        page == 2 ? boxedNoteStyle(themeTokens(effectiveAppearanceForMode(appearanceMode))) : plainNoteStyle());
}

// Takes the basis from the checked button, then decides which known inputs can be edited. Besides
// this page it acts on the injector fields, the home label, the tabs and the nozzle fields, so a
// call can be felt well beyond the Engine page.
void MainWindow::syncSizingModeUi()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (p.sizingModeButtons.isEmpty())
        return;
    const QVariant key = checkedChoice(p.sizingModeButtons, "modeKey");
    if (key.isValid())
        project.sizingMode = sizingModeFromKey(key.toString());
    checkChoice(p.sizingModeButtons, "modeKey", sizingModeKey(project.sizingMode));
    const int basis = int(project.sizingMode);
    // At most one of these three is open. With basis 2 or 4 all are disabled, because the known
    // quantity is then entered on the Hardware page.
    p.targetThrustEdit->setEnabled(basis == 0);
    p.knownMassFlowEdit->setEnabled(basis == 1);
    p.knownThroatDiameterEdit->setEnabled(basis == 3);
    for (QLineEdit* edit : injectorGeometryFields(p))
        if (edit)
            edit->setEnabled(sizingUsesInjectorGeometry(basis));
    applySizingFieldEmphasis();
    if (homeCaseSizingLabel)
        homeCaseSizingLabel->setText(QStringLiteral("Sizing mode: ") + sizingModeLabel(basis) +
                                     QStringLiteral("  \u2022  ") + solveMethodText(int(project.solveMode)));
    p.sizingModeNoteLabel->setText(sizingModeNoteText(basis));
    // Takes the user to the fields the basis needs: 2 opens Hardware tab 1, and 4 opens tab 0.
    // This happens on every call with such a basis, not just after a click, so calling this method
    // merely to refresh the page also moves the tabs. Only basis 2 switches the main tabs too.
    if (p.hardwareTabs) {
        if (basis == 2) {
            p.hardwareTabs->setCurrentIndex(1);
            if (mainTabs)
                mainTabs->setCurrentIndex(1);
            if (defineTabs)
                defineTabs->setCurrentIndex(3);
        } else if (basis == 4) {
            p.hardwareTabs->setCurrentIndex(0);
            if (defineTabs)
                defineTabs->setCurrentIndex(3);
        }
    }
    // Runs for every basis, after the fields above are set, so the contour has the last word on
    // the nozzle fields.
    applyNozzleContourEnabling(p, project.nozzleContourType);
}

// Marks as known the same fields that syncSizingModeUi enables, by the same tests on the basis; a
// change to one needs the other. It is separate because it changes styles alone and can run again
// for a new theme without moving tabs.
void MainWindow::applySizingFieldEmphasis()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.targetThrustEdit)
        return;
    const ThemeTokens tokens = themeTokens(effectiveAppearanceForMode(appearanceMode));
    const int basis = int(project.sizingMode);
    const auto style = [&](QLineEdit* edit, bool emphasised) {
        if (edit)
            edit->setStyleSheet(sizingFieldStyle(emphasised, tokens));
    };
    style(p.targetThrustEdit, basis == 0);
    style(p.knownMassFlowEdit, basis == 1);
    style(p.knownThroatDiameterEdit, basis == 3);
    for (QLineEdit* edit : injectorGeometryFields(p))
        style(edit, sizingUsesInjectorGeometry(basis));
}

// Copies the project into the widgets. It checks buttons and fills fields but does not show, hide
// or enable anything; that is left to the sync methods. Because the buttons are already right when
// those run, they read back the project's own values.
void MainWindow::applyEnginePage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (p.solveModeButtons.isEmpty())
        return;
    checkChoice(p.solveModeButtons, "solveModeKey", solveModeKey(project.solveMode));
    checkChoice(p.thermoFidelityButtons, "thermoFidelityKey", coupledThermoFidelityKey(project.coupledThermoFidelity));
    checkChoice(p.feedBoundaryButtons, "feedBoundaryKey", feedBoundaryModeKey(project.feedBoundaryMode));
    checkChoice(p.sizingModeButtons, "modeKey", sizingModeKey(project.sizingMode));
    checkChoice(p.thermoSourceButtons, "thermoKey", thermoModelSelectionKey(project.thermoModelSelection));
    checkChoice(p.nozzleFlowButtons, "nozzleFlowKey", nozzleFlowModeKey(project.nozzleFlowMode));
    // Plain ratios and factors go through uiShowNumber. Values with a dimension go through
    // uiShowInput with the name of their unit kind, as the project holds them in the fixed units
    // its member names end in.
    uiShowNumber(p.relaxationFactorEdit, project.coupledRelaxationFactor);
    uiShowCount(p.maxIterationsEdit, project.coupledMaxIterations);
    uiShowNumber(p.oxidizerDpFractionEdit, project.oxidizerInjectorDpFraction);
    uiShowNumber(p.fuelDpFractionEdit, project.fuelInjectorDpFraction);
    uiShowInput(p.oxidizerInletPressureEdit, project.oxidizerInjectorInletPressurePa, QStringLiteral("pressure"));
    uiShowInput(p.fuelInletPressureEdit, project.fuelInjectorInletPressurePa, QStringLiteral("pressure"));
    uiShowInput(p.supplyPressureEdit, project.feedSupplyPressurePa, QStringLiteral("pressure"));
    uiShowNumber(p.supplyLineLossEdit, project.feedSupplyLineLossFraction);
    uiShowNumber(p.supplyValveLossEdit, project.feedSupplyValveLossFraction);
    uiShowInput(p.targetThrustEdit, project.targetThrustN, QStringLiteral("force"));
    uiShowInput(p.knownMassFlowEdit, project.knownTotalMassFlowKgS, QStringLiteral("mass_flow"));
    uiShowInput(p.knownThroatDiameterEdit, project.knownThroatDiameterM, QStringLiteral("length"));
    uiShowInput(p.chamberPressureEdit, project.chamberPressurePa, QStringLiteral("pressure"));
    uiShowInput(p.ambientPressureEdit, project.ambientPressurePa, QStringLiteral("pressure"));
    uiShowNumber(p.expansionRatioEdit, project.expansionRatio);
    // Checking a button from code triggers no click handler, so the note has to be refreshed here.
    p.thermoFidelityNoteLabel->setText(thermoFidelityNoteText(int(project.coupledThermoFidelity)));
}

// The reverse of applyEnginePage: each choice and field goes back into the project. A row without
// a checked button leaves its value as it was, and an unbuilt page leaves the whole project
// untouched.
void MainWindow::readEnginePage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (p.solveModeButtons.isEmpty())
        return;
    // The reader works on the window's two lists, so unreadable fields of this page join those
    // already noted there.
    const FieldReader read{unparsableFields, unparsableFieldMessages};
    if (const QVariant key = checkedChoice(p.sizingModeButtons, "modeKey"); key.isValid())
        project.sizingMode = sizingModeFromKey(key.toString());
    if (const QVariant key = checkedChoice(p.solveModeButtons, "solveModeKey"); key.isValid())
        project.solveMode = solveModeFromKey(key.toString());
    read.number(p.relaxationFactorEdit, project.coupledRelaxationFactor, "Under-relaxation factor");
    // Read as a double first, because the project's count is an integer. Starting from the current
    // count means that a read that leaves the variable alone writes the same number back.
    double iterations = project.coupledMaxIterations;
    // Remembering the size shows later whether this read has already noted the field, so that it
    // is not listed twice.
    const qsizetype before = unparsableFields.size();
    read.number(p.maxIterationsEdit, iterations, "Max iterations");
    // Rounded half away from zero; a count no 32-bit integer holds is not read.
    iterations = std::round(iterations);
    // The range is tested before the cast, since converting a double that does not fit is
    // undefined. An entry of 49.5 becomes 50 and is stored; 3e9 exceeds 2147483647, so the old
    // count stays and the field is noted. NaN fails both comparisons and is treated the same way.
    if (iterations >= double(std::numeric_limits<qint32>::min()) &&
        iterations <= double(std::numeric_limits<qint32>::max()))
        project.coupledMaxIterations = qint32(iterations);
    else if (unparsableFields.size() == before)
        noteUnreadableNumber(p.maxIterationsEdit, "Max iterations", unparsableFields, unparsableFieldMessages);
    if (const QVariant key = checkedChoice(p.thermoFidelityButtons, "thermoFidelityKey"); key.isValid())
        project.coupledThermoFidelity = coupledThermoFidelityFromKey(key.toString());
    if (const QVariant key = checkedChoice(p.feedBoundaryButtons, "feedBoundaryKey"); key.isValid())
        project.feedBoundaryMode = feedBoundaryModeFromKey(key.toString());
    read.number(p.oxidizerDpFractionEdit, project.oxidizerInjectorDpFraction, "Oxidizer \u0394P/Pc");
    read.number(p.fuelDpFractionEdit, project.fuelInjectorDpFraction, "Fuel \u0394P/Pc");
    // The unit kind must be the one applyEnginePage used for this field; with a different kind the
    // value would change each time it is shown and read back.
    read.input(p.oxidizerInletPressureEdit, QStringLiteral("pressure"), project.oxidizerInjectorInletPressurePa,
               "Oxidizer injector inlet P");
    read.input(p.fuelInletPressureEdit, QStringLiteral("pressure"), project.fuelInjectorInletPressurePa,
               "Fuel injector inlet P");
    read.input(p.supplyPressureEdit, QStringLiteral("pressure"), project.feedSupplyPressurePa, "Supply pressure");
    read.number(p.supplyLineLossEdit, project.feedSupplyLineLossFraction, "Line loss fraction (est.)");
    read.number(p.supplyValveLossEdit, project.feedSupplyValveLossFraction, "Valve loss fraction (est.)");
    read.input(p.targetThrustEdit, QStringLiteral("force"), project.targetThrustN, "Target Thrust");
    read.input(p.knownMassFlowEdit, QStringLiteral("mass_flow"), project.knownTotalMassFlowKgS, "Total Mass Flow");
    read.input(p.knownThroatDiameterEdit, QStringLiteral("length"), project.knownThroatDiameterM, "Throat Diameter");
    read.input(p.chamberPressureEdit, QStringLiteral("pressure"), project.chamberPressurePa, "Chamber Pressure");
    read.input(p.ambientPressureEdit, QStringLiteral("pressure"), project.ambientPressurePa, "Ambient Pressure");
    read.number(p.expansionRatioEdit, project.expansionRatio, "Expansion Ratio");
    if (const QVariant key = checkedChoice(p.thermoSourceButtons, "thermoKey"); key.isValid())
        project.thermoModelSelection = thermoModelSelectionFromKey(key.toString());
    // The cast is sound because the helper returns just 0 or 1.
    if (const QVariant key = checkedChoice(p.nozzleFlowButtons, "nozzleFlowKey"); key.isValid())
        project.nozzleFlowMode = NozzleFlowMode(nozzleFlowFromKey(key));
}

} // namespace thlm
