#pragma once

// The two limits a script sets on a process's memory (ulimit -v, ulimit -d), lowered for a moment
// inside a death test's child: each counts what the process already holds, so a limit that leaves
// a given room is what it holds plus that room.

#include "platform/address_space_limit.h"

#include <QFile>
#include <QSemaphore>
#include <QThreadPool>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

// AddressSanitizer reserves terabytes of shadow address space at start, which no address-space or
// data limit leaves room for: a test that lowers either skips in such a build.
#if defined(__SANITIZE_ADDRESS__)
#define THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS()                                                           \
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no " \
                    "address-space or data limit leaves room for"
#else
#define THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS() static_cast<void>(0)
#endif

namespace thlm::test {

struct MemoryLimit {
    int resource;
    const char* held;  // the line of /proc/self/status that counts what the limit counts
};

inline constexpr MemoryLimit kAddressSpaceLimit{RLIMIT_AS, "VmSize:"};  // ulimit -v
inline constexpr MemoryLimit kDataLimit{RLIMIT_DATA, "VmData:"};        // ulimit -d
inline constexpr MemoryLimit kMemoryLimits[] = {kAddressSpaceLimit, kDataLimit};

// What this process holds against `limit` now. Ends the child with code 2 where /proc/self/status
// cannot be read, since no limit could then be set to leave a known room.
inline std::uint64_t heldAgainst(const MemoryLimit& limit)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        std::exit(2);
    return statusSizeBytes(status.readAll(), limit.held);
}

// Runs `run` with the soft `limit` at `bytes`, and puts the limit back before it returns, so that
// what `run` left can be judged, and reported, with room.
template <typename Run>
void underMemoryLimit(const MemoryLimit& limit, std::uint64_t bytes, Run&& run)
{
    rlimit before{};
    ::getrlimit(limit.resource, &before);
    rlimit tight = before;
    tight.rlim_cur = rlim_t(bytes);
    ::setrlimit(limit.resource, &tight);
    run();
    ::setrlimit(limit.resource, &before);
}

// The same, with `roomBytes` left beside what the process holds against the limit now.
template <typename Run>
void withRoomUnderLimit(const MemoryLimit& limit, std::uint64_t roomBytes, Run&& run)
{
    underMemoryLimit(limit, heldAgainst(limit) + roomBytes, run);
}

// Whether `run` ran out of memory (threw std::bad_alloc) with `roomBytes` left under `limit`. The
// small blocks the heap holds free would serve the first allocations whatever the limit: up to
// `heapBlocks` of them are taken first, and given back after.
template <typename Run>
bool ranOutWithRoomUnderLimit(const MemoryLimit& limit, std::uint64_t roomBytes, std::size_t heapBlocks, Run&& run)
{
    bool ranOut = false;
    std::vector<void*> taken;
    taken.reserve(heapBlocks);
    withRoomUnderLimit(limit, roomBytes, [&] {
        while (taken.size() < taken.capacity())
            if (void* block = std::malloc(64))
                taken.push_back(block);
            else
                break;
        try {
            run();
        } catch (const std::bad_alloc&) {
            ranOut = true;
        }
        for (void* block : taken)
            std::free(block);
    });
    return ranOut;
}

// A death test's child allocates as the program does under an address-space limit, from one
// arena, and maps each large block of its own and gives it back when freed: what a picture drawn
// before the limit held is then no room for the next under it.
inline void allocateAsUnderALimit()
{
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

// Qt's raster engine hands the rows of a large fill to the global thread pool and waits for them.
// A pool thread the system cannot start under a limit takes its rows with it and the wait never
// ends (the program ends its run there, a death test's child has no such handler). The child that
// draws under a limit keeps one pool thread, started here with room, for the whole run.
inline void keepOnePaintingThread()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    QSemaphore started;
    pool->start([&started] { started.release(); });
    started.acquire();
}

// Ends the child, saying under which limit (the line `held` names) what did not hold, unless
// `passed`.
inline void requireUnderLimit(bool passed, const char* held, const char* what)
{
    if (!passed) {
        std::fprintf(stderr, "under %s: %s\n", held, what);
        std::exit(1);
    }
}

} // namespace thlm::test
