/*
 * Runs testedRangeSplit over a table of flag lists and compares both halves of its answer. The
 * true flags' indices go to inside; each run of false flags goes to outside, widened by the true
 * index on either side where there is one. In the first row index 3 therefore closes {0, 1, 2, 3}
 * and opens {3, 4}.
 */
#include "pages/hybrid/tested_range_split.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

using Runs = std::vector<std::vector<int>>;

TEST(TestedRangeSplit, OutsideStretchesJoinTheirNeighbours)
{
    const struct {
        std::vector<bool> flags;
        std::vector<int> inside;
        Runs outside;
    } cases[] = {
        {{true, false, false, true, false}, {0, 3}, {{0, 1, 2, 3}, {3, 4}}},
        {{true, true, true}, {0, 1, 2}, {}},
        {{false, false, false}, {}, {{0, 1, 2}}},
        {{false, true}, {1}, {{0, 1}}},
        {{true, false}, {0}, {{0, 1}}},
        {{false}, {}, {{0}}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        const TestedRangeSplit split = testedRangeSplit(c.flags);
        EXPECT_EQ(split.inside, c.inside);
        EXPECT_EQ(split.outside, c.outside);
    }
}

} // namespace
} // namespace thlm
