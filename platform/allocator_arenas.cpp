/*
 * Restricts glibc's malloc to one arena when a finite soft address-space limit is set; otherwise
 * changes nothing.
 */
#include "platform/allocator_arenas.h"

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace thlm {

void shareAllocatorArenasUnderAnAddressSpaceLimit()
{
#if defined(__GLIBC__)
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace thlm
