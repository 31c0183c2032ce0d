// Showing the project's solid inputs on the Motor, Propellant and Grain pages.
#include "app/window/main_window.h"

#include "ui/number_field.h"
#include "ui/page_building.h"
#include "pages/solid/grain_table.h"
#include "pages/solid/solid_field_values.h"
#include "pages/solid/solid_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace thlm {

namespace {

bool siUnits() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }

// A propellant value in 'g' format with ten significant digits ("0" for zero).
void showPropellantValue(QLineEdit* edit, double value, bool emptyWhenZero = false)
{
    // Viscosity is the value shown with emptyWhenZero, so a viscosity of 0 leaves its field blank
    // while any other zero is written out.
    uiShowText(edit, emptyWhenZero && value == 0.0 ? QString() : QString::number(value, 'g', 10));
}

// One choice for the units of a burn rate coefficient: the text is shown and the key is stored as
// the entry's data. Keys must equal those of burnRateCoefficientBasisKey, as a range's basis is
// found in the list by its key; one that differs would leave the first entry selected.
struct BasisItem {
    const char* text;
    const char* key;
};
constexpr BasisItem kBasisItems[] = {{"r in mm/s, p in MPa", "mm_s_mpa"},
                                     {"r in in/s, p in psi", "in_s_psi"},
                                     {"r in m/s, p in Pa", "m_s_pa"}};

} // namespace

// Fills the solid pages from the project, field by field, then rebuilds the grain table and goes
// on to the port editor, the propellant and the grain summary. It writes only to widgets and
// leaves the project's inputs alone.
void MainWindow::applySolidToUi()
{
    // The throat field stands for the whole set of widgets: until it exists nothing is shown, and
    // the call does nothing.
    if (!solidPages || !solidPages->throatDiameterEdit)
        return;
    SolidPages& sp = *solidPages;
    // The earlier value is put back at the end rather than false. The row and propellant methods
    // called from here raise and restore the same flag, and a plain false from one of them would
    // lower it while the rest is still being filled.
    const bool saved = applyingProjectToUi;
    applyingProjectToUi = true;
    const SolidMotorInputs& in = project.solid;
    const QString length = QStringLiteral("length"), pressure = QStringLiteral("pressure");
    showSolidPositiveCellText(sp.impulseTargetEdit, in.sizing.totalImpulseNs, QStringLiteral("impulse"));
    showSolidPositiveCellText(sp.burnTimeTargetEdit, in.sizing.burnTimeS, QString());
    showSolidPositiveCellText(sp.pressureLimitEdit, in.sizing.maxChamberPressurePa, pressure);
    showSolidPositiveCellText(sp.grainDiameterTargetEdit, in.sizing.grainOuterDiameterM, length);
    showSolidCellText(sp.throatDiameterEdit, in.throatDiameterM, length);
    showSolidGeneral(sp.expansionRatioEdit, in.expansionRatio, 6);
    showSolidCellText(sp.ambientPressureEdit, project.ambientPressurePa, pressure);
    showSolidGeneral(sp.cStarEfficiencyEdit, in.cStarEfficiency, 6);
    showSolidGeneral(sp.nozzleEfficiencyEdit, in.nozzleEfficiency, 6);
    showSolidGeneral(sp.divergentAngleEdit, in.nozzleHalfAngleDeg, 6);
    showSolidGeneral(sp.convergentAngleEdit, in.convergingAngleDeg, 6);
    showSolidPositiveCellText(sp.hardwareMassEdit, in.hardwareMassKg, QStringLiteral("mass"));
    sp.ignitionCheck->setChecked(in.ignitionAndTailoff);
    const MotorCaseInputs& c = in.motorCase;
    showSolidPositiveCellText(sp.caseWallEdit, c.wallThicknessM, length);
    showSolidPositiveCellText(sp.caseInnerDiameterEdit, c.innerDiameterM, length);
    showSolidPositiveCellText(sp.caseYieldEdit, c.yieldStrengthPa, pressure);
    showSolidPositiveCellText(sp.caseUltimateEdit, c.ultimateStrengthPa, pressure);
    showSolidGeneral(sp.caseYieldFactorEdit, c.yieldFactor, 6);
    showSolidGeneral(sp.caseUltimateFactorEdit, c.ultimateFactor, 6);
    sp.caseMaterialEdit->setText(c.material);
    sp.solidImpulseLabel->setText(QStringLiteral("Total impulse (%1\u00b7s)").arg(siUnits() ? QStringLiteral("N") : QStringLiteral("lbf")));
    sp.solidHardwareMassLabel->setText(siUnits() ? QStringLiteral("Hardware mass (kg)") : QStringLiteral("Hardware mass (lb)"));

    QTableWidget* table = sp.solidGrainTable;
    // Labels come before the tool tip, because setting them creates the header items that
    // horizontalHeaderItem then finds.
    table->setHorizontalHeaderLabels(solidGrainHeaders());
    if (QTableWidgetItem* header = table->horizontalHeaderItem(GrainCoreColumn))
        header->setToolTip(QStringLiteral("Bore diameter. For a star port, the diameter across the valleys."));
    // The table is emptied and built anew, so no cell or port data of the previous project stays
    // behind.
    table->setRowCount(0);
    for (const SolidGrainSegment& segment : in.segments)
        appendSolidGrainRow(segment);
    // The first segment becomes the current row before the port editor is loaded. A grain without
    // segments has no cell to select.
    if (table->rowCount() > 0)
        table->setCurrentCell(0, 0);
    loadSolidPortEditor();
    applySolidPropellantToUi();
    updateSolidGrainSummary();
    applyingProjectToUi = saved;
}

