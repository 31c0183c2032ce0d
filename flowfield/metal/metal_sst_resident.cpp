#include "flowfield/metal/metal_sst_resident.h"

#include "flowfield/metal/metal_flux_context_state.h"
#include "flowfield/metal/metal_kernel_sources.h"
#include "flowfield/turbulence/turbulence_sst.h"

#include <algorithm>
#include <cmath>

namespace thlm {

#if THLM_HAVE_OPENCL
namespace {

constexpr int kSstSource = 14;

bool makeSstKernel(ClKernelHandle& k, const char* name, QString& error)
{
    k.k = flowfieldMetalMakeKernel(name, flowfieldMetalKernelSource(kSstSource), error);
    return k.k != nullptr;
}

bool writeFloats(FlowfieldMetalFluxContext& c, const ClBufferHandle& b, const std::vector<double>& v)
{
    const std::vector<float> f(v.begin(), v.end());
    return flowfieldMetalWriteBuffer(b, 4 * f.size(), f.data(), c.lastError);
}

bool readFloats(FlowfieldMetalFluxContext& c, const ClBufferHandle& b, std::vector<double>& out)
{
    std::vector<float> f(static_cast<std::size_t>(c.cellCount));
    if (!flowfieldMetalReadBuffer(b, 4 * f.size(), f.data(), c.lastError))
        return false;
    out.assign(f.begin(), f.end());
    return true;
}

bool sstReady(const FlowfieldMetalFluxContext* c)
{
    return c != nullptr && c->kOmegaSst && c->sstGradients.k != nullptr;
}

bool sized(const FlowfieldMetalFluxContext* c, const std::vector<double>& v)
{
    return v.size() == static_cast<std::size_t>(c->cellCount);
}

}  // namespace

bool flowfieldMetalPrepareSst(FlowfieldMetalFluxContext& c, QString& error)
{
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    if (!makeSstKernel(c.sstGradients, "sst_gradients", error) || !makeSstKernel(c.sstBlend, "sst_blend_mu_t", error)
        || !makeSstKernel(c.sstRhs, "sst_rhs", error) || !makeSstKernel(c.sstUpdate, "sst_update", error))
        return false;
    ClBufferHandle* perCell[] = {&c.sstK,    &c.sstOmega,    &c.sstF1,       &c.sstKRhs,
                                 &c.sstOmegaRhs, &c.sstKSpec, &c.sstOmegaSpec, &c.wallDistanceBuf};
    for (ClBufferHandle* b : perCell)
        if (!flowfieldMetalMakeBuffer(*b, 4 * n, nullptr, error))
            return false;
    if (!flowfieldMetalMakeBuffer(c.sstGradK, 8 * n, nullptr, error)
        || !flowfieldMetalMakeBuffer(c.sstGradOmega, 8 * n, nullptr, error))
        return false;
    return flowfieldMetalSetBufferArgs(c.sstGradients.k,
                       {&c.sstK, &c.sstOmega, &c.faceOwnerBuf, &c.faceNeighborBuf, &c.faceNxBuf, &c.faceNrBuf,
                        &c.faceLengthBuf, &c.cellFaceStartBuf, &c.cellFaceListBuf, &c.faceLabelBuf, &c.areaPlanarBuf,
                        &c.sstGradK, &c.sstGradOmega, &c.viscParams},
                       error)
           && flowfieldMetalSetBufferArgs(c.sstBlend.k,
                          {&c.prim, &c.sstK, &c.sstOmega, &c.sstGradK, &c.sstGradOmega, &c.gradUx, &c.gradUr,
                           &c.wallDistanceBuf, &c.cellRadiusBuf, &c.sstF1, &c.muT, &c.viscParams},
                          error)
           && flowfieldMetalSetBufferArgs(c.sstRhs.k,
                          {&c.prim,         &c.sstK,         &c.sstOmega,      &c.faceOwnerBuf,    &c.faceNeighborBuf,
                           &c.faceNxBuf,    &c.faceNrBuf,    &c.faceAreaBuf,   &c.cellFaceStartBuf, &c.cellFaceListBuf,
                           &c.faceLabelBuf, &c.sstGradK,     &c.sstGradOmega,  &c.gradUx,          &c.gradUr,
                           &c.sstF1,        &c.muT,          &c.wallDistanceBuf, &c.cellRadiusBuf, &c.areaPlanarBuf,
                           &c.sstKRhs,      &c.sstOmegaRhs,  &c.sstKSpec,      &c.sstOmegaSpec,    &c.viscParams,
                           &c.spec,         &c.faceViscGeomBuf},
                          error)
           && flowfieldMetalSetBufferArgs(c.sstUpdate.k,
                          {&c.prim, &c.sstK, &c.sstOmega, &c.sstKRhs, &c.sstOmegaRhs, &c.sstKSpec, &c.sstOmegaSpec,
                           &c.spec, &c.faceNeighborBuf, &c.cellFaceStartBuf, &c.cellFaceListBuf, &c.faceLabelBuf,
                           &c.wallDistanceBuf, nullptr, &c.viscParams, &c.sstClampCounts},
                          error);
}

bool flowfieldMetalEncodeSstTurbulence(FlowfieldMetalFluxContext& c, const float* cflEff)
{
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    if (!c.sstKUploaded || !c.sstOmegaUploaded || !c.wallDistanceUploaded) {
        c.lastError = QStringLiteral("the k-omega SST fields are not on the device");
        return false;
    }
    if (!flowfieldMetalEnqueue(c.sstGradients.k, n, c.cellGroup, c.lastError)
        || !flowfieldMetalEnqueue(c.sstBlend.k, n, c.cellGroup, c.lastError))
        return false;
    if (cflEff == nullptr)
        return true;
    return flowfieldMetalEnqueue(c.sstRhs.k, n, c.cellGroup, c.lastError)
           && flowfieldMetalSetArg(c.sstUpdate.k, 13, sizeof *cflEff, cflEff, c.lastError)
           && flowfieldMetalEnqueue(c.sstUpdate.k, n, c.cellGroup, c.lastError);
}

bool flowfieldMetalDrainSstClamps(FlowfieldMetalFluxContext& c)
{
    cl_uint counts[2] = {0, 0};
    const cl_uint zero[2] = {0, 0};
    if (!flowfieldMetalReadBuffer(c.sstClampCounts, sizeof counts, counts, c.lastError)
        || !flowfieldMetalWriteBuffer(c.sstClampCounts, sizeof zero, zero, c.lastError))
        return false;
    c.sstKClampTotal += counts[0];
    c.sstOmegaClampTotal += counts[1];
    return true;
}

std::vector<double> flowfieldMetalSstReferenceMuT(const FlowfieldMetalFluxContext& c,
                                                  const std::vector<EulerPrimitiveState>& w,
                                                  const std::vector<Vec2>& gradUx, const std::vector<Vec2>& gradUr)
{
    // One CPU step at CFL 0 gives the closure of the fields as they stand (the update changes
    // nothing but clamps, which the eddy viscosity does not read).
    const std::size_t n = w.size();
    std::vector<double> k = c.sstKHost, omega = c.sstOmegaHost, muT(n, 0.0), volume(n), spectral(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        volume[i] = std::max(c.areaPlanar[i] * c.cellRadius[i], 1e-30);
    std::vector<Vec2> gk(n), gw(n);
    std::vector<double> invD, ex, er;
    for (std::size_t f = 0; 3 * f + 2 < c.faceViscGeom.size(); ++f) {
        ex.push_back(c.faceViscGeom[3 * f]);
        er.push_back(c.faceViscGeom[3 * f + 1]);
        invD.push_back(c.faceViscGeom[3 * f + 2]);
    }
    SstStepWorkspace work;
    advanceKOmegaSstEquation(c.viscousFaces, w, gradUx, gradUr, c.settings, c.areaPlanar, volume, 0.0, c.cellRadius,
                             c.wallDistanceHost, spectral, k, omega, muT, gk, gw, work, &invD, &ex, &er);
    return muT;
}
#endif

bool flowfieldMetalResidentSetCellVolume(FlowfieldMetalFluxContext* context, const std::vector<double>& volume)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || volume.size() != static_cast<std::size_t>(context->cellCount))
        return false;
    std::vector<float> f(volume.size());
    for (std::size_t i = 0; i < volume.size(); ++i)
        f[i] = static_cast<float>(volume[i] < 1e-30 ? 1e-30 : volume[i]);  // NaN passes unchanged
    if (!flowfieldMetalWriteBuffer(context->volume, f.size() * sizeof(float), f.data(), context->lastError))
        return false;
    context->cellVolume = volume;
    context->volumeUploaded = true;
    return true;
#else
    (void)context;
    (void)volume;
    return false;
#endif
}

