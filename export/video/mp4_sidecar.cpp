/*
 * Builds and writes the text file that accompanies a video: key=value lines followed by a table of
 * frame numbers and physical times. The text is put together in memory from the encoding result,
 * the settings and the caller's extra pairs, then written in one go. The result decides which
 * pacing is described, while the settings supply the rates and limits behind it.
 */
#include "export/video/mp4_sidecar.h"

#include "export/video/plain_file.h"
#include "platform/atomic_file.h"

#include <QFileInfo>

namespace thlm {

namespace {

void addLine(QByteArray& text, const QString& key, const QString& value)
{
    text += key.toUtf8();
    text += '=';
    text += value.toUtf8();
    text += '\n';
}

// Six decimals in exponent form, so 0.0125 becomes 1.250000e-02 and very small times keep their
// digits.
QString exponent6(double value)
{
    return QString::number(value, 'e', 6);
}

} // namespace

QString flowfieldMp4SidecarPath(const QString& videoPath)
{
    return videoPath + QStringLiteral(".metadata.txt");
}

QByteArray flowfieldMp4SidecarText(const FlowfieldMp4Result& result, const FlowfieldMp4Settings& settings,
                                   qint64 videoBytes, const std::vector<double>& physicalTimesS,
                                   const FlowfieldMp4Metadata& extraMetadata)
{
    QByteArray text;
    // Only the file name goes in, without its folder.
    addLine(text, QStringLiteral("video"), QFileInfo(result.outputPath).fileName());
    addLine(text, QStringLiteral("output_bytes"), QString::number(videoBytes));
    // Taken from the result, not the settings, because a request for time-calibrated pacing may
    // have ended as presentation fps.
    const FlowfieldMp4Pacing used =
        result.timeCalibrated ? FlowfieldMp4Pacing::TimeCalibrated : FlowfieldMp4Pacing::PresentationFps;
    addLine(text, QStringLiteral("pacing"), flowfieldMp4PacingName(used));
    // Written only when the request and the outcome differ, so the reader learns why the pacing is
    // not the one asked for.
    if (settings.pacing == FlowfieldMp4Pacing::TimeCalibrated && !result.timeCalibrated)
        addLine(text, QStringLiteral("pacing_downgrade"),
                QStringLiteral("time-calibrated was requested but the clip's physical time span is not positive "
                               "(or no time scale was given); encoded as presentation fps instead."));
    // Also given for time-calibrated clips, whose last frame is still shown for one playback
    // period.
    addLine(text, QStringLiteral("playback_fps"), QString::number(flowfieldMp4EffectivePlaybackFps(settings)));
    if (result.timeCalibrated) {
        addLine(text, QStringLiteral("pacing_note"),
                QStringLiteral("TIME-CALIBRATED: each video frame is displayed for its physical time gap divided by "
                               "time_scale_s_phys_per_s_video (per-frame durations; minimum displayed duration %1 s).")
                    .arg(QString::number(settings.minFrameDurationS, 'f', 6)));
        addLine(text, QStringLiteral("time_scale_s_phys_per_s_video"), exponent6(settings.timeScale));
    } else {
        addLine(text, QStringLiteral("pacing_note"),
                QStringLiteral("PRESENTATION: frames are uniformly spaced at playback_fps regardless of the physical "
                               "time between saved frames. NOT time-calibrated."));
    }
    addLine(text, QStringLiteral("frame_count"), QString::number(result.frameCount));
    addLine(text, QStringLiteral("physical_time_span_s"), exponent6(result.physicalTimeSpanS));
    addLine(text, QStringLiteral("expected_video_duration_s"), exponent6(result.expectedDurationS));
    addLine(text, QStringLiteral("encoder"), result.encoder);
    addLine(text, QStringLiteral("file_check"), result.fileCheck);
    // The caller's pairs keep their order and any repeated keys, and must come before the table,
    // whose rows have no key.
    for (const auto& [key, value] : extraMetadata)
        addLine(text, key, value);
    addLine(text, QStringLiteral("manifest_columns"), QStringLiteral("video_frame,physical_time_s"));
    for (size_t i = 0; i < physicalTimesS.size(); ++i) {
        // Rows count from 1, like the frame files: a first time of 0.5 s gives 1,5.000000000e-01.
        // There is one row for each physical time passed in, whatever frame_count says.
        text += QByteArray::number(qulonglong(i + 1));
        text += ',';
        text += QString::number(physicalTimesS[i], 'e', 9).toUtf8();
        text += '\n';
    }
    return text;
}

bool writeSidecarFile(const QString& path, const QByteArray& bytes)
{
    // Written beside the target and renamed over it only when complete. A sidecar that could not
    // be written is not left describing a video it does not belong to.
    QString error;
    if (writeFileAtomically(path, bytes, error))
        return true;
    // An earlier sidecar may still be here after a failed write, and it would describe the
    // previous video.
    removePlainFile(path);
    return false;
}

} // namespace thlm
