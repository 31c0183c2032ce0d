/*
 * Holds the OpenCL C text of the solver's compute kernels as string fragments and joins them into
 * fourteen numbered programs, which callers fetch by number. Shared helpers go in front of each
 * program, followed by whatever flux, ghost-state or viscous helpers its kernels call; the table
 * is built once, on first use. The mesh kernels work per cell: a work-item walks the faces of its
 * own cell and writes results only for that cell, so an interior face is evaluated once from
 * either side and flux sums need no atomics. The data path runs from conserved to primitive state,
 * then slopes or gradients, then a right-hand side with a spectral sum beside it, and last an
 * update that divides by that sum or by the volume. The inviscid kernels overwrite the right-hand
 * side while the viscous and source kernels add to it, so the inviscid one has to run first.
 */
#include "flowfield/metal/metal_kernel_sources.h"

#include "flowfield/metal/metal_transient_kernel_sources.h"
#include "flowfield/metal/metal_sst_kernel_source.h"

#include <array>

namespace thlm {
namespace {

// The helpers every program shares, put in front of each one: the primitive state (rho, ux, ur, p)
// of a conserved one, its sound speed and temperature, the side of a face a cell gathers from, and
// the work-group sum of the reductions. It is a program of its own too, so it compiles alone.
const char* const kSharedHelpers = R"CLC(
inline float4 primitive_of(float4 u, float g)
{
    const float inv = 1.0f / fmax(u.x, 1e-20f);
    const float ux = u.y * inv, ur = u.z * inv;
    return (float4)(u.x, ux, ur, (g - 1.0f) * (u.w - 0.5f * u.x * (ux * ux + ur * ur)));
}

inline float sound_speed(float4 w, float g)
{
    return sqrt(fmax(g * w.w / fmax(w.x, 1e-20f), 0.0f));
}

inline float cell_temperature(float4 w, float R)
{
    return (w.x > 0.0f && R > 0.0f) ? w.w / (w.x * R) : 0.0f;
}

// +1 for the owner of a face, -1 for its neighbour: face terms leave the owner and enter the neighbour.
inline float face_sign(int owner, int c)
{
    return owner == c ? 1.0f : -1.0f;
}

// Sums s[0 .. size) into s[0] by halving; size is a power of two, every work-item of the group calls it.
inline void group_sum(__local float* s, uint lane, uint size)
{
    barrier(CLK_LOCAL_MEM_FENCE);
    for (uint h = size / 2; h > 0; h >>= 1) {
        if (lane < h)
            s[lane] += s[lane + h];
        barrier(CLK_LOCAL_MEM_FENCE);
    }
}
)CLC";

// Physical flux and HLL flux of a primitive state.
const char* const kFluxHelpers = R"CLC(
inline float4 physical_flux(float4 w, float nx, float nr, float g)
{
    const float un = w.y * nx + w.z * nr;
    const float rhoE = w.w / (g - 1.0f) + 0.5f * w.x * (w.y * w.y + w.z * w.z);
    return (float4)(w.x * un, w.x * w.y * un + w.w * nx, w.x * w.z * un + w.w * nr, (rhoE + w.w) * un);
}

inline float4 to_conserved(float4 w, float g)
{
    return (float4)(w.x, w.x * w.y, w.x * w.z, w.w / (g - 1.0f) + 0.5f * w.x * (w.y * w.y + w.z * w.z));
}

inline float4 hll_flux(float4 L, float4 R, float nx, float nr, float g)
{
    const float aL = sound_speed(L, g);
    const float aR = sound_speed(R, g);
    const float unL = L.y * nx + L.z * nr;
    const float unR = R.y * nx + R.z * nr;
    const float sL = fmin(unL - aL, unR - aR);
    const float sR = fmax(unL + aL, unR + aR);
    const float4 fL = physical_flux(L, nx, nr, g);
    if (sL >= 0.0f)
        return fL;
    const float4 fR = physical_flux(R, nx, nr, g);
    if (sR <= 0.0f)
        return fR;
    const float4 du = to_conserved(R, g) - to_conserved(L, g);
    return (sR * fL - sL * fR + sL * sR * du) / (sR - sL);
}
)CLC";

// Boundary ghost states from the interior state and the BCParams record (8 floats).
const char* const kGhostHelpers = R"CLC(
inline float4 pressure_outlet(float4 w, float pa, float g)
{
    float4 r = w;
    r.w = pa;
    if (w.w > 0.0f)
        r.x = w.x * pow(pa / w.w, 1.0f / g);
    return r;
}

inline int characteristic_ghost(float4 w, float nx, float nr, __global const float* bc, float4* out)
{
    const float g = bc[0], R = bc[1], pa = bc[4], ta = bc[5];
    if (!(pa > 0.0f) || !(ta > 0.0f) || !(R > 0.0f))
        return 0;
    const float rhoA = pa / (R * ta);
    const float aA = sqrt(fmax(g * pa / fmax(rhoA, 1e-20f), 0.0f));
    const float a = sound_speed(w, g);
    if (!(a > 0.0f) || !(aA > 0.0f))
        return 0;
    const float un = w.y * nx + w.z * nr;
    const float rPlus = un + 2.0f * a / (g - 1.0f);
    const float rMinus = -2.0f * aA / (g - 1.0f);
    const float ub = 0.5f * (rPlus + rMinus);
    const float ab = 0.25f * (g - 1.0f) * (rPlus - rMinus);
    if (!(ab > 0.0f))
        return 0;
    if (ub <= -ab) {
        *out = (float4)(rhoA, 0.0f, 0.0f, pa);
        return 1;
    }
    float s, tx = 0.0f, tr = 0.0f;
    if (ub >= 0.0f) {
        s = w.w / pow(w.x, g);
        tx = w.y - un * nx;
        tr = w.z - un * nr;
    } else {
        s = pa / pow(rhoA, g);
    }
    if (!(s > 0.0f) || !isfinite(s))
        return 0;
    const float rhoB = pow(ab * ab / (g * s), 1.0f / (g - 1.0f));
    const float pB = rhoB * ab * ab / g;
    if (!(rhoB > 0.0f) || !isfinite(rhoB) || !(pB > 0.0f) || !isfinite(pB))
        return 0;
    *out = (float4)(rhoB, tx + ub * nx, tr + ub * nr, pB);
    return 1;
}

