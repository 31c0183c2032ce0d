/*
 * Drives real main windows through the life of a project and checks what a user would see of it:
 * tabs, button texts, the status line, message boxes and the files left on disk. Settings and
 * recovery files outlive a window, so the tests clear them before opening one with makeWindow(). A
 * modal box runs its own event loop and blocks the call that opened it, so answerNextBox() has to
 * be called before the action that brings the box up. Tests that end with unsaved work preset the
 * answer to the closing question with discardOnClose().
 */
#include "app/window/main_window.h"

#include "app/window/flight_texts.h"
#include "app/window/project_document.h"
#include "pages/liquid_review/sweep_axis_defaults.h"
#include "pages/solid/solid_pages.h"
#include "ui/motor_ui_texts.h"
#include "project/project_file.h"
#include "project/project_json.h"
#include "project/solve_key.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace thlm;

namespace {

// A window keeps its recovery files beside its database, so those of a window opened without a
// path of its own end up in this folder.
QString dataDir() { return test::isolatedHome() + QStringLiteral("/.thlm_native"); }

// The temporary settings object writes the cleared state out when it is destroyed, at the end of
// this statement, so a window made next finds no last project to reopen.
void clearSettings() { QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")).clear(); }

void removeRecoveryFiles()
{
    // The three names are the copy, the note that describes it and a copy set aside as unreadable.
    // Removing a file that is not there just returns false, so a clean folder is no special case.
    // Tests with a temporary folder keep their recovery files there, out of reach of this loop.
    for (const char* name : {"/unsaved_project_recovery.kvrproj", "/unsaved_project_recovery.json",
                             "/unsaved_project_recovery.kvrproj.unreadable"})
        QFile::remove(dataDir() + QString::fromLatin1(name));
}

// The caller owns the window. An unreachable dialog would block a test for good, so the hook is
// set before the window is shown or given a project.
std::unique_ptr<MainWindow> makeWindow(const QString& database = dataDir() + QStringLiteral("/projects.sqlite3"))
{
    // SQLite creates a missing database file but not a missing folder, so the folder comes first.
    QDir().mkpath(QFileInfo(database).absolutePath());
    auto window = std::make_unique<MainWindow>(database);
    // A vehicle project opens the catalogue dialog to choose its motor: answered "nothing chosen"
    // here instead of a modal dialog that nobody closes.
    window->motorCatalogDialogHook = [](MotorCatalogDialog&) { return 0; };
    window->show();
    // Lets work that was queued while the window was built and shown run before the test looks at
    // it; a start-up message box can open here.
    QApplication::processEvents();
    return window;
}

// Closes the next message box with the button whose text is `button`, or with Escape when empty.
// Waits (up to 5 s) for the box to open.
void answerNextBox(const QString& button, QString* seenText = nullptr)
{
    // The timer outlives this function, which returns before the first tick, so it lives on the
    // heap and deletes itself once it has answered or given up.
    auto* poll = new QTimer;
    // Shared by pointer, because a lambda that is not mutable cannot change an integer it captured
    // by value.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, button, seenText]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // 250 empty ticks of 20 ms make the 5 s; the next empty one records a failure and ends
            // the polling. If the expected box never opens, the test goes on with that failure
            // instead of waiting.
            if (++*tries > 250) {
                ADD_FAILURE() << "no message box opened";
                poll->deleteLater();
                poll->stop();
            }
            return;
        }
        // Stopped before a button is pressed: the click may open another box, and a timer still
        // running would answer that one too.
        poll->stop();
        poll->deleteLater();
        // Written when the box is found, not when this function is called, so the caller's string
        // has to live until then. A box without informative text leaves a line break at the end.
        if (seenText)
            *seenText = box->text() + QLatin1Char('\n') + box->informativeText();
        if (button.isEmpty()) {
            box->reject();
            return;
        }
        // The whole button text has to match, including letter case.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        // The box is closed even when the button is missing; left open, it would hold the test in
        // its event loop.
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    });
    poll->start(20);
}

void discardOnClose(MainWindow& window)
{
    // The answer and the flag that says there is one go together. They let a window with unsaved
    // changes close without a question that nobody would answer.
    window.presetSaveAnswer = QMessageBox::Discard;
    window.presetSaveAnswerSet = true;
}

} // namespace

TEST(MainWindowStale, EditsMarkStaleOnlyAfterASolveAndTheMarksClear)
{
    clearSettings();
    removeRecoveryFiles();
    auto window = makeWindow();
    // With no result there is nothing to go stale: the flag stays down and the export button keeps
    // its plain name.
    window->markResultsStale();
    EXPECT_FALSE(window->resultsStale);
    EXPECT_EQ(window->exportPdfButton->text(), QStringLiteral("Export PDF"));

    // A result is put in place by hand, since the marks depend on these fields and not on a solver
    // having run.
    window->hasResult = true;
    window->lastResult.summary.convergence.converged = true;
    window->markResultsStale();
    EXPECT_TRUE(window->resultsStale);
    EXPECT_EQ(window->solveStatePill->text(), QStringLiteral("Results stale \u2014 re-solve"));
    EXPECT_EQ(window->exportPdfButton->text(), QStringLiteral("Export PDF (stale)"));
    EXPECT_EQ(window->exportDxfButton->text(), QStringLiteral("Export DXF (stale)"));
    EXPECT_EQ(window->testSolveButtonText(), QStringLiteral("Solve engine: inputs changed"));

    // Clearing makes the result current again, so confirmStaleExport() agrees at once; no answer
    // to a box is waiting here. The solve button now offers a repeat instead of reporting changed
    // inputs.
    window->clearResultsStale();
    EXPECT_EQ(window->exportPngsButton->text(), QStringLiteral("Export PNGs"));
    EXPECT_TRUE(window->confirmStaleExport(QStringLiteral("PDF")));
    EXPECT_EQ(window->testSolveButtonText(), QStringLiteral("Solve engine again"));

    // An edit sets the modified flag, the window's own modified mark and the timer for the
    // recovery copy together.
    window->markCaseDirty();
    EXPECT_TRUE(window->projectModified);
    EXPECT_TRUE(window->recoveryTimer->isActive());
    EXPECT_TRUE(window->isWindowModified());
    discardOnClose(*window);
}

