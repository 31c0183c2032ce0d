#pragma once

// The self-tests of the GPU backend that run its resident marches against the CPU: with an OpenCL
// device they run the device's kernels (THLM_OPENCL_DEVICE=cpu allows a CPU device); without one
// they print their SKIP form.

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-extreme-parity-selftest: a bounded steady march on the Extreme plume mesh, resident on
// the device and on the Serial CPU, compared field by field. Exit 0 on PASS or SKIP, 2 on FAIL.
int runFlowfieldExtremeParitySelftestMode(const CliContext& context);

// --flowfield-large-solve-ladder-selftest: meshes at 20k, 80k and 200k cells (targeting,
// connectivity, the resident memory estimate, short Auto marches), then the Spalart-Allmaras
// Metal request and the over-budget refusal. Exit 0 on PASS, 2 on FAIL, 3 when every check passed
// but there is no device (the refusal gate not exercised).
int runFlowfieldLargeSolveLadderSelftestMode(const CliContext& context);

// --flowfield-gpu-memory-selftest: the resident working-set estimate (arithmetic, against the bytes
// real contexts allocate) and the budget guard on steady, Auto and transient requests. 34 checks
// with a device. Exit 0 on PASS, 2 on FAIL, 3 without a device when the estimate checks passed.
int runFlowfieldGpuMemorySelftestMode(const CliContext& context);

// --flowfield-passive-scalar-selftest: the passive exhaust/air tracer of a plume solve stays in
// [0, 1] with its core, ambient and mixing layer, and the Metal-requested solve (resident with a
// device) reproduces the CPU field. 8 checks with a device, 7 without. Exit 0 on PASS, 2 on FAIL.
int runFlowfieldPassiveScalarSelftestMode(const CliContext& context);

}  // namespace thlm
