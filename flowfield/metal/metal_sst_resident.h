#pragma once

// The k-omega SST state of a resident GPU context: the per-cell geometry the SST kernels read, the
// k and ω buffers, the inputs of one step, the step itself and its clamp counters. Every call on a
// null context (always, without a device) or on a context that is not SST refuses with false and
// copies nothing.

#include "flowfield/euler/euler_state.h"
#include "flowfield/metal/metal_flux_context.h"

#include <cstdint>
#include <vector>

namespace thlm {

bool flowfieldMetalResidentSetCellVolume(FlowfieldMetalFluxContext* context, const std::vector<double>& volume);
// Clamped at 0; the Spalart-Allmaras and SST kernels read the same buffer.
bool flowfieldMetalResidentSetSaWallDistance(FlowfieldMetalFluxContext* context,
                                             const std::vector<double>& wallDistance);
bool flowfieldMetalResidentUploadSstK(FlowfieldMetalFluxContext* context, const std::vector<double>& k);
bool flowfieldMetalResidentUploadSstOmega(FlowfieldMetalFluxContext* context, const std::vector<double>& omega);
bool flowfieldMetalResidentDownloadSstK(FlowfieldMetalFluxContext* context, std::vector<double>& k);
bool flowfieldMetalResidentDownloadSstOmega(FlowfieldMetalFluxContext* context, std::vector<double>& omega);
bool flowfieldMetalResidentDownloadSstMuT(FlowfieldMetalFluxContext* context, std::vector<double>& muT);
bool flowfieldMetalResidentDownloadSstRhs(FlowfieldMetalFluxContext* context, std::vector<double>& kRhs,
                                          std::vector<double>& omegaRhs);
// The gradients hold two doubles per cell (d/dx, d/dr).
bool flowfieldMetalResidentUploadSstStepInputs(FlowfieldMetalFluxContext* context,
                                               const std::vector<EulerPrimitiveState>& W,
                                               const std::vector<double>& uxGradient,
                                               const std::vector<double>& urGradient,
                                               const std::vector<double>& spectralSum);
// One steady k and ω step from the uploaded inputs and fields: gradients, closure, right-hand
// sides and the pseudo-time update at `cfl` (0 leaves k and ω but for their clamps).
bool flowfieldMetalResidentSstStep(FlowfieldMetalFluxContext* context, double cfl);
// The clamp counts of every step since the context was made.
bool flowfieldMetalResidentTotalSstClampCounts(FlowfieldMetalFluxContext* context, std::uint64_t& kClamps,
                                               std::uint64_t& omegaClamps);

}  // namespace thlm
