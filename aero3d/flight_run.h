#pragma once

// Runs: a sequence of solved 3-D flows on one mesh, through a flight (one steady solve per
// instant) or through a start-up (one time-accurate solve keeping a frame every few steps). Each
// frame keeps a shared picture, unless the run keeps only every n-th.

#include "aero3d/flight_instants.h"
#include "aero3d/flow_result.h"
#include "aero3d/scene.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace thlm {
struct FlightResult;
}

namespace thlm::aero3d {

enum class RunKind : int { Flight = 0, StartUp = 1, Steady = 2 };

struct FlightFrame {
    double timeS = 0.0;
    double altitudeM = 0.0;
    double mach = 0.0;
    double alphaDeg = 0.0;
    double airspeedMS = 0.0;
    double pressurePa = 0.0;
    double temperatureK = 0.0;
    double cgStationM = 0.0;
    double thrustN = 0.0;
    FlowSettings::Jet jet;
    std::shared_ptr<const Scene> scene;
    bool fromInstantBefore = false;
    bool converged = false;
    int iterations = 0;
    double updateRms = 0.0;
    double cn = 0.0;
    double ca = 0.0;
    double cm = 0.0;
    double xcpM = 0.0;
    double jetThrustN = 0.0;
    double seconds = 0.0;
    QString message;
};

struct RunOptions {
    int iterationsFromBefore = 0;
    std::shared_ptr<const FlowResult> startFrom;
    std::function<void(int index, const FlightFrame&)> onFrame;
    int pictureEvery = 1;
};

struct FlightRun {
    bool ok = false;
    QString message;
    RunKind kind = RunKind::Flight;
    std::shared_ptr<const Mesh> mesh;
    FlowModel model = FlowModel::Inviscid;
    double bodyTimeS = 0.0;
    bool fromSolvedFlow = false;
    bool solvedFlowConverged = false;
    int asked = 0;
    bool stopped = false;
    int iterationsFromBefore = 0;
    int fromInstantBeforeCount = 0;
    double timeStepS = 0.0;
    int relaxedSteps = 0;
    int steps = 0;
    std::vector<FlightFrame> frames;
    std::vector<double> flightTimeS;
    std::vector<double> flightAltitudeM;
    int convergedFrames = 0;
    double seconds = 0.0;

    // The memory the kept pictures hold.
    std::size_t bytes() const;
};

using RunProgress = std::function<bool(int, int, int, double)>;

FlightRun solveFlightRun(std::shared_ptr<const Mesh> mesh, const FlowSettings& settings,
                         const std::vector<FlightInstant>& instants, const FlightResult& flight,
                         const RunProgress& progress, const RunOptions& options);

FlightRun solveStartUpRun(std::shared_ptr<const Mesh> mesh, const FlowSettings& settings, double bodyLengths,
                          int frames, int stepsPerFrame, int innerIterations, const RunProgress& progress,
                          const RunOptions& options);

// Whether the picture of frame index is kept: every pictureEvery-th and the last asked.
bool keepsPicture(int index, int asked, int pictureEvery);

}  // namespace thlm::aero3d
