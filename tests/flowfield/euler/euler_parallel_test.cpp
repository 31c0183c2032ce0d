// The fan-out of the CPU march: chunk boundaries, the serial threshold, and the worker group
// against the spawn-per-loop reference.
#include "flowfield/euler/euler_parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <numeric>
#include <vector>

namespace thlm {
namespace {

struct Chunk {
    int k, first, last;
};

std::vector<Chunk> chunksOf(EulerFanOut& fan, int n)
{
    std::vector<Chunk> chunks;
    std::mutex lock;
    fan.parallelForCells(n, [&](int k, int first, int last) {
        std::lock_guard<std::mutex> guard(lock);
        chunks.push_back({k, first, last});
    });
    std::sort(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) { return a.k < b.k; });
    return chunks;
}

struct ChunkCase {
    int n;
    int threads;
    std::vector<int> bounds;  // first of each chunk, then the end
};

class EulerChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(EulerChunks, SplitsAsFloorOfNkOverC)
{
    const ChunkCase& c = GetParam();
    EulerSpawnFanOut spawn(c.threads);
    EulerWorkerGroup group(c.threads);
    for (EulerFanOut* fan : {static_cast<EulerFanOut*>(&spawn), static_cast<EulerFanOut*>(&group)}) {
        const std::vector<Chunk> chunks = chunksOf(*fan, c.n);
        ASSERT_EQ(chunks.size() + 1, c.bounds.size());
        for (size_t k = 0; k < chunks.size(); ++k) {
            EXPECT_EQ(chunks[k].k, static_cast<int>(k));
            EXPECT_EQ(chunks[k].first, c.bounds[k]);
            EXPECT_EQ(chunks[k].last, c.bounds[k + 1]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EulerChunks,
                         ::testing::Values(ChunkCase{1000, 3, {0, 333, 666, 1000}},
                                           ChunkCase{256, 4, {0, 64, 128, 192, 256}},
                                           ChunkCase{255, 8, {0, 255}},   // below the threshold: one serial chunk
                                           ChunkCase{5000, 1, {0, 5000}},  // one thread
                                           ChunkCase{300, 8, {0, 37, 75, 112, 150, 187, 225, 262, 300}}));

TEST(EulerFanOut, EmptyLoopRunsNothing)
{
    EulerWorkerGroup group(4);
    int calls = 0;
    group.parallelForCells(0, [&](int, int, int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(EulerFanOut, ThreadCountIsHardwareCappedByCells)
{
    EXPECT_EQ(eulerParallelThreadCount(3, 8), 3);
    EXPECT_EQ(eulerParallelThreadCount(10, 16), 10);
    EXPECT_EQ(eulerParallelThreadCount(100000, 0), 2);  // the platform reports nothing
    EXPECT_EQ(eulerParallelThreadCount(0, 8), 1);
}

// Slot sums of a non-associative floating-point series: the grouping depends only on n and T, so
// the two fan-outs agree to the bit, loop after loop.
TEST(EulerFanOut, WorkerGroupMatchesSpawnPerLoopBitForBit)
{
    const int n = 100003;
    std::vector<double> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[static_cast<size_t>(i)] = 1.0 / (1.0 + i * 0.37) + 1e-9 * (i % 7);
    for (int threads : {1, 2, 3, 8}) {
        EulerSpawnFanOut spawn(threads);
        EulerWorkerGroup group(threads);
        for (int loop = 0; loop < 20; ++loop) {
            auto sum = [&](EulerFanOut& fan) {
                std::vector<double> slot(static_cast<size_t>(threads), 0.0);
                fan.parallelForCells(n - loop, [&](int k, int first, int last) {
                    double s = 0.0;
                    for (int i = first; i < last; ++i)
                        s += values[static_cast<size_t>(i)];
                    slot[static_cast<size_t>(k)] = s;
                });
                double total = 0.0;
                for (double s : slot)
                    total += s;
                return total;
            };
            const double a = sum(spawn);
            const double b = sum(group);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "threads " << threads << " loop " << loop;
        }
    }
}

// Many short loops in a row, with more threads than the machine has cores and loops of changing
// length: every item of every loop is run once, by the chunk that owns it, whichever thread
// claimed that chunk, and a loop never sees the previous one's body.
TEST(EulerFanOut, WorkerGroupRunsEveryChunkOnceAcrossQuickLoops)
{
    const int threads = 16;
    EulerWorkerGroup group(threads);
    std::vector<int> hits(2000, 0);
    std::vector<int> owner(2000, -1);
    for (int loop = 0; loop < 3000; ++loop) {
        const int n = 300 + (loop * 37) % 1700;
        const int c = std::min(n, threads);
        group.parallelForCells(n, [&, loop](int k, int first, int last) {
            for (int i = first; i < last; ++i) {
                hits[static_cast<size_t>(i)] += 1;
                owner[static_cast<size_t>(i)] = loop * threads + k;
            }
        });
        for (int i = 0; i < n; ++i) {
            const int k = owner[static_cast<size_t>(i)] - loop * threads;
            ASSERT_EQ(hits[static_cast<size_t>(i)], 1) << "loop " << loop << " item " << i;
            ASSERT_TRUE(i >= eulerChunkBegin(n, k, c) && i < eulerChunkBegin(n, k + 1, c)) << "loop " << loop;
            hits[static_cast<size_t>(i)] = 0;
        }
    }
}

}  // namespace
}  // namespace thlm
