#pragma once

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-evidence-bundle-selftest: the evidence-folder manifest of three hand-made steady
// results (nozzle-only, plume domain, stale and unconverged) checked in memory. Exit 0 when every
// check passed, 1 otherwise.
int runFlowfieldEvidenceBundleSelftest(const CliContext& context);

}  // namespace thlm
