// The liquid Hardware page: its build, the contour, regenerative-cooling and film-cooling clicks,
// and its part of the project apply and read.
#include "app/window/main_window.h"

#include "ui/choice_buttons.h"
#include "ui/number_field.h"
#include "ui/page_building.h"
#include "pages/liquid_definition/hardware_page.h"
#include "pages/liquid_definition/liquid_definition_pages.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>

namespace thlm {

// Builds the hardware page and moves its values both ways between the widgets and the project.
// buildHardwareTab creates the widgets, connects the three button groups that enable or disable
// fields, and has the inputs watched for solving. applyHardwarePage then writes the project into
// the widgets, and readHardwarePage takes the widgets back into the project. Both return early
// while the page is not built, so a build has to come first for them to do anything. The two
// methods must name the same button property and the same quantity for a field, or a value would
// not survive the round trip.
QWidget* MainWindow::buildHardwareTab()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    // The connections and the watched list below use the widgets held in p, so the page is built
    // before them.
    QWidget* page = buildHardwarePage(p, project, this);
    connect(p.nozzleContourGroup, &QButtonGroup::buttonClicked, this, [this]() {
        // The handler runs long after this method has returned, so it captures only the window and
        // looks the pages up again at each click.
        LiquidDefinitionPages& pages = *liquidDefinition;
        const QVariant key = checkedChoice(pages.nozzleContourButtons, "contourKey");
        // With no button checked the key is invalid and the stored contour type stays; the
        // enabling below then follows that stored type.
        if (key.isValid())
            project.nozzleContourType = nozzleContourTypeFromKey(key.toString());
        applyNozzleContourEnabling(pages, project.nozzleContourType);
    });
    connect(p.regenCoolingGroup, &QButtonGroup::buttonClicked, this, [this]() {
        LiquidDefinitionPages& pages = *liquidDefinition;
        // The click changes only which fields are enabled; project.regenCoolingEnabled is written
        // later by readHardwarePage. An invalid choice turns into an empty string, which differs
        // from "enabled" and so counts as off.
        applyRegenCoolingEnabling(pages, checkedChoice(pages.regenCoolingButtons, "regenKey").toString() ==
                                             QLatin1String("enabled"));
    });
    connect(p.filmCoolingGroup, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        // The state comes from the clicked button's own property, not from a search for the
        // checked one. As with regenerative cooling, the project's flag waits for
        // readHardwarePage.
        applyFilmCoolingEnabling(*liquidDefinition, button->property("filmEnabled").toBool());
    });

    // A new input on this page needs an entry here as well as a line in applyHardwarePage and one
    // in readHardwarePage; without the entry it is not passed to watchSolveInputs.
    QList<QWidget*> watched = {p.feedTankPressureEdit,
                               p.injectorDpFractionEdit,
                               p.lineLossEdit,
                               p.valveLossEdit,
                               p.tankMarginEdit,
                               p.oxidizerCdEdit,
                               p.fuelCdEdit,
                               p.oxidizerHoleCountEdit,
                               p.fuelHoleCountEdit,
                               p.oxidizerHoleDiameterEdit,
                               p.fuelHoleDiameterEdit,
                               p.oxidizerJetAngleEdit,
                               p.fuelJetAngleEdit,
                               p.impingementDistanceEdit,
                               p.injectorLdEdit,
                               p.injectorFaceDiameterEdit,
                               p.characteristicLengthEdit,
                               p.contractionRatioEdit,
                               p.minChamberLdEdit,
                               p.convergingAngleEdit,
                               p.nozzleHalfAngleEdit,
                               p.bellExitAngleEdit,
                               p.bellLengthFractionEdit,
                               p.combustionEfficiencyEdit,
                               p.nozzleEfficiencyEdit,
                               p.hotWallThicknessEdit,
                               p.channelCountEdit,
                               p.channelWidthEdit,
                               p.channelDepthEdit,
                               p.landWidthEdit,
                               p.jacketThicknessEdit,
                               p.coolantInletTempEdit,
                               p.filmFractionEdit,
                               p.filmInletTempEdit};
    // The rows are reached by pointer, so the button lists are not copied. All six choice rows are
    // added, including those whose clicks are already handled above: those handlers deal with
    // enabling, and watching is separate.
    for (const QList<QPushButton*>* row : {&p.injectorPatternButtons, &p.nozzleContourButtons, &p.regenCoolingButtons,
                                           &p.coolantSourceButtons, &p.wallMaterialButtons, &p.filmCoolingButtons})
        for (QPushButton* button : *row)
            watched.append(button);
    watchSolveInputs(watched);
    return page;
}

