#pragma once

// --flowfield-transient-mp4 --burn-frames N [options]: the burn video of a solid or hybrid motor,
// one nozzle-and-plume flow (and one grain-port flow) per instant of the burn, on the transient
// video tool's common options.

#include "app/modekit/cli_context.h"

#include <QString>

namespace thlm {

// Writes "  [index/count] text" and a line feed, flushes, and lets the export go on.
bool printBurnVideoProgress(int index, int count, const QString& text);

int runBurnVideoMode(const CliContext& context);

}  // namespace thlm
