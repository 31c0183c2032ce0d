#include "pages/flight/dispersion_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <memory>

namespace thlm {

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

    // Shared with the worker: it may outlive nothing here, but the flag must outlive every post.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [cancel] { cancel->store(true); });
    QPointer<QProgressDialog> target(&dialog);

    const ProjectData workProject = project;
    const EngineSolveResult workResult = baseline;
    FlightDispersionResult result;
    result.spreads.flights = 100;
    const DispersionProgress progress = [target, cancel](int done, int total) {
        // Queued into the GUI thread, where alone the pointer is looked at: a post that arrives
        // after the dialog closed finds it null and is dropped.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, done, total] {
                if (!target)
                    return;
                target->setValue(done);
                target->setLabelText(QStringLiteral("Flight %1 of %2").arg(done).arg(total));
            },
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
