#pragma once

// What the time-accurate self-tests share: the reference engine's nozzle case on the default mesh,
// its inviscid and turbulent march settings, and the two short marches of the step-controller
// checks.

#include "app/modekit/flowfield_study_support.h"
#include "flowfield/transient/transient_records.h"

#include <QString>

#include <vector>

namespace thlm {

// The default project solved, its default 120 x 32 mesh and the inviscid first-order Serial CPU
// settings started from the quasi-1D field at the project's ambient pressure and 288.15 K.
struct TransientSelftestCase {
    FlowfieldStudyCase study;
    FlowfieldMesh mesh;
    EulerSolverSettings inviscid;
};

TransientSelftestCase transientSelftestCase();

// The settings with a turbulence model, the laminar viscous switch on and the laminar transport
// model of the engine solve at viscosity exponent 0.66.
EulerSolverSettings transientModelSettings(const EulerSolverSettings& base, const EngineSolveResult& result,
                                           FlowfieldTurbulenceModel model);
EulerSolverSettings transientTurbulenceSettings(const EulerSolverSettings& base, const EngineSolveResult& result);

// A fixed step dt, cold start, target CFL 0.5, 300 steps, one frame every 300 steps, at most 2
// frames, with step history.
TransientSolveResult runStabilityTransient(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                           const EulerSolverSettings& settings, double dt);
// CFL-limited at target CFL 0.5, cold start, 200 steps, one frame every 200 steps, at most 2 frames,
// with step history.
TransientSolveResult runCflLimitedTransient(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                            const EulerSolverSettings& settings);

// True when no text claims a stable transient with active safeguards (exact case); also for none.
bool noneClaimsStableTransient(const std::vector<QString>& texts);

}  // namespace thlm
