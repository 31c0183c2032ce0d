// The Flight page's 3-D run commands and flow video in the window: their refusals before any
// solve, the guard, the run dialogs' defaults and estimates, the present 3-D solve as a one-frame
// run, tiny runs through the flight and from start-up with their videos (the run meshes are set
// on the panel's controls, as a user sets them), and the self-tests' flow-solve surface. The
// solves use the least meshes and iteration counts so they stay fast.
#include "tests/pages/flight/flight_window.h"

#include "aero3d/flight_run.h"
#include "aero3d/flow_result.h"
#include "aero3d/video/flight_video.h"
#include "aero3d/viewer/cfd_panel.h"
#include "export/video/mp4_inspection.h"
#include "pages/flight/vehicle_flow_results.h"
#include "studio/studio_tunnel.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace thlm::test {
namespace {

template <typename T>
T* rowWidget(QDialog& dialog, const QString& label)
{
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (l->text() == label && l->buddy())
            return qobject_cast<T*>(l->buddy());
    return nullptr;
}

class Run3dWindow : public FlightWindow {
protected:
    void SetUp() override
    {
        FlightWindow::SetUp();
        window->flowWarningHook = [this](const QString& title, const QString& text) { boxes << title + ": " + text; };
    }

    // The smallest run mesh the panel's controls take, solved to the loosest tolerance.
    void useTinyRunMesh()
    {
        CfdPanel& panel = *pages().cfdPanel;
        panel.alongBodySpin()->setValue(panel.alongBodySpin()->minimum());
        panel.aheadSpin()->setValue(panel.aheadSpin()->minimum());
        panel.behindSpin()->setValue(panel.behindSpin()->minimum());
        panel.radialSpin()->setValue(panel.radialSpin()->minimum());
        panel.aroundHalfSpin()->setValue(panel.aroundHalfSpin()->minimum());
        panel.finSpanSpin()->setValue(panel.finSpanSpin()->minimum());
        panel.iterationSpin()->setValue(panel.iterationSpin()->minimum());
        panel.toleranceChooser()->setCurrentIndex(0);
    }

    void solveExample()
    {
        window->testSolveMotorCase();
        ASSERT_TRUE(window->hasResult);
        ASSERT_TRUE(window->lastResult.flight.solved);
        ASSERT_FALSE(window->resultsStale);
    }
};

TEST_F(Run3dWindow, NothingStartsBeforeASolveOrWhileAnotherFlowRuns)
{
    window->solveFlightRunFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solve with a vehicle built from parts and a flight before "
                                                       "solving the flow through the flight."));
    window->solveStartUpFromUi();
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Solve with a vehicle built from parts before solving its start-up flow."));
    window->exportFlightRunVideoFromUi();
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Solve the 3-D flow first (Solve 3-D, Through the flight or Start-up)."));
    EXPECT_FALSE(window->singleSolveRun());

    MainWindow::FlowSolveGuard held(*window, QStringLiteral("a 3-D flow solve"));
    ASSERT_TRUE(held.held);
    window->solveFlightRunFromUi();
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Not started: a 3-D flow solve is running. Wait for it to end, or cancel it."));
    window->exportFlightRunVideoFromUi();
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Not started: a 3-D flow solve is running. Wait for it to end, or cancel it."));
    EXPECT_FALSE(pages().cfdPanel->run3d());
}

