// One vehicle flow solve at a time: the guard's refusal and release, the controls it locks, the
// worker that runs a job under the progress dialog, and what Open, New and Quit do meanwhile.
#include "tests/pages/flight/flight_window.h"

#include "aero3d/viewer/cfd_panel.h"
#include "pages/flight/flow_worker.h"

#include <QApplication>
#include <QProgressDialog>
#include <QSpinBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <new>
#include <stdexcept>
#include <system_error>

namespace thlm::test {
namespace {

class FlowSolveGuardTest : public FlightWindow {};

TEST_F(FlowSolveGuardTest, ASecondSolveIsRefusedAndTheFirstKeepsItsLock)
{
    ASSERT_TRUE(window->solveButton);
    window->solveButton->setEnabled(true);
    {
        MainWindow::FlowSolveGuard first(*window, QStringLiteral("a 3-D flow solve"));
        ASSERT_TRUE(first.held);
        EXPECT_FALSE(pages().aeroCard->isEnabled());
        EXPECT_FALSE(pages().launchRecoveryPage->isEnabled());
        EXPECT_FALSE(window->solveButton->isEnabled());
        // The card's mesh and solver settings under Advanced go with it.
        EXPECT_FALSE(pages().cfdPanel->alongBodySpin()->isEnabled());
        EXPECT_FALSE(pages().cfdPanel->iterationSpin()->isEnabled());
        {
            MainWindow::FlowSolveGuard second(*window, QStringLiteral("a Mach and angle sweep"));
            EXPECT_FALSE(second.held);
        }
        EXPECT_EQ(window->testStatusText(),
                  QStringLiteral("Not started: a 3-D flow solve is running. Wait for it to end, or cancel it."));
        // The refused guard's end leaves the running solve's lock and controls as they were.
        EXPECT_TRUE(window->flowSolveRunning);
        EXPECT_EQ(window->runningFlowSolveName, QStringLiteral("a 3-D flow solve"));
        EXPECT_FALSE(pages().aeroCard->isEnabled());
        EXPECT_FALSE(window->solveButton->isEnabled());
    }
    EXPECT_FALSE(window->flowSolveRunning);
    EXPECT_TRUE(window->runningFlowSolveName.isEmpty());
    EXPECT_TRUE(pages().aeroCard->isEnabled());
    EXPECT_TRUE(window->solveButton->isEnabled());
}

TEST_F(FlowSolveGuardTest, ReleasePutsBackTheSolveButtonAsItWasAndClearsTheNestedPermission)
{
    window->solveButton->setEnabled(false);
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("the motor's launch flow"));
        ASSERT_TRUE(guard.held);
        window->nestedMotorSolveAllowed = true;
    }
    EXPECT_FALSE(window->solveButton->isEnabled());
    EXPECT_FALSE(window->nestedMotorSolveAllowed);
    EXPECT_FALSE(window->flowSolveRunning);
}

TEST_F(FlowSolveGuardTest, ProjectReplacingCommandsAreRefusedWhileASolveRuns)
{
    const ProjectData before = window->project;
    window->projectModified = false;
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        window->newProject();
        EXPECT_EQ(window->testStatusText(), QStringLiteral("A vehicle flow solve is running: cancel it first."));
        window->openProjectFile(QStringLiteral("/nonexistent/other.json"));
        EXPECT_EQ(window->testStatusText(), QStringLiteral("A vehicle flow solve is running: cancel it first."));
        EXPECT_EQ(window->project.projectName, before.projectName);
        EXPECT_EQ(window->project.engineType, before.engineType);
    }
    // Free again, New goes on as before.
    EXPECT_TRUE(window->maybeSaveBeforeClose());
}

