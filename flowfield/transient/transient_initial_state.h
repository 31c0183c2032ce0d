#pragma once

// The pieces of the time-accurate march the page needs before a run: the t = 0 state (ambient gas at
// rest, or an explicit warm start from an earlier steady state), the first-order inviscid right-hand
// side with its per-cell spectral radius, and the explicit stable time step built from them.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/transient/transient_settings.h"

#include <QString>

#include <vector>

namespace thlm {

struct TransientInitialState {
    bool ok = false;
    QString status;  // the initial condition, or why it could not be built
    std::vector<EulerConservedState> state;  // one per cell; empty on failure
    bool warmStartUsed = false;
    QString warmStartSource;
    std::vector<QString> notes;  // copied into the run's warnings
};

// Per radian: V = max(A·r, 1e-30) from the planar area A and the centroid radius r.
struct TransientCellGeometry {
    std::vector<double> areaPlanar;
    std::vector<double> centroidR;
    std::vector<double> volume;
};

TransientCellGeometry transientCellGeometry(const FlowfieldMesh& mesh);

TransientInitialState initializeTransientState(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                               const EulerSolverSettings& settings, TransientInitialConditionMode mode);

// First-order HLL finite volume per radian: residual[i] is the net inflow of the four conserved
// quantities plus the hoop pressure source p·A; lambda[i] = Σ (|u·n| + a)·S over the cell's faces.
// Faces on the axis (S <= 0) carry nothing. Both outputs are resized to the cell count and zeroed.
void assembleTransientInviscidRhs(const std::vector<EulerFace>& faces, const std::vector<EulerPrimitiveState>& W,
                                  const std::vector<double>& areaPlanar, const EulerSolverSettings& settings,
                                  double gamma, std::vector<EulerConservedState>& residual,
                                  std::vector<double>& lambda);

// cfl · min V_i/λ_i over cells where both are finite and positive; 0 for a CFL that is not finite and
// positive, mismatched or empty vectors, or no usable cell.
double transientCflDt(const std::vector<double>& volume, const std::vector<double>& lambda, double cfl);

// The stable dt of the state the settings would start from; 0 whenever it cannot be formed. A CFL
// that is not finite and positive counts as 0.5.
double transientStableDtEstimate(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                 const EulerSolverSettings& steady, const TransientSolveSettings& transient, double cfl);
double transientStableDtEstimate(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                 const EulerSolverSettings& steady, double cfl);

// The cold-start turbulence seeds the march and the estimate share, from the cell's primitive
// state, laminar viscosity mu and the seeded k.
double transientSaSeed(double rho, double mu);
double transientSstSeedK(const EulerPrimitiveState& w);
double transientSstSeedOmega(double rho, double k, double mu);

// The open-boundary treatment the steady solver gives the same mesh: a characteristic outlet
// goes with the characteristic farfield of an open nozzle-exit domain.
void applyTransientBoundaryTreatment(EulerSolverSettings& settings, const FlowfieldMesh& mesh);

}  // namespace thlm