inline float4 ghost_state(int label, float4 w, float nx, float nr, __global const float* bc)
{
    const float g = bc[0], R = bc[1], P0 = bc[2], T0 = bc[3], pa = bc[4], ta = bc[5];
    if (label == 3) {
        const float un = w.y * nx + w.z * nr;
        return (float4)(w.x, w.y - 2.0f * un * nx, w.z - 2.0f * un * nr, w.w);
    }
    if (label == 1) {
        const float pb = clamp(w.w, 0.05f * P0, 0.999f * P0);
        const float tb = T0 * pow(pb / P0, (g - 1.0f) / g);
        const float rhob = pb / (R * tb);
        const float cp = g * R / (g - 1.0f);
        const float v = sqrt(fmax(2.0f * cp * (T0 - tb), 0.0f));
        return (float4)(rhob, v, 0.0f, pb);  // axial inflow, whatever the face normal
    }
    if (label == 2 || label == 5) {
        const float un = w.y * nx + w.z * nr;
        const float a = sound_speed(w, g);
        if (un >= a)
            return w;
        const int characteristic = label == 2 ? (bc[7] > 0.5f) : (bc[6] > 0.5f);
        float4 gh;
        if (characteristic && characteristic_ghost(w, nx, nr, bc, &gh))
            return gh;
        if (label == 5 && pa > 0.0f && ta > 0.0f && R > 0.0f) {
            if (un < 0.0f)
                return (float4)(pa / (R * ta), 0.0f, 0.0f, pa);
            return pressure_outlet(w, pa, g);
        }
        if (pa > 0.0f)
            return pressure_outlet(w, pa, g);
        return w;
    }
    return w;
}
)CLC";

// Pressure comes from total energy less kinetic energy, times gamma - 1. A state of (1, 2, 0, 4.5)
// with gamma 1.4 has kinetic energy 0.5 * 1 * 4 = 2, so the pressure is 0.4 * 2.5 = 1. The density
// floor in primitive_of guards only the division; the pressure itself is not clamped and comes out
// negative when kinetic energy exceeds the total. The test of i against n lets the global size be
// larger than the cell count: surplus work-items return before they touch a buffer.
const char* const kSource1 = R"CLC(
__kernel void pressure_field_kernel(__global const float4* state, __global float* pressure, const float gamma,
                                    const uint n)
{
    const uint i = get_global_id(0);
    if (i >= n)
        return;
    pressure[i] = primitive_of(state[i], gamma).w;
}
)CLC";

// Keeps all four components of primitive_of: density, axial velocity, radial velocity and
// pressure, in that order, which is the layout the flux kernels read back as x, y, z and w. The
// density is copied through without its floor, so a zero or negative density stays visible in the
// result. Gamma arrives as a plain argument here, whereas cons_to_prim in program 9 takes it from
// the boundary record.
const char* const kSource2 = R"CLC(
__kernel void conserved_to_primitive(__global const float4* state, __global float4* prim, const float gamma,
                                     const uint n)
{
    const uint i = get_global_id(0);
    if (i >= n)
        return;
    prim[i] = primitive_of(state[i], gamma);
}
)CLC";

// The code argument picks the output: 0 is Mach number, 1 pressure, 2 temperature, 3 density, and
// any other value gives the flow speed. sound_speed floors its radicand at zero, so a cell with
// negative pressure has a sound speed of 0 and its Mach number is written as NaN instead of being
// divided by zero. For example, density 1.4, pressure 1 and gamma 1.4 give a sound speed of 1, so
// a speed of 2 is Mach 2. Temperature uses floored divisors, unlike cell_temperature, so R = 0
// yields a huge value and not 0.
const char* const kSource3 = R"CLC(
__kernel void scalar_field(__global const float4* state, __global float* out, const float gamma, const float R,
                           const int code, const uint n)
{
    const uint i = get_global_id(0);
    if (i >= n)
        return;
    const float4 w = primitive_of(state[i], gamma);
    const float speed = sqrt(w.y * w.y + w.z * w.z);
    float v;
    if (code == 0) {
        const float a = sound_speed(w, gamma);
        v = a > 0.0f ? speed / a : NAN;
    } else if (code == 1) {
        v = w.w;
    } else if (code == 2) {
        v = w.w / fmax(w.x, 1e-20f) / fmax(R, 1e-20f);
    } else if (code == 3) {
        v = w.x;
    } else {
        v = speed;
    }
    out[i] = v;
}
)CLC";

// Sum of squares of a right-hand side by work-group halving; groups are a power of two <= 256.
const char* const kReduceSource = R"CLC(
__kernel void residual_reduce(__global const float4* rhs, __global float* partial, const uint n)
{
    __local float sr[256];
    __local float sm[256];
    __local float se[256];
    const uint i = get_global_id(0);
    const uint lane = get_local_id(0);
    const uint size = get_local_size(0);
    float4 r = (float4)(0.0f);
    if (i < n)
        r = rhs[i];
    sr[lane] = r.x * r.x;
    sm[lane] = r.y * r.y + r.z * r.z;
    se[lane] = r.w * r.w;
    group_sum(sr, lane, size);
    group_sum(sm, lane, size);
    group_sum(se, lane, size);
    if (lane == 0) {
        const uint gId = get_group_id(0);
        partial[3 * gId] = sr[0];
        partial[3 * gId + 1] = sm[0];
        partial[3 * gId + 2] = se[0];
    }
}
)CLC";

// Cell c owns the entries cellFaceStart[c] up to cellFaceStart[c + 1] of cellFaceList, so the
// start array needs nCells + 1 entries; with starts 0, 4, 8, cell 1 visits entries 4 to 7. Both
// cells of a face pass the owner as left state and the neighbour as right, get the same flux, and
// differ only in face_sign, which is what conserves mass, momentum and energy. Swapping the
// arguments by cell would break that. There is no boundary branch: each listed face must have a
// valid neighbour index. outSpec sums (|un| + a) * A using the cell's own state.
const char* const kSource5 = R"CLC(
__kernel void inviscid_rhs(__global const float4* prim, __global const int* faceOwner,
                           __global const int* faceNeighbor, __global const float* faceNx,
                           __global const float* faceNr, __global const float* faceArea,
                           __global const int* cellFaceStart, __global const int* cellFaceList, __global float4* out,
                           const float gamma, const uint nCells, __global float* outSpec)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)nCells)
        return;
    const float4 wc = prim[c];
    const float ac = sound_speed(wc, gamma);
    float4 sum = (float4)(0.0f);
    float spec = 0.0f;
    for (int k = cellFaceStart[c]; k < cellFaceStart[c + 1]; ++k) {
        const int f = cellFaceList[k];
        const float nx = faceNx[f], nr = faceNr[f], A = faceArea[f];
        const int o = faceOwner[f];
        const float4 F = hll_flux(prim[o], prim[faceNeighbor[f]], nx, nr, gamma) * A;
        sum -= face_sign(o, c) * F;
        spec += (fabs(wc.y * nx + wc.z * nr) + ac) * A;
    }
    out[c] = sum;
    outSpec[c] = spec;
}
)CLC";

