/*
 * Supplies the OpenCL C source of five kernels that advance k and omega on the device.
 * sst_gradients writes both gradients; sst_blend_mu_t turns them, with the velocity gradients and
 * wall distances, into F1 and muT; sst_rhs gathers face fluxes and cell sources into two
 * right-hand sides and two diagonals; sst_update or sst_transient_update then applies the
 * right-hand sides. The passes must run in that order, each complete before the next, because
 * later ones read buffers that earlier ones wrote. When vp->transient is set, sst_rhs adds to the
 * mean-flow spectral sum, which must therefore be filled beforehand.
 */
#include "flowfield/metal/metal_sst_kernel_source.h"

namespace thlm {

// The k-omega SST kernels in OpenCL C, float32, one work-item per cell gathering over its own faces.
// They follow the double CPU step (advanceKOmegaSstEquation) term by term: the same blended
// closure, the same face values, the same pseudo-time update and clamps; the counters are the only
// memory more than one work-item writes. They need the viscous helpers (ViscParams, laminar_mu,
// cell_temperature, corrected) in front of them.
const char* flowfieldMetalSstKernelText()
{
    // The literal has static storage, so callers never free it. The text in front must also define
    // face_sign and updated_primitive. Both update kernels write only their own cell's k and
    // omega, which permits the in-place change. The viscosity-ratio cap bounds omega from below
    // using the new k: rho 1, k 1000 and mu 1e-5 give 1000 / (1e5 × 1e-5) = 1000, so an omega of
    // 10 becomes 1000 and counts as a clamp. A wall cell then replaces that value: nu 1e-5 at
    // distance 1e-3 gives 6e-4 / 7.5e-8 = 8000, and the replacement itself is not counted.
    return R"CLC(
#define SST_BETA_STAR 0.09f
#define SST_KAPPA 0.41f
#define SST_A1 0.31f
#define SST_SIGMA_K1 0.85f
#define SST_SIGMA_W1 0.5f
#define SST_BETA1 0.075f
#define SST_SIGMA_K2 1.0f
#define SST_SIGMA_W2 0.856f
#define SST_BETA2 0.0828f
#define SST_RATIO_CAP 1e5f
#define SST_OMEGA_FLOOR 1e-6f
#define SST_OMEGA_CEILING 1e10f
#define SST_K_CEILING_FACTOR 2.0f
#define SST_K_CEILING_FLOOR 1e3f
#define SST_PRODUCTION_LIMIT 10.0f

typedef struct {
    float F1;
    float muT;
    float sigmaK;
    float sigmaW;
    float prodK;
    float dissK;
    float prodW;
    float dissW;
    float crossW;
    float kLin;
    float wLin;
} SstC;

inline float sst_alpha1(void)
{
    return SST_BETA1 / SST_BETA_STAR - SST_SIGMA_W1 * SST_KAPPA * SST_KAPPA / sqrt(SST_BETA_STAR);
}

inline float sst_alpha2(void)
{
    return SST_BETA2 / SST_BETA_STAR - SST_SIGMA_W2 * SST_KAPPA * SST_KAPPA / sqrt(SST_BETA_STAR);
}

inline float sst_finite_or_zero(float v)
{
    return (isfinite(v) && v >= 0.0f) ? v : 0.0f;
}

// The axisymmetric strain-rate magnitude; the hoop term is u_r/r off the axis and du_r/dr on it.
inline float sst_strain(float2 gux, float2 gur, float ur, float radius)
{
    const float h = radius > 1e-9f ? ur / radius : gur.y;
    const float sxr = 0.5f * (gux.y + gur.x);
    const float s2 = 2.0f * (gux.x * gux.x + gur.y * gur.y + h * h) + 4.0f * sxr * sxr;
    if (isnan(s2))
        return 1e9f;
    const float S = sqrt(fmax(0.0f, s2));
    return (isfinite(S) && S < 1e9f) ? S : 1e9f;
}

inline float sst_blend_tanh(float x)
{
    return x >= 20.0f ? 1.0f : tanh(x);
}

inline SstC sst_closure(float rho, float mu, float k, float omega, float d, float S, float cross)
{
    SstC c;
    const float kp = fmax(k, 0.0f);
    const float w = fmax(omega, SST_OMEGA_FLOOR);
    const float dd = fmax(d, 1e-9f);
    const float nu500 = (mu > 0.0f && rho > 0.0f) ? 500.0f * mu / rho : 0.0f;
    const float sqrtK = sqrt(kp);
    const float A = sqrtK / (SST_BETA_STAR * w * dd);
    const float B = nu500 / (dd * dd * w);
    const float C = 2.0f * sqrtK / (SST_BETA_STAR * w * dd);
    const float arg2 = sst_finite_or_zero(fmax(C, B));
    const float arg2Sq = arg2 * arg2;
    const float F2 = arg2Sq < 50.0f ? sst_blend_tanh(arg2Sq) : 1.0f;
    const float CD = fmax(2.0f * rho * SST_SIGMA_W2 * cross / w, 1e-10f);
    const float K = 4.0f * rho * SST_SIGMA_W2 * kp / (CD * dd * dd);
    const float arg1 = sst_finite_or_zero(fmin(K, fmax(A, B)));
    const float arg14 = arg1 * arg1 * arg1 * arg1;
    const float F1 = arg14 < 50.0f ? sst_blend_tanh(arg14) : 1.0f;
    c.F1 = F1;
    c.sigmaK = F1 * SST_SIGMA_K1 + (1.0f - F1) * SST_SIGMA_K2;
    c.sigmaW = F1 * SST_SIGMA_W1 + (1.0f - F1) * SST_SIGMA_W2;
    const float beta = F1 * SST_BETA1 + (1.0f - F1) * SST_BETA2;
    const float alpha = F1 * sst_alpha1() + (1.0f - F1) * sst_alpha2();
    const float D = fmax(SST_A1 * w, S * F2);
    float muT = D > 0.0f ? sst_finite_or_zero(rho * SST_A1 * kp / D) : 0.0f;
    if (mu > 0.0f)
        muT = fmin(muT, SST_RATIO_CAP * mu);
    c.muT = muT;
    c.dissK = SST_BETA_STAR * rho * kp * w;
    c.prodK = fmin(muT * S * S, SST_PRODUCTION_LIMIT * c.dissK);
    c.prodW = alpha * rho * S * S;
    c.dissW = beta * rho * w * w;
    c.crossW = 2.0f * (1.0f - F1) * rho * SST_SIGMA_W2 * cross / w;
    c.kLin = fmax(SST_BETA_STAR * rho * w, 0.0f);
    c.wLin = fmax(2.0f * beta * rho * w, 0.0f);
    return c;
}

inline float sst_cross(float2 gk, float2 gw)
{
    const float g = gk.x * gw.x + gk.y * gw.y;
    return isfinite(g) ? g : 0.0f;
}

// The closure of cell c from the resident fields.
inline SstC sst_cell_closure(int c, __global const float4* prim, __global const float* k,
                             __global const float* omega, __global const float2* gradK,
                             __global const float2* gradOmega, __global const float2* gradUx,
                             __global const float2* gradUr, __global const float* wallDistance,
                             __global const float* cellRadius, __global const ViscParams* vp, float* muOut,
                             float* rhoOut)
{
    const float4 w = prim[c];
    const float rho = fmax(w.x, 1e-12f);
    const float mu = laminar_mu(vp, cell_temperature(w, vp->R));
    const float S = sst_strain(gradUx[c], gradUr[c], w.z, cellRadius[c]);
    *muOut = mu;
    *rhoOut = rho;
    return sst_closure(rho, mu, k[c], omega[c], wallDistance[c], S, sst_cross(gradK[c], gradOmega[c]));
}

// A cell with a wall face in its list.
inline int sst_wall_cell(int c, __global const int* faceNeighbor, __global const int* cellFaceStart,
                         __global const int* cellFaceList, __global const int* faceLabel)
{
    for (int e = cellFaceStart[c]; e < cellFaceStart[c + 1]; ++e) {
        const int f = cellFaceList[e];
        if (faceNeighbor[f] < 0 && faceLabel[f] == 3)
            return 1;
    }
    return 0;
}

// ω imposed in a wall cell, 60ν/(β1 d²) within the ceiling; 0 where none applies.
inline float sst_wall_omega(float nu, float d)
{
    const float dd = fmax(d, 1e-9f);
    const float w = nu > 0.0f ? 60.0f * nu / (SST_BETA1 * dd * dd) : 0.0f;
    return (w > 0.0f && isfinite(w)) ? fmin(w, SST_OMEGA_CEILING) : 0.0f;
}

// The ω clamps after an update; returns 1 when any applied.
inline int sst_clamp_omega(float q, float rho, float kNew, float mu, float* wOut)
{
    int clamped = 0;
    float wn = SST_OMEGA_FLOOR;
    if (q > 0.0f && isfinite(q) && q / rho > SST_OMEGA_FLOOR)
        wn = q / rho;
    else
        clamped = 1;
    if (mu > 0.0f && kNew > 0.0f) {
        float wMin = rho * kNew / (SST_RATIO_CAP * mu);
        if (!isfinite(wMin) || wMin > SST_OMEGA_CEILING)
            wMin = SST_OMEGA_CEILING;
        if (wn < wMin) {
            wn = wMin;
            clamped = 1;
        }
    }
    if (!isfinite(wn) || wn > SST_OMEGA_CEILING) {
        wn = SST_OMEGA_CEILING;
        clamped = 1;
    }
    *wOut = wn;
    return clamped;
}

__kernel void sst_gradients(__global const float* k, __global const float* omega, __global const int* faceOwner,
                            __global const int* faceNeighbor, __global const float* faceNx,
                            __global const float* faceNr, __global const float* faceLength,
                            __global const int* cellFaceStart, __global const int* cellFaceList,
                            __global const int* faceLabel, __global const float* areaPlanar,
                            __global float2* gradK, __global float2* gradOmega, __global const ViscParams* vp)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    float2 gk = (float2)(0.0f), gw = (float2)(0.0f);
    for (int e = cellFaceStart[c]; e < cellFaceStart[c + 1]; ++e) {
        const int f = cellFaceList[e];
        if (!(faceLength[f] > 0.0f))
            continue;
        const int o = faceOwner[f];
        const int nb = faceNeighbor[f];
        float vk, vw;
        if (nb >= 0) {
            vk = 0.5f * (fmax(k[o], 0.0f) + fmax(k[nb], 0.0f));
            vw = 0.5f * (fmax(omega[o], SST_OMEGA_FLOOR) + fmax(omega[nb], SST_OMEGA_FLOOR));
        } else {
            vk = faceLabel[f] == 3 ? 0.0f : fmax(k[o], 0.0f);
            vw = fmax(omega[o], SST_OMEGA_FLOOR);
        }
        const float sign = face_sign(o, c);
        const float2 s = sign * faceLength[f] * (float2)(faceNx[f], faceNr[f]);
        gk += vk * s;
        gw += vw * s;
    }
    const float inv = 1.0f / fmax(areaPlanar[c], 1e-30f);
    gradK[c] = gk * inv;
    gradOmega[c] = gw * inv;
}

__kernel void sst_blend_mu_t(__global const float4* prim, __global const float* k, __global const float* omega,
                             __global const float2* gradK, __global const float2* gradOmega,
                             __global const float2* gradUx, __global const float2* gradUr,
                             __global const float* wallDistance, __global const float* cellRadius,
                             __global float* F1out, __global float* muTout, __global const ViscParams* vp)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    float mu, rho;
    const SstC cl = sst_cell_closure(c, prim, k, omega, gradK, gradOmega, gradUx, gradUr, wallDistance, cellRadius,
                                     vp, &mu, &rho);
    F1out[c] = cl.F1;
    muTout[c] = isfinite(cl.muT) ? cl.muT : 0.0f;
}

