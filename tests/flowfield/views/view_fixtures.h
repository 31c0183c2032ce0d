#pragma once

// Small hand-made inputs for the picture tests: a straight duct of stations and a structured
// single-block mesh over it with a chosen state per cell.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <functional>

namespace thlm::test {

inline constexpr double kGamma = 1.4;
inline constexpr double kGas = 287.0;

// Stations from x = 0 to length at a constant radius; Mach rises linearly from 0.2 to 2.2.
FlowfieldSolution ductSolution(double length, double radius, int stations = 21);

// ni × nj cells over [0, length] × [0, radius], numbered as the generator numbers a single block.
FlowfieldMesh ductMesh(double length, double radius, int ni, int nj);

// A valid marched result with the primitive state state(x, r) at every cell centre.
EulerSolverResult ductResult(const FlowfieldMesh& mesh,
                             const std::function<EulerPrimitiveState(double x, double r)>& state);

}  // namespace thlm::test
