#pragma once

// Small hand-made results for the status-card tests.

#include "flowfield/euler/euler_solver_result.h"

namespace thlm::test {

// Valid, marched and converged with a good residual quality and mass balance: quality badge 1.
inline EulerSolverResult goodResult()
{
    EulerSolverResult r;
    r.valid = true;
    r.marched = true;
    r.converged = true;
    r.engineeringUsable = true;
    r.physical = true;
    r.convergenceReason = EulerConvergenceReason::Converged;
    r.residualQuality = QStringLiteral("good for broad trends");
    r.massBalanceSeverity = EulerMassBalanceSeverity::Good;
    r.massImbalanceFraction = 0.02;
    r.inletMassFlowKgS = 1.23;
    r.outletMassFlowKgS = 1.21;
    r.finalValue = 8e-6;
    r.tolerance = 1e-5;
    r.residualHistory.iterations = 4200;
    r.iterationCap = 150000;
    r.stopReason = QStringLiteral("convergence tolerance reached");
    r.quasi1dReference.comparison2dAvailable = true;
    r.quasi1dReference.exitMach2d = 3.42;
    r.quasi1dReference.exitPressure2dPa = 54213.0;
    r.quasi1dReference.exitMachRelativeError = 0.018;
    return r;
}

// A good result with nozzle-exit integrals: 1000 N in vacuum, 0.01 m² exit, 1 kg/s, exit pressure
// 5000 Pa, chamber 1 MPa, throat 0.001 m², and the given smallest divergent wall pressure.
inline EulerSolverResult nozzleResult(double minWallPressurePa)
{
    EulerSolverResult r = goodResult();
    EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    e.available = true;
    e.isNozzleExit = true;
    e.ambientAvailable = true;
    e.areaM2 = 0.01;
    e.massFlowKgS = 1.0;
    e.vacuumThrustN = 1000.0;
    e.massAvgPressurePa = 5000.0;
    e.equivalentVacuumIspS = 1000.0 / 9.80665;
    e.cfVacuum = 1.0;
    e.referenceChamberPressurePa = 1e6;
    e.referenceThroatAreaM2 = 0.001;
    r.wallSeparationScreen.minDownstreamWallPressurePa = minWallPressurePa;
    return r;
}

}  // namespace thlm::test