__kernel void sst_rhs(__global const float4* prim, __global const float* k, __global const float* omega,
                      __global const int* faceOwner, __global const int* faceNeighbor, __global const float* faceNx,
                      __global const float* faceNr, __global const float* faceArea,
                      __global const int* cellFaceStart, __global const int* cellFaceList,
                      __global const int* faceLabel, __global const float2* gradK, __global const float2* gradOmega,
                      __global const float2* gradUx, __global const float2* gradUr, __global const float* F1,
                      __global const float* muT, __global const float* wallDistance,
                      __global const float* cellRadius, __global const float* areaPlanar, __global float* kRhsOut,
                      __global float* omegaRhsOut, __global float* kSpecOut, __global float* omegaSpecOut,
                      __global const ViscParams* vp, __global float* meanSpecInOut,
                      __global const float* faceViscGeom)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    const float Vc = fmax(cellRadius[c] * areaPlanar[c], 1e-30f);
    float Rk = 0.0f, Rw = 0.0f, dK = 0.0f, dW = 0.0f, bound = 0.0f;
    for (int e = cellFaceStart[c]; e < cellFaceStart[c + 1]; ++e) {
        const int f = cellFaceList[e];
        const float A = faceArea[f];
        if (!(A > 0.0f))
            continue;
        const int o = faceOwner[f];
        const int nb = faceNeighbor[f];
        const int interior = nb >= 0;
        const int wall = !interior && faceLabel[f] == 3;
        const float4 wo = prim[o];
        const float muO = laminar_mu(vp, cell_temperature(wo, vp->R));
        const float F1o = F1[o];
        const float skO = F1o * SST_SIGMA_K1 + (1.0f - F1o) * SST_SIGMA_K2;
        const float swO = F1o * SST_SIGMA_W1 + (1.0f - F1o) * SST_SIGMA_W2;
        float rhoF = wo.x, ux = wo.y, ur = wo.z, muF = muO;
        float mutF = (muT[o] >= 0.0f && !wall) ? muT[o] : 0.0f;
        float sk = skO, sw = swO;
        float2 gk = gradK[o], gw = gradOmega[o];
        if (interior) {
            const float4 wn = prim[nb];
            const float F1n = F1[nb];
            rhoF = 0.5f * (wo.x + wn.x);
            ux = 0.5f * (wo.y + wn.y);
            ur = 0.5f * (wo.z + wn.z);
            muF = 0.5f * (muO + laminar_mu(vp, cell_temperature(wn, vp->R)));
            mutF = 0.5f * (muT[o] + muT[nb]);
            sk = 0.5f * (skO + F1n * SST_SIGMA_K1 + (1.0f - F1n) * SST_SIGMA_K2);
            sw = 0.5f * (swO + F1n * SST_SIGMA_W1 + (1.0f - F1n) * SST_SIGMA_W2);
            gk = 0.5f * (gk + gradK[nb]);
            gw = 0.5f * (gw + gradOmega[nb]);
            const float4 geom = (float4)(faceViscGeom[3 * f], faceViscGeom[3 * f + 1], faceViscGeom[3 * f + 2], 0.0f);
            gk = corrected(gk, k[o], k[nb], geom);
            gw = corrected(gw, omega[o], omega[nb], geom);
        }
        if (!(muF > 0.0f) || !(rhoF > 0.0f))
            continue;
        const float nx = faceNx[f], nr = faceNr[f];
        const float sign = face_sign(o, c);
        if (!wall) {
            const float vn = ux * nx + ur * nr;
            const int up = (interior && vn < 0.0f) ? nb : o;
            const float flux = rhoF * vn * A;
            Rk -= sign * flux * fmax(k[up], 0.0f);
            Rw -= sign * flux * fmax(omega[up], SST_OMEGA_FLOOR);
        }
        const float gammaK = muF + fmax(sk * mutF, 0.0f);
        const float gammaW = muF + fmax(sw * mutF, 0.0f);
        Rk += sign * gammaK * (gk.x * nx + gk.y * nr) * A;
        Rw += sign * gammaW * (gw.x * nx + gw.y * nr) * A;
        const float incK = 2.0f * (gammaK / rhoF) * A * A / Vc;
        const float incW = 2.0f * (gammaW / rhoF) * A * A / Vc;
        dK += incK;
        dW += incW;
        bound += fmax(incK, incW);
    }
    float mu, rho;
    const SstC cl = sst_cell_closure(c, prim, k, omega, gradK, gradOmega, gradUx, gradUr, wallDistance, cellRadius,
                                     vp, &mu, &rho);
    float sk = cl.prodK - cl.dissK;
    if (!isfinite(sk))
        sk = 0.0f;
    float sw = cl.prodW - cl.dissW + cl.crossW;
    if (!isfinite(sw))
        sw = 0.0f;
    Rk += sk * Vc;
    Rw += sw * Vc;
    // The diagonal sits beside the spectral radii, volume rates (m³/s), so the linearised sinks
    // (β*ρω, 2βρω, which carry the density) enter as rates per second: kLin/ρ × V. kLin × V would
    // scale the destruction's damping with the density.
    dK += cl.kLin / rho * Vc;
    dW += cl.wLin / rho * Vc;
    kRhsOut[c] = Rk;
    omegaRhsOut[c] = Rw;
    kSpecOut[c] = dK;
    omegaSpecOut[c] = dW;
    if (vp->transient)
        meanSpecInOut[c] += bound;
}

