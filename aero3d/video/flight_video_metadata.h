#pragma once

// The run's lines of the video's metadata sidecar and the one encoding step that both the finished-run
// export and the live video end with.

#include "aero3d/video/flight_video.h"
#include "export/video/flowfield_mp4.h"

#include <QElapsedTimer>

#include <vector>

namespace thlm::aero3d {

// The times of the video frames: i / rate for one steady solution, else each run frame's time.
std::vector<double> flightVideoFrameTimes(const FlightRun& run, const FlightVideoSettings& settings, int frames);

// The run-specific key and value pairs, in the sidecar's order.
FlowfieldMp4Metadata flightVideoMetadata(const FlightRun& run, const FlightVideoSettings& settings,
                                         const ViewOptions& view, int frames, const QString& rangeBasis);

// Encodes the frames in the folder with the pairs above and fills the result from the encoder's.
void writeFlightVideoMetadata(FlightVideoResult& result, const FlightRun& run, const FlightVideoSettings& settings,
                              const ViewOptions& view, const QString& folder, int frames, const QString& rangeBasis,
                              const QElapsedTimer& timer);

// The playback rate a frame rate is encoded at: limited to 1 ... 120.
int flightVideoPlaybackFps(int framesPerSecond);

}  // namespace thlm::aero3d
