// The validators of the liquid definition pages' number fields.
#include "app/window/main_window.h"

#include "pages/liquid_definition/liquid_definition_pages.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>

namespace thlm {

// Null pointers are skipped, so the call is harmless before a page exists, but fields built
// afterwards get no validator from it. A new number field has to be added to one of the two lists
// below to be covered.
void MainWindow::applyFieldValidators()
{
    const LiquidDefinitionPages& p = *liquidDefinition;
    // Every reader reads the C locale, so the validators do too: a decimal point, whatever the
    // system's locale.
    auto* number = new QDoubleValidator(this);
    // Scientific notation admits both "2000000" and "2e6". No range is set, so this validator
    // judges the form of a number and not whether its value makes sense for the field.
    number->setNotation(QDoubleValidator::ScientificNotation);
    number->setLocale(QLocale::c());
    // One validator serves the whole list. setValidator does not take ownership, so the window is
    // its parent and keeps it alive for as long as the fields need it.
    for (QLineEdit* edit : {p.targetThrustEdit,
                            p.knownMassFlowEdit,
                            p.knownThroatDiameterEdit,
                            p.chamberPressureEdit,
                            p.ambientPressureEdit,
                            p.expansionRatioEdit,
                            p.mixtureRatioEdit,
                            p.feedTankPressureEdit,
                            p.injectorDpFractionEdit,
                            p.lineLossEdit,
                            p.valveLossEdit,
                            p.tankMarginEdit,
                            p.oxidizerCdEdit,
                            p.fuelCdEdit,
                            p.injectorFaceDiameterEdit,
                            p.oxidizerHoleDiameterEdit,
                            p.fuelHoleDiameterEdit,
                            p.oxidizerJetAngleEdit,
                            p.fuelJetAngleEdit,
                            p.impingementDistanceEdit,
                            p.injectorLdEdit,
                            p.characteristicLengthEdit,
                            p.contractionRatioEdit,
                            p.convergingAngleEdit,
                            p.bellLengthFractionEdit,
                            p.combustionEfficiencyEdit,
                            p.nozzleEfficiencyEdit,
                            p.nozzleHalfAngleEdit,
                            p.bellExitAngleEdit,
                            p.hotWallThicknessEdit,
                            p.channelWidthEdit,
                            p.channelDepthEdit,
                            p.landWidthEdit,
                            p.jacketThicknessEdit,
                            p.coolantInletTempEdit,
                            p.filmFractionEdit,
                            p.filmInletTempEdit,
                            p.burnDurationEdit,
                            p.blowdownUllageEdit,
                            p.blowdownPolytropicEdit,
                            p.blowdownUllageTempEdit,
                            p.bottlePressureEdit,
                            p.bottleTempEdit,
                            p.regulatedUllageEdit,
                            p.pumpInletPressureEdit,
                            p.turbopumpEfficiencyEdit,
                            p.safetyFactorEdit,
                            p.fittingFactorEdit,
                            p.engineMassMultiplierEdit,
                            p.feedHardwareFractionEdit,
                            p.massMarginEdit})
        if (edit)
            edit->setValidator(number);
    // Whole numbers only, with both ends allowed: 1 and 100000 pass, "2.5" is refused, and 100001
    // is not acceptable input. A validator limits what is typed, while text set by the program
    // goes in unchecked, so readers still have to handle unsuitable values.
    auto* count = new QIntValidator(1, 100000, this);
    count->setLocale(QLocale::c());
    // These counts need their own validator because the decimal one would let a fraction of a hole
    // or channel through.
    for (QLineEdit* edit : {p.oxidizerHoleCountEdit, p.fuelHoleCountEdit, p.channelCountEdit})
        if (edit)
            edit->setValidator(count);
}

} // namespace thlm
