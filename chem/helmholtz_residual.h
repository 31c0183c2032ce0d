#pragma once

#include <span>

namespace thlm::chem {

// One term n * delta^d * tau^t * exp(-delta^l) of a residual Helmholtz energy (l = 0: no
// exponential factor), the form the nitrous-oxide and oxygen equations of state share.
struct HelmholtzTerm {
    double n;
    int d;
    double t;
    int l;
};

// The residual Helmholtz energy and its derivatives, each multiplied by the matching powers of
// delta and tau: dD = delta * d/d(delta), ddDD = delta^2 * d2/d(delta)2, tT = tau * d/d(tau),
// ttTT = tau^2 * d2/d(tau)2, dtDT = delta * tau * d2/(d(delta) d(tau)).
struct ReducedResidual {
    double a = 0.0;
    double dD = 0.0;
    double ddDD = 0.0;
    double tT = 0.0;
    double ttTT = 0.0;
    double dtDT = 0.0;
};

ReducedResidual reducedResidual(std::span<const HelmholtzTerm> terms, double delta, double tau);

} // namespace thlm::chem
