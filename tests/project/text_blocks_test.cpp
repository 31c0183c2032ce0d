// Blocks made on several threads reach the sink in row order, whatever order they finish in, and
// a sink that refuses a block stops the making.
#include "project/text_blocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace thlm {
namespace {

QByteArray rowText(qsizetype k)
{
    return QByteArray::number(k) + ',' + QByteArray::number(k * k) + '\n';
}

TEST(TextBlocks, BlocksReachTheSinkInRowOrderForAnySplit)
{
    const struct {
        qsizetype rows, perBlock;
        int threads;
    } cases[] = {{0, 10, 4}, {1, 10, 4}, {1000, 7, 1}, {1000, 7, 8}, {1000, 1000, 8}, {5003, 64, 3}, {200, 1, 16}};
    for (const auto& c : cases) {
        QByteArray serial;
        for (qsizetype k = 0; k < c.rows; ++k)
            serial += rowText(k);
        QByteArray joined;
        int blocks = 0;
        const bool ok = makeTextInBlocks(
            c.rows, c.perBlock,
            [](QByteArray& block, qsizetype first, qsizetype last) {
                EXPECT_TRUE(block.isEmpty());
                // Early blocks take longest, so later ones finish first.
                if (first < 3 * 7)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                for (qsizetype k = first; k < last; ++k)
                    block += rowText(k);
            },
            [&](const QByteArray& block) {
                joined += block;
                ++blocks;
                return true;
            },
            c.threads);
        EXPECT_TRUE(ok);
        EXPECT_EQ(joined, serial) << c.rows << " rows in blocks of " << c.perBlock << " on " << c.threads;
        EXPECT_EQ(blocks, (c.rows + c.perBlock - 1) / c.perBlock);
    }
}

TEST(TextBlocks, ARefusedBlockStopsTheMaking)
{
    std::atomic<int> made{0};
    int taken = 0;
    const bool ok = makeTextInBlocks(
        100000, 10,
        [&](QByteArray& block, qsizetype first, qsizetype) {
            ++made;
            block = QByteArray::number(first);
        },
        [&](const QByteArray&) { return ++taken < 3; }, 4);
    EXPECT_FALSE(ok);
    EXPECT_EQ(taken, 3);
    // Only the few blocks allowed ahead of the sink were made, not all ten thousand.
    EXPECT_LT(made.load(), 100);
}

}  // namespace
}  // namespace thlm
