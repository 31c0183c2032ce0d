#pragma once

#include "project/solve_result.h"

namespace thlm {

// Sets the chamber, throat and exit stations of a solid result to the burn-curve point at index.
// False, with nothing changed, when the index cannot be used.
bool setSolidFlowInstant(EngineSolveResult& result, int index);

} // namespace thlm
