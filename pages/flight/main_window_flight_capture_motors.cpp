// The captures around commercial motors: the catalogue dialog in four states, a small catalogue
// motor flown in a minimal model rocket, a report of the caller's vehicle on a larger one, and
// the Define section with a catalogue motor chosen, at several window sizes.
#include "app/window/main_window.h"

#include "export/reports/solid_report.h"
#include "motors/catalog/catalog_transport.h"
#include "pages/catalog/motor_catalog_dialog.h"
#include "pages/flight/capture_steps.h"
#include "platform/drawing_picture.h"
#include "project/project_json.h"
#include "platform/picture_file.h"
#include "ui/widget_picture.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLayout>
#include <QScrollArea>
#include <QTabWidget>

namespace thlm {

namespace {

// Passing a null receiver and type 0 delivers every event already posted in this thread, such as
// pending layout requests, without entering the event loop. The captures call it so that a picture
// shows the settled layout.
void deliverPostedEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, 0);
}

// The fields are read into the project before the solve, so what is solved is what the fields
// show. A project set in code must therefore be applied to the UI first, or the old field values
// would replace it.
void solveAsThePageDoes(MainWindow& w)
{
    w.readProjectFromUi();
    w.solveMotorForCapture();
}

// A motor counts as found once its source names a provider; whether it carries a thrust curve is
// not looked at.
bool found(const MotorFileData& file)
{
    return !file.source.provider.isEmpty();
}

// One catalogue dialog on the built-in catalogue, pictured when `file` is not empty; its choice.
MotorFileData captureCatalogueDialog(MainWindow& w, CaptureRun& run, const QString& search, const QString& motorId,
                                     const QString& file)
{
    // The dialog lives on the stack and is driven by calls rather than by exec(). An empty search
    // or motor id skips that step, which is how the plain library picture is taken.
    MotorCatalogDialog dialog(QString(), networkMotorCatalogTransport(), &w);
    if (!search.isEmpty())
        dialog.setSearchText(search);
    if (!motorId.isEmpty())
        dialog.selectMotor(motorId);
    // The layout is activated by hand so that the geometry is up to date before the picture is
    // taken.
    if (dialog.layout())
        dialog.layout()->activate();
    deliverPostedEvents();
    if (!file.isEmpty())
        run.save(widgetPicture(dialog), file);
    // Choosing comes after the picture, so the picture shows the dialog with the choice still
    // open. When nothing can be chosen, the file returned is the one the dialog already held.
    if (dialog.canChoose())
        dialog.choose();
    return dialog.chosenFile;
}

// A resource that cannot be opened gives a default project, and text that does not parse gives an
// empty object to read from. Neither is reported to the caller.
ProjectData loadExampleProject(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

// The flight fields are read first, so that applying the flight again keeps what they held and
// changes only the motor and its source. Earlier results belong to another motor, hence the stale
// mark.
void flyMotorFile(MainWindow& w, const MotorFileData& motor)
{
    w.readFlightFromUi();
    w.project.flight.motorFile = motor;
    w.project.flight.motorSource = FlightMotorSource::File;
    w.applyFlightToUi();
    w.markCaseDirty();
    w.markResultsStale();
}

// Leaves the window at the given size and on the Define section; the caller puts the size back.
// The file name is used whole, with no prefix added.
void captureDefinePage(MainWindow& w, CaptureRun& run, const QString& file, const QSize& size)
{
    w.resize(size);
    w.showMainSection(QStringLiteral("Define"), 1);
    deliverPostedEvents();
    run.saved(savePictureFile(neededPicture(widgetPicture(w)), run.folder.filePath(file)), file);
}

}  // namespace

bool runSiteCapture(const QString&)
{
    return true;
}

