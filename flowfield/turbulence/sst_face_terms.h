#pragma once

// The k and omega face terms of the k-omega SST equations, shared by the steady step and the
// time-accurate right-hand side: the face values (the two cells' averages inside, the owner's at a
// boundary), the upwind convection (none through a wall) and the diffusion with mu + sigma mu_t.
// Each march adds its own diagonal or time-step term from what a face leaves behind. Inline, as
// it runs once a face in the marches' hottest loops.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace thlm {

// What the face terms read, one entry a cell; the face-normal correction of the averaged interior
// gradients (one entry a face) is used when all three of its arrays are given.
struct SstFaceFields {
    const std::vector<EulerPrimitiveState>& W;
    const std::vector<double>& mu;  // laminar viscosity
    const std::vector<double>& muT;
    const std::vector<double>& sigmaK;
    const std::vector<double>& sigmaW;
    const std::vector<double>& k;
    const std::vector<double>& omega;
    const std::vector<Vec2>& gradK;
    const std::vector<Vec2>& gradOmega;
    double omegaFloor = 0.0;
    const std::vector<double>* invD = nullptr;
    const std::vector<double>* ex = nullptr;
    const std::vector<double>* er = nullptr;
};

// What a face's terms leave for the march's own diagonal or time-step terms.
struct SstFaceDiffusion {
    bool carried = false;  // false: no area, or no positive face viscosity or density; nothing was added
    double area = 0.0;     // length × rMid
    double rhoF = 0.0;
    double gammaK = 0.0;  // mu + sigma_k mu_t at the face
    double gammaW = 0.0;
};

// Adds face `fi`'s convective and diffusive k and omega fluxes to the residuals `Rk` and `Rw` of
// its owner and, inside, its neighbour.
inline SstFaceDiffusion addSstFaceTerms(const EulerFace& f, std::size_t fi, const SstFaceFields& in, double* Rk,
                                        double* Rw)
{
    SstFaceDiffusion out;
    const double A = f.length * f.rMid;
    if (!(A > 0.0))
        return out;
    const std::vector<EulerPrimitiveState>& W = in.W;
    const std::size_t P = static_cast<std::size_t>(f.owner);
    const bool interior = f.neighbor >= 0;
    const std::size_t N = interior ? static_cast<std::size_t>(f.neighbor) : P;
    const bool wall = !interior && f.label == FlowfieldBoundaryLabel::Wall;
    double rhoF, ux, ur, muF, mutF, sk, sw;
    Vec2 gk, gw;
    if (interior) {
        rhoF = 0.5 * (W[P].rho + W[N].rho);
        ux = 0.5 * (W[P].ux + W[N].ux);
        ur = 0.5 * (W[P].ur + W[N].ur);
        muF = 0.5 * (in.mu[P] + in.mu[N]);
        mutF = 0.5 * (in.muT[P] + in.muT[N]);
        sk = 0.5 * (in.sigmaK[P] + in.sigmaK[N]);
        sw = 0.5 * (in.sigmaW[P] + in.sigmaW[N]);
        gk = {0.5 * (in.gradK[P].x + in.gradK[N].x), 0.5 * (in.gradK[P].r + in.gradK[N].r)};
        gw = {0.5 * (in.gradOmega[P].x + in.gradOmega[N].x), 0.5 * (in.gradOmega[P].r + in.gradOmega[N].r)};
        if (in.invD && in.ex && in.er && (*in.invD)[fi] > 0.0) {
            faceNormalCorrectGradient(gk.x, gk.r, in.k[P], in.k[N], (*in.invD)[fi], (*in.ex)[fi], (*in.er)[fi]);
            faceNormalCorrectGradient(gw.x, gw.r, in.omega[P], in.omega[N], (*in.invD)[fi], (*in.ex)[fi],
                                      (*in.er)[fi]);
        }
    } else {
        rhoF = W[P].rho;
        ux = W[P].ux;
        ur = W[P].ur;
        muF = in.mu[P];
        mutF = (in.muT[P] >= 0.0 && !wall) ? in.muT[P] : 0.0;
        sk = in.sigmaK[P];
        sw = in.sigmaW[P];
        gk = in.gradK[P];
        gw = in.gradOmega[P];
    }
    if (!(muF > 0.0) || !(rhoF > 0.0))
        return out;
    if (!wall) {
        const double vn = ux * f.nx + ur * f.nr;
        const std::size_t up = (interior && vn < 0.0) ? N : P;
        const double flux = rhoF * vn * A;
        const double ck = flux * std::max(in.k[up], 0.0);
        const double cw = flux * std::max(in.omega[up], in.omegaFloor);
        Rk[P] -= ck;
        Rw[P] -= cw;
        if (interior) {
            Rk[N] += ck;
            Rw[N] += cw;
        }
    }
    out.gammaK = muF + std::max(sk * mutF, 0.0);
    out.gammaW = muF + std::max(sw * mutF, 0.0);
    const double dk = out.gammaK * (gk.x * f.nx + gk.r * f.nr) * A;
    const double dw = out.gammaW * (gw.x * f.nx + gw.r * f.nr) * A;
    Rk[P] += dk;
    Rw[P] += dw;
    if (interior) {
        Rk[N] -= dk;
        Rw[N] -= dw;
    }
    out.carried = true;
    out.area = A;
    out.rhoF = rhoF;
    return out;
}

}  // namespace thlm
