#include "flowfield/euler/euler_working_set.h"

#include <algorithm>

namespace thlm {

std::uint64_t eulerCpuWorkingSetBytes(std::int64_t cells, std::int64_t faces, bool secondOrder, int threads)
{
    if (cells <= 0)
        return 0;
    // Per cell: U, W, R (32 bytes each), sound speed, spectral sum and three geometry values,
    // the flag, the initial and the result copies of the state, the mesh cell and node, and the
    // edge map of the connectivity build; per face the connectivity face and the march face.
    std::uint64_t perCell = 32 * 3 + 8 * 5 + 1 + 32 * 2 + 48 + 24 + 80;
    if (threads > 1)
        perCell += 40ull * static_cast<std::uint64_t>(threads);
    if (secondOrder)
        perCell += 64 + 32 + 16;
    std::uint64_t perFace = 56 + 40;
    if (secondOrder)
        perFace += 1 + 16 + 8;
    return perCell * static_cast<std::uint64_t>(cells) + perFace * static_cast<std::uint64_t>(std::max<std::int64_t>(faces, 0));
}

std::uint64_t eulerCpuSolveAllocatedBytes(std::int64_t cells, bool secondOrder, bool viscous, bool sst, int threads)
{
    if (cells <= 0)
        return 0;
    std::uint64_t perCell = 500 + 40ull * static_cast<std::uint64_t>(std::max(threads, 1));
    if (secondOrder)
        perCell += 160;
    if (sst)
        perCell += 420;
    else if (viscous)
        perCell += 250;
    return perCell * static_cast<std::uint64_t>(cells);
}

std::uint64_t eulerCpuSolvePeakBytes(std::int64_t cells, bool secondOrder, bool viscous, bool sst, int threads)
{
    if (cells <= 0)
        return 0;
    constexpr std::uint64_t kProgramBytes = 100ull * 1024 * 1024;
    return kProgramBytes + eulerCpuSolveAllocatedBytes(cells, secondOrder, viscous, sst, threads);
}

}  // namespace thlm
