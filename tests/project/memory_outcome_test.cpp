// A step a caller relies on that ran out of memory ends the caller as an allocation that failed,
// whether its record or a flag of its own says so.
#include "project/memory_outcome.h"

#include <gtest/gtest.h>

#include <new>

namespace thlm {
namespace {

struct Outcome {
    bool outOfMemory = false;
    int value = 0;
};

TEST(MemoryOutcome, MemoryThatRanOutIsThrownAndAnythingElsePassesThrough)
{
    EXPECT_NO_THROW(endWhereMemoryRanOut(false));
    EXPECT_THROW(endWhereMemoryRanOut(true), std::bad_alloc);
    EXPECT_NO_THROW(endWhereMemoryRanOut(Outcome{false, 1}));
    EXPECT_THROW(endWhereMemoryRanOut(Outcome{true, 1}), std::bad_alloc);
    EXPECT_EQ(unlessOutOfMemory(Outcome{false, 7}).value, 7);
    EXPECT_THROW(unlessOutOfMemory(Outcome{true, 7}), std::bad_alloc);
}

}  // namespace
}  // namespace thlm
