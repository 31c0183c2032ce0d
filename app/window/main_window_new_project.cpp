/*
 * Starts new projects and keeps the window in step with the project's engine type. The chooser
 * dialog yields a project kind, the user is offered to save, and startProjectOfKind then resets
 * the project and switches its type where needed. switchEngineType changes the project and writes
 * it back to the pages, while syncEngineTypeUi sets selector buttons, page stacks and visible tabs
 * from project.engineType. The buttons and stacks are collected in member lists while the pages
 * are built, and one table ties each engine type to its button.
 */
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "ui/shown_tabs.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace thlm {

namespace {

// One radio button of the chooser and the text beneath it. A row holds no kind of its own: its
// position becomes the button's id, which newProjectFromChooser casts back to NewProjectKind.
struct ProjectKindRow {
    const char* title;
    const char* description;
};

// In the order of MainWindow::NewProjectKind.
constexpr ProjectKindRow kProjectKinds[] = {
    {"Vehicle flight",
     "A vehicle flown on a commercial or imported motor file; no motor is designed. Tabs: Define (Program), Flight, "
     "Compare."},
    {"Solid motor",
     "Grain and nozzle design, then the vehicle and its flight. Tabs: Home, Define, Review, Flight, Compare, Motor CFD."},
    {"Hybrid motor",
     "Oxidizer feed, fuel grain and nozzle design, then the vehicle and its flight. Tabs: Home, Define, Review, Flight, "
     "Compare, Motor CFD."},
    {"Liquid engine",
     "Pressure-fed engine sizing, feed system, injector and thermal. No vehicle or flight. Tabs: Home, Define, Systems, "
     "Studies, Review, Motor CFD, Calibration, Library."},
};

// Ties an engine type to its selector button, and is read in both directions: from type to key
// when the buttons are synchronized, from key to type when one is clicked.
struct EngineTypeRow {
    EngineType type;
    // Also the type's name in the status line: Solid gives "Solid engine. Solve for its results."
    const char* button;
    // Stored on the button as its engineTypeKey property, so the caption can change without
    // breaking the lookup. Keys must differ from one another and from the "unrecognized" fallback
    // of engineTypeKeyOf.
    const char* key;
};

constexpr EngineTypeRow kEngineTypeButtons[] = {
    {EngineType::Liquid, "Liquid", "liquid"},
    {EngineType::Solid, "Solid", "solid"},
    {EngineType::Hybrid, "Hybrid", "hybrid"},
};

// The fallback equals no key in the table, so syncEngineTypeUi finds no match for such a type and
// leaves each button unchecked.
QString engineTypeKeyOf(EngineType type)
{
    for (const EngineTypeRow& row : kEngineTypeButtons)
        if (row.type == type)
            return QString::fromLatin1(row.key);
    return QStringLiteral("unrecognized");
}

QString engineTypeStatusName(EngineType type)
{
    for (const EngineTypeRow& row : kEngineTypeButtons)
        if (row.type == type)
            return QString::fromLatin1(row.button);
    return QStringLiteral("Unrecognized engine type");
}

// The numbers follow the order in which wrapForEngineType adds its pages: liquid 0, solid 1,
// hybrid 2. Any other type gets 0 and so shows the liquid pages. syncCfdPages takes the same
// number, so a change of order must be made in all three places.
int stackIndexOf(EngineType type)
{
    return type == EngineType::Solid ? 1 : (type == EngineType::Hybrid ? 2 : 0);
}

// Returns the dialog without showing it and hands the button group back through the reference. The
// group is a child of the dialog, so its pointer is good only while the dialog lives. A
// preselected kind outside the table would leave no button checked, and checkedId would then give
// -1.
QDialog* buildNewProjectChooser(QWidget* parent, int preselectedKind, QButtonGroup*& group)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("newProjectChooser"));
    dialog->setWindowTitle(QStringLiteral("New project"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    auto* intro = new QLabel(QStringLiteral("Choose a project type."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    group = new QButtonGroup(dialog);
    int kind = 0;
    for (const ProjectKindRow& row : kProjectKinds) {
        auto* radio = new QRadioButton(QString::fromUtf8(row.title));
        radio->setObjectName(QStringLiteral("newKind%1").arg(kind));
        QFont font = radio->font();
        font.setWeight(QFont::Bold);
        radio->setFont(font);
        radio->setChecked(kind == preselectedKind);
        group->addButton(radio, kind);
        layout->addWidget(radio);
        auto* description = new QLabel(QString::fromUtf8(row.description));
        description->setWordWrap(true);
        description->setObjectName(QStringLiteral("cardSubtitle"));
        description->setContentsMargins(24, 0, 0, 6);
        layout->addWidget(description);
        ++kind;
    }
    auto* note = new QLabel(QStringLiteral("Unsaved changes to the present project are offered for saving next."));
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("cardSubtitle"));
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->setMinimumWidth(560);
    return dialog;
}

} // namespace

// The purpose is tested before the engine type because a vehicle project carries an engine type
// too, which would otherwise decide the answer. What is neither solid nor hybrid, an unrecognized
// type included, counts as liquid.
MainWindow::NewProjectKind MainWindow::presentProjectKind() const
{
    if (project.projectPurpose == ProjectPurpose::VehicleFlight)
        return VehicleFlight;
    if (project.engineType == EngineType::Solid)
        return SolidMotor;
    if (project.engineType == EngineType::Hybrid)
        return HybridMotor;
    return LiquidEngine;
}

// The kind is chosen first and the save offered after, so cancelling the dialog asks nothing
// further. If maybeSaveBeforeClose returns false, the present project stays as it is.
void MainWindow::newProjectFromChooser()
{
    QButtonGroup* group = nullptr;
    QDialog* dialog = buildNewProjectChooser(this, presentProjectKind(), group);
    if (dialog->exec() == QDialog::Accepted) {
        const int kind = group->checkedId();
        if (maybeSaveBeforeClose())
            startProjectOfKind(static_cast<NewProjectKind>(kind));
    }
    // The window is the dialog's parent and would keep it until its own end, so each use deletes
    // it here. The group goes with it, which is why the kind is read earlier.
    delete dialog;
}

// Replaces the project without asking, so a caller must have had a true answer from
// maybeSaveBeforeClose first, as both callers here do.
void MainWindow::startProjectOfKind(NewProjectKind kind)
{
    switch (kind) {
    case SolidMotor:
    case HybridMotor:
        startNewProject();
        switchEngineType(kind == SolidMotor ? EngineType::Solid : EngineType::Hybrid);
        // The switch above runs the same steps as a user's change of type, markCaseDirty included.
        // The flag is therefore cleared after it, so that an untouched new project does not count
        // as edited.
        projectModified = false;
        clearRecoveryCopy();
        updateWindowTitle();
        // Comes last because switchEngineType sets a status of its own, which this more helpful
        // text replaces.
        setStatus(kind == SolidMotor
                      ? QStringLiteral("New solid motor project. Define the grain and nozzle, then Solve.")
                      : QStringLiteral("New hybrid motor project. Define the propellants, fuel grain and nozzle, then Solve."));
        break;
    case LiquidEngine:
        // No switch follows in this case, so it relies on startNewProject leaving a liquid project
        // behind.
        startNewProject();
        setStatus(QStringLiteral("New liquid engine project. Define the engine, then Solve."));
        break;
    case VehicleFlight:
        startVehicleProjectWithMotorChooser();
        break;
    }
}

// Takes the path of newProjectFromChooser without its dialog, with the save answer supplied
// beforehand. The preset is in force only around maybeSaveBeforeClose, so a later prompt is not
// answered by it.
void MainWindow::testNewProject(bool run, NewProjectKind kind, QMessageBox::StandardButton answer)
{
    if (!run)
        return;
    presetSaveAnswer = answer;
    presetSaveAnswerSet = true;
    const bool go = maybeSaveBeforeClose();
    presetSaveAnswerSet = false;
    if (go)
        startProjectOfKind(kind);
}

// The dialog is returned unshown and still belongs to the window. The group pointer is dropped,
// but the radio buttons can be found by their object names, newKind0 to newKind3.
QDialog* MainWindow::testNewProjectDialog()
{
    QButtonGroup* group = nullptr;
    return buildNewProjectChooser(this, presentProjectKind(), group);
}

// The stack takes over the three pages and is recorded in engineTypeStacks, through which
// syncEngineTypeUi turns all stacks together. The list holds plain pointers, so a stack must live
// as long as the list is used.
QWidget* MainWindow::wrapForEngineType(QWidget* liquid, QWidget* solid, QWidget* hybrid)
{
    auto* stack = new QStackedWidget;
    stack->addWidget(liquid);
    stack->addWidget(solid);
    stack->addWidget(hybrid);
    engineTypeStacks.append(stack);
    return stack;
}

QWidget* MainWindow::buildEngineTabWithTypeSelector(QWidget* liquid, QWidget* solid, QWidget* hybrid)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 0);
    layout->setSpacing(12);
    QVBoxLayout* cardLayout = nullptr;
    QWidget* card = uiCard(QStringLiteral("Engine type"),
                           QStringLiteral("Liquid: pressure-fed bipropellant engine at one operating point. Solid: grain, "
                                          "nozzle and the burn through time. Hybrid: oxidizer flow through a solid fuel "
                                          "port, and the burn through time."),
                           cardLayout);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const EngineTypeRow& entry : kEngineTypeButtons) {
        auto* button = new QPushButton(QString::fromLatin1(entry.button));
        button->setObjectName(QStringLiteral("segmented"));
        button->setCheckable(true);
        button->setProperty("engineTypeKey", QString::fromLatin1(entry.key));
        group->addButton(button);
        engineTypeButtons.append(button);
        row->addWidget(button);
    }
    row->addStretch(1);
    cardLayout->addLayout(row);
    // buttonClicked answers clicks and not setChecked, so the synchronizing code can set the
    // buttons without starting another switch.
    connect(group, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        const QString key = button->property("engineTypeKey").toString();
        EngineType type = EngineType::Unrecognized;
        for (const EngineTypeRow& entry : kEngineTypeButtons)
            if (key == QLatin1String(entry.key))
                type = entry.type;
        switchEngineType(type);
    });
    layout->addWidget(card);
    layout->addWidget(wrapForEngineType(liquid, solid, hybrid), 1);
    return page;
}

