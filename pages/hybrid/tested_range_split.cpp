/*
 * Walks the points once, opening an outside run where the range is left and closing it at the next
 * inside point.
 */
#include "pages/hybrid/tested_range_split.h"

#include <cstddef>

namespace thlm {

TestedRangeSplit testedRangeSplit(const std::vector<bool>& insideRange)
{
    TestedRangeSplit split;
    for (int i = 0; i < int(insideRange.size()); ++i) {
        // Inside, outside, outside, inside gives inside 0, 3 and one run 0, 1, 2, 3.
        const bool previousOutside = i > 0 && !insideRange[std::size_t(i - 1)];
        if (insideRange[std::size_t(i)]) {
            split.inside.push_back(i);
            if (previousOutside)
                split.outside.back().push_back(i);  // closes the stretch at this point
        } else if (previousOutside) {
            split.outside.back().push_back(i);
        } else {
            split.outside.emplace_back();
            if (i > 0)
                split.outside.back().push_back(i - 1);
            split.outside.back().push_back(i);
        }
    }
    return split;
}

} // namespace thlm
