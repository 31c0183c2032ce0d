#include "platform/thread_stack_room.h"

#include "platform/address_space_limit.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

using namespace thlm;

// A stack fits where nothing limits the process, and not where a limit on its address space or
// on its private data (ulimit -v, -d) leaves less than one: that is what tells a thread refused
// its stack from one refused for another reason. In a process of its own, whose limits it lowers.
TEST(ThreadStackRoomDeathTest, AStackFitsUnlessALimitLeavesNoRoomForIt)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                    "address-space or data limit leaves room for";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        if (!threadStackFitsNow())
            std::exit(2);
        struct Limit {
            int resource;
            const char* held;  // what the limit counts, in /proc/self/status
        };
        for (const Limit limit : {Limit{RLIMIT_AS, "VmSize:"}, Limit{RLIMIT_DATA, "VmData:"}}) {
            QFile status(QStringLiteral("/proc/self/status"));
            if (!status.open(QIODevice::ReadOnly))
                std::exit(3);
            const std::uint64_t held = statusSizeBytes(status.readAll(), limit.held);
            rlimit before{};
            ::getrlimit(limit.resource, &before);
            rlimit tight = before;
            tight.rlim_cur = rlim_t(held + threadStackBytes() / 2);
            ::setrlimit(limit.resource, &tight);
            const bool tooLittle = threadStackFitsNow();
            tight.rlim_cur = rlim_t(held + 2 * threadStackBytes() + (4 << 20));
            ::setrlimit(limit.resource, &tight);
            const bool enough = threadStackFitsNow();
            ::setrlimit(limit.resource, &before);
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
