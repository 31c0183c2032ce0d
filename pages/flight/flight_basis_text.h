#pragma once

// The one sentence that says which aerodynamics a flight of a project would use: the three quick
// numbers, the build-up, the body's axisymmetric CFD pressure-drag table or the vehicle's 3-D CFD
// table, with their ranges and the fall-backs outside them.

#include <QString>

#include <vector>

namespace thlm {

struct ProjectData;

// "Mach %1 to %2" from the first and last entries, two decimals each; `mach` is not empty.
QString machRangeText(const std::vector<double>& mach);

// Empty for a liquid project. `built`: the vehicle is built from its parts, not three numbers.
QString flightFliesTextFor(const ProjectData& project, bool built);

}  // namespace thlm