TEST_F(Run3dWindow, TheFlightRunDialogStartsFromTheFreeStreamAndCountsTheEstimate)
{
    solveExample();
    int seen = 0;
    window->runDialogHook = [&seen](QDialog& dialog) {
        ++seen;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Through the flight"));
        auto* start = rowWidget<QComboBox>(dialog, QStringLiteral("Start each instant from"));
        auto* iterations = rowWidget<QSpinBox>(dialog, QStringLiteral("Iterations an instant"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        EXPECT_TRUE(start && iterations && buttons);
        if (!start || !iterations || !buttons)
            return false;
        EXPECT_EQ(start->currentIndex(), 0);
        EXPECT_FALSE(iterations->isEnabled());
        EXPECT_EQ(iterations->value(), 220);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Solve"));
        start->setCurrentIndex(1);
        EXPECT_TRUE(iterations->isEnabled());
        iterations->setValue(300);
        return true;
    };
    int instants = 120;
    double from = 0.3, to = 5.0, slowest = 0.3;
    int iterations = 0;
    bool live = false;
    ASSERT_TRUE(window->flightRunDialog(instants, from, to, slowest, iterations, 2432, live, nullptr));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(iterations, 300);
    EXPECT_EQ(instants, 120);
    EXPECT_FALSE(live);

    // Cancel writes nothing back; a picture is drawn without the dialog being shown.
    window->runDialogHook = [](QDialog&) { return false; };
    iterations = 0;
    EXPECT_FALSE(window->flightRunDialog(instants, from, to, slowest, iterations, 2432, live, nullptr));
    EXPECT_EQ(iterations, 0);
    QImage picture;
    seen = 0;
    EXPECT_FALSE(window->flightRunDialog(instants, from, to, slowest, iterations, 2432, live, &picture));
    EXPECT_FALSE(picture.isNull());
}

TEST_F(Run3dWindow, WithoutAPresentSolveTheStartUpOffersOnlyTheImpulsiveStart)
{
    solveExample();
    window->runDialogHook = [](QDialog& dialog) {
        auto* start = rowWidget<QComboBox>(dialog, QStringLiteral("Start from"));
        EXPECT_TRUE(start);
        if (start) {
            EXPECT_EQ(start->count(), 1);
            EXPECT_TRUE(start->toolTip().startsWith(QStringLiteral("Solve the 3-D flow (Solve 3-D)")));
        }
        QString estimate;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->wordWrap())
                estimate = l->text();
        EXPECT_TRUE(estimate.startsWith(QStringLiteral("2432 cells. One body length of travel: 2.94 ms. 240 time "
                                                       "steps of 36.8 \u00b5s")))
            << estimate.toStdString();
        return false;
    };
    double lengths = 3.0;
    int frames = 120, steps = 2, inner = 30;
    bool fromSolved = true, live = false;
    EXPECT_FALSE(window->startUpDialog(lengths, frames, steps, inner, 2.0, 680.0, 2432, fromSolved, QString(), live,
                                       nullptr));
    EXPECT_TRUE(fromSolved);  // untouched on Cancel
}

TEST_F(Run3dWindow, ThePresentSolveIsAOneFrameRunAndItsVideoProposesASafeName)
{
    solveExample();
    const aero3d::MeshSettings mesh = leastMesh();
    QString error;
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        ASSERT_TRUE(window->solveBody3dAt(Body3dRequest{0.8, 2.0, 0}, &mesh, 120, false, error))
            << error.toStdString();
    }
    const std::shared_ptr<const aero3d::FlightRun> run = window->singleSolveRun();
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->ok);
    EXPECT_EQ(run->kind, aero3d::RunKind::Steady);
    ASSERT_EQ(run->frames.size(), 1u);
    EXPECT_DOUBLE_EQ(run->frames[0].mach, 0.8);
    EXPECT_DOUBLE_EQ(run->frames[0].alphaDeg, 2.0);
    EXPECT_TRUE(run->frames[0].scene);
    EXPECT_EQ(run->frames[0].iterations, 120);
    EXPECT_NE(window->singleSolveRun()->frames[0].scene, run->frames[0].scene);  // a new scene each call

    // The one-solution video's dialog: 30 a second, 6 s, the camera moving to the fourth preset.
    window->solvedProject.projectName = QStringLiteral("My rocket #2 (test)");
    window->runDialogHook = [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("3-D flow video"));
        auto* rate = rowWidget<QComboBox>(dialog, QStringLiteral("Frame rate"));
        auto* camera = rowWidget<QComboBox>(dialog, QStringLiteral("Camera"));
        auto* length = rowWidget<QDoubleSpinBox>(dialog, QStringLiteral("Length"));
        EXPECT_TRUE(rate && camera && length);
        if (!rate || !camera || !length)
            return false;
        EXPECT_EQ(rate->currentText(), QStringLiteral("30"));
        EXPECT_EQ(camera->currentIndex(), 4);
        EXPECT_DOUBLE_EQ(length->value(), 6.0);
        return true;
    };
    answerFile = QString();  // the save dialog cancelled: no video
    aero3d::FlightVideoSettings settings;
    settings.framesPerSecond = 7;
    EXPECT_FALSE(window->videoSettingsDialog(aero3d::RunKind::Steady, 1, false, settings));
    EXPECT_TRUE(suggestedFile.endsWith(QStringLiteral("/My_rocket_2_test__3d.mp4"))) << suggestedFile.toStdString();
    EXPECT_EQ(settings.framesPerSecond, 7);  // untouched

    answerFile = QStringLiteral("/tmp/made.mp4");
    ASSERT_TRUE(window->videoSettingsDialog(aero3d::RunKind::Steady, 1, false, settings));
    EXPECT_EQ(settings.outputPath, QStringLiteral("/tmp/made.mp4"));
    EXPECT_EQ(settings.framesPerSecond, 30);
    EXPECT_EQ(settings.steadyFrames, 180);
    EXPECT_TRUE(settings.movingCamera);
}

