// The "Launch and recovery" card with its winds aloft, the motor row and the parachute sizing
// tool, and the "Second stage" card with the stage joint text.
#include "app/window/main_window.h"
#include "ui/table_headers.h"

#include "ui/page_building.h"
#include "motors/catalog/catalog_records.h"
#include "pages/flight/flight_field_units.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/number_cell_delegate.h"
#include "pages/flight/parachute_sizing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace thlm {

namespace {

// A row whose label carries a unit the inputs write; the field is at least 120 px wide.
void addUnitLabelRow(QFormLayout* form, QLabel*& label, QLineEdit*& edit, const QString& toolTip)
{
    // The label stays empty here: applyFlightToUi or syncFlightStageRows writes its text with the
    // current unit. Both pointers are filled by reference, so the row must be added before
    // anything connects to the field.
    label = new QLabel;
    label->setWordWrap(true);
    edit = new QLineEdit;
    edit->setMinimumWidth(120);
    if (!toolTip.isEmpty())
        edit->setToolTip(toolTip);
    form->addRow(label, edit);
}

// Gives the columns of both cards the same spacing. The form has no parent yet; adding it to a
// parent layout hands over ownership.
QFormLayout* columnForm()
{
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(8);
    return form;
}

// For rows whose unit never changes with the unit system, such as degrees, seconds and
// coefficients: the label is written once and needs no later refresh. addFormRow fills the
// pointer, so the placeholder and tip can be set only after it.
QLineEdit* fixedRow(MainWindow& window, QFormLayout* form, const QString& label, const QString& placeholder,
                    const QString& toolTip)
{
    QLineEdit* edit = nullptr;
    window.addFormRow(form, label, edit, QString(), QString());
    edit->setPlaceholderText(placeholder);
    edit->setToolTip(toolTip);
    return edit;
}

} // namespace

