#pragma once

// The memory a steady CPU march keeps: its working arrays, the initial and result copies of the
// state, the mesh and the faces. What the solver and the large-solve preflight compare with the
// machine before anything is allocated.

#include <cstdint>

namespace thlm {

// Bytes for a march of that many cells and faces on `threads` threads (the face slices of a
// parallel march grow with the thread count).
std::uint64_t eulerCpuWorkingSetBytes(std::int64_t cells, std::int64_t faces, bool secondOrder, int threads);

// The peak memory of a whole steady CPU solve in this process, known before the mesh is made: the
// program itself, the mesh as it is generated, the connectivity, the march with its thread slices
// and the result copies. Measured: the peak resident size of ladder rungs of 1e6 and 4e6 cells
// (one iteration, 2 and 15 threads) grows by about 500 bytes a cell plus 40 a cell for each thread
// over about 100 MB; second order adds 160 bytes a cell, the k-omega SST fields 420 and other
// viscous models 250.
std::uint64_t eulerCpuSolvePeakBytes(std::int64_t cells, bool secondOrder, bool viscous, bool sst, int threads);

// What such a solve allocates beyond the program itself (its peak less the program's 100 MB): what
// must fit beside what the process already holds.
std::uint64_t eulerCpuSolveAllocatedBytes(std::int64_t cells, bool secondOrder, bool viscous, bool sst, int threads);

}  // namespace thlm
