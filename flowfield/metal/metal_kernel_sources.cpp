#include "flowfield/metal/metal_kernel_sources.h"

#include <array>

namespace thlm {
namespace {

// Sound speed, physical flux and HLL flux of a primitive state (rho, ux, ur, p).
const char* const kFluxHelpers = R"CLC(
inline float sound_speed(float4 w, float g)
{
    return sqrt(fmax(g * w.w / fmax(w.x, 1e-20f), 0.0f));
}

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

const char* const kSource1 = R"CLC(
__kernel void pressure_field_kernel(__global const float4* state, __global float* pressure, const float gamma,
                                    const uint n)
{
    const uint i = get_global_id(0);
    if (i >= n)
        return;
    const float4 u = state[i];
    const float inv = 1.0f / fmax(u.x, 1e-20f);
    const float ux = u.y * inv, ur = u.z * inv;
    pressure[i] = (gamma - 1.0f) * (u.w - 0.5f * u.x * (ux * ux + ur * ur));
}
)CLC";

const char* const kSource2 = R"CLC(
__kernel void conserved_to_primitive(__global const float4* state, __global float4* prim, const float gamma,
                                     const uint n)
{
    const uint i = get_global_id(0);
    if (i >= n)
        return;
    const float4 u = state[i];
    const float inv = 1.0f / fmax(u.x, 1e-20f);
    const float ux = u.y * inv, ur = u.z * inv;
    prim[i] = (float4)(u.x, ux, ur, (gamma - 1.0f) * (u.w - 0.5f * u.x * (ux * ux + ur * ur)));
}
)CLC";

const char* const kSource3 = R"CLC(
__kernel void scalar_field(__global const float4* state, __global float* out, const float gamma, const float R,
                           const int code, const uint n)
{
    const uint i = get_global_id(0);
    if (i >= n)
        return;
    const float4 u = state[i];
    const float inv = 1.0f / fmax(u.x, 1e-20f);
    const float ux = u.y * inv, ur = u.z * inv;
    const float speed = sqrt(ux * ux + ur * ur);
    const float p = (gamma - 1.0f) * (u.w - 0.5f * u.x * (ux * ux + ur * ur));
    float v;
    if (code == 0) {
        const float a = sqrt(fmax(gamma * p * inv, 0.0f));
        v = a > 0.0f ? speed / a : NAN;
    } else if (code == 1) {
        v = p;
    } else if (code == 2) {
        v = p * inv / fmax(R, 1e-20f);
    } else if (code == 3) {
        v = u.x;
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
    barrier(CLK_LOCAL_MEM_FENCE);
    for (uint s = size / 2; s > 0; s >>= 1) {
        if (lane < s) {
            sr[lane] += sr[lane + s];
            sm[lane] += sm[lane + s];
            se[lane] += se[lane + s];
        }
        barrier(CLK_LOCAL_MEM_FENCE);
    }
    if (lane == 0) {
        const uint gId = get_group_id(0);
        partial[3 * gId] = sr[0];
        partial[3 * gId + 1] = sm[0];
        partial[3 * gId + 2] = se[0];
    }
}
)CLC";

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
        sum += (o == c) ? -F : F;
        spec += (fabs(wc.y * nx + wc.z * nr) + ac) * A;
    }
    out[c] = sum;
    outSpec[c] = spec;
}
)CLC";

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
        sum += (o == c) ? -flux : flux;
    }
    float next = (rhoC * phiC + sum * cflEff / fmax(spec[c], 1e-30f)) / rhoC;
    if (!isfinite(next))
        next = 0.0f;
    phiOut[c] = clamp(next, 0.0f, 1.0f);
}
)CLC";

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
            sum += (o == c) ? -F : F;
        } else {
            sum -= hll_flux(wc, ghost_state(faceLabel[f], wc, nx, nr, bc), nx, nr, g) * A;
        }
    }
    out[c] = sum;
    outSpec[c] = spec;
}
)CLC";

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

const char* const kSource9 = R"CLC(
__kernel void cons_to_prim(__global const float4* U, __global float4* prim, __global const float* bc,
                           const uint nCells)
{
    const uint c = get_global_id(0);
    if (c >= nCells)
        return;
    const float g = bc[0];
    const float4 u = U[c];
    const float inv = 1.0f / fmax(u.x, 1e-20f);
    const float ux = u.y * inv, ur = u.z * inv;
    prim[c] = (float4)(u.x, ux, ur, (g - 1.0f) * (u.w - 0.5f * u.x * (ux * ux + ur * ur)));
}
)CLC";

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

std::array<std::string, 15> buildSources()
{
    std::array<std::string, 15> s;
    s[1] = kSource1;
    s[2] = kSource2;
    s[3] = kSource3;
    s[4] = kReduceSource;
    s[5] = std::string(kFluxHelpers) + kSource5;
    s[6] = kSource6;
    s[7] = std::string(kFluxHelpers) + kGhostHelpers + kSource7;
    s[8] = kSource8;
    s[9] = kSource9;
    s[10] = kSource10;
    s[11] = kReduceSource;
    return s;
}

}  // namespace

const std::string& flowfieldMetalKernelSource(int number)
{
    static const std::array<std::string, 15> sources = buildSources();
    static const std::string empty;
    return (number >= 1 && number <= 14) ? sources[static_cast<std::size_t>(number)] : empty;
}

}  // namespace thlm
