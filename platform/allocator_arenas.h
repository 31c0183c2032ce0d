#pragma once

namespace thlm {

// The allocator gives each thread that allocates an arena of its own, up to eight a core, and each
// reserves 64 MiB of address space however little it holds. Under an address-space limit
// (ulimit -v) a few idle worker threads would then reserve most of the limit, and a larger limit
// would run out where a smaller one, too small for the arenas to be made at all, does not. Under
// that limit every thread allocates from one shared arena; without it nothing changes. Called at
// the start of the process, before its first thread.
void shareAllocatorArenasUnderAnAddressSpaceLimit();

} // namespace thlm
