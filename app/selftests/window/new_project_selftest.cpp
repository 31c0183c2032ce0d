/*
 * Runs the New project command on a real main window and checks what each answer leaves behind. It
 * first starts four kinds of project in turn and compares each with a table row, then builds a
 * solved solid project and compares snapshots of it around cancelled attempts, and last lets a new
 * project replace it. One window and one list of checks serve the whole run, so the order counts:
 * the cancel checks and the chooser picture need the solved project, which the final discard
 * removes.
 */
#include "app/selftests/window/shell_selftest_modes.h"
#include "app/selftests/window/driver_solve_steps.h"

#include "app/selftests/selftest_store.h"
#include "app/modekit/cli_options.h"
#include "app/window/main_window.h"
#include "app/selftests/window_selftest_report.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "platform/drawing_picture.h"
#include "project/project_json.h"
#include "platform/picture_file.h"
#include "platform/process_scratch.h"
#include "ui/widget_picture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace thlm {

namespace {

// What a cancelled New must leave alone, held by value so that two moments of the same window can
// be compared.
struct WindowStateSnapshot {
    // The project as JSON text, so a change to any field that projectToJson writes shows up
    // without being listed here.
    QByteArray projectJson;
    QString path;
    bool modified = false;
    // A count only: one record exchanged for another leaves this number the same.
    qsizetype kept = 0;
    bool hasResult = false;
    bool stale = false;
    QStringList tabs;

    // Compares member by member, so a field added to the struct takes part by itself, but
    // snapshot() must also fill it.
    bool operator==(const WindowStateSnapshot&) const = default;
};

WindowStateSnapshot snapshot(const MainWindow& window)
{
    // The values go in by position, in the order the struct declares its fields. hasResult and
    // stale are both bool, so swapping them would still compile.
    return {QJsonDocument(projectToJson(window.project)).toJson(QJsonDocument::Compact),
            window.currentFilePath,
            window.projectModified,
            window.project.keptResults.size(),
            window.hasResult,
            window.resultsStale,
            window.testVisibleMainTabs()};
}

QString engineTypeName(EngineType type)
{
    switch (type) {
    case EngineType::Liquid: return QStringLiteral("liquid");
    case EngineType::Solid: return QStringLiteral("solid");
    case EngineType::Hybrid: return QStringLiteral("hybrid");
    default: return QStringLiteral("unrecognized");
    }
}

// One row of the table: kind is what the command is given, picture names the image, and the rest
// is what the window and the chooser must then show.
struct NewProjectCase {
    MainWindow::NewProjectKind kind;
    EngineType type;
    // Needed beside type because the vehicle flight and solid motor rows both expect
    // EngineType::Solid; only the purpose separates them there.
    bool vehicleFlight;
    QStringList tabs;
    // Looked for within the status line, so other text may surround it, whereas tabs must match in
    // both names and order.
    QString status;
    QString picture;
    QString chooserLabel;
};

} // namespace

