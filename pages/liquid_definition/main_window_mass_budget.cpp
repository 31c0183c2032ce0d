// The Mass Budget page: its build, the live update of the budget against the last solve, and its
// part of the project apply and read. Its inputs affect no solve and are not watched.
#include "app/window/main_window.h"

#include "ui/choice_buttons.h"
#include "ui/number_field.h"
#include "engine/pressurization.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/liquid_definition/mass_budget.h"
#include "pages/liquid_definition/mass_budget_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace thlm {

// The page is built before the loops because they connect the widgets held in p. Each signal leads
// to updateMassBudgetUi, so the budget follows the inputs without a new solve.
QWidget* MainWindow::buildMassBudgetTab()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    QWidget* page = buildMassBudgetPage(p, this);
    // The signal toggled also fires when code checks a button, so this update can run while a
    // project is being applied. No guard is needed here, since updateMassBudgetUi skips its read
    // of the widgets in that state.
    for (const QList<QPushButton*>* row : {&p.tankMaterialButtons, &p.tankShapeButtons})
        for (QPushButton* button : *row)
            connect(button, &QPushButton::toggled, this, [this]() { updateMassBudgetUi(); });
    for (QLineEdit* edit : {p.safetyFactorEdit, p.fittingFactorEdit, p.engineMassMultiplierEdit,
                            p.feedHardwareFractionEdit, p.massMarginEdit})
        // Applying a project updates the page once at its end.
        connect(edit, &QLineEdit::textChanged, this, [this]() {
            if (!applyingProjectToUi)
                updateMassBudgetUi();
        });
    return page;
}

// Works in two stages: the widgets are stored in project.massBudget, then the budget is computed
// again from the project and the last solve. The Pressurization page and solveCase call it too,
// because the tank volumes and the thrust come from there.
void MainWindow::updateMassBudgetUi()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    // The table pointer stands for the whole page: while it is null there are no widgets to read
    // or fill.
    if (!p.massBreakdownTable)
        return;
    // While a project is being applied, some widgets still show the previous project, and reading
    // them would overwrite the values just loaded.
    if (!applyingProjectToUi) {
        MassBudgetInputs& inputs = project.massBudget;
        // With no button checked the key is invalid and the stored material stays.
        if (const QVariant key = checkedChoice(p.tankMaterialButtons, "matKey"); key.isValid())
            inputs.tankMaterial = key.toString();
        if (const QVariant key = checkedChoice(p.tankShapeButtons, "spherical"); key.isValid())
            inputs.tankSpherical = key.toBool();
        inputs.safetyFactor = uiFieldValue(p.safetyFactorEdit, QString(), inputs.safetyFactor);
        inputs.fittingFactor = uiFieldValue(p.fittingFactorEdit, QString(), inputs.fittingFactor);
        inputs.engineRegressionMultiplier =
            uiFieldValue(p.engineMassMultiplierEdit, QString(), inputs.engineRegressionMultiplier);
        inputs.feedHardwareFraction = uiFieldValue(p.feedHardwareFractionEdit, QString(), inputs.feedHardwareFraction);
        // The field is in percent and the project holds a fraction, with 100.0 as the factor
        // between them: 15 in the field is 0.15 in the project.
        inputs.massMarginFraction = uiFieldValue(p.massMarginEdit, QString(), inputs.massMarginFraction, 100.0);
    }
    // The inputs are already stored at this point, so edits made before the first solve are kept
    // although no budget can be shown.
    if (!hasResult) {
        showMassBudget(p, false, MassBudgetResult(), project.feedSystemType, QString());
        return;
    }
    // Mixes the project as it is now with the performance and feed system of the last solve, so an
    // edited burn duration changes the tanks at once.
    const PressurizationResult pressurization =
        computePressurizationResult(project, lastResult.performance, lastResult.feedSystem);
    const MassBudgetResult budget = computeMassBudget(project, lastResult, pressurization);
    // A budget is invalid either because the pressurization was not computed or because a mass
    // input is out of range. The message is passed only when the pressurization is there, so it
    // names a mass input only if that is what stops the budget.
    showMassBudget(p, true, budget, project.feedSystemType,
                   pressurization.computed ? massBudgetInputProblem(project.massBudget) : QString());
}

// Fills the widgets only and computes nothing. It relies on applyingProjectToUi being set:
// otherwise a signal from the first widget could make updateMassBudgetUi read the others, still
// old, into the project that is being shown.
void MainWindow::applyMassBudgetPage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.massBreakdownTable)
        return;
    const MassBudgetInputs& inputs = project.massBudget;
    checkChoice(p.tankMaterialButtons, "matKey", inputs.tankMaterial);
    checkChoice(p.tankShapeButtons, "spherical", inputs.tankSpherical);
    uiShowNumber(p.safetyFactorEdit, inputs.safetyFactor, NumberText::Shortest);
    uiShowNumber(p.fittingFactorEdit, inputs.fittingFactor, NumberText::Shortest);
    uiShowNumber(p.engineMassMultiplierEdit, inputs.engineRegressionMultiplier, NumberText::Shortest);
    uiShowNumber(p.feedHardwareFractionEdit, inputs.feedHardwareFraction, NumberText::Shortest);
    uiShowNumber(p.massMarginEdit, inputs.massMarginFraction, NumberText::Shortest, 100.0);
}

// Covers the same fields as the live update, but through a FieldReader that holds the window's
// lists of unparsable fields and their messages. The label given with each field identifies it to
// the user.
void MainWindow::readMassBudgetPage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.massBreakdownTable)
        return;
    const FieldReader read{unparsableFields, unparsableFieldMessages};
    MassBudgetInputs& inputs = project.massBudget;
    if (const QVariant key = checkedChoice(p.tankMaterialButtons, "matKey"); key.isValid())
        inputs.tankMaterial = key.toString();
    if (const QVariant key = checkedChoice(p.tankShapeButtons, "spherical"); key.isValid())
        inputs.tankSpherical = key.toBool();
    read.number(p.safetyFactorEdit, inputs.safetyFactor, "Mass Safety Factor");
    read.number(p.fittingFactorEdit, inputs.fittingFactor, "Fitting Factor");
    read.number(p.engineMassMultiplierEdit, inputs.engineRegressionMultiplier, "Engine Mass Multiplier");
    read.number(p.feedHardwareFractionEdit, inputs.feedHardwareFraction, "Feed Hardware Fraction");
    read.number(p.massMarginEdit, inputs.massMarginFraction, "Mass Margin (%)", 100.0);
}

} // namespace thlm
