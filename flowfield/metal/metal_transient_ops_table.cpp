#include "flowfield/metal/metal_transient_ops_table.h"

#include "flowfield/metal/metal_transient_sa.h"

namespace thlm {
namespace {

// The k-omega SST entries stay empty until the device carries the SST kernels: a time-accurate SST
// request then finds no context and is blocked before launch.
FlowfieldGpuTransientOps makeOps()
{
    FlowfieldGpuTransientOps ops;
    ops.uploadSa = flowfieldMetalResidentUploadSa;
    ops.downloadSa = flowfieldMetalResidentDownloadSa;
    ops.saUpdate = flowfieldMetalResidentTransientSaUpdate;
    ops.resetClampCounts = flowfieldMetalResidentResetTurbulenceClampCounts;
    ops.totalSaClamps = flowfieldMetalResidentTotalSaClampCounts;
    return ops;
}

}  // namespace

const FlowfieldGpuTransientOps& flowfieldMetalTransientOps()
{
    static const FlowfieldGpuTransientOps ops = makeOps();
    return ops;
}

}  // namespace thlm