TEST(MainWindowEngineType, SwitchFillsExamplesRenamesAndShowsTheTypesPages)
{
    clearSettings();
    removeRecoveryFiles();
    auto window = makeWindow();
    // A fresh window holds a liquid engine, so the switches below start from the full liquid set
    // of tabs.
    EXPECT_EQ(window->testVisibleMainTabs(),
              (QStringList{"Home", "Define", "Systems", "Studies", "Review", "Motor CFD", "Calibration", "Library"}));
    window->switchEngineType(EngineType::Solid);
    // The example's name and grain come in because the project still has its default name and no
    // grain; the renamed project further down keeps its name.
    EXPECT_EQ(window->project.projectName, QStringLiteral("Example solid motor"));
    EXPECT_FALSE(window->project.solid.segments.isEmpty());
    EXPECT_EQ(window->testVisibleDefinePages(), (QStringList{"Program", "Motor", "Propellant", "Grain"}));
    EXPECT_EQ(window->testVisibleMainTabs(), (QStringList{"Home", "Define", "Review", "Flight", "Compare", "Motor CFD"}));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solid engine. Solve for its results."));

    window->switchEngineType(EngineType::Hybrid);
    EXPECT_EQ(window->project.projectName, QStringLiteral("Example hybrid motor"));
    EXPECT_GT(window->project.hybrid.grainLengthM, 0.0);
    EXPECT_EQ(window->testVisibleDefinePages(), (QStringList{"Program", "Motor", "Propellants", "Grain"}));

    window->switchEngineType(EngineType::Liquid);
    EXPECT_EQ(window->project.projectName, ProjectData().projectName);

    // The text is a marker: a switch to the type already set has to return without writing a
    // status, so the marker must still be there.
    window->setStatus(QStringLiteral("unchanged"));
    window->switchEngineType(EngineType::Liquid);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("unchanged"));

    // Another name stays through every switch.
    window->project.projectName = QStringLiteral("Mine");
    window->applyProjectToUi();
    window->switchEngineType(EngineType::Solid);
    EXPECT_EQ(window->project.projectName, QStringLiteral("Mine"));

    // A type the program does not know checks none of the type buttons, yet the pages shown are
    // the liquid ones: Systems is there and Flight is not.
    window->project.engineType = EngineType::Unrecognized;
    window->applyProjectToUi();
    for (QPushButton* b : window->engineTypeButtons)
        EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(window->testVisibleMainTabs().contains(QStringLiteral("Systems")));
    EXPECT_FALSE(window->testVisibleMainTabs().contains(QStringLiteral("Flight")));
    discardOnClose(*window);
}

TEST(MainWindowNewProject, EachKindStartsCleanAndCancelChangesNothing)
{
    clearSettings();
    removeRecoveryFiles();
    auto window = makeWindow();
    struct Case {
        MainWindow::NewProjectKind kind;
        EngineType type;
        QStringList tabs;
        QString status;
        QString chooserLabel;
    };
    // Vehicle flight and solid motor share one engine type, so the tabs and presentProjectKind()
    // have to tell them apart. The liquid case has to stay last, because the check of the Define
    // pages after the loop reads the window as the last case left it.
    const Case cases[] = {
        {MainWindow::VehicleFlight, EngineType::Solid, {"Define", "Flight", "Compare"},
         QStringLiteral("New vehicle flight project, no motor chosen"), QStringLiteral("Vehicle flight")},
        {MainWindow::SolidMotor, EngineType::Solid, {"Home", "Define", "Review", "Flight", "Compare", "Motor CFD"},
         QStringLiteral("New solid motor project. Define the grain and nozzle, then Solve."), QStringLiteral("Solid motor")},
        {MainWindow::HybridMotor, EngineType::Hybrid, {"Home", "Define", "Review", "Flight", "Compare", "Motor CFD"},
         QStringLiteral("New hybrid motor project."), QStringLiteral("Hybrid motor")},
        {MainWindow::LiquidEngine, EngineType::Liquid,
         {"Home", "Define", "Systems", "Studies", "Review", "Motor CFD", "Calibration", "Library"},
         QStringLiteral("New liquid engine project. Define the engine, then Solve."), QStringLiteral("Liquid engine")},
    };
    for (const Case& c : cases) {
        // The first argument says whether the chooser was accepted, the last is the answer to the
        // save question. Both are passed in, so no dialog opens.
        window->testNewProject(true, c.kind, QMessageBox::Discard);
        EXPECT_EQ(window->project.engineType, c.type);
        EXPECT_EQ(window->testVisibleMainTabs(), c.tabs);
        EXPECT_TRUE(window->testStatusText().contains(c.status)) << window->testStatusText().toStdString();
        EXPECT_FALSE(window->hasResult);
        EXPECT_FALSE(window->projectModified);
        EXPECT_TRUE(window->currentFilePath.isEmpty());
        EXPECT_EQ(window->presentProjectKind(), c.kind);
        // The dialog is handed over to the caller, so it is held in a unique_ptr and deleted at
        // the end of each pass.
        std::unique_ptr<QDialog> chooser(window->testNewProjectDialog());
        QString checked;
        // The first checked button in child order is the one compared: it must name the kind of
        // the project now open.
        for (QRadioButton* radio : chooser->findChildren<QRadioButton*>())
            if (radio->isChecked() && checked.isEmpty())
                checked = radio->text();
        EXPECT_EQ(checked, c.chooserLabel);
    }
    EXPECT_EQ(window->testVisibleDefinePages(), (QStringList{"Program", "Engine", "Propellants", "Hardware"}));

    // A modified project: Cancel at the save question changes nothing; Discard replaces it.
    window->switchEngineType(EngineType::Solid);
    ASSERT_TRUE(window->projectModified);
    // Comparing the project's whole JSON form catches a change in whichever saved field a
    // cancelled start might touch, not just in the type or the name.
    const QJsonObject before = projectToJson(window->project);
    window->testNewProject(true, MainWindow::HybridMotor, QMessageBox::Cancel);
    EXPECT_EQ(projectToJson(window->project), before);
    EXPECT_TRUE(window->projectModified);
    // Discard is given here as well, but a chooser that was not accepted has to leave the project
    // alone whatever the answer to the save question.
    window->testNewProject(false, MainWindow::HybridMotor, QMessageBox::Discard);
    EXPECT_EQ(projectToJson(window->project), before);
    window->testNewProject(true, MainWindow::LiquidEngine, QMessageBox::Discard);
    EXPECT_EQ(window->project.engineType, EngineType::Liquid);
    EXPECT_FALSE(window->projectModified);
}

