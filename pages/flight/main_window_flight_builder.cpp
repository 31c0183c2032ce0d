// The vehicle builder card: the quick and built forms, the vehicle actions, the launch-guide
// rows, the parts box and the build-drawing export.
#include "app/window/main_window.h"
#include "ui/dialog_folders.h"
#include "ui/line_edit_width.h"
#include "ui/table_headers.h"

#include "ui/form_rows.h"
#include "ui/page_building.h"
#include "pages/flight/build_drawing_name.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/number_cell_delegate.h"
#include "vehicle/build_drawing.h"
#include "vehicle/vehicle_build.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace thlm {

namespace {

// Returns the label without a parent. It gets one when the column it is added to sits in a widget,
// which then deletes it. The object name is the same on each title, so it suits a shared style
// rule but cannot pick out one title by name.
QLabel* sectionTitle(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("cardTitle"));
    return label;
}

// The form comes back without a parent and must be handed to addLayout or setLayout, which takes
// it over. Its spacing of 14 by 8 is tighter than the 18 by 10 of the quick form, because three of
// these stand side by side in the built form.
QFormLayout* partsForm()
{
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(8);
    return form;
}

// A row whose label is a member the inputs relabel with their unit.
void addMassRow(QFormLayout* form, QLabel*& label, QLineEdit*& edit, const QString& toolTip)
{
    // Label and edit are references to the caller's pointers, so the new widgets land directly in
    // the FlightPages members. Calling this twice with the same members would leave them pointing
    // at the second row only.
    label = new QLabel;
    label->setWordWrap(true);
    edit = new QLineEdit;
    edit->setMinimumWidth(120);
    if (!toolTip.isEmpty())
        edit->setToolTip(toolTip);
    form->addRow(label, edit);
}

// Gives the body section table and the masses table the same frame: four columns, no rows,
// whole-row selection. It sets neither header texts nor items, so a table fresh from here is
// blank.
void setUpPartTable(QTableWidget* table, const QString& toolTip)
{
    table->setColumnCount(4);
    table->setRowCount(0);
    table->setToolTip(toolTip);
    // setItemDelegate does not take ownership of the delegate, so its lifetime hangs on what the
    // constructor does with the table passed to it. Sharing one delegate between both tables would
    // tie it to the life of one of them.
    table->setItemDelegate(new NumberCellDelegate(table, {0}));
    // Stretch divides the table's width evenly between the columns and keeps the user from
    // dragging them, so no horizontal scrolling is needed. The price is narrow columns, which is
    // why the headers have to wrap.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setMinimumHeight(118);
    // Four stretched columns in a third of the card: "Aft diameter (mm)" and "Drawn length (in)"
    // wrap onto a second header line rather than being cut at both ends.
    uiKeepStretchedHeadersWhole(table);
}

} // namespace

