#include "flowfield/metal/metal_transient_ops_table.h"

#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/metal/metal_transient_sa.h"
#include "flowfield/metal/metal_transient_sst.h"

namespace thlm {
namespace {

FlowfieldGpuTransientOps makeOps()
{
    FlowfieldGpuTransientOps ops;
    ops.uploadSa = flowfieldMetalResidentUploadSa;
    ops.downloadSa = flowfieldMetalResidentDownloadSa;
    ops.saUpdate = flowfieldMetalResidentTransientSaUpdate;
    ops.setWallDistance = flowfieldMetalResidentSetSaWallDistance;
    ops.uploadSstK = flowfieldMetalResidentUploadSstK;
    ops.uploadSstOmega = flowfieldMetalResidentUploadSstOmega;
    ops.downloadSstK = flowfieldMetalResidentDownloadSstK;
    ops.downloadSstOmega = flowfieldMetalResidentDownloadSstOmega;
    ops.downloadSstMuT = flowfieldMetalResidentDownloadSstMuT;
    ops.sstUpdate = flowfieldMetalResidentTransientSstUpdate;
    ops.resetClampCounts = flowfieldMetalResidentResetTurbulenceClampCounts;
    ops.totalSaClamps = flowfieldMetalResidentTotalSaClampCounts;
    ops.totalSstClamps = flowfieldMetalResidentTotalSstClampCounts;
    return ops;
}

}  // namespace

const FlowfieldGpuTransientOps& flowfieldMetalTransientOps()
{
    static const FlowfieldGpuTransientOps ops = makeOps();
    return ops;
}

}  // namespace thlm