TEST_F(FlowSolveGuardTest, QuitDuringASolveCancelsItAndClosesOnceTheWorkerHasEnded)
{
    window->show();
    std::atomic<bool> cancel{false};
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        window->runningFlowSolveCancel = &cancel;
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(cancel.load());
        EXPECT_TRUE(window->isVisible());
        window->runningFlowSolveCancel = nullptr;
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST(FlowWorker, RunsTheJobOffTheGuiThreadAndReturnsItsResult)
{
    QWidget parent;
    const Qt::HANDLE gui = QThread::currentThreadId();
    Qt::HANDLE worker = nullptr;
    int result = 0;
    QString failure;
    const bool ok = runFlowWorker(
        &parent, FlowWorkerDialog{QStringLiteral("Aerodynamics"), QStringLiteral("Solving…"), 10},
        [&](const FlowWorkerProgress& progress) {
            worker = QThread::currentThreadId();
            for (int i = 1; i <= 10; ++i)
                if (!progress.post(i, QStringLiteral("step %1").arg(i)))
                    return;
            result = 42;
        },
        QStringLiteral("The 3-D flow could not be solved"), failure);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(failure.isEmpty());
    EXPECT_EQ(result, 42);
    EXPECT_NE(worker, gui);
}

// A job whose memory ran out, or that could not start a thread it needed, fails as memory; any
// other throw gives its own reason.
TEST(FlowWorker, ThrowingJobsBecomeAFailureSentence)
{
    const struct {
        std::function<void()> raise;
        const char* expected;
        bool outOfMemory;
    } cases[] = {
        {[]() { throw std::bad_alloc(); },
         "The 3-D flow could not be solved: there was not enough memory for it.", true},
        {[]() { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
         "The 3-D flow could not be solved: there was not enough memory for it.", true},
        {[]() { throw std::system_error(std::make_error_code(std::errc::operation_not_permitted), "no access"); },
         "The 3-D flow could not be solved: no access: Operation not permitted.", false},
        {[]() { throw std::runtime_error("the mesh has no cells"); },
         "The 3-D flow could not be solved: the mesh has no cells.", false},
        {[]() { throw 7; }, "The 3-D flow could not be solved: an unexpected error.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        QString failure;
        const bool ok = runFlowWorker(nullptr, FlowWorkerDialog{QStringLiteral("Aerodynamics"), QString(), 0},
                                      [&](const FlowWorkerProgress&) { c.raise(); },
                                      QStringLiteral("The 3-D flow could not be solved"), failure);
        EXPECT_FALSE(ok);
        EXPECT_EQ(failure, QString::fromUtf8(c.expected));
        QString reason;
        bool outOfMemory = !c.outOfMemory;
        EXPECT_FALSE(runOnFlowThread(c.raise, 0, {}, reason, &outOfMemory));
        EXPECT_EQ(outOfMemory, c.outOfMemory);
    }
    QString reason;
    bool outOfMemory = true;
    EXPECT_TRUE(runOnFlowThread([] {}, 0, {}, reason, &outOfMemory));
    EXPECT_FALSE(outOfMemory);
    EXPECT_TRUE(reason.isEmpty());
}

TEST(FlowWorker, CancelStopsTheJobAtItsNextProgressCall)
{
    std::atomic<bool>* cancel = nullptr;
    std::atomic<int> calls{0};
    bool stopped = false;
    QTimer::singleShot(30, [&cancel]() {
        if (cancel)
            cancel->store(true);
    });
    QString failure;
    const bool ok = runFlowWorker(
        nullptr, FlowWorkerDialog{QStringLiteral("Aerodynamics"), QString(), 0},
        [&](const FlowWorkerProgress& progress) {
            while (progress.post(++calls, QString()))
                QThread::msleep(1);
            stopped = true;
        },
        QStringLiteral("Not solved"), failure, &cancel);
    EXPECT_TRUE(ok);  // a stop is the job's own result, not a failure of the worker
    EXPECT_TRUE(stopped);
    EXPECT_GT(calls.load(), 0);
    EXPECT_EQ(cancel, nullptr);
}

TEST(FlowWorker, OnlyAJobPastTheGraceShowsTheDialogAndItsUpdates)
{
    QStringList seen;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&seen]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible())
                seen << box->windowTitle() + QStringLiteral(": ") + box->labelText();
    });
    probe.start(5);
    QString failure;
    EXPECT_TRUE(runFlowWorker(nullptr, FlowWorkerDialog{QStringLiteral("Aerodynamics"), QStringLiteral("first"), 2},
                              [](const FlowWorkerProgress& progress) { progress.post(1, QStringLiteral("quick")); },
                              QStringLiteral("Not solved"), failure));
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(runFlowWorker(nullptr, FlowWorkerDialog{QStringLiteral("Aerodynamics"), QStringLiteral("first"), 2},
                              [](const FlowWorkerProgress& progress) {
                                  progress.post(1, QStringLiteral("step 1"));
                                  QThread::msleep(kFlowWorkerDialogGraceMs + 100);
                                  progress.post(2, QStringLiteral("step 2"));
                                  QThread::msleep(100);
                              },
                              QStringLiteral("Not solved"), failure));
    EXPECT_TRUE(seen.contains(QStringLiteral("Aerodynamics: step 2"))) << seen.join(QLatin1Char('|')).toStdString();
}

