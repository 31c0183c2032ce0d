// The Flight page's 3-D run commands and flow video in the window: their refusals before any
// solve, the guard, the run dialogs' defaults and estimates, and the present 3-D solve as a
// one-frame run. The solve uses the least mesh and iteration count so it stays fast.
#include "tests/pages/flight/flight_window.h"

#include "aero3d/flight_run.h"
#include "aero3d/flow_result.h"
#include "aero3d/video/flight_video.h"
#include "aero3d/viewer/cfd_panel.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace thlm::test {
namespace {

aero3d::MeshSettings leastMesh()
{
    aero3d::MeshSettings s;
    s.bodyColumns = 16;
    s.aheadColumns = 4;
    s.wakeColumns = 4;
    s.radialCells = 12;
    s.finSpanCells = 6;
    s.wakeRadialCells = 4;
    s.azimuthalCells = 8;
    s.sting = true;
    return s;
}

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

}  // namespace
}  // namespace thlm::test