TEST(MainWindowStateRow, ChipsAndSolveButtonFollowTheProject)
{
    clearSettings();
    removeRecoveryFiles();
    auto window = makeWindow();
    // The first three rows are compared: engine or motor, flight, flow. Later rows are left out,
    // so a change there does not fail this test.
    EXPECT_EQ(window->testStateRowText().split(QLatin1Char('\n')).mid(0, 3),
              (QStringList{"Engine: not solved", "Flight: not available for a liquid engine", "(no flow chip)"}));
    EXPECT_FALSE(window->flightChip->isEnabled());
    window->testNewProject(true, MainWindow::SolidMotor, QMessageBox::Discard);
    EXPECT_EQ(window->testStateRowText().split(QLatin1Char('\n')).mid(0, 3),
              (QStringList{"Motor: not solved", "Flight: no vehicle", "Flow: none"}));
    EXPECT_EQ(window->testSolveButtonText(), QStringLiteral("Solve motor"));

    // Two default-made studies are enough, since the row counts the records kept and does not look
    // for a flow result in them: it reads "none, 2 kept".
    window->project.flight.windTunnelStudies = {WindTunnelStudy(), WindTunnelStudy()};
    const QStringList rows = window->testStateRowText().split(QLatin1Char('\n'));
    // value(2) gives an empty string when the row is missing, where an index would be out of
    // range.
    EXPECT_EQ(rows.value(2), QStringLiteral("Flow: none, 2 kept"));
    EXPECT_TRUE(window->flowChip->toolTip().endsWith(
        QStringLiteral("The project holds 2 kept solves (records, listed in Vehicle Studio).")));

    window->testNewProject(true, MainWindow::VehicleFlight, QMessageBox::Discard);
    EXPECT_EQ(window->testStateRowText().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Motor: none chosen"));
    EXPECT_EQ(window->testSolveButtonText(), QStringLiteral("Solve flight"));
    QString tooltip;
    // The reason for disabled buttons comes back through the pointer; a caller that does not want
    // it passes null, as the solid motor check below does.
    EXPECT_FALSE(window->testExportButtonsEnabled(&tooltip));
    EXPECT_EQ(tooltip, QStringLiteral("This export describes a designed motor; this project has none (a vehicle flown on a "
                                      "motor file). Vehicle drawings are on Flight > Launch and recovery."));
    window->solveVehicleFlightCase();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Flight not solved: choose a motor file (Flight > Launch and recovery)."));
    // hasResult means that there is an outcome to show, not that a solve succeeded: it is set
    // although the flight was refused for want of a motor.
    EXPECT_TRUE(window->hasResult);

    window->testNewProject(true, MainWindow::SolidMotor, QMessageBox::Discard);
    EXPECT_TRUE(window->testExportButtonsEnabled(nullptr));
    EXPECT_TRUE(window->testVisibleMainTabs().contains(QStringLiteral("Home")));
}

TEST(ShellTexts, ApogeeImpulseMotorAndSweepTexts)
{
    // The unit system is one setting for the whole process. It is put back further down, and the
    // checks in between are EXPECT, not ASSERT, so a failing one cannot leave the function before
    // that happens.
    const EngineeringUnitSystem saved = engineeringUnitSystemStorage();
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    // 1000 m divided by 0.3048 is 3280.8 ft, and 2000 N·s divided by 4.4482 is 449.6 lbf·s.
    EXPECT_EQ(apogeeText(1000.0), QStringLiteral("3280.8 ft"));
    EXPECT_EQ(motorui::impulseText(2000.0), QStringLiteral("449.6 lbf\u00b7s"));
    // Ambient pressure runs upward, from near vacuum to sea level.
    SweepAxisDefaults pa = sweepAxisDefaults(QStringLiteral("pa"));
    // These are the SI defaults further down in psi: 0.001 MPa is 0.145, sea level at 0.101325 MPa
    // is 14.696 and a step of 0.005 MPa is 0.725, each rounded to two decimals.
    EXPECT_EQ(pa.start, QStringLiteral("0.15"));
    EXPECT_EQ(pa.end, QStringLiteral("14.70"));
    EXPECT_EQ(pa.step, QStringLiteral("0.73"));
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    EXPECT_EQ(apogeeText(1000.0), QStringLiteral("1000.0 m"));
    EXPECT_EQ(motorui::impulseText(2000.0), QStringLiteral("2000 N\u00b7s"));
    // A value that is not a number shows as dashes and keeps its unit.
    EXPECT_EQ(motorui::impulseText(std::nan("")), QStringLiteral("-- N\u00b7s"));
    pa = sweepAxisDefaults(QStringLiteral("pa"));
    EXPECT_EQ(pa.start + QLatin1Char('|') + pa.end + QLatin1Char('|') + pa.step, QStringLiteral("0.001|0.101|0.005"));
    EXPECT_EQ(sweepAxisDefaults(QStringLiteral("pc")).end, QStringLiteral("12.0"));

    // Two segments of 0.1 m give the 200.0 mm length. The exit follows from the area ratio: 10 mm
    // times the square root of 4 is 20 mm.
    SolidMotorInputs motor;
    SolidGrainSegment segment;
    segment.outerDiameterM = 0.05;
    segment.lengthM = 0.1;
    motor.segments = {segment, segment};
    motor.throatDiameterM = 0.01;
    motor.expansionRatio = 4.0;
    EXPECT_EQ(motorui::motorDescription(motor, false, 0.0, 0.0),
              QStringLiteral("Grain 50.00 mm \u00d7 200.0 mm in 2 segments, throat 10.00 mm, exit 20.00 mm (area ratio 4.000)."));
    // A default-made motor gets the hint instead of a line of zeros.
    EXPECT_EQ(motorui::motorDescription(SolidMotorInputs(), false, 0.0, 0.0),
              QStringLiteral("Define the grain and nozzle to draw the motor."));
    engineeringUnitSystemStorage() = saved;

    struct Name {
        const char* project;
        const char* file;
    };
    // Spaces at the ends are dropped and each inner one becomes its own underscore, so two spaces
    // give two. A blank name falls back to a default. In the last case slash, backslash, colon and
    // tab are replaced one for one.
    const Name names[] = {{"  Two  words ", "Two__words.kvrproj"},
                          {"   ", "thrust_loom_project.kvrproj"},
                          {"a/b\\c:d\te", "a_b_c_d_e.kvrproj"}};
    for (const Name& n : names)
        EXPECT_EQ(suggestedProjectFileName(QString::fromLatin1(n.project)), QString::fromLatin1(n.file));
}

TEST(MainWindowLifecycle, SaveOpenAndTheFilesSaveMustNotOverwrite)
{
    clearSettings();
    removeRecoveryFiles();
    // Declared before the window and so destroyed after it: the folder is removed once the window
    // that keeps its database there is gone.
    QTemporaryDir folder;
    auto window = makeWindow(folder.filePath(QStringLiteral("projects.sqlite3")));
    window->project.projectName = QStringLiteral("Saved one");
    window->project.fuel = QStringLiteral("MyFuel");
    // Brings the form into line with the project just edited, so that the save below does not meet
    // fields with older values.
    window->applyProjectToUi();
    CustomPropellant used;
    used.name = QStringLiteral("MyFuel");
    used.type = QStringLiteral("fuel");
    used.densityKgM3 = 810.0;
    // Differs from the used one in name alone. The project names just "MyFuel", so a saved file
    // that carried the whole stored list would show up as two entries.
    CustomPropellant unused = used;
    unused.name = QStringLiteral("Other");
    window->storedCustomPropellants = {used, unused};
    const QString path = folder.filePath(QStringLiteral("saved.kvrproj"));
    // With a path already set, the save writes there and needs no file dialog.
    window->currentFilePath = path;
    window->projectModified = true;
    window->saveProject();
    EXPECT_FALSE(window->projectModified);
    EXPECT_TRUE(window->headerStatusLabel->text().startsWith(QStringLiteral("Saved project at ")));
    ProjectDocument document;
    QString error;
    QList<QString> warnings;
    ASSERT_TRUE(readProjectFile(path, document, error, warnings)) << error.toStdString();
    ASSERT_EQ(document.customPropellants.size(), 1u);
    EXPECT_EQ(document.customPropellants[0].name, QStringLiteral("MyFuel"));

    // A file of a newer schema opens with its warning, untitled: Save must ask for a new name.
    QJsonObject object = projectDocumentToJson(document, QStringLiteral("test"));
    // The rest of the document stays as it was saved, so the warning and the missing path below
    // come from this number alone.
    object.insert(QStringLiteral("schemaVersion"), 3);
    const QString newer = folder.filePath(QStringLiteral("newer.kvrproj"));
    QFile file(newer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
    file.close();
    QString boxText;
    answerNextBox(QStringLiteral("OK"), &boxText);
    window->openProjectFile(newer);
    EXPECT_TRUE(boxText.contains(QStringLiteral("newer version"))) << boxText.toStdString();
    EXPECT_TRUE(window->currentFilePath.isEmpty());
    // The opened project counts as unsaved, because the window holds it without a file to its
    // name.
    EXPECT_TRUE(window->projectModified);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Untitled")));

    // An unreadable file changes nothing but the labels and says why.
    const QString corrupt = folder.filePath(QStringLiteral("corrupt.kvrproj"));
    QFile bad(corrupt);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{ this is not valid json ");
    bad.close();
    // Taken after the file with the raised number was opened, so the comparison shows that a
    // failed open keeps that project, unsaved as it is.
    const QJsonObject beforeBad = projectToJson(window->project);
    answerNextBox(QStringLiteral("OK"));
    window->openProjectFile(corrupt);
    EXPECT_EQ(projectToJson(window->project), beforeBad);
    EXPECT_TRUE(window->headerStatusLabel->text().startsWith(QStringLiteral("Open could not complete at ")));

    // No answer is waiting here although the window holds unsaved work: openProjectFile() itself
    // does not ask about it.
    window->openProjectFile(path);
    EXPECT_EQ(window->currentFilePath, path);
    EXPECT_EQ(window->project.projectName, QStringLiteral("Saved one"));
    EXPECT_FALSE(window->projectModified);

    window->openExample(QStringLiteral(":/examples/does_not_exist.json"));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("The example could not be read."));
}

// File › Load keeps its refusal of a project body, the form the shipped examples are in, and says
// after it what the file is and how to open it; Open Example lists every shipped example.
TEST(MainWindowLifecycle, LoadOfAShippedExampleSaysHowToOpenIt)
{
    clearSettings();
    removeRecoveryFiles();
    QTemporaryDir folder;
    auto window = makeWindow(folder.filePath(QStringLiteral("projects.sqlite3")));
    ASSERT_NE(window->openExampleMenu, nullptr);
    QStringList entries;
    QStringList resources;
    // Each action shows its title and carries its resource path as data. The two lists are filled
    // in step, so one index finds both the title and the path of an example.
    for (QAction* action : window->openExampleMenu->actions()) {
        entries << action->text();
        resources << action->data().toString();
    }
    // The source tree's examples, each listed once.
    QStringList shipped = QDir(QStringLiteral(THLM_SOURCE_DIR "/examples"))
                              .entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // Guards the comparison below: with a wrong source folder and an empty menu, two empty lists
    // would be equal.
    ASSERT_GE(shipped.size(), 4);
    QStringList listed;
    for (const QString& r : resources)
        listed << QFileInfo(r).fileName();
    // The menu has an order of its own while the folder listing is sorted by name, so the names
    // are sorted before they are compared. Duplicates stay in, so an example listed twice fails.
    listed.sort();
    EXPECT_EQ(listed, shipped);
    EXPECT_TRUE(resources.contains(QStringLiteral(":/examples/reference_case.json")));

    const QString refusal = QStringLiteral("This file is not a KVR Thrustloom project (missing or unexpected format tag).");
    for (int i = 0; i < resources.size(); ++i) {
        SCOPED_TRACE(resources[i].toStdString());
        const QString path = folder.filePath(QFileInfo(resources[i]).fileName());
        // QFile::copy() refuses to write over an existing file, so the target is cleared first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(resources[i], path));
        QString boxText;
        answerNextBox(QStringLiteral("OK"), &boxText);
        window->openProjectFile(path);
        EXPECT_TRUE(boxText.startsWith(refusal + QStringLiteral(" This file is a project body"))) << boxText.toStdString();
        EXPECT_TRUE(boxText.contains(QStringLiteral("File \u203a Open Example \u203a ") + entries[i])) << boxText.toStdString();
        // The status line gets the bare refusal; the advice on how to open the file is in the box
        // alone.
        EXPECT_EQ(window->statusLabel->text(), refusal);
    }
    // A body of another name is pointed to the command line; a file that is no body gets the
    // refusal alone.
    const QString body = folder.filePath(QStringLiteral("my_motor.json"));
    // The content is that of the first example, so the different advice can only come from the
    // file's name.
    ASSERT_TRUE(QFile::copy(resources.first(), body));
    QString boxText;
    answerNextBox(QStringLiteral("OK"), &boxText);
    window->openProjectFile(body);
    EXPECT_TRUE(boxText.contains(QStringLiteral("solves on the command line with thrustloom --solve my_motor.json")))
        << boxText.toStdString();
    const QString other = folder.filePath(QStringLiteral("other.json"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"hello": 1})");
    file.close();
    answerNextBox(QStringLiteral("OK"), &boxText);
    window->openProjectFile(other);
    // Trimming takes off the line break that answerNextBox() puts between the text and the empty
    // informative text.
    EXPECT_EQ(boxText.trimmed(), refusal);

    // The reference case opens from its entry as the liquid reference engine.
    window->openExampleMenu->actions()[int(resources.indexOf(QStringLiteral(":/examples/reference_case.json")))]->trigger();
    EXPECT_EQ(window->project.engineType, EngineType::Liquid);
    EXPECT_EQ(window->project.projectName, QStringLiteral("Apollo LMAE Reference Case"));
}

// Open Example replaces the project only after the save question, as Close, Load and New do.
TEST(MainWindowLifecycle, OpenExampleOverUnsavedWorkAsksFirst)
{
    clearSettings();
    removeRecoveryFiles();
    QTemporaryDir folder;
    auto window = makeWindow(folder.filePath(QStringLiteral("projects.sqlite3")));
    window->project.projectName = QStringLiteral("Work in progress");
    window->applyProjectToUi();
    window->markCaseDirty();
    ASSERT_TRUE(window->projectModified);
    // The entry used has to be a solid motor: the type check after Discard tells by it that the
    // example replaced the liquid project.
    QAction* solid = window->openExampleMenu->actions().first();
    QString asked;
    answerNextBox(QStringLiteral("Cancel"), &asked);
    solid->trigger();
    EXPECT_TRUE(asked.startsWith(QStringLiteral("This project has unsaved changes. Save before continuing?")))
        << asked.toStdString();
    EXPECT_EQ(window->project.projectName, QStringLiteral("Work in progress"));
    EXPECT_TRUE(window->projectModified);
    // Cancel left the work modified, so triggering the same entry again brings the same question,
    // this time answered the other way.
    answerNextBox(QStringLiteral("Discard"), &asked);
    solid->trigger();
    EXPECT_EQ(window->project.engineType, EngineType::Solid);
    EXPECT_FALSE(window->projectModified);
}

TEST(MainWindowLifecycle, StartUpReopenDropsThePathOfAFileSaveMustNotOverwrite)
{
    clearSettings();
    removeRecoveryFiles();
    QTemporaryDir folder;
    const QString corrupt = folder.filePath(QStringLiteral("LAST.KVRPROJ"));
    QFile bad(corrupt);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{ not json");
    bad.close();
    {
        // The inner block ends the settings object, and sync() writes the path out, before the
        // window reads its settings.
        QSettings store(QStringLiteral("Kavrix"), QStringLiteral("Loomwright"));
        store.setValue(QStringLiteral("preferences/lastProjectPath"), corrupt);
        store.sync();
    }
    QString boxText;
    // Queued before the window exists, because the box opens while makeWindow() is still running.
    answerNextBox(QStringLiteral("OK"), &boxText);
    auto window = makeWindow();
    QApplication::processEvents();
    EXPECT_TRUE(window->currentFilePath.isEmpty());
    EXPECT_TRUE(boxText.contains(QStringLiteral("could not be reopened"))) << boxText.toStdString();
    QFile check(corrupt);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The path is dropped and the bytes are as they were, so neither the failed reopen nor a later
    // Save writes over a file the user may still want to rescue.
    EXPECT_EQ(check.readAll(), QByteArray("{ not json"));
    // Drops the stored path, whose folder goes away with this test; a later window would otherwise
    // try to reopen it.
    clearSettings();
}

TEST(MainWindowLifecycle, LegacyDatabaseIsImportedWithoutChangingItsBytes)
{
    clearSettings();
    removeRecoveryFiles();
    QTemporaryDir folder;
    const QString legacy = folder.filePath(QStringLiteral("OLD.DB"));
    {
        // Builds an older store with the same repository class. The block ends the object before
        // the file is read as plain bytes.
        Repository old(legacy);
        QString error;
        ASSERT_TRUE(old.initialize(error)) << error.toStdString();
        ProjectData p;
        p.projectName = QStringLiteral("From the old store");
        ASSERT_TRUE(old.saveProject(p, error));
    }
    // The connection is closed through the class after the object is gone, so the bytes hashed
    // next are final and the window can open its own database.
    Repository::closeConnection();
    QFile file(legacy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    file.close();
    auto window = makeWindow(folder.filePath(QStringLiteral("projects.sqlite3")));
    window->importLegacyDatabase(legacy);
    EXPECT_EQ(window->project.projectName, QStringLiteral("From the old store"));
    // An imported project has no project file, so a later Save has to ask for a name and cannot
    // write into the old database.
    EXPECT_TRUE(window->currentFilePath.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);

    const QString notSqlite = folder.filePath(QStringLiteral("text.db"));
    QFile text(notSqlite);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database at all");
    text.close();
    // A file that is no database leaves the project from the first import in place and reports in
    // the status line. No answer is queued, so a message box here would block the test.
    window->importLegacyDatabase(notSqlite);
    EXPECT_EQ(window->project.projectName, QStringLiteral("From the old store"));
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("Could not open file: ")));
}

TEST(MainWindowPropellants, AConflictingCarriedPropellantIsImportedOnceUnderANewName)
{
    clearSettings();
    removeRecoveryFiles();
    QTemporaryDir folder;
    auto window = makeWindow(folder.filePath(QStringLiteral("merge.sqlite3")));
    CustomPropellant mine;
    mine.name = QStringLiteral("MyFuel");
    mine.type = QStringLiteral("fuel");
    mine.densityKgM3 = 800.0;
    mine.viscosityPaS = 0.001;
    mine.id = -1;
    QString error;
    ASSERT_TRUE(window->repository.saveCustomPropellant(mine, error)) << error.toStdString();
    // The window's list is set by hand to match what was just stored, since the merge compares the
    // carried propellants with it.
    window->storedCustomPropellants = {mine};
    // Same name and type but 812.5 against 800 kg/m³: a conflict, so it can neither replace the
    // stored one nor pass for it.
    CustomPropellant carried = mine;
    carried.densityKgM3 = 812.5;
    CustomPropellant broken = mine;
    broken.name = QStringLiteral("Broken");
    broken.densityKgM3 = 0.0;
    window->project.fuel = QStringLiteral("MyFuel");
    // The oxidizer has the same name, but the carried propellant is a fuel, so the rename must
    // reach the fuel field and leave this one alone.
    window->project.oxidizer = QStringLiteral("MyFuel");
    QList<QString> messages;
    window->mergeProjectCustomPropellants({carried, broken}, messages);
    EXPECT_EQ(window->project.fuel, QStringLiteral("MyFuel (from project)"));
    EXPECT_EQ(window->project.oxidizer, QStringLiteral("MyFuel"));
    // One message for each of the two: the renamed import and the refusal of the zero density.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("was imported as \"MyFuel (from project)\"")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("invalid density/viscosity")));

    // The second merge meets the copy it stored before: the project is pointed to that copy again
    // and nothing new is stored. The other propellant equals the stored one and gives no message,
    // so there is one message and the list still holds two.
    window->project.fuel = QStringLiteral("MyFuel");
    messages.clear();
    window->mergeProjectCustomPropellants({carried, mine}, messages);
    EXPECT_EQ(window->project.fuel, QStringLiteral("MyFuel (from project)"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("imported earlier")));
    EXPECT_EQ(window->storedCustomPropellants.size(), 2u);
}

TEST(MainWindowRecovery, CopyIsWrittenOfferedAndOwnedByOneWindow)
{
    clearSettings();
    removeRecoveryFiles();
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("projects.sqlite3"));
    auto window = makeWindow(database);
    // The tags in the name show whether the recovery box escapes it; unescaped, they would be
    // taken as markup and vanish from the shown text.
    window->project.projectName = QStringLiteral("<b>Recovered</b>");
    window->applyProjectToUi();
    const QString copy = window->testWriteRecoveryCopy();
    ASSERT_EQ(copy, folder.filePath(QStringLiteral("unsaved_project_recovery.kvrproj")));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("unsaved_project_recovery.json"))));

    // A second window on the same folder neither offers, writes nor removes the copy, and says so once.
    {
        auto second = makeWindow(database);
        // Marked modified so that the second window has something to write; its refusal then comes
        // from the first window owning the copy.
        second->projectModified = true;
        second->writeRecoveryCopy();
        EXPECT_TRUE(second->testStatusText().contains(QStringLiteral("another KVR Thrustloom window")));
        second->clearRecoveryCopy();
        EXPECT_TRUE(QFileInfo::exists(copy));
        discardOnClose(*second);
    }

    // Escape keeps the copy; only Discard throws it away.
    window->project.projectName = QStringLiteral("other");
    QString boxText;
    answerNextBox(QString(), &boxText);
    // The argument chooses between asking and restoring at once. An empty answer stands for
    // Escape.
    window->offerRecoveryCopy(true);
    EXPECT_TRUE(boxText.contains(QStringLiteral("&lt;b&gt;Recovered&lt;/b&gt;"))) << boxText.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(window->project.projectName, QStringLiteral("other"));

    // Restore without asking; the files stay until the next save or new project.
    window->offerRecoveryCopy(false);
    EXPECT_EQ(window->project.projectName, QStringLiteral("<b>Recovered</b>"));
    EXPECT_TRUE(window->projectModified);
    EXPECT_TRUE(QFileInfo::exists(copy));

    // A project file saved 3 s after the copy keeps the window untitled; 1 s (inside the margin) reopens it.
    const QString projectPath = folder.filePath(QStringLiteral("mine.kvrproj"));
    QFile projectFile(projectPath);
    ASSERT_TRUE(projectFile.open(QIODevice::WriteOnly));
    projectFile.write("{}");
    projectFile.close();
    for (int secondsAfter : {3, 1}) {
        // A minute back, so that both file times tried below still lie in the past. The note keeps
        // whole seconds, so the gap can come out almost a second longer: saved at 12:00:00.9 it
        // reads 12:00:00, and a file 1 s later is 1.9 s after it. The margin has to cover that and
        // still exclude 3 s.
        const QDateTime savedAt = QDateTime::currentDateTime().addSecs(-60);
        QFile f(projectPath);
        // setFileTime() needs an open file, and this mode opens it without cutting its content.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(savedAt.addSecs(secondsAfter), QFileDevice::FileModificationTime));
        f.close();
        QJsonObject note;
        note.insert(QStringLiteral("projectPath"), projectPath);
        note.insert(QStringLiteral("projectName"), QStringLiteral("x"));
        note.insert(QStringLiteral("savedAt"), savedAt.toString(Qt::ISODate));
        QFile noteFile(window->recoveryInfoPath());
        // Replaces the note the window wrote, so the offer judges the age of the copy by the time
        // given here.
        ASSERT_TRUE(noteFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        noteFile.write(QJsonDocument(note).toJson());
        noteFile.close();
        answerNextBox(QStringLiteral("Restore"), &boxText);
        window->offerRecoveryCopy(true);
        // Both checks compare with the same condition, so each pass states its outcome in full: at
        // 3 s the box warns and the window stays untitled, at 1 s there is no warning and the path
        // is taken up.
        EXPECT_EQ(boxText.contains(QStringLiteral("saved after them")), secondsAfter == 3) << secondsAfter;
        EXPECT_EQ(window->currentFilePath.isEmpty(), secondsAfter == 3) << secondsAfter;
    }

    // An unreadable copy is set aside, not deleted, and the status says so.
    QFile broken(copy);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("garbage");
    broken.close();
    // No answer is queued: a copy that cannot be read is not offered in a box, though asking is
    // switched on.
    window->offerRecoveryCopy(true);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(copy + QStringLiteral(".unreadable")));
    EXPECT_TRUE(window->testStatusText().contains(QStringLiteral("could not be read")));
    discardOnClose(*window);
}

