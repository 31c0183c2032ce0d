// The transient MP4 export of the Flowfield Studio page: pacing dialog, save dialog, frames
// rendered through the page's picture into a temporary folder, the encoder on a worker thread,
// and the outcome. `THLM_TEST_MP4_OUT` runs it unattended for the self-test.
#include "app/window/main_window.h"
#include "ui/dialog_folders.h"

#include "flowfield/transient/flowfield_solve_worker.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_clip_color_range.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_playback_clock.h"
#include "pages/flowfield_exports/transient_mp4_export.h"
#include "platform/process_scratch.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace thlm {

namespace {

// The times keep the order of the frames, so index i here is the physical time of frame i.
std::vector<double> savedFrameTimes(const TransientSolveResult& r)
{
    std::vector<double> times;
    times.reserve(r.frames.size());
    for (const TransientFrame& frame : r.frames)
        times.push_back(frame.physicalTimeS);
    return times;
}

// Asks for the pacing and the colour range; false when the dialog is not accepted. The dialog opens
// on the values given.
bool askMp4Pacing(MainWindow& w, const TransientSolveResult& r, double span, int& fps, bool& calibrated, double& timeScale,
                  bool& fixedRange)
{
    // The reference parameters are written only after the dialog is accepted, so a cancelled
    // dialog leaves the caller's values untouched.
    const int frames = static_cast<int>(r.frames.size());
    QDialog dialog(&w);
    dialog.setWindowTitle(QStringLiteral("Transient MP4 Pacing"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(
        QStringLiteral("Presentation pacing spaces frames uniformly at the chosen rate even where the physical time between "
                       "saved frames varies (not time-calibrated).\nTime-calibrated pacing shows each frame for its actual "
                       "physical duration, scaled to the chosen physical-time-per-video-second rate.\n\nPhysical time "
                       "span: %1 s over %2 frames.\nPhysical frame times are written to a sidecar metadata .txt next to "
                       "the video either way.")
            .arg(QString::number(span, 'e', 4))
            .arg(frames));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    auto* fpsSpin = new QSpinBox;
    fpsSpin->setRange(1, 120);
    fpsSpin->setValue(24);
    fpsSpin->setToolTip(QStringLiteral("Playback frame rate of the MP4 (presentation only; does not encode physical time)."));
    form->addRow(QStringLiteral("Playback fps"), fpsSpin);
    auto* calibratedCheck = new QCheckBox(QStringLiteral("Time-calibrated pacing"));
    calibratedCheck->setChecked(calibrated);
    calibratedCheck->setToolTip(QStringLiteral("Encode each video frame with a duration equal to its physical time gap scaled "
                                               "by the rate below. Frames saved at uneven intervals then play at a uniform "
                                               "physical rate."));
    form->addRow(QString(), calibratedCheck);
    auto* scaleSpin = new QDoubleSpinBox;
    // The decimals have to be set before the range and the value. A spin box rounds both to its
    // decimals, and with the default of two the lower limit of 1e-9 would become 0.
    scaleSpin->setDecimals(9);
    scaleSpin->setRange(1e-9, 1.0);
    scaleSpin->setSuffix(QStringLiteral(" s(phys)/s(video)"));
    scaleSpin->setValue(timeScale);
    scaleSpin->setEnabled(calibrated);
    scaleSpin->setToolTip(QStringLiteral("Physical seconds of solver time per second of video. The default plays the whole "
                                         "transient in about 10 seconds of video."));
    form->addRow(QStringLiteral("Time scale"), scaleSpin);
    auto* fixedCheck = new QCheckBox(QStringLiteral("Fixed color scale over the clip"));
    fixedCheck->setChecked(fixedRange);
    fixedCheck->setToolTip(QStringLiteral("Uses one scalar min/max for every frame of the clip, so that a colour means "
                                          "the same value throughout. Disable for per-frame auto range. A manual range "
                                          "set on the page is kept either way."));
    form->addRow(QString(), fixedCheck);
    layout->addLayout(form);
    auto* expected = new QLabel;
    expected->setObjectName(QStringLiteral("flowfieldMp4ExpectedDurationLabel"));
    expected->setStyleSheet(QStringLiteral("font-weight:600;"));
    layout->addWidget(expected);
    const std::vector<double> times = savedFrameTimes(r);
    // Captures by value, so the signal connections hold their own copy of the times and of the
    // widget pointers and do not depend on this function's locals. The widgets live as long as the
    // dialog.
    const auto refresh = [=]() {
        FlowfieldMp4Settings s;
        s.playbackFps = fpsSpin->value();
        s.pacing = calibratedCheck->isChecked() ? FlowfieldMp4Pacing::TimeCalibrated : FlowfieldMp4Pacing::PresentationFps;
        s.timeScale = scaleSpin->value();
        // The export uses the same minimum of 1/120 s, about 8.3 ms, so the estimate rests on the
        // same limit as the video.
        s.minFrameDurationS = 1.0 / 120.0;
        expected->setText(QStringLiteral("Expected video duration: ~%1 s")
                              .arg(QString::number(flowfieldMp4ExpectedDurationSeconds(frames, times, s), 'f', 2)));
    };
    // Run once by hand, since no signal fires until the user changes something and the label would
    // otherwise open empty.
    refresh();
    QObject::connect(fpsSpin, &QSpinBox::valueChanged, &dialog, refresh);
    QObject::connect(scaleSpin, &QDoubleSpinBox::valueChanged, &dialog, refresh);
    QObject::connect(calibratedCheck, &QCheckBox::toggled, &dialog, [=](bool on) {
        // The time scale has no meaning for presentation pacing, so it can be edited only while
        // calibrated pacing is ticked. The estimate depends on that choice too and is worked out
        // again.
        scaleSpin->setEnabled(on);
        refresh();
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // A hook replaces the modal loop and its false counts as a cancel. It may set the widgets
    // first, because the results are read from them below.
    if (w.flowfieldMp4PacingDialogHook) {
        if (!w.flowfieldMp4PacingDialogHook(dialog))
            return false;
    } else if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    fps = fpsSpin->value();
    calibrated = calibratedCheck->isChecked();
    timeScale = scaleSpin->value();
    fixedRange = fixedCheck->isChecked();
    return true;
}

QString mp4StartFolder(const QString& defaultExportDirectory)
{
    // A default folder made up of spaces counts as unset and leads to the movies folder.
    if (!defaultExportDirectory.trimmed().isEmpty())
        return uiExportStartFolder(defaultExportDirectory);
    return uiMoviesFolder();
}

}  // namespace

void MainWindow::exportFlowfieldTransientMp4()
{
    if (!flowfieldPage)
        return;
    FlowfieldPages& f = *flowfieldPage;
    QString refusal;
    const QString testOutput = transientMp4TestOutputPath(refusal);
    // Either a path or a refusal means that a test run was requested. A refusal ends the run with
    // its text in the status line before any dialog can open.
    const bool unattended = !testOutput.isEmpty() || !refusal.isEmpty();
    if (!refusal.isEmpty()) {
        setStatus(refusal);
        return;
    }
    const auto inform = [&](QMessageBox::Icon icon, const QString& title, const QString& text) {
        // An unattended run has nobody to close a message box, and a modal one would block it.
        if (unattended)
            return;
        QMessageBox box(icon, title, text, QMessageBox::Ok, this);
        flowfieldMessageBox(box);
    };
    QString reason;
    if (!flowfieldMp4EncoderAvailable(&reason)) {
        inform(QMessageBox::Information, QStringLiteral("MP4 export unavailable"), reason);
        return;
    }
    if (!f.transientResultLoaded || f.transientResult.frames.empty() || !f.view) {
        inform(QMessageBox::Information, QStringLiteral("No transient frames"),
               QStringLiteral("Run a transient Flowfield solve before exporting MP4."));
        return;
    }
    const std::vector<TransientFrame>& frames = f.transientResult.frames;
    // The emptiness test above makes front and back valid here. A single frame gives a span of 0.
    const double span = frames.back().physicalTimeS - frames.front().physicalTimeS;
    int fps = 24;
    bool calibratedChecked = false;
    double timeScale = transientMp4DefaultTimeScale(span);
    bool fixedRange = true;
    if (!unattended) {
        // The dialog proposes the pace the page plays the clip at, so that the video lasts as long
        // as the page says it plays.
        const int code = f.playbackSpeedCombo ? f.playbackSpeedCombo->currentData().toInt() : kFlowfieldDefaultPlaybackSpeedCode;
        const double pageRate = flowfieldPlaybackPhysRatePerWallSecond(span, code);
        // The page's rate is taken over only if it fits the dialog's limits of 1e-9 to 1. A rate
        // of 2e-4 is adopted and ticks calibrated pacing; a rate of 1.5, or a span of 0, keeps the
        // default scale with the box unticked.
        if (span > 0.0 && pageRate >= 1e-9 && pageRate <= 1.0) {
            calibratedChecked = true;
            timeScale = pageRate;
        }
        if (!askMp4Pacing(*this, f.transientResult, span, fps, calibratedChecked, timeScale, fixedRange))
            return;
    }
    QString outputPath = testOutput;
    if (!unattended) {
        const QString proposed = mp4StartFolder(defaultExportDirectory) + QStringLiteral("/flowfield_transient.mp4");
        const QString filter = QStringLiteral("MP4 Video (*.mp4)");
        raise();
        activateWindow();
        QCoreApplication::processEvents();
        // The hook takes the place of the save dialog and gets the same caption, proposal and
        // filter. An empty answer from either one cancels the export.
        outputPath = exportFileDialogHook ? exportFileDialogHook(QStringLiteral("Export Transient MP4"), proposed, filter)
                                          : QFileDialog::getSaveFileName(this, QStringLiteral("Export Transient MP4"), proposed,
                                                                         filter, nullptr, QFileDialog::DontUseNativeDialog);
        if (outputPath.isEmpty())
            return;
    }
    // The dialogs ran event loops: a finished solve may have replaced the frames meanwhile.
    if (!flowfieldPage || !f.view || !f.transientResultLoaded || f.transientResult.frames.empty()) {
        setStatus(QStringLiteral("MP4 export aborted: the transient frames were cleared while exporting; no video was "
                                 "written."));
        return;
    }
    FlowfieldMp4Settings settings;
    settings.playbackFps = fps;
    // Calibrated pacing needs a positive span. With a single frame, or equal first and last times,
    // there is no physical duration to scale, so the export falls back to the frame rate even if
    // the box was ticked.
    settings.pacing = (calibratedChecked && span > 0.0) ? FlowfieldMp4Pacing::TimeCalibrated
                                                        : FlowfieldMp4Pacing::PresentationFps;
    settings.timeScale = timeScale;
    settings.minFrameDurationS = 1.0 / 120.0;

    // The folder and the frames in it are deleted when this object goes out of scope. The encoder
    // reads from it, so encoding has to finish before this function returns.
    QTemporaryDir framesDir{scratchFolderTemplate()};
    if (!framesDir.isValid()) {
        setStatus(QStringLiteral("Could not create a temporary folder for MP4 frames."));
        return;
    }
    const QSize size = transientMp4PictureSize(f.view->width(), f.view->height());
    const int savedIndex = f.transientFrameIndex;
    // One colour range for the whole clip, unless per-frame ranges were asked for or the page holds
    // a manual range of the user's; the page's own range comes back afterwards.
    const bool pageAutoRange = f.view->autoRangeOn();
    double pageMin = 0.0;
    double pageMax = 0.0;
    const bool pageManualRange = f.view->manualRange(pageMin, pageMax);
    // A fixed scale replaces the page's auto range and leaves a manual range alone. If no clip
    // range is in force, the view stays on auto range.
    if (fixedRange && pageAutoRange) {
        // The range covers the whole clip with a stride of 1; for 10 frames that is indices 0 to
        // 9.
        const FixedColorRange range = flowfieldPageClipColorRange(f, lastResult, f.view->displayedField(), 0,
                                                                  static_cast<int>(frames.size()) - 1, 1);
        if (range.inForce())
            f.view->setManualRange(range.minimum, range.maximum);
    } else if (!fixedRange) {
        f.view->setAutoRange(true);
    }
    // Undoes the range changes made above and tests the page and view first, because rendering
    // handles events. It reads the modes noted earlier, so they have to be taken before the view
    // is changed.
    const auto restoreRange = [&]() {
        if (!flowfieldPage || !f.view)
            return;
        if (pageAutoRange)
            f.view->setAutoRange(true);
        else if (pageManualRange)
            f.view->setManualRange(pageMin, pageMax);
    };
    // The maximum is the frame count, one more than the last index, so the bar does not complete
    // while frames are still being reported.
    auto progress = std::make_unique<QProgressDialog>(QStringLiteral("Rendering frames for MP4..."), QStringLiteral("Cancel"),
                                                      0, static_cast<int>(frames.size()), this);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    TransientMp4RenderHost host;
    // The count is read from the page on each call rather than fixed here, so the renderer can
    // notice that the frames have gone.
    host.savedFrameCount = [&f]() { return static_cast<int>(f.transientResult.frames.size()); };
    // Events are handled before the cancel state is read, so that a click made while the last
    // picture was being rendered takes effect. The hook is called whether or not the dialog was
    // cancelled.
    host.cancelRequested = [this, &progress](int i) {
        progress->setValue(i);
        QCoreApplication::processEvents();
        const bool hookCancels = flowfieldExportFrameHook && flowfieldExportFrameHook(i);
        return progress->wasCanceled() || hookCancels;
    };
    host.showFrame = [this](int index, bool refresh) { showTransientFrame(index, refresh); };
    // The picture size is copied once, so resizing the window during the render does not give the
    // encoder frames of different sizes.
    host.exportPng = [&f, size](const QString& path, QString& error) {
        return f.view && f.view->exportPng(path, error, size.width(), size.height(), false);
    };
    // The index is not checked here; it has to be below the count that savedFrameCount returns at
    // that moment.
    host.frameTimeS = [&f](int i) { return f.transientResult.frames[static_cast<size_t>(i)].physicalTimeS; };
    const TransientMp4RenderOutcome rendered = renderTransientMp4Frames(framesDir.path(), savedIndex, host);
    progress->setValue(static_cast<int>(f.transientResult.frames.size()));
    progress.reset();
    // The range is restored before the outcome is looked at, so the early returns below also leave
    // the page with its own range.
    restoreRange();
    if (rendered.framesCleared) {
        inform(QMessageBox::Warning, QStringLiteral("MP4 export aborted"), rendered.statusText);
        setStatus(rendered.statusText);
        return;
    }
    // An empty status text is the go-ahead for encoding. Any other text ends the export here and
    // is shown as the outcome.
    if (!rendered.statusText.isEmpty()) {
        setStatus(rendered.statusText);
        return;
    }
    // The engine's name, chamber pressure and expansion ratio are read from the window now and go
    // into the metadata with the transient result.
    TransientMp4Provenance engine;
    engine.engineName = flowfieldEngineName();
    engine.chamberPressurePa = flowfieldChamberPressurePa();
    engine.expansionRatio = flowfieldExpansionRatio();
    const FlowfieldMp4Metadata metadata = transientMp4ExportMetadata(f.transientResult, engine);

    // A minimum and maximum of 0 make the bar a busy indicator, since no progress is reported
    // during encoding. For the same reason the dialog is shown explicitly below instead of waiting
    // for a first value.
    auto encoding = std::make_unique<QProgressDialog>(
        QStringLiteral("Encoding the MP4\u2026 (cannot be canceled once started; the window stays responsive)"), QString(), 0,
        0, this);
    encoding->setCancelButton(nullptr);
    encoding->setWindowModality(Qt::WindowModal);
    encoding->setMinimumDuration(0);
    encoding->show();
    // The encoder gets the number of frames rendered and the times recorded with them, not the
    // page's current frames, so a change on the page during encoding does not alter what is
    // encoded.
    const FlowfieldMp4Result result = encodeTransientMp4OffThread(framesDir.path(), rendered.rendered, rendered.frameTimesS,
                                                                  settings, outputPath, metadata);
    // The busy dialog is removed before a failure box can open over it.
    encoding.reset();
    if (!result.ok)
        inform(QMessageBox::Warning, QStringLiteral("MP4 export failed"),
               QStringLiteral("The MP4 could not be exported:\n\n") + result.error +
                   QStringLiteral("\n\nNo video file was left on disk."));
    // The status line is set for success and failure alike, and is the way an unattended run
    // learns of either, since its message boxes are suppressed.
    setStatus(transientMp4OutcomeText(result, settings, outputPath));
    // The window handled events while encoding, so the page and its frames are tested again before
    // the frame that was showing comes back.
    if (flowfieldPage && !f.transientResult.frames.empty())
        showTransientFrame(savedIndex, true);
}

// Feeds a given solve through the same finishing step as a real one, then runs the export and
// prints the state before and after it.
void MainWindow::testRunTransientMp4Export(const FlowfieldSolveOutput& output)
{
    FlowfieldSolveOutput copy = output;
    // The copy takes the window's last solve key, so the output carries the key the window
    // currently expects; the caller's object stays unchanged.
    copy.solveKey = lastSolveKey;
    finishFlowfieldSolve(copy);
    // The page is looked up after the solve is finished, so the printed line describes the state
    // that the export is about to see.
    const FlowfieldPages* f = flowfieldPage.get();
    std::printf("    (test: transientActive=%d frames=%d)\n", f && f->transientResultLoaded ? 1 : 0,
                f ? static_cast<int>(f->transientResult.frames.size()) : 0);
    exportFlowfieldTransientMp4();
    // Without a status label the printed status is empty; a longer text is cut to 200 characters.
    const QString status = statusLabel ? statusLabel->text().left(200) : QString();
    std::printf("    (test: post-export status=\"%s\")\n", status.toUtf8().constData());
    // Flushing pushes the lines out at once, so they are not held in the buffer when stdout goes
    // to a pipe or a file.
    std::fflush(stdout);
}

}  // namespace thlm
