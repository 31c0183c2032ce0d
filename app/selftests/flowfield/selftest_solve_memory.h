#pragma once

// A mesh that memory ran out for, or a steady solve whose march could not allocate its working
// memory, gives no verdict on the flow: a self-test that failed its checks on that empty record
// would tell memory that ran out as physics.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"

namespace thlm {

// The record as it is; throws std::bad_alloc (the mode's memory failure) where memory ran out.
FlowfieldMesh throwIfOutOfMemory(FlowfieldMesh mesh);
EulerSolverResult throwIfOutOfMemory(EulerSolverResult result);

}  // namespace thlm
