/*
 * Carries the data between the motor solve and the march that integrates the burn over web
 * distance. The solve sets the upper fields of the context from the nozzle relations and the state
 * at web 0, and the lower ones hold running totals and flags. After the march the solve reads
 * several of these, such as heldRangeIndex, endedEarly and curveEnd, to word its warnings.
 */
#pragma once

#include "motors/solid/solid_range_model.h"
#include "motors/solid/solid_transient.h"
#include "project/solve_result.h"

#include <QString>

#include <vector>

namespace thlm {

// What the march reads, filled by the solve, and the running values it keeps.
struct SolidBurnContext {
    double throatAreaM2 = 0.0;
    double expansionRatio = 0.0;
    double gamma = 0.0;
    double cStarMS = 0.0;  // with the c* efficiency
    double densityKgM3 = 0.0;
    double ambientPressurePa = 0.0;
    double nozzleEfficiency = 1.0;
    double cfVacIdeal = 0.0;
    double cfVacDelivered = 0.0;
    double exitPressureRatio = 0.0;
    double exitMach = 0.0;
    double attachedFlowMinPressurePa = 0.0;
    double chokedMinPressurePa = 0.0;
    double initialPressurePa = 0.0;
    RangeState initialState;
    // Points at the solve's own local model, as propellant does at its local copy, so the context
    // must not outlive either.
    const SolidGrainModel* grain = nullptr;
    std::vector<BurnRateRangeSpan> spans;
    const SolidPropellant* propellant = nullptr;
    // One value for each grain entry, in the order of grain->entries; 0 where the entry has no
    // port.
    std::vector<double> hydraulicDiametersM;
    bool ignitionAndTailoff = false;

    double timeS = 0.0;
    double impulseVacNS = 0.0;
    double impulseAmbientNS = 0.0;
    double dischargedMassKg = 0.0;
    double overExpandedTimeS = 0.0;
    double lowestExitPressurePa = 0.0;
    double maxPortToThroatRatio = 0.0;
    std::vector<bool> rangesUsed;
    // Lower of the two neighbouring ranges whose shared bound held the pressure; -1 when no bound
    // did.
    int heldRangeIndex = -1;
    RangeState state;
    QString curveEnd;
    bool endedEarly = false;
    bool erosiveScreen = false;
};

struct WebStepSums {
    double timeS = 0.0;
    double impulseVacNS = 0.0;
    double impulseAmbientNS = 0.0;
    double nozzleMassKg = 0.0;
};

double vacuumThrustN(const SolidBurnContext& context, double pressurePa);
double ambientThrustN(const SolidBurnContext& context, double pressurePa);

WebStepSums gaussLegendreWebStep(const SolidBurnContext& context, int interval, const RangeState& state, double a,
                                 double b);
bool integrateWebStep(const SolidBurnContext& context, int interval, const RangeState& state, int depth,
                      int& budget, WebStepSums& sums, double a, double b);

// Runs the march: false when it aborted (the result then carries the abort).
bool runSolidBurnMarch(SolidBurnContext& context, std::vector<BurnPiece> pieces, EngineSolveResult& result);

} // namespace thlm
