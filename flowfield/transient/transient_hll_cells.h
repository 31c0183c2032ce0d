#pragma once

// The HLL flux of two cells from values gathered once per cell: the sound speed and the conserved
// state that eulerHllFlux otherwise recomputes at every face. The expressions and their order are
// those of eulerHllFlux, eulerPhysicalFlux and primitiveToConserved, so the flux is bit-identical.

#include "flowfield/euler/euler_flux.h"
#include "flowfield/euler/euler_state.h"

namespace thlm {

struct TransientHllCell {
    double rho = 0.0;
    double ux = 0.0;
    double ur = 0.0;
    double p = 0.0;
    double c = 0.0;   // sound speed; 0 for a state without positive density and pressure
    double mx = 0.0;  // rho·ux
    double mr = 0.0;  // rho·ur
    double e = 0.0;   // total energy per volume
};

inline TransientHllCell transientHllCell(const EulerPrimitiveState& w, double gamma)
{
    const EulerConservedState u = primitiveToConserved(w, gamma);
    return {w.rho, w.ux, w.ur, w.p, eulerSoundSpeed(w, gamma), u.rhoUx, u.rhoUr, u.rhoE};
}

inline EulerFlux transientPhysicalFlux(const TransientHllCell& w, double un, double nx, double nr)
{
    return {w.rho * un, w.mx * un + w.p * nx, w.mr * un + w.p * nr, un * (w.e + w.p)};
}

// `unL` and `unR` are the normal velocities ux·nx + ur·nr of the two cells.
inline EulerFlux transientHllFlux(const TransientHllCell& L, const TransientHllCell& R, double unL, double unR, double nx,
                                  double nr)
{
    const double sL = std::min(unL - L.c, unR - R.c);
    const double sR = std::max(unL + L.c, unR + R.c);
    if (sL >= 0.0)
        return transientPhysicalFlux(L, unL, nx, nr);
    if (sR <= 0.0)
        return transientPhysicalFlux(R, unR, nx, nr);
    const EulerFlux fL = transientPhysicalFlux(L, unL, nx, nr);
    const EulerFlux fR = transientPhysicalFlux(R, unR, nx, nr);
    const double du[4] = {R.rho - L.rho, R.mx - L.mx, R.mr - L.mr, R.e - L.e};
    const double inv = 1.0 / (sR - sL);
    const double sLR = sL * sR;
    EulerFlux f;
    for (int k = 0; k < 4; ++k)
        f[static_cast<size_t>(k)] = (sR * fL[static_cast<size_t>(k)] - sL * fR[static_cast<size_t>(k)] + sLR * du[k]) * inv;
    return f;
}

}  // namespace thlm
