/*
 * Inverts the isentropic area relation by bisection on one side of Mach 1, keeping the root
 * between two ends whose residuals differ in sign.
 */
#include "flowfield/mesh/area_mach.h"

#include "chem/nozzle_relations.h"

#include <cmath>
#include <limits>

namespace thlm {

double machOnAreaRatioBranch(double areaRatio, double gamma, bool supersonic)
{
    const auto residual = [&](double mach) { return isentropicAreaRatio(mach, gamma) - areaRatio; };
    double lo = supersonic ? 1.0 : 1e-5;
    double hi = supersonic ? 50.0 : 1.0;
    double fLo = residual(lo);
    const double fHi = residual(hi);
    if (!std::isfinite(fLo) || !std::isfinite(fHi))
        return std::numeric_limits<double>::quiet_NaN();
    if (fLo == 0.0)
        return lo;
    if (fHi == 0.0)
        return hi;
    // The relation has its minimum of 1 at Mach 1, so an area ratio below 1 leaves both residuals
    // positive and ends here.
    if ((fLo > 0.0) == (fHi > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    double mid = 0.5 * (lo + hi);
    for (int halving = 0; halving < 200; ++halving) {
        mid = 0.5 * (lo + hi);
        const double fMid = residual(mid);
        if (std::fabs(fMid) < 1e-10 || hi - lo < 1e-12)
            break;
        // Comparing signs, not assuming a direction, serves both branches: the ratio falls with
        // Mach below 1 and rises above it.
        if ((fLo > 0.0) != (fMid > 0.0)) {
            hi = mid;
        } else {
            lo = mid;
            fLo = fMid;
        }
    }
    return mid;
}

}  // namespace thlm