// Shows the project in the widgets. Quantities with a unit go through uiShowInput together with
// their quantity name, ratios, fractions and angles through uiShowNumber, and whole numbers
// through uiShowCount. Choices are shown by matching a key against a property of the buttons.
void MainWindow::applyHardwarePage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    // hardwareTabs stands for the whole page: while it is null, none of the widget pointers below
    // may be used.
    if (!p.hardwareTabs)
        return;
    // These names tell uiShowInput what kind of quantity a field holds. readHardwarePage passes
    // the same name for the same field; a mismatch would read a value as another kind of quantity
    // than it was shown as.
    const QString pressure = QStringLiteral("pressure"), length = QStringLiteral("length"),
                  temperature = QStringLiteral("temperature");
    uiShowInput(p.feedTankPressureEdit, project.feedTankPressurePa, pressure);
    uiShowNumber(p.injectorDpFractionEdit, project.injectorPressureDropFraction);
    uiShowNumber(p.lineLossEdit, project.lineLossFraction);
    uiShowNumber(p.valveLossEdit, project.valveLossFraction);
    uiShowNumber(p.tankMarginEdit, project.tankMarginFraction);
    uiShowNumber(p.oxidizerCdEdit, project.oxidizerDischargeCoefficient);
    uiShowNumber(p.fuelCdEdit, project.fuelDischargeCoefficient);
    // A face diameter not given (0, negative or not a number) shows and reads back as 0.
    if (project.injectorFaceDiameterM > 0.0)
        uiShowInput(p.injectorFaceDiameterEdit, project.injectorFaceDiameterM, length);
    else
        uiShowText(p.injectorFaceDiameterEdit, QStringLiteral("0"));
    // The enum is turned into its text key here and turned back by injectorPatternFromKey in
    // readHardwarePage, so the two conversions have to agree on the keys.
    checkChoice(p.injectorPatternButtons, "patternKey", injectorPatternKey(project.injectorPattern));
    uiShowCount(p.oxidizerHoleCountEdit, project.oxidizerOrificeCount);
    uiShowCount(p.fuelHoleCountEdit, project.fuelOrificeCount);
    uiShowInput(p.oxidizerHoleDiameterEdit, project.oxidizerOrificeDiameterM, length);
    uiShowInput(p.fuelHoleDiameterEdit, project.fuelOrificeDiameterM, length);
    uiShowNumber(p.oxidizerJetAngleEdit, project.oxidizerJetAngleDeg);
    uiShowNumber(p.fuelJetAngleEdit, project.fuelJetAngleDeg);
    uiShowInput(p.impingementDistanceEdit, project.impingementDistanceM, length);
    uiShowNumber(p.injectorLdEdit, project.injectorLengthToDiameter);
    uiShowInput(p.characteristicLengthEdit, project.characteristicLengthM, length);
    uiShowNumber(p.contractionRatioEdit, project.contractionRatio);
    uiShowNumber(p.minChamberLdEdit, project.chamberLengthToDiameter);
    checkChoice(p.nozzleContourButtons, "contourKey", nozzleContourTypeKey(project.nozzleContourType));
    uiShowNumber(p.convergingAngleEdit, project.convergingAngleDeg);
    uiShowNumber(p.nozzleHalfAngleEdit, project.nozzleHalfAngleDeg);
    uiShowNumber(p.bellExitAngleEdit, project.bellExitAngleDeg);
    uiShowNumber(p.bellLengthFractionEdit, project.bellLengthFraction);
    uiShowNumber(p.combustionEfficiencyEdit, project.combustionEfficiency);
    uiShowNumber(p.nozzleEfficiencyEdit, project.nozzleEfficiency);
    // This flag is held on the buttons as text, not as a bool. The click handler and
    // readHardwarePage both compare with "enabled", so the spelling must stay the same in all
    // three places.
    checkChoice(p.regenCoolingButtons, "regenKey",
                project.regenCoolingEnabled ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    // The coolant source and the wall material are stored in the project as the key itself, so no
    // enum conversion is needed in either direction.
    checkChoice(p.coolantSourceButtons, "coolantKey", project.regenCoolantSource);
    checkChoice(p.wallMaterialButtons, "wallMaterialKey", project.wallMaterial);
    uiShowInput(p.hotWallThicknessEdit, project.hotWallThicknessM, length);
    uiShowCount(p.channelCountEdit, project.channelCount);
    uiShowInput(p.channelWidthEdit, project.channelWidthM, length);
    uiShowInput(p.channelDepthEdit, project.channelDepthM, length);
    uiShowInput(p.landWidthEdit, project.landWidthM, length);
    uiShowInput(p.jacketThicknessEdit, project.jacketThicknessM, length);
    uiShowInput(p.coolantInletTempEdit, project.coolantInletTempK, temperature);
    // The group's buttonClicked signal answers a user's click and not a check set from code, so
    // the enabling has to be brought in line with the project here.
    applyRegenCoolingEnabling(p, project.regenCoolingEnabled);
    // The film buttons carry a bool property, unlike the text keys of the other rows, so the flag
    // is passed as it is and read back with toBool.
    checkChoice(p.filmCoolingButtons, "filmEnabled", project.filmCoolingEnabled);
    uiShowNumber(p.filmFractionEdit, project.filmCoolingFuelFraction, NumberText::Shortest);
    uiShowInput(p.filmInletTempEdit, project.filmCoolingInletTempK, temperature);
    // Needed for the same reason as the regenerative-cooling call above: loading a project does
    // not run the film click handler.
    applyFilmCoolingEnabling(p, project.filmCoolingEnabled);
}

