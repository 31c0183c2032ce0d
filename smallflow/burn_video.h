#pragma once

// The burn video of a solved solid or hybrid motor: every choice of one video, what it reports of
// each frame, and the exporter that chooses the instants of the burn, solves the nozzle and plume
// (and, for a solid grain, the port) at each, draws the frames and encodes them with a frames table
// and the encoder's sidecar beside the MP4. A sequence of steady solutions, not a time-accurate
// simulation of the burn.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/mesh/flowfield_colormap.h"
#include "flowfield/mesh/mesh_settings.h"
#include "smallflow/flow_workers.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

struct BurnVideoSettings {
    int frames = 90;  // instants through the burn, 2 to 2000
    bool plume = true;
    int quickAxialCells = 120;
    int quickRadialCells = 40;
    int quickPlumeCells = 300;
    double quickPlumeLengthDe = 6.0;
    double quickPlumeRadiusDe = 3.0;
    int quickBackend = 0;  // EulerExecutionBackend: 0 is "Auto: fastest verified path"
    int quickMaxIterations = 200000;
    double quickTolerance = 1e-4;
    bool usePageSetup = false;
    FlowfieldMeshSettings pageMesh;
    EulerSolverSettings pageSolver;
    bool solvePort = true;
    int startUpFrames = 0;
    double startUpDurationS = 0.0025;
    int ignitionInstants = 0;
    int portAxialCells = 200;
    int portRadialCells = 40;
    int portMaxIterations = 80000;
    int threads = 0;  // port workers; below 1: the hardware threads less two
    FlowfieldColormap palette = FlowfieldColormap::BlueOrange;
    bool plainFootage = false;
    double machPower = 0.5;
    double machScaleTop = 0.0;  // at or below 1: chosen from the solutions
    QColor backgroundColor = QColor(Qt::white);
    QColor lineColor = QColor(0x1d, 0x1d, 0x1f);
    int width = 1920;
    int height = 1080;
    int fps = 30;
    QString outputPath;
    QString frameDir;  // empty: a temporary folder removed afterwards
    // Asked while a nozzle-and-plume solve runs (through the solver's own callback) and while the
    // ports are awaited; true stops the video as a false answer of the progress does, with no
    // progress line of its own. Empty: never asked.
    std::function<bool()> cancelled;
};

// One instant of the video (a default record has instant -1).
struct BurnVideoFrame {
    int instant = -1;
    double timeS = 0.0;
    double chamberPressurePa = 0.0;
    double thrustN = 0.0;
    int nozzlePlumeIterations = 0;
    bool nozzlePlumeConverged = false;
    QString nozzlePlumeReason;
    double nozzlePlumeSeconds = 0.0;
    bool portSolved = false;
    bool portConverged = false;
    QString portMessage;
    int portIterations = 0;
    double headEndPa = 0.0;
    double portExitMach = 0.0;
    double aftEndPa = 0.0;
};

struct BurnVideoResult {
    QString notice;  // a warning for a video that was written
    bool ok = false;
    QString error;
    // The system's own words behind `error` where it gave some (a frame that could not be saved, a
    // frame buffer the encoder would not give), for a caller that reports them beside it.
    QString failureReason;
    // The error was the memory running out: loading or running the encoder, a solve, or the port
    // workers refused their stacks.
    bool outOfMemory = false;
    QString videoPath;
    QString metadataPath;
    int nozzlePlumeCells = 0;
    int portCells = 0;
    QString backend;
    QString nozzlePlumeModel;
    int nozzlePlumeFramesConverged = 0;
    int portFramesConverged = 0;
    double elapsedS = 0.0;
    double machScaleTop = 0.0;
    int startUpFrames = 0;
    QString startUpText;
    std::vector<BurnVideoFrame> frames;  // ignition instants first, in video order
};

// (done, total, text) from the exporter's thread; false stops it with the error "Stopped.".
using BurnVideoProgress = std::function<bool(int, int, const QString&)>;

BurnVideoResult exportBurnVideo(const ProjectData& project, const EngineSolveResult& result,
                                const BurnVideoSettings& settings, const BurnVideoProgress& progress);
BurnVideoResult exportBurnVideoWithLimits(const ProjectData& project, const EngineSolveResult& result,
                                const BurnVideoSettings& settings, const BurnVideoProgress& progress,
                                const FlowWorkerLimits& limits);

// The instants of the video, ignition ones first, or an empty list with the refusal. `last` is the
// last steady burning point and `firstBurn` the position of the first burn instant.
struct BurnVideoInstants {
    std::vector<int> points;
    int firstBurn = 0;
    int lastSteady = -1;
    int firstSteady = -1;
};
BurnVideoInstants burnVideoInstants(const ProjectData& project, const EngineSolveResult& result, int frames,
                                    int ignitionInstants, QString& refusal);
// max(⌈2·M⌉/2, 1.5), or the given top when it is above 1.
double burnVideoMachScaleTop(double givenTop, double largestMach);

} // namespace thlm
