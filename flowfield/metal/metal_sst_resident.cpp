#include "flowfield/metal/metal_sst_resident.h"

namespace thlm {

// No context exists without a device, so every operation refuses.

bool flowfieldMetalResidentSetCellVolume(FlowfieldMetalFluxContext*, const std::vector<double>&)
{
    return false;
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