bool flowfieldMetalResidentSetSaWallDistance(FlowfieldMetalFluxContext* context,
                                             const std::vector<double>& wallDistance)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || !(context->spalartAllmaras || context->kOmegaSst) || !sized(context, wallDistance))
        return false;
    std::vector<double> d(wallDistance.size());
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = wallDistance[i] < 0.0 ? 0.0 : wallDistance[i];  // negatives become 0; NaN passes unchanged
    if (!writeFloats(*context, context->wallDistanceBuf, d))
        return false;
    context->wallDistanceHost = wallDistance;  // the host copy as given
    context->wallDistanceUploaded = true;
    return true;
#else
    (void)context;
    (void)wallDistance;
    return false;
#endif
}

bool flowfieldMetalResidentUploadSstK(FlowfieldMetalFluxContext* context, const std::vector<double>& k)
{
#if THLM_HAVE_OPENCL
    if (!sstReady(context) || !sized(context, k) || !writeFloats(*context, context->sstK, k))
        return false;
    context->sstKHost = k;
    context->sstKUploaded = true;
    return true;
#else
    (void)context;
    (void)k;
    return false;
#endif
}

bool flowfieldMetalResidentUploadSstOmega(FlowfieldMetalFluxContext* context, const std::vector<double>& omega)
{
#if THLM_HAVE_OPENCL
    if (!sstReady(context) || !sized(context, omega) || !writeFloats(*context, context->sstOmega, omega))
        return false;
    context->sstOmegaHost = omega;
    context->sstOmegaUploaded = true;
    return true;
#else
    (void)context;
    (void)omega;
    return false;
#endif
}

