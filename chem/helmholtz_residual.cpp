/*
 * Sums all terms in one pass, building each derivative from the term's own value.
 */
#include "chem/helmholtz_residual.h"

#include <cmath>

namespace thlm::chem {

ReducedResidual reducedResidual(std::span<const HelmholtzTerm> terms, double delta, double tau)
{
    ReducedResidual r;
    for (const HelmholtzTerm& term : terms) {
        // With l = 0 pow would give 1, wrongly scaling the term by exp(-1).
        const double deltaL = term.l == 0 ? 0.0 : std::pow(delta, term.l);
        const double value = term.n * std::pow(delta, term.d) * std::pow(tau, term.t) * std::exp(-deltaL);
        // delta * d(value)/d(delta) = value * k, with k = d - l delta^l.
        const double k = term.d - term.l * deltaL;
        r.a += value;
        r.dD += value * k;
        // For l = 0 this reduces to d(d - 1): d = 3 gives 6.
        r.ddDD += value * (k * k - k - term.l * term.l * deltaL);
        r.tT += value * term.t;
        r.ttTT += value * term.t * (term.t - 1.0);
        r.dtDT += value * k * term.t;
    }
    return r;
}

} // namespace thlm::chem
