#pragma once

// The per-cell gas state of the axisymmetric solver in its two forms, and the conversions between
// them for a calorically perfect gas of one ratio of specific heats. x is the axial, r the radial
// coordinate; SI units.

namespace thlm {

struct EulerPrimitiveState {
    double rho = 0.0;  // kg/m³
    double ux = 0.0;   // m/s
    double ur = 0.0;   // m/s
    double p = 0.0;    // Pa
};

struct EulerConservedState {
    double rho = 0.0;    // kg/m³
    double rhoUx = 0.0;  // kg/(m²·s)
    double rhoUr = 0.0;  // kg/(m²·s)
    double rhoE = 0.0;   // J/m³, p/(gamma-1) + ½·rho·|u|²
};

// The state handed to the views, the GPU buffers and the small solvers: the conserved record
// itself, so the two convert freely.
using EulerCellState = EulerConservedState;

// No checks.
EulerConservedState primitiveToConserved(const EulerPrimitiveState& w, double gamma);
// Velocities 0 when rho is exactly 0; a negative pressure comes back unchanged.
EulerPrimitiveState conservedToPrimitive(const EulerConservedState& u, double gamma);
// p/(rho·R); 0 when R or rho is not positive.
double eulerTemperature(const EulerPrimitiveState& w, double gasConstant);
// sqrt(gamma·p/rho); 0 when rho or p is not positive.
double eulerSoundSpeed(const EulerPrimitiveState& w, double gamma);
// rho and p finite and positive, both velocities finite: the one physicality test of the solver.
bool eulerStatePhysical(const EulerPrimitiveState& w);

}  // namespace thlm
