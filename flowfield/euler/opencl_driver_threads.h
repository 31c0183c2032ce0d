#pragma once

namespace thlm {

// The CPU OpenCL driver starts a worker thread per core when its platform is first asked for, and
// each takes some 90 MiB of address space (its stack and its allocator arena). A thread it cannot
// start makes the driver abort the process, so under an address-space limit (ulimit -v) it is
// asked, before its first use, for only as many threads as fit in half the room left. Without a
// limit, or where the driver's thread count is already set, nothing changes.
void fitOpenClDriverThreadsToAddressLimit();

}  // namespace thlm
