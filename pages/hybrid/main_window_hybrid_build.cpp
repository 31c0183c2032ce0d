// Building the hybrid Motor and Grain pages and wiring their edit handlers.
#include "app/window/main_window.h"

#include "ui/form_label.h"
#include "ui/form_rows.h"
#include "ui/grain_sketch.h"
#include "ui/page_building.h"
#include "pages/hybrid/hybrid_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace thlm {

namespace {

// A row whose label text the pages set themselves (units that the shared kinds do not carry).
QLineEdit* ownLabelRow(QFormLayout* form, QLabel*& label, const QString& text)
{
    // The new label is handed back through the reference, so the page keeps a pointer to it and
    // can rewrite the text later. Adding label and edit to the form passes both to the widget that
    // carries the form, which deletes them with the page.
    label = new FormLabel(text);
    auto* edit = new QLineEdit;
    edit->setMinimumWidth(160);
    form->addRow(label, edit);
    return edit;
}

// Adds one row through uiFormRow and returns the edit that uiFormRow hands back by reference, so a
// caller can store the field in one assignment. The label text is read as UTF-8 and may hold any
// character; the kind is read as Latin-1 and should stay a plain ASCII key.
QLineEdit* row(QFormLayout* form, const char* label, const char* kind, const QString& toolTip = QString())
{
    QLineEdit* edit = nullptr;
    uiFormRow(form, QString::fromUtf8(label), edit, QString(), QString::fromLatin1(kind));
    // An omitted tip leaves the edit as uiFormRow made it instead of overwriting its tooltip with
    // an empty one.
    if (!toolTip.isEmpty())
        edit->setToolTip(toolTip);
    return edit;
}

} // namespace

