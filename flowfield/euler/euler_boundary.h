#pragma once

// The ghost states that encode the boundary conditions of the labelled boundary faces. The
// boundary flux of a face is eulerHllFlux(interior, ghost, nx, nr, gamma) along its outward normal.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"

namespace thlm {

// Inlet: stagnation inflow from P0 and T0 with the interior pressure clamped to [0.05, 0.999]·P0.
// Outlet and Farfield: the interior state for supersonic outflow, otherwise the characteristic
// ghost where enabled and applicable, then ambient at rest (farfield inflow) or the pressure-outlet
// state. Wall: slip reflection. Axis and any other label: the interior state.
EulerPrimitiveState eulerBoundaryGhost(FlowfieldBoundaryLabel label, const EulerPrimitiveState& interior, double nx,
                                       double nr, const EulerSolverSettings& settings);

// The Riemann-invariant open-boundary ghost against the ambient at rest. False (ghost untouched)
// when it does not apply: no finite positive ambient, gamma <= 1, a non-physical interior, or an
// intermediate value that is not positive and finite.
bool characteristicFarfieldGhost(const EulerPrimitiveState& interior, double nx, double nr, double gamma,
                                 double ambientPressure, double ambientDensity, EulerPrimitiveState& ghost);

// The ambient state exists: p_a and T_a positive and finite and R > 0.
bool eulerAmbientAvailable(const EulerSolverSettings& settings);

}  // namespace thlm
