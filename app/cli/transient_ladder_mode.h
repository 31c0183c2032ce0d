#pragma once

// --flowfield-transient-ladder [options]: how large a time-accurate nozzle march runs stably on
// this machine, rung by rung, cold from ambient or warm from a steady seed; optionally the whole
// run as a JSON document.

#include "app/modekit/cli_context.h"
#include "flowfield/transient/transient_settings.h"

#include <QString>

#include <cstdint>

namespace thlm {

// The time-accurate settings of every rung: the dt mode word ("cfl" or "fixed"), and either a final
// time (one frame per interval, at most 2000, else 6 frames) or a step cap (a frame every quarter).
TransientSolveSettings transientLadderSettings(const QString& mode, double cfl, double dt, std::int64_t steps,
                                               double finalTime, double frameInterval);

int runTransientLadderMode(const CliContext& context);

}  // namespace thlm