TEST(FlowWorker, TheLastStageNoLongerOffersCancelAndRunsToItsEnd)
{
    // What the dialog offers at each label, as a user would see it.
    QStringList seen;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&seen]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible()) {
                bool cancel = false;
                for (QPushButton* button : box->findChildren<QPushButton*>())
                    cancel = cancel || button->isVisible();
                const QString line = box->labelText() + (cancel ? QStringLiteral(" [Cancel]") : QString());
                if (seen.isEmpty() || seen.back() != line)
                    seen << line;
            }
    });
    probe.start(5);
    std::atomic<bool>* cancel = nullptr;
    bool beforeLast = true, finished = false;
    QString failure;
    EXPECT_TRUE(runFlowWorker(
        nullptr, FlowWorkerDialog{QStringLiteral("Video"), QStringLiteral("Drawing"), 2},
        [&](const FlowWorkerProgress& progress) {
            progress.post(1, QStringLiteral("Drawing frame 2 of 2"));
            QThread::msleep(kFlowWorkerDialogGraceMs + 150);
            beforeLast = progress.postLastStage(2, QStringLiteral("Encoding"));
            QThread::msleep(150);
            cancel->store(true);  // as a Cancel that is no longer honoured would
            QThread::msleep(60);
            finished = true;
        },
        QStringLiteral("Not made"), failure, &cancel));
    EXPECT_TRUE(beforeLast);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(seen.contains(QStringLiteral("Drawing frame 2 of 2 [Cancel]"))) << seen.join('|').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("Encoding"))) << seen.join('|').toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("Encoding [Cancel]"))) << seen.join('|').toStdString();

    // Reached within the grace, the last stage makes the dialog without Cancel from the start.
    seen.clear();
    EXPECT_TRUE(runFlowWorker(nullptr, FlowWorkerDialog{QStringLiteral("Video"), QStringLiteral("Drawing"), 2},
                              [](const FlowWorkerProgress& progress) {
                                  progress.postLastStage(2, QStringLiteral("Encoding"));
                                  QThread::msleep(kFlowWorkerDialogGraceMs + 150);
                              },
                              QStringLiteral("Not made"), failure));
    EXPECT_TRUE(seen.contains(QStringLiteral("Encoding"))) << seen.join('|').toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("Encoding [Cancel]"))) << seen.join('|').toStdString();
}

TEST(FlowWorker, AJobThatEndsBeforeTheLoopRunsStillEndsIt)
{
    for (int i = 0; i < 20; ++i) {
        QString failure;
        EXPECT_TRUE(runFlowWorker(nullptr, FlowWorkerDialog{}, [](const FlowWorkerProgress&) {},
                                  QStringLiteral("Not solved"), failure));
    }
}

}  // namespace
}  // namespace thlm::test
