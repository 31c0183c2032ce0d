/*
 * Turns saved transient frames into a video in steps the page calls one by one: render numbered
 * pictures into a folder, encode that folder on a worker thread, word the result. The render step
 * reaches the page only through host callbacks, and an empty statusText in its outcome means the
 * pictures and their times are ready for the encoder. No state is kept between calls; the folder,
 * the frame count and the times carry the work from one step to the next.
 */
#include "pages/flowfield_exports/transient_mp4_export.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/transient/transient_settings.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace thlm {

QSize transientMp4PictureSize(int widgetWidth, int widgetHeight)
{
    // Each side is judged alone, so the shape may change: a 400 x 300 widget gives 960 x 600, and
    // 1700 x 900 gives 3200 x 1800. Every possible result is even.
    const int width = widgetWidth < 480 ? 960 : std::min(2 * widgetWidth, 3200);
    const int height = widgetHeight < 270 ? 540 : std::min(2 * widgetHeight, 2200);
    return {width, height};
}

double transientMp4DefaultTimeScale(double spanS)
{
    // The scale is physical seconds per video second, so span / 10 aims at a ten-second video:
    // 0.02 s gives 0.002. The lower bound keeps a zero span from giving a zero scale; a 50 s span
    // is held at 1, which is real time.
    return std::clamp(spanS / 10.0, 1e-9, 1.0);
}

QString transientMp4TestOutputPath(QString& refusal)
{
    // An unset variable and a refused folder both return an empty path, so the caller tells them
    // apart by this text; clearing it first keeps an old message from reading as a refusal.
    refusal.clear();
    const QString path = qEnvironmentVariable("THLM_TEST_MP4_OUT");
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).isDir()) {
        refusal = QStringLiteral("MP4 export could not be completed: THLM_TEST_MP4_OUT names the folder %1, not a video "
                                 "file; nothing was written.")
                      .arg(path);
        return {};
    }
    return path;
}

FlowfieldMp4Metadata transientMp4ExportMetadata(const TransientSolveResult& r, const TransientMp4Provenance& engine)
{
    FlowfieldMp4Metadata m;
    // The three-value arg fills all places in one pass, so a percent sign and digit inside the
    // engine name are not taken for a place to fill. 2000000 Pa reads as Pc=20.0bar.
    m.append({QStringLiteral("engine"), QStringLiteral("%1 Pc=%2bar eps=%3")
                                            .arg(engine.engineName, QString::number(engine.chamberPressurePa / 100000.0, 'f', 1),
                                                 QString::number(engine.expansionRatio, 'f', 1))});
    m.append({QStringLiteral("model"), flowfieldTurbulenceModelName(r.actualTurbulenceModel)});
    m.append({QStringLiteral("cells"), QString::number(r.frames.empty() ? 0 : static_cast<qulonglong>(r.frames.front().state.size()))});
    m.append({QStringLiteral("solver_mode"),
              r.sourceModel.isEmpty() ? QStringLiteral("first-order transient preview") : r.sourceModel});
    m.append({QStringLiteral("time_integration"), transientTimeIntegrationName(r.timeIntegration)});
    m.append({QStringLiteral("initial_condition"), r.initialConditionLabel});
    m.append({QStringLiteral("backend_requested"), eulerExecutionBackendName(r.backendRequested)});
    m.append({QStringLiteral("backend_used"), eulerExecutionBackendName(r.backendUsed)
                                                  + (r.gpuResidentMarchUsed ? QStringLiteral(" (whole march on the GPU)")
                                                                            : QString())});
    if (!r.gpuLastFailure.isEmpty())
        m.append({QStringLiteral("gpu_fallback_reason"), r.gpuLastFailure});
    m.append({QStringLiteral("final_physical_time_s"), QString::number(r.finalPhysicalTimeS, 'e', 6)});
    // The first true flag wins: a run that both diverged and was canceled reads as DIVERGED.
    m.append({QStringLiteral("run_status"),
              r.diverged      ? QStringLiteral("DIVERGED at step %1").arg(r.firstBadStep)
              : r.outOfMemory ? QStringLiteral("stopped after step %1: the memory this process may use ran out")
                                    .arg(r.physicalStepsCompleted)
              : r.canceled    ? QStringLiteral("canceled before the requested stop")
                              : QStringLiteral("completed")});
    m.append({QStringLiteral("validation_status"),
              QStringLiteral("preliminary first-order transient preview; not validated unsteady CFD")});
    return m;
}

