#pragma once

// The video of a run drawn while the run solves: the run's onFrame option hands every frame over
// before its picture is dropped, each is drawn and saved at once, and finish encodes them. This is
// what lets runs on meshes too large to keep every picture have a video. Used from the one thread
// that solves the run.

#include "aero3d/video/flight_video.h"

#include <QElapsedTimer>
#include <QString>

#include <cstddef>
#include <memory>

class QTemporaryDir;

namespace thlm::aero3d {

class LiveVideo {
public:
    // run: what the frames need before they exist (kind, mesh, model, the flight's altitude curve).
    LiveVideo(const FlightVideoSettings& settings, FlightRun run, int framesExpected);
    ~LiveVideo();
    LiveVideo(const LiveVideo&) = delete;
    LiveVideo& operator=(const LiveVideo&) = delete;

    // Draws and saves one frame; ignored after an error and for a frame without its picture.
    void add(int index, const FlightFrame& frame);
    // Encodes what was saved, describing the finished run.
    FlightVideoResult finish(const FlightRun& run);

    const QString& error() const { return error_; }
    int framesWritten() const { return written_; }
    const QString& frameFolder() const { return folder_; }

private:
    FlightVideoSettings settings_;
    FlightRun run_;
    int expected_ = 1;
    int written_ = 0;
    QString folder_;
    QString error_;
    QString basis_;
    ViewOptions view_;
    std::unique_ptr<QTemporaryDir> temporary_;
    QElapsedTimer timer_;
};

// The picture interval of a run that makes its video while it solves: every k-th frame keeps its
// picture (26 bytes a cell), k chosen so that the kept pictures take at most about a quarter of
// the physical memory; 1 when the memory is unknown (0) or the run has no cells.
int liveVideoPictureInterval(std::size_t cells, int frames, double physicalMemoryBytes);

}  // namespace thlm::aero3d