// Advances a scalar held in 0..1 with upwind mass fluxes: positive normal velocity carries the
// owner's value, negative the other side's, which on a boundary is 1 for label 1, 0 for label 5
// and the owner's own value otherwise. Adding phiC * outflow cancels the effect of a mass
// imbalance: with 0.5 all around and a net outflow of 0.2, the sum is -0.1 + 0.1 = 0 and the value
// stays put. Unlike the flux kernels, it reads faceLabel on interior faces too, so these must not
// carry label 3. phiIn and phiOut must be separate buffers, since neighbours still read the old
// values.
const char* const kSource6 = R"CLC(
__kernel void phi_update(__global const float4* prim, __global const float* phiIn, __global float* phiOut,
                         __global const int* faceOwner, __global const int* faceNeighbor,
                         __global const float* faceNx, __global const float* faceNr, __global const float* faceArea,
                         __global const int* cellFaceStart, __global const int* cellFaceList,
                         __global const int* faceLabel, __global const float* spec, const float cflEff,
                         const uint nCells)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)nCells)
        return;
    const float rhoC = fmax(prim[c].x, 1e-12f);
    const float phiC = clamp(phiIn[c], 0.0f, 1.0f);
    float sum = 0.0f;
    float outflow = 0.0f;  // the cell's own mass imbalance, removed as on the CPU (advective form)
    for (int k = cellFaceStart[c]; k < cellFaceStart[c + 1]; ++k) {
        const int f = cellFaceList[k];
        const float A = faceArea[f];
        const int label = faceLabel[f];
        if (!(A > 0.0f) || label == 3)
            continue;
        const int o = faceOwner[f];
        const int nb = faceNeighbor[f];
        float4 wF = prim[o];
        if (nb >= 0)
            wF = 0.5f * (prim[o] + prim[nb]);
        if (!(wF.x > 0.0f))
            continue;
        const float phiL = clamp(phiIn[o], 0.0f, 1.0f);
        float phiR;
        if (nb >= 0)
            phiR = clamp(phiIn[nb], 0.0f, 1.0f);
        else
            phiR = label == 1 ? 1.0f : (label == 5 ? 0.0f : phiL);
        const float un = wF.y * faceNx[f] + wF.z * faceNr[f];
        const float flux = wF.x * un * (un >= 0.0f ? phiL : phiR) * A;
        sum -= face_sign(o, c) * flux;
        outflow += face_sign(o, c) * wF.x * un * A;
    }
    sum += phiC * outflow;
    float next = (rhoC * phiC + sum * cflEff / fmax(spec[c], 1e-30f)) / rhoC;
    if (!isfinite(next))
        next = 0.0f;
    phiOut[c] = clamp(next, 0.0f, 1.0f);
}
)CLC";

// A negative neighbour index marks a boundary face, whose right state is then built by ghost_state
// from the cell's own state. That flux is subtracted without face_sign, which relies on a boundary
// face being listed only by its owner, with the normal pointing outwards. On label 3 the ghost
// mirrors the normal velocity: 10 inside becomes -10 outside at equal density and pressure, the
// two mass fluxes cancel in the HLL average, and nothing crosses the wall. Gamma is bc[0], so
// fluxes and ghost states share one value. out and outSpec are overwritten, not accumulated.
const char* const kSource7 = R"CLC(
__kernel void inviscid_rhs_bc(__global const float4* prim, __global const int* faceOwner,
                              __global const int* faceNeighbor, __global const float* faceNx,
                              __global const float* faceNr, __global const float* faceArea,
                              __global const int* cellFaceStart, __global const int* cellFaceList,
                              __global const int* faceLabel, __global float4* out, __global float* outSpec,
                              const uint nCells, __global const float* bc)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)nCells)
        return;
    const float g = bc[0];
    const float4 wc = prim[c];
    const float ac = sound_speed(wc, g);
    float4 sum = (float4)(0.0f);
    float spec = 0.0f;
    for (int k = cellFaceStart[c]; k < cellFaceStart[c + 1]; ++k) {
        const int f = cellFaceList[k];
        const float nx = faceNx[f], nr = faceNr[f], A = faceArea[f];
        const int o = faceOwner[f];
        const int nb = faceNeighbor[f];
        spec += (fabs(wc.y * nx + wc.z * nr) + ac) * A;
        if (nb >= 0) {
            const float4 F = hll_flux(prim[o], prim[nb], nx, nr, g) * A;
            sum -= face_sign(o, c) * F;
        } else {
            sum -= hll_flux(wc, ghost_state(faceLabel[f], wc, nx, nr, bc), nx, nr, g) * A;
        }
    }
    out[c] = sum;
    outSpec[c] = spec;
}
)CLC";

// Second order: limited slopes of the primitive state along the structured directions, then the
// flux with the reconstructed face states where the face is a structured neighbour pair.
const char* const kMusclSource = R"CLC(
typedef struct {
    uint nCells;
    int nAxial;
    int nRadial;
    int limiter;
    float slopeScale;
} SOParams;

inline float limited_one(int limiter, float a, float b)
{
    if (limiter == 1)
        return a * b > 0.0f ? a * b * (a + b) / (a * a + b * b) : 0.0f;
    if (limiter == 2)
        return a * b > 0.0f ? 2.0f * a * b / (a + b) : 0.0f;
    if (a > 0.0f && b > 0.0f)
        return fmin(a, b);
    if (a < 0.0f && b < 0.0f)
        return fmax(a, b);
    return 0.0f;
}

inline float4 limited4(int limiter, float scale, float4 a, float4 b)
{
    return (float4)(limited_one(limiter, a.x, b.x), limited_one(limiter, a.y, b.y), limited_one(limiter, a.z, b.z),
                    limited_one(limiter, a.w, b.w))
           * scale;
}

