#pragma once

namespace thlm {

struct CliContext;

// One pass through solve, project store, PDF report and DXF drawing on the default project; prints
// the values it produced and always returns 0.
int runSmokeTestMode(const CliContext& context);

// Renders the line-chart widget as a line, a logarithmic, a bar and an empty chart off screen and
// checks the pictures by their pixels; 0 when every check passed, 1 otherwise.
int runSimpleChartSelftestMode(const CliContext& context);

} // namespace thlm
