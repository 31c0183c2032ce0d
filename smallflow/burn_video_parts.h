#pragma once

// The steps of the burn-video exporter that live in files of their own: the port workers and
// their records, the motor outline and picture mapping, and the frames table and sidecar lines.

#include "export/video/flowfield_mp4.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/mesh/flow_source.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "smallflow/burn_video.h"
#include "smallflow/burn_video_frame.h"
#include "smallflow/flow_workers.h"
#include "smallflow/port_flow.h"

#include <atomic>
#include <vector>

namespace thlm {

struct EulerSolverResult;

// One instant's port flow, written by the one worker that owns the instant.
struct BurnVideoPortRecord {
    PortFlowInstant instant;
    FlowfieldMesh mesh;
    PortFlowResult result;
    double mach = 0.0;          // across the port's end
    double meanPressure = 0.0;  // across the port's end
};

// Starts the workers over contiguous ranges of the instants; false when one could not start.
bool startBurnVideoPortWorkers(const ProjectData& project, const EngineSolveResult& result,
                               const BurnVideoSettings& settings, const std::vector<int>& points,
                               std::vector<BurnVideoPortRecord>& records, std::atomic<int>& done, FlowWorkers& workers);
// The burnt web of the grain at an instant: the port flow's, or where the port flow was refused the
// burn curve's (a bore burnt out to the case has burnt its whole web); NaN when neither has one.
double burnVideoGrainWeb(const EngineSolveResult& result, const PortFlowInstant& instant);
// The worker count for n instants: `threads` when at least 1, else the hardware threads less two.
int burnVideoPortWorkerCount(int threads, unsigned hardware, int instants);

// The steady solver settings of one instant in the quick or the page's setup, before its starting
// state: the page's solver takes the instant's gas (and, viscous, its transport) and drops its
// callbacks; the quick setup ramps its CFL and stops early on a stagnating residual.
EulerSolverSettings burnVideoSteadySettings(const BurnVideoSettings& settings, const FlowSource& source,
                                            const FlowfieldSolution& reference, double ambientPressure);

// On a nozzle-only mesh, a chamber that feeds its nozzle at a low Mach number can meet the update
// test while gas still piles up in it or drains from it: its inflow then differs from its outflow by
// more than the 1 % that the solver's mass-balance hold allows a plume domain (a nozzle-only domain
// has no such hold). A solve that the instant's own continuations left valid but not converged,
// with its inflow and outflow more than 1 % apart (or their balance unknown), is unsettled: it goes
// on from its own result at a tolerance ten times tighter, at most twice, until it converges. A
// converged solve keeps its own, whatever its balance. Returns the tighter continuations run.
bool burnVideoChamberUnsettled(const EulerSolverResult& result, size_t meshCells);
int settleBurnVideoChamber(const FlowfieldMesh& mesh, const FlowfieldSolution& reference, EulerSolverSettings settings,
                           EulerSolverResult& result, int& iterations, const bool& stopped);

// The nozzle's exit plane in the quasi-one-dimensional field: its last station with a wall.
double burnVideoNozzleExitX(const FlowfieldSolution& reference);
// The solution of the instant before, brought to this instant's chamber (`from` and `to` hold the
// two chambers' gas). A steady nozzle flow of one Mach field scales with its chamber: pressure with
// the chamber pressure, temperature with the chamber temperature, velocity with its square root.
// Cells beyond the exit plane, where the ambient air sets the state, are kept as they were.
std::vector<EulerCellState> burnVideoWarmStart(const std::vector<EulerCellState>& previous, const FlowfieldMesh& mesh,
                                               double exitX, const EulerSolverSettings& from,
                                               const EulerSolverSettings& to);

// The outline from the port's geometry (with a port flow) or the nozzle contour (without).
MotorOutline burnVideoOutline(const ProjectData& project, const PortFlowInstant* port, const NozzleContourSpec& nozzle);
// The picture mapping of the frames, and the nozzle-and-plume field's shift and exit column.
struct BurnVideoMapping {
    FlowPictureFrame frame;
    double shift = 0.0;
    int exitColumn = 0;
};
BurnVideoMapping burnVideoMapping(const MotorOutline& outline, const PortFlowInstant* port, const NozzleContourSpec& nozzle,
                                  const FlowfieldMesh* plumeMesh, int width, int height, bool plain);

// The frames table's lines; false when the file could not be written whole.
struct BurnVideoTable {
    FlowPictureFrame frame;
    int width = 0;
    int height = 0;
    QString model;
    QString backend;
    double grainLength = 0.0;
    const MotorOutline* outline = nullptr;
    double shift = 0.0;
    double machTop = 0.0;
    std::vector<double> startUpTimes;
    double firstBurnPortRadius = 0.0;  // 0 without a port flow
    int firstBurn = 0;
    // Per instant, its port flow's web and bore radius: 0 where the instant has no port flow.
    std::vector<double> webs;
    std::vector<double> portRadii;
};
// Whole or not at all: a table that could not be written leaves the earlier file at the path as it
// was, since the video it describes stays until a new one is encoded.
bool writeBurnVideoTable(const QString& path, const BurnVideoTable& table, const std::vector<BurnVideoFrame>& frames);
// Once a new video is in place, an earlier table at its table's path described another video's frames;
// a folder there is left alone.
void removeEarlierBurnVideoTable(const QString& path);
QString burnVideoTablePath(const QString& outputPath);

}  // namespace thlm
