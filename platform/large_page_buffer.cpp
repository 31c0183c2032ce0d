/*
 * Serves a block from its own mapping or from the heap, chosen by byte count alone. Nothing
 * records the choice: freeing works it out again, so a different count could hand a mapping to
 * std::free or unmap the wrong length.
 */
#include "platform/large_page_buffer.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace thlm {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

#if defined(__linux__)
bool mappedOnItsOwn(std::size_t bytes)
{
    return bytes >= kLargePage;
}

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}
#endif

}  // namespace

void* largePageAllocate(std::size_t bytes)
{
#if defined(__linux__)
    if (mappedOnItsOwn(bytes)) {
        const std::size_t size = roundedUp(bytes);
        // One page more than asked, so that a 2 MiB boundary lies within; the ends past it go back.
        const std::size_t span = size + kLargePage;
        void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        // For 3 MiB asked, size is 4 MiB and span 6 MiB. A mapping starting at 5 MiB gives aligned
        // 6 MiB: 1 MiB goes back in front and 1 MiB behind, from 10 to 11 MiB.
        const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
        if (aligned > start)
            munmap(raw, aligned - start);
        const std::uintptr_t end = start + span;
        if (end > aligned + size)
            munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
        void* block = reinterpret_cast<void*>(aligned);
        madvise(block, size, MADV_HUGEPAGE);  // a hint; without large pages the block still serves
        return block;
    }
#endif
    // malloc(0) may return null, which would pass for exhausted memory.
    void* block = std::malloc(bytes > 0 ? bytes : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void largePageFree(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
#if defined(__linux__)
    if (mappedOnItsOwn(bytes)) {
        // The trimmed ends are already gone, so the rounded size covers exactly what is still
        // mapped.
        munmap(block, roundedUp(bytes));
        return;
    }
#endif
    std::free(block);
}

}  // namespace thlm
