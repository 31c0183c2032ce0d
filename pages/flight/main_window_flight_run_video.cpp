// The flow videos of the Flight page: the settings dialog shared by the "Video" button and the
// live video of a run, the present 3-D solve wrapped as a one-frame run, the export of what the
// CFD panel shows on a worker, and the live video opened before a run and encoded after it.
#include "app/window/main_window.h"
#include "ui/dialog_folders.h"

#include "aero3d/flight_run.h"
#include "aero3d/run_memory.h"
#include "aero3d/scene.h"
#include "aero3d/video/flight_video.h"
#include "aero3d/video/live_video.h"
#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/cfd_panel.h"
#include "export/video/flowfield_mp4.h"
#include "export/video/video_encoder.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/flow_worker.h"
#include "pages/flight/run3d_texts.h"
#include "pages/flight/vehicle_flow_results.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <cmath>

namespace thlm {

namespace {

void showBox(MainWindow* window, const std::function<void(const QString&, const QString&)>& hook, bool warning,
             const QString& title, const QString& text)
{
    if (hook)
        hook(title, text);
    else if (warning)
        QMessageBox::warning(window, title, text);
    else
        QMessageBox::information(window, title, text);
}

}  // namespace

bool MainWindow::videoSettingsDialog(aero3d::RunKind kind, int frames, bool live,
                                     aero3d::FlightVideoSettings& settings)
{
    const int k = int(kind);
    QDialog dialog(this);
    dialog.setWindowTitle(k == 0   ? QStringLiteral("Flight video")
                          : k == 1 ? QStringLiteral("Start-up video")
                                   : QStringLiteral("3-D flow video"));
    auto* form = new QFormLayout(&dialog);
    auto* size = new QComboBox;
    const struct {
        const char* text;
        QSize size;
    } sizes[] = {{"1920 \u00d7 1080", QSize(1920, 1080)},
                 {"3840 \u00d7 2160", QSize(3840, 2160)},
                 {"1080 \u00d7 1920, nose up", QSize(1080, 1920)},
                 {"2160 \u00d7 3840, nose up", QSize(2160, 3840)}};
    for (const auto& s : sizes)
        if (nativeVideoEncoderTakes(s.size))
            size->addItem(QString::fromUtf8(s.text), s.size);
    size->setToolTip(QStringLiteral("The tall sizes draw the vehicle with its nose up and its jet below, for phone "
                                    "screens."));
    auto* rate = new QComboBox;
    for (int r : {10, 15, 24, 30, 60})
        rate->addItem(QString::number(r), r);
    rate->setCurrentIndex(rate->findData(k == 2 ? 30 : 24));
    auto* overlay = new QComboBox;
    overlay->addItem(QStringLiteral("Numbers, colour scale and chart"), 0);
    overlay->addItem(k == 0   ? QStringLiteral("Mach number, time and altitude only")
                     : k == 1 ? QStringLiteral("Mach number and time only")
                              : QStringLiteral("Mach number and angle only"),
                     1);
    overlay->addItem(QStringLiteral("Nothing (footage for editing)"), 2);
    auto* camera = new QComboBox;
    camera->addItem(QStringLiteral("Fixed, as the 3-D view shows it"), -1);
    const std::vector<aero3d::CameraPreset>& presets = aero3d::cameraPresets();
    for (std::size_t i = 0; i < presets.size(); ++i)
        camera->addItem(QStringLiteral("Moving to: %1").arg(QString::fromUtf8(presets[i].name)), int(i));
    if (k == 2 && camera->count() > 4)
        camera->setCurrentIndex(4);
    camera->setToolTip(QStringLiteral("Moving: from the 3-D view's camera at the first frame to the chosen view at "
                                      "the last, easing in and out."));
    QDoubleSpinBox* length = nullptr;
    auto* description = new QLabel;
    description->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Make video\u2026"));
    form->addRow(QStringLiteral("Size"), size);
    form->addRow(QStringLiteral("Frame rate"), rate);
    form->addRow(QStringLiteral("Over the picture"), overlay);
    form->addRow(QStringLiteral("Camera"), camera);
    if (k == 2) {
        length = new QDoubleSpinBox;
        length->setRange(1.0, 120.0);
        length->setDecimals(1);
        length->setValue(6.0);
        length->setSuffix(QStringLiteral(" s"));
        form->addRow(QStringLiteral("Length"), length);
    }
    form->addRow(description);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    const auto frameCount = [=]() {
        return length ? steadyVideoFrames(length->value(), rate->currentData().toInt()) : frames;
    };
    const auto refresh = [=]() {
        description->setText(videoDescriptionText(frameCount(), rate->currentData().toInt(), live));
    };
    refresh();
    connect(rate, &QComboBox::currentIndexChanged, &dialog, refresh);
    if (length)
        connect(length, &QDoubleSpinBox::valueChanged, &dialog, refresh);
    const bool accepted = runDialogHook ? runDialogHook(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return false;

    const QString folder = videoSaveFolder(defaultExportDirectory);
    const QString proposed = folder + QLatin1Char('/') + runVideoFileName(solvedProject.projectName, k);
    const QString filter = QStringLiteral("MP4 video (*.mp4)");
    const QString chosen = exportFileDialogHook
                               ? exportFileDialogHook(QStringLiteral("Save video"), proposed, filter)
                               : QFileDialog::getSaveFileName(this, QStringLiteral("Save video"), proposed, filter);
    if (chosen.isEmpty())
        return false;

    settings = aero3d::FlightVideoSettings{};
    settings.outputPath = QFileInfo(chosen).absoluteFilePath();
    const QSize chosenSize = size->count() > 0 ? size->currentData().toSize() : QSize(1920, 1080);
    settings.width = chosenSize.width();
    settings.height = chosenSize.height();
    settings.framesPerSecond = rate->currentData().toInt();
    settings.overlay = aero3d::VideoOverlay(overlay->currentData().toInt());
    settings.siUnits = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    settings.noseUp = chosenSize.height() > chosenSize.width();
    const CfdPanel* panel = flightPages ? flightPages->cfdPanel : nullptr;
    if (panel && panel->view3d())
        settings.view = panel->view3d()->options();
    const int preset = camera->currentData().toInt();
    settings.movingCamera = preset >= 0;
    settings.endCamera = aero3d::CameraPreset{"", 35.0, 18.0, 1.45, 0.5};
    if (preset >= 0 && std::size_t(preset) < presets.size())
        settings.endCamera = presets[std::size_t(preset)];
    if (k == 2)
        settings.steadyFrames = frameCount();
    return true;
}

std::shared_ptr<const aero3d::FlightRun> MainWindow::singleSolveRun() const
{
    if (!flightPages)
        return {};
    const VehicleFlowResults& held = flightPages->flows;
    if (!held.body3dMesh || !held.body3dResult || !held.body3dResult->ok)
        return {};
    const aero3d::FlowResult& r = *held.body3dResult;
    auto run = std::make_shared<aero3d::FlightRun>();
    run->ok = true;
    run->message = r.message;
    run->kind = aero3d::RunKind::Steady;
    run->mesh = held.body3dMesh;
    run->model = aero3d::FlowModel(std::clamp(held.body3dRequest.model, 0, 2));
    run->convergedFrames = r.converged ? 1 : 0;
    aero3d::FlightFrame frame;
    frame.timeS = 0.0;
    frame.mach = held.body3dRequest.mach;
    frame.alphaDeg = held.body3dRequest.alphaDeg;
    frame.jet.on = r.jetOn;
    frame.converged = r.converged;
    frame.iterations = r.iterations;
    frame.cn = r.cn;
    frame.ca = r.ca;
    frame.cm = r.cm;
    frame.scene = std::make_shared<const aero3d::Scene>(held.body3dMesh, r);
    run->frames.push_back(std::move(frame));
    return run;
}

void MainWindow::exportFlightRunVideoFromUi()
{
    FlowSolveGuard guard(*this, QStringLiteral("a flow video being drawn"));
    if (!guard.held || !flightPages)
        return;
    const FlightPages& f = *flightPages;
    std::shared_ptr<const aero3d::FlightRun> run = f.cfdPanel ? f.cfdPanel->run3d() : nullptr;
    if (!run && f.flows.body3dMesh) {
        if (f.flows.body3dResult && f.flows.body3dResult->ok) {
            if (f.flows.body3dSolvedKey != body3dKey()) {
                setStatus(QStringLiteral("The vehicle or its flight changed since the 3-D solve: solve it again "
                                         "before making its video."));
                return;
            }
            run = singleSolveRun();
        }
    }
    if (!run) {
        setStatus(QStringLiteral("Solve the 3-D flow first (Solve 3-D, Through the flight or Start-up)."));
        return;
    }
    if (resultsStale) {
        setStatus(QStringLiteral("The inputs changed since this was solved: solve, and run it again, before making "
                                 "its video."));
        return;
    }
    QString reason;
    if (!flowfieldMp4EncoderAvailable(&reason)) {
        showBox(this, flowWarningHook, false, QStringLiteral("Video unavailable"), reason);
        return;
    }
    aero3d::FlightVideoSettings settings;
    const int runFrames = int(run->frames.size());
    if (!videoSettingsDialog(run->kind, runFrames, false, settings))
        return;
    const int total = run->kind == aero3d::RunKind::Steady ? settings.steadyFrames : runFrames;

    aero3d::FlightVideoResult result;
    QString failure;
    const bool ran = runFlowWorker(
        this, FlowWorkerDialog{QStringLiteral("Video"), QStringLiteral("Drawing the frames\u2026"), total},
        [&](const FlowWorkerProgress& progress) {
            result = aero3d::exportFlightVideo(*run, settings, [&](int done, int all) {
                if (done < all)
                    return progress.post(done, QStringLiteral("Drawing frame %1 of %2\u2026").arg(done + 1).arg(all));
                // The encoder cannot be stopped: the label says so and Cancel is no longer offered.
                progress.postLastStage(done, QStringLiteral("Encoding the video (cannot be stopped)\u2026"));
                return true;
            });
        },
        QStringLiteral("The video could not be made"), failure, &runningFlowSolveCancel);
    if (!ran) {
        result = aero3d::FlightVideoResult{};
        result.error = failure;
    }
    if (!result.ok) {
        if (result.error != QLatin1String("Stopped."))
            showBox(this, flowWarningHook, true, QStringLiteral("Video not made"), result.error);
        setStatus(QStringLiteral("Video not made: ") + result.error);
        return;
    }
    if (!result.note.isEmpty())
        showBox(this, flowWarningHook, true, QStringLiteral("Video"), result.note);
    const QString file = QFileInfo(result.videoPath).fileName();
    if (run->kind == aero3d::RunKind::Steady)
        setStatus(QStringLiteral("3-D flow video saved to %1: %2 frames of one %3 solution.")
                      .arg(file)
                      .arg(result.frames)
                      .arg(run->convergedFrames != 0 ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED")));
    else if (run->kind == aero3d::RunKind::StartUp)
        setStatus(QStringLiteral("Start-up video saved to %1: %2 frames, %3 of %4 time steps relaxed to the inner "
                                 "test.")
                      .arg(file)
                      .arg(result.frames)
                      .arg(run->relaxedSteps)
                      .arg(run->steps));
    else
        setStatus(QStringLiteral("Flight video saved to %1: %2 instants, %3 of them converged.")
                      .arg(file)
                      .arg(result.frames)
                      .arg(run->convergedFrames));
}

bool MainWindow::prepareLiveVideo(aero3d::FlightRun prototype, int frames, std::unique_ptr<aero3d::LiveVideo>& video,
                                  int& keepEvery)
{
    video.reset();
    QString reason;
    if (!flowfieldMp4EncoderAvailable(&reason)) {
        showBox(this, flowWarningHook, false, QStringLiteral("Video unavailable"), reason);
        return false;
    }
    aero3d::FlightVideoSettings settings;
    if (!videoSettingsDialog(prototype.kind, frames, true, settings))
        return false;
    const std::size_t cells = prototype.mesh ? prototype.mesh->cells.size() : 0;
    keepEvery = aero3d::liveVideoPictureInterval(cells, frames, aero3d::physicalMemoryBytes());
    video = std::make_unique<aero3d::LiveVideo>(settings, std::move(prototype), frames);
    if (!video->error().isEmpty()) {
        showBox(this, flowWarningHook, true, QStringLiteral("Video not made"), video->error());
        video.reset();
        return false;
    }
    return true;
}

void MainWindow::finishLiveVideo(aero3d::LiveVideo& video, const aero3d::FlightRun& run)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setStatus(QStringLiteral("Encoding the video\u2026"));
    QCoreApplication::processEvents();
    const aero3d::FlightVideoResult result = video.finish(run);
    QApplication::restoreOverrideCursor();
    if (result.ok) {
        setStatus(QStringLiteral("%1 Video saved to %2: %3 frames drawn as they were solved.")
                      .arg(run.message, QFileInfo(result.videoPath).fileName())
                      .arg(result.frames));
        if (!result.note.isEmpty())
            showBox(this, flowWarningHook, true, QStringLiteral("Video"), result.note);
        return;
    }
    showBox(this, flowWarningHook, true, QStringLiteral("Video not made"), result.error);
    setStatus(QStringLiteral("Video not made: ") + result.error);
}

}  // namespace thlm