// Builds two separate pieces: the card, which is returned, and the actions box, which has no
// parent yet and is left in flightPages for the caller to place. flightPages must exist
// beforehand, because the widgets needed later are stored there. The widgets are created and
// filled first and connected at the end, so filling them does not count as an edit of the vehicle.
// A second call would overwrite the stored pointers.
QWidget* MainWindow::buildVehicleBuilderCard()
{
    FlightPages& f = *flightPages;

    // The vehicle actions box.
    f.vehicleActionsBox = new QWidget;
    f.vehicleActionsBox->setObjectName(QStringLiteral("vehicleActionsBox"));
    auto* actions = new QVBoxLayout(f.vehicleActionsBox);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(new QLabel(QStringLiteral("Vehicle")));
    f.vehicleModeCombo = new QComboBox;
    // The first argument is what the user reads, the second the key the code compares. The label
    // can be reworded freely, but "built" and "quick" are looked up elsewhere, for instance in
    // openVehicleTablesIfNeeded. The first item added to an empty combo box becomes the current
    // one, so the page starts on "built".
    f.vehicleModeCombo->addItem(QStringLiteral("Built from parts"), QStringLiteral("built"));
    f.vehicleModeCombo->addItem(QStringLiteral("Mass, diameter and drag coefficient only"), QStringLiteral("quick"));
    actionRow->addWidget(f.vehicleModeCombo);
    actionRow->addSpacing(18);
    // Buttons that need nothing but a click handler stay local variables; the layouts hand them to
    // the box, which keeps them alive after this method returns. Widgets that other methods must
    // reach go into f instead.
    auto* layOut = new QPushButton(QStringLiteral("Lay out around motor"));
    layOut->setToolTip(QStringLiteral("Nose, tube and three fins around the solved motor, sized for 1.5 calibres at "
                                      "lift-off. Replaces the vehicle on this page."));
    auto* sizeFins = new QPushButton(QStringLiteral("Size fins for"));
    sizeFins->setToolTip(QStringLiteral("Scales the fin set shown under Fins, proportions and thickness kept, to the "
                                        "smallest that gives this margin at lift-off. Other sets stay as they are."));
    // Input for the fin sizing tool, not a property of the vehicle. It is therefore left out of
    // the list of fields wired to vehicleInputEdited below, as are the apogee target and the
    // payload. The starting value matches the 1.5 calibres that the layout tool aims for.
    f.finMarginEdit = new QLineEdit(QStringLiteral("1.5"));
    f.finMarginEdit->setFixedWidth(64);
    auto* drawings = new QPushButton(QStringLiteral("Build drawings (DXF)\u2026"));
    drawings->setToolTip(QStringLiteral("Fin templates, the nose's half profile and a fin marking wrap for the tube, at "
                                        "full size in millimetres."));
    auto* solveAndFly = new QPushButton(QStringLiteral("Solve and fly"));
    actionRow->addWidget(layOut);
    actionRow->addWidget(sizeFins);
    actionRow->addWidget(f.finMarginEdit);
    actionRow->addWidget(new QLabel(QStringLiteral("cal")));
    actionRow->addStretch();
    actionRow->addWidget(drawings);
    actionRow->addWidget(solveAndFly);
    actions->addLayout(actionRow);
    auto* apogeeRow = new QHBoxLayout;
    f.apogeeTargetLabel = new QLabel;
    f.apogeeTargetEdit = new QLineEdit;
    f.apogeeTargetEdit->setFixedWidth(90);
    f.payloadLabel = new QLabel;
    f.payloadEdit = new QLineEdit;
    f.payloadEdit->setFixedWidth(90);
    auto* sizeMotor = new QPushButton(QStringLiteral("Size motor and vehicle"));
    sizeMotor->setToolTip(QStringLiteral("Changes the impulse the motor is sized for until the vehicle laid out around it "
                                         "reaches this apogee. Uses the motor's other sizing targets from Define > Motor. "
                                         "Replaces the motor and the vehicle."));
    apogeeRow->addWidget(f.apogeeTargetLabel);
    apogeeRow->addWidget(f.apogeeTargetEdit);
    apogeeRow->addSpacing(10);
    apogeeRow->addWidget(f.payloadLabel);
    apogeeRow->addWidget(f.payloadEdit);
    apogeeRow->addSpacing(10);
    apogeeRow->addWidget(sizeMotor);
    apogeeRow->addStretch();
    actions->addLayout(apogeeRow);
    f.vehicleToolNote = new QLabel;
    f.vehicleToolNote->setObjectName(QStringLiteral("cardSubtitle"));
    f.vehicleToolNote->setWordWrap(true);
    // A hidden widget takes no room in its layout, so the box stays compact until a tool has
    // something to report. Code that sets the text must also call show().
    f.vehicleToolNote->hide();
    actions->addWidget(f.vehicleToolNote);

    // The card with its two forms.
    QVBoxLayout* body = nullptr;
    // body goes in as null and comes back as the card's inner layout, to which both forms are
    // added below. Using it before this call would dereference null.
    QWidget* card = uiCard(QStringLiteral("Vehicle parts"), QStringLiteral("Leave empty to solve the motor alone."), body);
    // The quick and the built form both go into the card, one above the other, and neither is
    // hidden here. Which one is seen depends on syncFlightModeUi, which the mode combo calls on a
    // change.
    f.quickVehicleBox = new QWidget;
    auto* quick = new QFormLayout(f.quickVehicleBox);
    quick->setContentsMargins(0, 0, 0, 0);
    quick->setHorizontalSpacing(18);
    quick->setVerticalSpacing(10);
    f.vehicleMassLabel = new QLabel;
    f.vehicleMassLabel->setWordWrap(true);
    f.vehicleMassEdit = new QLineEdit;
    f.vehicleMassEdit->setMinimumWidth(160);
    f.vehicleMassEdit->setToolTip(
        QStringLiteral("Everything except the motor: airframe, fins, recovery gear, payload, and for a hybrid the tank "
                       "shell and plumbing. The motor's hardware mass is in Define > Motor."));
    quick->addRow(f.vehicleMassLabel, f.vehicleMassEdit);
    // addFormRow creates the field and stores it in the member passed to it, so the tool tip has
    // to be set after the call. Rows holding a length pass "length" as the last argument. Pure
    // numbers, and values whose label names a fixed unit such as µm or GPa, pass an empty string.
    addFormRow(quick, QStringLiteral("Body diameter"), f.vehicleDiameterEdit, QString(), QStringLiteral("length"));
    f.vehicleDiameterEdit->setToolTip(QStringLiteral("Largest body diameter. Drag is taken on its frontal area."));
    addFormRow(quick, QStringLiteral("Drag coefficient"), f.vehicleDragCoefficientEdit, QString(), QString());
    f.vehicleDragCoefficientEdit->setToolTip(
        QStringLiteral("On the body's frontal area, used for the whole ascent and for a ballistic descent."));
    body->addWidget(f.quickVehicleBox);

    f.builtVehicleBox = new QWidget;
    auto* grid = new QGridLayout(f.builtVehicleBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(10);
    auto* first = new QVBoxLayout;
    auto* second = new QVBoxLayout;
    auto* third = new QVBoxLayout;
    grid->addLayout(first, 0, 0);
    grid->addLayout(second, 0, 1);
    grid->addLayout(third, 0, 2);
    // Equal stretch factors let the three columns share spare width evenly. Without them the grid
    // would divide it by the size hints of the contents, and the column with the longest labels
    // would grow at the expense of the tables.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);

    // First column: nose and body, launch guides.
    first->addWidget(sectionTitle(QStringLiteral("Nose and body")));
    QFormLayout* nose = partsForm();
    addFormRow(nose, QStringLiteral("Body diameter at the nose"), f.noseDiameterEdit, QString(), QStringLiteral("length"));
    f.noseShapeCombo = new QComboBox;
    // The order of this list is the order in the combo box, and its first entry is the starting
    // choice. A shape added to the enum has to be added here too, or searching the combo box for
    // its string finds nothing and the shape cannot be shown.
    for (NoseShape shape : {NoseShape::TangentOgive, NoseShape::Conical, NoseShape::VonKarman, NoseShape::Parabolic,
                            NoseShape::Elliptical})
        f.noseShapeCombo->addItem(noseShapeLabel(shape), noseShapeToString(shape));
    nose->addRow(QStringLiteral("Nose shape"), f.noseShapeCombo);
    addFormRow(nose, QStringLiteral("Nose length"), f.noseLengthEdit, QString(), QStringLiteral("length"));
    addMassRow(nose, f.noseMassLabel, f.noseMassEdit, QStringLiteral("The nose alone, taken at the centroid of its shell."));
    addFormRow(nose, QStringLiteral("Surface roughness (\u00b5m)"), f.surfaceRoughnessEdit, QString(), QString());
    // Empty is a meaningful entry here, not a missing one, so the placeholder spells out what it
    // stands for. The same goes for the other fields below that get such a placeholder.
    uiSetWholePlaceholder(f.surfaceRoughnessEdit, QStringLiteral("empty = smooth"), nose);
    f.surfaceRoughnessEdit->setToolTip(
        QStringLiteral("Roughness height of the outer surface, for skin friction. Typical values: polished 0.5, "
                       "well-sprayed paint 5, production paint 20, bare fibre laminate or raw wood 50 to 500 \u00b5m "
                       "(Hoerner, as tabulated by Barrowman). Empty = smooth."));
    first->addLayout(nose);
    f.bodySectionTable = new QTableWidget;
    setUpPartTable(f.bodySectionTable,
                   QStringLiteral("Sections aft of the nose, forward to aft. Leave the aft diameter empty for a tube; give "
                                  "one for a conical transition (shoulder or boattail). The mass is the section's own "
                                  "structure."));
    first->addWidget(f.bodySectionTable);
    auto* bodyButtons = new QHBoxLayout;
    auto* addTube = new QPushButton(QStringLiteral("Add tube"));
    auto* addTransition = new QPushButton(QStringLiteral("Add transition"));
    addTransition->setToolTip(QStringLiteral("A conical section to another diameter. It starts as a boattail, narrowing to "
                                             "80% of the body diameter; give an aft diameter larger than the one ahead for "
                                             "a shoulder."));
    auto* removeSection = new QPushButton(QStringLiteral("Remove"));
    bodyButtons->addWidget(addTube);
    bodyButtons->addWidget(addTransition);
    bodyButtons->addWidget(removeSection);
    bodyButtons->addStretch();
    first->addLayout(bodyButtons);
    first->addWidget(sectionTitle(QStringLiteral("Launch guides")));
    // Kept as a member, unlike the other forms, because syncVehicleGuideRows needs the layout
    // itself to show and hide single rows.
    f.launchGuideForm = partsForm();
    f.launchGuideKindCombo = new QComboBox;
    // The keys must be strings that launchGuideKindFromString accepts. A key it rejects is treated
    // as no guides, and all the size rows disappear although the combo box shows a kind.
    f.launchGuideKindCombo->addItem(QStringLiteral("None"), QStringLiteral("none"));
    f.launchGuideKindCombo->addItem(QStringLiteral("Launch lugs"), QStringLiteral("lug"));
    f.launchGuideKindCombo->addItem(QStringLiteral("Rail buttons"), QStringLiteral("button"));
    f.launchGuideKindCombo->setToolTip(
        QStringLiteral("For their drag (Niskanen 2013, section 3.4.6). Put their mass in the masses on board."));
    f.launchGuideForm->addRow(QStringLiteral("Kind"), f.launchGuideKindCombo);
    f.launchGuideCountSpin = new QSpinBox;
    // The minimum is 1 because having no guides is expressed by the kind "None", not by a count of
    // zero. A new spin box holds 0, so setting this range also moves its value to 1.
    f.launchGuideCountSpin->setRange(1, 100);
    f.launchGuideForm->addRow(QStringLiteral("Number"), f.launchGuideCountSpin);
    addFormRow(f.launchGuideForm, QStringLiteral("Lug outside diameter"), f.lugOuterDiameterEdit, QString(),
               QStringLiteral("length"));
    addFormRow(f.launchGuideForm, QStringLiteral("Lug bore"), f.lugBoreEdit, QString(), QStringLiteral("length"));
    addFormRow(f.launchGuideForm, QStringLiteral("Lug length"), f.lugLengthEdit, QString(), QStringLiteral("length"));
    addFormRow(f.launchGuideForm, QStringLiteral("Button width"), f.buttonWidthEdit, QString(), QStringLiteral("length"));
    f.buttonWidthEdit->setToolTip(QStringLiteral("Seen from ahead: the widest part of the button."));
    addFormRow(f.launchGuideForm, QStringLiteral("Button height above the body"), f.buttonHeightEdit, QString(),
               QStringLiteral("length"));
    f.buttonHeightEdit->setToolTip(QStringLiteral("Width times height is taken as the button's frontal area: exact for a "
                                                  "plain pin, an upper bound for a spool-shaped button."));
    first->addLayout(f.launchGuideForm);
    first->addStretch();

    // Second column: fins.
    second->addWidget(sectionTitle(QStringLiteral("Fins")));
    auto* finSetRow = new QHBoxLayout;
    f.finSetCombo = new QComboBox;
    f.finSetCombo->setToolTip(QStringLiteral("The fin set this form edits. Each set has its own place along the body."));
    auto* addSet = new QPushButton(QStringLiteral("Add set"));
    addSet->setToolTip(QStringLiteral("A copy of the set shown, placed ahead of it; move it with \"Root ends ahead of the "
                                      "aft end by\"."));
    f.removeFinSetButton = new QPushButton(QStringLiteral("Remove set"));
    f.removeFinSetButton->setToolTip(QStringLiteral("Removes the set shown."));
    // The stretch factor of 1 gives the combo box all the spare width, so both buttons keep their
    // natural size.
    finSetRow->addWidget(f.finSetCombo, 1);
    finSetRow->addWidget(addSet);
    finSetRow->addWidget(f.removeFinSetButton);
    second->addLayout(finSetRow);
    QFormLayout* fins = partsForm();
    f.finCountSpin = new QSpinBox;
    f.finCountSpin->setRange(0, 8);
    // The special text replaces the number at the minimum of the range, so 0 reads as "none" while
    // 1 to 8 appear as digits. Raising the minimum would move the word "none" to another count.
    f.finCountSpin->setSpecialValueText(QStringLiteral("none"));
    fins->addRow(QStringLiteral("Number of fins"), f.finCountSpin);
    addFormRow(fins, QStringLiteral("Root chord"), f.finRootChordEdit, QString(), QStringLiteral("length"));
    addFormRow(fins, QStringLiteral("Tip chord"), f.finTipChordEdit, QString(), QStringLiteral("length"));
    addFormRow(fins, QStringLiteral("Span, body to tip"), f.finSpanEdit, QString(), QStringLiteral("length"));
    addFormRow(fins, QStringLiteral("Sweep of the tip leading edge"), f.finSweepEdit, QString(), QStringLiteral("length"));
    f.finSweepEdit->setToolTip(QStringLiteral("How far the leading edge of the tip is aft of the leading edge of the root."));
    addFormRow(fins, QStringLiteral("Thickness"), f.finThicknessEdit, QString(), QStringLiteral("length"));
    f.finEdgeCombo = new QComboBox;
    for (FinEdge edge : {FinEdge::Rounded, FinEdge::Airfoil, FinEdge::Square})
        f.finEdgeCombo->addItem(finEdgeLabel(edge), finEdgeToString(edge));
    fins->addRow(QStringLiteral("Edges"), f.finEdgeCombo);
    addFormRow(fins, QStringLiteral("Root ends ahead of the aft end by"), f.finAftOffsetEdit, QString(),
               QStringLiteral("length"));
    uiSetWholePlaceholder(f.finAftOffsetEdit, QStringLiteral("empty = flush with the aft end"), fins);
    f.finAftOffsetEdit->setToolTip(QStringLiteral("Empty: the root's trailing edge is flush with the aft end of the body."));
    addMassRow(fins, f.finMassLabel, f.finMassEdit, QStringLiteral("All fins of the set together."));
    addFormRow(fins, QStringLiteral("Material shear modulus (GPa)"), f.finShearModulusEdit, QString(), QString());
    uiSetWholePlaceholder(f.finShearModulusEdit, QStringLiteral("empty = no flutter check"), fins);
    f.finShearModulusEdit->setToolTip(
        QStringLiteral("For the flutter check (NACA TN 4197). Empty: no check. A solid fin's shear modulus; a laminate or "
                       "built-up fin needs its own measured value."));
    addFormRow(fins, QStringLiteral("Source of the shear modulus"), f.finShearModulusSourceEdit, QString(), QString());
    f.finShearModulusSourceEdit->setToolTip(
        QStringLiteral("Where the value comes from, e.g. the material supplier's data sheet."));
    // The one field among the wired line edits that holds prose instead of a number, and this
    // dynamic property marks it as such. Property names are plain strings, so a misspelt one still
    // compiles and the mark is simply not found.
    f.finShearModulusSourceEdit->setProperty("freeText", true);
    second->addLayout(fins);
    f.finSetNote = new QLabel;
    f.finSetNote->setObjectName(QStringLiteral("cardSubtitle"));
    f.finSetNote->setWordWrap(true);
    f.finSetNote->hide();
    second->addWidget(f.finSetNote);
    second->addStretch();

    // Third column: masses on board, the motor's fit and a hybrid's tank.
    third->addWidget(sectionTitle(QStringLiteral("Masses on board")));
    f.massItemTable = new QTableWidget;
    setUpPartTable(f.massItemTable,
                   QStringLiteral("Payload, recovery gear, electronics, ballast. The station is that of the item's centre "
                                  "of gravity; the length is only how long it is drawn."));
    third->addWidget(f.massItemTable);
    auto* massButtons = new QHBoxLayout;
    auto* addMass = new QPushButton(QStringLiteral("Add mass"));
    auto* removeMass = new QPushButton(QStringLiteral("Remove"));
    massButtons->addWidget(addMass);
    massButtons->addWidget(removeMass);
    massButtons->addStretch();
    third->addLayout(massButtons);
    third->addWidget(sectionTitle(QStringLiteral("Motor in the vehicle")));
    QFormLayout* fit = partsForm();
    addFormRow(fit, QStringLiteral("Nozzle exit aft of the body end"), f.nozzleExitAftEdit, QString(),
               QStringLiteral("length"));
    uiSetWholePlaceholder(f.nozzleExitAftEdit, QStringLiteral("empty = at the aft end"), fit);
    f.nozzleExitAftEdit->setToolTip(QStringLiteral("Empty: the nozzle exit plane is at the aft end of the body. Negative: "
                                                   "inside it. The chamber, grain and tank are stacked forward from the "
                                                   "exit with the motor's own dimensions."));
    addFormRow(fit, QStringLiteral("Hardware centre of gravity ahead of the exit"), f.hardwareCgEdit, QString(),
               QStringLiteral("length"));
    uiSetWholePlaceholder(f.hardwareCgEdit, QStringLiteral("empty = mid chamber and nozzle"), fit);
    f.hardwareCgEdit->setToolTip(
        QStringLiteral("Empty: half-way along the chamber and nozzle. The hardware mass itself is on the Define > Motor."));
    addFormRow(fit, QStringLiteral("Motor tube outside diameter"), f.motorTubeDiameterEdit, QString(),
               QStringLiteral("length"));
    f.motorTubeDiameterEdit->setToolTip(QStringLiteral("For the build drawings only: with the tube wall, fin tabs down to "
                                                       "the motor tube and a centering ring. Not used in the flight."));
    addFormRow(fit, QStringLiteral("Body tube wall"), f.tubeWallEdit, QString(), QStringLiteral("length"));
    f.tubeWallEdit->setToolTip(QStringLiteral("Wall thickness of the tube the fins sit on. For the build drawings only."));
    third->addLayout(fit);
    // The tank rows sit in a widget of their own so that they can be shown or hidden in one go
    // when the motor has no such tank. The margins are set to zero to line the rows up with the
    // form above.
    f.hybridTankBox = new QWidget;
    QFormLayout* tank = partsForm();
    f.hybridTankBox->setLayout(tank);
    tank->setContentsMargins(0, 0, 0, 0);
    addFormRow(tank, QStringLiteral("Oxidizer tank inner diameter"), f.tankDiameterEdit, QString(), QStringLiteral("length"));
    addFormRow(tank, QStringLiteral("Tank length"), f.tankLengthEdit, QString(), QStringLiteral("length"));
    f.tankLengthEdit->setToolTip(QStringLiteral("Empty with a blowdown feed: the tank volume over its cross-section. Needed "
                                                "with a prescribed oxidizer flow."));
    addFormRow(tank, QStringLiteral("Tank aft end to the grain"), f.tankToGrainEdit, QString(), QStringLiteral("length"));
    f.tankToGrainEdit->setToolTip(
        QStringLiteral("Valve, injector and plumbing between the tank and the forward face of the grain."));
    addMassRow(tank, f.tankMassLabel, f.tankMassEdit,
               QStringLiteral("Tank shell and fittings, empty, taken at the middle of the tank."));
    f.pressurantEnteredCheck = new QCheckBox(QStringLiteral("Pressurant bottle and gas entered as masses"));
    f.pressurantEnteredCheck->setToolTip(
        QStringLiteral("Pressurized feed only. Add the bottle and its gas as a mass item at the bottle's own station (in "
                       "the tank's mass only if it sits at the tank's middle), then tick this. The gas moving into the "
                       "tank during the burn is not modelled. Unticked, the flight warns that the pressurant is not "
                       "carried."));
    // The empty label keeps the check box in the field column, in line with the edits above it.
    tank->addRow(QString(), f.pressurantEnteredCheck);
    third->addWidget(f.hybridTankBox);
    third->addStretch();
    body->addWidget(f.builtVehicleBox);

    // Wiring: the tools, the mode, the 29 vehicle fields and the part rows.
    connect(drawings, &QPushButton::clicked, this, [this]() { exportVehicleBuildDrawingFromUi(); });
    // All connections come after the widgets are filled for a reason. Adding the first item to a
    // combo box emits currentIndexChanged, and the range of the guide count emits valueChanged as
    // it moves the value from 0 to 1. Connected earlier, both would report edits while half the
    // page does not exist yet.
    connect(sizeMotor, &QPushButton::clicked, this, [this]() { designForApogeeFromUi(); });
    connect(solveAndFly, &QPushButton::clicked, this, [this]() { solveFromFlightPage(); });
    connect(layOut, &QPushButton::clicked, this, [this]() { layOutVehicleFromUi(); });
    connect(sizeFins, &QPushButton::clicked, this, [this]() { sizeFinsFromUi(); });
    // The page is switched to the new mode first, so that vehicleInputEdited finds the form that
    // belongs to it. The signal also fires when code changes the index, which the documentation
    // capture relies on when it switches modes.
    connect(f.vehicleModeCombo, &QComboBox::currentIndexChanged, this, [this]() {
        syncFlightModeUi();
        vehicleInputEdited();
    });
    // textEdited fires on typing but not on setText, so filling the fields from a project does not
    // count as an edit. The combo boxes, spin boxes, check box and tables below use signals that
    // fire for changes made by code as well, so code filling those has to allow for it. A new
    // field must be added to this list by hand, or typing in it goes unnoticed.
    for (QLineEdit* edit :
         {f.vehicleMassEdit, f.vehicleDiameterEdit, f.vehicleDragCoefficientEdit, f.noseDiameterEdit, f.noseLengthEdit,
          f.noseMassEdit, f.surfaceRoughnessEdit, f.finRootChordEdit, f.finTipChordEdit, f.finSpanEdit, f.finSweepEdit,
          f.finThicknessEdit, f.finAftOffsetEdit, f.finMassEdit, f.finShearModulusEdit, f.finShearModulusSourceEdit,
          f.nozzleExitAftEdit, f.hardwareCgEdit, f.motorTubeDiameterEdit, f.tubeWallEdit, f.tankDiameterEdit,
          f.tankLengthEdit, f.tankToGrainEdit, f.tankMassEdit, f.lugOuterDiameterEdit, f.lugBoreEdit, f.lugLengthEdit,
          f.buttonWidthEdit, f.buttonHeightEdit})
        connect(edit, &QLineEdit::textEdited, this, [this]() { vehicleInputEdited(); });
    // The rows are brought in line with the new kind before the edit is reported, the same order
    // as for the vehicle mode.
    connect(f.launchGuideKindCombo, &QComboBox::currentIndexChanged, this, [this]() {
        syncVehicleGuideRows();
        vehicleInputEdited();
    });
    for (QSpinBox* spin : {f.launchGuideCountSpin, f.finCountSpin})
        connect(spin, &QSpinBox::valueChanged, this, [this]() { vehicleInputEdited(); });
    connect(f.pressurantEnteredCheck, &QCheckBox::toggled, this, [this]() { vehicleInputEdited(); });
    for (QComboBox* combo : {f.noseShapeCombo, f.finEdgeCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this]() { vehicleInputEdited(); });
    // itemChanged is also emitted when code inserts or rewrites an item, so adding one row can
    // report several edits.
    for (QTableWidget* table : {f.bodySectionTable, f.massItemTable})
        connect(table, &QTableWidget::itemChanged, this, [this]() { vehicleInputEdited(); });
    // The flag picks the kind of section: false adds a tube, true a conical transition.
    connect(addTube, &QPushButton::clicked, this, [this]() { addVehicleBodyRowFromUi(false); });
    connect(addTransition, &QPushButton::clicked, this, [this]() { addVehicleBodyRowFromUi(true); });
    // One method removes rows for both tables, and the pointer passed tells it which. The table is
    // looked up through flightPages at the moment of the click.
    connect(removeSection, &QPushButton::clicked, this, [this]() { removeVehiclePartRow(flightPages->bodySectionTable); });
    connect(addMass, &QPushButton::clicked, this, [this]() { addVehicleMassRowFromUi(); });
    connect(removeMass, &QPushButton::clicked, this, [this]() { removeVehiclePartRow(flightPages->massItemTable); });
    // activated fires when the user picks an entry, not when code changes the index or refills the
    // list. With currentIndexChanged, rebuilding the list of sets would itself trigger a switch of
    // sets. It also fires when the entry already shown is picked again.
    connect(f.finSetCombo, &QComboBox::activated, this, [this](int index) { switchFinSetFromUi(index); });
    connect(addSet, &QPushButton::clicked, this, [this]() { addFinSetFromUi(); });
    connect(f.removeFinSetButton, &QPushButton::clicked, this, [this]() { removeFinSetFromUi(); });
    return card;
}

// Shows the rows that fit the chosen kind of launch guide. Building the card does not call this,
// so whoever fills the page has to do so once if the kind has not changed since.
void MainWindow::syncVehicleGuideRows()
{
    FlightPages& f = *flightPages;
    // The combo box stands in for the whole form: the rows used below are created in the same
    // method, so if it exists they do too.
    if (!f.launchGuideKindCombo)
        return;
    LaunchGuideKind kind = LaunchGuideKind::None;
    // An empty or unknown key falls back to no guides. The kind is set again because a failed
    // conversion need not leave it untouched.
    if (!launchGuideKindFromString(f.launchGuideKindCombo->currentData().toString(), kind))
        kind = LaunchGuideKind::None;
    const bool lug = kind == LaunchGuideKind::Lug;
    const bool button = kind == LaunchGuideKind::Button;
    // The count row serves both kinds. Lugs show four rows (number, outside diameter, bore,
    // length), buttons three (number, width, height), and no guides none of the six.
    uiSetFormRowsVisible(f.launchGuideForm, {{f.launchGuideCountSpin, lug || button},
                                             {f.lugOuterDiameterEdit, lug},
                                             {f.lugBoreEdit, lug},
                                             {f.lugLengthEdit, lug},
                                             {f.buttonWidthEdit, button},
                                             {f.buttonHeightEdit, button}});
}

// Brings the toggle's state, its arrow and the visibility of the box into agreement. It works both
// for a call from code and after a click, when the toggle has already changed its own state.
void MainWindow::setVehicleTablesOpen(bool open)
{
    FlightPages& f = *flightPages;
    if (!f.vehicleTablesBox || !f.vehicleTablesToggle)
        return;
    if (f.vehicleTablesToggle->isChecked() != open) {
        // setChecked would emit toggled and could lead back into this method. blockSignals returns
        // the earlier setting, and restoring that instead of plain false keeps a block set by a
        // caller in force.
        const bool blocked = f.vehicleTablesToggle->blockSignals(true);
        f.vehicleTablesToggle->setChecked(open);
        f.vehicleTablesToggle->blockSignals(blocked);
    }
    f.vehicleTablesToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    f.vehicleTablesBox->setVisible(open);
}

// Opens the tables when there is no built vehicle to show. Right after a project is loaded it may
// also close them; later it leaves open tables alone.
void MainWindow::openVehicleTablesIfNeeded()
{
    FlightPages& f = *flightPages;
    if (!f.vehicleModeCombo || !f.vehicleTablesBox)
        return;
    // The page is read into a copy, so the decision follows what is on screen while the project
    // stays unchanged. Starting from project.flight gives anything the page does not cover its
    // present value.
    FlightInputs shown = project.flight;
    readFlightInputs(shown);
    const bool needed = f.vehicleModeCombo->currentData().toString() != QLatin1String("built") || vehicleIsEmpty(shown.vehicle);
    // The first call after a load sets the state either way. Say a project with a built vehicle is
    // loaded: needed is false and the tables close. If the user then opens them, the next call
    // sees the same generation, skips this branch and leaves them open.
    if (f.vehicleTablesLoadSeen != projectGeneration) {
        f.vehicleTablesLoadSeen = projectGeneration;
        setVehicleTablesOpen(needed);
    } else if (needed) {
        setVehicleTablesOpen(true);
    }
}

// Reads the page, checks that the vehicle builds, asks for a file and writes it. The checks come
// before the file dialog, so nobody is asked for a name when there is nothing to write.
void MainWindow::exportVehicleBuildDrawingFromUi()
{
    // Takes over what is typed on the page first, so the drawing shows the current entries and not
    // those of the last solve.
    readFlightFromUi();
    if (vehicleIsEmpty(project.flight.vehicle)) {
        setStatus(QStringLiteral("Build the vehicle from parts first."));
        return;
    }
    // A hook, when set, receives the text in place of the message box. This lets the method run
    // without a modal window that waits for a click.
    const auto warn = [this](const QString& text) {
        if (flightWarningHook)
            flightWarningHook(QStringLiteral("Build drawings"), text);
        else
            QMessageBox::warning(this, QStringLiteral("Build drawings"), text);
    };
    const VehicleBuild build = buildVehicle(project);
    if (!build.ok) {
        warn(QStringLiteral("The vehicle does not build:\n") + QStringList(build.errors).join(QLatin1Char('\n')));
        return;
    }
    const QString folder = uiExportStartFolder(defaultExportDirectory);
    const QString suggested = QDir(folder).filePath(buildDrawingFileName(project.projectName));
    const QString caption = QStringLiteral("Build drawings");
    const QString filter = QStringLiteral("DXF (*.dxf)");
    // The hook gets the same caption, suggestion and filter as the dialog and must return a path,
    // or an empty string to act as a cancelled dialog.
    const QString path = exportFileDialogHook ? exportFileDialogHook(caption, suggested, filter)
                                              : QFileDialog::getSaveFileName(this, caption, suggested, filter);
    // An empty path means the dialog was cancelled, which is no error and gets no message.
    if (path.isEmpty())
        return;
    QString error;
    // error is read only when writing fails. Success goes to the status line, failure to the
    // warning.
    if (writeBuildDrawingDxf(path, vehicleBuildDrawing(project.flight.vehicle, build.geometry), error))
        setStatus(QStringLiteral("Build drawings written to ") + path);
    else
        warn(error);
}

} // namespace thlm