// Builds the page from top to bottom and connects the handlers last, when the fields they use
// exist. hybridPages must have been created before, as it is dereferenced unchecked. The fields
// are not filled from the project here; applyHybridToUi is what the handlers call for that.
QWidget* MainWindow::buildHybridEngineTab()
{
    HybridPages& hp = *hybridPages;
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    layout->addWidget(buildCommercialMotorCard(QStringLiteral("hybridMotor")));

    // uiCard returns the card and points body at the layout inside it. The same variable serves
    // the next card too, so rows added after a uiCard call land in that latest card.
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(
        QStringLiteral("Size from targets"),
        QStringLiteral("Enter what the motor should do. The oxidizer flow, fuel grain, throat and expansion ratio are "
                       "proposed for the oxidizer, fuel and regression law chosen in Propellants, checked with the burn "
                       "solve, and solved. With a nitrous oxide tank or a regulated oxygen supply chosen below, the "
                       "tank and the injector orifice, or the orifice, are sized as well."),
        body));
    QFormLayout* form = uiAddForm(body);
    hp.hybridTargetThrustEdit = row(form, "Average thrust", "force",
                                    QStringLiteral("Thrust averaged over the burn, at the ambient pressure below (vacuum "
                                                   "thrust when it is 0)."));
    hp.hybridTargetBurnTimeEdit = row(form, "Burn time (s)", "");
    hp.hybridTargetPressureEdit = row(form, "Chamber pressure at ignition", "pressure");
    hp.hybridTargetMixtureRatioEdit =
        row(form, "O/F, averaged over the burn", "",
            QStringLiteral("Oxidizer mass used over fuel mass burnt. Leave empty to use the mixture ratio with the "
                           "highest c* in the pair's thermochemistry table at the target pressure."));
    // The placeholder shows only while the field is empty, which is itself a valid entry here: it
    // asks for the ratio with the highest c*.
    hp.hybridTargetMixtureRatioEdit->setPlaceholderText(QStringLiteral("empty = highest c*"));
    hp.hybridTargetGrainDiameterEdit =
        row(form, "Grain outer diameter", "length",
            QStringLiteral("Inside diameter of the case or liner the fuel grain is bonded to. The port is sized to end "
                           "at 90 % of it."));
    auto* sizeRow = new QHBoxLayout;
    hp.hybridSizeButton = new QPushButton(QStringLiteral("Size motor and solve"));
    sizeRow->addWidget(hp.hybridSizeButton);
    sizeRow->addStretch(1);
    body->addLayout(sizeRow);
    hp.hybridSizingLabel = uiSubtitleLabel();
    body->addWidget(hp.hybridSizingLabel);
    hp.hybridTargetCheckLabel = uiSubtitleLabel();
    hp.hybridTargetCheckLabel->setToolTip(
        QStringLiteral("The targets are read only by Size motor and solve; a motor defined by hand is compared with them too."));
    // Starts hidden, because a page that has just been built has no motor to compare with the
    // targets.
    hp.hybridTargetCheckLabel->hide();
    body->addWidget(hp.hybridTargetCheckLabel);

    layout->addWidget(uiCard(QStringLiteral("Oxidizer flow, nozzle and conditions"),
                             QStringLiteral("How the oxidizer reaches the fuel port, then the nozzle. Chamber pressure "
                                            "follows from the total flow, c* at the instant's mixture ratio and the "
                                            "throat. Efficiencies of 1 give the ideal values."),
                             body));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The group is a child of the window, not of the page. Being exclusive, it keeps one button
    // checked: clicking the checked button does not uncheck it, but it still emits buttonClicked,
    // which the handler below has to allow for.
    hp.hybridFeedGroup = new QButtonGroup(this);
    hp.hybridFeedGroup->setExclusive(true);
    // Each entry pairs the text on the button with the key that hybridFeedModeFromString reads
    // back on a click. The text can be changed freely; a key it does not recognize would make its
    // button select the constant flow mode.
    const struct {
        const char* text;
        const char* key;
    } modes[] = {{"Constant oxidizer flow", "prescribed_flow"},
                 {"Nitrous oxide tank blowdown", "nitrous_blowdown"},
                 {"Pressurized nitrous oxide tank", "pressurized_liquid"},
                 {"Regulated oxygen supply", "regulated_gas"}};
    for (const auto& m : modes) {
        auto* button = new QPushButton(QString::fromLatin1(m.text));
        // The buttons share this object name, so a search by name cannot tell them apart. The
        // feedModeKey property does that.
        button->setObjectName(QStringLiteral("segmented"));
        button->setCheckable(true);
        button->setProperty("feedModeKey", QString::fromLatin1(m.key));
        hp.hybridFeedGroup->addButton(button);
        hp.hybridFeedButtons.append(button);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    body->addLayout(buttons);
    hp.hybridFeedNoteLabel = uiSubtitleLabel();
    body->addWidget(hp.hybridFeedNoteLabel);
    // From here on form means the form of the second card; the target rows above stay in the
    // first.
    form = uiAddForm(body);
    // Kept because rows are shown and hidden after the build, and uiSetFormRowVisible needs the
    // form together with the edit of the row.
    hp.hybridFeedForm = form;
    // The rows of all four feed modes are created once, in one form, whatever the mode is now. A
    // change of mode therefore needs no rebuilding, and text in a field of another mode has a
    // widget to stay in.
    hp.hybridOxidizerMassFlowEdit = row(form, "Oxidizer mass flow", "mass_flow");
    hp.hybridTankVolumeEdit = ownLabelRow(form, hp.hybridTankVolumeLabel, QStringLiteral("Tank volume (L)"));
    hp.hybridTankFillEdit = row(form, "Liquid fill (% of tank volume)", "",
                                QStringLiteral("Liquid volume over tank volume when loaded. The rest is vapour."));
    hp.hybridTankTemperatureEdit =
        ownLabelRow(form, hp.hybridTankTemperatureLabel, QStringLiteral("Tank temperature (\u00b0C)"));
    hp.hybridTankTemperatureEdit->setToolTip(
        QStringLiteral("Temperature of the loaded tank. It sets the tank pressure: nitrous oxide is at its vapour "
                       "pressure. The property table covers -90 \u00b0C to 33.8 \u00b0C."));
    hp.hybridSupplyPressureEdit = row(form, "Supply pressure", "pressure");
    // row() returns only the edit, so the label is fetched from the form afterwards. This has to
    // follow the line that adds the row, and gives null if the label of the row is not a QLabel.
    hp.hybridSupplyPressureLabel = qobject_cast<QLabel*>(form->labelForField(hp.hybridSupplyPressureEdit));
    hp.hybridSupplyTemperatureEdit =
        ownLabelRow(form, hp.hybridSupplyTemperatureLabel, QStringLiteral("Supply temperature (\u00b0C)"));
    hp.hybridSupplyTemperatureEdit->setToolTip(
        QStringLiteral("Of the gas at the regulator's outlet; it cools as it expands through the regulator. -43 "
                       "\u00b0C to 77 \u00b0C."));
    hp.hybridInjectorCdEdit =
        row(form, "Injector discharge coefficient", "",
            QStringLiteral("Applied to the injector mass flux of both phases. Above 0, not above 1. Take it from a "
                           "cold-flow test of your injector where you can."));
    hp.hybridOrificeDiameterEdit = row(form, "Injector orifice diameter", "length");
    hp.hybridOrificeCountEdit = row(form, "Number of injector orifices", "");
    hp.hybridBurnTimeEdit = row(form, "Burn time (s)", "", QStringLiteral("How long the oxidizer valve is open."));
    hp.hybridThroatDiameterEdit = row(form, "Throat diameter", "length");
    hp.hybridExpansionRatioEdit = row(form, "Expansion ratio", "", QStringLiteral("Exit area over throat area."));
    hp.hybridAmbientPressureEdit =
        row(form, "Ambient pressure", "pressure",
            QStringLiteral("0 for vacuum. Ambient thrust and the attached-flow limit use this value."));
    hp.hybridCStarEfficiencyEdit =
        row(form, "c* efficiency", "",
            QStringLiteral("Delivered c* over the ideal c* of the thermochemistry table. Above 0, not above 1."));
    hp.hybridNozzleEfficiencyEdit =
        row(form, "Nozzle efficiency", "",
            QStringLiteral("Delivered thrust coefficient over the ideal one. Above 0, not above 1. Divergence loss "
                           "belongs here: the cone angles below shape the wall only."));
    hp.hybridDivergentAngleEdit =
        row(form, "Divergent half-angle (deg)", "",
            QStringLiteral("Half-angle of the conical divergent section, 1 to 45 degrees. Used for the wall contour in "
                           "Flowfield Studio and the motor section."));
    hp.hybridConvergentAngleEdit =
        row(form, "Convergent half-angle (deg)", "", QStringLiteral("Half-angle of the convergent cone, 5 to 80 degrees."));
    hp.hybridHardwareMassEdit = ownLabelRow(form, hp.hybridHardwareMassLabel, QStringLiteral("Hardware mass (kg)"));
    hp.hybridHardwareMassEdit->setToolTip(
        QStringLiteral("Dry motor without the fuel grain. Optional: the loaded mass in the .eng export and the motor's "
                       "part of the vehicle's mass. Leave empty or 0 if not known."));
    hp.hybridIgnitionCheck = new QCheckBox(QStringLiteral("Ignition and tail-off"));
    hp.hybridIgnitionCheck->setToolTip(
        QStringLiteral("Adds the chamber filling when the oxidizer valve opens and the blowdown after it closes to the "
                       "burn curve, 0-D. The fuel is taken as lit when the valve opens; ignition delay and the igniter "
                       "are not modelled."));
    // The empty label puts the check box in the field column, in line with the edits above it.
    form->addRow(QString(), hp.hybridIgnitionCheck);
    hp.hybridChamberVolumeEdit =
        ownLabelRow(form, hp.hybridChamberVolumeLabel, QStringLiteral("Pre/post-chamber volume (L)"));
    hp.hybridChamberVolumeEdit->setToolTip(
        QStringLiteral("Free volume ahead of and behind the fuel grain: pre- and post-combustion chambers and the "
                       "nozzle entry. With the port it sets how fast the chamber fills and empties. Leave empty or 0 if "
                       "there is none."));
    // Takes up the spare height, so the cards stay at the top of a tall window instead of being
    // spread out.
    layout->addStretch(1);

    connect(hp.hybridSizeButton, &QPushButton::clicked, this, [this]() { sizeHybridFromTargets(); });
    // buttonClicked comes from clicks, not from setChecked, so showing a loaded project's mode on
    // the buttons does not run this handler.
    connect(hp.hybridFeedGroup, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        HybridFeedMode mode = HybridFeedMode::PrescribedFlow;
        // The mode is set again after a failed parse, so the result does not depend on what the
        // function left in it.
        if (!hybridFeedModeFromString(button->property("feedModeKey").toString(), mode))
            mode = HybridFeedMode::PrescribedFlow;
        // A click on the button already selected ends here. Without this test it would mark the
        // case as changed and the results as stale although nothing differs.
        if (mode == project.hybrid.feed.mode)
            return;
        // The order matters: what was typed is read into the project first, then the mode is
        // changed, then the fields are rewritten from the project. Without the read,
        // applyHybridToUi would replace typed values with older ones.
        readHybridFromUi();
        project.hybrid.feed.mode = mode;
        applyHybridToUi();
        markCaseDirty();
        markResultsStale();
    });
    // toggled also fires when code sets the box, so this runs while a project is being shown. The
    // chamber volume row must follow the box in that case too, which is why it is handled before
    // the guard; only a tick by the user goes on to mark the case and the results.
    connect(hp.hybridIgnitionCheck, &QCheckBox::toggled, this, [this](bool ticked) {
        uiSetFormRowVisible(hybridPages->hybridFeedForm, hybridPages->hybridChamberVolumeEdit, ticked);
        if (applyingProjectToUi)
            return;
        markCaseDirty();
        markResultsStale();
    });
    // textEdited reports typing only, not setText, so these handlers need no applyingProjectToUi
    // test. Hardware mass has a handler of its own because, unlike the fields in the list below,
    // it does not refresh the grain summary.
    connect(hp.hybridHardwareMassEdit, &QLineEdit::textEdited, this, [this]() {
        markCaseDirty();
        markResultsStale();
    });
    // Typing a target marks the case as changed, as the targets are saved with the project, and
    // stores them at once.
    for (QLineEdit* target : {hp.hybridTargetThrustEdit, hp.hybridTargetBurnTimeEdit, hp.hybridTargetPressureEdit,
                              hp.hybridTargetMixtureRatioEdit, hp.hybridTargetGrainDiameterEdit})
        connect(target, &QLineEdit::textEdited, this, [this]() {
            markCaseDirty();
            // The targets do not enter the solve, so the results stay current.
            project.hybrid.sizing = hybridTargetsFromUi();
            // Comes after the targets are stored, so the comparison can use the value just typed.
            updateHybridTargetCheck();
        });
    // A new input of the solve has to be added to this list, or typing in it would leave old
    // results looking current. The handler does not write to project.hybrid: the text stays in the
    // field until a read such as readHybridFromUi collects it.
    for (QLineEdit* edit :
         {hp.hybridOxidizerMassFlowEdit, hp.hybridBurnTimeEdit, hp.hybridThroatDiameterEdit, hp.hybridExpansionRatioEdit,
          hp.hybridAmbientPressureEdit, hp.hybridCStarEfficiencyEdit, hp.hybridNozzleEfficiencyEdit,
          hp.hybridDivergentAngleEdit, hp.hybridConvergentAngleEdit, hp.hybridTankVolumeEdit, hp.hybridTankFillEdit,
          hp.hybridTankTemperatureEdit, hp.hybridInjectorCdEdit, hp.hybridOrificeDiameterEdit,
          hp.hybridOrificeCountEdit, hp.hybridSupplyPressureEdit, hp.hybridSupplyTemperatureEdit,
          hp.hybridChamberVolumeEdit})
        connect(edit, &QLineEdit::textEdited, this, [this]() {
            markCaseDirty();
            markResultsStale();
            updateHybridGrainSummary();
        });
    // Registers the page once all its fields exist, in the list the window keeps of pages with
    // number fields.
    numberFieldPages.append(page);
    return page;
}

