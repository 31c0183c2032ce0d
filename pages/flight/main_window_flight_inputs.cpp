// The one mapping between the project's flight inputs and the Flight tab's widgets: apply, read,
// the parked built vehicle and the widgets of the vehicle mode.
#include "app/window/main_window.h"

#include "ui/number_field.h"
#include "motors/catalog/catalog_curves.h"
#include "pages/flight/flight_field_units.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/motor_file_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

namespace thlm {

namespace {

using K = FlightUnitKind;

// The kind names the display unit the text is typed in, and the result comes back in SI. It must
// be the same kind applyFlightToUi showed the field with, or a value would change just by being
// shown and read back.
double readSi(QLineEdit* edit, K kind) { return readFlightSi(edit, kind); }
double readPlain(QLineEdit* edit) { return readFlightSi(edit, K::Plain); }
QString unitLabel(const char* pattern, K kind) { return QString::fromUtf8(pattern).arg(flightUnitText(kind)); }
// Shown only above 0.
QString spreadText(double value, K kind) { return value > 0.0 ? flightFieldText(value, kind, true, false) : QString(); }
// A spread of 0 leaves the field blank instead of printing "0". Plain applies no length or speed
// unit, which suits percentages and degrees.
void showSpread(QLineEdit* edit, double value) { uiShowText(edit, spreadText(value, K::Plain)); }

// findData gives -1 for a value the combo does not list. Falling back to entry 0 keeps something
// selected, so a later read finds real data in the combo and not an empty selection.
void selectData(QComboBox* combo, const QString& data)
{
    const int index = combo->findData(data);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

// A QTableWidget cell that was never given an item returns null, so a row with missing items reads
// as empty text instead of crashing.
QString cellText(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

// The column count has to be set first: Qt labels only columns that already exist, so on a new
// table the labels would otherwise be lost.
void setTableHeaders(QTableWidget* table, const QStringList& headers)
{
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
}

} // namespace

// Writes project.flight into the widgets; readFlightInputs is its inverse, so a field added here
// needs its reading there with the same unit kind and the same meaning for "empty". It does
// nothing until the vehicle mode combo exists. Widgets are filled first under applyingProjectToUi,
// then the dependent views are refreshed once the flag is back to its former value.
void MainWindow::applyFlightToUi()
{
    FlightPages& f = *flightPages;
    if (!f.vehicleModeCombo)
        return;
    // The old value is kept and restored instead of writing false at the end, so a caller that has
    // already raised the flag still has it raised after this returns. The edit handlers of the
    // cards test this flag and would otherwise mark the case dirty while a project is merely being
    // shown.
    const bool wasApplying = applyingProjectToUi;
    applyingProjectToUi = true;
    const FlightInputs& in = project.flight;
    // Only a parked vehicle that holds something replaces keptBuiltVehicle; an empty one leaves
    // the window's copy as it was. This comes before the fields are filled because both the built
    // vehicle fields and the stage joint text may fall back on keptBuiltVehicle.
    if (!vehicleIsEmpty(in.parkedVehicle))
        keptBuiltVehicle = in.parkedVehicle;
    // The mode is not stored but derived. With an empty built vehicle and a mass of 2 kg the combo
    // shows "quick"; with an empty vehicle and three zeros it shows "built"; a vehicle that is not
    // empty shows "built" whatever the quick numbers are.
    const bool builtEmpty = vehicleIsEmpty(in.vehicle);
    const bool quickNumbers = in.vehicleMassKg != 0.0 || in.bodyDiameterM != 0.0 || in.dragCoefficient != 0.0;
    {
        // The combo's own signals are held back, so choosing the mode here does not run the
        // handlers meant for a user's choice while the other widgets still show old values.
        const QSignalBlocker blocker(f.vehicleModeCombo);
        selectData(f.vehicleModeCombo, builtEmpty && quickNumbers ? QStringLiteral("quick") : QStringLiteral("built"));
    }

    // Quick vehicle and motor source.
    f.vehicleMassLabel->setText(unitLabel("Mass without the motor (%1)", K::Mass));
    showFlightField(f.vehicleMassEdit, in.vehicleMassKg, K::Mass, false, true);
    showFlightField(f.vehicleDiameterEdit, in.bodyDiameterM, K::ShortLength, false, true);
    showFlightField(f.vehicleDragCoefficientEdit, in.dragCoefficient, K::Plain, true, true);
    const bool vehicleFlight = project.projectPurpose == ProjectPurpose::VehicleFlight;
    // A vehicle flight project has no designed motor, so entry 1, the motor file, is forced and
    // the combo is locked, whatever motorSource holds. readFlightInputs applies the same rule when
    // reading.
    f.motorSourceCombo->setCurrentIndex(vehicleFlight || in.motorSource == FlightMotorSource::File ? 1 : 0);
    f.motorSourceCombo->setEnabled(!vehicleFlight);
    f.motorSourceCombo->setItemText(0, vehicleFlight ? QStringLiteral("(no designed motor)")
                                                     : QStringLiteral("This project's motor"));
    f.motorSourceCombo->setToolTip(
        vehicleFlight ? QStringLiteral("This vehicle flight project has no designed motor: it flies the motor file chosen "
                                       "with Browse commercial motors or Import .eng or .rse.")
                      : QStringLiteral("A motor file (.eng or .rse, imported or chosen from the commercial motors) is flown "
                                       "with its own thrust curve and masses; the project's motor is not used in the "
                                       "flight."));

    // Dispersion spreads.
    const DispersionSpreads& d = in.dispersion;
    // The speed is converted to the display unit here and then formatted as Plain, so it is not
    // converted twice. readFlightInputs reads the field back with the Speed kind.
    uiShowText(f.dispersionWindSpeedEdit,
               spreadText(d.windSpeedMS > 0.0 ? flightFromSi(K::Speed, d.windSpeedMS) : 0.0, K::Plain));
    showSpread(f.dispersionWindDirectionEdit, d.windDirectionDeg);
    showSpread(f.dispersionThrustEdit, d.thrustPercent);
    showSpread(f.dispersionDragEdit, d.dragPercent);
    showSpread(f.dispersionMassEdit, d.massPercent);
    showSpread(f.dispersionRailAngleEdit, d.railAngleDeg);
    // Stored counts outside 2 to 2000 are pulled to the nearest end: 0 shows as 2 and 5000 as
    // 2000. The next read then stores the shown number.
    f.dispersionFlightsSpin->setValue(std::clamp<int>(d.flights, 2, 2000));

    // Winds aloft.
    f.windAloftLabel->setText(
        QStringLiteral("Wind aloft (%1, %2)").arg(flightUnitText(K::LongLength), flightUnitText(K::Speed)));
    setTableHeaders(f.windAloftTable, {unitLabel("Height above the site (%1)", K::LongLength),
                                       unitLabel("Wind (%1)", K::Speed), QStringLiteral("From (\u00b0)")});
    // The rows are dropped before the layers are inserted again; without this, applying the same
    // project twice would list each layer twice.
    f.windAloftTable->setRowCount(0);
    for (const WindAloftLayer& layer : in.windAloft) {
        const int row = f.windAloftTable->rowCount();
        f.windAloftTable->insertRow(row);
        setWindLayerRow(f.windAloftTable, row, layer);
    }

    // The motor file.
    f.motorFileLabel->setText(motorFileLabelOrNone(in.motorFile, false));
    f.motorFileLabel->setToolTip(motorFileSourceText(in.motorFile.source));
    syncCommercialMotorPanels();

    // The second stage.
    const Stage2Inputs& s = in.stage2;
    f.twoStagesCheck->setChecked(s.enabled);
    // The sustainer has at least one body section, so a stored 0 is shown as 1, which is also the
    // lowest value the spin box accepts.
    f.sustainerSectionsSpin->setValue(std::max(1, int(s.sustainerBodySections)));
    f.sustainerMotorLabel->setText(motorFileLabelOrNone(s.motor, true));
    f.sustainerMotorLabel->setToolTip(motorFileSourceText(s.motor.source));
    showFlightField(f.sustainerExitEdit, s.nozzleExitAftM, K::ShortLength, false, true);
    showFlightField(f.separationDelayEdit, s.separationDelayS, K::Plain, true, true);
    showFlightField(f.ignitionDelayEdit, s.ignitionDelayS, K::Plain, true, true);
    f.boosterMainDiameterLabel->setText(unitLabel("Booster main diameter (%1)", K::LongLength));
    showFlightField(f.boosterMainDiameterEdit, s.boosterParachuteDiameterM, K::LongLength, true, true);
    showFlightField(f.boosterMainDragCoefficientEdit, s.boosterParachuteDragCoefficient, K::Plain, true, true);
    f.boosterDrogueDiameterLabel->setText(unitLabel("Booster drogue diameter (%1)", K::LongLength));
    showFlightField(f.boosterDrogueDiameterEdit, s.boosterDrogueDiameterM, K::LongLength, true, true);
    showFlightField(f.boosterDrogueDragCoefficientEdit, s.boosterDrogueDragCoefficient, K::Plain, true, true);
    f.boosterMainOpensLabel->setText(unitLabel("Booster main opens at (%1 above the pad)", K::LongLength));
    showFlightField(f.boosterMainOpensEdit, s.boosterMainDeployAltitudeM, K::LongLength, true, true);

    // The built vehicle, or the parked one while the quick vehicle flies.
    const VehicleInputs& v = builtEmpty ? keptBuiltVehicle : in.vehicle;
    showFlightField(f.noseDiameterEdit, v.bodyDiameterM, K::ShortLength, false, true);
    selectData(f.noseShapeCombo, noseShapeToString(v.nose.shape));
    showFlightField(f.noseLengthEdit, v.nose.lengthM, K::ShortLength, false, true);
    f.noseMassLabel->setText(unitLabel("Nose mass (%1)", K::Mass));
    showFlightField(f.noseMassEdit, v.nose.massKg, K::Mass, false, true);
    showFlightField(f.surfaceRoughnessEdit, v.surfaceRoughnessM, K::Roughness, false, true);
    const VehicleLaunchGuides& g = v.launchGuides;
    selectData(f.launchGuideKindCombo, launchGuideKindToString(g.kind));
    // A lug can stand alone, while the other kinds start at two: a stored 0 shows as 1 for a lug
    // and as 2 otherwise. With no guide chosen the shown 2 has no effect, since readFlightInputs
    // stores 0 for that kind.
    f.launchGuideCountSpin->setValue(std::max<int>(g.count, g.kind == LaunchGuideKind::Lug ? 1 : 2));
    showFlightField(f.lugOuterDiameterEdit, g.outerDiameterM, K::ShortLength, false, true);
    showFlightField(f.lugBoreEdit, g.innerDiameterM, K::ShortLength, false, true);
    showFlightField(f.lugLengthEdit, g.lengthM, K::ShortLength, false, true);
    showFlightField(f.buttonWidthEdit, g.widthM, K::ShortLength, false, true);
    showFlightField(f.buttonHeightEdit, g.heightM, K::ShortLength, false, true);
    syncVehicleGuideRows();
    {
        // Only the clearing and the headers run with the table's signals blocked; the blocker ends
        // with this scope, before the rows are appended.
        const QSignalBlocker blocker(f.bodySectionTable);
        f.bodySectionTable->setRowCount(0);
        setTableHeaders(f.bodySectionTable,
                        {QStringLiteral("Section"), unitLabel("Length (%1)", K::ShortLength),
                         unitLabel("Aft diameter (%1)", K::ShortLength), unitLabel("Mass (%1)", K::Mass)});
    }
    // Carries the diameter at the front of the next section. An aft diameter of 0 means the
    // section keeps the one before it: with a 0.10 m body and aft diameters 0, 0.08 and 0, the
    // three rows are given 0.10, 0.10 and 0.08 as the diameter ahead.
    double ahead = v.bodyDiameterM;
    for (const VehicleBodySection& section : v.body) {
        appendVehicleBodyRow(section, ahead);
        if (section.aftDiameterM > 0.0)
            ahead = section.aftDiameterM;
    }
    showVehicleFinSet(v);
    {
        const QSignalBlocker blocker(f.massItemTable);
        f.massItemTable->setRowCount(0);
        setTableHeaders(f.massItemTable, {QStringLiteral("Item"), unitLabel("Mass (%1)", K::Mass),
                                          unitLabel("Station (%1)", K::ShortLength),
                                          unitLabel("Drawn length (%1)", K::ShortLength)});
    }
    for (const VehicleMassItem& item : v.masses)
        appendVehicleMassRow(item);
    showFlightField(f.nozzleExitAftEdit, v.motor.nozzleExitAftM, K::ShortLength, false, true);
    showFlightField(f.hardwareCgEdit, v.motor.hardwareCgFromExitM, K::ShortLength, false, true);
    showFlightField(f.motorTubeDiameterEdit, v.motorTubeOuterDiameterM, K::ShortLength, false, true);
    showFlightField(f.tubeWallEdit, v.tubeWallThicknessM, K::ShortLength, false, true);
    showFlightField(f.tankDiameterEdit, v.motor.tankInnerDiameterM, K::ShortLength, false, true);
    showFlightField(f.tankLengthEdit, v.motor.tankLengthM, K::ShortLength, false, true);
    showFlightField(f.tankToGrainEdit, v.motor.tankToGrainM, K::ShortLength, false, true);
    f.tankMassLabel->setText(unitLabel("Tank mass, empty (%1)", K::Mass));
    showFlightField(f.tankMassEdit, v.motor.tankDryMassKg, K::Mass, false, true);
    {
        const QSignalBlocker blocker(f.pressurantEnteredCheck);
        f.pressurantEnteredCheck->setChecked(v.motor.pressurantMassEntered);
    }

    // Launch site, rail, wind and recovery; the design tools' labels.
    const bool anyVehicle = !builtEmpty || quickNumbers;
    f.launchAltitudeLabel->setText(unitLabel("Launch site altitude (%1)", K::LongLength));
    showFlightField(f.launchAltitudeEdit, in.launchAltitudeM, K::LongLength, false, !anyVehicle);
    f.railLengthLabel->setText(unitLabel("Launch rail length (%1)", K::LongLength));
    showFlightField(f.railLengthEdit, in.railLengthM, K::LongLength, true, true);
    showFlightField(f.railAngleEdit, in.launchAngleDeg, K::Plain, true, true);
    // East is the default bearing and is shown as an empty field, which readFlightInputs turns
    // back into 90. A bearing of 0 is north, a real choice, so it is printed and cannot double as
    // "not given".
    uiShowText(f.railBearingEdit,
               in.launchAzimuthDeg == 90.0 ? QString() : flightFieldText(in.launchAzimuthDeg, K::Plain, true, false));
    f.windSpeedLabel->setText(unitLabel("Wind (%1)", K::Speed));
    showFlightField(f.windSpeedEdit, in.windSpeedMS, K::Speed, true, true);
    // The same pairing for the wind: 270 shows as empty and an empty field reads as 270, so the
    // two constants must change together, along with the placeholder text.
    uiShowText(f.windFromEdit,
               in.windDirectionDeg == 270.0 ? QString() : flightFieldText(in.windDirectionDeg, K::Plain, true, false));
    showFlightField(f.mainDiameterEdit, in.parachuteDiameterM, K::LongLength, true, true);
    showFlightField(f.mainDragCoefficientEdit, in.parachuteDragCoefficient, K::Plain, true, true);
    showFlightField(f.drogueDiameterEdit, in.drogueDiameterM, K::LongLength, true, true);
    showFlightField(f.drogueDragCoefficientEdit, in.drogueDragCoefficient, K::Plain, true, true);
    showFlightField(f.mainOpensEdit, in.mainDeployAltitudeM, K::LongLength, true, true);
    f.apogeeTargetLabel->setText(unitLabel("Design for apogee (%1)", K::LongLength));
    f.payloadLabel->setText(unitLabel("payload (%1)", K::Mass));
    f.descentRateLabel->setText(unitLabel("Descent rate wanted (%1)", K::Speed));
    // This call also writes the labels of the main diameter, drogue diameter and main opening
    // height, which are not set above because their wording depends on the two stages check. It
    // therefore has to follow that check and the section count.
    syncFlightStageRows();
    applyingProjectToUi = wasApplying;

    // These run after the flag is restored and after the widgets hold their new values, since the
    // mode display is taken from the combo and not from the project.
    syncFlightModeUi();
    openVehicleTablesIfNeeded();
    updateFlightResultsUi();
    syncStudioFromProject();
}

// Reads the widgets into the given inputs and changes nothing else in the window. Values without a
// widget here, such as the motor files, stay as the caller passed them, so the caller should pass
// the current inputs and not a blank set. The quick and built vehicles exclude each other: reading
// one clears the other.
void MainWindow::readFlightInputs(FlightInputs& in) const
{
    const FlightPages& f = *flightPages;
    if (!f.vehicleModeCombo)
        return;
    // Problems noted for the previous values are dropped, as the fields are about to be read
    // afresh.
    in.problems.clear();
    in.launchAltitudeM = readSi(f.launchAltitudeEdit, K::LongLength);
    in.railLengthM = readSi(f.railLengthEdit, K::LongLength);
    in.windSpeedMS = readSi(f.windSpeedEdit, K::Speed);
    in.launchAngleDeg = readPlain(f.railAngleEdit);
    Stage2Inputs& s = in.stage2;
    s.enabled = f.twoStagesCheck->isChecked();
    s.sustainerBodySections = f.sustainerSectionsSpin->value();
    s.nozzleExitAftM = readSi(f.sustainerExitEdit, K::ShortLength);
    s.separationDelayS = readPlain(f.separationDelayEdit);
    s.ignitionDelayS = readPlain(f.ignitionDelayEdit);
    s.boosterParachuteDiameterM = readSi(f.boosterMainDiameterEdit, K::LongLength);
    s.boosterParachuteDragCoefficient = readPlain(f.boosterMainDragCoefficientEdit);
    s.boosterDrogueDiameterM = readSi(f.boosterDrogueDiameterEdit, K::LongLength);
    s.boosterDrogueDragCoefficient = readPlain(f.boosterDrogueDragCoefficientEdit);
    s.boosterMainDeployAltitudeM = readSi(f.boosterMainOpensEdit, K::LongLength);
    // An empty field cannot be read as 0 here, because 0 is the bearing of north; the fallbacks
    // match the ones applyFlightToUi hides.
    in.windDirectionDeg = readFlightNumberOr(f.windFromEdit, 270.0);
    in.launchAzimuthDeg = readFlightNumberOr(f.railBearingEdit, 90.0);
    in.parachuteDiameterM = readSi(f.mainDiameterEdit, K::LongLength);
    in.parachuteDragCoefficient = readPlain(f.mainDragCoefficientEdit);
    in.drogueDiameterM = readSi(f.drogueDiameterEdit, K::LongLength);
    in.drogueDragCoefficient = readPlain(f.drogueDragCoefficientEdit);
    in.mainDeployAltitudeM = readSi(f.mainOpensEdit, K::LongLength);
    in.motorSource = project.projectPurpose == ProjectPurpose::VehicleFlight || f.motorSourceCombo->currentIndex() == 1
                         ? FlightMotorSource::File
                         : FlightMotorSource::Project;
    DispersionSpreads& d = in.dispersion;
    d.windSpeedMS = readSi(f.dispersionWindSpeedEdit, K::Speed);
    d.windDirectionDeg = readPlain(f.dispersionWindDirectionEdit);
    d.thrustPercent = readPlain(f.dispersionThrustEdit);
    d.dragPercent = readPlain(f.dispersionDragEdit);
    d.massPercent = readPlain(f.dispersionMassEdit);
    d.railAngleDeg = readPlain(f.dispersionRailAngleEdit);
    d.flights = f.dispersionFlightsSpin->value();
    // The list is rebuilt from the table, and a row that windLayerFromRow does not accept is left
    // out. A half-filled row can thus stay on screen without becoming a layer.
    in.windAloft.clear();
    for (int row = 0; row < f.windAloftTable->rowCount(); ++row) {
        WindAloftLayer layer;
        if (windLayerFromRow(f.windAloftTable, row, layer))
            in.windAloft.append(layer);
    }

    // Quick mode empties the built vehicle and returns early. readFlightFromUi has copied that
    // vehicle before the call and parks it; another caller passing live project inputs would lose
    // it.
    if (f.vehicleModeCombo->currentData().toString() != QLatin1String("built")) {
        in.vehicle = VehicleInputs();
        in.vehicleMassKg = readSi(f.vehicleMassEdit, K::Mass);
        in.bodyDiameterM = readSi(f.vehicleDiameterEdit, K::ShortLength);
        in.dragCoefficient = readPlain(f.vehicleDragCoefficientEdit);
        return;
    }
    // The quick numbers are zeroed in built mode. Left in place, they would make applyFlightToUi
    // choose "quick" as soon as the built vehicle became empty.
    in.vehicleMassKg = 0.0;
    in.bodyDiameterM = 0.0;
    in.dragCoefficient = 0.0;
    // Work starts from a copy of the stored vehicle so that what has no field here survives: the
    // nose's centre of gravity, a fin outline, the fin sets not on show. Coming back from quick
    // mode the stored vehicle is empty, and the parked one supplies those values instead.
    VehicleInputs v = vehicleIsEmpty(in.vehicle) ? keptBuiltVehicle : in.vehicle;
    v.bodyDiameterM = readSi(f.noseDiameterEdit, K::ShortLength);
    NoseShape shape = NoseShape::TangentOgive;
    // The shape is replaced only if the combo's data names a known one; otherwise the stored shape
    // stays. The guide kind and fin edge below follow the same rule.
    if (noseShapeFromString(f.noseShapeCombo->currentData().toString(), shape))
        v.nose.shape = shape;
    v.nose.lengthM = readSi(f.noseLengthEdit, K::ShortLength);
    v.nose.massKg = readSi(f.noseMassEdit, K::Mass);
    // Shortening the nose can leave its stored centre of gravity behind its end: 0.20 m from the
    // tip with a length edited to 0.15 m. Such a value is reset to 0.
    if (v.nose.cgFromTipM > v.nose.lengthM)
        v.nose.cgFromTipM = 0.0;
    v.surfaceRoughnessM = readSi(f.surfaceRoughnessEdit, K::Roughness);
    VehicleLaunchGuides& g = v.launchGuides;
    LaunchGuideKind kind = LaunchGuideKind::None;
    if (launchGuideKindFromString(f.launchGuideKindCombo->currentData().toString(), kind))
        g.kind = kind;
    // With no guide the dimensions are zeroed too, so sizes left in the fields do not travel with
    // a vehicle that has no guides.
    if (g.kind == LaunchGuideKind::None) {
        g.count = 0;
        g.outerDiameterM = g.innerDiameterM = g.lengthM = g.widthM = g.heightM = 0.0;
    } else {
        g.count = f.launchGuideCountSpin->value();
        g.outerDiameterM = readSi(f.lugOuterDiameterEdit, K::ShortLength);
        g.innerDiameterM = readSi(f.lugBoreEdit, K::ShortLength);
        g.lengthM = readSi(f.lugLengthEdit, K::ShortLength);
        g.widthM = readSi(f.buttonWidthEdit, K::ShortLength);
        g.heightM = readSi(f.buttonHeightEdit, K::ShortLength);
    }
    // The sections are rebuilt in row order, which is their order from the nose; the stage joint
    // in syncFlightStageRows counts on that order.
    v.body.clear();
    for (int row = 0; row < f.bodySectionTable->rowCount(); ++row) {
        VehicleBodySection section;
        section.name = cellText(f.bodySectionTable, row, 0).trimmed();
        section.lengthM = tableCellSi(f.bodySectionTable, row, 1, K::ShortLength);
        section.aftDiameterM = tableCellSi(f.bodySectionTable, row, 2, K::ShortLength);
        section.massKg = tableCellSi(f.bodySectionTable, row, 3, K::Mass);
        v.body.append(section);
    }
    // The fin fields edit one set, the one at currentFinSet. A first set is created when there is
    // none, and the index is clamped because it may be out of range: 3 with two sets edits set 1,
    // and any index with a single set edits set 0.
    if (f.finCountSpin->value() > 0) {
        if (v.fins.isEmpty()) {
            VehicleFinSet blank;
            v.fins.append(blank);
        }
        VehicleFinSet& set = v.fins[std::clamp(f.currentFinSet, 0, int(v.fins.size()) - 1)];
        set.count = f.finCountSpin->value();
        // A set with an outline takes its shape from that outline, so the chord, span and sweep
        // fields are not read and its stored numbers stay.
        if (set.outline.isEmpty()) {
            set.rootChordM = readSi(f.finRootChordEdit, K::ShortLength);
            set.tipChordM = readSi(f.finTipChordEdit, K::ShortLength);
            set.spanM = readSi(f.finSpanEdit, K::ShortLength);
            set.sweepM = readSi(f.finSweepEdit, K::ShortLength);
        }
        set.thicknessM = readSi(f.finThicknessEdit, K::ShortLength);
        set.aftOffsetM = readSi(f.finAftOffsetEdit, K::ShortLength);
        FinEdge edge = FinEdge::Rounded;
        if (finEdgeFromString(f.finEdgeCombo->currentData().toString(), edge))
            set.edge = edge;
        set.massKg = readSi(f.finMassEdit, K::Mass);
        set.shearModulusPa = readSi(f.finShearModulusEdit, K::ShearModulus);
        set.shearModulusSource = f.finShearModulusSourceEdit->text().trimmed();
    } else if (v.fins.size() <= 1) {
        // A count of 0 removes the fins only when there is at most one set. With two or more, the
        // sets stay untouched, so a zero in the fields of one does not delete the others.
        v.fins.clear();
    }
    v.masses.clear();
    for (int row = 0; row < f.massItemTable->rowCount(); ++row) {
        VehicleMassItem item;
        item.name = cellText(f.massItemTable, row, 0).trimmed();
        item.massKg = tableCellSi(f.massItemTable, row, 1, K::Mass);
        item.stationM = tableCellSi(f.massItemTable, row, 2, K::ShortLength);
        item.lengthM = tableCellSi(f.massItemTable, row, 3, K::ShortLength);
        v.masses.append(item);
    }
    v.motor.nozzleExitAftM = readSi(f.nozzleExitAftEdit, K::ShortLength);
    v.motor.hardwareCgFromExitM = readSi(f.hardwareCgEdit, K::ShortLength);
    v.motorTubeOuterDiameterM = readSi(f.motorTubeDiameterEdit, K::ShortLength);
    v.tubeWallThicknessM = readSi(f.tubeWallEdit, K::ShortLength);
    v.motor.tankInnerDiameterM = readSi(f.tankDiameterEdit, K::ShortLength);
    v.motor.tankLengthM = readSi(f.tankLengthEdit, K::ShortLength);
    v.motor.tankToGrainM = readSi(f.tankToGrainEdit, K::ShortLength);
    v.motor.tankDryMassKg = readSi(f.tankMassEdit, K::Mass);
    v.motor.pressurantMassEntered = f.pressurantEnteredCheck->isChecked();
    in.vehicle = v;
}

// Brings the project in line with the widgets, collects the fields that could not be read as
// numbers, and keeps a built vehicle aside while the quick one flies. Liquid projects return at
// once and keep their flight inputs as stored.
void MainWindow::readFlightFromUi()
{
    FlightPages& f = *flightPages;
    if (!f.vehicleModeCombo || project.engineType == EngineType::Liquid)
        return;
    // Both must be taken before readFlightInputs, which writes straight into project.flight and,
    // in quick mode, blanks the vehicle.
    const bool wasEmpty = vehicleIsEmpty(project.flight.vehicle);
    const VehicleInputs before = project.flight.vehicle;
    QList<QLineEdit*> collected;
    // The collector points at a local list, so it has to be reset before this function returns; a
    // later read would otherwise write through a dangling pointer.
    unreadableFieldCollector() = &collected;
    readFlightInputs(project.flight);
    unreadableFieldCollector() = nullptr;
    for (QLineEdit* edit : collected) {
        if (unparsableFields.contains(edit))
            continue;
        // Field and message are appended together, so the two lists grow in step, and a field
        // already listed is skipped so it is reported once. The typed text is escaped because a
        // "<" in it would be taken as markup in rich text.
        unparsableFields.append(edit);
        unparsableFieldMessages.append(
            QStringLiteral("Flight: \"%1\" is not a number").arg(edit->text().trimmed().toHtmlEscaped()));
    }
    // Leaving built mode parks the vehicle as it was before the read. Later quick reads start and
    // end empty, match neither branch and keep the parked copy. Once a built vehicle is back the
    // copy is dropped. A vehicle emptied by hand in built mode is not parked, so clearing the
    // fields does not bring it back.
    const bool emptyNow = vehicleIsEmpty(project.flight.vehicle);
    if (!wasEmpty && emptyNow && f.vehicleModeCombo->currentData().toString() != QLatin1String("built"))
        keptBuiltVehicle = before;
    else if (!emptyNow)
        keptBuiltVehicle = VehicleInputs();
    // The parked copy goes into the project as well, where applyFlightToUi picks it up again. It
    // is blank whenever a built vehicle is present, so the two are not both held.
    project.flight.parkedVehicle = emptyNow ? keptBuiltVehicle : VehicleInputs();
}

// Shows the boxes that belong to the mode chosen in the combo. It reads the combo and not the
// project, so it is right even before the inputs have been read, but the combo must be set first.
void MainWindow::syncFlightModeUi()
{
    FlightPages& f = *flightPages;
    if (!f.vehicleModeCombo)
        return;
    const bool built = f.vehicleModeCombo->currentData().toString() == QLatin1String("built");
    f.quickVehicleBox->setVisible(!built);
    for (QWidget* w : {f.builtVehicleBox, f.vehicleSectionCard})
        if (w)
            w->setVisible(built);
    if (f.flightResultsHost)
        f.flightResultsHost->setProperty("builtVehicle", built);
    f.hybridTankBox->setVisible(project.engineType == EngineType::Hybrid);
    // The note speaks for the vehicle tools, so it is taken away in quick mode;
    // sizeParachuteFromUi shows it again when it has something to say.
    if (!built) {
        f.vehicleToolNote->hide();
        setVehicleTablesOpen(true);
    }
    updateStateRow();
}

} // namespace thlm
