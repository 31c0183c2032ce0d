#include "smallflow/flow_workers.h"

#include "tests/support/memory_limits.h"

#include <gtest/gtest.h>


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>


using namespace thlm;

namespace {

// Workers that hold their stacks until the flag is raised, as a call's workers do while it runs.
int startParked(FlowWorkers& workers, int count)
{
    int started = 0;
    for (; started < count; ++started)
        if (!workers.start([&workers] {
                while (!workers.stopRequested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }))
            break;
    return started;
}

}  // namespace

// Under an address-space or a data limit (ulimit -v, -d) that leaves no room for one more stack,
// the worker the system will not start is memory that ran out, and the call says so; with the room
// back the same workers start and nothing is said. In a process of its own, whose limits it lowers.
TEST(FlowWorkersDeathTest, WorkersRefusedTheirStacksAreMemoryThatRanOut)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        for (const test::MemoryLimit& limit : test::kMemoryLimits) {
            bool refused = false;
            // Room for a few small allocations, not for the stacks of all the workers asked for.
            test::withRoomUnderLimit(limit, 3 * threadStackBytes() / 2, [&] {
                FlowWorkers workers;
                const int started = startParked(workers, 16);
                refused = started < 16 && workers.ranOutOfMemory() &&
                          std::strcmp(workers.startFailureText(), FlowWorkers::memoryFailureText()) == 0;
            });
            if (!refused) {
                std::fprintf(stderr, "%s: not said as memory\n", limit.held);
                std::exit(1);
            }
        }
        FlowWorkers roomy;
        if (startParked(roomy, 4) != 4 || roomy.ranOutOfMemory()) {
            std::fprintf(stderr, "with room: refused\n");
            std::exit(1);
        }
        roomy.stopAndJoin();
        std::fprintf(stderr, "said as memory\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "said as memory");
}

