#pragma once

// The OpenCL C texts of the GPU kernels, compiled at run time through the program cache. Float32
// arithmetic, one work-item per cell gathering over its own faces, an index guard in every kernel;
// the reductions work in groups of at most 256 through local memory.

#include <string>

namespace thlm {

// Source `number` from 1 to 14 (12 viscous, 13 Spalart-Allmaras, 14 k-omega SST), empty for any
// other number.
const std::string& flowfieldMetalKernelSource(int number);

// The helpers put in front of every source (primitive state, sound speed, temperature, face side,
// work-group sum); a program of its own that compiles alone.
const std::string& flowfieldMetalSharedKernelHelpers();

}  // namespace thlm
