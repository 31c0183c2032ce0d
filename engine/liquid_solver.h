#pragma once

// The first-pass liquid engine solve: chamber pressure and (except under the two geometry-driven
// sizing bases, where the injector orifices set it) the mixture ratio are fixed inputs, and one
// pass sizes the flows, feed system, thermochemistry, chamber and nozzle, injector, performance,
// cooling, pressurization and the nozzle screens into one result.

#include "project/custom_propellant.h"
#include "project/solve_result.h"

#include <QString>

#include <vector>

namespace thlm {

class ThermoBackend;
struct ProjectData;

inline constexpr double kStandardGravity = 9.80665;

// The one process-wide thermo backend the liquid solves evaluate on.
const ThermoBackend& liquidThermoBackend();

// The pressure the regenerative coolant is fed from: the pump inlet of a pump-fed system, else the
// required tank pressure.
double coolantSupplyPressurePa(const ProjectData& project, const FeedSystemResult& feed);

// The hard warning when a valid regenerative circuit's pressure drop reaches the supply pressure,
// the caution above half of it, else empty.
QString coolantPressureDropWarning(const ThermalResult& thermal, double supplyPressurePa);

struct Solver {
    // Refusals (wrong engine type, unknown propellant, too little feed-tank pressure) come back as
    // a result of fidelity Invalid with a "SOLVE ABORTED — " warning. Throws std::runtime_error
    // "Injector inlet pressure must exceed chamber pressure." or "Total mass flow solved to a
    // non-physical value." on inputs that admit no engine. The custom propellants may be null.
    EngineSolveResult solve(const ProjectData& project, const std::vector<CustomPropellant>* customPropellants) const;
};

}  // namespace thlm
