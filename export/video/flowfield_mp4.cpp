/*
 * Makes an MP4 from a run's rendered frames, either numbered PNG files or pictures handed over by
 * a callback. Both public overloads lead into encodeTransient, which checks its input, works out
 * how long each frame shows, encodes into a hidden draft, reads the draft back and only then gives
 * it the output's name. The metadata sidecar comes last, as it describes the finished video. Each
 * failure before that returns a result with its error sentence set, and DraftFile removes the
 * draft.
 */
#include "export/video/flowfield_mp4.h"

#include "export/video/mp4_inspection.h"
#include "export/video/mp4_sidecar.h"
#include "export/video/plain_file.h"
#include "export/video/video_encoder.h"
#include "platform/atomic_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// The hidden file a video is made in, removed unless it took the output's name.
struct DraftFile {
    // An empty path means there is nothing to remove; clearing it is how a finished video is
    // released from the clean-up.
    QString path;
    ~DraftFile()
    {
        if (!path.isEmpty())
            removePlainFile(path);
    }
};

// Pads to five digits: 7 gives frame_00007.png. A longer number is not cut, so 123456 gives
// frame_123456.png.
QString frameFileName(int number)
{
    return QStringLiteral("frame_%1.png").arg(number, 5, 10, QLatin1Char('0'));
}

} // namespace

// The frame count must agree exactly, while the duration may differ by a quarter of the expected
// one or half a second, whichever is larger. For 10 s expected, 7.5 to 12.5 s passes; for 1 s the
// half second rules, so 0.5 to 1.5 s passes.
bool flowfieldMp4ReadBackMatches(double checkedDurationS, std::int64_t checkedFrameCount, double expectedDurationS,
                                 int frameCount)
{
    // Written as a negated comparison so that a NaN duration is refused too.
    if (!(checkedDurationS > 0.0) || checkedFrameCount != frameCount)
        return false;
    // With no usable expected duration, the matching frame count and a positive length are enough.
    if (!(expectedDurationS > 0.0))
        return true;
    return std::abs(checkedDurationS - expectedDurationS) <= std::max(0.25 * expectedDurationS, 0.5);
}