// Run by the test below as a child process: takes the lock named by the environment and waits to
// be killed.
TEST(RecoveryLockChild, HoldsTheLockUntilKilled)
{
    const QString path = qEnvironmentVariable("THLM_TEST_LOCK_PATH");
    // An ordinary run of the suite does not set the variable, so the test skips itself instead of
    // sleeping.
    if (path.isEmpty())
        GTEST_SKIP() << "only run as the child of RecoveryLock.ALockOfAKilledProcessIsTakenOver";
    QLockFile lock(path);
    // With 0, age alone does not make a lock count as stale; what remains is whether the process
    // that took it still lives.
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.tryLock(0));
    // Tells the parent that the lock is held. Output to a pipe is buffered, so without the flush
    // the word would not arrive until the child ends.
    std::printf("locked\n");
    std::fflush(stdout);
    // Longer than the parent needs, yet bounded: a child that nobody kills ends by itself.
    QThread::sleep(30);
}

TEST(RecoveryLock, ALockOfAKilledProcessIsTakenOver)
{
    clearSettings();
    QTemporaryDir folder;
    QProcess child;
    // Setting a process environment replaces the inherited one, so the parent's is copied first;
    // the child needs it to find its libraries.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The path has to be the one a window on this folder uses for its lock, or the two would not
    // compete.
    env.insert(QStringLiteral("THLM_TEST_LOCK_PATH"), folder.filePath(QStringLiteral("unsaved_project_recovery.lock")));
    child.setProcessEnvironment(env);
    // The child is this same test program, narrowed to the one test that holds the lock.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RecoveryLockChild.*")});
    ASSERT_TRUE(child.waitForStarted(5000));
    QByteArray out;
    // Up to 100 waits of 100 ms, about 10 s. The output is collected across reads, as the word
    // comes mixed with the test runner's own lines and may arrive in pieces.
    for (int i = 0; i < 100 && !out.contains("locked"); ++i) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("locked")) << out.constData();
    {
        // While the child lives its lock counts, so this window must not own the copy. The block
        // closes it before the child is killed.
        auto blocked = makeWindow(folder.filePath(QStringLiteral("projects.sqlite3")));
        EXPECT_FALSE(blocked->ownsRecoveryCopy());
    }
    // A killed process runs no destructors, so the lock file stays behind. Waiting for its end
    // makes sure that the next window finds the lock of a dead process.
    child.kill();
    child.waitForFinished(5000);
    auto window = makeWindow(folder.filePath(QStringLiteral("projects.sqlite3")));
    EXPECT_TRUE(window->ownsRecoveryCopy());
}