// The caller's project is copied, replaced by the minimal rocket, put back to fly the large motor,
// then put back and solved once more. The result is true only when this run and the library entry
// pages both succeed.
bool MainWindow::captureCommercialMotorPages(const QString& outputDir, const QString& prefix)
{
    CaptureRun run(outputDir, prefix);
    captureCatalogueDialog(*this, run, QString(), QString(), QStringLiteral("_commercial_motors_library.png"));
    const MotorFileData small = captureCatalogueDialog(*this, run, QStringLiteral("C6-5"),
                                                       QStringLiteral("5f4294d20002310000000015"),
                                                       QStringLiteral("_commercial_motors.png"));
    // The pack's D12 carries a curve; a motor listed without one is pictured with the half-A.
    captureCatalogueDialog(*this, run, QStringLiteral("Estes 1/2A6-2"), QString(),
                           QStringLiteral("_commercial_motors_listed_only.png"));
    // The empty file name means no picture: only the chosen motor is wanted here, for the report
    // further down.
    const MotorFileData large =
        captureCatalogueDialog(*this, run, QStringLiteral("J250FJ"), QStringLiteral("5f4294d200023100000001ec"), QString());
    run.check(found(small) && found(large), QStringLiteral("the C6-5 and the J250FJ found in the catalogue"));

    const ProjectData saved = project;
    ProjectData rocket;
    rocket.engineType = EngineType::Solid;
    rocket.flight.vehicleMassKg = 0.05;
    rocket.flight.bodyDiameterM = 0.025;
    rocket.flight.dragCoefficient = 0.5;
    rocket.flight.railLengthM = 1.0;
    rocket.flight.parachuteDiameterM = 0.3;
    rocket.flight.parachuteDragCoefficient = 1.5;
    project = rocket;
    // This must come before flyMotorFile, which reads the flight fields back into the project and
    // would otherwise pick up the caller's vehicle.
    applyProjectToUi();
    flyMotorFile(*this, small);
    solveAsThePageDoes(*this);
    showMainSection(QStringLiteral("Flight"), -1);
    // The page is found by its title, so this text has to match the one given in buildFlightTab;
    // without a match the current page stays.
    if (flightTabs)
        for (int i = 0; i < flightTabs->count(); ++i)
            if (flightTabs->tabText(i) == QLatin1String("Flight results"))
                flightTabs->setCurrentIndex(i);
    deliverPostedEvents();
    run.save(widgetPicture(*this), QStringLiteral("_flight_commercial_motor.png"));
    run.noteFlight(QStringLiteral("_flight_commercial_motor.png"), lastResult.flight);
    run.check(lastResult.flight.solved, QStringLiteral("the minimal rocket flown on the C6-5"));
    // The window picture shows only what fits in the scroll area. Taking the area's inner widget
    // gives the whole page, at its full height.
    if (auto* area = flightTabs ? qobject_cast<QScrollArea*>(flightTabs->currentWidget()) : nullptr) {
        if (area->widget())
            run.save(widgetPicture(*area->widget()), QStringLiteral("_flight_commercial_motor_full.png"));
    }

    project = saved;
    applyProjectToUi();
    flyMotorFile(*this, large);
    solveAsThePageDoes(*this);
    run.noteFlight(QStringLiteral("_commercial_motor_report.pdf"), lastResult.flight);
    // The report needs a solid project and a solved flight; otherwise it is skipped and no check
    // is recorded for it. It is written from solvedProject, the inputs that lastResult belongs to.
    if (project.engineType == EngineType::Solid && lastResult.flight.solved) {
        QString error;
        const QString report = prefix + QStringLiteral("_commercial_motor_report.pdf");
        run.saved(exportSolidPdfReport(run.folder.filePath(report), solvedProject, lastResult, QString(), error), report);
    }
    // Solving again leaves the window with results for the caller's own project instead of those
    // for the large motor.
    project = saved;
    applyProjectToUi();
    solveAsThePageDoes(*this);
    // Run before the two outcomes are combined, so a failed check above does not skip these pages.
    const bool entries = captureMotorLibraryEntryPages(outputDir);
    return run.ok && entries;
}

// Pictures the Define section for five project states or sizes without solving anything, then
// restores the project and the window size.
bool MainWindow::captureMotorLibraryEntryPages(const QString& outputDir)
{
    CaptureRun run(outputDir, QString());
    const ProjectData saved = project;
    const QSize savedSize = size();
    // Declared outside the block because the dialog is destroyed at its end, while the motor is
    // flown in two projects below.
    MotorFileData chosen;
    {
        MotorCatalogDialog dialog(QString(), networkMotorCatalogTransport(), this);
        dialog.setSearchText(QStringLiteral("C6-5"));
        dialog.selectMotor(QStringLiteral("5f4294d20002310000000015"));
        dialog.choose();
        chosen = dialog.chosenFile;
    }
    project = loadExampleProject(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    applyProjectToUi();
    flyMotorFile(*this, chosen);
    setStatus(QString());
    // The window is not asked to go below its minimum width, and the width used goes into the file
    // name: a minimum of 1180 gives 1180, one of 900 gives 1100.
    const int narrow = std::max(1100, minimumSizeHint().width());
    captureDefinePage(*this, run, QStringLiteral("define_motor_commercial_1500.png"), QSize(1500, 1000));
    captureDefinePage(*this, run, QStringLiteral("define_motor_commercial_narrow_%1.png").arg(narrow), QSize(narrow, 860));
    // Only the motor source goes back to the project's own; the motor file stays in the flight
    // data, so the page is pictured with a motor chosen but not flown.
    readFlightFromUi();
    if (project.flight.motorSource == FlightMotorSource::File) {
        project.flight.motorSource = FlightMotorSource::Project;
        applyFlightToUi();
        markCaseDirty();
        markResultsStale();
    }
    captureDefinePage(*this, run, QStringLiteral("define_motor_commercial_not_flown_1500.png"), QSize(1500, 1000));
    project = loadExampleProject(QStringLiteral(":/examples/hybrid_rocket_nitrous.json"));
    applyProjectToUi();
    flyMotorFile(*this, chosen);
    captureDefinePage(*this, run, QStringLiteral("define_motor_commercial_hybrid_1500.png"), QSize(1500, 1000));
    project = ProjectData{};
    applyProjectToUi();
    captureDefinePage(*this, run, QStringLiteral("define_liquid_1500.png"), QSize(1500, 1000));
    run.check(found(chosen), QStringLiteral("the C6-5 found for the library entries"));
    project = saved;
    resize(savedSize);
    applyProjectToUi();
    return run.ok;
}

}  // namespace thlm
