#pragma once

// The time-accurate march: the axisymmetric Euler equations, alone or with SA-noft2 or k-omega SST
// transport, advanced in physical time by first-order explicit forward Euler steps of one global
// dt (fixed, or recomputed every step from a target CFL). A step that leaves a non-physical state
// is rolled back and retried at half the dt. The march stores capped frames and a capped step
// history, reports each accepted step to a callback that may cancel, and never throws.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/transient/transient_records.h"
#include "flowfield/transient/transient_settings.h"

#include <functional>
#include <vector>

namespace thlm {

using TransientStepCallback = std::function<bool(const TransientStepRecord&)>;

// `cancelRequested`, when given, is also read between the rollback tries of one step, so that a
// long step can be abandoned: the run then ends as canceled after the last accepted step.
TransientSolveResult solveEulerTransient(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                         const EulerSolverSettings& steady, const TransientSolveSettings& transient,
                                         const TransientStepCallback& onStep,
                                         const std::vector<BcProfileBinding>& bindings,
                                         const std::function<bool()>& cancelRequested = {});

struct FlowfieldGpuResidentOps;

// The same march with the device layer's resident operations: an explicit Metal GPU request then
// runs GPU-resident (first-order inviscid), checked against the CPU before the first step.
TransientSolveResult solveEulerTransientResident(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                                 const EulerSolverSettings& steady,
                                                 const TransientSolveSettings& transient,
                                                 const TransientStepCallback& onStep,
                                                 const std::vector<BcProfileBinding>& bindings,
                                                 const FlowfieldGpuResidentOps& ops,
                                                 const std::function<bool()>& cancelRequested = {});

}  // namespace thlm
