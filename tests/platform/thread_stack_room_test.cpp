#include "platform/thread_stack_room.h"

#include "tests/support/memory_limits.h"

#include <gtest/gtest.h>


#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

// What a thread the system would not start throws, in either category the library may use, and a
// worker group's stack refusal are threads that could not start; any other system failure is not,
// nor is a file operation's, whatever its code.
TEST(ThreadCouldNotStart, TellsAThreadRefusedFromOtherSystemFailures)
{
    struct Case {
        const char* name;
        std::system_error failure;
        bool thread;
    };
    const Case cases[] = {
        {"std::thread's EAGAIN", std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)), true},
        {"EAGAIN in the system category", std::system_error(EAGAIN, std::system_category()), true},
        {"a stack refused", std::system_error(std::make_error_code(std::errc::not_enough_memory), "refused"), true},
        {"a thread not joinable", std::system_error(std::make_error_code(std::errc::invalid_argument)), false},
        {"a lock that would deadlock", std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(threadCouldNotStart(c.failure), c.thread);
    }
    const std::filesystem::filesystem_error file("remove", std::filesystem::path("/x"),
                                                 std::make_error_code(std::errc::resource_unavailable_try_again));
    EXPECT_FALSE(threadCouldNotStart(file));
}
