// Reading the solid pages into the project's solid inputs, in SI units.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "pages/solid/solid_field_values.h"
#include "pages/solid/solid_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <cmath>
#include <limits>

namespace thlm {

SolidSizingTargets MainWindow::solidTargetsFromUi() const
{
    SolidSizingTargets t;
    if (!solidPages)
        return t;
    const SolidPages& sp = *solidPages;
    t.totalImpulseNs = solidFieldValue(sp.impulseTargetEdit, QStringLiteral("impulse"), 0.0);
    t.burnTimeS = solidFieldValue(sp.burnTimeTargetEdit, QString(), 0.0);
    t.maxChamberPressurePa = solidFieldValue(sp.pressureLimitEdit, QStringLiteral("pressure"), 0.0);
    t.grainOuterDiameterM = solidFieldValue(sp.grainDiameterTargetEdit, QStringLiteral("length"), 0.0);
    return t;
}

void MainWindow::readSolidFromUi()
{
    if (!solidPages || !solidPages->throatDiameterEdit)
        return;
    const SolidPages& sp = *solidPages;
    SolidMotorInputs& in = project.solid;
    in.problems.clear();
    if (project.engineType == EngineType::Solid) {
        const auto strict = [this](QLineEdit* edit, const char* kind, double& value, const char* label) {
            value = uiReadInput(edit, QString::fromLatin1(kind), value, label, unparsableFields, unparsableFieldMessages);
        };
        strict(sp.throatDiameterEdit, "length", in.throatDiameterM, "Throat diameter");
        strict(sp.expansionRatioEdit, "", in.expansionRatio, "Expansion ratio");
        strict(sp.ambientPressureEdit, "pressure", project.ambientPressurePa, "Ambient pressure");
        strict(sp.cStarEfficiencyEdit, "", in.cStarEfficiency, "c* efficiency");
        strict(sp.nozzleEfficiencyEdit, "", in.nozzleEfficiency, "Nozzle efficiency");
        strict(sp.divergentAngleEdit, "", in.nozzleHalfAngleDeg, "Divergent half-angle");
        strict(sp.convergentAngleEdit, "", in.convergingAngleDeg, "Convergent half-angle");
        in.hardwareMassKg = solidFieldValue(sp.hardwareMassEdit, QStringLiteral("mass"), 0.0);
        in.ignitionAndTailoff = sp.ignitionCheck->isChecked();
        MotorCaseInputs& c = in.motorCase;
        c.wallThicknessM = solidFieldValue(sp.caseWallEdit, QStringLiteral("length"), 0.0);
        c.innerDiameterM = solidFieldValue(sp.caseInnerDiameterEdit, QStringLiteral("length"), 0.0);
        c.yieldStrengthPa = solidFieldValue(sp.caseYieldEdit, QStringLiteral("pressure"), 0.0);
        c.ultimateStrengthPa = solidFieldValue(sp.caseUltimateEdit, QStringLiteral("pressure"), 0.0);
        c.yieldFactor = editNumberOrZero(sp.caseYieldFactorEdit);
        if (!(c.yieldFactor > 0.0))
            c.yieldFactor = 1.25;
        c.ultimateFactor = editNumberOrZero(sp.caseUltimateFactorEdit);
        if (!(c.ultimateFactor > 0.0))
            c.ultimateFactor = 1.4;
        c.material = sp.caseMaterialEdit->text().trimmed();
        in.sizing = solidTargetsFromUi();
    }
    const std::vector<SolidGrainSegment> segments = solidGrainFromTable();
    in.segments = QList<SolidGrainSegment>(segments.begin(), segments.end());

    const QString key = sp.solidPropellantCombo->currentData().toString();
    if (!key.isEmpty()) {
        if (const SolidPropellant* builtIn = findBuiltInSolidPropellant(key))
            in.propellant = *builtIn;
        return;
    }
    if (!in.propellant.builtInId.trimmed().isEmpty())
        return;  // a built-in id this build lacks stays until the user picks another entry
    SolidPropellant p;
    p.name = sp.propellantNameEdit->text().trimmed();
    p.notes = in.propellant.notes;
    p.densityKgM3 = editNumberOrNaN(sp.densityEdit);
    p.gamma = editNumberOrNaN(sp.gammaEdit);
    p.cStarMS = editNumberOrNaN(sp.cStarEdit);
    p.flameTemperatureK = editNumberOrNaN(sp.flameTemperatureEdit);
    p.molecularWeightKgKmole = editNumberOrNaN(sp.molecularMassEdit);
    p.gasViscosityPaS = sp.viscosityEdit->text().trimmed().isEmpty() ? 0.0 : editNumberOrNaN(sp.viscosityEdit);
    p.densitySource = sp.densitySourceEdit->text().trimmed();
    p.gammaSource = sp.gammaSourceEdit->text().trimmed();
    p.cStarSource = sp.cStarSourceEdit->text().trimmed();
    p.flameTemperatureSource = sp.flameTemperatureSourceEdit->text().trimmed();
    p.molecularWeightSource = sp.molecularMassSourceEdit->text().trimmed();
    p.gasViscositySource = sp.viscositySourceEdit->text().trimmed();
    const QTableWidget* table = sp.solidRangeTable;
    for (int row = 0; row < table->rowCount(); ++row) {
        BurnRateRange r;
        r.minPressurePa = solidTableCellNumber(table, row, 0, QStringLiteral("pressure"));
        r.maxPressurePa = solidTableCellNumber(table, row, 1, QStringLiteral("pressure"));
        r.coefficient = solidTableCellNumber(table, row, 2, QString());
        r.exponent = solidTableCellNumber(table, row, 4, QString());
        const auto* unit = qobject_cast<const QComboBox*>(table->cellWidget(row, 3));
        const QString basis = unit ? unit->currentData().toString() : QString();
        r.coefficientBasis = basis == QLatin1String("m_s_pa")     ? BurnRateCoefficientBasis::MSPa
                             : basis == QLatin1String("mm_s_mpa") ? BurnRateCoefficientBasis::MmSMpa
                             : basis == QLatin1String("in_s_psi") ? BurnRateCoefficientBasis::InSPsi
                                                                  : BurnRateCoefficientBasis::NotGiven;
        const QTableWidgetItem* source = table->item(row, 5);
        r.source = source ? source->text().trimmed() : QString();
        p.burnRateRanges.append(r);
    }
    in.propellant = p;
}

} // namespace thlm
