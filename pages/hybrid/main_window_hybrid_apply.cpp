// Showing the project's hybrid inputs on the Motor and Grain pages, the feed-dependent rows, the
// grain summary and the sizing command.
#include "app/window/main_window.h"

#include "ui/form_rows.h"
#include "ui/grain_sketch.h"
#include "ui/number_field.h"
#include "ui/page_building.h"
#include "motors/files/motor_section_drawing.h"
#include "motors/hybrid/hybrid_sizing.h"
#include "pages/hybrid/hybrid_feed_rows.h"
#include "pages/hybrid/hybrid_field_io.h"
#include "pages/hybrid/hybrid_grain_summary.h"
#include "pages/hybrid/hybrid_pages.h"
#include "pages/hybrid/hybrid_sizing_text.h"
#include "pages/hybrid/hybrid_units.h"
#include "pages/solid/solid_field_values.h"
#include "project/hybrid_materials.h"
#include "project/units.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace thlm {

// Copies the project into the fields of the Motor and Grain pages, then has the feed rows, the
// Propellants page and the grain summary refresh themselves. It runs after anything that replaces
// the project's hybrid inputs, such as a sizing.
void MainWindow::applyHybridToUi()
{
    if (!hybridPages || !hybridPages->hybridThroatDiameterEdit)
        return;
    HybridPages& hp = *hybridPages;
    // The earlier value is kept and put back at the end, so a call made while a wider apply is
    // under way does not clear the flag too soon.
    const bool wasApplying = applyingProjectToUi;
    applyingProjectToUi = true;
    const HybridMotorInputs& in = project.hybrid;
    const HybridFeedInputs& f = in.feed;
    showHybridShort(hp.hybridOxidizerMassFlowEdit, in.oxidizerMassFlowKgS, "mass_flow");
    showHybridVolume(hp.hybridTankVolumeEdit, f.tankVolumeM3);
    // The project holds a fraction and the page shows percent, hence the scale of 100: 0.85
    // corresponds to 85.
    showHybridSixDigits(hp.hybridTankFillEdit, f.tankLiquidFraction, 100.0, true);
    showHybridTemperature(hp.hybridTankTemperatureEdit, f.tankTemperatureK);
    showHybridShort(hp.hybridSupplyPressureEdit, f.supplyPressurePa, "pressure");
    showHybridTemperature(hp.hybridSupplyTemperatureEdit, f.supplyTemperatureK);
    showHybridSixDigits(hp.hybridInjectorCdEdit, f.injectorDischargeCoefficient, 1.0, true);
    showHybridShort(hp.hybridOrificeDiameterEdit, f.injectorOrificeDiameterM, "length");
    // A count below 1 means "not given" and leaves the field empty instead of showing a 0.
    uiShowText(hp.hybridOrificeCountEdit,
               f.injectorOrificeCount >= 1 ? QString::number(f.injectorOrificeCount) : QString());
    // Labels that carry a unit are rewritten on each apply, because the unit system may have
    // changed since they were last set.
    hp.hybridTankVolumeLabel->setText(QStringLiteral("Tank volume (%1)").arg(hybridVolumeUnit()));
    hp.hybridSupplyTemperatureLabel->setText(QStringLiteral("Supply temperature (%1)").arg(hybridTemperatureUnit()));
    syncHybridFeedUi();
    showHybridShort(hp.hybridBurnTimeEdit, in.burnTimeS, "");
    showHybridShort(hp.hybridThroatDiameterEdit, in.throatDiameterM, "length");
    showHybridShort(hp.hybridExpansionRatioEdit, in.expansionRatio, "");
    // The ambient pressure belongs to the project as a whole, not to its hybrid inputs.
    showHybridShort(hp.hybridAmbientPressureEdit, project.ambientPressurePa, "pressure", false);
    showHybridSixDigits(hp.hybridCStarEfficiencyEdit, in.cStarEfficiency, 1.0, false);
    showHybridSixDigits(hp.hybridNozzleEfficiencyEdit, in.nozzleEfficiency, 1.0, false);
    showHybridSixDigits(hp.hybridDivergentAngleEdit, in.nozzleHalfAngleDeg, 1.0, false);
    showHybridSixDigits(hp.hybridConvergentAngleEdit, in.convergingAngleDeg, 1.0, false);
    showHybridShort(hp.hybridHardwareMassEdit, in.hardwareMassKg, "mass");
    hp.hybridHardwareMassLabel->setText(QStringLiteral("Hardware mass (%1)").arg(hybridMassUnit()));
    {
        // Without the blocker, setChecked would emit toggled as if the user had clicked. Since the
        // signal is held back, the chamber volume row has to be shown or hidden explicitly below.
        const QSignalBlocker block(hp.hybridIgnitionCheck);
        hp.hybridIgnitionCheck->setChecked(in.ignitionAndTailoff);
    }
    uiSetFormRowVisible(hp.hybridFeedForm, hp.hybridChamberVolumeEdit, in.ignitionAndTailoff);
    showHybridVolume(hp.hybridChamberVolumeEdit, in.prePostChamberVolumeM3);
    hp.hybridChamberVolumeLabel->setText(QStringLiteral("Pre/post-chamber volume (%1)").arg(hybridVolumeUnit()));
    const HybridSizingTargets& t = in.sizing;
    showHybridShort(hp.hybridTargetThrustEdit, t.thrustN, "force");
    showHybridShort(hp.hybridTargetBurnTimeEdit, t.burnTimeS, "");
    showHybridShort(hp.hybridTargetPressureEdit, t.chamberPressurePa, "pressure");
    showHybridShort(hp.hybridTargetMixtureRatioEdit, t.mixtureRatio, "");
    showHybridShort(hp.hybridTargetGrainDiameterEdit, t.grainOuterDiameterM, "length");
    showHybridShort(hp.hybridGrainDiameterEdit, in.grainOuterDiameterM, "length");
    showHybridShort(hp.hybridPortDiameterEdit, in.portDiameterM, "length");
    showHybridShort(hp.hybridGrainLengthEdit, in.grainLengthM, "length");
    applyingProjectToUi = wasApplying;
    // The propellant fields come before the summary, because updateHybridGrainSummary reads the
    // fuel density from the Propellants page once that page exists.
    applyHybridPropellantToUi();
    updateHybridGrainSummary();
}

