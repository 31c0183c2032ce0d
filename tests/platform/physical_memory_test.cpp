/*
 * Checks how the memory available to this process is worked out. Pure parsers for the meminfo and
 * container-limit texts are tested on fixed strings, then the live figures are compared with the
 * kernel's own and with each other. Zero stands for "not known" or "no limit" throughout, so it
 * must never be taken for a real size.
 */
#include "platform/physical_memory.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>

using namespace thlm;

TEST(PhysicalMemory, MebibytesOfWholeGibibytes)
{
    EXPECT_DOUBLE_EQ(mebibytesFromBytes(16ull << 30), 16384.0);
    EXPECT_DOUBLE_EQ(mebibytesFromBytes(0), 0.0);
    EXPECT_DOUBLE_EQ(mebibytesFromBytes(1ull << 20), 1.0);
}

TEST(PhysicalMemory, MemTotalLineOfMeminfo)
{
    struct Case { const char* text; std::uint64_t bytes; };
    // Text that cannot be used gives 0, never a partial number. The line may stand anywhere, and
    // 1024 kB gives 1,048,576 bytes.
    const Case cases[] = {
        {"MemTotal:       16777216 kB\nMemFree:  1 kB\n", 16ull << 30},
        {"MemFree: 5 kB\nMemTotal: 1024 kB\n", 1024ull * 1024},
        {"MemTotal:\n", 0},
        {"MemTotal: lots kB\n", 0},
        {"MemTotal: -5 kB\n", 0},
        {"MemTotal: 99999999999999999999999 kB\n", 0},
        {"MemTotal: 18446744073709551 kB\n", 0},  // more than 2^64 bytes
        {"MemTotal: 1024 MB\n", 0},
        {"", 0},
        {"MemFree: 5 kB\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memTotalBytesFromMeminfo(QByteArray(c.text)), c.bytes) << c.text;
}

TEST(PhysicalMemory, MatchesTheKernelsMemTotal)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no /proc/meminfo on this system";
    const std::uint64_t memTotal = memTotalBytesFromMeminfo(file.readAll());
    ASSERT_GT(memTotal, 0u);
    const double expectedMB = double(memTotal / 1024) / 1024.0;
    const double mb = mebibytesFromBytes(installedMemoryBytes());
    EXPECT_GT(mb, 0.0);
    // Half a percent of slack is allowed, about 82 MB on a machine with 16,384 MB.
    EXPECT_NEAR(mb, expectedMB, expectedMB * 0.005);
    EXPECT_DOUBLE_EQ(macPhysicalMemoryMB(), mebibytesFromBytes(physicalMemoryBytes()));
}

TEST(PhysicalMemory, ContainerLimitTextsAndTheSmallerOfBoth)
{
    struct Case { const char* text; std::uint64_t bytes; };
    // A huge number is returned as it stands; taking the smaller value later makes it harmless.
    const Case cases[] = {
        {"max\n", 0},
        {"", 0},
        {"2147483648\n", 2147483648ull},
        {"9223372036854771712\n", 9223372036854771712ull},  // v1's "no limit"
        {"lots\n", 0},
        {"-1\n", 0},
        {"0\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memoryLimitBytesFromText(QByteArray(c.text)), c.bytes) << c.text;

    // The answer never exceeds the installed memory, and a numeric limit below it wins.
    const std::uint64_t installed = installedMemoryBytes();
    const std::uint64_t limit = cgroupMemoryLimitBytes();
    const std::uint64_t answer = physicalMemoryBytes();
    EXPECT_LE(answer, installed);
    // A limit of 0 has to be kept out of std::min, which would otherwise answer that there is no
    // memory at all.
    if (limit > 0 && installed > 0)
        EXPECT_EQ(answer, std::min(installed, limit));
    else
        EXPECT_EQ(answer, installed);
}
