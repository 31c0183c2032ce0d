#pragma once

// The device layer's turbulence operations for the time-accurate march (transient_gpu_ops.h),
// reached through flowfieldMetalResidentOps().transient.

#include "flowfield/transient/transient_gpu_ops.h"

namespace thlm {

const FlowfieldGpuTransientOps& flowfieldMetalTransientOps();

}  // namespace thlm
