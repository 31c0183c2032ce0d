#pragma once

// The liquid system mass budget of a solved engine: tanks and the pressurant bottle sized by
// thin-wall hoop stress for a material and shape, the pressurant gas, the engine dry mass from a
// thrust regression (calibrated to a 440 N, 5 kg and a 20.5 kN, 110 kg engine), feed hardware and
// a system margin.

#include "project/mass_budget_result.h"

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct MassBudgetInputs;
struct PressurizationResult;
struct ProjectData;

// A tank material by its stored key; any key but the four ("Al2219", "Ti6Al4V", "SS316L",
// "CFRP", exact) is sized as "Al2219".
struct TankMaterial {
    double densityKgM3 = 0.0;
    double ultimateStrengthPa = 0.0;
};
TankMaterial tankMaterial(const QString& key);

// The sentence that keeps a budget from being computed from these assumptions, or an empty text:
// a safety or fitting factor that is not a number above 0, or an engine multiplier, feed hardware
// fraction or margin that is negative or not a number. Such factors would give zero or negative
// masses that read as a valid budget.
QString massBudgetInputProblem(const MassBudgetInputs& inputs);

// Pure. Not valid (every value 0) when the pressurization is not valid or the assumptions have a
// problem; otherwise wet minus dry mass is the propellant mass.
MassBudgetResult computeMassBudget(const ProjectData& project, const EngineSolveResult& result,
                                   const PressurizationResult& pressurization);

} // namespace thlm