__kernel void sst_update(__global const float4* prim, __global float* k, __global float* omega,
                         __global const float* kRhs, __global const float* omegaRhs, __global const float* kSpec,
                         __global const float* omegaSpec, __global const float* specMean,
                         __global const int* faceNeighbor, __global const int* cellFaceStart,
                         __global const int* cellFaceList, __global const int* faceLabel,
                         __global const float* wallDistance, const float cflEff, __global const ViscParams* vp,
                         volatile __global uint* sstClampCounts)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    const float4 w = prim[c];
    const float rho = fmax(w.x, 1e-12f);
    const float mu = laminar_mu(vp, cell_temperature(w, vp->R));
    int kClamped = 0;
    float qk = rho * fmax(k[c], 0.0f) + cflEff * kRhs[c] / fmax(specMean[c] + kSpec[c], 1e-30f);
    if (!isfinite(qk) || qk < 0.0f) {
        qk = 0.0f;
        kClamped = 1;
    }
    float kn = qk / rho;
    const float kCeil = fmax(SST_K_CEILING_FACTOR * (w.y * w.y + w.z * w.z), SST_K_CEILING_FLOOR);
    if (!isfinite(kn) || kn > kCeil) {
        kn = kCeil;
        kClamped = 1;
    }
    const float qw = rho * fmax(omega[c], SST_OMEGA_FLOOR)
                     + cflEff * omegaRhs[c] / fmax(specMean[c] + omegaSpec[c], 1e-30f);
    float wn;
    const int wClamped = sst_clamp_omega(qw, rho, kn, mu, &wn);
    if (sst_wall_cell(c, faceNeighbor, cellFaceStart, cellFaceList, faceLabel)) {
        const float ww = sst_wall_omega(mu > 0.0f ? mu / rho : 0.0f, wallDistance[c]);
        if (ww > 0.0f)
            wn = ww;
    }
    if (kClamped)
        atomic_inc(&sstClampCounts[0]);
    if (wClamped)
        atomic_inc(&sstClampCounts[1]);
    k[c] = kn;
    omega[c] = wn;
}

