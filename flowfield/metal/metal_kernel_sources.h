#pragma once

// The OpenCL C texts of the GPU kernels, compiled at run time through the program cache. Float32
// arithmetic, one work-item per cell gathering over its own faces, an index guard in every kernel;
// the reductions work in groups of at most 256 through local memory.

#include <string>

namespace thlm {

// Source `number` from 1 to 14, empty for any other number. Sources 12 to 14 (viscous, SA, SST)
// are not carried yet: they are empty, and contexts that need them are refused.
const std::string& flowfieldMetalKernelSource(int number);

}  // namespace thlm
