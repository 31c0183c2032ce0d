// The solver's worker group hands a phase to its threads and returns only when every item of that
// phase is done, once: phases of different sizes follow each other within microseconds, so a thread
// still leaving one phase must take nothing of the next.
#include "aero3d/worker_group.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

namespace thlm::aero3d {
namespace {

TEST(Aero3dWorkerGroup, BackToBackPhasesOfChangingSizeRunEachItemOnce)
{
    // Each thread has its own lane of blocks and takes from the others' once its own is done; with
    // three threads the lanes do not divide the blocks evenly and the last lane runs short.
    for (const int threads : {3, 4}) {
        SCOPED_TRACE(threads);
        WorkerGroup group(threads);
        ASSERT_TRUE(group.started());
        // Alternating sizes change the block count between phases, which is where a late thread
        // of the last phase could claim a block of the next.
        const std::size_t sizes[] = {2000, 60000, 2300, 17000};
        std::vector<std::atomic<int>> hits(60000);
        for (int phase = 0; phase < 10000; ++phase) {
            const std::size_t count = sizes[phase % 4];
            for (std::size_t i = 0; i < count; ++i)
                hits[i].store(0, std::memory_order_relaxed);
            group.run(count, [&hits, count](std::size_t begin, std::size_t end, int) {
                ASSERT_LE(end, count);
                for (std::size_t i = begin; i < end; ++i)
                    hits[i].fetch_add(1, std::memory_order_relaxed);
            });
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < count; ++i)
                wrong += hits[i].load(std::memory_order_relaxed) != 1;
            ASSERT_EQ(wrong, 0u) << "phase " << phase << " of " << count << " items";
        }
    }
}

}  // namespace
}  // namespace thlm::aero3d
