#pragma once

// The steady axisymmetric Euler solver: one entry that checks its inputs, chooses its physics and
// execution backend, marches the field to a steady state in pseudo-time (first order or MUSCL, on
// one or all CPU cores) and returns the result record with its verdicts and their provenance.
// Blocked cases come back as data; nothing here throws.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

namespace thlm {

EulerSolverResult solveEuler(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                             const EulerSolverSettings& settings);

// How the CPU fans out, for the tests and benchmarks that pin it down. `solveEuler` uses the
// machine's hardware threads and the worker group.
struct EulerFanOutOptions {
    unsigned hardwareThreads = 0;  // 0: ask the platform
    bool spawnPerLoop = false;     // start and join threads in every loop (the reference form)
};

EulerSolverResult solveEuler(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                             const EulerSolverSettings& settings, const EulerFanOutOptions& fanOut);

struct FlowfieldGpuResidentOps;

// The same solve with the device layer's resident operations (flowfieldMetalResidentOps()): a case
// the Metal GPU is chosen for then marches resident on the device, checked against the CPU, and the
// CPU march takes over on any failed check. Without a device the result is solveEuler's.
EulerSolverResult solveEulerResident(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                     const EulerSolverSettings& settings, const FlowfieldGpuResidentOps& ops);

}  // namespace thlm
