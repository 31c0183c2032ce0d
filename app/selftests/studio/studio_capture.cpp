// --studio-capture <folder>: a fixed series of pictures of the Vehicle Studio and of the Home and
// Flight pages, for a person to look at. A real window is driven through the solid example: the
// motor solved, one coarse 3-D flow, selection, cutaway, views, an invalid edit, the mesh check,
// the three modes, the reference card and two window sizes.
#include "app/selftests/studio/studio_selftest_support.h"
#include "app/selftests/selftest_store.h"
#include "app/selftests/studio/studio_selftest_window_support.h"
#include "app/selftests/studio/studio_selftests.h"

#include "project/memory_outcome.h"
#include "app/window/main_window.h"
#include "pages/flight/flight_pages.h"
#include "platform/drawing_picture.h"
#include "project/units.h"
#include "studio/vehicle_studio.h"
#include "studio/viewport.h"
#include "studio/viewport_camera.h"
#include "platform/picture_file.h"
#include "platform/process_scratch.h"
#include "ui/widget_picture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace thlm {

namespace {

using namespace studio;
using studioselftest::printLine;

// What a picture needs, passed as one value. The flag and the window are references, so the
// progress hook and the main script report into the same flag, and both must outlive this struct.
struct CaptureTarget {
    bool& allSaved;
    MainWindow& window;
    QDir folder;
};

void grabWindowPicture(CaptureTarget& target, const QString& name)
{
    // Delivering posted events, such as layout requests, can post further ones, so several rounds
    // run before the window is drawn. Window system events are not dispatched by this call.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, 0);
    // A picture the capture could not have is memory that ran out.
    const QImage picture = neededPicture(widgetPicture(target.window, target.window.rect()));
    // The save stands to the left of &&, so a picture is still written after an earlier one has
    // failed, and the flag once false stays false.
    target.allSaved = savePictureFile(picture, target.folder.filePath(name)) && target.allSaved;
}

QScrollArea* sideScroll(VehicleStudio& page)
{
    return page.findChild<QScrollArea*>(QStringLiteral("vehicleStudioSideScroll"));
}

// Scrolls the side column just far enough to show the named child, with the margin applied
// vertically only. With deliverFirst, pending layout work is done before positions are read. A
// child that is not found leaves the column where it is.
void showInSide(VehicleStudio& page, const QString& child, int margin, bool deliverFirst)
{
    if (deliverFirst)
        QCoreApplication::sendPostedEvents(nullptr, 0);
    QScrollArea* area = sideScroll(page);
    auto* widget = page.findChild<QWidget*>(child);
    if (area && widget) {
        area->ensureWidgetVisible(widget, 0, margin);
        // The column never scrolls sideways for a user (it has no horizontal bar): neither here.
        area->horizontalScrollBar()->setValue(0);
    }
}

// The side column scrolled so that the child's top sits `above` pixels below the top.
void sideChildAtTop(VehicleStudio& page, const QString& child, int above)
{
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QScrollArea* area = sideScroll(page);
    auto* widget = page.findChild<QWidget*>(child);
    if (!area || !widget || !area->widget())
        return;
    // The child's position is taken within the scrolled content, not the visible part, so the
    // current scroll position does not matter. A child at y = 300 with above = 8 gives a scroll
    // value of 292; the scroll bar clamps values outside its range.
    area->verticalScrollBar()->setValue(widget->mapTo(area->widget(), QPoint(0, 0)).y() - above);
}

// Gives null when there are no tabs yet or the current tab is not itself a scroll area; the
// callers then leave the page unscrolled.
QScrollArea* flightPageScroll(MainWindow& window)
{
    return window.flightTabs ? qobject_cast<QScrollArea*>(window.flightTabs->currentWidget()) : nullptr;
}

void flightPageToTop(MainWindow& window)
{
    if (QScrollArea* area = flightPageScroll(window))
        area->verticalScrollBar()->setValue(0);
}

void setDetailsToggle(VehicleStudio& page, bool checked)
{
    if (auto* toggle = page.findChild<QToolButton*>(QStringLiteral("vehicleStudioReferenceDetailsToggle")))
        toggle->setChecked(checked);
}

// The result points into the list that standardViews() gives, so it is good only as long as that
// list is. An unknown name gives null, and setStandardView then keeps the present view without a
// message.
const StandardView* standardViewNamed(const char* name)
{
    for (const StandardView& view : standardViews())
        if (QLatin1String(view.name) == QLatin1String(name))
            return &view;
    return nullptr;
}

void setStandardView(VehicleStudio& page, const char* name)
{
    const StandardView* view = standardViewNamed(name);
    if (view && page.viewport())
        page.viewport()->setStandardView(*view);
}

// The pictures whose names promise the solved flow (its picture, its results, its convergence
// chart, a check after it, it out of date): a run whose flow did not solve writes none of them.
bool promisesSolvedFlow(const QString& name)
{
    // The match is on parts of the file name, so renaming a picture can change whether it is
    // skipped. For example, usab_10_studio_design_out_of_date_1280x800.png matches through
    // "out_of_date", while usab_05_flight_results_1600x1000.png matches nothing and is always
    // written.
    for (const char* part : {"solved_flow", "flow_results", "convergence_chart", "after_solve", "out_of_date"})
        if (name.contains(QLatin1String(part)))
            return true;
    return false;
}

const PartId kFinSet0{int(PartKind::FinSet), 0};
const PartId kMass0{int(PartKind::Mass), 0};
const PartId kBody0{int(PartKind::BodySection), 0};

}  // namespace

