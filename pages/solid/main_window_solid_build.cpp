// Building the solid Motor, Propellant and Grain pages and wiring their edit handlers.
#include "app/window/main_window.h"

#include "ui/grain_sketch.h"
#include "ui/page_building.h"
#include "pages/solid/grain_table.h"
#include "pages/solid/port_sketch.h"
#include "pages/solid/solid_pages.h"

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

namespace thlm {

namespace {

// Word-wrapped labels narrower than their text grow taller than the row gives them: wide enough,
// the longest wrap onto two lines.
void widenLabels(QFormLayout* form)
{
    // Only rows already in the form are walked, so the call belongs after the last row is added.
    // itemAt gives null for a row that spans both columns, such as a lone check box, and the cast
    // gives null for a label cell that is not a QLabel; both kinds of row are passed over.
    for (int row = 0; row < form->rowCount(); ++row)
        if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole))
            if (auto* label = qobject_cast<QLabel*>(item->widget()))
                label->setMinimumWidth(190);
}

// The button is created without a parent. It gets one when the row it sits in joins a layout that
// is installed on a widget, so the caller has to add the row to the card body. The returned
// pointer is for wiring signals and does not own the button.
QPushButton* addButton(QHBoxLayout* row, const QString& text)
{
    auto* button = new QPushButton(text);
    row->addWidget(button);
    return button;
}

} // namespace

