#pragma once

// The settings of one steady axisymmetric solve with their defaults, and the snapshot handed to the
// live-statistics callback while the march runs. The solver copies the settings and never changes
// the caller's record.

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <QString>

#include <functional>
#include <vector>

namespace thlm {

struct FlowfieldSolution;

struct EulerLiveStats {
    int iteration = 0;
    double measure = 0.0;
    double tolerance = 0.0;
    double cfl = 0.0;
    double updateDensity = 0.0;
    double updateMomentum = 0.0;
    double updateEnergy = 0.0;
    double updateMax = 0.0;
    double densityResidual = 0.0;     // raw RMS on the CPU march
    double totalResidual = 0.0;       // raw RMS on the CPU march
    double turbulenceResidual = 0.0;  // NaN without a transported turbulence model
    double massImbalance = 0.0;       // NaN until first computed
    double outletMomentumFluxN = 0.0;
    double outletMassFlowKgS = 0.0;
    double outletMeanPressurePa = 0.0;
    double peakMach = 0.0;
    bool monitorsFresh = false;  // the four outlet monitors were computed for this sample
};

struct EulerSolverSettings {
    // Gas model and boundary values.
    double gamma = 0.0;
    double gasConstantJKgK = 0.0;
    double chamberTotalPressurePa = 0.0;
    double chamberTotalTemperatureK = 0.0;
    double ambientPressurePa = 0.0;  // not positive and finite: no ambient state
    double ambientTemperatureK = 0.0;
    int farfieldBc = 0;                // subsonic Farfield faces: 0 characteristic, 1 reflective pressure outlet
    bool characteristicOutlet = false;  // the solver sets this in its own copy
    // March.
    double cfl = 0.5;
    int maxIterations = 50000;
    double tolerance = 1e-4;
    EulerConvergenceMetric convergenceMetric = EulerConvergenceMetric::RawRhsL2;
    EulerAccuracy accuracy = EulerAccuracy::FirstOrder;
    bool passiveScalar = false;
    EulerLimiter limiter = EulerLimiter::Minmod;
    double slopeScale = 1.0;
    double startCfl = 0.0;
    int cflRampIterations = 0;
    bool adaptiveCfl = false;
    EulerStagnationPolicy stagnationPolicy = EulerStagnationPolicy::StopEarly;
    EulerExecutionBackend backend = EulerExecutionBackend::SerialCpu;
    int gpuCheckInterval = 0;
    bool gpuFinalCheck = false;
    int gpuCheckSamples = 4;
    bool forceGpuCheckFailure = false;
    bool forceGpuSaCheckFailure = false;
    bool forceGpuBudgetGuard = false;
    int stagnationWindow = 3000;
    bool meshAwareStagnationFloor = false;
    bool ransFullConvergence = false;
    double stagnationImprovementFactor = 0.999;
    int cflFloorStallWindow = 10000;
    double divergenceGuard = 1e8;
    bool positivityRecovery = true;
    int positivityMaxCuts = 8;
    bool forcePositivityCut = false;
    std::vector<EulerConservedState> initialState;  // warm start: one physical state per cell
    QString strategyLabel;
    // (iteration count, convergence measure, normalised total residual, CFL); false cancels.
    std::function<bool(int, double, double, double)> progressCallback;
    std::function<void(const EulerLiveStats&)> liveStatsCallback;
    // Viscous terms and turbulence.
    bool viscous = false;
    int wallThermal = 0;  // 0 adiabatic, 1 fixed wall temperature
    double wallTemperatureK = 0.0;
    double powerLawOmega = 0.66;
    ViscousTransportModel transport;
    FlowfieldTurbulenceModel turbulenceModel = FlowfieldTurbulenceModel::None;
    bool eddyCoupled = false;
};

// Every default above, with the gas model and the chamber totals of the reference field. The
// ambient state stays 0 for the caller to fill.
EulerSolverSettings eulerSettingsFromQuasi1D(const FlowfieldSolution& reference);

}  // namespace thlm
