#pragma once

// Splits the points of the regression-rate curve by whether the law was used inside the oxidizer
// flux range it was tested over, so the outside stretches can be drawn dashed. Each outside
// stretch carries the inside points on either side of it, so the dashed and solid lines meet.

#include <vector>

namespace thlm {

struct TestedRangeSplit {
    std::vector<int> inside;                 // indices of the points inside the range
    std::vector<std::vector<int>> outside;   // runs of indices, each joined to its neighbours
};

TestedRangeSplit testedRangeSplit(const std::vector<bool>& insideRange);

} // namespace thlm