void MainWindow::switchEngineType(EngineType type)
{
    if (project.engineType == type)
        return;
    // Must come before the type changes and before applyProjectToUi: it collects what was typed on
    // the pages, which would otherwise be overwritten with the project's older values.
    readProjectFromUi();
    project.engineType = type;
    const QString defaultName = ProjectData().projectName;
    const QString solidName = QStringLiteral("Example solid motor");
    const QString hybridName = QStringLiteral("Example hybrid motor");
    // Only a name that is still one of the three defaults follows the type. "Example solid motor"
    // becomes "Example hybrid motor" on a switch to hybrid, while a name the user typed stays.
    if (project.projectName == defaultName || project.projectName == solidName || project.projectName == hybridName)
        project.projectName = type == EngineType::Hybrid ? hybridName : (type == EngineType::Solid ? solidName : defaultName);
    // Written as a negated comparison so that NaN counts as not set; v <= 0.0 would let it
    // through.
    const auto notPositive = [](double v) { return !(v > 0.0); };
    // Example inputs fill in only for a motor that looks untouched. One positive value, say a
    // grain length with no throat diameter yet, is enough to keep the user's hybrid inputs; for a
    // solid, a single segment or a positive throat diameter does the same.
    if (type == EngineType::Hybrid && notPositive(project.hybrid.throatDiameterM) &&
        notPositive(project.hybrid.grainLengthM))
        project.hybrid = exampleHybridMotorInputs();
    if (type == EngineType::Solid && project.solid.segments.isEmpty() && notPositive(project.solid.throatDiameterM))
        project.solid = exampleSolidMotorInputs();
    applyProjectToUi();
    // The selector is an input of the Engine page: its warnings box is checked again, as after any
    // of that page's edits, so that it speaks of the engine type now shown.
    markCaseDirty();
    markResultsStale();
    refreshInputWarnings();
    setStatus(QStringLiteral("%1 engine. Solve for its results.").arg(engineTypeStatusName(type)));
}

