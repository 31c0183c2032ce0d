/*
 * Draws a video while its run is still being solved. The constructor checks the settings and
 * prepares a folder, add draws and saves one picture per solved frame and then lets its scene go,
 * and finish encodes the folder. The first failure is kept in error_: later add calls then do
 * nothing and finish returns that text.
 */
#include "aero3d/video/live_video.h"

#include "aero3d/video/flight_video_metadata.h"
#include "export/video/flowfield_mp4.h"
#include "platform/drawing_picture.h"
#include "platform/picture_file.h"
#include "platform/process_scratch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

int liveVideoPictureInterval(std::size_t cells, int frames, double physicalMemoryBytes)
{
    // Written as a negated comparison so that a NaN memory size also gives 1.
    if (!(physicalMemoryBytes > 0.0) || cells == 0 || frames < 1)
        return 1;
    const double need = static_cast<double>(cells) * 26.0 * frames;
    // Rounded up to stay within the quarter: 10 million cells and 100 frames need 26 GB, and with
    // 16 GB of memory 26 / 4 = 6.5 gives every 7th frame.
    const double k = std::ceil(need / (0.25 * physicalMemoryBytes));
    if (!(k >= 2.0))
        return 1;
    return k >= frames ? frames : static_cast<int>(k);
}

LiveVideo::LiveVideo(const FlightVideoSettings& settings, FlightRun run, int framesExpected)
    : settings_(settings), run_(std::move(run)), expected_(std::max(1, framesExpected))
{
    timer_.start();
    // Frames that came with the run are dropped; run_ collects those handed to add and counts
    // their convergence from zero.
    run_.frames.clear();
    run_.ok = true;
    run_.convergedFrames = 0;
    QString reason;
    if (settings_.outputPath.isEmpty()) {
        error_ = QStringLiteral("No output file.");
        return;
    }
    // Small sides are raised to 64 while large ones are refused. add repeats the same raise, so
    // the two must change together.
    const int width = std::max(64, settings_.width);
    const int height = std::max(64, settings_.height);
    if (width > kFlightVideoMaxSide || height > kFlightVideoMaxSide) {
        error_ = QStringLiteral("The video size %1 x %2 pixels is too large; each side can be at most %3 pixels.")
                     .arg(width)
                     .arg(height)
                     .arg(kFlightVideoMaxSide);
        return;
    }
    if (!flowfieldMp4EncoderAvailable(&reason)) {
        error_ = reason;
        return;
    }
    if (!settings_.frameDirectory.isEmpty()) {
        folder_ = settings_.frameDirectory;
        if (!QDir().mkpath(folder_)) {
            error_ = QStringLiteral("The frame directory could not be created: %1.").arg(folder_);
            return;
        }
    } else {
        // The temporary folder is deleted with this object, so finish must run before that; a
        // folder named in the settings stays.
        temporary_ = std::make_unique<QTemporaryDir>(scratchFolderTemplate());
        if (!temporary_->isValid()) {
            error_ = QStringLiteral("No temporary directory for the frames.");
            return;
        }
        folder_ = temporary_->path();
    }
    view_ = settings_.view;
    basis_ = QStringLiteral("the range the 3-D view drew with when the video was set up");
}

// Defined here because the header only declares QTemporaryDir, and unique_ptr needs the full type
// to delete it.
LiveVideo::~LiveVideo() = default;

void LiveVideo::add(int index, const FlightFrame& frame)
{
    if (!error_.isEmpty() || !frame.scene)
        return;
    // The range is settled once and autoRange switched off, so a colour means the same value in
    // later frames.
    if (view_.autoRange) {
        double low = 0.0, high = 1.0;
        frame.scene->valueRange(view_, low, high);
        view_.rangeMin = low;
        view_.rangeMax = high;
        view_.autoRange = false;
        basis_ = QStringLiteral("the first frame's 2nd to 98th percentile, held for the whole video");
    }
    run_.frames.push_back(frame);
    if (frame.converged)
        ++run_.convergedFrames;
    const QSize size(std::max(64, settings_.width), std::max(64, settings_.height));
    // The camera follows the caller's index, but the file number below follows written_, so a
    // skipped frame leaves no gap in the file names.
    const ViewOptions eased = videoViewAt(settings_, view_, index, expected_);
    const QImage image = renderFlightFrame(run_, static_cast<int>(run_.frames.size()) - 1, size, eased, settings_.overlay,
                                           settings_.siUnits, settings_.noseUp);
    // The live video keeps no picture: that is what lets a large mesh have a video.
    run_.frames.back().scene.reset();
    const QString path = frameFilePath(folder_, written_);
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);  // null stays null
    if (opaque.isNull())
        error_ = pictureMemorySentence(QStringLiteral("A frame"));
    else if (savePictureFile(opaque, path, "PNG"))
        ++written_;
    else
        error_ = QStringLiteral("A frame could not be written to %1.").arg(folder_);
}

FlightVideoResult LiveVideo::finish(const FlightRun& run)
{
    FlightVideoResult result;
    result.rangeLow = view_.rangeMin;
    result.rangeHigh = view_.rangeMax;
    if (!error_.isEmpty()) {
        result.error = error_;
        result.seconds = timer_.elapsed() / 1000.0;
        return result;
    }
    if (written_ == 0) {
        result.error = QStringLiteral("No frame was solved.");
        result.seconds = timer_.elapsed() / 1000.0;
        return result;
    }
    // A copy, because its frame list is fitted to the saved pictures: 12 frames with 10 written
    // are cut to the first 10.
    FlightRun finished = run;
    if (finished.frames.size() > static_cast<size_t>(written_))
        finished.frames.resize(static_cast<size_t>(written_));
    else if (finished.frames.size() < static_cast<size_t>(written_))
        finished.frames = run_.frames;  // each saved frame needs its time in the video
    for (FlightFrame& frame : finished.frames)
        frame.scene.reset();
    // Passes view_ rather than settings_.view, since view_ holds the range the frames were drawn
    // with.
    writeFlightVideoMetadata(result, finished, settings_, view_, folder_, written_, basis_, timer_);
    return result;
}

}  // namespace thlm::aero3d
