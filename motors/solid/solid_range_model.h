#pragma once

#include "motors/solid/solid_grain_model.h"
#include "project/solid_propellant.h"
#include "project/solid_result.h"

#include <QString>

#include <vector>

namespace thlm {

// The Kn span in which one burn-rate range's law has a steady state inside its own bounds.
struct BurnRateRangeSpan {
    double knLow = 0.0;
    double knHigh = 0.0;
    bool stable = false;
    bool continuesToNext = false;  // the next range starts exactly at this one's maximum
};

// The range in force; held means Kn lies in the gap at the shared bound above rangeIndex, where
// the pressure is held on that bound.
struct RangeState {
    int rangeIndex = 0;
    bool held = false;
};

enum class RangeStepOutcome { InRange, RisesAbove, FallsBelow, Unstable };

struct BurnPiece {
    double startWebM = 0.0;
    double endWebM = 0.0;
    int interval = 0;
};

struct SteadyState {
    double pressurePa = 0.0;
    double burnRateMS = 0.0;
};

std::vector<BurnRateRangeSpan> rangeSpans(const SolidPropellant& propellant, double densityKgM3, double cStarMS);
SteadyState steadyStateAtKn(const SolidPropellant& propellant, double densityKgM3, double cStarMS,
                            const RangeState& state, double kn);
// The range that holds the pressure, a shared bound belonging to the upper range; −1 for none.
int rangeHoldingPressure(const SolidPropellant& propellant, double pressurePa);
std::vector<SolidRangeCandidate> rangeCandidatesAtKn(const SolidPropellant& propellant, double densityKgM3,
                                                     double cStarMS, double kn, std::vector<int>& inRange);
QString rangeCandidatesText(const SolidPropellant& propellant, const std::vector<SolidRangeCandidate>& candidates);

enum class InitialRangeOutcome { Found, Held, NoSteadyState, MultipleSteadyStates, Unstable };
InitialRangeOutcome initialRangeState(const std::vector<BurnRateRangeSpan>& spans, double kn0,
                                      const std::vector<SolidRangeCandidate>& candidates,
                                      const std::vector<int>& inRange, RangeState& state);

RangeStepOutcome trackRange(const std::vector<BurnRateRangeSpan>& spans, RangeState& state, double kn);

std::vector<BurnPiece> burnPieces(const SolidGrainModel& model, const std::vector<BurnRateRangeSpan>& spans,
                                  const SolidPropellant& propellant, double densityKgM3, double cStarMS,
                                  double throatAreaM2, double attachedFlowMinPressurePa);

} // namespace thlm
