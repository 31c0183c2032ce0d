#pragma once

// The k-omega SST side of a time-accurate resident context: the point-implicit physical-dt update
// of k and ω after the mean-flow update, with its clamp counters drained into the 64-bit totals.
// The wall distances, k and ω go in and out with the calls of metal_sst_resident.h. Every call on a
// null context (always, without a device) refuses with false.

#include "flowfield/metal/metal_flux_context.h"

namespace thlm {

// k and ω from the k and ω right-hand sides and F1 of the last resident flux, over the density
// before (primitive buffer) and after (state buffer) the mean-flow update. Refuses a dt that is not
// finite and positive, a context that is not a time-accurate SST one, and one without its volumes.
bool flowfieldMetalResidentTransientSstUpdate(FlowfieldMetalFluxContext* context, double dt);

}  // namespace thlm
