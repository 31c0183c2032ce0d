#include "platform/thread_stack_room.h"

#include "tests/support/memory_limits.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>


using namespace thlm;

// A stack fits where nothing limits the process, and not where a limit on its address space or
// on its private data (ulimit -v, -d) leaves less than one: that is what tells a thread refused
// its stack from one refused for another reason. In a process of its own, whose limits it lowers.
TEST(ThreadStackRoomDeathTest, AStackFitsUnlessALimitLeavesNoRoomForIt)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        if (!threadStackFitsNow())
            std::exit(2);
        for (const test::MemoryLimit& limit : test::kMemoryLimits) {
            const std::uint64_t held = test::heldAgainst(limit);
            bool tooLittle = true;
            bool enough = false;
            test::underMemoryLimit(limit, held + threadStackBytes() / 2, [&] { tooLittle = threadStackFitsNow(); });
            test::underMemoryLimit(limit, held + 2 * threadStackBytes() + (4 << 20), [&] { enough = threadStackFitsNow(); });
            if (tooLittle || !enough) {
                std::fprintf(stderr, "%s: %d %d\n", limit.held, tooLittle, enough);
                std::exit(1);
            }
        }
        std::fprintf(stderr, "fits as the limits say\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "fits as the limits say");
}
