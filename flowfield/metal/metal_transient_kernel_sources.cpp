#include "flowfield/metal/metal_transient_kernel_sources.h"

namespace thlm {

const char* flowfieldMetalSaTransientKernelText()
{
    // The working variable is transported as ρν̃: the start-of-step density carries the old value and
    // the density after the mean-flow update divides the new one. The ceiling uses the laminar
    // viscosity of the new temperature, as the CPU update does.
    return R"CLC(
__kernel void sa_transient_update(__global float* sa, __global const float* saRhs, __global const float4* primOld,
                                  __global const float4* U, __global const float* volume, const float dt,
                                  __global const ViscParams* vp, volatile __global uint* saClampCounts)
{
    const int c = (int)get_global_id(0);
    if (c >= (int)vp->nCells)
        return;
    const float rhoOld = fmax(primOld[c].x, 1e-12f);
    const float4 w = updated_primitive(U[c], vp->gamma);
    const float rhoNew = w.x;
    const float T = cell_temperature(w, vp->R);
    float q = rhoOld * fmax(sa[c], 0.0f) + saRhs[c] * dt / fmax(volume[c], 1e-30f);
    if (!isfinite(q) || q < 0.0f) {
        q = 0.0f;
        atomic_inc(&saClampCounts[0]);
    } else {
        const float mu = laminar_mu(vp, T);
        const float nuLam = mu > 0.0f ? mu / rhoNew : 0.0f;
        if (nuLam > 0.0f && q > SA_CEILING * rhoNew * nuLam) {
            q = SA_CEILING * rhoNew * nuLam;
            atomic_inc(&saClampCounts[1]);
        }
    }
    sa[c] = q / rhoNew;
}
)CLC";
}

}  // namespace thlm
