#pragma once

// The plain rules behind the 3-D run dialogs and their videos: file names, frame counts, the
// picture interval of a live video, the iteration count of an estimate and the start-up's timing
// sentence. Kept apart from the window so that they are tested without one.

#include <QString>

#include <cstddef>
#include <vector>

namespace thlm {

// The proposed video file name: the project name with every run of characters other than
// [A-Za-z0-9_-] made one "_" ("vehicle" when empty), then the kind's suffix ("_flight.mp4",
// "_startup.mp4", "_3d.mp4" for kinds 0, 1 and 2).
QString runVideoFileName(const QString& projectName, int kind);

// Frames of a one-solution video: length × rate rounded half away from zero, at least 2.
int steadyVideoFrames(double lengthS, int framesPerSecond);

// The settings dialog's description; `live` for a video drawn while the run solves.
QString videoDescriptionText(int frames, int framesPerSecond, bool live);

// The iterations a run through the flight is estimated at: the first instant gets the limit, each
// later one `perLater`.
double flightRunIterations(int instants, int perLater, int limit);

// Iterations for each later instant: the dialog's value when starting from the instant before,
// else the present 3-D result's count when positive, else the limit.
int flightRunIterationsPerLater(bool fromBefore, int dialogIterations, int presentIterations, int limit);

// The start-up dialog's timing sentence before the cost estimate: cells, one body length of travel
// in ms, the steps and their length in µs, and the fraction of a body length a step moves.
QString startUpTimingText(int cells, double bodyLengthM, double speedMS, double bodyLengths, int frames,
                          int stepsPerFrame);

// The flight track a live video's overlay draws: the samples from the first at or after lift-off
// (less 1e-9 s) up to and including the first at or after `lastTimeS`.
void flightTrackFor(const std::vector<double>& timeS, const std::vector<double>& altitudeM, double liftoffS,
                    double lastTimeS, std::vector<double>& trackTimeS, std::vector<double>& trackAltitudeM);

// The model number of a flow-model chooser row: 3 turbulent (2), 2 laminar (1), else inviscid (0).
int runModelOfRow(int row);

}  // namespace thlm
