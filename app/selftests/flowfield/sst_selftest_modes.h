#pragma once

#include "app/modekit/cli_context.h"

namespace thlm {

// --sst-selftest: the k-omega SST closure at four sample points, one step on a three-cell strip and
// a steady SST solve of the default engine on the CPU. Exit 0 when all 32 checks passed, else 2.
int runSstSelftestMode(const CliContext& context);

// --sst-gpu-selftest: one SST step on resident Metal against the CPU from a developed SST field.
// Without a Metal device prints its SKIP block and exits 0; else 0 (PASS) or 2 (FAIL).
int runSstGpuSelftestMode(const CliContext& context);

}  // namespace thlm
