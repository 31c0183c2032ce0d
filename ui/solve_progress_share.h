#pragma once

// How far a running flow solve has come, as the share its progress bar shows. A steady solve ends
// at its tolerance long before its iteration cap, and a time-accurate one at its final time
// whatever number of steps its time step comes to, so the cap alone would leave a long solve's bar
// near 0 % until it jumps to its end.

#include <cstdint>

namespace thlm {

// The larger of the iterations done against the cap and the decades the convergence measure has
// fallen from the first one measured against the decades from there to the tolerance; in [0, 1].
// The measure's share stops at kConvergedShareBeforeTheEnd: meeting the tolerance does not end
// every solve.
inline constexpr double kConvergedShareBeforeTheEnd = 0.99;
double steadySolveProgressShare(int iteration, int maxIterations, double firstMeasure, double measure, double tolerance);

// The larger of the steps done against the step count and the physical time reached against the
// final time (0 when none is given); in [0, 1].
double timeMarchProgressShare(std::int64_t step, std::int64_t maxSteps, double timeS, double finalTimeS);

}  // namespace thlm
