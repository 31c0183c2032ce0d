#pragma once

// The self-tests of the time-accurate march.

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-transient-ladder-selftest: short time-accurate marches on a small nozzle mesh: a
// stable cold run, the refusals with their reasons, a warm start from a steady seed and the
// physical-time frame cadence. Exit 0 when every check passed, else 1.
int runTransientLadderSelftestMode(const CliContext& context);

// --flowfield-transient-selftest: the eligibility gate, backend rules, boundary profiles, frame
// storage and the first-order inviscid march (76 labels; 70 print without a Metal device). Exit 0
// when every check passed, else 2.
int runTransientFoundationSelftestMode(const CliContext& context);

}  // namespace thlm
