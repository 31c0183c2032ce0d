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

#include <QStringList>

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

// Thousands of flights finished at once are shown as a few repaints, the newest count each time,
// and the dialog ends on the last count: posts out of order never take it back.
TEST(DispersionRun, AFastRunRepaintsAFewTimesAndEndsOnTheLastCount)
{
    ProjectData project;
    project.flight.dispersion.flights = 2000;
    QStringList labels;
    int lastValue = -1;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QProgressDialog* dialog = openProgressDialog()) {
            if (labels.isEmpty() || labels.back() != dialog->labelText())
                labels << dialog->labelText();
            lastValue = dialog->value();
        }
    });
    look.start(2);
    runDispersionWithProgress(nullptr, project, EngineSolveResult{},
                              [](const ProjectData&, const EngineSolveResult&, const DispersionProgress& progress) {
                                  for (int i = 1; i <= 2000; ++i)
                                      progress(i == 1999 ? 2000 : i == 2000 ? 1999 : i, 2000);
                                  QThread::msleep(400);  // time for the GUI thread to show the last count
                                  return FlightDispersionResult{};
                              });
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.back(), QStringLiteral("Flight 2000 of 2000"));
    EXPECT_EQ(lastValue, 2000);
    EXPECT_LT(labels.size(), 40) << labels.join(QLatin1Char('\n')).toStdString();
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
