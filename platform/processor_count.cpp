/*
 * Counts the processors in the caller's affinity mask on Linux, falling back to the standard
 * library's count when the mask gives none.
 */
#include "platform/processor_count.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace thlm {

unsigned usableProcessorCount()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
#endif
    return std::thread::hardware_concurrency();
}

} // namespace thlm
