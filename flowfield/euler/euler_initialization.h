#pragma once

// The start of every steady march: each cell seeded from the quasi-one-dimensional reference (with
// an ambient plume outside the exit jet where the mesh has an open downstream domain), or from a
// previous state handed in as a warm start. The result is valid but "initialized, not marched".

#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <QString>

namespace thlm {

EulerSolverResult initializeEulerSolver(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                        const EulerSolverSettings& settings);

// The common failure form of a refused initialisation or set-up: not valid, not marched, no cell
// states, the sentence as status, explanation and blocking warning.
void failEulerInitialization(EulerSolverResult& result, const QString& sentence);

// Appends one message.
inline void appendEulerWarning(EulerSolverResult& result, const QString& message, bool blocking)
{
    result.warnings.push_back({message, blocking});
}

}  // namespace thlm