TransientMp4RenderOutcome renderTransientMp4Frames(const QString& folder, int savedIndex, const TransientMp4RenderHost& host)
{
    TransientMp4RenderOutcome out;
    const QDir dir(folder);
    for (int i = 0; i < host.savedFrameCount(); ++i) {
        // This call runs events, so anything read from the page before it may be out of date; the
        // count is therefore checked after it and before frame i is shown.
        if (host.cancelRequested(i)) {
            out.canceled = true;
            break;
        }
        // Events ran: a finished solve may have replaced the transient result with fewer frames.
        if (host.savedFrameCount() < i + 1) {
            out.framesCleared = true;
            // savedIndex may lie past the end of the shorter new result, so frame 0 is asked for
            // instead.
            host.showFrame(0, true);
            out.statusText = QStringLiteral("MP4 export aborted: the transient frames were cleared while exporting "
                                            "(a new solve replaced them); no video was written.");
            return out;
        }
        host.showFrame(i, false);
        QString error;
        // Picture names count from 1 while indices count from 0: i = 0 writes frame_00001.png. A
        // single failed picture ends the export, and the host's own error text is preferred.
        if (!host.exportPng(dir.filePath(QStringLiteral("frame_%1.png").arg(i + 1, 5, 10, QLatin1Char('0'))), error)) {
            out.error = error.isEmpty() ? QStringLiteral("Could not render an MP4 frame.") : error;
            out.statusText = out.error;
            host.showFrame(savedIndex, true);
            return out;
        }
        ++out.rendered;
    }
    out.total = host.savedFrameCount();
    if (out.canceled) {
        host.showFrame(savedIndex, true);
        out.statusText = QStringLiteral("MP4 export canceled after %1 of %2 frame(s); no video was written.")
                             .arg(out.rendered)
                             .arg(out.total);
        return out;
    }
    if (out.rendered < 1) {
        host.showFrame(savedIndex, true);
        out.statusText = QStringLiteral("MP4 export produced no frames; nothing to encode.");
        return out;
    }
    // The smaller count keeps frameTimeS within the frames still saved: 40 rendered with 30 saved
    // asks for indices 0 to 29.
    const int times = std::min(out.rendered, out.total);
    for (int i = 0; i < times; ++i)
        out.frameTimesS.push_back(host.frameTimeS(i));
    return out;
}

FlowfieldMp4Result encodeTransientMp4OffThread(const QString& framesFolder, int frameCount,
                                               const std::vector<double>& frameTimesS,
                                               const FlowfieldMp4Settings& settings, const QString& outputPath,
                                               const FlowfieldMp4Metadata& metadata)
{
    // The worker writes through a reference to this local, so the function must not return before
    // the wait below.
    FlowfieldMp4Result result;
    // The task owns copies of everything it reads; the record is read only after the wait.
    QThread* worker = QThread::create([&result, framesFolder, frameCount, frameTimesS, settings, outputPath, metadata] {
        result = flowfieldEncodeTransientMp4(framesFolder, frameCount, frameTimesS, settings, outputPath, metadata);
    });
    // Other events of the calling thread run inside this loop, so page state can change before the
    // function returns.
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start(QThread::InheritPriority);
    // The finished signal crosses threads as a queued event, so it reaches the loop even when the
    // worker ends before the loop starts.
    loop.exec();
    // The finished signal is emitted just before the thread has truly ended. Waiting completes the
    // handover of the result and lets the thread object be deleted later without a running thread
    // behind it.
    worker->wait();
    worker->deleteLater();
    return result;
}

QString transientMp4OutcomeText(const FlowfieldMp4Result& r, const FlowfieldMp4Settings& settings, const QString& outputPath)
{
    if (!r.ok)
        return QStringLiteral("MP4 export could not be completed: ") + r.error;
    // Each part of the note starts with a semicolon because it is placed inside the parentheses of
    // the final sentence, just before the closing one.
    QString note = r.metadataWritten ? QStringLiteral("; sidecar .metadata.txt written")
                                     : QStringLiteral("; WARNING: the provenance sidecar could not be written");
    if (!r.fileCheck.isEmpty())
        note += QStringLiteral("; ") + r.fileCheck;
    const QString name = QFileInfo(outputPath).fileName();
    const QString duration = QString::number(r.expectedDurationS, 'f', 2);
    if (settings.pacing == FlowfieldMp4Pacing::TimeCalibrated)
        return QStringLiteral("Transient MP4 saved to %1 (TIME-CALIBRATED, %2 s video; %3 s physical per video second%4).")
            .arg(name, duration, QString::number(settings.timeScale, 'e', 3), note);
    return QStringLiteral("Transient MP4 saved to %1 (%2 s video, presentation %3 fps%4).")
        .arg(name, duration, QString::number(settings.playbackFps), note);
}

}  // namespace thlm
