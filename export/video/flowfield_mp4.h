#pragma once

#include "export/video/video_encoder.h"

#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

// How the frames of a clip are timed.
enum class FlowfieldMp4Pacing {
    PresentationFps = 0,   // every frame for 1 / playback rate: "presentation-fps"
    TimeCalibrated = 1,    // every frame for its physical gap scaled to video time: "time-calibrated"
};

struct FlowfieldMp4Settings {
    int playbackFps = 24;                    // frames per second of video; below 1 taken as 1
    FlowfieldMp4Pacing pacing = FlowfieldMp4Pacing::PresentationFps;
    double timeScale = 0.0;                  // physical seconds per video second; 0 = none given
    double minFrameDurationS = 1.0 / 120.0;  // shortest time a time-calibrated frame is shown
};

// The outcome of one video encoding, as every video exporter reads it.
struct FlowfieldMp4Result {
    bool ok = false;                 // written, read back and every check passed
    QString outputPath;              // as passed in
    QString metadataPath;            // the sidecar, once written completely
    bool metadataWritten = false;
    bool timeCalibrated = false;     // the pacing actually used
    QString encoder;                 // "<encoder>, <codec> <w> x <h>" once encoded
    QString error;                   // one sentence on failure
    bool outOfMemory = false;        // the failure was the memory running out
    QString encoderReason;           // the encoder's own words behind `error` where it leaves them out
    int frameCount = 0;
    double physicalTimeSpanS = 0.0;
    double expectedDurationS = 0.0;
    double checkedDurationS = -1.0;  // read back from the file's index
    std::int64_t checkedFrameCount = -1;
    QString fileCheck;               // "checked from the file's index: ..." once the file passed
};

using FlowfieldMp4Metadata = QList<QPair<QString, QString>>;

// "time-calibrated" for TimeCalibrated, "presentation-fps" for anything else.
QString flowfieldMp4PacingName(FlowfieldMp4Pacing pacing);

// Whether videos can be written here; if not, the reason is filled, and `outOfMemory` says whether
// it was the memory to load the video libraries that ran out.
bool flowfieldMp4EncoderAvailable(QString* reason = nullptr, bool* outOfMemory = nullptr);

// The playback rate a setting stands for: playbackFps when at least 2, else 1.
int flowfieldMp4EffectivePlaybackFps(const FlowfieldMp4Settings& settings);

// How long frame `index` of the first `count` physical times is shown under time-calibrated
// pacing: the last for one playback period, the others for gap / time scale, at least the minimum.
double flowfieldMp4TimeCalibratedFrameDurationS(const std::vector<double>& physicalTimesS, size_t index,
                                                size_t count, const FlowfieldMp4Settings& settings);

// The video length the settings give, for previews before anything is rendered.
double flowfieldMp4ExpectedDurationSeconds(int frameCount, const std::vector<double>& physicalTimesS,
                                           const FlowfieldMp4Settings& settings);

// Whether a read-back agrees with the pacing: a positive duration, exactly the frame count, and a
// duration within max(25 %, 0.5 s) of the expected one when one is expected.
bool flowfieldMp4ReadBackMatches(double checkedDurationS, std::int64_t checkedFrameCount, double expectedDurationS,
                                 int frameCount);

// The one road from rendered frames (frame_00001.png, ... in `framesFolder`) to a checked MP4 with
// its ".metadata.txt" sidecar. A file that fails its read-back is removed before this returns; the
// frame files are never touched.
FlowfieldMp4Result flowfieldEncodeTransientMp4(const QString& framesFolder, int frameCount,
                                               const std::vector<double>& physicalTimesS,
                                               const FlowfieldMp4Settings& settings, const QString& outputPath,
                                               const FlowfieldMp4Metadata& extraMetadata);

// The same road for an exporter that still holds each picture when it has saved its frame file: the
// pictures come from `frames` as the encoder needs them, so that no frame is decoded again and the
// encoding can run while later frames are drawn. A clip stopped through `frames` leaves whatever was
// at the output path.
FlowfieldMp4Result flowfieldEncodeTransientMp4(int frameCount, const Mp4FrameSource& frames,
                                               const std::vector<double>& physicalTimesS,
                                               const FlowfieldMp4Settings& settings, const QString& outputPath,
                                               const FlowfieldMp4Metadata& extraMetadata);

} // namespace thlm