TEST_F(Run3dWindow, ATinyRunThroughTheFlightPlaysInThePanelAndBecomesItsVideo)
{
    solveExample();
    useTinyRunMesh();
    window->runDialogHook = [](QDialog& dialog) {
        if (dialog.windowTitle() == QStringLiteral("Through the flight")) {
            auto* instants = rowWidget<QSpinBox>(dialog, QStringLiteral("Instants"));
            EXPECT_TRUE(instants);
            if (instants)
                instants->setValue(2);
            return instants != nullptr;
        }
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Flight video"));
        if (auto* rate = rowWidget<QComboBox>(dialog, QStringLiteral("Frame rate")))
            rate->setCurrentIndex(rate->findData(10));
        return true;
    };
    window->solveFlightRunFromUi();
    const std::shared_ptr<const aero3d::FlightRun> run = pages().cfdPanel->run3d();
    ASSERT_TRUE(run) << window->testStatusText().toStdString();
    EXPECT_TRUE(run->ok);
    EXPECT_EQ(run->kind, aero3d::RunKind::Flight);
    ASSERT_EQ(run->frames.size(), 2u);
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("Through the flight: ")))
        << window->testStatusText().toStdString();
    EXPECT_EQ(pages().flows.flightRunSolvedKey, window->flightRunKey());
    // The instants follow the flight: later in time, each at the flight's own Mach number, none
    // slower than the dialog's slowest.
    const FlightResult& flight = window->lastResult.flight;
    EXPECT_LT(run->frames[0].timeS, run->frames[1].timeS);
    for (const aero3d::FlightFrame& frame : run->frames) {
        EXPECT_GE(frame.mach, 0.3 - 1e-9);
        EXPECT_GE(frame.timeS, flight.liftoff_time_s);
        EXPECT_TRUE(frame.scene);
    }
    EXPECT_FALSE(window->singleSolveRun());  // a run is not the present 3-D solve
    // The panel's status line reads the frame shown, and follows the timeline.
    CfdPanel& panel = *pages().cfdPanel;
    EXPECT_TRUE(panel.message().startsWith(QStringLiteral("Through the flight, frame 1 of 2: %1 s, ")
                                               .arg(run->frames[0].timeS, 0, 'f', 2)))
        << panel.message().toStdString();
    panel.setRunFrame(1);
    EXPECT_TRUE(panel.message().startsWith(QStringLiteral("Through the flight, frame 2 of 2: %1 s, ")
                                               .arg(run->frames[1].timeS, 0, 'f', 2)))
        << panel.message().toStdString();
    EXPECT_TRUE(panel.message().contains(QStringLiteral("Mach %1, ").arg(run->frames[1].mach, 0, 'f', 2)));

    // The "Video" button films the run shown: one frame an instant.
    answerFile = folder.filePath(QStringLiteral("run.mp4"));
    window->exportFlightRunVideoFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Flight video saved to run.mp4: 2 instants, %1 of them converged.")
                                            .arg(run->convergedFrames));
    EXPECT_EQ(inspectMp4(answerFile).sampleCount, 2);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();

    // An input changed: the run is marked; a flight solved again flies another path, and the run
    // of the old one goes.
    window->markResultsStale();
    window->updateBodyFlowCharts();
    ASSERT_TRUE(panel.run3d());
    EXPECT_TRUE(panel.frameLabel()->text().startsWith(QStringLiteral("STALE, from the previous solve. ")));
    window->lastResult.flight.apogee_m += 1.0;
    window->updateBodyFlowCharts();
    EXPECT_FALSE(panel.run3d());
}

