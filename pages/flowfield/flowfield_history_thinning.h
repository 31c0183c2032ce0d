#pragma once

// Keeps a bounded number of a steady result's per-iteration history samples for the plots and the
// residual export: evenly spread, always with the first and the last iteration.

#include <vector>

namespace thlm {

struct EulerResidualHistory;

// Indices kept of n samples for a retention r: all when r is 0 or at least n; the last alone for
// r = 1; otherwise round((n-1)·j/(r-1)) for j = 0..r-1 without repeats, ending on n-1.
std::vector<int> flowfieldHistoryKeptIndices(int n, int retention);

// Thins every per-iteration series of the history to the kept indices and renumbers the iteration
// series 1..n first, so each kept sample keeps its iteration number. Returns whether anything was
// removed.
bool thinFlowfieldResidualHistory(EulerResidualHistory& history, int retention);

}  // namespace thlm
