// The vehicle's part tables and fin sets: rows appended from the vehicle, the add and remove
// buttons, and the fin form switched between sets.
#include "app/window/main_window.h"

#include "ui/number_field.h"
#include "pages/flight/flight_field_units.h"
#include "pages/flight/flight_pages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <utility>

namespace thlm {

namespace {

using K = FlightUnitKind;

// A row of the part tables: its name, then its numbers in cell form.
void appendRow(QTableWidget* table, const QString& name, const QList<std::pair<double, K>>& numbers)
{
    const QSignalBlocker blocker(table);
    const int row = table->rowCount();
    table->insertRow(row);
    if (table->columnCount() > 0)
        table->setItem(row, 0, new QTableWidgetItem(name));
    for (int i = 0; i < numbers.size() && i + 1 < table->columnCount(); ++i) {
        const auto [si, kind] = numbers[i];
        table->setItem(row, i + 1, new QTableWidgetItem(flightFieldText(si, kind, false, true)));
    }
}

// "Body tube", "Boattail", "Shoulder" or "Transition" by the aft diameter and the one ahead.
QString sectionKindText(double aftM, double aheadM)
{
    if (!(aftM > 0.0))
        return QStringLiteral("Body tube");
    if (aheadM > 0.0 && aheadM > aftM)
        return QStringLiteral("Boattail");
    if (aheadM > 0.0 && aheadM < aftM)
        return QStringLiteral("Shoulder");
    return QStringLiteral("Transition");
}

} // namespace

void MainWindow::appendVehicleBodyRow(const VehicleBodySection& section, double diameterAheadM)
{
    QTableWidget* table = flightPages->bodySectionTable;
    if (!table)
        return;
    const QString name = section.name.isEmpty() ? sectionKindText(section.aftDiameterM, diameterAheadM) : section.name;
    appendRow(table, name,
              {{section.lengthM, K::ShortLength}, {section.aftDiameterM, K::ShortLength}, {section.massKg, K::Mass}});
}

void MainWindow::appendVehicleMassRow(const VehicleMassItem& item)
{
    QTableWidget* table = flightPages->massItemTable;
    if (!table)
        return;
    appendRow(table, item.name, {{item.massKg, K::Mass}, {item.stationM, K::ShortLength}, {item.lengthM, K::ShortLength}});
}

void MainWindow::addVehicleBodyRowFromUi(bool transition)
{
    FlightPages& f = *flightPages;
    VehicleBodySection section;
    double ahead = 0.0;
    if (transition) {
        const double diameterM = readFlightSi(f.noseDiameterEdit, K::ShortLength);
        section.lengthM = 0.05;
        section.aftDiameterM = 0.8 * diameterM;
        const int rows = f.bodySectionTable->rowCount();
        QTableWidgetItem* lastAft = rows > 0 ? f.bodySectionTable->item(rows - 1, 2) : nullptr;
        if (rows == 0 || !lastAft || lastAft->text().trimmed().isEmpty())
            ahead = diameterM;
    } else {
        section.lengthM = 0.5;
    }
    appendVehicleBodyRow(section, ahead);
    vehicleInputEdited();
}

void MainWindow::addVehicleMassRowFromUi()
{
    VehicleMassItem item;
    item.name = QStringLiteral("Mass item %1").arg(flightPages->massItemTable->rowCount() + 1);
    appendVehicleMassRow(item);
    vehicleInputEdited();
}

void MainWindow::removeVehiclePartRow(QTableWidget* table)
{
    if (!table)
        return;
    if (table->rowCount() > 0) {
        const int row = table->currentRow() >= 0 ? table->currentRow() : table->rowCount() - 1;
        const QSignalBlocker blocker(table);
        table->removeRow(row);
    }
    vehicleInputEdited();
}

void MainWindow::showVehicleFinSet(const VehicleInputs& vehicle)
{
    FlightPages& f = *flightPages;
    if (!f.finSetCombo)
        return;
    const bool wasApplying = applyingProjectToUi;
    applyingProjectToUi = true;
    const int n = int(vehicle.fins.size());
    f.currentFinSet = n == 0 ? 0 : std::clamp(f.currentFinSet, 0, n - 1);
    {
        const QSignalBlocker blocker(f.finSetCombo);
        f.finSetCombo->clear();
        if (n == 0)
            f.finSetCombo->addItem(QStringLiteral("No fin set"));
        for (int i = 0; i < n; ++i)
            f.finSetCombo->addItem(QStringLiteral("Set %1 of %2").arg(i + 1).arg(n));
        f.finSetCombo->setCurrentIndex(f.currentFinSet);
    }
    f.finSetCombo->setEnabled(n > 1);
    f.removeFinSetButton->setEnabled(n >= 1);
    f.finCountSpin->setMinimum(n >= 2 ? 3 : 0);
    f.finCountSpin->setSpecialValueText(n <= 1 ? QStringLiteral("none") : QString());
    VehicleFinSet set;
    set.count = 0;
    if (n > 0)
        set = vehicle.fins[f.currentFinSet];
    f.finCountSpin->setValue(set.count);
    const auto showShort = [](QLineEdit* edit, double metres) { showFlightField(edit, metres, K::ShortLength, false, true); };
    const auto showAlsoAtZero = [n](QLineEdit* edit, double metres) {
        if (n == 0)
            uiShowText(edit, QString());
        else
            showFlightField(edit, metres, K::ShortLength, false, false);
    };
    showShort(f.finRootChordEdit, set.rootChordM);
    showAlsoAtZero(f.finTipChordEdit, set.tipChordM);
    showShort(f.finSpanEdit, set.spanM);
    showAlsoAtZero(f.finSweepEdit, set.sweepM);
    showShort(f.finThicknessEdit, set.thicknessM);
    showShort(f.finAftOffsetEdit, set.aftOffsetM);
    const int edge = f.finEdgeCombo->findData(finEdgeToString(set.edge));
    f.finEdgeCombo->setCurrentIndex(edge >= 0 ? edge : 0);
    f.finMassLabel->setText(QStringLiteral("Mass of the set (%1)").arg(flightUnitText(FlightUnitKind::Mass)));
    showFlightField(f.finMassEdit, set.massKg, K::Mass, false, true);
    uiShowText(f.finShearModulusEdit,
               set.shearModulusPa == 0.0 ? QString() : QString::number(flightFromSi(FlightUnitKind::ShearModulus, set.shearModulusPa), 'g', 6));
    f.finShearModulusSourceEdit->setText(set.shearModulusSource);
    const bool outline = !set.outline.isEmpty();
    const QString outlineTip = QStringLiteral("This set has an outline: its trapezoid fields are not used. Edit the outline "
                                              "in Vehicle Studio, or reset it to a trapezoid there.");
    for (QLineEdit* edit : {f.finRootChordEdit, f.finTipChordEdit, f.finSpanEdit, f.finSweepEdit}) {
        edit->setReadOnly(outline);
        edit->setToolTip(outline ? outlineTip : QString());
    }
    if (!outline)
        f.finSweepEdit->setToolTip(
            QStringLiteral("How far the leading edge of the tip is aft of the leading edge of the root."));
    QStringList notes;
    if (outline)
        notes << QStringLiteral("Outline: polygon, %1 points \u2014 edit it in Vehicle Studio.").arg(set.outline.size());
    if (n >= 2)
        notes << QStringLiteral("The stability adds the sets as if each were alone: the downwash of a set on the sets aft "
                                "of it is not modelled.");
    f.finSetNote->setText(notes.join(QLatin1Char('\n')));
    f.finSetNote->setVisible(!notes.isEmpty());
    applyingProjectToUi = wasApplying;
}

void MainWindow::switchFinSetFromUi(int index)
{
    readFlightFromUi();
    flightPages->currentFinSet = index;
    showVehicleFinSet(project.flight.vehicle);
}

void MainWindow::addFinSetFromUi()
{
    FlightPages& f = *flightPages;
    readFlightFromUi();
    QList<VehicleFinSet>& sets = project.flight.vehicle.fins;
    VehicleFinSet added;
    if (sets.isEmpty()) {
        added.count = 3;
        added.edge = FinEdge::Rounded;
    } else {
        added = sets[std::clamp(f.currentFinSet, 0, int(sets.size()) - 1)];
        added.aftOffsetM += 1.5 * added.rootChordM;
    }
    sets.append(added);
    f.currentFinSet = int(sets.size()) - 1;
    f.vehicleToolNote->hide();
    showVehicleFinSet(project.flight.vehicle);
    vehicleInputEdited();
}

void MainWindow::removeFinSetFromUi()
{
    FlightPages& f = *flightPages;
    readFlightFromUi();
    QList<VehicleFinSet>& sets = project.flight.vehicle.fins;
    if (sets.isEmpty())
        return;
    sets.removeAt(std::clamp(f.currentFinSet, 0, int(sets.size()) - 1));
    f.currentFinSet = f.currentFinSet >= 2 ? f.currentFinSet - 1 : 0;
    f.vehicleToolNote->hide();
    showVehicleFinSet(project.flight.vehicle);
    vehicleInputEdited();
}

} // namespace thlm