// Tells three cases apart. An id that is found shows the built-in entry's values; an id that is
// not found shows the project's own stored values, locked; no id shows the stored values, open to
// editing.
void MainWindow::applySolidPropellantToUi()
{
    if (!solidPages || !solidPages->solidPropellantCombo)
        return;
    SolidPages& sp = *solidPages;
    const bool saved = applyingProjectToUi;
    applyingProjectToUi = true;
    const SolidPropellant& own = project.solid.propellant;
    const QString id = own.builtInId.trimmed();
    const bool namesBuiltIn = !id.isEmpty();
    const SolidPropellant* builtIn = namesBuiltIn ? findBuiltInSolidPropellant(id) : nullptr;
    // From here on the fields read shown, so a built-in entry is displayed from the program's
    // table even where the project's stored numbers differ.
    const SolidPropellant& shown = builtIn ? *builtIn : own;

    QComboBox* combo = sp.solidPropellantCombo;
    {
        // Clearing and refilling would emit an index change for entries that are only passing
        // through. Signals are blocked just for this scope.
        const QSignalBlocker block(combo);
        combo->clear();
        for (const SolidPropellant& p : builtInSolidPropellants())
            combo->addItem(p.name, p.builtInId);
        addMaterialLibraryItems(MaterialKind::SolidPropellant, combo);
        combo->addItem(QStringLiteral("User-defined"), QString());
        // When neither lookup finds an entry the index is negative and the last entry is taken.
        // That has to be "User-defined", so nothing may be added after it.
        const int index = builtIn ? combo->findData(builtIn->builtInId)
                                  : materialLibraryComboIndex(MaterialKind::SolidPropellant, combo);
        combo->setCurrentIndex(index >= 0 ? index : combo->count() - 1);
    }
    sp.propellantNameEdit->setText(shown.name);
    showPropellantValue(sp.densityEdit, shown.densityKgM3);
    showPropellantValue(sp.gammaEdit, shown.gamma);
    showPropellantValue(sp.cStarEdit, shown.cStarMS);
    showPropellantValue(sp.flameTemperatureEdit, shown.flameTemperatureK);
    showPropellantValue(sp.molecularMassEdit, shown.molecularWeightKgKmole);
    showPropellantValue(sp.viscosityEdit, shown.gasViscosityPaS, true);
    sp.densitySourceEdit->setText(shown.densitySource);
    sp.gammaSourceEdit->setText(shown.gammaSource);
    sp.cStarSourceEdit->setText(shown.cStarSource);
    sp.flameTemperatureSourceEdit->setText(shown.flameTemperatureSource);
    sp.molecularMassSourceEdit->setText(shown.molecularWeightSource);
    sp.viscositySourceEdit->setText(shown.gasViscositySource);

    QTableWidget* table = sp.solidRangeTable;
    const QString p = siUnits() ? QStringLiteral("MPa") : QStringLiteral("psi");
    table->setHorizontalHeaderLabels({QStringLiteral("From (%1)").arg(p), QStringLiteral("To (%1)").arg(p),
                                      QStringLiteral("a"), QStringLiteral("Units of a"), QStringLiteral("n"),
                                      QStringLiteral("Source")});
    table->setRowCount(0);
    for (const BurnRateRange& range : shown.burnRateRanges)
        appendSolidRangeRow(range);

    // Locking follows namesBuiltIn, not builtIn, so an unknown id locks the values too. The cursor
    // goes to the start so that a long source text shows its beginning.
    for (QLineEdit* edit : sp.solidPropellantEdits) {
        edit->setReadOnly(namesBuiltIn);
        edit->setCursorPosition(0);
    }
    // Edit triggers govern items only. The unit boxes in column 3 are cell widgets, so the loop
    // below disables them one by one.
    table->setEditTriggers(namesBuiltIn ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    for (int row = 0; row < table->rowCount(); ++row)
        if (QWidget* unit = table->cellWidget(row, 3))
            unit->setEnabled(!namesBuiltIn);
    sp.addRangeButton->setEnabled(!namesBuiltIn);
    sp.removeRangeButton->setEnabled(!namesBuiltIn);

    // The order matters: the library match is tested before the general user-defined note, which
    // would otherwise hide it. The last branch is left for an id that names no entry of this
    // build.
    if (builtIn)
        sp.solidPropellantNoteLabel->setText(builtIn->notes.isEmpty()
                                                 ? QStringLiteral("Built-in entry. Choose User-defined to edit a copy.")
                                                 : builtIn->notes + QStringLiteral(" Choose User-defined to edit a copy."));
    else if (!namesBuiltIn && materialLibraryMatch(MaterialKind::SolidPropellant) >= 0)
        sp.solidPropellantNoteLabel->setText(materialLibraryNote(MaterialKind::SolidPropellant));
    else if (!namesBuiltIn)
        sp.solidPropellantNoteLabel->setText(
            QStringLiteral("User-defined entry. KVR has not checked these values against their sources."));
    else
        sp.solidPropellantNoteLabel->setText(QStringLiteral("This project names the built-in entry \"%1\", which this "
                                                            "build does not have. Choose another entry or User-defined.")
                                                 .arg(id));
    updateMaterialLibraryButtons(MaterialKind::SolidPropellant);
    applyingProjectToUi = saved;
}

// Adds one burn rate row at the end of the table. Columns 0, 1, 2, 4 and 5 get text items, while
// column 3 gets a combo box that the table owns from setCellWidget on.
void MainWindow::appendSolidRangeRow(const BurnRateRange& range)
{
    QTableWidget* table = solidPages->solidRangeTable;
    const bool saved = applyingProjectToUi;
    applyingProjectToUi = true;
    const int row = table->rowCount();
    table->insertRow(row);
    const QString pressure = QStringLiteral("pressure");
    // Pressures are converted to display units, but the coefficient and exponent below are written
    // as stored, because the box in column 3 names the coefficient's own units.
    for (const auto& [column, pa] : {std::pair{0, range.minPressurePa}, std::pair{1, range.maxPressurePa}}) {
        table->setItem(row, column, new QTableWidgetItem(numberCellText(solidDisplayValue(pa, pressure))));
    }
    for (const auto& [column, value] : {std::pair{2, range.coefficient}, std::pair{4, range.exponent}}) {
        table->setItem(row, column, new QTableWidgetItem(QString::number(value, 'g', 10)));
    }
    table->setItem(row, 5, new QTableWidgetItem(range.source));
    auto* unit = new QComboBox;
    // A basis not given has an empty key, which adds an extra first entry and selects it. A range
    // with a known basis does not get that entry, so it cannot be set back to "not given" here.
    const QString key = range.coefficientBasis == BurnRateCoefficientBasis::NotGiven
                            ? QString()
                            : burnRateCoefficientBasisKey(range.coefficientBasis);
    if (key.isEmpty())
        unit->addItem(QStringLiteral("Not given: choose a basis"), QString());
    for (const BasisItem& item : kBasisItems)
        unit->addItem(QString::fromLatin1(item.text), QString::fromLatin1(item.key));
    const int index = unit->findData(key);
    unit->setCurrentIndex(index >= 0 ? index : 0);
    // Taken from the project rather than from the caller, so a row added outside
    // applySolidPropellantToUi is locked or open by the same rule.
    unit->setEnabled(project.solid.propellant.builtInId.trimmed().isEmpty());
    // activated is emitted when the user picks an entry, not by setCurrentIndex, so filling the
    // table does not mark the case as changed.
    connect(unit, &QComboBox::activated, this, [this]() {
        markCaseDirty();
        markResultsStale();
    });
    table->setCellWidget(row, 3, unit);
    applyingProjectToUi = saved;
}

// Raises the flag itself, because writing items makes the table emit change signals. It can thus
// be called on its own or from within a larger fill.
void MainWindow::setSolidGrainRow(int row, const SolidGrainSegment& segment)
{
    const bool saved = applyingProjectToUi;
    applyingProjectToUi = true;
    writeSolidGrainRow(solidPages->solidGrainTable, row, segment);
    applyingProjectToUi = saved;
}

void MainWindow::appendSolidGrainRow(const SolidGrainSegment& segment)
{
    QTableWidget* table = solidPages->solidGrainTable;
    const bool saved = applyingProjectToUi;
    applyingProjectToUi = true;
    table->insertRow(table->rowCount());
    applyingProjectToUi = saved;
    // The new row is now the last one: a table that had 3 rows was extended at index 3, and the
    // segment is written to that index. The flag is already restored here because setSolidGrainRow
    // raises it again.
    setSolidGrainRow(table->rowCount() - 1, segment);
}

std::vector<SolidGrainSegment> MainWindow::solidGrainFromTable() const
{
    // Pages not yet built give an empty grain, the same answer readSolidGrainTable gives for a
    // null table.
    return solidPages ? readSolidGrainTable(solidPages->solidGrainTable) : std::vector<SolidGrainSegment>();
}

} // namespace thlm
