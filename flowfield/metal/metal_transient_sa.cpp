#include "flowfield/metal/metal_transient_sa.h"

#include "flowfield/metal/metal_flux_context_state.h"
#include "flowfield/metal/metal_kernel_sources.h"

#include <cmath>

namespace thlm {

#if THLM_HAVE_OPENCL
namespace {

constexpr int kSaSourceNumber = 13;

bool timeAccurateSa(const FlowfieldMetalFluxContext* c)
{
    return c != nullptr && c->spalartAllmaras && c->transient && c->saBuf.m != nullptr;
}

// The update kernel with its fixed bindings, made once per context.
bool ensureUpdateKernel(FlowfieldMetalFluxContext& c)
{
    if (c.saTransientUpdate.k != nullptr)
        return true;
    c.saTransientUpdate.k =
        flowfieldMetalMakeKernel("sa_transient_update", flowfieldMetalKernelSource(kSaSourceNumber), c.lastError);
    if (c.saTransientUpdate.k == nullptr)
        return false;
    cl_kernel k = c.saTransientUpdate.k;
    return flowfieldMetalSetBufferArg(k, 0, c.saBuf, c.lastError) && flowfieldMetalSetBufferArg(k, 1, c.saRhsBuf, c.lastError)
           && flowfieldMetalSetBufferArg(k, 2, c.prim, c.lastError) && flowfieldMetalSetBufferArg(k, 3, c.state, c.lastError)
           && flowfieldMetalSetBufferArg(k, 4, c.volume, c.lastError)
           && flowfieldMetalSetBufferArg(k, 6, c.viscParams, c.lastError)
           && flowfieldMetalSetBufferArg(k, 7, c.saClampCounts, c.lastError);
}

// Adds the two 32-bit device counters to the 64-bit totals and zeroes them.
bool drainSaCounters(FlowfieldMetalFluxContext& c)
{
    cl_uint counts[2] = {0, 0};
    if (!flowfieldMetalReadBuffer(c.saClampCounts, sizeof counts, counts, c.lastError))
        return false;
    const cl_uint zero[2] = {0, 0};
    if (!flowfieldMetalWriteBuffer(c.saClampCounts, sizeof zero, zero, c.lastError))
        return false;
    c.saLowClampTotal += counts[0];
    c.saHighClampTotal += counts[1];
    return true;
}

}  // namespace

bool flowfieldMetalEncodeSaTransientRhs(FlowfieldMetalFluxContext& c)
{
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    return flowfieldMetalEnqueue(c.saGradients.k, n, c.cellGroup, c.lastError)
           && flowfieldMetalEnqueue(c.saUpdate.k, n, c.cellGroup, c.lastError);
}
#endif

bool flowfieldMetalResidentUploadSa(FlowfieldMetalFluxContext* context, const std::vector<double>& nuTilde)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || !context->spalartAllmaras || context->saBuf.m == nullptr
        || nuTilde.size() != static_cast<std::size_t>(context->cellCount))
        return false;
    std::vector<float> f(nuTilde.size());
    for (std::size_t i = 0; i < nuTilde.size(); ++i)
        f[i] = static_cast<float>(nuTilde[i] < 0.0 ? 0.0 : nuTilde[i]);  // NaN passes unchanged
    if (!flowfieldMetalWriteBuffer(context->saBuf, 4 * f.size(), f.data(), context->lastError))
        return false;
    context->nuTilde = nuTilde;
    context->turbulenceUploaded = true;
    return true;
#else
    (void)context;
    (void)nuTilde;
    return false;
#endif
}

bool flowfieldMetalResidentDownloadSa(FlowfieldMetalFluxContext* context, std::vector<double>& nuTilde)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || !context->spalartAllmaras || context->saBuf.m == nullptr)
        return false;
    std::vector<float> f(static_cast<std::size_t>(context->cellCount));
    if (!flowfieldMetalReadBuffer(context->saBuf, 4 * f.size(), f.data(), context->lastError))
        return false;
    nuTilde.assign(f.begin(), f.end());
    return true;
#else
    (void)context;
    (void)nuTilde;
    return false;
#endif
}

bool flowfieldMetalResidentTransientSaUpdate(FlowfieldMetalFluxContext* context, double dt)
{
#if THLM_HAVE_OPENCL
    if (!timeAccurateSa(context) || !context->volumeUploaded || !std::isfinite(dt) || !(dt > 0.0))
        return false;
    FlowfieldMetalFluxContext& c = *context;
    const float step = static_cast<float>(dt);
    return ensureUpdateKernel(c) && flowfieldMetalSetArg(c.saTransientUpdate.k, 5, sizeof step, &step, c.lastError)
           && flowfieldMetalEnqueue(c.saTransientUpdate.k, static_cast<std::size_t>(c.cellCount), c.cellGroup,
                                    c.lastError)
           && flowfieldMetalFinish(c.lastError) && drainSaCounters(c);
#else
    (void)context;
    (void)dt;
    return false;
#endif
}

void flowfieldMetalResidentResetTurbulenceClampCounts(FlowfieldMetalFluxContext* context)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr)
        return;
    const cl_uint zero[2] = {0, 0};
    if (context->saClampCounts.m != nullptr)
        flowfieldMetalWriteBuffer(context->saClampCounts, sizeof zero, zero, context->lastError);
    if (context->sstClampCounts.m != nullptr)
        flowfieldMetalWriteBuffer(context->sstClampCounts, sizeof zero, zero, context->lastError);
    context->saLowClampTotal = context->saHighClampTotal = 0;
    context->sstKClampTotal = context->sstOmegaClampTotal = 0;
#else
    (void)context;
#endif
}

bool flowfieldMetalResidentTotalSaClampCounts(FlowfieldMetalFluxContext* context, std::uint64_t& lowClamps,
                                              std::uint64_t& highClamps)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || context->saClampCounts.m == nullptr || !drainSaCounters(*context))
        return false;
    lowClamps = context->saLowClampTotal;
    highClamps = context->saHighClampTotal;
    return true;
#else
    (void)context;
    (void)lowClamps;
    (void)highClamps;
    return false;
#endif
}

}  // namespace thlm
