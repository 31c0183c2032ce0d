#pragma once

// Heap allocations made through operator new in this benchmark program, counted so a benchmark
// can report how many its timed loop makes per step. Standard containers are counted; Qt's
// implicitly shared data (QString, QList) allocates with malloc directly and is not.

#include <cstdint>

namespace thlm::bench {

struct AllocationCount {
    std::int64_t allocations = 0;
    std::int64_t bytes = 0;
};

// The running totals since the program started.
AllocationCount allocationCount();

// What happened between two readings.
inline AllocationCount allocationsSince(const AllocationCount& start)
{
    const AllocationCount now = allocationCount();
    return {now.allocations - start.allocations, now.bytes - start.bytes};
}

}  // namespace thlm::bench
