#pragma once

// What the resident-GPU RANS self-tests share: the turbulent settings of their marches and the
// field parity measures they print and gate on.

#include "app/modekit/flowfield_study_support.h"

#include "flowfield/euler/euler_solver_result.h"

#include <vector>

namespace thlm {

// The study's start field with the laminar transport of its engine, viscous terms on, `model`,
// fixed CFL 0.5 without a ramp, `iterations` at tolerance 1e-12 (every run marches to its cap) and
// `backend`.
EulerSolverSettings gpuTurbulenceMarchSettings(const FlowfieldStudyCase& study, FlowfieldTurbulenceModel model,
                                               EulerExecutionBackend backend, int iterations);

// Component `which` (0 ρ, 1 u_x, 2 u_r, 3 p) of every cell's primitive state.
std::vector<double> primitiveField(const EulerSolverResult& r, int which);

// max |gpu − cpu| / max(largest |cpu|, 1e-30); 1 when the sizes differ.
double fieldMaxRelative(const std::vector<double>& gpu, const std::vector<double>& cpu);
// sqrt(mean(((gpu − cpu)/qmax)²)) with qmax the largest |cpu| (at least 1e-300); 1 when the sizes differ.
double fieldRms(const std::vector<double>& gpu, const std::vector<double>& cpu);

// Both results valid with `cells` states and, when SST ran, k, ω and μ_t fields of that size.
bool fieldsComparable(const EulerSolverResult& gpu, const EulerSolverResult& cpu, std::size_t cells);

}  // namespace thlm