// Builds the Motor page from top to bottom, storing its input widgets in solidPages, which must
// already exist. The signals are connected at the end because the loops there copy the edit
// pointers into lists: a field has to be created before its pointer is read.
QWidget* MainWindow::buildSolidEngineTab()
{
    SolidPages& sp = *solidPages;
    // makeScrollPage takes this pointer by reference and sets it to the layout that the cards are
    // stacked in.
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    layout->addWidget(buildCommercialMotorCard(QStringLiteral("solidMotor")));

    // uiCard points body at the inside of the card it has just made. The variable is reused for
    // the later cards, so everything meant for one card has to be added before the next uiCard
    // call.
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Size from targets"),
                             QStringLiteral("Enter what the motor should do. The grain segments, throat and expansion ratio "
                                            "are proposed for the propellant chosen in Propellant, checked with the burn "
                                            "solve, and solved."),
                             body));
    QFormLayout* form = uiAddForm(body);
    // This row is put together by hand instead of with addFormRow so that the label itself is kept
    // in solidPages, next to its edit. The hardware mass row further down is made the same way.
    sp.solidImpulseLabel = new QLabel(QStringLiteral("Total impulse (N\u00b7s)"));
    sp.solidImpulseLabel->setWordWrap(true);
    sp.impulseTargetEdit = new QLineEdit;
    sp.impulseTargetEdit->setMinimumWidth(160);
    sp.impulseTargetEdit->setToolTip(
        QStringLiteral("Delivered total impulse at the ambient pressure below (vacuum impulse when it is 0)."));
    form->addRow(sp.solidImpulseLabel, sp.impulseTargetEdit);
    addFormRow(form, QStringLiteral("Burn time (s)"), sp.burnTimeTargetEdit, QString(), QString());
    // The last argument names the quantity for fields that hold a pressure or a length. It stays
    // empty for ratios, angles, efficiencies and the burn time.
    addFormRow(form, QStringLiteral("Maximum chamber pressure"), sp.pressureLimitEdit, QString(), QStringLiteral("pressure"));
    sp.pressureLimitEdit->setToolTip(QStringLiteral(
        "A ceiling. The motor is designed for this peak when a design works there; otherwise for an operating point "
        "below it that the propellant's burn-rate data covers. The value entered is kept."));
    addFormRow(form, QStringLiteral("Grain outer diameter"), sp.grainDiameterTargetEdit, QString(), QStringLiteral("length"));
    sp.grainDiameterTargetEdit->setToolTip(QStringLiteral("Inside diameter of the case or liner the grain is bonded to."));
    // Has to follow the last addFormRow of this card, since rows added later would keep their
    // narrow labels. It is repeated for the next two cards because form then points to a different
    // layout.
    widenLabels(form);
    auto* sizeRow = new QHBoxLayout;
    sp.sizeButton = addButton(sizeRow, QStringLiteral("Size motor and solve"));
    sizeRow->addStretch(1);
    body->addLayout(sizeRow);
    sp.solidSizingLabel = uiSubtitleLabel();
    body->addWidget(sp.solidSizingLabel);
    sp.solidTargetCheckLabel = uiSubtitleLabel();
    sp.solidTargetCheckLabel->setToolTip(
        QStringLiteral("The targets are read only by Size motor and solve; a motor defined by hand is compared with them too."));
    sp.solidTargetCheckLabel->hide();
    body->addWidget(sp.solidTargetCheckLabel);

    layout->addWidget(uiCard(QStringLiteral("Nozzle and conditions"),
                             QStringLiteral("The throat sets chamber pressure through Kn, the ratio of burning area to "
                                            "throat area. Efficiencies of 1 give the ideal values."),
                             body));
    // form now refers to the nozzle card. The rows of the sizing card stay in place, but can no
    // longer be reached through this variable.
    form = uiAddForm(body);
    addFormRow(form, QStringLiteral("Throat diameter"), sp.throatDiameterEdit, QString(), QStringLiteral("length"));
    addFormRow(form, QStringLiteral("Expansion ratio"), sp.expansionRatioEdit, QString(), QString());
    sp.expansionRatioEdit->setToolTip(QStringLiteral("Exit area over throat area."));
    addFormRow(form, QStringLiteral("Ambient pressure"), sp.ambientPressureEdit, QString(), QStringLiteral("pressure"));
    sp.ambientPressureEdit->setToolTip(
        QStringLiteral("0 for vacuum. Ambient thrust and the attached-flow limit use this value."));
    addFormRow(form, QStringLiteral("c* efficiency"), sp.cStarEfficiencyEdit, QString(), QString());
    sp.cStarEfficiencyEdit->setToolTip(QStringLiteral("Delivered c* over the propellant's c*. Above 0, not above 1."));
    addFormRow(form, QStringLiteral("Nozzle efficiency"), sp.nozzleEfficiencyEdit, QString(), QString());
    sp.nozzleEfficiencyEdit->setToolTip(QStringLiteral(
        "Delivered thrust coefficient over the ideal one. Above 0, not above 1. Divergence loss belongs here: the cone "
        "angles below shape the wall only."));
    addFormRow(form, QStringLiteral("Divergent half-angle (deg)"), sp.divergentAngleEdit, QString(), QString());
    sp.divergentAngleEdit->setToolTip(QStringLiteral(
        "Half-angle of the conical divergent section, 1 to 45 degrees. Used for the wall contour in Flowfield Studio and "
        "the motor section."));
    addFormRow(form, QStringLiteral("Convergent half-angle (deg)"), sp.convergentAngleEdit, QString(), QString());
    sp.convergentAngleEdit->setToolTip(QStringLiteral("Half-angle of the convergent cone, 5 to 80 degrees."));
    sp.solidHardwareMassLabel = new QLabel(QStringLiteral("Hardware mass (kg)"));
    sp.solidHardwareMassLabel->setWordWrap(true);
    sp.hardwareMassEdit = new QLineEdit;
    sp.hardwareMassEdit->setMinimumWidth(160);
    sp.hardwareMassEdit->setToolTip(QStringLiteral(
        "Case, nozzle and closures without propellant. Optional: the loaded mass in the .eng export and the motor's part "
        "of the vehicle's mass. Leave empty or 0 if not known."));
    form->addRow(sp.solidHardwareMassLabel, sp.hardwareMassEdit);
    sp.ignitionCheck = new QCheckBox(QStringLiteral("Ignition and tail-off"));
    sp.ignitionCheck->setToolTip(QStringLiteral(
        "Adds the chamber filling at ignition and the blowdown after burnout to the burn curve, 0-D. The whole burning "
        "surface is taken as lit at once; igniter and flame spread are not modelled."));
    // Added without a label, so the check box spans both columns and widenLabels skips this row.
    form->addRow(sp.ignitionCheck);
    widenLabels(form);

    layout->addWidget(uiCard(QStringLiteral("Case"),
                             QStringLiteral("Wall stress at the peak chamber pressure against the material. Leave empty to skip."),
                             body));
    form = uiAddForm(body);
    addFormRow(form, QStringLiteral("Wall thickness"), sp.caseWallEdit, QString(), QStringLiteral("length"));
    sp.caseWallEdit->setToolTip(
        QStringLiteral("Metal case wall, in the cylindrical part. Closures, joints and holes are not checked."));
    addFormRow(form, QStringLiteral("Inner diameter"), sp.caseInnerDiameterEdit, QString(), QStringLiteral("length"));
    sp.caseInnerDiameterEdit->setToolTip(QStringLiteral("Empty: the grain's largest outer diameter (no liner)."));
    sp.caseInnerDiameterEdit->setPlaceholderText(QStringLiteral("empty = grain outer diameter"));
    addFormRow(form, QStringLiteral("Yield strength"), sp.caseYieldEdit, QString(), QStringLiteral("pressure"));
    sp.caseYieldEdit->setToolTip(QStringLiteral(
        "Tensile yield strength of the case material at its working temperature, from your material data (for example "
        "MMPDS)."));
    addFormRow(form, QStringLiteral("Ultimate strength"), sp.caseUltimateEdit, QString(), QStringLiteral("pressure"));
    sp.caseUltimateEdit->setToolTip(
        QStringLiteral("Tensile ultimate strength of the case material at its working temperature."));
    // The two design factors are the only rows on this page that pass a text in the fourth
    // argument; the other rows pass an empty string there.
    addFormRow(form, QStringLiteral("Design factor on yield"), sp.caseYieldFactorEdit, QStringLiteral("1.25"), QString());
    sp.caseYieldFactorEdit->setToolTip(QStringLiteral(
        "1.25: NASA-STD-5001B Table 1, metallic structures, protoflight approach (1.0 with a prototype test unit)."));
    addFormRow(form, QStringLiteral("Design factor on ultimate"), sp.caseUltimateFactorEdit, QStringLiteral("1.4"), QString());
    sp.caseUltimateFactorEdit->setToolTip(QStringLiteral("1.4: NASA-STD-5001B Table 1, metallic structures."));
    addFormRow(form, QStringLiteral("Material"), sp.caseMaterialEdit, QString(), QString());
    sp.caseMaterialEdit->setPlaceholderText(QStringLiteral("optional, for the report"));
    // The property sets this field apart from the numeric ones on a page that is registered in
    // numberFieldPages. The propellant name and the source fields on the Propellant page carry it
    // too; a new field for words needs it as well.
    sp.caseMaterialEdit->setProperty("freeText", true);
    widenLabels(form);
    layout->addStretch(1);

    connect(sp.sizeButton, &QPushButton::clicked, this, [this]() { sizeSolidFromTargets(); });
    // textEdited is emitted for typing but not for setText, so filling these fields from code does
    // not mark the case dirty and no applyingProjectToUi test is needed here.
    for (QLineEdit* edit : {sp.impulseTargetEdit, sp.burnTimeTargetEdit, sp.pressureLimitEdit, sp.grainDiameterTargetEdit})
        connect(edit, &QLineEdit::textEdited, this, [this]() {
            markCaseDirty();
            // The targets are stored at once, before the check is refreshed. Results are not
            // marked stale, because the targets are read by the sizing button and are not inputs
            // of a solve on a motor that is already defined.
            project.solid.sizing = solidTargetsFromUi();
            updateSolidTargetCheck();
        });
    // These values do enter the solve, so an edit makes the shown results stale. The grain summary
    // is refreshed on each edit too, which the case and mass fields below do not ask for.
    for (QLineEdit* edit : {sp.throatDiameterEdit, sp.expansionRatioEdit, sp.ambientPressureEdit, sp.cStarEfficiencyEdit,
                            sp.nozzleEfficiencyEdit, sp.divergentAngleEdit, sp.convergentAngleEdit})
        connect(edit, &QLineEdit::textEdited, this, [this]() {
            markCaseDirty();
            markResultsStale();
            updateSolidGrainSummary();
        });
    for (QLineEdit* edit : {sp.hardwareMassEdit, sp.caseWallEdit, sp.caseInnerDiameterEdit, sp.caseYieldEdit,
                            sp.caseUltimateEdit, sp.caseYieldFactorEdit, sp.caseUltimateFactorEdit, sp.caseMaterialEdit})
        connect(edit, &QLineEdit::textEdited, this, [this]() {
            markCaseDirty();
            markResultsStale();
        });
    // Unlike textEdited, toggled is also emitted when code calls setChecked. Without the test on
    // applyingProjectToUi, loading a project that changes the box would mark the case dirty and
    // its results stale.
    connect(sp.ignitionCheck, &QCheckBox::toggled, this, [this]() {
        if (applyingProjectToUi)
            return;
        markCaseDirty();
        markResultsStale();
    });
    // Each of the three builders registers its page here after the fields are in place. A new page
    // with number fields needs the same step.
    numberFieldPages.append(page);
    return page;
}

