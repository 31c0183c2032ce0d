/*
 * Fills in the records by hand, without running a solver or a mesher, so the benchmarks start from
 * the same data each time. The three functions do not depend on each other and return by value, so
 * each caller owns its copy. The figures are meant to agree across records: the outlet flow, the
 * exit-plane flow and the flow in each trust level are all 30.6 kg/s. A change to one of them
 * should be carried through to the others.
 */
#pragma once

// The fully populated plume-and-nozzle result, its mesh record and three captured mesh-trust
// levels that the status benchmarks refresh from.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_trust.h"

#include <vector>

namespace thlm::bench {

// Sets only summary fields and switches on the availability flags of the sections it fills. No
// cell states are added, so code that walks the cells needs a different fixture.
inline EulerSolverResult fullResult()
{
    EulerSolverResult r;
    r.valid = r.marched = r.converged = r.physical = true;
    r.convergenceReason = EulerConvergenceReason::Converged;
    r.residualQuality = QStringLiteral("good for broad trends");
    r.residualQualityDetail = QStringLiteral("State-scaled update fell below tolerance with a steady mass balance.");
    r.massBalanceSeverity = EulerMassBalanceSeverity::Good;
    r.massBalanceStatus = QStringLiteral("GOOD — mass imbalance <5%");
    r.massImbalanceFraction = 0.021;
    r.inletMassFlowKgS = 31.2;
    r.outletMassFlowKgS = 30.6;
    // Lies below the tolerance of 1e-5 on the next line, in keeping with the converged flags and
    // reason; the 4200 iterations are likewise under the cap.
    r.finalValue = 8e-6;
    r.tolerance = 1e-5;
    r.metricUsed = EulerConvergenceMetric::StateScaledUpdate;
    r.residualHistory.iterations = 4200;
    r.iterationCap = 150000;
    r.residualHistory.finalDensity = 3.2e-3;
    r.stopReason = QStringLiteral("convergence tolerance reached");
    r.plumeConvergenceClass = EulerPlumeConvergenceClass::Converging;
    r.plumeConvergenceClassText = QStringLiteral("converging");
    r.plumeConvergenceRecommendation = QStringLiteral("Run longer to settle the far plume.");
    r.recoverySuggestions = {QStringLiteral("Extend the farfield."), QStringLiteral("Refine the throat."),
                             QStringLiteral("Lower the CFL."), QStringLiteral("Use second order.")};
    r.warnings = {{QStringLiteral("Plume domain is short."), false}, {QStringLiteral("Growth ratio high."), false}};
    r.plumeDiagnosticsAvailable = true;
    r.expansionRegime = QStringLiteral("overexpanded");
    // Follows from the exit pressure below and standard ambient pressure: 1319 / 101325 is about
    // 0.013.
    r.exitToAmbientPressureRatio = 0.013;
    r.nozzleExitMach = 4.1;
    r.nozzleExitPressurePa = 1319.0;
    r.domainAdequacy = QStringLiteral("adequate");
    r.plumeLengthExitDiamActual = 6.0;
    r.quasi1dReference.comparison2dAvailable = true;
    r.quasi1dReference.exitMach2d = 4.08;
    r.quasi1dReference.exitPressure2dPa = 1350.0;
    // Matches the two Mach numbers: (4.1 - 4.08) / 4.1 is about 0.005.
    r.quasi1dReference.exitMachRelativeError = 0.005;
    r.wallSeparationScreen.available = true;
    r.wallSeparationScreen.flagged = true;
    r.wallSeparationScreen.onsetXOverL = 0.62;
    r.wallSeparationScreen.minDownstreamWallPressurePa = 1300.0;
    EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    e.available = e.isNozzleExit = e.ambientAvailable = true;
    e.areaM2 = 0.469;
    e.massFlowKgS = 30.6;
    e.vacuumThrustN = 16100.0;
    // Vacuum thrust less ambient pressure times exit area: 16100 - 47521 is about -31,400 N. The
    // negative value is intended to go with the negative cfAmbient below.
    e.ambientThrustN = 16100.0 - 101325.0 * 0.469;
    e.massAvgPressurePa = 1319.0;
    e.massAvgMach = 4.1;
    e.effectiveExhaustVelocityMS = 3300.0;
    // The exhaust velocity divided by standard gravity: 3300 / 9.80665 is about 336.5 s.
    e.equivalentVacuumIspS = 336.5;
    e.cfVacuum = 1.82;
    e.cfAmbient = -3.5;
    e.referenceChamberPressurePa = 0.841e6;
    e.referenceThroatAreaM2 = 0.0103;
    return r;
}

// Carries the cell count and quality figures only; the node and cell lists are not filled, so the
// size must be read from cellCount.
inline FlowfieldMesh meshRecord()
{
    FlowfieldMesh m;
    m.valid = true;
    m.cellCount = 132000;
    m.qualityOk = true;
    m.maxAspectRatio = 40.0;
    m.maxGrowthRatio = 1.3;
    m.throatAxialCells = 12;
    m.throatRadialCells = 64;
    m.fullExternalAmbientDomain = true;
    return m;
}

inline std::vector<MeshTrustLevel> levels()
{
    std::vector<MeshTrustLevel> out;
    for (int k = 0; k < 3; ++k) {
        MeshTrustQoiInputs q;
        // Thrust closes in on 16,000 N as the levels get finer: 16,040, then 16,020, then about
        // 16,013. The other two quantities do not change between levels.
        q.vacuumThrustN = {16000.0 + 40.0 / (k + 1), true};
        q.cfVacuum = {1.82, true};
        q.massFlowKgS = {30.6, true};
        // Doubles the axial count per level: 60, 120, 240. With a quarter as many radial cells the
        // totals are 900, 3600 and 14,400, four times more at each step.
        const int axial = 60 << k;
        out.push_back(makeMeshTrustLevel(QStringLiteral("level %1").arg(k), axial * (axial / 4), axial, axial / 4, true, false,
                                         true, false, false, q));
    }
    return out;
}

}  // namespace thlm::bench