// Makes the Motor page match the project's feed mode: the checked button, the visible rows, and
// the wording that differs between modes. It reads the mode from the project, so a newly chosen
// mode must be stored there first.
void MainWindow::syncHybridFeedUi()
{
    if (!hybridPages || !hybridPages->hybridFeedForm)
        return;
    HybridPages& hp = *hybridPages;
    const HybridFeedMode mode = project.hybrid.feed.mode;
    const QString key = hybridFeedModeToString(mode);
    for (QPushButton* button : hp.hybridFeedButtons) {
        // Checking a button from code must not emit toggled, or showing the mode could be taken
        // for choosing it.
        const QSignalBlocker block(button);
        button->setChecked(button->property("feedModeKey").toString() == key);
    }
    // The rows depend on the oxidizer as well as on the mode, so a change of either calls for
    // another sync.
    const HybridFeedRows rows = hybridFeedRows(mode, project.hybrid.oxidizer);
    uiSetFormRowsVisible(hp.hybridFeedForm, {{hp.hybridOxidizerMassFlowEdit, rows.oxidizerMassFlow},
                                             {hp.hybridTankVolumeEdit, rows.tank},
                                             {hp.hybridTankFillEdit, rows.tank},
                                             {hp.hybridTankTemperatureEdit, rows.tankTemperature},
                                             {hp.hybridSupplyPressureEdit, rows.supplyPressure},
                                             {hp.hybridSupplyTemperatureEdit, rows.supplyTemperature},
                                             {hp.hybridInjectorCdEdit, rows.injector},
                                             {hp.hybridOrificeDiameterEdit, rows.injector},
                                             {hp.hybridOrificeCountEdit, rows.injector}});
    hp.hybridTankTemperatureLabel->setText(rows.tankTemperatureLabel);
    hp.hybridTankTemperatureEdit->setPlaceholderText(rows.tankTemperaturePlaceholder);
    if (QLabel* label = hp.hybridSupplyPressureLabel) {
        // The label without its unit is stored beside the finished text, so that the unit part can
        // be rebuilt from it.
        label->setProperty("baseLabel", rows.supplyPressureBaseLabel);
        label->setText(unitLabelFor(rows.supplyPressureBaseLabel, QStringLiteral("pressure")));
    }
    hp.hybridSupplyPressureEdit->setToolTip(rows.supplyPressureToolTip);
    hp.hybridFeedNoteLabel->setText(rows.note);
}

