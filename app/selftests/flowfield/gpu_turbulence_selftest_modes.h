#pragma once

// The self-tests of the resident GPU march with the two RANS turbulence models: without an OpenCL
// device they print their SKIP form (THLM_OPENCL_DEVICE=cpu allows a CPU device).

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-sst-gpu-march-selftest: a k-omega SST march of 200 iterations on a 32 × 12 nozzle,
// resident on the device and on the Serial CPU, field by field, with the device's clamp totals.
// 18 checks. Exit 0 on PASS or SKIP, 2 on FAIL.
int runFlowfieldSstGpuMarchSelftestMode(const CliContext& context);

// --flowfield-sst-gpu-scale-selftest: k-omega SST resident on a moderate mesh (parity with the
// Serial CPU) and on a mesh past one million cells (parity of the field RMS). 9 checks. Exit 0 on
// PASS, 2 on FAIL, 3 without a device.
int runFlowfieldSstGpuScaleSelftestMode(const CliContext& context);

// --flowfield-sa-gpu-scale-selftest: Spalart-Allmaras resident on a moderate and a large mesh, the
// forced ν̃ check failures and the requests that stay on the CPU. 10 checks. Exit 0 on PASS, 2 on
// FAIL, 3 without a device.
int runFlowfieldSaGpuScaleSelftestMode(const CliContext& context);

}  // namespace thlm