// Builds the widgets first and wires them at the end, because the connections need the pointers
// stored in flightPages. Typing in a field only marks the case dirty and the results stale; the
// values reach the project when readFlightFromUi runs. The motor source is the exception and is
// written at once.
QWidget* MainWindow::buildFlightLaunchCard()
{
    FlightPages& f = *flightPages;
    // uiCard fills this with the card's inner layout, to which the columns and the motor row are
    // added below.
    QVBoxLayout* body = nullptr;
    QWidget* card = uiCard(QStringLiteral("Launch and recovery"),
                           QStringLiteral("1976 standard atmosphere. Steady wind: the surface value, and layers aloft if "
                                          "given, linear between them. The drogue opens at apogee; the main at its "
                                          "height, or at apogee if none is given."),
                           body);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(22);
    QFormLayout* left = columnForm();
    QFormLayout* middle = columnForm();
    QFormLayout* right = columnForm();
    columns->addLayout(left, 1);
    columns->addLayout(middle, 1);
    columns->addLayout(right, 1);

    addUnitLabelRow(left, f.launchAltitudeLabel, f.launchAltitudeEdit, QStringLiteral("Above mean sea level."));
    addUnitLabelRow(left, f.railLengthLabel, f.railLengthEdit,
                    QStringLiteral("Length of rail or rod the vehicle is guided on."));
    // The placeholder states what an empty field is read as. It has to agree with
    // readFlightInputs, where the angle falls to 0 and the bearing below to 90.
    f.railAngleEdit = fixedRow(*this, left, QStringLiteral("Rail angle from vertical (\u00b0)"),
                               QStringLiteral("empty = 0 (vertical)"),
                               QStringLiteral("Up to 30. The rail leans toward the bearing below."));
    f.railBearingEdit = fixedRow(*this, left, QStringLiteral("Rail leans toward (\u00b0)"), QStringLiteral("empty = 90 (east)"),
                                 QStringLiteral("Compass bearing, clockwise from north. Empty: 90 (east)."));

    addUnitLabelRow(middle, f.windSpeedLabel, f.windSpeedEdit, QStringLiteral("At the surface. Needs a rail."));
    f.windFromEdit = fixedRow(*this, middle, QStringLiteral("Wind from (\u00b0)"), QStringLiteral("empty = 270 (west)"),
                              QStringLiteral("Compass bearing the wind blows from, as forecasts give it. Empty: 270 (a "
                                             "west wind)."));
    f.windAloftLabel = new QLabel;
    f.windAloftLabel->setWordWrap(true);
    auto* aloft = new QWidget;
    auto* aloftLayout = new QVBoxLayout(aloft);
    aloftLayout->setContentsMargins(0, 0, 0, 0);
    aloftLayout->setSpacing(4);
    // Three columns: height, wind speed, bearing. applyFlightToUi writes their headers with units
    // in this order, and the Add layer button fills the height in column 0.
    f.windAloftTable = new QTableWidget(0, 3);
    f.windAloftTable->setItemDelegate(new NumberCellDelegate(f.windAloftTable, {}));
    f.windAloftTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    f.windAloftTable->verticalHeader()->hide();
    f.windAloftTable->setMaximumHeight(118);
    uiKeepStretchedHeadersWhole(f.windAloftTable);
    f.windAloftTable->setToolTip(
        QStringLiteral("Layers above the surface wind, in increasing height, as a winds-aloft forecast gives them: speed "
                       "and the bearing it blows from (empty: the surface wind's). Linear between layers; above the "
                       "highest, its wind."));
    aloftLayout->addWidget(f.windAloftTable);
    auto* aloftButtons = new QHBoxLayout;
    auto* addLayer = new QPushButton(QStringLiteral("Add layer"));
    auto* removeLayer = new QPushButton(QStringLiteral("Remove"));
    aloftButtons->addWidget(addLayer);
    aloftButtons->addWidget(removeLayer);
    aloftButtons->addStretch();
    aloftLayout->addLayout(aloftButtons);
    // The table takes the column's whole width under its label: beside the label its three
    // headers cannot show whole at 1280 pixels.
    middle->addRow(f.windAloftLabel);
    middle->addRow(aloft);
    addUnitLabelRow(middle, f.mainDiameterLabel, f.mainDiameterEdit,
                    QStringLiteral("The main canopy's diameter. Empty, with no drogue: ballistic descent."));
    f.mainDragCoefficientEdit = fixedRow(*this, middle, QStringLiteral("Main drag coefficient"), QString(),
                                         QStringLiteral("On the canopy's projected area."));

    addUnitLabelRow(right, f.drogueDiameterLabel, f.drogueDiameterEdit, QStringLiteral("Opens at apogee and stays on. Empty: none."));
    f.drogueDiameterEdit->setPlaceholderText(QStringLiteral("empty = none"));
    f.drogueDragCoefficientEdit = fixedRow(*this, right, QStringLiteral("Drogue drag coefficient"), QString(),
                                           QStringLiteral("On the drogue's projected area."));
    addUnitLabelRow(right, f.mainOpensLabel, f.mainOpensEdit,
                    QStringLiteral("Height above the launch site at which the main opens on the way down. Empty: at "
                                   "apogee."));
    f.mainOpensEdit->setPlaceholderText(QStringLiteral("empty = at apogee"));
    // The wanted rate is an input of the sizing tool only. That is why it is missing from the
    // edited fields connected below: typing here must not mark the case dirty.
    addUnitLabelRow(right, f.descentRateLabel, f.descentRateEdit, QStringLiteral("Not stored with the project."));
    auto* sizeParachute = new QPushButton(QStringLiteral("Size parachute"));
    sizeParachute->setToolTip(QStringLiteral("Canopy diameter for this descent rate at the launch site with the mass after "
                                             "the burn: d = \u221a(8\u00b7m\u00b7g / (\u03c0\u00b7\u03c1\u00b7C_D\u00b7v\u00b2))."));
    right->addRow(QString(), sizeParachute);
    body->addLayout(columns);

    // The motor row.
    auto* motorRow = new QHBoxLayout;
    motorRow->setSpacing(12);
    motorRow->addWidget(new QLabel(QStringLiteral("Motor")));
    f.motorSourceCombo = new QComboBox;
    // The order matters: applyFlightToUi, readFlightInputs and the handler below take index 1 as
    // the motor file and index 0 as the project's own motor.
    f.motorSourceCombo->addItem(QStringLiteral("This project's motor"));
    f.motorSourceCombo->addItem(QStringLiteral("Motor file"));
    f.motorSourceCombo->setToolTip(
        QStringLiteral("A motor file (.eng or .rse, imported or chosen from the commercial motors) is flown with its own "
                       "thrust curve and masses; the project's motor is not used in the flight."));
    auto* browse = new QPushButton(QStringLiteral("Browse commercial motors\u2026"));
    browse->setObjectName(QStringLiteral("flightBrowseMotors"));
    browse->setToolTip(QStringLiteral("Motors listed by ") + catalogProviderName() +
                       QStringLiteral(", with the data files the app holds for them: choose one to fly it. No grain to "
                                      "design."));
    auto* import = new QPushButton(QStringLiteral("Import .eng or .rse\u2026"));
    f.motorFileLabel = new QLabel;
    f.motorFileLabel->setWordWrap(true);
    motorRow->addWidget(f.motorSourceCombo);
    motorRow->addWidget(browse);
    motorRow->addWidget(import);
    motorRow->addWidget(f.motorFileLabel, 1);
    body->addLayout(motorRow);

    // Shared by the fields and the wind table. The guard matters most for the table, whose
    // itemChanged also fires when code fills it; without it, opening a project would mark it as
    // changed.
    const auto edited = [this]() {
        if (applyingProjectToUi)
            return;
        markCaseDirty();
        markResultsStale();
    };
    // textEdited fires for typing but not for setText, so showing a project does not come through
    // here. Code that sets one of these fields on the user's behalf has to mark the case dirty
    // itself, as sizeParachuteFromUi does.
    for (QLineEdit* edit : {f.launchAltitudeEdit, f.railLengthEdit, f.railAngleEdit, f.windSpeedEdit, f.windFromEdit,
                            f.railBearingEdit, f.mainDiameterEdit, f.mainDragCoefficientEdit, f.drogueDiameterEdit,
                            f.drogueDragCoefficientEdit, f.mainOpensEdit})
        connect(edit, &QLineEdit::textEdited, this, edited);
    connect(f.windAloftTable, &QTableWidget::itemChanged, this, edited);
    // Appends a layer one step above the last one, so the heights rise as the table expects. A
    // first layer starts one step above the site.
    connect(addLayer, &QPushButton::clicked, this, [this, edited]() {
        QTableWidget* table = flightPages->windAloftTable;
        const int n = table->rowCount();
        double last = 0.0;
        if (n > 0) {
            // A missing or unreadable last height counts as 0. The reset keeps a failed parse from
            // leaving anything else in the variable.
            if (QTableWidgetItem* cell = table->item(n - 1, 0); !cell || !flightNumberFromText(cell->text(), last))
                last = 0.0;
        }
        // The table holds display units, so the step must be in them too: 300 in SI, otherwise 300
        // / 0.3048, the same step in feet. After a layer at 600 m the new one reads 900; after
        // 984.252 it reads 1968.5, as six digits are kept.
        const double step = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si ? 300.0 : 984.251968503937;
        table->insertRow(n);
        table->setItem(n, 0, new QTableWidgetItem(QString::number(last + step, 'g', 6)));
        // Speed and bearing get empty items, so the cells exist but hold no invented wind; the
        // user fills them in.
        table->setItem(n, 1, new QTableWidgetItem);
        table->setItem(n, 2, new QTableWidgetItem);
        edited();
    });
    connect(removeLayer, &QPushButton::clicked, this, [this, edited]() {
        QTableWidget* table = flightPages->windAloftTable;
        // currentRow is -1 when no cell is current, and then the last layer goes.
        if (table->rowCount() > 0)
            table->removeRow(table->currentRow() >= 0 ? table->currentRow() : table->rowCount() - 1);
        // Removing a row does not fire itemChanged, so the change is reported by hand.
        edited();
    });
    connect(sizeParachute, &QPushButton::clicked, this, [this]() { sizeParachuteFromUi(); });
    connect(f.motorSourceCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // currentIndexChanged also fires when applyFlightToUi sets the index. Without this check,
        // showing a vehicle flight project would overwrite its stored source and mark it dirty.
        if (applyingProjectToUi)
            return;
        // Written to the project directly, ahead of the next full read, and before
        // syncCommercialMotorPanels so that the panels are refreshed with the new source in place.
        project.flight.motorSource = index == 1 ? FlightMotorSource::File : FlightMotorSource::Project;
        syncCommercialMotorPanels();
        markCaseDirty();
        markResultsStale();
    });
    // The argument tells whose motor is chosen: false for the motor in this row, true for the
    // sustainer's on the second stage card.
    connect(browse, &QPushButton::clicked, this, [this]() { browseCommercialMotorsFromUi(false); });
    connect(import, &QPushButton::clicked, this, [this]() { importMotorFileFromUi(false); });
    return card;
}

