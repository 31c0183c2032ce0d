#pragma once

// The limits a process sets on what it may map (ulimit -v on its whole address space, ulimit -d on
// its private data) count everything it has mapped: its libraries, thread stacks and allocator
// arenas as much as the arrays a solve allocates. A large allocation fits only in what is left
// beside what the process already holds.

#include <QByteArray>

#include <cstdint>

namespace thlm {

struct AddressSpaceLimit {
    std::uint64_t limitBytes = 0;  // 0: neither limit is set
    std::uint64_t heldBytes = 0;   // what the process holds against that limit

    bool set() const { return limitBytes > 0; }
    // What may still be mapped before the limit refuses a mapping.
    std::uint64_t roomBytes() const { return heldBytes < limitBytes ? limitBytes - heldBytes : 0; }
};

// The address-space limit against the mapped size (VmSize), and the data limit against the private
// data (VmData), whichever leaves less room; a limit of RLIM_INFINITY is no limit.
AddressSpaceLimit tighterAddressSpaceLimit(std::uint64_t addressSpaceLimit, std::uint64_t mappedBytes,
                                           std::uint64_t dataLimit, std::uint64_t dataBytes);

// Each of the two limits against what it counts, for a caller whose own mappings weigh differently
// on each (a thread's allocator arena is reserved address space, but no data until it is used).
struct ProcessMemoryLimits {
    AddressSpaceLimit addressSpace;  // ulimit -v against the mapped size (VmSize)
    AddressSpaceLimit data;          // ulimit -d against the private data (VmData)
};

// This process's limits and what it holds now (/proc/self/status; nothing held where that cannot
// be read).
ProcessMemoryLimits processMemoryLimits();
AddressSpaceLimit processAddressSpaceLimit();

// A "VmSize:" or "VmData:" line of a /proc/<pid>/status text in bytes (the file gives kibibytes),
// 0 when the line is missing or does not parse.
std::uint64_t statusSizeBytes(const QByteArray& status, const QByteArray& key);

// The stack a thread started without a size of its own reserves: the stack limit (ulimit -s), or
// 8 MiB when it is unlimited.
std::uint64_t threadStackBytes();

} // namespace thlm