// Takes the widgets back into the project, field by field. A choice row with nothing checked gives
// an invalid key and leaves the project's value alone, so a missing choice never replaces a stored
// one with a default.
void MainWindow::readHardwarePage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.hardwareTabs)
        return;
    // The reader is given the window's record of fields that could not be parsed, and the label
    // passed with each call names the field. This method does not clear that record itself, and
    // readPropellantsPage hands the same two members to its own reader.
    const FieldReader read{unparsableFields, unparsableFieldMessages};
    const QString pressure = QStringLiteral("pressure"), length = QStringLiteral("length"),
                  temperature = QStringLiteral("temperature");
    read.input(p.feedTankPressureEdit, pressure, project.feedTankPressurePa, "Feed Tank Pressure");
    // The escape is the Greek capital delta, so the label reads "Injector ΔP Fraction".
    read.number(p.injectorDpFractionEdit, project.injectorPressureDropFraction, "Injector \u0394P Fraction");
    read.number(p.lineLossEdit, project.lineLossFraction, "Line Loss Fraction");
    read.number(p.valveLossEdit, project.valveLossFraction, "Valve Loss Fraction");
    read.number(p.tankMarginEdit, project.tankMarginFraction, "Tank Margin Fraction");
    read.number(p.oxidizerCdEdit, project.oxidizerDischargeCoefficient, "Oxidizer Cd");
    read.number(p.fuelCdEdit, project.fuelDischargeCoefficient, "Fuel Cd");
    // The single coefficient has no field on this page and follows the oxidizer's, so this line
    // must stay after the oxidizer read. With 0.7 for the oxidizer and 0.8 for the fuel it becomes
    // 0.7.
    project.dischargeCoefficient = project.oxidizerDischargeCoefficient;
    read.input(p.injectorFaceDiameterEdit, length, project.injectorFaceDiameterM, "Injector Face Diameter");
    if (const QVariant key = checkedChoice(p.injectorPatternButtons, "patternKey"); key.isValid())
        project.injectorPattern = injectorPatternFromKey(key.toString());
    read.count(p.oxidizerHoleCountEdit, project.oxidizerOrificeCount, "Oxidizer Orifice Count");
    read.count(p.fuelHoleCountEdit, project.fuelOrificeCount, "Fuel Orifice Count");
    read.input(p.oxidizerHoleDiameterEdit, length, project.oxidizerOrificeDiameterM, "Oxidizer Orifice Diameter");
    read.input(p.fuelHoleDiameterEdit, length, project.fuelOrificeDiameterM, "Fuel Orifice Diameter");
    read.number(p.oxidizerJetAngleEdit, project.oxidizerJetAngleDeg, "Oxidizer Jet Angle");
    read.number(p.fuelJetAngleEdit, project.fuelJetAngleDeg, "Fuel Jet Angle");
    read.input(p.impingementDistanceEdit, length, project.impingementDistanceM, "Impingement Distance");
    read.number(p.injectorLdEdit, project.injectorLengthToDiameter, "Injector L/D");
    read.input(p.characteristicLengthEdit, length, project.characteristicLengthM, "Characteristic Length (L*)");
    read.number(p.contractionRatioEdit, project.contractionRatio, "Contraction Ratio");
    read.number(p.minChamberLdEdit, project.chamberLengthToDiameter, "Chamber Min L/D");
    // The contour click has already stored this choice; reading it again with the same conversion
    // also covers a button that was checked without a click.
    if (const QVariant key = checkedChoice(p.nozzleContourButtons, "contourKey"); key.isValid())
        project.nozzleContourType = nozzleContourTypeFromKey(key.toString());
    read.number(p.convergingAngleEdit, project.convergingAngleDeg, "Converging Angle");
    read.number(p.nozzleHalfAngleEdit, project.nozzleHalfAngleDeg, "Nozzle Half-Angle");
    read.number(p.bellExitAngleEdit, project.bellExitAngleDeg, "Bell Exit Angle");
    read.number(p.bellLengthFractionEdit, project.bellLengthFraction, "Bell Length Fraction");
    read.number(p.combustionEfficiencyEdit, project.combustionEfficiency, "Combustion Efficiency");
    read.number(p.nozzleEfficiencyEdit, project.nozzleEfficiency, "Nozzle Efficiency");
    // The validity test keeps "nothing checked" apart from "disabled": the first leaves the flag
    // as it was, the second sets it to false.
    if (const QVariant key = checkedChoice(p.regenCoolingButtons, "regenKey"); key.isValid())
        project.regenCoolingEnabled = key.toString() == QLatin1String("enabled");
    if (const QVariant key = checkedChoice(p.coolantSourceButtons, "coolantKey"); key.isValid())
        project.regenCoolantSource = key.toString();
    if (const QVariant key = checkedChoice(p.wallMaterialButtons, "wallMaterialKey"); key.isValid())
        project.wallMaterial = key.toString();
    // The wall, channel and coolant fields are read without asking regenCoolingEnabled, so this
    // method does not drop their values when cooling is switched off.
    read.input(p.hotWallThicknessEdit, length, project.hotWallThicknessM, "Hot Wall Thickness");
    read.count(p.channelCountEdit, project.channelCount, "Channel Count");
    read.input(p.channelWidthEdit, length, project.channelWidthM, "Channel Width");
    read.input(p.channelDepthEdit, length, project.channelDepthM, "Channel Depth");
    read.input(p.landWidthEdit, length, project.landWidthM, "Land Width");
    read.input(p.jacketThicknessEdit, length, project.jacketThicknessM, "Jacket Thickness");
    read.input(p.coolantInletTempEdit, temperature, project.coolantInletTempK, "Coolant Inlet Temperature");
    if (const QVariant key = checkedChoice(p.filmCoolingButtons, "filmEnabled"); key.isValid())
        project.filmCoolingEnabled = key.toBool();
    // The film values are likewise read whether or not film cooling is on.
    read.number(p.filmFractionEdit, project.filmCoolingFuelFraction, "Film Cooling Fraction");
    read.input(p.filmInletTempEdit, temperature, project.filmCoolingInletTempK, "Film Inlet Temperature");
}

} // namespace thlm
