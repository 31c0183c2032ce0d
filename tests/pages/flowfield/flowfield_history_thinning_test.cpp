/*
 * Checks how a long residual history is cut down to a limited number of samples. The first test
 * takes the choice of indices by itself, including its limits; the second thins a whole history in
 * place and checks that each kept density residual still stands beside the one-based iteration it
 * came from.
 */
#include "pages/flowfield/flowfield_history_thinning.h"

#include "flowfield/euler/euler_solver_result.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(FlowfieldHistoryThinning, KeptIndicesSpreadEvenlyAndKeepTheEnds)
{
    const std::vector<int> kept = flowfieldHistoryKeptIndices(5000, 1000);
    ASSERT_EQ(kept.size(), 1000u);
    EXPECT_EQ(kept.front(), 0);
    EXPECT_EQ(kept.back(), 4999);
    for (std::size_t k = 1; k < kept.size(); ++k) {
        EXPECT_GT(kept[k], kept[k - 1]);
        // 999 gaps cover 4999 positions, about 5.004 each, so an even spread needs gaps of 5 and a
        // few of 6.
        EXPECT_LE(kept[k] - kept[k - 1], 6);
    }
    // A limit of one keeps the last sample, while a limit of zero means no thinning.
    EXPECT_EQ(flowfieldHistoryKeptIndices(10, 1), std::vector<int>{9});
    EXPECT_EQ(flowfieldHistoryKeptIndices(4, 0).size(), 4u);
    EXPECT_EQ(flowfieldHistoryKeptIndices(4, 4).size(), 4u);
    EXPECT_TRUE(flowfieldHistoryKeptIndices(0, 10).empty());
    // More samples asked for than distinct positions: no index twice.
    EXPECT_EQ(flowfieldHistoryKeptIndices(3, 2), (std::vector<int>{0, 2}));
}

TEST(FlowfieldHistoryThinning, SeriesKeepTheirIterationNumbers)
{
    EulerResidualHistory h;
    for (int i = 0; i < 5000; ++i) {
        h.densityResidualHistory.push_back(1.0 / (i + 1));
        h.cflHistory.push_back(0.5);
    }
    h.momentumResidualHistory = {1.0, 2.0};  // a shorter series keeps the indices it has
    EXPECT_TRUE(thinFlowfieldResidualHistory(h, 1000));
    ASSERT_EQ(h.densityResidualHistory.size(), 1000u);
    ASSERT_EQ(h.iterationHistory.size(), 1000u);
    EXPECT_EQ(h.iterationHistory.front(), 1);
    EXPECT_EQ(h.iterationHistory.back(), 5000);
    // Iteration n was stored as 1/n, so a residual paired with the wrong iteration fails here.
    for (std::size_t k = 0; k < 1000; ++k)
        EXPECT_DOUBLE_EQ(h.densityResidualHistory[k], 1.0 / h.iterationHistory[k]);
    EXPECT_EQ(h.momentumResidualHistory, std::vector<double>{1.0});
    EXPECT_TRUE(h.energyResidualHistory.empty());

    EulerResidualHistory full;
    full.densityResidualHistory = {3.0, 2.0, 1.0};
    // Nothing is dropped, hence false, yet the iteration numbers are still filled in.
    EXPECT_FALSE(thinFlowfieldResidualHistory(full, 3));
    EXPECT_EQ(full.iterationHistory, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(thinFlowfieldResidualHistory(full, 0));
}

}  // namespace
}  // namespace thlm
