#pragma once

// A steady batch that keeps the residual sums of every one of its steps and the state it started
// from, so that the march can find the very iteration where the CPU march would have stopped inside
// the batch and go back to it. For the mean flow alone (inviscid or laminar contexts): the
// turbulence fields are not saved.

#include "flowfield/metal/metal_flux_context.h"

#include <vector>

namespace thlm {

// Makes the two buffers the step batch needs (the saved state and the step partials). False when
// the context cannot take them (null, a turbulence context, no device memory left); the march then
// keeps to plain batches.
bool flowfieldMetalResidentPrepareStepBatch(FlowfieldMetalFluxContext* context);

// `iterations` steps (1 to 16) at one CFL, like flowfieldMetalResidentMarchBatch, after saving the
// resident state. `stepSums` gets 3 values per step: the raw density, momentum and energy residual
// sums of that step's state before its update.
bool flowfieldMetalResidentMarchStepBatch(FlowfieldMetalFluxContext* context, double cfl, int iterations,
                                          std::vector<double>& stepSums);

// Puts back the state saved by the last step batch. False when no step batch saved one.
bool flowfieldMetalResidentRewindStepBatch(FlowfieldMetalFluxContext* context);

}  // namespace thlm
