#pragma once

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-verification-selftest: the flow solvers against canonical compressible-flow cases:
// the exact Sod solution and normal-shock relations, a Sod transient strip, transient frame
// metadata, an isentropic nozzle, the residual metrics on two meshes and the steady k-omega SST
// display fields. Exit 0 on PASS, 2 on FAIL.
int runFlowfieldVerificationSelftestMode(const CliContext& context);

}  // namespace thlm
