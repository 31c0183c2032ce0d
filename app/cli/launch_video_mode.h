#pragma once

#include "app/modekit/cli_context.h"

#include <QString>

namespace thlm {

// --flowfield-transient-mp4 --launch-video: the launch video of a solid or hybrid project with a
// flight, optionally with the motor's launch flow. The common options of the video tool have been
// read and checked by the caller. Returns the mode's exit code.
int runLaunchVideoMode(const CliContext& context);

// "  [flow i/n] text", flushed; always goes on.
bool printLaunchFlowProgress(int index, int count, const QString& text);

// "  [frame i/n]" on every 60th frame and the last, flushed; always goes on.
bool printLaunchFrameProgress(int index, int count);

}  // namespace thlm
