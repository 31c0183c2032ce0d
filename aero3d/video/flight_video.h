#pragma once

// A solved run as an MP4 video: every frame drawn with renderFlightFrame, saved as a PNG in a folder
// and encoded with its metadata sidecar. exportFlightVideo draws a finished run on several threads;
// LiveVideo (live_video.h) draws each frame while the run solves.

#include "aero3d/flight_run.h"
#include "aero3d/video/flight_frame.h"
#include "aero3d/view_options.h"

#include <QString>

#include <functional>

namespace thlm::aero3d {

struct FlightVideoSettings {
    QString outputPath;      // the MP4; empty refuses
    QString frameDirectory;  // the PNG frames; empty: a temporary folder removed afterwards
    int width = 1920;        // each side raised to at least 64
    int height = 1080;
    int framesPerSecond = 30;
    VideoOverlay overlay = VideoOverlay::Full;
    bool siUnits = true;
    bool noseUp = false;
    ViewOptions view;  // with the colour range and the start camera
    bool movingCamera = false;
    CameraPreset endCamera;  // the camera at the last frame
    int steadyFrames = 90;   // video frames of a one-steady-solution run
};

struct FlightVideoResult {
    QString note;  // a warning for a video that was made
    bool ok = false;
    QString error;
    QString videoPath;
    QString metadataPath;
    int frames = 0;
    double rangeLow = 0.0;
    double rangeHigh = 1.0;
    double seconds = 0.0;
};

// The largest side a video picture may have: frames are drawn at twice their size, on several
// threads at once, so a larger request would need gigabytes of memory for every worker.
inline constexpr int kFlightVideoMaxSide = 8192;

FlightVideoResult exportFlightVideo(const FlightRun& run, const FlightVideoSettings& settings,
                                    const std::function<bool(int done, int total)>& progress);

// The view of video frame index of count: the camera eased from the view's to the end camera when
// the settings ask for a moving camera.
ViewOptions videoViewAt(const FlightVideoSettings& settings, const ViewOptions& view, int index, int count);

// "frame_00001.png", ... in the folder, for the 0-based video frame index.
QString frameFilePath(const QString& folder, int index);

// How many workers draw the frames of a video: 1 below 3 hardware threads, else two fewer, at most 8.
int flightVideoWorkerCount(unsigned hardwareThreads);

}  // namespace thlm::aero3d
