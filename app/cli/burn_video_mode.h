#pragma once

#include "app/cli/support/cli_context.h"

namespace thlm {

// --flowfield-transient-mp4 --burn-frames: the burn video of a motor. The common options of the
// video tool have been read and checked by the caller. Returns the mode's exit code.
int runBurnVideoMode(const CliContext& context);

}  // namespace thlm