// Sizes the main canopy for the wanted descent rate. It needs the mass left after the burn, so it
// solves first if there is no usable result, computes the diameter, writes it into the field and
// solves again so the results include the new canopy. Each early return leaves the diameter field
// alone and puts the reason in the note.
void MainWindow::sizeParachuteFromUi()
{
    FlightPages& f = *flightPages;
    if (!f.vehicleToolNote)
        return;
    f.vehicleToolNote->show();
    // The field is in display units while the sizing works in m/s; the drag coefficient has no
    // unit and is used as typed.
    const double v = flightToSi(FlightUnitKind::Speed, readFlightNumber(f.descentRateEdit));
    const double cd = readFlightNumber(f.mainDragCoefficientEdit);
    // Written as "not greater than 0" so that a NaN is refused along with zero and negative
    // values. Both numbers end up in a denominator.
    if (!(v > 0.0) || !(cd > 0.0)) {
        f.vehicleToolNote->setText(QStringLiteral("Enter the descent rate wanted and the parachute's drag coefficient."));
        return;
    }
    // Which part of the result must be valid depends on the motor: with a motor file it is the
    // solved flight, with the project's motor the burn. A vehicle flight project counts as flying
    // a file whatever its stored source says, as elsewhere on the tab.
    const bool fileFlown = project.flight.motorSource == FlightMotorSource::File ||
                           project.projectPurpose == ProjectPurpose::VehicleFlight;
    const bool massPartValid = fileFlown ? lastResult.flight.solved : lastResult.burn.valid;
    // A result that is missing, stale or lacks that part is replaced before its mass is used; a
    // fresh one is used as it is, which saves a solve.
    if (!hasResult || resultsStale || !massPartValid)
        solveFromFlightPage();
    // hasResult is tested again because the solve may have failed. The mass is taken from
    // solvedProject, the inputs that belong to lastResult, and not from the project being edited.
    const ParachuteLoad load = hasResult ? parachuteLoad(solvedProject, lastResult) : ParachuteLoad{};
    if (!load.known) {
        f.vehicleToolNote->setText(
            QStringLiteral("Describe the vehicle first: the canopy is sized for its mass after the burn."));
        // Shown again because the solve above ran after the first show and may have refreshed the
        // page.
        f.vehicleToolNote->show();
        return;
    }
    // The altitude goes in because thinner air at a high site calls for a larger canopy at the
    // same speed: the diameter grows with one over the root of the density.
    const double d = parachuteDiameterM(load.massKg, project.flight.launchAltitudeM, cd, v);
    f.mainDiameterEdit->setText(parachuteDiameterFieldText(d));
    // setText does not raise textEdited, so the change is marked here; otherwise the new diameter
    // would not count as an edit of the case.
    markCaseDirty();
    solveFromFlightPage();
    // The note is written after the second solve so that it is the last word on the page. Its load
    // is the one the canopy was sized with, not one from the new solve.
    f.vehicleToolNote->setText(parachuteSizingNote(d, v, load));
    f.vehicleToolNote->show();
}

