/*
 * Checks the large-page allocator directly and beneath std::vector. Blocks are filled, read back
 * and freed with the size they were asked for, and from 2 MiB up they must start on a 2 MiB
 * boundary.
 */
#include "platform/large_page_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

using namespace thlm;

TEST(LargePageBuffer, BlocksOfEverySizeHoldWhatIsWrittenAndLargeOnesStartOnALargePage)
{
    // Below, at and past the 2 MiB at which a block is mapped on its own, and one not a whole
    // number of large pages.
    for (std::size_t bytes : {std::size_t{0}, std::size_t{24}, (std::size_t{2} << 20) - 8, std::size_t{2} << 20,
                              (std::size_t{5} << 20) + 12}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(largePageAllocate(bytes));
        ASSERT_NE(block, nullptr);
        if (bytes >= (std::size_t{2} << 20))
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::size_t{2} << 20), 0u);
        // One byte in each 4,096 is set to its step number, wrapping at 256, so pages that shared
        // memory would mostly show up.
        for (std::size_t i = 0; i < bytes; i += 4096)
            block[i] = static_cast<unsigned char>(i / 4096);
        if (bytes > 0)
            block[bytes - 1] = 7;
        for (std::size_t i = 0; i + 1 < bytes; i += 4096)
            EXPECT_EQ(block[i], static_cast<unsigned char>(i / 4096));
        largePageFree(block, bytes);
    }
    largePageFree(nullptr, 0);
}

TEST(LargePageBuffer, AVectorGrowsCopiesAndShrinksOverIt)
{
    std::vector<float, LargePageAllocator<float>> v(3000000);
    // These 12 MB are past the 2 MiB threshold, and floats hold whole numbers exactly up to
    // 16,777,216, so 2,999,999 compares exactly.
    std::iota(v.begin(), v.end(), 0.0f);
    v.resize(4000000, -1.0f);
    const std::vector<float, LargePageAllocator<float>> copy = v;
    EXPECT_EQ(copy[2999999], 2999999.0f);
    EXPECT_EQ(copy[3999999], -1.0f);
    v.clear();
    v.shrink_to_fit();
    EXPECT_EQ(v.capacity(), 0u);
}
