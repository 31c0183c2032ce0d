#pragma once

// The flows of a solved and flown solid or hybrid motor through its burn, for the launch replay:
// the nozzle-and-plume flow at each chosen burn instant against the ambient pressure the vehicle
// meets then, the port flow of a solid grain at the same instants, and the air over the body at a
// spread of flight Mach numbers. The nozzle solves run on the calling thread; the port flows on a
// pool of workers and the air flows on one more, all joined before the call returns.

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "smallflow/body_flow.h"
#include "smallflow/flow_workers.h"

#include <QString>

#include <functional>
#include <vector>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

struct LaunchFlowSettings {
    int burnInstants = 36;    // fewer than 2 counts as 2
    int ignitionInstants = 10;
    int nozzleAxialCells = 120;
    int nozzleRadialCells = 100;
    int plumeAxialCells = 300;
    double plumeLength = 6.0;     // exit diameters
    double farfieldRadius = 3.0;  // exit diameters
    int portAxialCells = 160;
    int portRadialCells = 32;
    EulerExecutionBackend backend = EulerExecutionBackend::Auto;
    int airMachs = 10;  // at most 0: no air flows; 1 counts as 2
    BodyMeshSettings airMeshSettings{160, 30, 40, 70, 0.5, 0.6, 0.8, 0.002};
};

// The lighter set of the flight-page capture.
LaunchFlowSettings launchFlowCaptureSettings();

struct LaunchFlowInstant {
    double time = 0.0;
    int burnPoint = -1;
    bool ignition = false;
    double ambientPressure = 0.0;
    std::vector<EulerCellState> nozzleCells;
    bool nozzleConverged = false;
    bool portSolved = false;
    bool portConverged = false;
    FlowfieldMesh portFlowMesh;
    std::vector<EulerCellState> portCells;
    double portGamma = 0.0;
    double portMassFlow = 0.0;
};

struct LaunchAirFlow {
    double mach = 0.0;
    bool converged = false;
    std::vector<EulerCellState> cells;  // on LaunchFlow::airMesh; empty when the solve failed
    double freeStreamPressure = 0.0;
    double dynamicPressure = 0.0;
};

struct LaunchFlow {
    bool ok = false;
    QString message;
    bool outOfMemory = false;  // the message is memory that ran out (a worker refused its stack, a solve)
    bool solid = false;
    FlowfieldMesh nozzleMesh;
    double nozzleGamma = 0.0;
    double throatX = 0.0;
    double exitX = 0.0;
    double portThroatX = 0.0;  // 0 when no port flows were started
    double machScaleMax = 0.0;
    int nozzleConverged = 0;
    int portsSolved = 0;
    int portsConverged = 0;
    std::vector<LaunchFlowInstant> instants;
    FlowfieldMesh airMesh;
    BodyProfile bodyProfile;
    double airGamma = 1.4;
    std::vector<LaunchAirFlow> airFlows;  // increasing Mach number
    double airCpRange = 0.0;
};

// (done, total, text) on the calling thread; false stops the call with "Stopped.".
using LaunchFlowProgress = std::function<bool(int done, int total, const QString& text)>;

LaunchFlow solveLaunchFlow(const ProjectData& project, const EngineSolveResult& solve, const LaunchFlowSettings& settings,
                           const LaunchFlowProgress& progress);
LaunchFlow solveLaunchFlowWithLimits(const ProjectData& project, const EngineSolveResult& solve, const LaunchFlowSettings& settings,
                           const LaunchFlowProgress& progress, const FlowWorkerLimits& limits);

// The steps of the call that the tests pin down on their own.
struct LaunchInstantChoice {
    int point = -1;
    bool ignition = false;
};
// The burn instants (and the ignition ones before them), or an empty list with the refusal.
std::vector<LaunchInstantChoice> launchFlowInstants(const ProjectData& project, const EngineSolveResult& solve,
                                                    const LaunchFlowSettings& settings, QString& refusal);
// ⌈2·M⌉/2, at least 1.5.
double launchMachScaleMax(double largestConvergedMach, double largestMach);
// The air Mach numbers for a flight whose highest Mach number is maxMach; empty for airMachs ≤ 0.
std::vector<double> launchAirMachs(int airMachs, double maxMach);
// The port worker count for n instants on a machine with `hardware` threads.
int launchPortWorkerCount(unsigned hardware, int instants);

}  // namespace thlm
