#pragma once

// The self-tests of what the Flowfield Studio tells its user about a steady result: the status
// cards' HTML on hand-made and small solved results, and the live monitor of a solve. Each prints
// its header line, one line per check and the RESULT line; exit 0 when every check passed, else 1.

#include "app/modekit/cli_context.h"
#include "flowfield/euler/euler_solver_result.h"

namespace thlm {

// --flowfield-guidance-selftest: the solve-quality guidance card on good, marginal and failed
// results and its three short states (6 checks).
int runFlowfieldGuidanceSelftestMode(const CliContext& context);

// --flowfield-monitor-selftest: the monitor card on hand-made results (14 checks).
int runFlowfieldMonitorSelftestMode(const CliContext& context);

// --flowfield-mission-control-selftest: the mission-control card's states, its plume refusal and
// a real 60 x 16 nozzle solve (8 checks).
int runFlowfieldMissionControlSelftestMode(const CliContext& context);

// --flowfield-altitude-study-selftest: the altitude-study card, its rows and the result JSON on
// synthetic and solved results (17 checks; the four CSV rows wait for the flowfield exports).
int runFlowfieldAltitudeStudySelftestMode(const CliContext& context);

// --flowfield-separation-provenance-selftest: every separation text names a fixed-ratio screen
// compared with, not credited to, the Summerfield criterion (7 checks).
int runFlowfieldSeparationProvenanceSelftestMode(const CliContext& context);

// --flowfield-live-monitor-selftest: the live statistics of a small plume solve, the step records
// of a transient micro-run and a two-series live plot (12 checks).
int runFlowfieldLiveMonitorSelftestMode(const CliContext& context);

// A default result marked valid and physical with the given converged flag, exit-plane integrals
// at the nozzle exit (0.01 m², 1 kg/s, 1000 N in vacuum, exit pressure 5000 Pa, chamber 1 MPa,
// throat 0.001 m²) and the given smallest divergent-section wall pressure.
EulerSolverResult syntheticAmbientResult(bool converged, double minWallPressurePa);

}  // namespace thlm
