#pragma once

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-profile-selftest: solves a small nozzle flow and checks the wall and outlet-plane
// profile tables against the solved field, an unmarched result and a plume mesh. Exit 0 when every
// check passed, 1 otherwise.
int runFlowfieldProfileSelftest(const CliContext& context);

}  // namespace thlm