TEST_F(Run3dWindow, AStartUpRunDrawsItsLiveVideoAsItSolves)
{
    solveExample();
    useTinyRunMesh();
    const auto startUpDialog = [](QDialog& dialog, bool live) {
        auto* lengths = rowWidget<QDoubleSpinBox>(dialog, QStringLiteral("Body lengths of travel"));
        auto* frames = rowWidget<QSpinBox>(dialog, QStringLiteral("Frames"));
        auto* steps = rowWidget<QSpinBox>(dialog, QStringLiteral("Time steps a frame"));
        auto* inner = rowWidget<QSpinBox>(dialog, QStringLiteral("Inner iterations at most"));
        QCheckBox* video = dialog.findChild<QCheckBox*>();
        EXPECT_TRUE(lengths && frames && steps && inner && video);
        if (!lengths || !frames || !steps || !inner || !video)
            return false;
        lengths->setValue(0.2);
        frames->setValue(2);
        steps->setValue(1);
        inner->setValue(5);
        video->setChecked(live);
        return true;
    };
    // Cancelling the video's settings cancels the whole run before anything is solved.
    QStringList titles;
    window->runDialogHook = [&](QDialog& dialog) {
        titles << dialog.windowTitle();
        return dialog.windowTitle() == QStringLiteral("Start-up") && startUpDialog(dialog, true);
    };
    window->solveStartUpFromUi();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Start-up"), QStringLiteral("Start-up video")}));
    EXPECT_FALSE(pages().cfdPanel->run3d());

    answerFile = folder.filePath(QStringLiteral("live.mp4"));
    window->runDialogHook = [&](QDialog& dialog) {
        if (dialog.windowTitle() == QStringLiteral("Start-up"))
            return startUpDialog(dialog, true);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Start-up video"));
        if (auto* rate = rowWidget<QComboBox>(dialog, QStringLiteral("Frame rate")))
            rate->setCurrentIndex(rate->findData(10));
        return true;
    };
    window->solveStartUpFromUi();
    const std::shared_ptr<const aero3d::FlightRun> run = pages().cfdPanel->run3d();
    ASSERT_TRUE(run) << window->testStatusText().toStdString() << boxes.join('|').toStdString();
    EXPECT_EQ(run->kind, aero3d::RunKind::StartUp);
    EXPECT_EQ(run->frames.size(), 2u);
    EXPECT_EQ(window->testStatusText(),
              run->message + QStringLiteral(" Video saved to live.mp4: 2 frames drawn as they were solved."));
    const Mp4Inspection film = inspectMp4(answerFile);
    EXPECT_TRUE(film.ok) << film.error.toStdString();
    EXPECT_EQ(film.sampleCount, 2);
    EXPECT_NEAR(film.durationS, 0.2, 0.05);
    EXPECT_TRUE(pages().cfdPanel->message().startsWith(QStringLiteral("Start-up, frame 1 of 2: ")))
        << pages().cfdPanel->message().toStdString();
    // The start-up runs on one free stream: every frame at the card's Mach number.
    for (const aero3d::FlightFrame& frame : run->frames)
        EXPECT_DOUBLE_EQ(frame.mach, run->frames[0].mach);
}

