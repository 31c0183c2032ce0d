#pragma once

// The self-tests of the GPU-resident time-accurate march: with an OpenCL device they run the
// device's kernels (THLM_OPENCL_DEVICE=cpu allows a CPU device) against the Serial CPU march;
// without one they print their SKIP form and exit with 0.

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-transient-sa-gpu-selftest: transient SA-noft2 on the device: one resident step
// against one CPU step, a short resident march, a whole resident solve with its coupling
// diagnostics, clamp provenance and JSON, forced clamps counted deterministically and over
// drains, and a run whose every GPU step fails (30 checks). Exit 0 on PASS or SKIP, 2 on FAIL.
int runTransientSaGpuSelftestMode(const CliContext& context);

// --flowfield-transient-sst-gpu-selftest: time-accurate k-omega SST on the device against the same
// fixed-step march on the Serial CPU: parity, clamp provenance, forced and accumulated clamps, a run
// whose every GPU step fails, the report rows, the per-step clamp sentinel and the CFL-limited step
// (43 checks). Needs the device's k-omega SST kernels. Exit 0 on PASS or SKIP, 2 on FAIL.
int runTransientSstGpuSelftestMode(const CliContext& context);

// --flowfield-transient-metal-rollback-selftest: the step controller of the resident k-omega SST
// march on a 32 x 12 nozzle: a clean run with no retries, a poisoned trial rolled back and
// recovered, and a far too large fixed step that survives or fails honestly (10 checks). Needs the
// device's k-omega SST kernels. Exit 0 on PASS or SKIP, 2 on FAIL.
int runTransientMetalRollbackSelftestMode(const CliContext& context);

}  // namespace thlm
