#include "platform/processor_count.h"

#include <gtest/gtest.h>

#include <thread>

#include <sched.h>

using namespace thlm;

// A process narrowed to fewer processors than the machine has (as taskset or a container's cpuset
// does) counts only those; the machine's count stays the upper bound.
TEST(ProcessorCount, FollowsTheAffinityMask)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    const unsigned allowed = static_cast<unsigned>(CPU_COUNT(&original));
    EXPECT_EQ(usableProcessorCount(), allowed);
    EXPECT_LE(usableProcessorCount(), std::thread::hardware_concurrency());

    int first = 0;
    while (!CPU_ISSET(first, &original))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned narrowed = usableProcessorCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(narrowed, 1u);
}
