#pragma once

// The device layer's table of resident operations for the solvers (gpu_resident_ops.h), so that a
// caller above both can run a march resident: solveEulerTransientResident(..., flowfieldMetalResidentOps()).

#include "flowfield/euler/gpu_resident_ops.h"

namespace thlm {

const FlowfieldGpuResidentOps& flowfieldMetalResidentOps();

}  // namespace thlm
