#include "platform/address_space_limit.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

#include <sys/resource.h>

using namespace thlm;

namespace {
constexpr std::uint64_t kMiB = 1024 * 1024;
}

// The limit that leaves less room is the one a mapping meets first; a limit not set is no limit.
TEST(AddressSpaceLimit, TheTighterLimitWithWhatIsHeldAgainstIt)
{
    struct Case {
        std::uint64_t wholeLimit, mapped, dataLimit, data;
        std::uint64_t limit, held, room;
    };
    const Case cases[] = {
        {0, 900 * kMiB, 0, 300 * kMiB, 0, 0, 0},
        {2000 * kMiB, 1400 * kMiB, 0, 300 * kMiB, 2000 * kMiB, 1400 * kMiB, 600 * kMiB},
        {0, 1400 * kMiB, 1000 * kMiB, 300 * kMiB, 1000 * kMiB, 300 * kMiB, 700 * kMiB},
        // Both set: the data limit has more room, so the whole address space binds, and the other way.
        {2000 * kMiB, 1400 * kMiB, 1000 * kMiB, 300 * kMiB, 2000 * kMiB, 1400 * kMiB, 600 * kMiB},
        {4000 * kMiB, 1400 * kMiB, 500 * kMiB, 300 * kMiB, 500 * kMiB, 300 * kMiB, 200 * kMiB},
        // Already past its limit (set after the mappings were made): no room at all.
        {1000 * kMiB, 1400 * kMiB, 0, 0, 1000 * kMiB, 1400 * kMiB, 0},
    };
    for (const Case& c : cases) {
        const AddressSpaceLimit limit = tighterAddressSpaceLimit(c.wholeLimit, c.mapped, c.dataLimit, c.data);
        SCOPED_TRACE(testing::Message() << c.wholeLimit / kMiB << " " << c.dataLimit / kMiB);
        EXPECT_EQ(limit.limitBytes, c.limit);
        EXPECT_EQ(limit.heldBytes, c.held);
        EXPECT_EQ(limit.roomBytes(), c.room);
        EXPECT_EQ(limit.set(), c.limit > 0);
    }
}

TEST(AddressSpaceLimit, SizesOfAStatusText)
{
    const QByteArray status = "Name:\tthrustloom\nVmPeak:\t 2000 kB\nVmSize:\t 1682572 kB\nVmData:\t  100468 kB\n"
                              "VmBad:\t lots kB\nVmMB:\t 12 MB\n";
    struct Case {
        const char* key;
        std::uint64_t bytes;
    };
    const Case cases[] = {{"VmSize:", 1682572ull * 1024}, {"VmData:", 100468ull * 1024}, {"VmBad:", 0},
                          {"VmMB:", 0},                   {"VmSwap:", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(statusSizeBytes(status, c.key), c.bytes) << c.key;
    EXPECT_EQ(statusSizeBytes(QByteArray(), "VmSize:"), 0u);
}

// This process, as the kernel counts it: what it holds grows by a mapping it makes, and its own
// limit is read as set.
TEST(AddressSpaceLimit, ThisProcessHoldsWhatItMaps)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no /proc/self/status on this system";
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_DATA, &saved), 0);
    if (saved.rlim_max != RLIM_INFINITY)
        GTEST_SKIP() << "the data limit of this process is fixed";
    rlimit generous = saved;
    generous.rlim_cur = rlim_t(1) << 50;
    ASSERT_EQ(::setrlimit(RLIMIT_DATA, &generous), 0);
    const AddressSpaceLimit before = processAddressSpaceLimit();
    std::vector<char> block(256 * kMiB);
    const AddressSpaceLimit after = processAddressSpaceLimit();
    ::setrlimit(RLIMIT_DATA, &saved);
    EXPECT_EQ(before.limitBytes, std::uint64_t(1) << 50);
    EXPECT_GE(after.heldBytes, before.heldBytes + 256 * kMiB);
    EXPECT_GT(block.size(), 0u);
}
