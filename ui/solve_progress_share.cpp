#include "ui/solve_progress_share.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

double share(double done, double whole)
{
    return std::isfinite(done) && whole > 0.0 ? std::clamp(done / whole, 0.0, 1.0) : 0.0;
}

}  // namespace

double steadySolveProgressShare(int iteration, int maxIterations, double firstMeasure, double measure, double tolerance)
{
    const double byCap = share(iteration, maxIterations);
    if (!(firstMeasure > tolerance) || !(measure > 0.0) || !(tolerance > 0.0))
        return byCap;
    // A solve that has met its tolerance may march on (a plume's mass-balance hold, a turbulence
    // equation still settling): only its end, or its cap, fills the bar.
    const double byConvergence = std::min(
        kConvergedShareBeforeTheEnd,
        share(std::log10(firstMeasure) - std::log10(measure), std::log10(firstMeasure) - std::log10(tolerance)));
    return std::max(byCap, byConvergence);
}

double timeMarchProgressShare(std::int64_t step, std::int64_t maxSteps, double timeS, double finalTimeS)
{
    return std::max(share(double(step), double(maxSteps)), share(timeS, finalTimeS));
}

}  // namespace thlm
