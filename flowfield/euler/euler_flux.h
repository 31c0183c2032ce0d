#pragma once

// The inviscid face fluxes of the axisymmetric Euler equations per unit face area: the physical
// flux of one state and the HLL approximate Riemann flux between two. Inline, since every face of
// every iteration calls them.

#include "flowfield/euler/euler_state.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace thlm {

// Mass, axial momentum, radial momentum, energy.
using EulerFlux = std::array<double, 4>;

inline EulerFlux eulerPhysicalFlux(const EulerPrimitiveState& w, double nx, double nr, double gamma)
{
    const double un = w.ux * nx + w.ur * nr;
    const double rhoE = w.p / (gamma - 1.0) + 0.5 * w.rho * (w.ux * w.ux + w.ur * w.ur);
    return {w.rho * un, w.rho * w.ux * un + w.p * nx, w.rho * w.ur * un + w.p * nr, un * (rhoE + w.p)};
}

// `left` is the state on the side the normal points away from. Wave speeds from the two sides
// (Davis), no averaged state.
inline EulerFlux eulerHllFlux(const EulerPrimitiveState& left, const EulerPrimitiveState& right, double nx, double nr,
                             double gamma)
{
    const double cL = (left.rho > 0.0 && left.p > 0.0) ? std::sqrt(gamma * left.p / left.rho) : 0.0;
    const double cR = (right.rho > 0.0 && right.p > 0.0) ? std::sqrt(gamma * right.p / right.rho) : 0.0;
    const double unL = left.ux * nx + left.ur * nr;
    const double unR = right.ux * nx + right.ur * nr;
    const double sL = std::min(unL - cL, unR - cR);
    const double sR = std::max(unL + cL, unR + cR);
    if (sL >= 0.0)
        return eulerPhysicalFlux(left, nx, nr, gamma);
    if (sR <= 0.0)
        return eulerPhysicalFlux(right, nx, nr, gamma);
    const EulerFlux fL = eulerPhysicalFlux(left, nx, nr, gamma);
    const EulerFlux fR = eulerPhysicalFlux(right, nx, nr, gamma);
    const EulerConservedState uL = primitiveToConserved(left, gamma);
    const EulerConservedState uR = primitiveToConserved(right, gamma);
    const double du[4] = {uR.rho - uL.rho, uR.rhoUx - uL.rhoUx, uR.rhoUr - uL.rhoUr, uR.rhoE - uL.rhoE};
    const double inv = 1.0 / (sR - sL);
    EulerFlux f;
    for (int k = 0; k < 4; ++k)
        f[static_cast<size_t>(k)] =
            (sR * fL[static_cast<size_t>(k)] - sL * fR[static_cast<size_t>(k)] + sL * sR * du[k]) * inv;
    return f;
}

}  // namespace thlm
