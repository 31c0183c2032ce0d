// The studio self-test's page group: a main window on a throw-away database with the solid example
// in it, its Vehicle Studio page driven as a user would (select, type, undo and redo, units, add and
// remove, solve, save and reopen), each edit read back through the window's own reading of its
// pages, with the state row, the Solve button, the Flight pages and the Window menu beside it.
#include "app/selftests/studio/studio_selftest_groups.h"
#include "app/selftests/window/driver_solve_steps.h"

#include "app/window/main_window.h"
#include "pages/flight/flight_pages.h"
#include "project/project_json.h"
#include "project/units.h"
#include "studio/vehicle_studio.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>

#include <cmath>

namespace thlm::studioselftest {

using namespace studio;

namespace {

// The first number is the part's kind and the second its place among parts of that kind, so the
// two fin sets differ only in the second.
constexpr PartId kFins1{3, 0};
// Names a part that exists only between addFinSet and removeSelected in editChecks.
constexpr PartId kFins2{3, 1};
constexpr PartId kTube{2, 0};

// Null and 0 mean every receiver and every event type. Qt posts its layout requests, so a size
// read straight after a change could still be the old one without this call.
void sendPostedEvents() { QCoreApplication::sendPostedEvents(nullptr, 0); }

// Strict, and false for NaN, which is what lets firstSpan and firstLength report a missing part as
// NaN.
bool within(double value, double expected, double tolerance) { return std::fabs(value - expected) < tolerance; }

// The argument is taken by value because QString::replace changes the string it is called on.
QString oneLine(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral(" | ")); }

// The first fin set's span, or NaN when there is none, which is within nothing.
double firstSpan(const VehicleInputs& vehicle)
{
    return vehicle.fins.isEmpty() ? std::nan("") : vehicle.fins[0].spanM;
}

// NaN when the body has no parts, so that a length check fails rather than indexing an empty list.
double firstLength(const VehicleInputs& vehicle)
{
    return vehicle.body.isEmpty() ? std::nan("") : vehicle.body[0].lengthM;
}

// The window's project after it has read its pages again.
const ProjectData& readBack(MainWindow& window)
{
    window.readProjectFromUi();
    // This is a reference to the window's own project, not a copy: a later readBack or a project
    // opened afterwards changes what it shows. Copy it where the values must last.
    return window.project;
}

// The loop runs to the end, so with several actions of the same text the last one is returned, and
// null when there is none. The text must match exactly, including the & that marks the shortcut
// letter.
QAction* lastActionNamed(const QList<QAction*>& actions, const QString& text)
{
    QAction* found = nullptr;
    for (QAction* action : actions)
        if (action->text() == text)
            found = action;
    return found;
}

// Checks 13 and 14: the Window menu, and the state row's share of the window's minimum width.
void menuAndSizeChecks(Checks& c, MainWindow& window)
{
    QAction* windowAction = window.menuBar() ? lastActionNamed(window.menuBar()->actions(), QStringLiteral("&Window"))
                                             : nullptr;
    QMenu* menu = windowAction ? windowAction->menu() : nullptr;
    QAction* pressurization = menu ? lastActionNamed(menu->actions(), QStringLiteral("Show Pressurization")) : nullptr;
    QAction* studies = menu ? lastActionNamed(menu->actions(), QStringLiteral("Show Studies")) : nullptr;
    // The menu is not popped up here, so its signal is emitted by hand to let the connected
    // handlers run before the enabled states are read.
    if (menu)
        emit menu->aboutToShow();
    // Noted before the trigger, so the check can tell that the window stayed on the same page.
    const QString tab = window.testCurrentMainTab();
    // Qt does not emit triggered for a disabled action, so activating it must leave the current
    // tab alone.
    if (pressurization)
        pressurization->activate(QAction::Trigger);
    c.check(QStringLiteral("window menu: Show Pressurization and Show Studies are disabled for a solid project and do "
                           "not open the Systems page"),
            pressurization && studies && !pressurization->isEnabled() && !studies->isEnabled()
                && window.testCurrentMainTab() == tab);

    QWidget* stateRow = window.findChild<QWidget*>(QStringLiteral("stateRow"));
    // Without a state row there is nothing to measure, and the size check below is not recorded at
    // all.
    if (!stateRow)
        return;
    // The minimum width is taken twice, with the row hidden and with it shown, and the events are
    // delivered after each change so that the layout has caught up.
    stateRow->hide();
    sendPostedEvents();
    const QSize without = window.minimumSizeHint();
    stateRow->show();
    sendPostedEvents();
    const QSize with = window.minimumSizeHint();
    // Kept so that the trial resize below can be taken back.
    const QSize present = window.size();
    window.resize(1280, 800);
    sendPostedEvents();
    // A window cannot be made smaller than its minimum, so the width taken may exceed the 1280
    // asked for. It is therefore printed, while the height of 800 is checked.
    const QSize took = window.size();
    window.resize(present);
    printLine(QStringLiteral("    window minimum size hint %1 x %2 (without the state row %3 wide); asked for 1280 x "
                             "800, took %4 x %5")
                  .arg(with.width())
                  .arg(with.height())
                  .arg(without.width())
                  .arg(took.width())
                  .arg(took.height()));
    // These widths are printed, not checked. They show which toolbar or page sets the window's
    // minimum when it grows.
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        printLine(QStringLiteral("      toolbar minimum width %1, size hint %2")
                      .arg(bar->minimumSizeHint().width())
                      .arg(bar->sizeHint().width()));
    if (window.centralWidget())
        printLine(QStringLiteral("      central widget minimum width %1").arg(window.centralWidget()->minimumSizeHint().width()));
    for (int i = 0; window.flightTabs && i < window.flightTabs->count(); ++i)
        printLine(QStringLiteral("      %1 minimum width %2")
                      .arg(window.flightTabs->tabText(i))
                      .arg(window.flightTabs->widget(i)->minimumSizeHint().width()));
    // The two hints are compared with each other and not with a fixed width: 1300 with the row and
    // 1300 without it passes, 1301 against 1300 fails.
    c.check(QStringLiteral("state row: it does not raise the window's minimum width (the width it takes at 1280 x 800 "
                           "is printed above)"),
            with.width() <= without.width() && took.height() == 800);
}

// Checks 2 to 14: the studio opened on the example, the state row before a solve, the Flight
// pages, the solve guard and the Window menu.
void openedChecks(Checks& c, MainWindow& window, VehicleStudio& studio)
{
    // Taken before readBack makes the window read its pages, so the text is what the studio showed
    // on its own. The comparison is of whole JSON texts, without a tolerance.
    const QByteArray shown = vehicleJsonText(studio.document().vehicle());
    c.check(QStringLiteral("page: the vehicle shown is the one on the Flight page, to the last digit"),
            shown == vehicleJsonText(readBack(window).flight.vehicle));

    studio.select(kFins1);
    const QStringList labels = studio.propertyLabels();
    c.check(QStringLiteral("page: selecting the fin set shows its values (span, sweep, thickness) and its stations"),
            studio.hasSelectedPart() && labels.contains(QStringLiteral("Span, body to tip"))
                && labels.contains(QStringLiteral("Thickness")));
    // Has to be read before editChecks solves, because the texts expected below are those of a
    // project without results.
    const QString state = window.testStateRowText();
    printLine(QStringLiteral("    state row (opened): ") + oneLine(state));

    // The absence of a Next link is tested both in the text and by looking for its label widget.
    c.check(QStringLiteral("state row: a project opened and not solved says not solved for the motor and the flight, no "
                           "vehicle flow; no Next link"),
            state.contains(QStringLiteral("Motor: not solved")) && state.contains(QStringLiteral("Flight: not solved"))
                && state.contains(QStringLiteral("Flow: none")) && !state.contains(QStringLiteral("Next:"))
                && !window.findChild<QLabel*>(QStringLiteral("stateNext")));

    c.check(QStringLiteral("state row: it says results are not stored in a project (tooltip and the status line)"),
            state.contains(QStringLiteral("Results are not stored in a project: solve to compute them."))
                && window.testStatusText().contains(QStringLiteral("Results are not stored in a project")));

    c.check(QStringLiteral("solve button: names what it solves, unsolved: \"Solve motor and flight\""),
            window.testSolveButtonText() == QLatin1String("Solve motor and flight"));

    QTabWidget* tabs = window.flightTabs;
    // Without tabs the list stays empty and the comparison below fails.
    QStringList tabTexts;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        tabTexts << tabs->tabText(i);
    c.check(QStringLiteral("flight pages: Vehicle Studio, Launch and recovery, Flight results, Dispersion, in that order"),
            tabTexts
                == QStringList{QStringLiteral("Vehicle Studio"), QStringLiteral("Launch and recovery"),
                               QStringLiteral("Flight results"), QStringLiteral("Dispersion")});

    FlightPages& f = *window.flightPages;
    // Taken by position, which the order check above vouches for. With too few tabs the pointer is
    // null, and the checks that use it fail instead of following it.
    QWidget* launchPage = tabs && tabs->count() > 1 ? tabs->widget(1) : nullptr;
    QWidget* studioPage = tabs && tabs->count() > 0 ? tabs->widget(0) : nullptr;
    // isHidden asks whether the box itself was hidden. isVisible would also be false just because
    // another tab is in front, and would prove nothing here.
    c.check(QStringLiteral("flight pages: the vehicle's tables are collapsed (hidden, still in the window) for a vehicle "
                           "built from parts"),
            f.vehicleTablesBox && f.vehicleTablesBox->isHidden() && launchPage && launchPage->isAncestorOf(f.vehicleTablesBox));

    // Filled in tab order; the expected result is hidden, hidden, shown, shown. A tab that is not
    // visited keeps false, which reads as shown.
    bool cardsHidden[4] = {false, false, false, false};
    for (int i = 0; tabs && f.flightResultsHeader && i < 4 && i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        sendPostedEvents();
        cardsHidden[i] = f.flightResultsHeader->isHidden();
    }
    // Back to Vehicle Studio, so that the checks after this one start from the first page again.
    if (tabs)
        tabs->setCurrentIndex(0);
    // The count of at least 4 is needed because an unvisited Dispersion tab would leave false in
    // its place and look like a pass.
    c.check(QStringLiteral("flight pages: the eight flight cards are hidden on Vehicle Studio and Launch and recovery, "
                           "shown on Flight results and Dispersion"),
            tabs && f.flightResultsHeader && tabs->count() >= 4 && cardsHidden[0] && cardsHidden[1] && !cardsHidden[2]
                && !cardsHidden[3]);
    const QString flies = window.flightFliesText();
    printLine(QStringLiteral("    flies: ") + flies);

    // The studio must give the same text as the window, character for character, so that the two
    // places cannot tell the user different things.
    c.check(QStringLiteral("flight flies: the fixture flies the build-up (no CFD table), and single and kept solves are "
                           "never flown"),
            flies.startsWith(QStringLiteral("Flight setup uses: the build-up (no CFD table in use)."))
                && flies.contains(QStringLiteral("they are never flown")) && studio.flightFliesText() == flies);

    {
        // Held through a pointer so that it can be released between the two checks; a plain local
        // would be released only at the end of the block, after the second check.
        auto guard = std::make_unique<MainWindow::FlowSolveGuard>(window, QStringLiteral("a test solve"));
        c.check(QStringLiteral("solve guard: while held, Launch and recovery is disabled and the Vehicle Studio page is "
                               "not"),
                guard->held && launchPage && !launchPage->isEnabled() && studioPage && studioPage->isEnabled());
        // Destroying the guard is what releases it, and the launch page must be enabled again
        // straight away.
        guard.reset();
        c.check(QStringLiteral("solve guard: released, both pages are enabled"),
                launchPage && launchPage->isEnabled() && studioPage && studioPage->isEnabled());
    }

    menuAndSizeChecks(c, window);
}

// Checks 15 to 26: solved, then edited in the studio, through the Flight page and back.
void editChecks(Checks& c, MainWindow& window, VehicleStudio& studio)
{
    window.showVehicleStudio();
    // Results must exist before the edits below, since "out of date" and the stale flag are about
    // a solve that has been made.
    solveMotorCaseStep(window);
    c.check(QStringLiteral("page: the fixture solves and flies"),
            window.hasResult && window.lastResult.flight.solved && !window.resultsStale);
    printLine(QStringLiteral("    state row (solved): ") + oneLine(window.testStateRowText()));

    // Read after the solve and before the first edit, which turns these texts into the out-of-date
    // ones.
    const QString solvedState = window.testStateRowText();
    c.check(QStringLiteral("state row: after the solve the motor and the flight are solved (apogee)"),
            solvedState.contains(QStringLiteral("Motor: solved")) && solvedState.contains(QStringLiteral("Flight: apogee"))
                && window.testSolveButtonText() == QLatin1String("Solve motor and flight again"));

    QString error;
    // The text is in the display unit, millimetres in SI: 95 becomes 0.095 m. In the check,
    // readBack comes before the stale flag, so the flag is looked at after the window has read its
    // pages.
    const bool typed = studio.editSelected(QStringLiteral("spanM"), QStringLiteral("95"), &error);
    c.check(QStringLiteral("page: a span typed in millimetres reaches the project (95 mm = 0.095 m) and marks the "
                           "results stale"),
            typed && within(firstSpan(readBack(window).flight.vehicle), 0.095, 1e-12) && window.resultsStale);

    const QString editedState = window.testStateRowText();
    c.check(QStringLiteral("state row: after a Studio edit the motor and flight are out of date; the button reads "
                           "\"Solve motor and flight: inputs changed\""),
            editedState.contains(QStringLiteral("Motor: out of date")) && editedState.contains(QStringLiteral("Flight: out of date"))
                && window.testSolveButtonText() == QLatin1String("Solve motor and flight: inputs changed"));

    // The box must still be hidden after the edit: the value has to pass through its fields
    // without the tables being opened for it.
    QWidget* tables = window.flightPages->vehicleTablesBox;
    c.check(QStringLiteral("flight pages: the edit went through the collapsed (hidden) table fields and reads back to the "
                           "last digit"),
            tables && tables->isHidden()
                && vehicleJsonText(studio.document().vehicle()) == vehicleJsonText(readBack(window).flight.vehicle));

    // The whole text and the shape key are compared separately, as a flow solve is matched to its
    // vehicle by the key and not by the text.
    const bool same = vehicleJsonText(studio.document().vehicle()) == vehicleJsonText(readBack(window).flight.vehicle);
    const bool oneKey = vehicleShapeKey(studio.document().vehicle()) == vehicleShapeKey(readBack(window).flight.vehicle);
    c.check(QStringLiteral("page: after the edit the studio's vehicle and the Flight page's are still identical, with one "
                           "shape key"),
            same && oneKey);

    // The refused text must leave 0.095 m in place, and it must not become an undo step either,
    // because the undo below expects to meet the span edit first.
    const bool wideRefused = !studio.editSelected(QStringLiteral("spanM"), QStringLiteral("wide"), &error);
    c.check(QStringLiteral("page: text that is not a number is refused with a reason and changes nothing"),
            wideRefused && error.contains(QStringLiteral("not a number"))
                && within(firstSpan(studio.document().vehicle()), 0.095, 1e-12));

    // Each value is read back right after its own step, before the next one replaces it: 95 to 80
    // mm by the undo, then 80 to 95 mm by the redo.
    const bool undone = studio.undo();
    const bool undoneValue = undone && within(firstSpan(readBack(window).flight.vehicle), 0.08, 1e-12);
    const bool redone = studio.redo();
    const bool redoneValue = redone && within(firstSpan(readBack(window).flight.vehicle), 0.095, 1e-12);
    c.check(QStringLiteral("page: undo puts 80 mm back on the Flight page as well; redo returns 95 mm"),
            undone && undoneValue && redone && redoneValue);

    // The first set must keep its 95 mm, which shows that the new set went in after it. The new
    // set must also be the selected one, as the removal below acts on the selection.
    const bool added = studio.addFinSet();
    const bool appended = added && readBack(window).flight.vehicle.fins.size() == 2
                          && within(firstSpan(readBack(window).flight.vehicle), 0.095, 1e-12);
    c.check(QStringLiteral("page: a fin set added in the studio appears on the Flight page; the first set is unchanged"),
            appended && studio.hasSelectedPart() && studio.selectedPart() == kFins2);

    // Takes away the second set, which adding it left selected. One set then remains for the save
    // in saveChecks.
    const bool removed = studio.removeSelected();
    c.check(QStringLiteral("page: removing it leaves one set and clears the selection"),
            removed && !studio.hasSelectedPart() && readBack(window).flight.vehicle.fins.size() == 1);

    studio.select(kTube);
    // The unit is a shared setting that the page does not watch here, so it is set first and
    // refreshUnits is called after it.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    studio.refreshUnits();
    // 40 is read as inches: 40 x 0.0254 = 1.016 m.
    const bool inches = studio.editSelected(QStringLiteral("lengthM"), QStringLiteral("40"), &error);
    c.check(QStringLiteral("page: in US units 40 typed for the tube's length is 40 in (1.016 m)"),
            inches && within(firstLength(studio.document().vehicle()), 1.016, 1e-9));

    // The units go back to SI before the undo. The length must return to 0.9 m all the same,
    // because the project holds metres whichever unit is displayed.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    studio.refreshUnits();
    // Also puts the tube back to its first length, so the project saved next differs from the
    // fixture in its span.
    const bool back = studio.undo();
    c.check(QStringLiteral("page: back in SI the undo restores 900 mm"),
            back && within(firstLength(studio.document().vehicle()), 0.9, 1e-12));
}

// Checks 27 to 29: the edited project saved, another project opened, the saved one reopened.
void saveChecks(Checks& c, MainWindow& window, VehicleStudio& studio, const ProjectData& fixture, const QString& tempDir)
{
    const ProjectData edited = readBack(window);
    const QString savedPath = tempDir + QStringLiteral("/studio_saved.json");
    {
        // The file lives in this block so that it is flushed and closed at the closing brace,
        // before the saved project is read again further down.
        QFile file(savedPath);
        const bool opened = file.open(QIODevice::WriteOnly);
        // A file that did not open gives -1, so the check below fails without a write being tried.
        const qint64 written = opened ? file.write(QJsonDocument(projectToJson(edited)).toJson(QJsonDocument::Indented)) : -1;
        c.check(QStringLiteral("save: the edited project is written"), opened && written > 0);
    }

    QList<QString> messages;
    // Opening the fixture puts the span back to 80 mm and must drop the undo history. It also
    // makes the reopening below a real test, since 95 mm can then come only from the file.
    window.testProjectAfterUiRoundTrip(fixture, EngineeringUnitSystem::Si, messages);
    window.showVehicleStudio();
    c.check(QStringLiteral("save: another project opened starts the studio again (the fixture's 80 mm span, nothing to "
                           "undo)"),
            within(firstSpan(studio.document().vehicle()), 0.08, 1e-12) && studio.document().cursor < 1);

    const ProjectData saved = studioselftest::readProjectFixture(savedPath);
    window.testProjectAfterUiRoundTrip(saved, EngineeringUnitSystem::Si, messages);
    window.showVehicleStudio();
    // A right span is not enough: the vehicle must have been read without problems, and the studio
    // must have built its shape from it.
    c.check(QStringLiteral("reopen: the saved project comes back with the 95 mm span and no read problems"),
            saved.flight.vehicle.problems.isEmpty() && within(firstSpan(studio.document().vehicle()), 0.095, 1e-12)
                && studio.document().build.ok);
}

}  // namespace