void MainWindow::syncEngineTypeUi()
{
    const EngineType type = project.engineType;
    const int s = stackIndexOf(type);
    const QString key = engineTypeKeyOf(type);
    // An exclusive group keeps one button checked; an unrecognized type checks none.
    QButtonGroup* group = engineTypeButtons.isEmpty() ? nullptr : engineTypeButtons.first()->group();
    if (group)
        group->setExclusive(false);
    for (QPushButton* button : engineTypeButtons) {
        // Blocked so that setting the check marks sends no signals. The earlier state is put back
        // afterwards, which keeps a block that someone else had set.
        const bool blocked = button->blockSignals(true);
        button->setChecked(button->property("engineTypeKey").toString() == key);
        button->blockSignals(blocked);
    }
    if (group)
        group->setExclusive(true);
    for (QStackedWidget* stack : engineTypeStacks)
        stack->setCurrentIndex(s);
    const bool motor = type == EngineType::Solid || type == EngineType::Hybrid;
    // The items are reached by fixed position, so the names are set only when the list has exactly
    // the four expected sections.
    if (defineSectionList && defineSectionList->count() == 4) {
        const bool solid = type == EngineType::Solid;
        defineSectionList->item(0)->setText(QStringLiteral("Program"));
        defineSectionList->item(1)->setText(motor ? QStringLiteral("Motor") : QStringLiteral("Engine"));
        defineSectionList->item(2)->setText(solid ? QStringLiteral("Propellant") : QStringLiteral("Propellants"));
        defineSectionList->item(3)->setText(motor ? QStringLiteral("Grain") : QStringLiteral("Hardware"));
    }
    if (defineMotorCard)
        defineMotorCard->setVisible(motor);
    if (mainTabs) {
        for (int i = 0; i < mainTabs->count(); ++i) {
            const QString title = mainTabs->tabText(i);
            // The tabs are matched by title, so a renamed tab would drop out of this rule. An
            // unrecognized type has index 0 and is no motor: it shows these four pages and hides
            // Flight and Compare.
            if (title == QLatin1String("Systems") || title == QLatin1String("Studies") ||
                title == QLatin1String("Calibration") || title == QLatin1String("Library"))
                setTabShown(mainTabs, i, s == 0);
            else if (title == QLatin1String("Flight") || title == QLatin1String("Compare"))
                setTabShown(mainTabs, i, motor);
        }
    }
    syncVehicleFlightUi();
    syncCfdPages(s);
    updateSolidResultsUi();
    updateHybridResultsUi();
    syncFlightModeUi();
    updateFlightResultsUi();
    updateSolidOverview();
}

// Takes the index from stackIndexOf, 1 for solid and 2 for hybrid, and does nothing until the CFD
// page has been built.
void MainWindow::syncCfdPages(int s)
{
    if (!cfdTabs)
        return;
    if (solidBurnInstantCard)
        solidBurnInstantCard->setVisible(s == 1);
    if (hybridBurnInstantCard)
        hybridBurnInstantCard->setVisible(s == 2);
    setTabShown(cfdTabs, 0, s == 1);
    // Without the port tab a single tab remains, so the bar is hidden with it.
    cfdTabs->tabBar()->setVisible(s == 1);
    // Hiding a tab may leave it current. A change from solid to hybrid with the port tab in front
    // moves to tab 1, the nozzle and plume; a current tab that is still shown is left alone.
    if (!tabIsShown(cfdTabs, cfdTabs->currentIndex()))
        cfdTabs->setCurrentIndex(s == 1 ? 0 : 1);
}

} // namespace thlm
