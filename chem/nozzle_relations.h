#pragma once

// Ideal-nozzle relations of a calorically perfect gas (constant gamma). Callers keep gamma above 1;
// the arguments are not checked.

namespace thlm {

// Isentropic area ratio A/A* at Mach number mach.
double isentropicAreaRatio(double mach, double gamma);

// Supersonic Mach number whose isentropic area ratio is areaRatio: bisection between Mach 1.0001
// and 80, so an area ratio at or below 1 gives 1.0001 and one beyond A/A*(80) gives 80.
double exitMach(double areaRatio, double gamma);

// Ideal vacuum thrust coefficient of a nozzle of that area ratio.
double thrustCoefficientVac(double areaRatio, double gamma);

}  // namespace thlm