inline int physical_state(float4 w)
{
    return isfinite(w.x) && w.x > 0.0f && isfinite(w.w) && w.w > 0.0f && isfinite(w.y) && isfinite(w.z);
}

inline int strong_compression(float4 o, float4 b, float nx, float nr, float g)
{
    if (!physical_state(o) || !physical_state(b))
        return 0;
    const float a2o = g * o.w / o.x;
    const float a2b = g * b.w / b.x;
    if (!(a2o > 0.0f) || !(a2b > 0.0f))
        return 0;
    const float ao = sqrt(a2o), ab = sqrt(a2b);
    const float pmax = fmax(o.w, b.w);
    const float jump = (pmax - fmin(o.w, b.w)) / pmax;
    const float uno = o.y * nx + o.z * nr;
    const float unb = b.y * nx + b.z * nr;
    const float mach = fmax(fabs(uno) / ao, fabs(unb) / ab);
    return jump > 0.18f && mach > 0.35f && (jump > 0.45f || unb - uno < -0.08f * fmax(ao, ab));
}

__kernel void muscl_slopes(__global const float4* prim, __global float4* slopeI, __global float4* slopeJ,
                           const SOParams p, __global const float4* reconDist)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)p.nCells)
        return;
    const int nR = p.nRadial;
    const int i = c / nR;
    const int j = c - i * nR;
    const float4 d = reconDist[c];
    const float4 w = prim[c];
    float4 si = (float4)(0.0f);
    float4 sj = (float4)(0.0f);
    if (i > 0 && i < p.nAxial - 1 && d.x > 0.0f && d.y > 0.0f)
        si = limited4(p.limiter, p.slopeScale, (w - prim[c - nR]) / d.x, (prim[c + nR] - w) / d.y);
    if (j > 0 && j < nR - 1 && d.z > 0.0f && d.w > 0.0f)
        sj = limited4(p.limiter, p.slopeScale, (w - prim[c - 1]) / d.z, (prim[c + 1] - w) / d.w);
    slopeI[c] = si;
    slopeJ[c] = sj;
}

__kernel void inviscid_rhs_bc_muscl(__global const float4* prim, __global const int* faceOwner,
                                    __global const int* faceNeighbor, __global const float* faceNx,
                                    __global const float* faceNr, __global const float* faceArea,
                                    __global const int* cellFaceStart, __global const int* cellFaceList,
                                    __global const int* faceLabel, __global float4* out, __global float* outSpec,
                                    const uint nCells, __global const float* bc, __global const float4* slopeI,
                                    __global const float4* slopeJ, const SOParams so,
                                    __global const float2* faceReconT)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)nCells)
        return;
    const float g = bc[0];
    const int nR = so.nRadial;
    const float4 wc = prim[c];
    const float ac = sound_speed(wc, g);
    float4 sum = (float4)(0.0f);
    float spec = 0.0f;
    for (int k = cellFaceStart[c]; k < cellFaceStart[c + 1]; ++k) {
        const int f = cellFaceList[k];
        const float nx = faceNx[f], nr = faceNr[f], A = faceArea[f];
        const int o = faceOwner[f];
        const int nb = faceNeighbor[f];
        spec += (fabs(wc.y * nx + wc.z * nr) + ac) * A;
        if (nb < 0) {
            sum -= hll_flux(wc, ghost_state(faceLabel[f], wc, nx, nr, bc), nx, nr, g) * A;
            continue;
        }
        float4 left = prim[o];
        float4 right = prim[nb];
        const int oi = o / nR;
        const int oj = o - oi * nR;
        int kind = -1;
        if (oi + 1 < so.nAxial && nb == o + nR)
            kind = 0;
        else if (oj + 1 < nR && nb == o + 1)
            kind = 1;
        if (kind >= 0 && !strong_compression(left, right, nx, nr, g)) {
            const float2 t = faceReconT[f];
            const float4 l = left + t.x * (kind == 0 ? slopeI[o] : slopeJ[o]);
            const float4 r = right + t.y * (kind == 0 ? slopeI[nb] : slopeJ[nb]);
            if (physical_state(l) && physical_state(r)) {
                left = l;
                right = r;
            }
        }
        const float4 F = hll_flux(left, right, nx, nr, g) * A;
        sum -= face_sign(o, c) * F;
    }
    out[c] = sum;
    outSpec[c] = spec;
}
)CLC";

// Both kernels change U in place, so the right-hand side must be complete before they run, and any
// primitive buffer is stale afterwards until the conversion is repeated. explicit_update gives
// each cell its own pseudo-time step: a right-hand side of 2, cflEff 0.5 and a spectral sum of 10
// add 2 * 0.05 = 0.1. physical_dt_update applies one dt to the whole mesh and divides by volume
// instead: 2 with dt 0.001 and volume 0.1 adds 0.02. The 1e-30 floors only prevent division by
// zero; density and energy are not limited here.
const char* const kSource8 = R"CLC(
__kernel void explicit_update(__global float4* U, __global const float4* rhs, __global const float* spec,
                              const float cflEff, const uint nCells)
{
    const uint c = get_global_id(0);
    if (c >= nCells)
        return;
    U[c] += rhs[c] * (cflEff / fmax(spec[c], 1e-30f));
}

__kernel void physical_dt_update(__global float4* U, __global const float4* rhs, __global const float* volume,
                                 const float dt, const uint nCells)
{
    const uint c = get_global_id(0);
    if (c >= nCells)
        return;
    U[c] += rhs[c] * (dt / fmax(volume[c], 1e-30f));
}
)CLC";

// Refreshes the primitive buffer from U, and has to be run again after each update of U, because
// the flux, gradient and source kernels read prim and not U. Gamma comes from bc[0], the same
// entry that inviscid_rhs_bc and ghost_state use, so the pressure made here agrees with the energy
// those kernels rebuild from it.
const char* const kSource9 = R"CLC(
__kernel void cons_to_prim(__global const float4* U, __global float4* prim, __global const float* bc,
                           const uint nCells)
{
    const uint c = get_global_id(0);
    if (c >= nCells)
        return;
    prim[c] = primitive_of(U[c], bc[0]);
}
)CLC";

