#pragma once

namespace thlm {

struct CliContext;

// One pass through solve, project store, PDF report and DXF drawing on the default project; prints
// the values it produced and always returns 0.
int runSmokeTestMode(const CliContext& context);
} // namespace thlm
