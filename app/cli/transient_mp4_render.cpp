/*
 * Turns the saved frames of one transient result into one video for a given field and colormap,
 * then checks the written file. Each frame is drawn to a PNG in a temporary folder, the folder and
 * the frame times go to the encoder, and the finished file is read back to compare its frame count
 * and duration with what was expected. The small functions before it supply the time scale, the
 * provenance entries and the tolerances. The result is 0 for a good video or when no encoder
 * exists, 2 when no video could be made and 3 when the written one fails its check.
 */
#include "app/cli/transient_mp4_render.h"

#include "app/modekit/flowfield_study_support.h"
#include "project/memory_outcome.h"

#include "export/video/flowfield_mp4.h"
#include "export/video/mp4_inspection.h"
#include "flowfield/mesh/flowfield_colormaps.h"
#include "flowfield/views/flowfield_view.h"
#include "platform/process_scratch.h"

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace thlm {
namespace {

// Numbers as the output stream writes them by default: six significant digits.
std::string num(double value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}

// Flushing at once shows progress during long renders and keeps the text already printed if the
// run ends early.
void print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

// Read as physical seconds per second of video, an eighth of the span makes the whole run last 8
// s: frames from 0 to 4e-4 s give 5e-5.
double transientMp4TimeScale(const std::vector<double>& frameTimesS, double requestedScale)
{
    if (requestedScale > 0.0)
        return requestedScale;
    if (frameTimesS.size() >= 2) {
        const double span = frameTimesS.back() - frameTimesS.front();
        if (span > 0.0)
            return span / 8.0;
    }
    // Fewer than two frames, or times that do not advance, give no span to divide. The fixed value
    // keeps the scale positive in that case.
    return 0.001;
}

// The field word must be the one the user's lists were keyed with, because the log scale and the
// manual range are looked up by it.
QList<std::pair<QString, QString>> transientMp4ProvenancePairs(const TransientMp4Context& c, const QString& fieldWord,
                                                               FlowfieldColormap colormap)
{
    const TransientSolveResult& r = c.result;
    // Only the file name of the project is recorded, not its folder. The requested and the used
    // backend are separate entries because they can differ, for instance when the request was
    // automatic.
    QList<std::pair<QString, QString>> pairs{
        {QStringLiteral("engine"), c.projectPath.isEmpty() ? QStringLiteral("default") : QFileInfo(c.projectPath).fileName()},
        {QStringLiteral("model"), c.turb},
        {QStringLiteral("cells"), QString::number(c.cellCount)},
        {QStringLiteral("backend_requested"), eulerExecutionBackendName(c.backendRequested)},
        {QStringLiteral("backend_used"), eulerExecutionBackendName(r.backendUsed)},
        {QStringLiteral("gpu_resident_march"), r.gpuResidentMarchUsed ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("final_physical_time_s"), QString::number(r.finalPhysicalTimeS, 'e', 6)},
        {QStringLiteral("initial_condition"), r.initialConditionKey.isEmpty() ? r.initialConditionLabel : r.initialConditionKey},
        {QStringLiteral("field"), fieldWord},
        {QStringLiteral("colormap"), flowfieldColormapName(colormap)},
        {QStringLiteral("scale"), c.logFields.contains(fieldWord) ? QStringLiteral("log") : QStringLiteral("linear")},
    };
    // The limits are written with the fewest digits that read back as the same double, so the
    // recorded range is exactly the one applied.
    if (c.ranges.contains(fieldWord)) {
        const std::pair<double, double> range = c.ranges.value(fieldWord);
        pairs.append({QStringLiteral("manual_range"),
                      QStringLiteral("%1..%2").arg(QString::number(range.first, 'g', QLocale::FloatingPointShortest),
                                                   QString::number(range.second, 'g', QLocale::FloatingPointShortest))});
    }
    pairs.append({QStringLiteral("validation_status"),
                  QStringLiteral("preliminary first-order transient preview; not validated unsteady CFD")});
    return pairs;
}

// With 20 rendered frames, presentation pacing accepts 20 or 21 in the file, while time-calibrated
// pacing accepts 1 to 21, so there a lower count is no failure.
bool transientMp4FramesMatch(std::int64_t fileFrames, int renderedFrames, bool timeCalibrated)
{
    const std::int64_t least = timeCalibrated ? 1 : renderedFrames;
    return fileFrames >= least && fileFrames <= static_cast<std::int64_t>(renderedFrames) + 1;
}

bool transientMp4DurationMatches(double fileDurationS, double expectedDurationS)
{
    return fileDurationS > 0.0
           && std::abs(fileDurationS - expectedDurationS) <= 0.1 * std::max(expectedDurationS, 0.1) + 0.15;
}

int renderTransientMp4(const TransientMp4Context& c, const QString& fieldWord, FlowfieldField field,
                       FlowfieldColormap colormap, const QString& outputPath)
{
    // The folder and its PNGs are removed when this object goes out of scope, on every return
    // path, so encoding has to be finished before the function returns.
    QTemporaryDir frames{scratchFolderTemplate()};
    if (!frames.isValid()) {
        print("  RESULT: ERROR (no temp dir for frames)\n");
        printFailureReason(QStringLiteral("[flowfield-transient-mp4] No temporary folder could be made for the frames: %1.").arg(frames.errorString()));
        return 2;
    }
    // One view serves all frames. Field, colormap, log scale and manual range are set once before
    // the loop, and only the flow state changes from frame to frame.
    FlowfieldView view;
    view.resize(c.width, c.height);
    view.setSolution(c.solution);
    view.setViewMode(FlowfieldViewMode::Field2D);
    view.setField(field);
    if (c.logFields.contains(fieldWord))
        view.setLogScale(true);
    view.setColormap(colormap);
    if (c.ranges.contains(fieldWord))
        view.setManualRange(c.ranges.value(fieldWord).first, c.ranges.value(fieldWord).second);

    const TransientSolveResult& r = c.result;
    // The smaller of the reported count and the stored frames is used, so the loop cannot run past
    // the vector. A negative count is raised to 0 first, since the cast to size_t would turn it
    // into a huge number.
    const size_t count = std::min(static_cast<size_t>(std::max(r.savedFrameCount, 0)), r.frames.size());
    std::vector<double> times;
    times.reserve(count);
    // The view takes its state together with a solver result, so one is filled with the run's gas
    // data and its flags set. It is reused, with the cell count and label renewed for each frame.
    EulerSolverResult display;
    display.valid = display.marched = display.physical = true;
    display.gamma = r.gamma;
    display.gasConstantJKgK = r.gasConstant;
    for (size_t j = 0; j < count; ++j) {
        const TransientFrame& frame = r.frames[j];
        display.cellCount = static_cast<int>(frame.state.size());
        display.resultState = QStringLiteral("transient frame %1 (t=%2 s)")
                                  .arg(static_cast<qulonglong>(j))
                                  .arg(QString::number(frame.physicalTimeS, 'e', 3));
        display.sourceModel = display.resultState;
        // The state is handed over by address. It belongs to the caller's result, which outlives
        // the view, so do not replace it with a copy local to the loop.
        view.setEulerConservedField(display, c.mesh, &frame.state);
        // Numbering starts at 1 with five digits, so the first file is frame_00001.png. The
        // encoder is told only the folder and the count, so this naming has to agree with what it
        // looks for.
        const QString path = frames.filePath(QStringLiteral("frame_%1.png").arg(j + 1, 5, 10, QLatin1Char('0')));
        QString error;
        bool outOfMemory = false;
        const bool rendered = view.exportPng(path, error, c.width, c.height, false, &outOfMemory);
        // A frame whose picture could not have its memory is no render that failed: the run ends as memory.
        endWhereMemoryRanOut(outOfMemory);
        if (!rendered) {
            print("  RESULT: ERROR (frame render failed: " + error.toStdString() + ")\n");
            printFailureReason(QStringLiteral("[flowfield-transient-mp4] A frame could not be rendered: %1").arg(error));
            return 2;
        }
        // A time is added only after its PNG exists, so the times match the files one to one and
        // their number is the count given to the encoder.
        times.push_back(frame.physicalTimeS);
    }
    const int written = static_cast<int>(times.size());
    print("  rendered " + std::to_string(written) + " frame PNG(s) at " + std::to_string(c.width) + "x"
          + std::to_string(c.height) + "\n");

    FlowfieldMp4Settings settings;
    settings.playbackFps = c.fps;
    // Both spellings mean the same pacing; any other word gives presentation pacing, as
    // readTransientMp4Lists has already refused unknown ones.
    const bool calibratedAsked = c.pacing == QLatin1String("calibrated") || c.pacing == QLatin1String("time-calibrated");
    settings.pacing = calibratedAsked ? FlowfieldMp4Pacing::TimeCalibrated : FlowfieldMp4Pacing::PresentationFps;
    settings.timeScale = transientMp4TimeScale(times, c.timeScale);
    // This is one frame at 120 fps, the top of the range accepted for --fps.
    settings.minFrameDurationS = 1.0 / 120.0;
    const QList<std::pair<QString, QString>> pairs = transientMp4ProvenancePairs(c, fieldWord, colormap);
    FlowfieldMp4Metadata metadata;
    for (const auto& p : pairs)
        metadata.append(qMakePair(p.first, p.second));

    QString reason;
    // Asked separately from the encoding so that a failure can be told apart: without an encoder
    // the run counts as skipped and returns 0, with one it is an error and returns 2. Encoding is
    // tried either way, and its own error text is printed.
    const bool encoderExists = flowfieldMp4EncoderAvailable(&reason);
    const FlowfieldMp4Result video = flowfieldEncodeTransientMp4(frames.path(), written, times, settings, outputPath, metadata);
    if (!video.ok) {
        print("  ENCODE FAILED: " + video.error.toStdString() + "\n");
        // The encoder short of memory is no video that failed its validation: the run ends as memory.
        endWhereMemoryRanOut(video);
        print(encoderExists ? "  RESULT: ERROR\n" : "  RESULT: SKIP (no video encoder)\n");
        if (encoderExists)
            printFailureReason(QStringLiteral("[flowfield-transient-mp4] The video could not be encoded: %1").arg(video.error));
        if (encoderExists && !video.encoderReason.isEmpty())
            printFailureReason(QStringLiteral("[flowfield-transient-mp4] ") + video.encoderReason);
        return encoderExists ? 2 : 0;
    }
    // The encoder may fall back from time-calibrated pacing. The names compared come from the
    // enum, not the user's word, so "time-calibrated" against "calibrated" is not reported as a
    // downgrade.
    const QString usedKey = flowfieldMp4PacingName(video.timeCalibrated ? FlowfieldMp4Pacing::TimeCalibrated
                                                                        : FlowfieldMp4Pacing::PresentationFps);
    const QString askedKey = flowfieldMp4PacingName(settings.pacing);
    std::string pacingLine = "\n  pacing: " + usedKey.toStdString();
    if (usedKey != askedKey)
        pacingLine += " (requested " + askedKey.toStdString() + "; downgraded — see sidecar)";
    pacingLine += " fps=" + std::to_string(c.fps) + " expected_duration=" + num(video.expectedDurationS) + "s"
                  + " physical_span=" + num(video.physicalTimeSpanS) + "s\n";
    print("  MP4 written: " + outputPath.toStdString() + " (" + std::to_string(QFileInfo(outputPath).size()) + " bytes)\n");
    // A failed sidecar is only reported; it does not change the return value. This text has no
    // line end of its own, because the pacing line printed next begins with one.
    print("  sidecar: "
          + (video.metadataWritten ? video.metadataPath.toStdString()
                                   : std::string("(sidecar write FAILED — no provenance file)")));
    print(pacingLine);
    print("  encoder: " + video.encoder.toStdString() + "\n");

    // The check reads the file itself instead of relying on the encoder's report. Both tests
    // require a readable file, and the frame test follows the pacing actually used, so a
    // downgraded video must hold every rendered frame.
    const Mp4Inspection file = inspectMp4(outputPath);
    const bool framesOk = file.ok && transientMp4FramesMatch(file.sampleCount, written, video.timeCalibrated);
    const bool durationOk = file.ok && transientMp4DurationMatches(file.durationS, video.expectedDurationS);
    print("  VALIDATION: frames=" + std::string(framesOk ? "OK" : "MISMATCH") + " (file " + std::to_string(file.sampleCount)
          + " vs rendered " + std::to_string(written) + ")" + " duration=" + (durationOk ? "OK" : "MISMATCH") + " (file "
          + num(file.durationS) + "s vs expected " + num(video.expectedDurationS) + "s, tol 10%+0.15s)" + " size="
          + std::to_string(file.width) + "x" + std::to_string(file.height) + "\n");
    print("  [" + fieldWord.toStdString() + "] " + (framesOk && durationOk ? "field OK" : "field VALIDATION-FAILED") + "\n");
    if (!(framesOk && durationOk))
        printFailureReason(QStringLiteral("[flowfield-transient-mp4] The %1 video was written but failed its validation "
                                          "(frames %2, duration %3).")
                               .arg(fieldWord, framesOk ? QStringLiteral("OK") : QStringLiteral("MISMATCH"),
                                    durationOk ? QStringLiteral("OK") : QStringLiteral("MISMATCH")));
    // The value 3 tells the caller that a video exists but did not match; the file and any sidecar
    // are left in place for inspection.
    return framesOk && durationOk ? 0 : 3;
}

}  // namespace thlm
