#pragma once

// The memory a steady CPU march keeps: its working arrays, the initial and result copies of the
// state, the mesh and the faces. What the solver and the large-solve preflight compare with the
// machine before anything is allocated.

#include <cstdint>

namespace thlm {

// Bytes for a march of that many cells and faces on `threads` threads (the face slices of a
// parallel march grow with the thread count).
std::uint64_t eulerCpuWorkingSetBytes(std::int64_t cells, std::int64_t faces, bool secondOrder, int threads);

}  // namespace thlm