// Adds pressure times planar area to the radial momentum, the geometric term of axisymmetric flow
// where face areas carry a factor of radius. Take a cell of axial width 1 between radii 1 and 2 at
// uniform pressure p: its outer face has area 2 and its inner face 1, so the face fluxes leave -p
// in the radial balance, and p times the planar area 1 restores zero. Without it a gas at rest
// would start to move. It accumulates into rhs, so run it after the inviscid kernel and once per
// evaluation.
const char* const kSource10 = R"CLC(
__kernel void add_source(__global float4* rhs, __global const float4* prim, __global const float* areaPlanar,
                         const uint nCells)
{
    const uint c = get_global_id(0);
    if (c >= nCells)
        return;
    rhs[c].z += prim[c].w * areaPlanar[c];
}
)CLC";

// Laminar (and eddy-viscosity) stresses and heat conduction: Green-Gauss gradients of velocity and
// temperature, the hoop stress of the radial momentum, and the face fluxes with the face-normal
// gradient correction. The parameter record is shared with the turbulence sources.
const char* const kViscousHelpers = R"CLC(
typedef struct {
    float gamma;
    float R;
    float refT;
    float refMu;
    float pr;
    float cp;
    float omega;
    int wallThermal;
    float wallT;
    uint nCells;
    int saActive;
    float turbulentPrandtl;
    int transient;
} ViscParams;

// The primitive state of a conserved one after a time-accurate update, its density floored as the
// turbulence updates floor it.
inline float4 updated_primitive(float4 u, float gamma)
{
    const float rho = fmax(u.x, 1e-12f);
    const float ux = u.y / rho, ur = u.z / rho;
    return (float4)(rho, ux, ur, (gamma - 1.0f) * (u.w - 0.5f * rho * (ux * ux + ur * ur)));
}

inline float laminar_mu(__global const ViscParams* vp, float T)
{
    if (!(T > 0.0f) || !(vp->refT > 0.0f) || !(vp->refMu > 0.0f))
        return 0.0f;
    return vp->refMu * pow(fmax(T / vp->refT, 1e-30f), vp->omega);
}

inline float laminar_k(__global const ViscParams* vp, float mu)
{
    return (mu > 0.0f && vp->pr > 0.0f && vp->cp > 0.0f) ? mu * vp->cp / vp->pr : 0.0f;
}

inline float wall_temperature(__global const ViscParams* vp, float ownerT)
{
    return (vp->wallThermal == 1 && vp->wallT > 0.0f) ? vp->wallT : ownerT;
}

inline float2 corrected(float2 g, float phiO, float phiN, float4 geom)
{
    if (!(geom.z > 0.0f))
        return g;
    const float jump = (phiN - phiO) * geom.z - (g.x * geom.x + g.y * geom.y);
    return g + jump * (float2)(geom.x, geom.y);
}
)CLC";

// visc_gradients must run first, as the other two kernels read its output and add to rhs.
// Gradients use planar face lengths and areas, while fluxes use faceArea and the volume cellRadius
// * areaPlanar. corrected replaces the gradient component along the cell-to-cell direction by the
// direct difference: gradient (3, 1), geometry (1, 0, 2) and values 1 and 3 give a jump of 2 * 2 -
// 3 = 1, hence (4, 1). Among boundary faces only label 3 has a viscous flux, with zero velocity
// and no heat flux unless wallThermal is 1. Near the axis the radial velocity gradient replaces ur
// / r.
const char* const kViscousSource = R"CLC(
__kernel void visc_gradients(__global const float4* prim, __global const int* faceOwner,
                             __global const int* faceNeighbor, __global const float* faceNx,
                             __global const float* faceNr, __global const float* faceLength,
                             __global const int* cellFaceStart, __global const int* cellFaceList,
                             __global const int* faceLabel, __global const float* areaPlanar,
                             __global float2* gradUx, __global float2* gradUr, __global float2* gradT,
                             __global const ViscParams* vp)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    float2 gux = (float2)(0.0f), gur = (float2)(0.0f), gt = (float2)(0.0f);
    for (int k = cellFaceStart[c]; k < cellFaceStart[c + 1]; ++k) {
        const int f = cellFaceList[k];
        const int o = faceOwner[f];
        const int nb = faceNeighbor[f];
        const float4 wo = prim[o];
        const float tO = cell_temperature(wo, vp->R);
        float ux = wo.y, ur = wo.z, t = tO;
        if (nb >= 0) {
            const float4 wn = prim[nb];
            ux = 0.5f * (wo.y + wn.y);
            ur = 0.5f * (wo.z + wn.z);
            t = 0.5f * (tO + cell_temperature(wn, vp->R));
        } else if (faceLabel[f] == 3) {
            ux = 0.0f;
            ur = 0.0f;
            t = wall_temperature(vp, tO);
        } else if (faceLabel[f] == 4) {
            ur = 0.0f;
        }
        const float sign = face_sign(o, c);
        const float2 S = sign * faceLength[f] * (float2)(faceNx[f], faceNr[f]);
        gux += ux * S;
        gur += ur * S;
        gt += t * S;
    }
    const float inv = 1.0f / fmax(areaPlanar[c], 1e-30f);
    gradUx[c] = gux * inv;
    gradUr[c] = gur * inv;
    gradT[c] = gt * inv;
}

__kernel void visc_hoop_source(__global const float4* prim, __global const float2* gradUx,
                               __global const float2* gradUr, __global const float* areaPlanar,
                               __global const float* cellRadius, __global float4* rhs, __global const ViscParams* vp,
                               __global const float* muTcell)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    const float4 w = prim[c];
    const float mu = laminar_mu(vp, cell_temperature(w, vp->R));
    if (!(mu > 0.0f))
        return;
    const float muM = mu + (vp->saActive ? fmax(muTcell[c], 0.0f) : 0.0f);
    const float r = cellRadius[c];
    const float e = r > 1e-9f ? w.z / r : gradUr[c].y;
    const float divV = gradUx[c].x + gradUr[c].y + e;
    rhs[c].z -= (2.0f * muM * e - (2.0f / 3.0f) * muM * divV) * areaPlanar[c];
}

