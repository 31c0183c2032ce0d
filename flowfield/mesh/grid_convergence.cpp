/*
 * Turns the values of one quantity on three grids into an apparent order, then into an error index
 * and an extrapolated value. The checks run in sequence: a vanishing coarse change, a change ratio
 * outside (0, 1), an order outside its band, and last the agreement of the two indices. A result
 * that stops part way carries a note and default numbers, so orderInRange and asymptotic must be
 * read before the figures.
 */
#include "flowfield/mesh/grid_convergence.h"

#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>

namespace thlm {

GridConvergenceEstimate estimateGridConvergence(double fine, double medium, double coarse, double ratio)
{
    constexpr double kSafetyFactor = 1.25;
    GridConvergenceEstimate e;
    const double e21 = medium - fine;
    const double e32 = coarse - medium;
    // e32 is the divisor of the change ratio below, so a vanishing coarse change has to leave
    // here.
    if (std::fabs(e32) < 1e-15) {
        e.note = std::fabs(e21) < 1e-15 ? QStringLiteral("no change across three levels — appears grid-converged")
                                        : QStringLiteral("indeterminate apparent order (coarse pair identical)");
        return e;
    }
    const double r21 = e21 / e32;
    // Written as a negation so that a NaN ratio is refused too.
    if (!(r21 > 0.0 && r21 < 1.0 && ratio > 1.0)) {
        e.note = r21 >= 0.0 ? QStringLiteral("grid-divergent (R=%1) — refine further").arg(fixedOrNa(r21, 2))
                            : QStringLiteral("oscillatory (R=%1) — GCI not in asymptotic range").arg(fixedOrNa(r21, 2));
        return e;
    }
    // Values 1.00, 1.04 and 1.20 at ratio 2 give changes 0.04 and 0.16, so p = log 4 / log 2 = 2.
    const double p = std::log(std::fabs(e32 / e21)) / std::log(ratio);
    if (!std::isfinite(p) || p < 0.5 || p > 8.0) {
        e.note = QStringLiteral("apparent order p=%1 out of range — not asymptotic").arg(fixedOrNa(p, 2));
        return e;
    }
    e.orderInRange = true;
    e.apparentOrder = p;
    const double rp = std::pow(ratio, p);
    const double gciFine = kSafetyFactor * std::fabs(e21 / std::max(std::fabs(fine), 1e-12)) / (rp - 1.0);
    const double gciCoarse = kSafetyFactor * std::fabs(e32 / std::max(std::fabs(medium), 1e-12)) / (rp - 1.0);
    // With those values the indices are about 0.0167 and 0.0641, and 0.0641 / (4 * 0.0167) = 0.96
    // passes.
    const double agreement = gciCoarse / (rp * gciFine);
    e.asymptotic = gciFine > 0.0 && std::isfinite(agreement) && std::fabs(agreement - 1.0) < 0.15;
    if (e.asymptotic) {
        e.gciFinePct = 100.0 * gciFine;
        e.extrapolatedValue = (rp * fine - medium) / (rp - 1.0);
        e.note = QStringLiteral("in asymptotic range");
    } else {
        e.note = QStringLiteral("apparent order p=%1 but not in the asymptotic range — GCI not reported").arg(fixedOrNa(p, 2));
    }
    return e;
}

}  // namespace thlm