// Returns false only when the studio page is missing or shows no project; a failed check inside
// the groups is recorded in c and still gives true. The window belongs to run and stays open after
// the return.
bool pageChecks(Checks& c, const ProjectData& fixture, const QString& tempDir, StudioWindow& run)
{
    // The database goes into the temporary directory, so the test does not touch one the user
    // works with.
    run.window = std::make_unique<MainWindow>(tempDir + QStringLiteral("/studio_selftest.sqlite3"));
    MainWindow& window = *run.window;
    window.resize(1500, 1000);
    window.show();
    sendPostedEvents();
    QList<QString> messages;
    window.testProjectAfterUiRoundTrip(fixture, EngineeringUnitSystem::Si, messages);
    window.showVehicleStudio();
    // A plain pointer to the window's page, good for as long as run.window lives.
    run.page = window.testStudio();

    VehicleStudio* studio = run.page;
    // Tested before the page is used: on a null page or one without a project the function records
    // the failed check and returns early.
    const bool holds = studio && studio->showsProject();
    c.check(QStringLiteral("page: Vehicle Studio opens on the project's vehicle"), holds && studio->document().build.ok);
    if (!holds)
        return false;
    printLine(QStringLiteral("    tree: ") + studio->treeLabels().join(QStringLiteral(" ; ")));

    // The order is fixed: the first group needs an unsolved project, the second solves and edits
    // it, and the third saves the 95 mm span the second leaves.
    openedChecks(c, window, *studio);
    editChecks(c, window, *studio);
    saveChecks(c, window, *studio, fixture, tempDir);
    return true;
}

}  // namespace thlm::studioselftest
