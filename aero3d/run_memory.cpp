/*
 * Estimates a run's memory in double arithmetic, counting negative pictures as none: 1000000 cells
 * with 10 pictures give 2.266e9 bytes.
 */
#include "aero3d/run_memory.h"

#include "platform/physical_memory.h"

#include <algorithm>

namespace thlm::aero3d {

double runMemoryBytes(std::size_t cells, int pictures)
{
    return static_cast<double>(cells) * (std::max(pictures, 0) * 26.0 + 1750.0) + 256000000.0;
}

double physicalMemoryBytes()
{
    return static_cast<double>(thlm::physicalMemoryBytes());
}

}  // namespace thlm::aero3d