// Same pattern as the engine page: cards first, handlers after, pointers kept in hybridPages. The
// three edits here are the whole geometry of the grain; the summary and the section sketch below
// them only display.
QWidget* MainWindow::buildHybridGrainTab()
{
    HybridPages& hp = *hybridPages;
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Fuel grain"),
                             QStringLiteral("One circular port through a cylindrical fuel grain. The outer surface is "
                                            "bonded to the case and the end faces do not burn; the port wall regresses "
                                            "outward."),
                             body));
    QFormLayout* form = uiAddForm(body);
    hp.hybridGrainDiameterEdit = row(form, "Grain outer diameter", "length");
    hp.hybridPortDiameterEdit = row(form, "Port diameter before the burn", "length");
    hp.hybridGrainLengthEdit = row(form, "Grain length", "length");
    hp.hybridGrainSummaryLabel = uiSubtitleLabel();
    body->addWidget(hp.hybridGrainSummaryLabel);
    layout->addWidget(uiCard(QStringLiteral("Motor section"),
                             QStringLiteral("Side section through the axis, to scale: fuel grain with its port before the "
                                            "burn, and the nozzle. The injector and any pre- or post-chamber are not "
                                            "drawn."),
                             body));
    // Created without a parent; addWidget below gives it to the card, which then owns it.
    hp.hybridSectionSketch = new motorui::GrainSketch;
    // A minimum height in pixels, so the layout cannot squeeze the drawing flat.
    hp.hybridSectionSketch->setMinimumHeight(240);
    body->addWidget(hp.hybridSectionSketch);
    layout->addStretch(1);
    // Grain dimensions enter the solve, so unlike the sizing targets on the engine page each edit
    // also makes the results stale. The summary is refreshed on every keystroke, and so sees
    // half-typed numbers as well.
    for (QLineEdit* edit : {hp.hybridGrainDiameterEdit, hp.hybridPortDiameterEdit, hp.hybridGrainLengthEdit})
        connect(edit, &QLineEdit::textEdited, this, [this]() {
            markCaseDirty();
            markResultsStale();
            updateHybridGrainSummary();
        });
    numberFieldPages.append(page);
    return page;
}

} // namespace thlm