__kernel void sst_transient_update(__global float* k, __global float* omega, __global const float* kRhs,
                                   __global const float* omegaRhs, __global const float* F1,
                                   __global const float4* primOld, __global const float4* U,
                                   __global const float* volume, __global const float* wallDistance,
                                   __global const int* faceNeighbor, __global const int* cellFaceStart,
                                   __global const int* cellFaceList, __global const int* faceLabel, const float dt,
                                   __global const ViscParams* vp, volatile __global uint* sstClampCounts)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    const float rhoOld = fmax(primOld[c].x, 1e-12f);
    const float4 w = updated_primitive(U[c], vp->gamma);
    const float rhoNew = w.x, ux = w.y, ur = w.z;
    const float T = cell_temperature(w, vp->R);
    const float mu = laminar_mu(vp, T);
    const float wOld = fmax(omega[c], SST_OMEGA_FLOOR);
    const float f1 = F1[c];
    const float beta = f1 * SST_BETA1 + (1.0f - f1) * SST_BETA2;
    const float Lk = fmax(SST_BETA_STAR * wOld, 0.0f);
    const float Lw = fmax(2.0f * beta * wOld, 0.0f);
    const float V = fmax(volume[c], 1e-30f);
    int kClamped = 0;
    float qk = rhoOld * fmax(k[c], 0.0f) + (dt * kRhs[c] / V) / (1.0f + dt * Lk);
    if (!isfinite(qk) || qk < 0.0f) {
        qk = 0.0f;
        kClamped = 1;
    }
    float kn = qk / rhoNew;
    const float kCeil = fmax(SST_K_CEILING_FACTOR * (ux * ux + ur * ur), SST_K_CEILING_FLOOR);
    if (!isfinite(kn) || kn > kCeil) {
        kn = kCeil;
        kClamped = 1;
    }
    if (kClamped)
        atomic_inc(&sstClampCounts[0]);
    const float qw = rhoOld * wOld + (dt * omegaRhs[c] / V) / (1.0f + dt * Lw);
    float wn;
    if (sst_clamp_omega(qw, rhoNew, kn, mu, &wn))
        atomic_inc(&sstClampCounts[1]);
    if (sst_wall_cell(c, faceNeighbor, cellFaceStart, cellFaceList, faceLabel)) {
        const float ww = sst_wall_omega(mu > 0.0f ? mu / rhoNew : 0.0f, wallDistance[c]);
        if (ww > 0.0f)
            wn = ww;
    }
    k[c] = kn;
    omega[c] = wn;
}
)CLC";
}

}  // namespace thlm
