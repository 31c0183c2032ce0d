#pragma once

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-mp4-selftest: the MP4 exporter's expected durations and refusals, then the video
// encoder's own self-test. Exit 0 when every check passed, else 1.
int runFlowfieldMp4SelftestMode(const CliContext& context);

} // namespace thlm
