#pragma once

// The memory a run of 3-D solves needs, planned from the cell count before it starts.

#include <cstddef>

namespace thlm::aero3d {

// cells × (pictures × 26 + 1750) + 256 MB, in bytes; pictures are the frames that keep one.
double runMemoryBytes(std::size_t cells, int pictures);

// The machine's memory as the run plan sees it: the smaller of the installed memory and a
// container's limit, 0 when unknown.
double physicalMemoryBytes();

}  // namespace thlm::aero3d