bool flowfieldMetalResidentDownloadSstK(FlowfieldMetalFluxContext* context, std::vector<double>& k)
{
#if THLM_HAVE_OPENCL
    return sstReady(context) && context->sstKUploaded && readFloats(*context, context->sstK, k);
#else
    (void)context;
    (void)k;
    return false;
#endif
}

bool flowfieldMetalResidentDownloadSstOmega(FlowfieldMetalFluxContext* context, std::vector<double>& omega)
{
#if THLM_HAVE_OPENCL
    return sstReady(context) && context->sstOmegaUploaded && readFloats(*context, context->sstOmega, omega);
#else
    (void)context;
    (void)omega;
    return false;
#endif
}

bool flowfieldMetalResidentDownloadSstMuT(FlowfieldMetalFluxContext* context, std::vector<double>& muT)
{
#if THLM_HAVE_OPENCL
    return sstReady(context) && readFloats(*context, context->muT, muT);
#else
    (void)context;
    (void)muT;
    return false;
#endif
}

bool flowfieldMetalResidentDownloadSstRhs(FlowfieldMetalFluxContext* context, std::vector<double>& kRhs,
                                          std::vector<double>& omegaRhs)
{
#if THLM_HAVE_OPENCL
    return sstReady(context) && readFloats(*context, context->sstKRhs, kRhs)
           && readFloats(*context, context->sstOmegaRhs, omegaRhs);
#else
    (void)context;
    (void)kRhs;
    (void)omegaRhs;
    return false;
#endif
}

bool flowfieldMetalResidentUploadSstStepInputs(FlowfieldMetalFluxContext* context,
                                               const std::vector<EulerPrimitiveState>& W,
                                               const std::vector<double>& uxGradient,
                                               const std::vector<double>& urGradient,
                                               const std::vector<double>& spectralSum)
{
#if THLM_HAVE_OPENCL
    if (!sstReady(context))
        return false;
    const std::size_t n = static_cast<std::size_t>(context->cellCount);
    if (W.size() != n || uxGradient.size() != 2 * n || urGradient.size() != 2 * n || spectralSum.size() != n)
        return false;
    std::vector<float> prim(4 * n);
    for (std::size_t i = 0; i < n; ++i) {
        prim[4 * i] = static_cast<float>(W[i].rho);
        prim[4 * i + 1] = static_cast<float>(W[i].ux);
        prim[4 * i + 2] = static_cast<float>(W[i].ur);
        prim[4 * i + 3] = static_cast<float>(W[i].p);
    }
    const std::vector<float> gx(uxGradient.begin(), uxGradient.end()), gr(urGradient.begin(), urGradient.end());
    return flowfieldMetalWriteBuffer(context->prim, 4 * prim.size(), prim.data(), context->lastError)
           && flowfieldMetalWriteBuffer(context->gradUx, 4 * gx.size(), gx.data(), context->lastError)
           && flowfieldMetalWriteBuffer(context->gradUr, 4 * gr.size(), gr.data(), context->lastError)
           && writeFloats(*context, context->spec, spectralSum);
#else
    (void)context;
    (void)W;
    (void)uxGradient;
    (void)urGradient;
    (void)spectralSum;
    return false;
#endif
}

bool flowfieldMetalResidentSstStep(FlowfieldMetalFluxContext* context, double cfl)
{
#if THLM_HAVE_OPENCL
    if (!sstReady(context) || !context->geometryUploaded || !std::isfinite(cfl) || cfl < 0.0)
        return false;
    const float cflEff = static_cast<float>(cfl);
    return flowfieldMetalEncodeSstTurbulence(*context, &cflEff) && flowfieldMetalFinish(context->lastError)
           && flowfieldMetalDrainSstClamps(*context);
#else
    (void)context;
    (void)cfl;
    return false;
#endif
}

bool flowfieldMetalResidentTotalSstClampCounts(FlowfieldMetalFluxContext* context, std::uint64_t& kClamps,
                                               std::uint64_t& omegaClamps)
{
    kClamps = 0;
    omegaClamps = 0;
#if THLM_HAVE_OPENCL
    if (!sstReady(context) || !flowfieldMetalDrainSstClamps(*context))
        return false;
    kClamps = context->sstKClampTotal;
    omegaClamps = context->sstOmegaClampTotal;
    return true;
#else
    (void)context;
    return false;
#endif
}

}  // namespace thlm
