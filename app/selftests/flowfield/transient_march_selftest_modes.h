#pragma once

// The self-tests of the time-accurate march's step controller and turbulence closures, run on the
// Serial CPU reference path; rows that need a Metal device print their no-device form.

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-transient-stability-selftest: a far too large fixed step fails cleanly at its first
// bad cell with honest numbers, CFL-limited runs hold the target, and the default Auto SST run
// marches through the throat window on the CPU (18 checks). Exit 0 on PASS, 2 on FAIL.
int runTransientStabilitySelftestMode(const CliContext& context);

// --flowfield-transient-turbulence-selftest: transient SA-noft2, transported nu_tilde, mu_t coupled
// into the fluxes, the wall invariant, determinism, provenance, the dt estimate and the JSON (25
// checks). Exit 0 on PASS, 2 on FAIL.
int runTransientTurbulenceSelftestMode(const CliContext& context);

// --flowfield-transient-sst-selftest: transient k-omega SST, k and omega advanced in physical time,
// positivity floors, provenance, bounded history, the dt estimate, a run that diverges before its
// first accepted step and the GPU clamp-counter note (29 labels, 28 printed). Exit 0 on PASS, 2 on
// FAIL.
int runTransientSstSelftestMode(const CliContext& context);

}  // namespace thlm