__kernel void viscous_flux(__global const float4* prim, __global const int* faceOwner,
                           __global const int* faceNeighbor, __global const float* faceNx,
                           __global const float* faceNr, __global const float* faceArea,
                           __global const float* faceRmid, __global const int* cellFaceStart,
                           __global const int* cellFaceList, __global const int* faceLabel,
                           __global const float2* gradUx, __global const float2* gradUr,
                           __global const float2* gradT, __global const float* areaPlanar,
                           __global const float* cellRadius, __global float4* rhs, __global float* spec,
                           __global const ViscParams* vp, __global const float* muTcell,
                           __global const float* faceViscGeom)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    const float rhoC = fmax(prim[c].x, 1e-9f);
    const float volC = fmax(cellRadius[c] * areaPlanar[c], 1e-30f);
    const float cv = vp->gamma > 1.0f ? vp->R / (vp->gamma - 1.0f) : 0.0f;
    float4 sum = (float4)(0.0f);
    float specAdd = 0.0f;
    for (int k = cellFaceStart[c]; k < cellFaceStart[c + 1]; ++k) {
        const int f = cellFaceList[k];
        const float A = faceArea[f];
        if (!(A > 0.0f))
            continue;
        const int o = faceOwner[f];
        const int nb = faceNeighbor[f];
        const int interior = nb >= 0;
        if (!interior && faceLabel[f] != 3)
            continue;
        const float4 wo = prim[o];
        const float tO = cell_temperature(wo, vp->R);
        float2 gux = gradUx[o], gur = gradUr[o], gt = gradT[o];
        float ux = 0.0f, ur = 0.0f, tf;
        float mut = 0.0f;
        if (interior) {
            const float4 wn = prim[nb];
            const float tN = cell_temperature(wn, vp->R);
            gux = 0.5f * (gux + gradUx[nb]);
            gur = 0.5f * (gur + gradUr[nb]);
            gt = 0.5f * (gt + gradT[nb]);
            const float4 geom = (float4)(faceViscGeom[3 * f], faceViscGeom[3 * f + 1], faceViscGeom[3 * f + 2], 0.0f);
            gux = corrected(gux, wo.y, wn.y, geom);
            gur = corrected(gur, wo.z, wn.z, geom);
            gt = corrected(gt, tO, tN, geom);
            ux = 0.5f * (wo.y + wn.y);
            ur = 0.5f * (wo.z + wn.z);
            tf = 0.5f * (tO + tN);
            if (vp->saActive)
                mut = 0.5f * (muTcell[o] + muTcell[nb]);
        } else {
            tf = wall_temperature(vp, tO);
        }
        const float mu = laminar_mu(vp, tf);
        if (!(mu > 0.0f))
            continue;
        const float muM = mu + fmax(mut, 0.0f);
        float kc = laminar_k(vp, mu);
        if (vp->saActive && vp->cp > 0.0f && vp->turbulentPrandtl > 0.0f)
            kc += fmax(mut, 0.0f) * vp->cp / vp->turbulentPrandtl;
        if (!interior && vp->wallThermal != 1)
            kc = 0.0f;
        const float rm = faceRmid[f];
        const float urOverR = rm > 1e-9f ? ur / rm : gur.y;
        const float divV = gux.x + gur.y + urOverR;
        const float lambda = -(2.0f / 3.0f) * muM * divV;
        const float txx = 2.0f * muM * gux.x + lambda;
        const float trr = 2.0f * muM * gur.y + lambda;
        const float txr = muM * (gur.x + gux.y);
        const float nx = faceNx[f], nr = faceNr[f];
        const float4 F = (float4)(0.0f, txx * nx + txr * nr, txr * nx + trr * nr,
                                  (kc * gt.x + ux * txx + ur * txr) * nx + (kc * gt.y + ux * txr + ur * trr) * nr)
                         * A;
        sum += face_sign(o, c) * F;
        const float alpha = cv > 0.0f ? kc / (rhoC * cv) : 0.0f;
        specAdd += 2.0f * fmax(muM / rhoC, alpha) * A * A / volC;
    }
    rhs[c] += sum;
    spec[c] += specAdd;
}
)CLC";

// Spalart-Allmaras (SA-noft2): eddy viscosity, the gradient of the working variable, and its steady
// pseudo-time update with convection, diffusion and the closure source; the clamps are counted.
const char* const kSaSource = R"CLC(
#define SA_CB1 0.1355f
#define SA_CB2 0.622f
#define SA_SIGMA (2.0f / 3.0f)
#define SA_KAPPA 0.41f
#define SA_CV1 7.1f
#define SA_CV2 0.7f
#define SA_CV3 0.9f
#define SA_CW2 0.3f
#define SA_CW3 2.0f
#define SA_RLIMIT 10.0f
#define SA_CW1 (0.1355f / (0.41f * 0.41f) + (1.0f + 0.622f) / (2.0f / 3.0f))
#define SA_RATIO_CAP 1e5f
#define SA_CEILING 1e6f

inline float sa_fv1(float chi)
{
    const float chi3 = chi * chi * chi;
    return chi3 > 0.0f ? chi3 / (chi3 + SA_CV1 * SA_CV1 * SA_CV1) : 0.0f;
}

inline float sa_fw(float r)
{
    r = clamp(r, 0.0f, SA_RLIMIT);
    const float r2 = r * r;
    const float g = r + SA_CW2 * (r2 * r2 * r2 - r);
    const float g2 = g * g;
    const float g6 = g2 * g2 * g2;
    const float cw32 = SA_CW3 * SA_CW3;
    const float cw36 = cw32 * cw32 * cw32;
    const float den = g6 + cw36;
    return den > 0.0f ? g * pow((1.0f + cw36) / den, 1.0f / 6.0f) : 0.0f;
}

__kernel void sa_mu_t(__global const float4* prim, __global const float* sa, __global float* muT,
                      __global const ViscParams* vp)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    const float4 w = prim[c];
    const float rho = fmax(w.x, 1e-12f);
    const float mu = laminar_mu(vp, cell_temperature(w, vp->R));
    const float nt = fmax(sa[c], 0.0f);
    float mut = 0.0f;
    if (mu > 0.0f && nt > 0.0f) {
        const float chi = nt / fmax(mu / rho, 1e-20f);
        mut = rho * nt * sa_fv1(chi);
        mut = (isfinite(mut) && mut >= 0.0f) ? fmin(mut, SA_RATIO_CAP * mu) : 0.0f;
    }
    muT[c] = mut;
}

