#include "pages/flight/dispersion_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace thlm {

namespace {

// The workers finish flights far faster than anyone reads a count, and every count shown is a
// repaint on the GUI thread, which competes with them for a core. So at most one queued call is on
// its way at a time, carrying the newest count, and a call that comes within kRepaintMs of the last
// count shown waits out the rest of that time before showing the newest.
constexpr int kRepaintMs = 33;

struct ShownCount {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> posted{false};
    QElapsedTimer sinceShown;  // the GUI thread's alone
};

// Runs on the GUI thread, where alone the pointers are looked at: a call that arrives after the
// dialog closed finds them null and is dropped.
void showNewestCount(const QPointer<QProgressDialog>& dialog, const QPointer<QProgressBar>& bar,
                     const std::shared_ptr<ShownCount>& shown)
{
    if (!dialog || !bar)
        return;
    const qint64 wait = shown->sinceShown.isValid() ? kRepaintMs - shown->sinceShown.elapsed() : 0;
    if (wait > 0) {
        QTimer::singleShot(int(wait), dialog.data(), [dialog, bar, shown] { showNewestCount(dialog, bar, shown); });
        return;
    }
    shown->posted.store(false);
    const int latest = shown->done.load();
    bar->setValue(latest);
    dialog->setLabelText(QStringLiteral("Flight %1 of %2").arg(latest).arg(shown->total.load()));
    shown->sinceShown.start();
}

} // namespace

FlightDispersionResult runDispersionWithProgress(QWidget* parent, const ProjectData& project,
                                                 const EngineSolveResult& baseline, const DispersionRunner& runner)
{
    const int flights = project.flight.dispersion.flights;
    QProgressDialog dialog(QStringLiteral("Flying the vehicle with its inputs drawn about their values…"),
                           QStringLiteral("Cancel"), 0, flights, parent);
    dialog.setWindowTitle(QStringLiteral("Dispersion"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // The dialog's own setValue runs a nested event loop on every call when the dialog is modal;
    // the command already runs one, so the counts go to the bar, which repaints when that loop
    // next paints. The dialog's value is the bar's.
    auto* bar = new QProgressBar;
    dialog.setBar(bar);
    dialog.setRange(0, flights);  // a new bar comes with its own range
    QPointer<QProgressBar> shownBar(bar);

    // Shared with the worker: it may outlive nothing here, but the flag must outlive every post.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [cancel] { cancel->store(true); });
    QPointer<QProgressDialog> target(&dialog);

    const ProjectData workProject = project;
    const EngineSolveResult workResult = baseline;
    FlightDispersionResult result;
    result.spreads.flights = 100;
    auto shown = std::make_shared<ShownCount>();
    const DispersionProgress progress = [target, shownBar, cancel, shown](int done, int total) {
        shown->total.store(total);
        int seen = shown->done.load();
        while (seen < done && !shown->done.compare_exchange_weak(seen, done)) {
        }
        if (!shown->posted.exchange(true))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [target, shownBar, shown] { showNewestCount(target, shownBar, shown); },
                Qt::QueuedConnection);
        return !cancel->load();
    };
    QThread* worker = QThread::create([&] {
        result = runner ? runner(workProject, workResult, progress) : flightDispersion(workProject, workResult, progress);
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    dialog.show();
    worker->start();
    if (!worker->isFinished())
        loop.exec();
    worker->wait();
    delete worker;
    dialog.close();
    return result;
}

}  // namespace thlm
