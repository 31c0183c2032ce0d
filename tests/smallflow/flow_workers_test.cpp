#include "smallflow/flow_workers.h"

#include "platform/address_space_limit.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sys/resource.h>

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
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                    "address-space or data limit leaves room for";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        struct Limit {
            int resource;
            const char* held;  // what the limit counts, in /proc/self/status
        };
        for (const Limit limit : {Limit{RLIMIT_AS, "VmSize:"}, Limit{RLIMIT_DATA, "VmData:"}}) {
            QFile status(QStringLiteral("/proc/self/status"));
            if (!status.open(QIODevice::ReadOnly))
                std::exit(2);
            const std::uint64_t held = statusSizeBytes(status.readAll(), limit.held);
            rlimit before{};
            ::getrlimit(limit.resource, &before);
            rlimit tight = before;
            // Room for a few small allocations, not for the stacks of all the workers asked for.
            tight.rlim_cur = rlim_t(held + 3 * threadStackBytes() / 2);
            ::setrlimit(limit.resource, &tight);
            bool refused = false;
            {
                FlowWorkers workers;
                const int started = startParked(workers, 16);
                refused = started < 16 && workers.ranOutOfMemory() &&
                          std::strcmp(workers.startFailureText(), FlowWorkers::memoryFailureText()) == 0;
            }
            ::setrlimit(limit.resource, &before);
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

