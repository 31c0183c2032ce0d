#pragma once

#include "app/cli/support/cli_context.h"

namespace thlm {

// --flowfield-transient-mp4 --launch-video: the launch video of a solid or hybrid project. The
// common options of the video tool have been read and checked by the caller. Returns the mode's
// exit code.
int runLaunchVideoMode(const CliContext& context);

}  // namespace thlm
