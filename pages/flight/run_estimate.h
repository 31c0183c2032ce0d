#pragma once

// What a 3-D run will cost before it starts: its memory and time as sentences for the run dialogs,
// and the rule that refuses a run which would not fit in this computer's memory.

#include <QString>

namespace thlm {

// Bytes as "%1 GB" (one decimal, from 2^30 up) or "%1 MB" (no decimals).
QString memorySizeText(double bytes);

// Seconds as "%1 s" below 90 s, "%1 min" below 5,400 s, else "%1 h" with one decimal.
QString runTimeText(double seconds);

// The measured cost of one cell and one iteration: elapsed / (iterations × cells), or 0 when the
// solve did not run (no cells, no iterations, no elapsed time).
double secondsPerCellIteration(double elapsedS, int iterations, double cells);

// The memory sentence and the time sentence of a run needing `bytes` on a computer of `physical`
// bytes (0 when unknown); `speed` is the seconds per cell-iteration measured on this computer (0
// when there is nothing to measure from).
QString runEstimateSentence(double bytes, double physical, double cells, double iterations, double speed);

// A run fits when its memory is at most 80 % of the physical memory; unknown memory never blocks.
bool runMemoryFits(double bytes, double physical);

// The warning of a run that does not fit; `what` is a capitalised noun phrase ("This run").
QString runMemoryRefusal(const QString& what, double bytes, double physical);

// The frames that keep a picture when every k-th of n frames keeps one: ceil(n / k) + 1, k below 1
// taken as 1 and n below 0 as 0.
int runGuardFrames(int frames, int keepEvery);

}  // namespace thlm
