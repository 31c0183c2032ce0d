// The launch video command: the launch replay shown, filmed on a worker thread into an MP4 the
// user names. It solves no flow, so it takes no flow-solve guard.
#include "app/window/main_window.h"
#include "ui/dialog_folders.h"

#include "export/video/flowfield_mp4.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/flow_worker.h"
#include "pages/flight/launch_video.h"
#include "pages/flight/launch_view.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace thlm {

// Films the launch replay's current scene into an MP4 file the user picks. The scene and the
// encoder are checked before the file dialog opens, so no name is asked for when a video cannot be
// made. The worker then draws from a copy of the scene, and the outcome ends as a status text,
// with a warning box for a failure or a note.
void MainWindow::exportLaunchVideoFromUi()
{
    // The tests run left to right: the pages must exist before the view is asked for, and the view
    // before its scene.
    if (!flightPages || !flightPages->launchView || !flightPages->launchView->scene().ok) {
        setStatus(QStringLiteral("Solve the motor and fly it before making a launch video."));
        return;
    }
    QString reason;
    if (!flowfieldMp4EncoderAvailable(&reason)) {
        if (flightWarningHook)
            flightWarningHook(QStringLiteral("Launch video unavailable"), reason);
        else
            QMessageBox::information(this, QStringLiteral("Launch video unavailable"), reason);
        return;
    }
    const QString proposed =
        QDir(videoSaveFolder(defaultExportDirectory)).filePath(videoFileStem(solvedProject.projectName) + QStringLiteral("_launch.mp4"));
    const QString caption = QStringLiteral("Save launch video");
    const QString filter = QStringLiteral("MP4 video (*.mp4)");
    QString chosen = exportFileDialogHook ? exportFileDialogHook(caption, proposed, filter)
                                          : QFileDialog::getSaveFileName(this, caption, proposed, filter);
    // An empty name means the dialog was cancelled; nothing has been changed, so no status is set.
    if (chosen.isEmpty())
        return;
    // The copy fixes what is filmed, and the closing status reads the same copy, so it tells
    // whether this video had the flow.
    const LaunchScene scene = flightPages->launchView->scene();
    LaunchVideoSettings settings;
    settings.width = 1920;
    settings.height = 1080;
    // 30 frames a second over 20 s multiply to 600 frames.
    settings.fps = 30;
    settings.durationS = 20.0;
    settings.outputPath = QFileInfo(chosen).absoluteFilePath();
    LaunchVideoResult result;
    QString failure;
    const bool ran = runFlowWorker(
        this, FlowWorkerDialog{QStringLiteral("Launch video"), QStringLiteral("Drawing the launch\u2026"), 1},
        [&](const FlowWorkerProgress& progress) {
            result = exportLaunchVideo(scene, settings, [&progress](int done, int total) {
                // Cancel counts up to the last frame; what is left then is the end of the encoding,
                // which cannot be stopped, so Cancel is no longer offered.
                if (done < total)
                    return progress.post(done, QStringLiteral("Drawing the launch\u2026"), total);
                // With a total of 600, counts up to 599 take the branch above and 600 comes here.
                return progress.postLastStage(done, QStringLiteral("Drawing the launch\u2026"), total);
            });
        },
        QStringLiteral("The launch video could not be made"), failure);
    // A run that failed outside the export is given the same form as an export error.
    if (!ran) {
        result.ok = false;
        result.error = failure;
    }
    const auto warn = [this](const QString& title, const QString& text) {
        if (flightWarningHook)
            flightWarningHook(title, text);
        else
            QMessageBox::warning(this, title, text);
    };
    if (result.ok) {
        setStatus(QStringLiteral("Launch video saved to %1 (%2 frames%3).")
                      .arg(QFileInfo(result.path).fileName())
                      .arg(result.frames)
                      .arg(scene.launchFlow ? QStringLiteral(", with the motor's flow")
                                            : QStringLiteral(", without the motor's flow: solve it first to include it")));
        // A video that was saved can still carry a note, shown beside the success status.
        if (!result.note.isEmpty())
            warn(QStringLiteral("Launch video"), result.note);
        return;
    }
    // Stopping is the user's own choice, so it gets no box, only the status.
    if (result.error != QLatin1String("Stopped."))
        warn(QStringLiteral("Launch video not made"), result.error);
    setStatus(QStringLiteral("Launch video not made: ") + result.error);
}

}  // namespace thlm