TEST_F(Run3dWindow, TheTestSurfaceReadsThePresentMeshAndEveryEntryRefusesUnderAHeldGuard)
{
    EXPECT_EQ(window->testBody3dCells(), 0);
    EXPECT_TRUE(window->testBody3dMeshStatus().isEmpty());
    solveExample();
    const aero3d::MeshSettings mesh = leastMesh();
    QString error;
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        ASSERT_TRUE(window->solveBody3dAt(Body3dRequest{0.8, 2.0, 0}, &mesh, 101, false, error)) << error.toStdString();
    }
    const VehicleFlowResults& held = pages().flows;
    ASSERT_TRUE(held.body3dMesh);
    EXPECT_EQ(window->testBody3dCells(), qsizetype(held.body3dMesh->cells.size()));
    EXPECT_GT(window->testBody3dCells(), 0);
    EXPECT_EQ(window->testBody3dMeshStatus(), held.body3dMesh->message);
    EXPECT_TRUE(window->testBody3dMeshStatus().startsWith(QString::number(window->testBody3dCells()) +
                                                          QStringLiteral(" cells")));

    // Every flow-solve entry, called under a guard the test holds, starts nothing and changes nothing.
    const auto result = held.body3dResult;
    const auto shownRun = pages().cfdPanel->run3d();
    const auto launchFlow = held.launchFlow;
    const auto bodyFlow = held.bodyFlowPicture;
    const int serial = held.flowSolveSerial;
    const double apogee = window->lastResult.flight.apogee_m;
    {
        MainWindow::FlowSolveGuard test(*window, QStringLiteral("a test's flow solve"));
        ASSERT_TRUE(test.held);
        window->testCallFlowSolveEntries(studio::TunnelRequest{});
        EXPECT_TRUE(window->flowSolveRunning);
        EXPECT_EQ(window->runningFlowSolveName, QStringLiteral("a test's flow solve"));
        EXPECT_EQ(held.flowSolveSerial, serial);
        EXPECT_EQ(held.body3dResult, result);
        EXPECT_EQ(pages().cfdPanel->run3d(), shownRun);
        EXPECT_EQ(held.launchFlow, launchFlow);
        EXPECT_EQ(held.bodyFlowPicture, bodyFlow);
        EXPECT_DOUBLE_EQ(window->lastResult.flight.apogee_m, apogee);
        // The last entry is the Solve command, refused with the name of the solve that runs.
        EXPECT_EQ(window->testStatusText(),
                  QStringLiteral("Not solved: a test's flow solve is running. Wait for it to end, or cancel it."));
    }
    EXPECT_FALSE(window->flowSolveRunning);

    window->clearVehicleFlowResults();
    EXPECT_EQ(window->testBody3dCells(), 0);
    EXPECT_TRUE(window->testBody3dMeshStatus().isEmpty());
}

TEST_F(Run3dWindow, TheStudioSolveWithTheJetSolvesWithItAndPutsTheCheckBoxBack)
{
    QCheckBox* jet = pages().aeroMotorJetCheck;
    ASSERT_TRUE(jet);
    // Refused before any solve: the box as it was, the jet off, whichever way the box stood.
    for (bool checked : {false, true}) {
        jet->setChecked(checked);
        QString error;
        EXPECT_FALSE(window->testSolveStudioFlowWithJet(studio::TunnelRequest{}, error));
        EXPECT_EQ(error, QStringLiteral("the motor and the flight did not solve"));
        EXPECT_EQ(jet->isChecked(), checked);
        EXPECT_FALSE(pages().flows.testJet.on);
    }
    solveExample();
    jet->setChecked(false);
    {
        MainWindow::FlowSolveGuard held(*window, QStringLiteral("a 3-D flow solve"));
        QString error;
        EXPECT_FALSE(window->testSolveStudioFlowWithJet(studio::TunnelRequest{}, error));
        EXPECT_EQ(error, QStringLiteral("another flow solve is running"));
        EXPECT_FALSE(jet->isChecked());
        EXPECT_FALSE(pages().flows.testJet.on);
    }
    if (!window->testStudio())
        GTEST_SKIP() << "no studio page in this window";
    // The solve itself, stopped after its first reports: while it runs the motor's jet is on;
    // afterwards the jet and the box are as they were.
    useTinyRunMesh();
    bool jetDuringSolve = false;
    int reports = 0;
    pages().flows.testKeepSolving = [&]() {
        jetDuringSolve = pages().flows.testJet.on && pages().flows.testJet.exitVelocityMS > 0.0;
        return ++reports < 3;
    };
    QString error;
    EXPECT_FALSE(window->testSolveStudioFlowWithJet(studio::TunnelRequest{}, error));
    pages().flows.testKeepSolving = nullptr;
    EXPECT_EQ(error, QStringLiteral("cancelled."));
    EXPECT_GE(reports, 3);
    EXPECT_TRUE(jetDuringSolve);
    EXPECT_FALSE(jet->isChecked());
    EXPECT_FALSE(pages().flows.testJet.on);
}

}  // namespace
}  // namespace thlm::test