__kernel void sa_gradients(__global const float* sa, __global const int* faceOwner, __global const int* faceNeighbor,
                           __global const float* faceNx, __global const float* faceNr,
                           __global const float* faceLength, __global const int* cellFaceStart,
                           __global const int* cellFaceList, __global const int* faceLabel,
                           __global const float* areaPlanar, __global float2* gradSa, __global const ViscParams* vp)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    float2 g = (float2)(0.0f);
    for (int k = cellFaceStart[c]; k < cellFaceStart[c + 1]; ++k) {
        const int f = cellFaceList[k];
        const int o = faceOwner[f];
        const int nb = faceNeighbor[f];
        float v;
        if (nb >= 0)
            v = 0.5f * (sa[o] + sa[nb]);
        else
            v = faceLabel[f] == 3 ? 0.0f : fmax(sa[o], 0.0f);
        const float sign = face_sign(o, c);
        g += sign * v * faceLength[f] * (float2)(faceNx[f], faceNr[f]);
    }
    gradSa[c] = g / fmax(areaPlanar[c], 1e-30f);
}

__kernel void sa_update(__global const float4* prim, __global const float* sa, __global float* saRhsOut,
                        __global const int* faceOwner, __global const int* faceNeighbor, __global const float* faceNx,
                        __global const float* faceNr, __global const float* faceArea,
                        __global const int* cellFaceStart, __global const int* cellFaceList,
                        __global const int* faceLabel, __global const float2* gradUx, __global const float2* gradUr,
                        __global const float2* gradSa, __global const float* wallDistance,
                        __global const float* cellRadius, __global const float* areaPlanar, __global float* spec,
                        const float cflEff, __global const ViscParams* vp, __global const float* faceViscGeom,
                        __global float* saSteadyNew, volatile __global uint* saClampCounts)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    const float Vc = fmax(cellRadius[c] * areaPlanar[c], 1e-30f);
    float R = 0.0f;
    float diag = 0.0f;
    for (int k = cellFaceStart[c]; k < cellFaceStart[c + 1]; ++k) {
        const int f = cellFaceList[k];
        const float A = faceArea[f];
        if (!(A > 0.0f))
            continue;
        const int o = faceOwner[f];
        const int nb = faceNeighbor[f];
        const int interior = nb >= 0;
        const int wall = !interior && faceLabel[f] == 3;
        const float4 wo = prim[o];
        const float muO = laminar_mu(vp, cell_temperature(wo, vp->R));
        float rhoF = wo.x, ux = wo.y, ur = wo.z, muF = muO;
        float2 g = gradSa[o];
        const float phiO = sa[o];
        float phiB;
        if (interior) {
            const float4 wn = prim[nb];
            rhoF = 0.5f * (wo.x + wn.x);
            ux = 0.5f * (wo.y + wn.y);
            ur = 0.5f * (wo.z + wn.z);
            muF = 0.5f * (muO + laminar_mu(vp, cell_temperature(wn, vp->R)));
            g = 0.5f * (g + gradSa[nb]);
            const float4 geom = (float4)(faceViscGeom[3 * f], faceViscGeom[3 * f + 1], faceViscGeom[3 * f + 2], 0.0f);
            g = corrected(g, phiO, sa[nb], geom);
            phiB = sa[nb];
        } else {
            phiB = wall ? 0.0f : fmax(phiO, 0.0f);
        }
        if (!(muF > 0.0f) || !(rhoF > 0.0f))
            continue;
        const float nx = faceNx[f], nr = faceNr[f];
        const float sign = face_sign(o, c);
        if (!wall) {
            const float vn = ux * nx + ur * nr;
            const float up = fmax((interior && vn < 0.0f) ? phiB : phiO, 0.0f);
            R -= sign * rhoF * vn * up * A;
        }
        const float nuF = 0.5f * (fmax(phiO, 0.0f) + fmax(phiB, 0.0f));
        const float gam = (muF / rhoF + nuF) / SA_SIGMA;
        R += sign * rhoF * gam * (g.x * nx + g.y * nr) * A;
        diag += 2.0f * gam * A * A / Vc;
    }
    const float4 w = prim[c];
    const float rho = fmax(w.x, 1e-12f);
    const float mu = laminar_mu(vp, cell_temperature(w, vp->R));
    const float nuLam = mu > 0.0f ? mu / rho : 0.0f;
    float omega = fabs(gradUx[c].y - gradUr[c].x);
    if (!isfinite(omega))
        omega = 0.0f;
    const float d = fmax(wallDistance[c], 1e-9f);
    const float2 gs = gradSa[c];
    float gradSq = gs.x * gs.x + gs.y * gs.y;
    if (!isfinite(gradSq))
        gradSq = 0.0f;
    const float nt = fmax(sa[c], 0.0f);
    const float chi = fmax(nuLam > 0.0f ? nt / nuLam : 0.0f, 0.0f);
    const float fv1 = sa_fv1(chi);
    const float den = 1.0f + chi * fv1;
    const float fv2 = den > 0.0f ? 1.0f - chi / den : 1.0f;
    const float k2d2 = SA_KAPPA * SA_KAPPA * d * d;
    const float sBar = fv2 * nt / k2d2;
    float sTilde;
    if (sBar >= -SA_CV2 * omega) {
        sTilde = omega + sBar;
    } else {
        const float lim = (SA_CV3 - 2.0f * SA_CV2) * omega - sBar;
        sTilde = (lim == 0.0f || isnan(lim)) ? omega : omega + omega * (SA_CV2 * SA_CV2 * omega + SA_CV3 * sBar) / lim;
    }
    float r = sTilde > 1e-12f ? nt / (sTilde * k2d2) : SA_RLIMIT;
    if (!isfinite(r) || r < 0.0f)
        r = SA_RLIMIT;
    const float fw = sa_fw(r);
    float S = rho * (SA_CB1 * sTilde * nt + (SA_CB2 / SA_SIGMA) * fmax(gradSq, 0.0f) - SA_CW1 * fw * (nt / d) * (nt / d));
    if (!isfinite(S))
        S = 0.0f;
    R += S * Vc;
    diag += (fmax(SA_CB1 * sTilde, 0.0f) + 2.0f * SA_CW1 * fw * nt / (d * d)) * Vc;
    saRhsOut[c] = R;
    if (vp->transient) {
        spec[c] += diag;
        return;
    }
    float q = rho * nt + cflEff * R / fmax(spec[c] + diag, 1e-30f);
    if (!isfinite(q) || q < 0.0f) {
        q = 0.0f;
        atomic_inc(&saClampCounts[0]);
    } else if (nuLam > 0.0f && q > SA_CEILING * rho * nuLam) {
        q = SA_CEILING * rho * nuLam;
        atomic_inc(&saClampCounts[1]);
    }
    saSteadyNew[c] = q / rho;
}