int runStudioCapture(const QString& folderPath)
{
    return runStudioCapture(folderPath, StudioCaptureChanges{});
}

// Runs the whole script on one window, where each step starts from the selection, mode, size and
// scroll position the step before left behind. Moving or removing a step can therefore change
// later pictures. The result is 0 only when the flow solved and every save that was tried
// succeeded.
int runStudioCapture(const QString& folderPath, const StudioCaptureChanges& changes)
{
    if (folderPath.isEmpty() || !QDir().mkpath(folderPath))
        return 1;
    const QDir folder(folderPath);
    // The unit system is shared storage, so it is set before the window is built and the project
    // is passed through it in the same units.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    // Declared before the window so that, on an early return too, the window is destroyed first
    // and the scratch folder is removed after it.
    QTemporaryDir temp{scratchFolderTemplate()};
    const SelftestStore store = prepareSelftestStore(temp, QStringLiteral("studio_capture.sqlite3"));
    if (!store.failure.isEmpty()) {
        printLine(QStringLiteral("studio capture: ") + store.failure);
        return 1;
    }
    auto window = std::make_unique<MainWindow>(store.path);
    auto project = std::make_unique<ProjectData>(
        studioselftest::readProjectFixture(QStringLiteral("examples/solid_rocket_knsb.json")));
    // A fixture that was not found shows up here as a blank vehicle, which is why the message
    // speaks of the folder the program was started from.
    if (studioselftest::windowgroup::vehicleIsBlank(project->flight.vehicle)) {
        printLine(QStringLiteral("studio capture: run from the build or source folder (examples/ not found)"));
        window.reset();
        return 1;
    }
    const QSize wide(1600, 1000), compact(1280, 800);
    window->resize(wide);
    window->show();
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QList<QString> messages;
    window->testProjectAfterUiRoundTrip(*project, EngineeringUnitSystem::Si, messages);
    window->testSolveMotorCase();
    window->showVehicleStudio();
    VehicleStudio* page = window->testStudio();
    if (!page || !page->showsProject())
        return 1;

    bool allSaved = true;
    // Stays false until the flow has returned. The picture lambda holds it by reference, so the
    // same call that skips a picture before the solve can write it afterwards.
    bool solved = false;
    CaptureTarget target{allSaved, *window, folder};
    // Skipping a picture does not touch allSaved; the failed solve itself clears that flag further
    // down.
    const auto picture = [&](const QString& name) {
        if (solved || !promisesSolvedFlow(name))
            grabWindowPicture(target, name);
    };
    const auto shot = [&](const char* name) { picture(QString::fromLatin1(name)); };

    if (page->viewport())
        page->viewport()->fit();
    shot("studio_01_vehicle.png");
    page->select(kFinSet0);
    shot("studio_02_fin_set_selected.png");
    page->setCutaway(true);
    page->select(kMass0);
    shot("studio_03_cutaway_mass_selected.png");
    page->setCutaway(false);
    setStandardView(*page, "Side");
    page->select(kBody0);
    shot("studio_04_side_view_orthographic.png");
    page->editSelected(QStringLiteral("lengthM"), QStringLiteral("0"), nullptr);
    shot("studio_05_invalid_length_reported.png");
    // Takes the zero length back, so the following steps work on the example's own body.
    page->undo();
    setStandardView(*page, "Three-quarter");
    page->addTransition();
    page->addFinSet();
    page->runPreflight();
    // The check has to finish before its memory result is read and before the picture that shows
    // its outcome is taken.
    page->waitForPreflight();
    // A check that could not have its memory ends the capture as the flow's would.
    endWhereMemoryRanOut(page->preflightOutOfMemory());
    shot("studio_06_boattail_second_fin_set_preflight.png");
    // One undo for the added fin set and one for the transition, so the flow is solved on the
    // example's own shape.
    page->undo();
    page->undo();
    page->clearSelection();

    // The flow, with a picture of the window taken while it is being solved.
    int progress = 0;
    MainWindow& w = *window;
    // The counter makes the picture at the fourth progress call and at no other. A solve with
    // fewer calls leaves the picture out without counting as a failure.
    studioselftest::windowgroup::setProgressHook(w, [&progress, &w, &target] {
        if (++progress == 4) {
            w.showVehicleStudio();
            grabWindowPicture(target, QStringLiteral("studio_06b_solving.png"));
        }
        return true;
    });
    QString error;
    aero3d::MeshSettings mesh = studioselftest::windowgroup::tunnelMesh(*page);
    // The caller may adjust the mesh just before it is used; an empty function leaves the page's
    // own mesh settings.
    if (changes.flowMesh)
        changes.flowMesh(mesh);
    solved = window->testSolveStudioFlow(studioselftest::windowgroup::tunnelRequestA(), mesh,
                                         studioselftest::windowgroup::kTunnelIterations, error, false);
    // The hook holds references to locals of this function, so it is removed as soon as the solve
    // returns.
    studioselftest::windowgroup::setProgressHook(w, nullptr);
    printLine(QStringLiteral("studio capture: flow ")
              + (solved ? page->flowResult().headline : QStringLiteral("not solved: ") + error));
    // A mesh or solve that gave up for want of memory (a picture of the hook's included) ends the
    // capture in its memory form, before any picture of a flow that is not there.
    endWhereMemoryRanOut(!solved && w.flightPages && w.flightPages->flows.lastBody3dOutOfMemory);
    // A flow that did not solve fails the run, yet the script goes on and still writes the
    // pictures that do not depend on it.
    allSaved = allSaved && solved;
    window->showVehicleStudio();
    shot("studio_07_solved_flow.png");

    // Two sizes by three modes give up to six pictures, such as studio_mode_design_1600x1000.png.
    // Without a solved flow the two flow_results ones drop out. The loop ends in the compact size
    // and in AdvancedSetup, so the next steps set both again.
    for (const QSize& size : {wide, compact}) {
        const QString suffix = QStringLiteral("%1x%2.png").arg(size.width()).arg(size.height());
        window->resize(size);
        page->setMode(VehicleStudio::Design);
        page->select(kFinSet0);
        picture(QStringLiteral("studio_mode_design_") + suffix);
        page->clearSelection();
        page->setMode(VehicleStudio::FlowResults);
        picture(QStringLiteral("studio_mode_flow_results_") + suffix);
        page->setMode(VehicleStudio::AdvancedSetup);
        picture(QStringLiteral("studio_mode_advanced_setup_") + suffix);
    }

    window->resize(wide);
    page->setMode(VehicleStudio::FlowResults);
    showInSide(*page, QStringLiteral("vehicleStudioHistoryNote"), 20, false);
    shot("studio_07b_convergence_chart.png");
    page->runPreflight();
    page->waitForPreflight();
    endWhereMemoryRanOut(page->preflightOutOfMemory());
    shot("studio_08_check_after_solve.png");
    page->select(kFinSet0);
    // The wide size set above, kept so that it can be restored after each compact series.
    const QSize remembered = window->size();
    window->resize(compact);
    shot("studio_09_1280x800.png");
    showInSide(*page, QStringLiteral("vehicleStudioHistoryNote"), 20, false);
    shot("studio_09b_1280x800_convergence_chart.png");

    window->resize(remembered);
    page->clearSelection();
    // The reference card is a part of Design: Flow results, where the script stands, hides it.
    page->setMode(VehicleStudio::Design);
    page->setReferenceOpen(true);
    page->compareReference();
    // Opening the card and filling it change the column's layout, so those events are delivered
    // before the scroll positions are worked out.
    QCoreApplication::sendPostedEvents(nullptr, 0);
    showInSide(*page, QStringLiteral("vehicleStudioReferenceToggle"), 0, false);
    sideChildAtTop(*page, QStringLiteral("vehicleStudioReferenceToggle"), 8);
    shot("studio_10a_reference_card_top.png");
    showInSide(*page, QStringLiteral("vehicleStudioReferenceTable"), 160, true);
    shot("studio_10_reference_card_table.png");
    page->setShowReferenceModel(true);
    // Scrolled again after each change of content or window size, since either can move the table
    // out of view.
    showInSide(*page, QStringLiteral("vehicleStudioReferenceTable"), 160, true);
    shot("studio_11_reference_model_shown.png");
    window->resize(compact);
    showInSide(*page, QStringLiteral("vehicleStudioReferenceTable"), 160, true);
    shot("studio_12_reference_1280x800.png");
    setDetailsToggle(*page, true);
    sideChildAtTop(*page, QStringLiteral("vehicleStudioReferenceDetails"), 40);
    shot("studio_13_reference_details_1280x800.png");

    // Closes the details and takes the reference model away, so that the viewport picture below
    // shows the project alone.
    setDetailsToggle(*page, false);
    window->resize(remembered);
    page->setShowReferenceModel(false);
    page->setReferenceOpen(false);
    // This picture is rendered by the viewport itself, so its size does not follow the window's.
    // Elsewhere a missing viewport only skips a step; here it fails the run, because the picture
    // cannot be made.
    if (page->viewport()) {
        const QImage view = page->viewport()->renderImage(QSize(1600, 900), 2.0);
        allSaved = savePictureFile(view, folder.filePath(QStringLiteral("studio_view_2x.png"))) && allSaved;
    } else {
        allSaved = false;
    }

    page->setMode(VehicleStudio::FlowResults);
    shot("usab_01_studio_flow_results_1600x1000.png");
    window->testShowPage(QStringLiteral("Home"), QString());
    shot("usab_02_home_1600x1000.png");
    window->testShowPage(QStringLiteral("Flight"), QStringLiteral("Launch and recovery"));
    shot("usab_03_launch_and_recovery_collapsed_1600x1000.png");
    window->setVehicleTablesOpen(true);
    // The opened tables have to be laid out before the toggle's position is read; it is then
    // placed 40 pixels below the top.
    QCoreApplication::sendPostedEvents(nullptr, 0);
    if (QScrollArea* area = flightPageScroll(*window)) {
        auto* toggle = window->findChild<QWidget*>(QStringLiteral("vehicleTablesToggle"));
        if (toggle && area->widget())
            area->verticalScrollBar()->setValue(toggle->mapTo(area->widget(), QPoint(0, 0)).y() - 40);
    }
    shot("usab_04_launch_and_recovery_expanded_1600x1000.png");
    // Closed again because the same page is pictured once more in the compact size.
    window->setVehicleTablesOpen(false);
    window->testShowPage(QStringLiteral("Flight"), QStringLiteral("Flight results"));
    flightPageToTop(*window);
    shot("usab_05_flight_results_1600x1000.png");
    QCoreApplication::sendPostedEvents(nullptr, 0);
    if (QScrollArea* area = flightPageScroll(*window))
        if (auto* line = window->findChild<QWidget*>(QStringLiteral("flightFliesLine")))
            area->ensureWidgetVisible(line, 0, 120);
    shot("usab_06_flight_results_flies_line_1600x1000.png");
    window->resize(compact);
    window->testShowPage(QStringLiteral("Flight"), QStringLiteral("Launch and recovery"));
    flightPageToTop(*window);
    shot("usab_07_launch_and_recovery_1280x800.png");
    window->testShowPage(QStringLiteral("Home"), QString());
    shot("usab_08_home_1280x800.png");
    window->showVehicleStudio();
    page->setMode(VehicleStudio::AdvancedSetup);
    shot("usab_09_studio_advanced_setup_1280x800.png");
    page->select(kFinSet0);
    // Editing the span after the solve is what puts the flow out of date. The edit is not undone,
    // so this step has to stay the last one that shows the studio.
    page->editSelected(QStringLiteral("spanM"), QStringLiteral("85"), nullptr);
    page->setMode(VehicleStudio::Design);
    shot("usab_10_studio_design_out_of_date_1280x800.png");

    window->resize(remembered);
    printLine((allSaved ? QStringLiteral("captured Vehicle Studio to ") : QStringLiteral("studio capture FAILED for "))
              + folderPath);
    project.reset();
    // The window goes before the scratch folder prepared for its store, which is removed when the
    // function returns.
    window.reset();
    return allSaved ? 0 : 1;
}

int runStudioCaptureMode(const CliContext& context)
{
    // The mode table enters this mode only when an argument follows the option: that is the folder.
    const int at = int(context.arguments.indexOf(QStringLiteral("--studio-capture")));
    // With the option at index 1 of three arguments, the folder is argument 2. An option in last
    // place gives 1 here rather than a read past the end.
    if (at < 0 || at + 1 >= context.arguments.size())
        return 1;
    return runStudioCapture(context.arguments[at + 1]);
}

}  // namespace thlm
