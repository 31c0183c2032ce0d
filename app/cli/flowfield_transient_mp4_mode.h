#pragma once

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-transient-mp4: reads the video tool's common options, hands --launch-video and
// --burn-frames to their tools, and otherwise runs a time-accurate nozzle flowfield of a liquid
// engine and renders one checked MP4 with its sidecar per requested field and colormap. Exit 0
// (done, or blocked by design), 2 for a refusal or error, 3 when a written video failed its check.
int runFlowfieldTransientMp4Mode(const CliContext& context);

}  // namespace thlm