__kernel void sa_residual_reduce(__global const float* saRhs, __global float* partial, const uint n)
{
    __local float s[256];
    const uint i = get_global_id(0);
    const uint lane = get_local_id(0);
    float v = 0.0f;
    if (i < n)
        v = saRhs[i];
    s[lane] = v * v;
    group_sum(s, lane, get_local_size(0));
    if (lane == 0)
        partial[get_group_id(0)] = s[0];
}
)CLC";

// Joins the fragments into the program table, indexed directly by program number. The order inside
// each sum matters, because OpenCL C needs a type or helper to be declared before the code that
// uses it. A kernel moved to another program must bring its helper fragments along, and a fragment
// may appear only once per program or its functions are defined twice.
std::array<std::string, 15> buildSources()
{
    // Fifteen slots serve the numbers 1 to 14; slot 0 stays an empty string so that no index shift
    // is needed. Adding a program means changing this size, the return type, the static table in
    // flowfieldMetalKernelSource and its upper bound together.
    std::array<std::string, 15> s;
    s[1] = kSource1;
    s[2] = kSource2;
    s[3] = kSource3;
    // The work-group size must be a power of two and at most 256: the local arrays have 256
    // entries, and group_sum folds the upper half onto the lower one. Values 1, 2, 3, 4 become 4,
    // 6 after the first pass and 10 after the second. With six items the passes use h = 3 and h =
    // 1, and the third sum is lost. Each group writes three floats to partial (density, both
    // momenta together, energy), which the caller still has to add up across groups. Items beyond
    // n contribute zero but must still reach the barriers, so they do not return early.
    s[4] = kReduceSource;
    // One operand must be a std::string, since two plain character pointers cannot be added.
    // hll_flux returns the left flux alone when both wave speeds are non-negative and the right
    // flux alone when both are non-positive; only in between does it blend them, so sR - sL is
    // then strictly positive and the division is defined.
    s[5] = std::string(kFluxHelpers) + kSource5;
    // No flux helpers are needed: phi_update forms its own upwind mass flux from averaged
    // primitive states and takes just face_sign from the shared text.
    s[6] = kSource6;
    // Ghost helpers call sound_speed from the shared text, and both right-hand-side kernels call
    // hll_flux and ghost_state, hence this order. For second order, muscl_slopes must fill slopeI
    // and slopeJ before inviscid_rhs_bc_muscl reads them. Cells are numbered i * nRadial + j: with
    // nRadial 10, cell 37 is i = 3, j = 7, its axial partner is 47 and its radial one 38. A face
    // whose owner is not the lower-numbered cell of such a pair keeps first-order states, as does
    // one in strong compression or with a reconstructed state that is not physical.
    s[7] = std::string(kFluxHelpers) + kGhostHelpers + kSource7 + kMusclSource;
    s[8] = kSource8;
    s[9] = kSource9;
    s[10] = kSource10;
    // The same text as program 4, so an edit to kReduceSource changes both programs.
    s[11] = kReduceSource;
    // The viscous helpers declare ViscParams, so they have to precede the kernels. That record has
    // thirteen four-byte members and is shared by programs 12, 13 and 14; the buffer a caller
    // binds must match it in order and size. laminar_mu is a power law: with refT 300, omega 0.7
    // and T 600 it returns about 1.62 times refMu. It returns 0 for a non-positive temperature or
    // reference value, which the flux and hoop kernels take as a signal to skip the viscous term.
    s[12] = std::string(kViscousHelpers) + kViscousSource;
    // sa_mu_t and sa_gradients feed the rest: sa_update needs gradSa, and also the velocity
    // gradients that visc_gradients of program 12 writes. The damping sa_fv1 is 0.5 at chi = 7.1,
    // so half of rho * nt then becomes eddy viscosity. With the transient flag set, sa_update only
    // stores its residual, adds its diagonal to spec and returns; otherwise it also steps the
    // variable and clamps it. Clamp counts use atomics because work-items of different cells share
    // them: entry 0 counts negative or non-finite results, entry 1 those above the ceiling. The
    // appended text comes last, so it can use the SA_ constants and sa_ functions.
    s[13] = std::string(kViscousHelpers) + kSaSource + flowfieldMetalSaTransientKernelText();
    // Only the shared and viscous helpers stand before this text: it can use ViscParams,
    // laminar_mu or corrected, but not the SA_ constants or sa_ functions, which belong to program
    // 13.
    s[14] = std::string(kViscousHelpers) + flowfieldMetalSstKernelText();
    // Starts at 1 to leave slot 0 empty. The helpers go to the very front since later fragments
    // call them, and no fragment may define those names again. They also shift line numbers: a
    // line reported by the kernel compiler counts from the top of the shared helpers, not from the
    // fragment.
    for (std::size_t i = 1; i < s.size(); ++i)
        s[i].insert(0, kSharedHelpers);
    return s;
}

}  // namespace

// Returns the shared helpers alone, for compiling by themselves or for putting in front of kernel
// text assembled elsewhere. Do not prepend them to a result of flowfieldMetalKernelSource, which
// already begins with them, or each helper would be defined twice. The reference points to a
// function-local static, so it stays valid across calls and the caller does not own it.
const std::string& flowfieldMetalSharedKernelHelpers()
{
    static const std::string helpers = kSharedHelpers;
    return helpers;
}

// Looks up the full text of a program by its number, from 1 to 14. Any other number, such as 0, 15
// or -1, gives a reference to an empty string and no exception, so a caller has to test for
// emptiness before compiling. The returned string belongs to this function and lasts as long as
// the program's statics.
const std::string& flowfieldMetalKernelSource(int number)
{
    // The first call builds all the programs, whichever number was asked for, and later calls only
    // index the table. C++ makes this initialization run once even if several threads arrive
    // together, and if it throws, for instance on a failed allocation, the next call tries again.
    static const std::array<std::string, 15> sources = buildSources();
    // Gives the out-of-range case an object that outlives the call; a temporary string would leave
    // the caller with a dangling reference.
    static const std::string empty;
    // The range test comes before the cast, because a negative number turned into std::size_t
    // would become a huge index. Both branches are const std::string lvalues, so the conditional
    // yields a reference to the stored string; putting a literal in place of empty would create a
    // temporary copy and return a reference to that.
    return (number >= 1 && number <= 14) ? sources[static_cast<std::size_t>(number)] : empty;
}

}  // namespace thlm