// A project whose solid expansion ratio is not a number opens with the other inputs: the box shows
// the reader's warnings as it words them, Save asks for a new file so the opened one is not
// overwritten, and the field is empty, never "nan".
TEST(MainWindowLifecycle, AnUnreadableNumberOpensAsAnEmptyFieldAndSaveKeepsTheFile)
{
    clearSettings();
    removeRecoveryFiles();
    QTemporaryDir folder;
    auto window = makeWindow(folder.filePath(QStringLiteral("projects.sqlite3")));
    // Gives a complete, valid solid project, so the one value changed below is the only bad input.
    window->openExample(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    ProjectDocument document;
    document.project = window->project;
    QJsonObject object = projectDocumentToJson(document, QStringLiteral("test"));
    // Values taken from a QJsonObject are copies, so the edited solid part has to be put back into
    // the body, and the body back into the document, or the file would still hold the number.
    QJsonObject body = object.value(QStringLiteral("project")).toObject();
    QJsonObject solid = body.value(QStringLiteral("solid")).toObject();
    solid.insert(QStringLiteral("expansionRatio"), QStringLiteral("five"));
    body.insert(QStringLiteral("solid"), solid);
    object.insert(QStringLiteral("project"), body);
    const QString path = folder.filePath(QStringLiteral("five.kvrproj"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
    file.close();

    ProjectDocument read;
    QString error;
    QList<QString> readerWarnings;
    // The reader succeeds with warnings: one bad number is not a reason to refuse the file. The
    // warnings collected here are what the box has to show word for word.
    ASSERT_TRUE(readProjectFile(path, read, error, readerWarnings)) << error.toStdString();
    ASSERT_FALSE(readerWarnings.isEmpty());

    QString boxText;
    answerNextBox(QStringLiteral("OK"), &boxText);
    window->openProjectFile(path);
    // The box's text, then its (empty) informative text.
    EXPECT_EQ(boxText.toStdString(), (QStringList(readerWarnings).join(QStringLiteral("\n\n")) + QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(boxText.contains(QStringLiteral("solid.expansionRatio: must be a number"))) << boxText.toStdString();
    EXPECT_TRUE(window->currentFilePath.isEmpty());
    // A neighbouring input of the same group came through unchanged, so the bad value did not
    // reset the whole motor.
    EXPECT_EQ(window->project.solid.throatDiameterM, document.project.solid.throatDiameterM);
    const QLineEdit* ratio = window->solidPages->expansionRatioEdit;
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->text(), QString());
    // Looks through the line edits of the whole window, as a value that is not a number could also
    // surface in a field derived from the ratio.
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>())
        EXPECT_NE(edit->text().trimmed().toLower(), QStringLiteral("nan")) << edit->objectName().toStdString();
}

// The header says what was done last: a solve after an open, or a solve that did not complete.
// The Solve button offers to solve " again" whenever it holds a current result, whether or not
// that solve converged; the Home detail names the thermochemistry source of the last result.
TEST(MainWindowLifecycle, TheHeaderAndTheSolveButtonFollowTheLastSolve)
{
    clearSettings();
    removeRecoveryFiles();
    QTemporaryDir folder;
    auto window = makeWindow(folder.filePath(QStringLiteral("projects.sqlite3")));
    window->openExample(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    EXPECT_TRUE(window->headerStatusLabel->text().startsWith(QStringLiteral("Opened an example at ")));
    window->solveCase();
    // The solver really runs here, so the header and the button are read after a true solve and
    // not after flags set by hand.
    ASSERT_TRUE(window->lastResult.summary.convergence.converged);
    EXPECT_TRUE(window->headerStatusLabel->text().startsWith(QStringLiteral("Solved at ")))
        << window->headerStatusLabel->text().toStdString();
    EXPECT_TRUE(window->solveButton->text().endsWith(QStringLiteral(" again"))) << window->solveButton->text().toStdString();

    // A negative throat diameter typed into the form cannot be solved. solveCase() takes the value
    // from there, so the project need not be changed.
    window->solidPages->throatDiameterEdit->setText(QStringLiteral("-1"));
    window->solveCase();
    ASSERT_FALSE(window->lastResult.summary.convergence.converged);
    EXPECT_TRUE(window->headerStatusLabel->text().startsWith(QStringLiteral("Solve did not complete at ")))
        << window->headerStatusLabel->text().toStdString();
    // The failed solve still leaves a result that belongs to the present inputs, so it is not
    // stale and the button says "again".
    ASSERT_TRUE(window->hasResult && !window->resultsStale);
    EXPECT_EQ(window->solveButton->text(), QStringLiteral("Solve motor and flight again"));
}

// The Home detail names the thermochemistry source of the last result as the result keys it: none
// before a solve, the equilibrium solve's after the default liquid engine is solved.
TEST(MainWindowLifecycle, TheHomeDetailNamesTheSourceOfTheLastResult)
{
    clearSettings();
    removeRecoveryFiles();
    QTemporaryDir folder;
    auto window = makeWindow(folder.filePath(QStringLiteral("projects.sqlite3")));
    window->startNewProject();
    ASSERT_EQ(window->project.engineType, EngineType::Liquid);
    const QString propellants = QStringLiteral("Propellants: ") + window->project.oxidizer + QStringLiteral(" / ") +
                                window->project.fuel;
    // Before a solve the source line is there with nothing after its colon, so the label keeps its
    // three lines.
    EXPECT_EQ(window->homeCasePropellantLabel->text(),
              propellants + QStringLiteral("\nThermochemistry source: \nThermo selection: Auto"));
    window->solveCase();
    ASSERT_TRUE(window->hasResult);
    // The result holds a key; the label below has to show it as words, "Chemical equilibrium".
    ASSERT_EQ(window->lastResult.summary.thermoBackend, QStringLiteral("chemical_equilibrium"));
    EXPECT_EQ(window->homeCasePropellantLabel->text(),
              propellants + QStringLiteral("\nThermochemistry source: Chemical equilibrium\nThermo selection: Auto"));
}

// A status sentence longer than the window is wide ends in "…" with the whole sentence as its
// tooltip, and never widens the window past 1280 px.
TEST(MainWindowLifecycle, ALongStatusSentenceIsElidedNotWideningTheWindow)
{
    clearSettings();
    removeRecoveryFiles();
    QTemporaryDir folder;
    auto window = makeWindow(folder.filePath(QStringLiteral("projects.sqlite3")));
    window->resize(1280, 800);
    window->show();
    QString sentence;
    // Thirty sentences of about 62 characters make some 1850, far more than fits in 1280 px.
    for (int i = 0; i < 30; ++i)
        sentence += QStringLiteral("A flow solve of the nozzle and plume converged at instant %1. ").arg(i);
    window->setStatus(sentence);
    QApplication::processEvents();
    // The minimum size hint is what the layout demands and the width is what the window has. A
    // label that asked for its full text would raise the first and push the second.
    EXPECT_LE(window->minimumSizeHint().width(), 1280);
    EXPECT_LE(window->width(), 1280);
    window->statusLabel->grab();  // paints, which sets the tooltip of a cut sentence
    EXPECT_TRUE(window->statusLabel->toolTip().startsWith(QStringLiteral("A flow solve of the nozzle")))
        << window->statusLabel->toolTip().toStdString();
}
