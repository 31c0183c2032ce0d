// Replaces the global operator new and delete of the benchmark program with counting forwards to
// malloc and free. The array and nothrow forms reach these through the standard library's defaults.
#include "bench_allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Program-wide by nature: every allocation of every thread goes through here.
std::atomic<std::int64_t> g_allocations{0};
std::atomic<std::int64_t> g_bytes{0};

}  // namespace

namespace thlm::bench {

AllocationCount allocationCount()
{
    return {g_allocations.load(std::memory_order_relaxed), g_bytes.load(std::memory_order_relaxed)};
}

}  // namespace thlm::bench

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
