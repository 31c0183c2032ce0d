#pragma once

// Small hand-made results for the export tests: a structured rectangle with a state per cell.

#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/euler/euler_state.h"

#include <functional>

namespace thlm::test {

constexpr double kGamma = 1.4;
constexpr double kGas = 287.0;

// A valid, marched result over `mesh` whose cell c has the primitive state `state(cell)`.
inline EulerSolverResult resultOver(const FlowfieldMesh& mesh,
                                    const std::function<EulerPrimitiveState(const FlowfieldMeshCell&)>& state)
{
    EulerSolverResult r;
    r.valid = r.marched = r.converged = true;
    r.engineeringUsable = true;
    r.gamma = kGamma;
    r.gasConstantJKgK = kGas;
    r.resultState = QStringLiteral("Converged");
    for (const FlowfieldMeshCell& cell : mesh.cells)
        r.cellStates.push_back(primitiveToConserved(state(cell), kGamma));
    r.cellCount = static_cast<int>(r.cellStates.size());
    return r;
}

// Nozzle-exit integrals of the default engine's size: a 0.46903 m² exit at 0.841 MPa chamber
// pressure over a 0.010286 m² throat.
inline void giveNozzleExitIntegrals(EulerSolverResult& r, double vacuumThrustN, double massFlowKgS,
                                    double exitPressurePa)
{
    EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    e.available = true;
    e.isNozzleExit = true;
    e.areaM2 = 0.46903;
    e.vacuumThrustN = vacuumThrustN;
    e.massFlowKgS = massFlowKgS;
    e.massAvgPressurePa = exitPressurePa;
    e.referenceChamberPressurePa = 0.841e6;
    e.referenceThroatAreaM2 = 0.010286;
}

}  // namespace thlm::test