int runNewProjectSelftest(const QString& outputDirectory)
{
    beginWindowSelftest("new-project-selftest", outputDirectory);
    WindowSelftestChecks checks;
    // Declared before the window, so on return the folder is removed only after the window has
    // been destroyed.
    QTemporaryDir temp{scratchFolderTemplate()};
    const SelftestStore store = prepareSelftestStore(temp, QStringLiteral("new_project.sqlite3"));
    // Without a store no window is opened; the failure counts as a failed check and the run ends
    // here.
    if (!store.failure.isEmpty()) {
        checks.report(QString::fromLatin1(kSelftestStoreCheck), false, store.failure);
        return checks.finish();
    }
    auto window = std::make_unique<MainWindow>(store.path);
    showSelftestWindow(*window);
    // The motor catalogue is answered "nothing chosen" without a dialog.
    window->motorCatalogDialogHook = [](MotorCatalogDialog&) { return 0; };

    const auto picture = [&](const QString& name) { takeWindowPicture(checks, window.get(), outputDirectory, name); };

    // The rows share one window, so each starts from the project the row before left. Solid and
    // hybrid expect the same six tabs, so engine type and status line tell them apart.
    const QList<NewProjectCase> cases = {
        {MainWindow::VehicleFlight, EngineType::Solid, true, {"Define", "Flight", "Compare"},
         QStringLiteral("New vehicle flight project, no motor chosen"), QStringLiteral("new_02_tabs_vehicle_flight.png"),
         QStringLiteral("Vehicle flight")},
        {MainWindow::SolidMotor, EngineType::Solid, false, {"Home", "Define", "Review", "Flight", "Compare", "Motor CFD"},
         QStringLiteral("New solid motor project. Define the grain and nozzle, then Solve."),
         QStringLiteral("new_03_tabs_solid_motor.png"), QStringLiteral("Solid motor")},
        {MainWindow::HybridMotor, EngineType::Hybrid, false, {"Home", "Define", "Review", "Flight", "Compare", "Motor CFD"},
         QStringLiteral("New hybrid motor project."), QStringLiteral("new_04_tabs_hybrid_motor.png"),
         QStringLiteral("Hybrid motor")},
        {MainWindow::LiquidEngine, EngineType::Liquid, false,
         {"Home", "Define", "Systems", "Studies", "Review", "Motor CFD", "Calibration", "Library"},
         QStringLiteral("New liquid engine project. Define the engine, then Solve."),
         QStringLiteral("new_05_tabs_liquid_engine.png"), QStringLiteral("Liquid engine")},
    };
    for (const NewProjectCase& c : cases) {
        // The first argument gets past the chooser with this kind; Discard answers the save
        // prompt.
        window->testNewProject(true, c.kind, QMessageBox::Discard);
        const QStringList tabs = window->testVisibleMainTabs();
        const bool vehicle = window->project.projectPurpose == ProjectPurpose::VehicleFlight;
        std::printf("    %s%s: %s | %s\n", engineTypeName(window->project.engineType).toUtf8().constData(),
                    vehicle ? " (vehicle flight)" : "", tabs.join(QStringLiteral(", ")).toUtf8().constData(),
                    window->testStatusText().toUtf8().constData());
        const bool fresh = window->project.engineType == c.type && vehicle == c.vehicleFlight && tabs == c.tabs &&
                           window->testStatusText().contains(c.status) && !window->hasResult &&
                           window->currentFilePath.isEmpty() && !window->projectModified &&
                           window->project.keptResults.isEmpty();
        checks.report(QStringLiteral("new %1: engine type, purpose, the tabs the chooser names, the status line names the "
                                     "workspace; not solved, no file, nothing unsaved")
                          .arg(tabs.join(QLatin1Char('/'))),
                      fresh, tabs.join(QStringLiteral(", ")) + QStringLiteral(" | ") + window->testStatusText());
        // Stays empty when the present kind is wrong or no button is selected, and then cannot
        // equal the row's label, so the check fails.
        QString checked;
        if (window->presentProjectKind() == c.kind) {
            std::unique_ptr<QDialog> chooser(window->testNewProjectDialog());
            for (QRadioButton* radio : chooser->findChildren<QRadioButton*>())
                if (radio->isChecked()) {
                    checked = radio->text();
                    break;
                }
        }
        checks.report(QStringLiteral("preselection: the chooser selects the present kind (%1)").arg(tabs.join(QLatin1Char('/'))),
                      window->presentProjectKind() == c.kind && checked == c.chooserLabel);
        picture(c.picture);
    }

    // A solved solid project with a kept result, a file name and unsaved changes.
    QList<QString> messages;
    window->testProjectAfterUiRoundTrip(projectFromJson(readProjectFixture(QStringLiteral("examples/solid_rocket_knsb.json"))),
                                        EngineeringUnitSystem::Si, messages);
    solveMotorCaseStep(*window);
    QString keepMessage;
    const bool kept = window->keepPresentResult(QStringLiteral("Kept before New"), &keepMessage);
    // Only a name for the window to hold; nothing is written to this path here.
    window->currentFilePath = temp.path() + QStringLiteral("/mine.kvrproj");
    window->updateWindowTitle();
    // Comes after solving and keeping: the setup check wants unsaved changes together with results
    // that are not stale.
    window->markCaseDirty();
    // Taken once the setup is complete. All three cancel checks compare with this one snapshot, so
    // a change left by an earlier attempt also fails the later ones.
    const WindowStateSnapshot s0 = snapshot(*window);
    // Gives the cancel checks their meaning: with no result, kept record or file name, an
    // unchanged window would prove little.
    checks.report(QStringLiteral("setup: a solved solid project with a kept result, a file name and unsaved changes"),
                  kept && window->hasResult && !window->resultsStale && window->projectModified &&
                      window->project.keptResults.size() == 1 && !window->currentFilePath.isEmpty(),
                  keepMessage);

    // False cancels at the chooser, so the Discard answer must have no effect. Liquid differs from
    // the loaded solid project, so a New that went ahead would show in the snapshot.
    window->testNewProject(false, MainWindow::LiquidEngine, QMessageBox::Discard);
    checks.report(QStringLiteral("cancel at the chooser: project, file name, unsaved flag, kept records, results, stale state "
                                 "and tabs unchanged"),
                  snapshot(*window) == s0);
    window->testNewProject(true, MainWindow::LiquidEngine, QMessageBox::Cancel);
    checks.report(QStringLiteral("cancel at the save prompt: everything unchanged"), snapshot(*window) == s0);
    window->testNewProject(true, MainWindow::HybridMotor, QMessageBox::Cancel);
    checks.report(QStringLiteral("cancel at the save prompt after choosing another workspace (hybrid): everything unchanged"),
                  snapshot(*window) == s0);

    // Done before the final discard, while the solid project is still behind the chooser, and
    // after the snapshot checks, since it resizes the window.
    if (!outputDirectory.isEmpty()) {
        std::unique_ptr<QDialog> chooser(window->testNewProjectDialog());
        chooser->adjustSize();
        chooser->show();
        deliverPostedEvents(3);
        window->resize(1280, 800);
        QImage shot = neededPicture(widgetPicture(*window));
        const QImage dialogShot = neededPicture(widgetPicture(*chooser));
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&shot);
            // Black at alpha 60 of 255 dims the window behind the dialog: a white pixel of 255
            // becomes 195.
            painter.fillRect(shot.rect(), QColor(0, 0, 0, 60));
            // Centres the dialog: on a 1280 by 800 shot, a 400 by 300 dialog starts at (440, 250).
            painter.drawImage(QPoint((shot.width() - dialogShot.width()) / 2, (shot.height() - dialogShot.height()) / 2),
                              dialogShot);
        }
        const QString name = QStringLiteral("new_01_chooser_over_solid_project.png");
        const bool saved = savePictureFile(shot, QDir(outputDirectory).filePath(name));
        std::printf("    picture %s: window %d x %d, dialog %d x %d\n", name.toUtf8().constData(), window->width(),
                    window->height(), dialogShot.width(), dialogShot.height());
        checks.report(QStringLiteral("picture: ") + name, saved);
        chooser->hide();
    }

    // The same call as the first save prompt cancel except for the answer, so Discard alone
    // accounts for the replacement.
    window->testNewProject(true, MainWindow::LiquidEngine, QMessageBox::Discard);
    checks.report(QStringLiteral("discard at the save prompt: the new liquid project replaces it (kept records go with the "
                                 "old project)"),
                  window->project.engineType == EngineType::Liquid && !window->hasResult &&
                      window->project.keptResults.isEmpty() && window->currentFilePath.isEmpty());

    // The window closes without asking: the driver answered every question already.
    return finishWindowSelftest(checks, window);
}

// Passes the option's path on as the output folder; when it is empty, the chooser picture and its
// check are left out.
int runNewProjectSelftestMode(const CliContext& context)
{
    return runNewProjectSelftest(pathOptionValue(context.arguments, QStringLiteral("--new-project-selftest")));
}

} // namespace thlm
