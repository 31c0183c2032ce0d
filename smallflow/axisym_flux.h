#pragma once

// The face fluxes of the axisymmetric marcher, on primitive states (ρ, u_x, u_r, p) and a unit
// normal (nx, nr). Inline: the march evaluates them for every face of every iteration.

#include "smallflow/axisym.h"
#include "smallflow/axisym_pairs.h"

#include <cmath>

namespace thlm::axisym {

// The physical flux through a face of normal n.
inline State physicalFlux(double nx, double nr, const State& w, double gamma)
{
    const double un = w[1] * nx + w[2] * nr;
    const double rhoE = w[3] / (gamma - 1.0) + 0.5 * w[0] * (w[1] * w[1] + w[2] * w[2]);
    const double m = w[0] * un;
    return {m, m * w[1] + w[3] * nx, m * w[2] + w[3] * nr, un * (rhoE + w[3])};
}

// The HLLC approximate Riemann flux from left state l to right state r across normal n.
inline State hllcFlux(double nx, double nr, const State& l, const State& r, double gamma)
{
    // Both sides' normal speed and speed of sound at once.
    const Pair un = Pair{l[1], r[1]} * nx + Pair{l[2], r[2]} * nr;
    const Pair c = sqrtOf(gamma * Pair{l[3], r[3]} / Pair{l[0], r[0]});
    const double unL = un[0], unR = un[1];
    const double cL = c[0], cR = c[1];
    const double sL = std::min(unL - cL, unR - cR);
    const double sR = std::max(unL + cL, unR + cR);
    if (sL >= 0.0)
        return physicalFlux(nx, nr, l, gamma);
    if (sR <= 0.0)
        return physicalFlux(nx, nr, r, gamma);
    const double sStar = (r[3] - l[3] + l[0] * unL * (sL - unL) - r[0] * unR * (sR - unR)) /
                         (l[0] * (sL - unL) - r[0] * (sR - unR));
    const bool left = sStar >= 0.0;
    const State& w = left ? l : r;
    const double sK = left ? sL : sR;
    const double unK = left ? unL : unR;
    const double e = w[3] / (gamma - 1.0) + 0.5 * w[0] * (w[1] * w[1] + w[2] * w[2]);
    const double factor = sK - unK;
    const double rhoStar = w[0] * factor / (sK - sStar);
    const double shift = sStar - unK;
    const Pair ratios = Pair{e, w[3]} / Pair{w[0], w[0] * factor};
    const State uStar{rhoStar, rhoStar * (w[1] + shift * nx), rhoStar * (w[2] + shift * nr),
                      rhoStar * (ratios[0] + shift * (sStar + ratios[1]))};
    const State f = physicalFlux(nx, nr, w, gamma);
    const State u{w[0], w[0] * w[1], w[0] * w[2], e};
    return {f[0] + sK * (uStar[0] - u[0]), f[1] + sK * (uStar[1] - u[1]), f[2] + sK * (uStar[2] - u[2]),
            f[3] + sK * (uStar[3] - u[3])};
}

} // namespace thlm::axisym
