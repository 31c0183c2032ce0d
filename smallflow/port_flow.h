#pragma once

// The flow in a solid motor's port at one burn instant: the problem (geometry and gas) taken from
// a solved motor, the port-and-nozzle mesh and the steady solve. The problem is built here; the
// mesher and the solver are not part of this build yet and answer so.

#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

// The port, the case and the nozzle of one burn instant, in metres and degrees.
struct PortGeometry {
    double portRadiusM = 0.0;
    double grainLengthM = 0.0;
    double caseRadiusM = 0.0;
    double throatRadiusM = 0.0;
    double expansionRatio = 0.0;
    double convergingHalfAngleDeg = 45.0;
    double divergingHalfAngleDeg = 15.0;
};

struct PortFlowSettings {
    double gamma = 0.0;
    double gasConstantJKgK = 0.0;  // 8314.46261815324 / molecular mass
    double injectedMassFlowKgS = 0.0;
    double gasTemperatureK = 0.0;
    double portLengthM = 0.0;
    double chamberPressurePa = 0.0;
    int maxIterations = 20000;
    double tolerance = 2e-7;
    double cfl = 20.0;
    std::optional<std::vector<EulerCellState>> initialState;
    // Called during the march with the iteration and the update RMS; false stops it.
    std::function<bool(int, double)> progress;
};

struct PortFlowInstant {
    bool ok = false;
    QString message;  // why there is no steady port flow at the point
    int point = -1;
    double timeS = 0.0;
    double webM = 0.0;
    double chamberPressurePa = 0.0;  // from the burn curve
    PortGeometry geometry;
    PortFlowSettings settings;
};

struct PortFlowResult {
    bool ok = false;  // a solution was produced
    bool converged = false;
    QString message;
    std::vector<EulerCellState> cells;
    int iterations = 0;
    double updateRms = 0.0;
    double injectedMassFlowKgS = 0.0;
    double outletMassFlowKgS = 0.0;
    double headEndPressurePa = 0.0;
    double maxPortMach = 0.0;
};

// The port-flow problem of burn point `point` of a solved solid motor, or the reason there is none.
PortFlowInstant portFlowInstant(const ProjectData& project, const EngineSolveResult& result, int point);
// The mesh of the port and nozzle.
FlowfieldMesh portMesh(const PortGeometry& geometry, int axialCells, int radialCells);
// The steady inviscid axisymmetric flow with wall mass injection. Never throws.
PortFlowResult solvePortFlow(const FlowfieldMesh& mesh, const PortFlowSettings& settings);

} // namespace thlm
