#pragma once

// The Spalart-Allmaras side of a time-accurate resident context: the ν̃ field in and out, its
// physical-dt update after the mean-flow update, and the device clamp counters drained into 64-bit
// totals. The wall distances and the start field go in with flowfieldMetalResidentSetTurbulence.
// Every call on a null context (always, without a device) refuses with false.

#include "flowfield/metal/metal_flux_context.h"

#include <cstdint>
#include <vector>

namespace thlm {

// Negative values go up as 0; one value per cell.
bool flowfieldMetalResidentUploadSa(FlowfieldMetalFluxContext* context, const std::vector<double>& nuTilde);
bool flowfieldMetalResidentDownloadSa(FlowfieldMetalFluxContext* context, std::vector<double>& nuTilde);
// ρν̃ += dt · rhs / V from the right-hand side of the last resident flux, over the density after
// the mean-flow update; the clamp counters are drained into the totals after it. Refuses a dt that
// is not finite and positive, and a context that is not a time-accurate SA one.
bool flowfieldMetalResidentTransientSaUpdate(FlowfieldMetalFluxContext* context, double dt);
// Zeroes both device counter pairs and the four totals; null-safe.
void flowfieldMetalResidentResetTurbulenceClampCounts(FlowfieldMetalFluxContext* context);
// Drains the SA pair and returns the totals since the last reset (floor, ceiling).
bool flowfieldMetalResidentTotalSaClampCounts(FlowfieldMetalFluxContext* context, std::uint64_t& lowClamps,
                                              std::uint64_t& highClamps);

}  // namespace thlm
