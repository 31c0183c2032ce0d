#pragma once

// An allocator for large picture buffers (a frame's pixels, depths and pick codes): a block of 2 MiB
// or more is mapped on its own, 2 MiB aligned, and offered to the system's large pages, so that a
// fresh frame is made present in a few dozen faults instead of thousands of 4 KiB ones. Smaller
// blocks, and systems without large pages, take the ordinary heap.

#include <cstddef>
#include <new>

namespace thlm {

// Raw blocks: `largePageAllocate` throws std::bad_alloc when there is no memory; give back the
// same byte count.
void* largePageAllocate(std::size_t bytes);
void largePageFree(void* block, std::size_t bytes) noexcept;

template <typename T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(largePageAllocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { largePageFree(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const LargePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace thlm
