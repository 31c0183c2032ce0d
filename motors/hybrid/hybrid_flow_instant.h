#pragma once

// The nozzle stations of a hybrid result at one sample of its burn, and the best-c* mixture ratio of
// an oxidizer and fuel pair.

#include "project/solve_result.h"

#include <QString>

namespace thlm {

// Sets the chamber, throat and exit stations and the result-wide gas to the sample at index; false,
// changing nothing, when the result is not hybrid or the sample has no usable gas (a tail-off or
// final sample, or an index out of range).
bool setHybridFlowInstant(EngineSolveResult& result, int index);

// The tabulated O/F of highest c* at the chamber pressure (one of the table's own grid values); 0
// when the pair has no table or no point gives a c* above 0.
double hybridBestCStarMixtureRatio(const QString& oxidizer, const QString& fuel,
                                   double chamberPressurePa);

}  // namespace thlm