// Builds the Propellant page. The edits are gathered in solidPropellantEdits while the rows are
// made, and one loop near the end connects the whole list. Choosing an entry in the combo changes
// project.solid.propellant first and then refills the fields from it.
QWidget* MainWindow::buildSolidPropellantTab()
{
    SolidPages& sp = *solidPages;
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Propellant"),
                             QStringLiteral("Ballistic and thermochemical values only. Every value carries the source it "
                                            "was taken from; a user-defined entry is used exactly as entered."),
                             body));
    sp.solidPropellantCombo = new QComboBox;
    body->addWidget(sp.solidPropellantCombo);
    body->addWidget(buildMaterialLibraryRow(MaterialKind::SolidPropellant));
    QFormLayout* form = uiAddForm(body);
    addFormRow(form, QStringLiteral("Name"), sp.propellantNameEdit, QString(), QString());
    sp.propellantNameEdit->setProperty("freeText", true);
    // Starts the list with the name; sourcedRow then appends a value and its source for each row.
    // With six rows the list ends at 13 entries: name at 0, density at 1 and its source at 2, up
    // to viscosity at 11 and 12. Inserting a row shifts the positions after it.
    sp.solidPropellantEdits = {sp.propellantNameEdit};
    // A value with the source it was taken from, side by side.
    const auto sourcedRow = [&](const QString& label, QLineEdit*& value, QLineEdit*& source, const QString& toolTip) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        // value and source are references to the pointers in solidPages, so these assignments fill
        // the members named in the call. Such a member is not usable before its sourcedRow call
        // has run.
        value = new QLineEdit;
        value->setMinimumWidth(120);
        value->setMaximumWidth(160);
        value->setToolTip(toolTip);
        source = new QLineEdit;
        source->setPlaceholderText(QStringLiteral("Source of this value"));
        source->setProperty("freeText", true);
        h->addWidget(value);
        // The stretch of 1 gives the spare width to the source text, while the value stays between
        // 120 and 160 pixels.
        h->addWidget(source, 1);
        auto* caption = new QLabel(label);
        caption->setWordWrap(true);
        form->addRow(caption, row);
        QLineEdit* s = source;
        // textChanged is used here rather than textEdited so that the tooltip also follows text
        // set from code. A source too long for the field can then be read in full by hovering. The
        // edit is its own context object, so the connection ends with it.
        connect(source, &QLineEdit::textChanged, source, [s](const QString& text) { s->setToolTip(text); });
        // Adding the pair here is what gets both fields connected below. A field made outside
        // sourcedRow would have to be appended by hand or its edits would go unnoticed.
        sp.solidPropellantEdits << value << source;
    };
    sourcedRow(QStringLiteral("Density (kg/m\u00b3)"), sp.densityEdit, sp.densitySourceEdit, QStringLiteral("Required."));
    sourcedRow(QStringLiteral("Ratio of specific heats"), sp.gammaEdit, sp.gammaSourceEdit,
               QStringLiteral("Required. One effective value for the chamber and nozzle gas."));
    sourcedRow(QStringLiteral("c* (m/s)"), sp.cStarEdit, sp.cStarSourceEdit,
               QStringLiteral("Theoretical characteristic velocity. Leave 0 to derive it from the three values around it."));
    sourcedRow(QStringLiteral("Flame temperature (K)"), sp.flameTemperatureEdit, sp.flameTemperatureSourceEdit,
               QStringLiteral("Needed only when c* is left at 0."));
    sourcedRow(QStringLiteral("Molecular mass (kg/kmol)"), sp.molecularMassEdit, sp.molecularMassSourceEdit,
               QStringLiteral("Needed only when c* is left at 0."));
    sourcedRow(QStringLiteral("Gas viscosity (Pa\u00b7s)"), sp.viscosityEdit, sp.viscositySourceEdit,
               QStringLiteral("Dynamic viscosity of the combustion gas at the flame. Optional: with it the burn is screened "
                              "for erosive burning (Mukunda and Paul, Combustion and Flame 109, 1997, Eq. 12); leave "
                              "empty to skip."));
    sp.viscosityEdit->setPlaceholderText(QStringLiteral("empty = no erosive check"));
    body->addWidget(uiSubtitleLabel(QStringLiteral("Burn-rate law, r = a\u00b7p\u207f, one row per pressure range")));
    // The table starts with no rows; Add range appends them through appendSolidRangeRow.
    sp.solidRangeTable = new QTableWidget(0, 6);
    sp.solidRangeTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sp.solidRangeTable->verticalHeader()->hide();
    sp.solidRangeTable->setMinimumHeight(170);
    body->addWidget(sp.solidRangeTable);
    auto* buttons = new QHBoxLayout;
    sp.addRangeButton = addButton(buttons, QStringLiteral("Add range"));
    sp.removeRangeButton = addButton(buttons, QStringLiteral("Remove range"));
    buttons->addStretch(1);
    body->addLayout(buttons);
    sp.solidPropellantNoteLabel = uiSubtitleLabel();
    // The note can quote an id read from a project file: never let it render as markup.
    sp.solidPropellantNoteLabel->setTextFormat(Qt::PlainText);
    body->addWidget(sp.solidPropellantNoteLabel);
    layout->addStretch(1);

    // activated is emitted when the user picks an entry, not when code sets the index, so
    // refilling the page from inside this handler cannot start it again. Picking the entry that is
    // already current runs it too.
    connect(sp.solidPropellantCombo, &QComboBox::activated, this, [this](int index) {
        SolidPages& p = *solidPages;
        const QString key = p.solidPropellantCombo->itemData(index).toString();
        // An entry without a key skips the lookup. It falls through to the last branch unless the
        // library call below claims it.
        const SolidPropellant* builtIn = key.isEmpty() ? nullptr : findBuiltInSolidPropellant(key);
        // The library is tried first, so an entry it accepts wins even when a built-in propellant
        // was found for the key.
        if (chooseMaterialLibraryItem(MaterialKind::SolidPropellant, p.solidPropellantCombo, index)) {
            // A library entry: its values are now the project's own copy.
        } else if (builtIn) {
            project.solid.propellant = *builtIn;
        } else {
            // Neither a library entry nor a built-in one: the values now in the fields are read
            // into the project, so they stay as the starting point for a user-defined propellant.
            // The id is cleared after the read, so it ends up empty whatever the read stored.
            readSolidFromUi();
            project.solid.propellant.builtInId.clear();
        }
        // Runs for all three branches, so the fields show what the project now holds. It comes
        // before the summary, which depends on the density on display.
        applySolidPropellantToUi();
        // The grain summary's propellant mass follows the density of the propellant now shown.
        updateSolidGrainSummary();
        markCaseDirty();
        markResultsStale();
    });
    connect(sp.addRangeButton, &QPushButton::clicked, this, [this]() {
        BurnRateRange range;
        // A new row starts with this coefficient basis set explicitly instead of relying on the
        // default of BurnRateRange.
        range.coefficientBasis = BurnRateCoefficientBasis::MmSMpa;
        appendSolidRangeRow(range);
        markCaseDirty();
        markResultsStale();
    });
    connect(sp.removeRangeButton, &QPushButton::clicked, this, [this]() {
        QTableWidget* table = solidPages->solidRangeTable;
        if (table->rowCount() == 0)
            return;
        const int row = table->currentRow();
        // currentRow is -1 when no cell is current, and the last row is then removed. With three
        // rows and no current cell, row 2 goes.
        table->removeRow(row >= 0 && row < table->rowCount() ? row : table->rowCount() - 1);
        // Removing a row emits no itemChanged, so the handler below would not notice it and the
        // marks have to be made here.
        markCaseDirty();
        markResultsStale();
    });
    // itemChanged is also emitted when code writes a cell. The flag keeps filling the table from a
    // project from counting as an edit.
    connect(sp.solidRangeTable, &QTableWidget::itemChanged, this, [this]() {
        if (applyingProjectToUi)
            return;
        markCaseDirty();
        markResultsStale();
    });
    // The list holds the name and the source texts as well as the numbers, so editing a source
    // also makes the results stale.
    for (QLineEdit* edit : sp.solidPropellantEdits)
        connect(edit, &QLineEdit::textEdited, this, [this]() {
            markCaseDirty();
            markResultsStale();
        });
    // A second connection on the density edit, in addition to the one from the loop, because the
    // propellant mass in the grain summary depends on it.
    connect(sp.densityEdit, &QLineEdit::textEdited, this, [this]() { updateSolidGrainSummary(); });
    numberFieldPages.append(page);
    return page;
}

