#pragma once

// Measures of a state while it is marched: the boundary mass-imbalance fraction, the live outlet
// monitors, and the least stagnation window for a cell count. They visit each boundary face once
// and allocate nothing; a measure that cannot be formed is NaN.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"

#include <vector>

namespace thlm {

struct EulerOutletMonitors {
    double outletMomentumFluxN = 0.0;  // axial momentum flux including pressure
    double outletMassFlowKgS = 0.0;
    double outletMeanPressurePa = 0.0;  // area-weighted
    double peakMach = 0.0;              // over all cells
};

// |outflow − inflow| / |inflow| over the boundary faces, flows from the HLL flux against each
// face's ghost state; NaN when the inlet carries no flow.
double boundaryMassImbalanceFraction(const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& w,
                                     double gamma, const EulerSolverSettings& settings);
double boundaryMassImbalanceFractionU(const EulerConnectivity& connectivity, const std::vector<EulerConservedState>& u,
                                      double gamma, const EulerSolverSettings& settings);

EulerOutletMonitors computeEulerLiveOutletMonitors(const EulerConnectivity& connectivity,
                                                   const std::vector<EulerPrimitiveState>& w, double gamma,
                                                   const EulerSolverSettings& settings);

// round(15·sqrt(cells)) kept within [2000, 120000]; 2000 for no cells.
int meshAwareStagnationWindowFloor(int cellCount);

}  // namespace thlm
