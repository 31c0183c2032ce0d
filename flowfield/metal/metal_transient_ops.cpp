#include "flowfield/metal/metal_transient_ops.h"

#include "flowfield/metal/metal_flux_context_state.h"

#include <cmath>
#include <limits>

namespace thlm {

#if THLM_HAVE_OPENCL
namespace {

bool readSpec(FlowfieldMetalFluxContext& c, std::vector<float>& spec)
{
    spec.assign(static_cast<std::size_t>(c.cellCount), 0.0f);
    return flowfieldMetalReadBuffer(c.spec, spec.size() * sizeof(float), spec.data(), c.lastError);
}

}  // namespace
#endif

bool flowfieldMetalResidentTransientStableDt(FlowfieldMetalFluxContext* context, double cfl, double& dt)
{
    dt = 0.0;
#if THLM_HAVE_OPENCL
    if (context == nullptr || !std::isfinite(cfl) || !(cfl > 0.0)
        || context->cellVolume.size() != static_cast<std::size_t>(context->cellCount))
        return false;
    std::vector<float> spec;
    if (!readSpec(*context, spec))
        return false;
    double m = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < spec.size(); ++i) {
        const double s = spec[i];
        const double v = context->cellVolume[i];
        if (std::isfinite(s) && s > 0.0 && std::isfinite(v) && v > 0.0)
            m = std::min(m, v / s);
    }
    if (m == std::numeric_limits<double>::max() || !std::isfinite(m) || !(m > 0.0))
        return false;
    dt = cfl * m;
    return std::isfinite(dt) && dt > 0.0;
#else
    (void)context;
    (void)cfl;
    return false;
#endif
}

bool flowfieldMetalResidentTransientDiagnostics(FlowfieldMetalFluxContext* context, double dt, double& maxCfl,
                                                double& rmsDensityRate)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || !std::isfinite(dt) || !(dt > 0.0)
        || context->cellVolume.size() != static_cast<std::size_t>(context->cellCount))
        return false;
    const std::size_t n = static_cast<std::size_t>(context->cellCount);
    std::vector<float> spec, rhs(4 * n);
    if (!readSpec(*context, spec)
        || !flowfieldMetalReadBuffer(context->rhs, rhs.size() * sizeof(float), rhs.data(), context->lastError))
        return false;
    double worst = 0.0, sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = std::max(context->cellVolume[i], 1e-30);
        if (spec[i] > 0.0f)
            worst = std::max(worst, dt * spec[i] / v);
        const double rate = rhs[4 * i] / v;
        sum += rate * rate;
    }
    const double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(n, 1)));
    if (!std::isfinite(worst) || !std::isfinite(rms))
        return false;
    maxCfl = worst;
    rmsDensityRate = rms;
    return true;
#else
    (void)context;
    (void)dt;
    (void)maxCfl;
    (void)rmsDensityRate;
    return false;
#endif
}

bool flowfieldMetalResidentTransientUpdate(FlowfieldMetalFluxContext* context, double dt)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || !std::isfinite(dt) || !(dt > 0.0) || !context->volumeUploaded)
        return false;
    const float step = static_cast<float>(dt);
    return flowfieldMetalSetArg(context->physicalUpdate.k, 3, sizeof step, &step, context->lastError)
           && flowfieldMetalEnqueue(context->physicalUpdate.k, static_cast<std::size_t>(context->cellCount),
                                    context->cellGroup, context->lastError)
           && flowfieldMetalFinish(context->lastError);
#else
    (void)context;
    (void)dt;
    return false;
#endif
}

}  // namespace thlm