// Builds the Grain page: the segment table, the Port card that edits the row selected in it, and
// the side section. Table edits go through one shared handler, port edits through
// applySolidPortEditor, and a change of the current cell reloads the port editor.
QWidget* MainWindow::buildSolidGrainTab()
{
    SolidPages& sp = *solidPages;
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(
        QStringLiteral("Grain segments"),
        QStringLiteral("Segments listed from the forward end to the nozzle. The outer surface is bonded to the case and "
                       "does not burn. Tick the surfaces that burn: all three for a BATES segment, the core only for a "
                       "tubular core burner. An end burner has core diameter 0, is the first row and burns on its aft "
                       "face. The port of the selected row is set in the Port card."),
        body));
    // The column count and the list from solidGrainHeaders must agree, or a column is left without
    // its heading.
    sp.solidGrainTable = new QTableWidget(0, kSolidGrainColumns);
    sp.solidGrainTable->setHorizontalHeaderLabels(solidGrainHeaders());
    sp.solidGrainTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // At 1280 px the columns are narrower than "Outer dia. (in)": a heading wraps onto a second
    // line, which the header keeps room for, instead of being cut.
    sp.solidGrainTable->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    sp.solidGrainTable->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    // Room for two lines of text plus 18 pixels of margin: with a line spacing of 16 pixels the
    // header is at least 50 high.
    sp.solidGrainTable->horizontalHeader()->setMinimumHeight(2 * sp.solidGrainTable->fontMetrics().lineSpacing() + 18);
    // The row numbers are shown here, unlike in the burn-rate table, because the order of the rows
    // is the order of the segments along the motor.
    sp.solidGrainTable->verticalHeader()->show();
    sp.solidGrainTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    sp.solidGrainTable->setMinimumHeight(150);
    body->addWidget(sp.solidGrainTable);
    auto* buttons = new QHBoxLayout;
    sp.addBatesButton = addButton(buttons, QStringLiteral("Add BATES segment"));
    sp.addEndBurnerButton = addButton(buttons, QStringLiteral("Add end burner"));
    sp.removeSegmentButton = addButton(buttons, QStringLiteral("Remove segment"));
    buttons->addStretch(1);
    body->addLayout(buttons);
    sp.solidGrainSummaryLabel = uiSubtitleLabel();
    body->addWidget(sp.solidGrainSummaryLabel);

    layout->addWidget(uiCard(QStringLiteral("Port"),
                             QStringLiteral("End view of the selected segment, with the burning front at equal steps of web."),
                             body));
    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(18);
    auto* formColumn = new QVBoxLayout;
    sp.solidPortTitleLabel = uiSubtitleLabel();
    formColumn->addWidget(sp.solidPortTitleLabel);
    sp.solidPortForm = new QFormLayout;
    sp.solidPortForm->setHorizontalSpacing(18);
    sp.solidPortForm->setVerticalSpacing(10);
    sp.solidPortShapeCombo = new QComboBox;
    // The entries carry no item data, so a shape can be told only by its position or its text.
    // Keep the order when adding one. Filling the empty combo also moves its index from -1 to 0,
    // which has no effect here because the signal is connected later.
    sp.solidPortShapeCombo->addItems({QStringLiteral("Circular"), QStringLiteral("Star"), QStringLiteral("Finocyl"),
                                      QStringLiteral("Moon"), QStringLiteral("Custom")});
    sp.solidPortShapeCombo->setToolTip(QStringLiteral(
        "Circular: a bore on the axis (core diameter). Star: straight-sided points; the core diameter is across the "
        "valleys. Finocyl: a bore with fins (slots) out to the tip diameter. Moon: a bore whose centre is off the axis. "
        "Custom: any outline, imported from a DXF drawing; it starts as the port it replaces."));
    sp.solidPortForm->addRow(QStringLiteral("Shape"), sp.solidPortShapeCombo);
    sp.solidPortPointsLabel = new QLabel(QStringLiteral("Points"));
    sp.solidPortPointsSpin = new QSpinBox;
    // The lower limit is 1 because a single slot is a valid port, the C-slot grain. Setting the
    // range raises the spin box from 0 to 1 and emits valueChanged, another reason to connect the
    // port signals after the widgets are set up.
    sp.solidPortPointsSpin->setRange(1, 32);
    sp.solidPortForm->addRow(sp.solidPortPointsLabel, sp.solidPortPointsSpin);
    addFormRow(sp.solidPortForm, QStringLiteral("Tip diameter"), sp.portTipDiameterEdit, QString(), QStringLiteral("length"));
    sp.portTipDiameterEdit->setToolTip(QStringLiteral("Star: across the points. Finocyl: across the flat tips of the fins."));
    sp.slotsThroughCheck = new QCheckBox(QStringLiteral("Slots through to the case"));
    sp.slotsThroughCheck->setToolTip(QStringLiteral(
        "The fins become slots cut through the web to the case wall; the tip diameter is the outer diameter. With one "
        "slot, a C-slot grain."));
    sp.solidPortForm->addRow(sp.slotsThroughCheck);
    addFormRow(sp.solidPortForm, QStringLiteral("Fin width"), sp.finWidthEdit, QString(), QStringLiteral("length"));
    addFormRow(sp.solidPortForm, QStringLiteral("Bore offset"), sp.boreOffsetEdit, QString(), QStringLiteral("length"));
    sp.boreOffsetEdit->setToolTip(QStringLiteral("Distance from the grain's axis to the centre of the bore."));
    sp.importOutlineButton = new QPushButton(QStringLiteral("Import outline (DXF)\u2026"));
    sp.importOutlineButton->setToolTip(QStringLiteral(
        "One closed outline (a polyline, or lines and arcs end to end), or the port inside the grain's outer edge. The "
        "drawing's origin is the grain axis; units from the file, millimetres if it gives none."));
    sp.solidPortForm->addRow(sp.importOutlineButton);
    sp.solidPortNoteLabel = new QLabel;
    sp.solidPortNoteLabel->setWordWrap(true);
    sp.solidPortNoteLabel->setTextFormat(Qt::PlainText);
    sp.solidPortForm->addRow(sp.solidPortNoteLabel);
    formColumn->addLayout(sp.solidPortForm);
    formColumn->addStretch(1);
    portRow->addLayout(formColumn);
    sp.solidPortSketch = new motorui::PortSketch;
    sp.solidPortSketch->setMinimumSize(260, 260);
    portRow->addWidget(sp.solidPortSketch, 1);
    // The form, its column and this row are nested without a parent widget until now. Joining the
    // card body is what gives their widgets a parent.
    body->addLayout(portRow);
    sp.solidPortTextLabel = new QLabel;
    sp.solidPortTextLabel->setWordWrap(true);
    sp.solidPortTextLabel->setTextFormat(Qt::PlainText);
    body->addWidget(sp.solidPortTextLabel);

    layout->addWidget(uiCard(QStringLiteral("Motor section"), QStringLiteral("Side section through the axis, to scale."), body));
    sp.solidSectionSketch = new motorui::GrainSketch;
    sp.solidSectionSketch->setMinimumHeight(240);
    body->addWidget(sp.solidSectionSketch);
    layout->addStretch(1);

    // The common end of a change to the segment table. The slots below capture a copy of it, so it
    // stays valid after this method returns.
    const auto edited = [this]() {
        updateSolidGrainSummary();
        markCaseDirty();
        markResultsStale();
    };
    // Takes the outer diameter, core and length from the last row; the rest, port included, comes
    // from defaultGrainSegment. After an end burner of 0.05 m diameter and 0.1 m length, the new
    // segment gets a core of 0.02 m and keeps the 0.1 m length.
    connect(sp.addBatesButton, &QPushButton::clicked, this, [this, edited]() {
        SolidGrainSegment s = defaultGrainSegment();
        const std::vector<SolidGrainSegment> rows = solidGrainFromTable();
        double outer = 0.05, core = 0.0, length = 0.0;
        if (!rows.empty()) {
            outer = rows.back().outerDiameterM;
            core = rows.back().coreDiameterM;
            length = rows.back().lengthM;
        }
        // Written as a negated comparison so that a value that is not a number is replaced too,
        // along with zero and negative ones. The outer diameter is settled first because the core
        // and length fallbacks are computed from it.
        if (!(outer > 0.0))
            outer = 0.05;
        if (!(core > 0.0))
            core = 0.4 * outer;
        if (!(length > 0.0))
            length = (3.0 * outer + core) / 2.0;
        s.outerDiameterM = outer;
        s.coreDiameterM = core;
        s.lengthM = length;
        appendSolidGrainRow(s);
        edited();
    });
    connect(sp.addEndBurnerButton, &QPushButton::clicked, this, [this, edited]() {
        const std::vector<SolidGrainSegment> rows = solidGrainFromTable();
        SolidGrainSegment s = defaultGrainSegment();
        // The size comes from the first row, the one the end burner will sit in front of, with
        // 0.05 m when the table is empty or that diameter is not positive. The length below is
        // then twice the diameter, 0.1 m for 0.05 m.
        s.outerDiameterM = !rows.empty() && rows.front().outerDiameterM > 0.0 ? rows.front().outerDiameterM : 0.05;
        s.coreDiameterM = 0.0;
        s.lengthM = 2.0 * s.outerDiameterM;
        s.coreBurning = s.forwardEndBurning = false;
        s.aftEndBurning = true;
        // Goes in at the top instead of the end, since an end burner has to be the forward
        // segment. The existing rows move down by one, and the new row must exist before it can be
        // filled.
        solidPages->solidGrainTable->insertRow(0);
        setSolidGrainRow(0, s);
        edited();
    });
    connect(sp.removeSegmentButton, &QPushButton::clicked, this, [this, edited]() {
        QTableWidget* table = solidPages->solidGrainTable;
        if (table->rowCount() == 0)
            return;
        const int row = table->currentRow();
        // Removes the current row, or the last one when no cell is current, and then refreshes the
        // summary, because a removal emits no itemChanged.
        table->removeRow(row >= 0 && row < table->rowCount() ? row : table->rowCount() - 1);
        edited();
    });
    connect(sp.solidGrainTable, &QTableWidget::itemChanged, this, [this, edited]() {
        if (!applyingProjectToUi)
            edited();
    });
    connect(sp.solidGrainTable, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int oldRow, int oldColumn) {
                // Moving to another column of the same row reloads the port editor as well. The
                // row is -1 when the table has no current cell.
                if (row != oldRow || column != oldColumn)
                    loadSolidPortEditor();
            });
    // The combo, spin box and check box also emit when code sets them. While applyingProjectToUi
    // is set, nothing is written back, so showing a segment's port is not taken for an edit of it.
    const auto portEdited = [this]() {
        if (!applyingProjectToUi)
            applySolidPortEditor();
    };
    connect(sp.solidPortShapeCombo, &QComboBox::currentIndexChanged, this, portEdited);
    connect(sp.solidPortPointsSpin, &QSpinBox::valueChanged, this, portEdited);
    connect(sp.slotsThroughCheck, &QCheckBox::toggled, this, portEdited);
    // No test of the flag is needed for these three, as textEdited is emitted for typing alone.
    for (QLineEdit* edit : {sp.portTipDiameterEdit, sp.finWidthEdit, sp.boreOffsetEdit})
        connect(edit, &QLineEdit::textEdited, this, [this]() { applySolidPortEditor(); });
    connect(sp.importOutlineButton, &QPushButton::clicked, this, [this]() { importSolidPortOutline(); });
    numberFieldPages.append(page);
    return page;
}

} // namespace thlm
