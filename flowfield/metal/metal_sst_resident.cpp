#include "flowfield/metal/metal_sst_resident.h"

#include "flowfield/metal/metal_flux_context_state.h"

#include <algorithm>

namespace thlm {

// This backend builds no turbulent contexts, so every k-omega SST and wall-distance operation
// refuses; the cell volume serves the time-accurate update of every context.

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

bool flowfieldMetalResidentSetSaWallDistance(FlowfieldMetalFluxContext*, const std::vector<double>&)
{
    return false;
}

bool flowfieldMetalResidentUploadSstK(FlowfieldMetalFluxContext*, const std::vector<double>&)
{
    return false;
}

bool flowfieldMetalResidentUploadSstOmega(FlowfieldMetalFluxContext*, const std::vector<double>&)
{
    return false;
}

bool flowfieldMetalResidentDownloadSstK(FlowfieldMetalFluxContext*, std::vector<double>&)
{
    return false;
}

bool flowfieldMetalResidentDownloadSstOmega(FlowfieldMetalFluxContext*, std::vector<double>&)
{
    return false;
}

bool flowfieldMetalResidentDownloadSstMuT(FlowfieldMetalFluxContext*, std::vector<double>&)
{
    return false;
}

bool flowfieldMetalResidentDownloadSstRhs(FlowfieldMetalFluxContext*, std::vector<double>&, std::vector<double>&)
{
    return false;
}

bool flowfieldMetalResidentUploadSstStepInputs(FlowfieldMetalFluxContext*, const std::vector<EulerPrimitiveState>&,
                                               const std::vector<double>&, const std::vector<double>&,
                                               const std::vector<double>&)
{
    return false;
}

bool flowfieldMetalResidentSstStep(FlowfieldMetalFluxContext*, double)
{
    return false;
}

bool flowfieldMetalResidentTotalSstClampCounts(FlowfieldMetalFluxContext*, std::uint64_t& kClamps,
                                               std::uint64_t& omegaClamps)
{
    kClamps = 0;
    omegaClamps = 0;
    return false;
}

}  // namespace thlm