// Redraws the grain section and its summary from the text now in the fields, not from the
// project's dimensions, so both can follow typing that has not been read into the project.
void MainWindow::updateHybridGrainSummary()
{
    if (!hybridPages || !hybridPages->hybridGrainSummaryLabel || !hybridPages->hybridThroatDiameterEdit)
        return;
    const HybridPages& hp = *hybridPages;
    // A scratch set of inputs that receives only the dimensions the drawing and summary need; the
    // project itself is not changed here.
    HybridMotorInputs sketch;
    sketch.grainOuterDiameterM = solidFieldValue(hp.hybridGrainDiameterEdit, QStringLiteral("length"), 0.0);
    sketch.portDiameterM = solidFieldValue(hp.hybridPortDiameterEdit, QStringLiteral("length"), 0.0);
    sketch.grainLengthM = solidFieldValue(hp.hybridGrainLengthEdit, QStringLiteral("length"), 0.0);
    sketch.throatDiameterM = solidFieldValue(hp.hybridThroatDiameterEdit, QStringLiteral("length"), 0.0);
    sketch.expansionRatio = editNumberOrZero(hp.hybridExpansionRatioEdit);
    sketch.nozzleHalfAngleDeg = editNumberOrZero(hp.hybridDivergentAngleEdit);
    sketch.convergingAngleDeg = editNumberOrZero(hp.hybridConvergentAngleEdit);
    const SolidMotorInputs section = hybridMotorSection(sketch);
    hp.hybridSectionSketch->motor = section;
    hp.hybridSectionSketch->update();
    // The Home drawing is replaced only while the project is a hybrid, so refreshing these pages
    // leaves another engine type's drawing alone.
    if (project.engineType == EngineType::Hybrid)
        setHomeMotor(section, true);

    HybridGrainSummaryValues v;
    v.grainOuterDiameterM = sketch.grainOuterDiameterM;
    v.portDiameterM = sketch.portDiameterM;
    v.grainLengthM = sketch.grainLengthM;
    v.throatDiameterM = sketch.throatDiameterM;
    // The density as the Propellants page shows it (the user's own or the built-in fuel's); the
    // project's before that page is built.
    v.fuelDensityKgM3 = project.hybrid.fuelDensityKgM3;
    // Zero stands for the built-in fuel's density. NaN is unequal to zero, so a typed density that
    // did not read is not quietly replaced by the built-in value. A fuel that is not found leaves
    // the zero.
    if (!(v.fuelDensityKgM3 != 0.0))
        if (const HybridFuel* fuel = findHybridFuel(project.hybrid.fuel))
            v.fuelDensityKgM3 = fuel->densityKgM3;
    // Once the Propellants page is built, its field overrides whatever the lines above chose.
    if (hp.hybridFuelDensityEdit)
        v.fuelDensityKgM3 = editNumberOrZero(hp.hybridFuelDensityEdit);
    // Only a prescribed flow is an input of its own. In the other modes the field's row may still
    // hold an old number, so it is not read.
    if (project.hybrid.feed.mode == HybridFeedMode::PrescribedFlow)
        v.oxidizerMassFlowKgS = solidFieldValue(hp.hybridOxidizerMassFlowEdit, QStringLiteral("mass_flow"), 0.0);
    hp.hybridGrainSummaryLabel->setText(hybridGrainSummaryText(v));
}

// Reads the pages into the project, sizes a motor from the targets, and on success stores the
// proposal, shows it and solves it. When the read or the sizing fails, the proposal steps are
// skipped and no solve is started.
void MainWindow::sizeHybridFromTargets()
{
    if (!readProjectFromUiChecked(QStringLiteral("Size motor")))
        return;
    // Override cursors stack in Qt, so each set needs its restore. It comes straight after the
    // sizing, ahead of the early return below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const HybridSizingResult result = sizeHybridMotor(project);
    QApplication::restoreOverrideCursor();
    QLabel* label = hybridPages->hybridSizingLabel;
    // On failure this message stays as the explanation that the status line points to; on success
    // it is replaced by the summary.
    label->setText(result.message);
    if (!result.ok) {
        setStatus(QStringLiteral("Sizing did not produce a motor. The reason is under the targets."));
        return;
    }
    // The proposal replaces the hybrid inputs as a whole. The fields are refreshed before
    // solveCase, so the pages and the project already agree when the solve starts.
    project.hybrid = result.inputs;
    applyHybridToUi();
    label->setText(hybridSizingSummary(result));
    markCaseDirty();
    solveCase();
}

} // namespace thlm
