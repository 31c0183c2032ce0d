#pragma once

// The steady inviscid air flow over the vehicle's body of revolution at zero angle of attack: the
// body's sampled outline, a structured mesh around it with a sting of the base radius behind the
// base, the solve at one Mach number and the sweep over several with warm starts. Fins are not
// part of this flow.

#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

#include <functional>
#include <vector>

namespace thlm {

struct VehicleGeometry;

struct BodyProfile {
    std::vector<double> x;       // stations from the nose tip, m
    std::vector<double> radius;  // body radius at each station, m
    double length = 0.0;
    double referenceArea = 0.0;
    std::vector<double> joints;  // start station of every section after the first, in section order
};

struct BodyMeshSettings {
    int bodyCells = 240;
    int upstreamCells = 40;
    int downstreamCells = 60;
    int radialCells = 100;
    double upstreamLength = 0.5;    // body lengths
    double downstreamLength = 0.6;  // body lengths
    double outerRadius = 0.8;       // body lengths
    double firstCell = 0.002;       // fraction of the outer radius
};

struct BodyFlowSettings {
    double mach = 2.0;
    double pressure = 101325.0;
    double temperature = 288.15;
    int maxIterations = 20000;
    double tolerance = 1e-6;
    double maxCfl = 20.0;
    double freezeLimiterBelow = 1e-4;
    std::vector<EulerCellState> initialState;  // used only with exactly one state per mesh cell
    std::function<bool(int iteration, double update)> progress;
};

struct BodyFlowResult {
    bool ok = false;
    bool converged = false;
    QString message;
    std::vector<EulerCellState> cells;
    double gamma = 1.4;
    double gasConstant = 287.05307204706463;
    int iterations = 0;
    double update = 0.0;
    int limiterFrozenAt = -1;
    double seconds = 0.0;
    double freeStreamSpeed = 0.0;
    double dynamicPressure = 0.0;
    double freeStreamPressure = 0.0;
    // One entry per body wall face (not the sting), by increasing x.
    std::vector<double> wallX;
    std::vector<double> wallR;
    std::vector<double> wallCp;
    double pressureDrag = 0.0;  // on the reference area
};

struct BodyFlowSweepResult {
    bool ok = false;
    QString message;  // "Stopped." when stopped
    std::vector<double> machs;
    std::vector<BodyFlowResult> results;
};

BodyProfile bodyProfileOf(const VehicleGeometry& geometry, int count);
FlowfieldMesh bodyMesh(const BodyProfile& profile, const BodyMeshSettings& settings);
// The mesh must be the one bodyMesh made for the same profile.
BodyFlowResult solveBodyFlow(const FlowfieldMesh& mesh, const BodyProfile& profile, const BodyFlowSettings& settings);
// progress(index of the Mach number, count, iteration); false stops the sweep.
BodyFlowSweepResult solveBodyFlowSweep(const FlowfieldMesh& mesh, const BodyProfile& profile, const std::vector<double>& machs,
                                       const BodyFlowSettings& settings,
                                       const std::function<bool(int index, int count, int iteration)>& progress);

} // namespace thlm