namespace {

// Both roads: the frame files of `framesFolder`, or the pictures `frames` hands over when it is given.
FlowfieldMp4Result encodeTransient(const QString& framesFolder, int frameCount,
                                   const std::vector<double>& physicalTimesS, const FlowfieldMp4Settings& settings,
                                   const QString& outputPath, const FlowfieldMp4Metadata& extraMetadata,
                                   const Mp4FrameSource& frames)
{
    FlowfieldMp4Result result;
    result.outputPath = outputPath;
    result.frameCount = frameCount;

    QString reason;
    // Runs before anything is created on disk, and notes in the result whether lack of memory was
    // the cause.
    if (!nativeVideoEncoderAvailable(&reason, &result.outOfMemory)) {
        result.error = reason;
        return result;
    }
    if (frameCount < 1) {
        result.error = QStringLiteral("No rendered frames to encode.");
        return result;
    }
    if (outputPath.trimmed().isEmpty()) {
        result.error = QStringLiteral("No output path was given for the MP4.");
        return result;
    }
    const QString folder = QFileInfo(outputPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("The MP4 output directory could not be created: %1").arg(folder);
        return result;
    }
    // Comes after the frameCount < 1 test, so the cast never sees a negative number. Equal sizes
    // also guarantee that front() and back() below have an element.
    if (physicalTimesS.size() != size_t(frameCount)) {
        result.error = QStringLiteral("Internal error: frame-time count (%1) does not match rendered frame count (%2).")
                           .arg(physicalTimesS.size())
                           .arg(frameCount);
        return result;
    }

    result.physicalTimeSpanS = frameCount == 1 ? 0.0 : physicalTimesS.back() - physicalTimesS.front();
    // Calibrated pacing needs the setting, a positive time span and a positive scale. If one is
    // lacking, as with a single frame whose span is 0, the video falls back to the constant frame
    // period.
    result.timeCalibrated = settings.pacing == FlowfieldMp4Pacing::TimeCalibrated && result.physicalTimeSpanS > 0.0
                            && settings.timeScale > 0.0;
    // At 25 frames per second the period is 0.04 s, so 50 uniformly paced frames are expected to
    // last 2 s.
    const double period = 1.0 / double(flowfieldMp4EffectivePlaybackFps(settings));
    const size_t count = size_t(frameCount);
    std::vector<double> durations(count, period);
    if (result.timeCalibrated) {
        for (size_t i = 0; i < count; ++i)
            durations[i] = flowfieldMp4TimeCalibratedFrameDurationS(physicalTimesS, i, count, settings);
    }
    double calibratedTotal = 0.0;
    for (double d : durations)
        calibratedTotal += d;
    result.expectedDurationS = result.timeCalibrated ? calibratedTotal : double(frameCount) * period;

    // Encoded and checked under a hidden name beside the output, which it replaces only once it has
    // passed: a video that fails its check never takes the place of an earlier one. The encoder
    // writes straight into it, so that one scratch file is all a clip makes.
    QString draftError;
    // Declared before the encode so that each return from here on removes the draft through its
    // destructor.
    DraftFile draft{reserveFileBeside(outputPath, QStringLiteral(".part"), draftError)};
    if (draft.path.isEmpty()) {
        result.error = QStringLiteral("MP4 encode failed: %1").arg(draftError);
        return result;
    }
    Mp4EncodeResult encoded;
    if (frames) {
        encoded = encodeMp4FramesInto(frames, durations, draft.path);
    } else {
        QList<QString> framePaths;
        framePaths.reserve(frameCount);
        const QDir folder(framesFolder);
        // The files are numbered from 1, not 0, and are listed in playing order to line up with
        // the durations.
        for (int number = 1; number <= frameCount; ++number)
            framePaths.append(folder.filePath(frameFileName(number)));
        encoded = encodeMp4Into(framePaths, durations, draft.path);
    }
    if (!encoded.ok) {
        result.error = QStringLiteral("MP4 encode failed: %1").arg(encoded.error);
        result.outOfMemory = encoded.outOfMemory;
        result.encoderReason = encoded.encoderReason;
        return result;
    }
    result.encoder = QStringLiteral("%1, %2 %3 x %4")
                         .arg(encoded.encoderName, encoded.codec)
                         .arg(encoded.width)
                         .arg(encoded.height);

    // Queried only after the encoder is done, because QFileInfo may cache what it reads, and an
    // earlier query could hold the size of the still empty draft.
    const QFileInfo produced(draft.path);
    if (!produced.isFile() || produced.size() <= 0) {
        result.error = QStringLiteral("The encoder reported success but no non-empty file was produced for %1.")
                           .arg(outputPath);
        return result;
    }

    const Mp4Inspection check = inspectMp4(draft.path);
    // Stored before the checks are judged, so a refused video still reports what was read from it.
    result.checkedDurationS = check.durationS;
    result.checkedFrameCount = check.sampleCount;
    if (!check.ok) {
        result.error = QStringLiteral("MP4 check failed: %1. The file was removed.").arg(check.error);
        return result;
    }
    if (!flowfieldMp4ReadBackMatches(check.durationS, check.sampleCount, result.expectedDurationS, frameCount)) {
        result.error = QStringLiteral("MP4 check failed: the file holds %1 s / %2 frames but the pacing expected "
                                      "%3 s / %4 frames. The file was removed.")
                           .arg(twoDecimals(check.durationS))
                           .arg(check.sampleCount)
                           .arg(twoDecimals(result.expectedDurationS))
                           .arg(frameCount);
        return result;
    }
    // Length and frame count can be right while the index points to the wrong place, so the layout
    // is tested separately.
    if (!check.boxesEndToEnd || !check.firstChunkInMediaData) {
        result.error = QStringLiteral("MP4 check failed: the file's index does not point into its media data, so it "
                                      "would not play. The file was removed.");
        return result;
    }
    result.fileCheck = QStringLiteral("checked from the file's index: duration %1 s, %2 frames")
                           .arg(twoDecimals(check.durationS))
                           .arg(check.sampleCount);

    // Taken while the draft still has its own name; the sidecar needs the size after the rename.
    const qint64 videoBytes = produced.size();
    QString replaceError;
    // If the replacement fails, the draft keeps its path and is removed on return.
    if (!replaceFileWith(draft.path, outputPath, replaceError)) {
        result.error = QStringLiteral("MP4 encode failed: %1").arg(replaceError);
        return result;
    }
    // The draft has become the output, so its destructor must no longer remove anything under the
    // old name.
    draft.path.clear();

    const QString sidecar = flowfieldMp4SidecarPath(outputPath);
    // Built once the encoder, duration and check entries are filled in. The metadata fields and ok
    // are set afterwards, so the text cannot rely on them.
    const QByteArray text =
        flowfieldMp4SidecarText(result, settings, videoBytes, physicalTimesS, extraMetadata);
    // A sidecar that cannot be written does not fail the video: ok still becomes true, with
    // metadataWritten false and an empty metadataPath.
    result.metadataWritten = writeSidecarFile(sidecar, text);
    result.metadataPath = result.metadataWritten ? sidecar : QString();

    result.ok = true;
    return result;
}

} // namespace

FlowfieldMp4Result flowfieldEncodeTransientMp4(const QString& framesFolder, int frameCount,
                                               const std::vector<double>& physicalTimesS,
                                               const FlowfieldMp4Settings& settings, const QString& outputPath,
                                               const FlowfieldMp4Metadata& extraMetadata)
{
    // The empty frame source selects the PNG files in encodeTransient.
    return encodeTransient(framesFolder, frameCount, physicalTimesS, settings, outputPath, extraMetadata, {});
}

FlowfieldMp4Result flowfieldEncodeTransientMp4(int frameCount, const Mp4FrameSource& frames,
                                               const std::vector<double>& physicalTimesS,
                                               const FlowfieldMp4Settings& settings, const QString& outputPath,
                                               const FlowfieldMp4Metadata& extraMetadata)
{
    // Refused here because encodeTransient would take an empty source as a request for frame files
    // and look for them with an empty folder name.
    if (!frames) {
        FlowfieldMp4Result result;
        result.outputPath = outputPath;
        result.frameCount = frameCount;
        result.error = QStringLiteral("No rendered frames to encode.");
        return result;
    }
    return encodeTransient(QString(), frameCount, physicalTimesS, settings, outputPath, extraMetadata, frames);
}

} // namespace thlm
