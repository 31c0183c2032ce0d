#pragma once

// --flowfield-mp4-gui-selftest: the Flowfield Studio page's transient MP4 export driven the way
// its button drives it, on a real main window with a small real transient result, unattended
// through THLM_TEST_MP4_OUT: the video and its sidecar are written, and an output path below a
// regular file leaves nothing and does not crash.

#include "app/modekit/cli_context.h"
#include "flowfield/transient/flowfield_solve_worker.h"

namespace thlm {

// The default project's nozzle on 60 × 24 cells, marched time-accurately from the quasi-1D field
// (CFL-limited at 0.4, 60 steps, a frame every 2 steps, at most 40), as a finished transient solve
// output with the key "mp4-gui-selftest". `reference` receives the quasi-1D start field.
FlowfieldSolveOutput flowfieldMp4GuiMicroSolve(FlowfieldSolution& reference);

// Exit 0 when the five checks pass, else 1 (also for a missing encoder or temporary folder, or a
// run without frames).
int runFlowfieldMp4GuiSelftestMode(const CliContext& context);

}  // namespace thlm
