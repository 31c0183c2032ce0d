#pragma once

// The burn video of a solved solid or hybrid motor: every choice of one video, and the exporter
// that solves and paints its instants. The exporter is not part of this build yet: it checks its
// inputs and then answers so.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/mesh/mesh_settings.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

struct BurnVideoSettings {
    int instants = 90;
    bool plume = true;
    int quickAxialCells = 120;
    int quickRadialCells = 40;
    int quickPlumeAxialCells = 300;
    double quickPlumeLengthExitDiameters = 6.0;
    double quickPlumeRadiusExitDiameters = 3.0;
    int quickBackend = 0;  // EulerExecutionBackend: 0 is "Auto: fastest verified path"
    int quickMaxIterations = 200000;
    double quickTolerance = 1e-4;
    bool usePageFlow = false;
    FlowfieldMeshSettings pageMesh;
    EulerSolverSettings pageSolver;
    bool solvePort = true;
    int startupFrames = 0;
    double startupDurationS = 0.0025;
    int ignitionInstants = 0;
    int portAxialCells = 200;
    int portRadialCells = 40;
    int portMaxIterations = 80000;
    int portThreads = 0;
    int palette = 9;  // "Blue-Orange (diverging, signed)"
    bool cleanFootage = false;
    double subsonicExponent = 0.5;
    double machScaleTop = 0.0;
    QColor cleanBackground = QColor(Qt::white);
    QColor cleanLineColour = QColor(0x1d, 0x1d, 0x1f);
    QSize frameSize = QSize(1920, 1080);
    int framesPerSecond = 30;
    QString outputPath;
    QString framesFolder;
};

// One frame's record: its instant and whether its solves converged.
struct BurnVideoFrame {
    double timeS = 0.0;
    bool nozzlePlumeConverged = false;
    bool portConverged = false;
};

struct BurnVideoResult {
    QString warning;
    bool ok = false;
    QString error;
    QString videoPath;
    QString metadataPath;
    int nozzlePlumeCells = 0;
    int portCells = 0;
    QString backendName;
    int nozzlePlumeConverged = 0;
    int portConverged = 0;
    double elapsedS = 0.0;
    std::vector<BurnVideoFrame> frames;
};

// (done, total, text) from the exporter's thread; false stops it with the error "Stopped.".
using BurnVideoProgress = std::function<bool(int, int, const QString&)>;

BurnVideoResult exportBurnVideo(const ProjectData& project, const EngineSolveResult& result,
                                const BurnVideoSettings& settings, const BurnVideoProgress& progress);

} // namespace thlm
