// The dispersion command's worker: progress reaches the dialog, Cancel stops the run with the
// run's own message, and progress posted after the dialog closed is dropped without harm.
#include "pages/flight/dispersion_run.h"

#include "pages/flight/dispersion_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace thlm {
namespace {

QProgressDialog* openProgressDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST(DispersionRun, FinishesOnTheWorkerAndReportsProgress)
{
    ProjectData project;
    project.flight.dispersion.flights = 20;
    std::atomic<bool> onWorker{false};
    const QThread* gui = QThread::currentThread();
    const FlightDispersionResult result = runDispersionWithProgress(
        nullptr, project, EngineSolveResult{},
        [&](const ProjectData& p, const EngineSolveResult&, const DispersionProgress& progress) {
            onWorker = QThread::currentThread() != gui;
            for (int i = 1; i <= p.flight.dispersion.flights; ++i)
                progress(i, p.flight.dispersion.flights);
            FlightDispersionResult r;
            r.ok = true;
            r.solvedCount = 19;
            return r;
        });
    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(dispersionStatusText(result), QStringLiteral("Dispersion: 19 flights."));
    EXPECT_EQ(openProgressDialog(), nullptr) << "the dialog is closed afterwards";
}

TEST(DispersionRun, CancelStopsTheRunAndLatePostsAreDropped)
{
    ProjectData project;
    project.flight.dispersion.flights = 1000;
    DispersionProgress kept;
    // Press Cancel from the GUI thread once the dialog is up.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [] {
        if (QProgressDialog* dialog = openProgressDialog()) {
            if (auto* button = dialog->findChild<QPushButton*>())
                button->click();
        }
    });
    press.start(5);
    const FlightDispersionResult result = runDispersionWithProgress(
        nullptr, project, EngineSolveResult{},
        [&](const ProjectData&, const EngineSolveResult&, const DispersionProgress& progress) {
            kept = progress;
            FlightDispersionResult r;
            for (int i = 1; i <= 50000; ++i) {  // about 5 s if Cancel never arrived
                if (!progress(i, 1000)) {
                    r.error = QStringLiteral("Stopped.");
                    return r;
                }
                QThread::usleep(100);
            }
            r.ok = true;
            return r;
        });
    press.stop();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(dispersionStatusText(result), QStringLiteral("Dispersion not run: Stopped."));
    // A post after the dialog is gone: delivered to no one.
    EXPECT_FALSE(kept(5, 1000)) << "still cancelled";
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(openProgressDialog(), nullptr);
}

}  // namespace
}  // namespace thlm