// Builds the stage switch and, in a box of their own, the rows that matter only with two stages.
// The launch card's main and drogue fields serve the sustainer when the switch is on, so only the
// booster's canopies get fields here.
QWidget* MainWindow::buildFlightStageCard()
{
    FlightPages& f = *flightPages;
    QVBoxLayout* body = nullptr;
    QWidget* card = uiCard(QStringLiteral("Second stage"),
                           QStringLiteral("The sustainer separates after the booster burns out and lights on its own motor."),
                           body);
    f.twoStagesCheck = new QCheckBox(QStringLiteral("Two stages"));
    f.twoStagesCheck->setToolTip(QStringLiteral("The booster flies on this project's motor (or its motor file); the "
                                                "sustainer on the motor file imported here."));
    body->addWidget(f.twoStagesCheck);
    // One container for the stage rows lets syncFlightStageRows show or hide them in a single
    // call, while the check box above stays in reach.
    f.stageRowsBox = new QWidget;
    auto* rows = new QHBoxLayout(f.stageRowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(22);
    QFormLayout* left = columnForm();
    QFormLayout* right = columnForm();
    rows->addLayout(left, 1);
    rows->addLayout(right, 1);
    f.sustainerSectionsSpin = new QSpinBox;
    // The upper end does not follow the vehicle's number of sections; syncFlightStageRows compares
    // the two and says so if the booster is left with none.
    f.sustainerSectionsSpin->setRange(1, 20);
    f.sustainerSectionsSpin->setToolTip(
        QStringLiteral("The sustainer is the nose and this many body sections, counted from the nose; the rest is the "
                       "booster. Fin sets and masses go with the part they sit on."));
    left->addRow(QStringLiteral("Sustainer body sections"), f.sustainerSectionsSpin);
    f.stageJointLabel = new QLabel;
    f.stageJointLabel->setWordWrap(true);
    left->addRow(f.stageJointLabel);
    auto* motorButtons = new QHBoxLayout;
    auto* browse = new QPushButton(QStringLiteral("Browse commercial motors\u2026"));
    browse->setObjectName(QStringLiteral("flightStageBrowseMotors"));
    browse->setToolTip(QStringLiteral("Choose the sustainer's motor from the motors listed by ") + catalogProviderName() +
                       QStringLiteral("."));
    auto* import = new QPushButton(QStringLiteral("Import sustainer motor\u2026"));
    motorButtons->addWidget(browse);
    motorButtons->addWidget(import);
    motorButtons->addStretch();
    left->addRow(QStringLiteral("Sustainer motor"), motorButtons);
    f.sustainerMotorLabel = new QLabel;
    f.sustainerMotorLabel->setWordWrap(true);
    left->addRow(f.sustainerMotorLabel);
    addFormRow(right, QStringLiteral("Sustainer exit aft of joint"), f.sustainerExitEdit, QString(), QStringLiteral("length"));
    f.sustainerExitEdit->setPlaceholderText(QStringLiteral("empty = at the joint"));
    f.sustainerExitEdit->setToolTip(
        QStringLiteral("The sustainer's nozzle exit. Empty: at the joint. Negative: inside the sustainer."));
    f.separationDelayEdit = fixedRow(*this, right, QStringLiteral("Separation delay (s)"), QString(),
                                     QStringLiteral("After the booster burns out."));
    f.ignitionDelayEdit =
        fixedRow(*this, right, QStringLiteral("Sustainer ignition delay (s)"), QString(), QStringLiteral("After separation."));
    // Like addUnitLabelRow, with a wider field and a placeholder that says what leaving it empty
    // means. The label text comes from applyFlightToUi, which knows the unit.
    const auto boosterRow = [right](QLabel*& label, QLineEdit*& edit, const QString& placeholder, const QString& toolTip) {
        label = new QLabel;
        label->setWordWrap(true);
        edit = new QLineEdit;
        edit->setMinimumWidth(160);
        edit->setPlaceholderText(placeholder);
        edit->setToolTip(toolTip);
        right->addRow(label, edit);
    };
    boosterRow(f.boosterMainDiameterLabel, f.boosterMainDiameterEdit, QStringLiteral("empty = none"),
               QStringLiteral("The booster's main. It opens at the booster's main deploy height, or at the booster's own "
                              "apogee when that is empty. Empty: none; with no drogue either, the booster falls nose "
                              "first if it is stable on its own, tumbling if not."));
    f.boosterMainDragCoefficientEdit = fixedRow(*this, right, QStringLiteral("Booster main drag coefficient"), QString(),
                                                QStringLiteral("On the canopy's projected area."));
    boosterRow(f.boosterDrogueDiameterLabel, f.boosterDrogueDiameterEdit, QStringLiteral("empty = none"),
               QStringLiteral("Opens at the booster's own apogee and stays on. Empty: none."));
    f.boosterDrogueDragCoefficientEdit = fixedRow(*this, right, QStringLiteral("Booster drogue drag coefficient"),
                                                  QString(), QStringLiteral("On the drogue's projected area."));
    boosterRow(f.boosterMainOpensLabel, f.boosterMainOpensEdit, QStringLiteral("empty = at its apogee"),
               QStringLiteral("Height above the launch site at which the booster's main opens on the way down. Empty: at "
                              "the booster's apogee."));
    body->addWidget(f.stageRowsBox);
    // Starts hidden to match the unchecked box; setChecked with an unchanged state emits no
    // signal, so nothing else would hide the rows for a new card.
    f.stageRowsBox->hide();

    // The rows are refreshed before the guard is tested, so they follow the check box and section
    // count even when a project is being shown. Only marking the case as changed is kept for the
    // user's own edits.
    const auto stageChanged = [this]() {
        syncFlightStageRows();
        if (applyingProjectToUi)
            return;
        markCaseDirty();
        markResultsStale();
    };
    connect(f.twoStagesCheck, &QCheckBox::toggled, this, stageChanged);
    connect(f.sustainerSectionsSpin, &QSpinBox::valueChanged, this, stageChanged);
    connect(browse, &QPushButton::clicked, this, [this]() { browseCommercialMotorsFromUi(true); });
    connect(import, &QPushButton::clicked, this, [this]() { importMotorFileFromUi(true); });
    // These fields do not affect the joint text or which rows are visible, so they only mark the
    // case and skip the refresh.
    for (QLineEdit* edit : {f.sustainerExitEdit, f.separationDelayEdit, f.ignitionDelayEdit, f.boosterMainDiameterEdit,
                            f.boosterMainDragCoefficientEdit, f.boosterDrogueDiameterEdit,
                            f.boosterDrogueDragCoefficientEdit, f.boosterMainOpensEdit})
        connect(edit, &QLineEdit::textEdited, this, [this]() {
            if (applyingProjectToUi)
                return;
            markCaseDirty();
            markResultsStale();
        });
    return card;
}

// Brings the stage rows, the canopy labels and the joint text in line with the check box, the
// section count and the stored vehicle. It also writes labels of the launch card, so both cards
// must have been built before it is called; only the check box is tested for that.
void MainWindow::syncFlightStageRows()
{
    FlightPages& f = *flightPages;
    if (!f.twoStagesCheck)
        return;
    const bool two = f.twoStagesCheck->isChecked();
    f.stageRowsBox->setVisible(two);
    const QString unit = flightUnitText(FlightUnitKind::LongLength);
    // With two stages the launch card's canopies belong to the sustainer, and the labels say so to
    // tell them from the booster's.
    f.mainDiameterLabel->setText((two ? QStringLiteral("Sustainer main diameter (%1)")
                                      : QStringLiteral("Main parachute diameter (%1)")).arg(unit));
    f.drogueDiameterLabel->setText(
        (two ? QStringLiteral("Sustainer drogue diameter (%1)") : QStringLiteral("Drogue diameter (%1)")).arg(unit));
    f.mainOpensLabel->setText((two ? QStringLiteral("Sustainer main opens at (%1 above the pad)")
                                   : QStringLiteral("Main opens at (%1 above the pad)")).arg(unit));
    // Uses the parked vehicle while the quick one flies, the same choice applyFlightToUi makes for
    // the fields. The sections come from the project and not from the table, so a table edit shows
    // here only after it has been read.
    const VehicleInputs& vehicle = vehicleIsEmpty(project.flight.vehicle) ? keptBuiltVehicle : project.flight.vehicle;
    const int k = f.sustainerSectionsSpin->value();
    const int n = int(vehicle.body.size());
    if (n < 2) {
        f.stageJointLabel->setText(QStringLiteral("The vehicle needs at least two body sections: one for each stage."));
        return;
    }
    // The joint lies at the nose length plus the first k sections. With a 0.30 m nose, sections of
    // 0.50, 0.40 and 0.60 m and k = 2, it is at 1.20 m, and the third section is the booster.
    double joint = vehicle.nose.lengthM;
    QStringList sustainer, booster;
    for (int i = 0; i < n; ++i) {
        // A nameless section is listed by its place counted from 1, so the third appears as
        // "section 3".
        const QString name = vehicle.body[i].name.trimmed();
        (i < k ? sustainer : booster) << (name.isEmpty() ? QStringLiteral("section %1").arg(i + 1) : name);
        if (i < std::min(k, n))
            joint += vehicle.body[i].lengthM;
    }
    // With k equal to or above n the booster's list is empty: 3 sustainer sections out of 3, for
    // example. The message replaces a joint that would lie at the vehicle's aft end.
    if (k >= n) {
        f.stageJointLabel->setText(QStringLiteral("Leave the booster at least one body section."));
        return;
    }
    // The three texts go into one arg call, which replaces the markers in a single pass. Chained
    // calls would also replace a "%2" that a user had typed in a section name.
    f.stageJointLabel->setText(QStringLiteral("Joint %1 from the nose tip. Sustainer: nose, %2. Booster: %3.")
                                   .arg(formatLengthWithUnits(joint), sustainer.join(QStringLiteral(", ")),
                                        booster.join(QStringLiteral(", "))));
}

} // namespace thlm
