#pragma once

// The launch video: the launch replay filmed with a set camera in five shots (the vehicle on the
// pad, the motor close in through the early burn, the vehicle to burnout, then the whole flight to
// the landing), every frame a launch picture saved as a PNG and the frames encoded to MP4 with
// its metadata sidecar. Runs on any thread and touches no widget.

#include "pages/flight/launch_picture.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

namespace thlm {

struct LaunchScene;

struct LaunchVideoSettings {
    int width = 1920;
    int height = 1080;
    int fps = 30;
    double durationS = 20.0;
    QString outputPath;  // absolute
    QString framesDir;   // empty: a temporary folder, removed afterwards
};

struct LaunchVideoResult {
    QString note;
    bool ok = false;
    QString error;
    bool outOfMemory = false;  // the error was the memory running out (a frame's picture, the encoder)
    // The encoder's own words behind `error` where its sentence leaves them out, for a caller that
    // reports them beside it.
    QString failureReason;
    QString path;
    int frames = 0;
};

enum class ShotCamera { WholeFlight = 0, Vehicle = 1, Motor = 2 };

struct LaunchVideoShot {
    double fromFraction = 0.0;
    double toFraction = 0.0;
    double fromTimeS = 0.0;
    double toTimeS = 0.0;
    ShotCamera cameraFrom = ShotCamera::Vehicle;
    ShotCamera cameraTo = ShotCamera::Vehicle;
    bool throughIgnition = false;
};

// max(round(duration × fps), 2), halves away from zero.
int launchVideoFrameCount(double durationS, int fps);

// The ratio frames are drawn at: max(height / 720, 1).
double launchVideoPixelRatio(int height);

// The ignition times of the scene's launch flow: 0, then each ignition instant later than the last.
std::vector<double> launchIgnitionTimes(const LaunchScene& scene);

// The five shots of the film.
std::vector<LaunchVideoShot> launchVideoShots(const LaunchScene& scene);

// The flight time and the shot of film fraction q (0 … 1).
double launchVideoTimeAt(const LaunchScene& scene, const std::vector<LaunchVideoShot>& shots, double q,
                         int* shotIndex = nullptr, double* shotProgress = nullptr);

LaunchCamera videoShotCamera(const LaunchScene& scene, ShotCamera kind, QSizeF frame, double timeS);

// The camera of frame fraction q: the shot's two cameras blended, the vehicle's offset from the
// centre moving linearly in pixels and the scale geometrically.
LaunchCamera launchVideoCameraAt(const LaunchScene& scene, const std::vector<LaunchVideoShot>& shots, QSizeF frame,
                                 double q);

// progress(done, total) after each saved frame; false stops with "Stopped.". Never throws.
LaunchVideoResult exportLaunchVideo(const LaunchScene& scene, const LaunchVideoSettings& settings,
                                    const std::function<bool(int, int)>& progress);

// A project name as the stem of a proposed file: each run of characters other than letters,
// digits, "_" and "-" becomes one "_"; "vehicle" when the name is empty.
QString videoFileStem(const QString& projectName);

}  // namespace thlm
