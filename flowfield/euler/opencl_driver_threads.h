#pragma once

// The CPU OpenCL driver starts a worker thread per core when a device is first asked for, and it
// aborts the process where it cannot: on the first thread the system refuses it, and at once where
// the data limit (ulimit -d) is below its least device memory. Neither can be caught, so under a
// memory limit the driver is started only where its libraries, its kernel compiler's work and at
// least one thread fit in half the room the process has left, with only as many threads as fit
// there; elsewhere the device is unavailable, as on a machine without one, and the other half is
// left to the run itself. Without a limit nothing changes.

#include "platform/address_space_limit.h"

#include <QString>

namespace thlm {

// What the driver may be started with.
struct OpenClDriverFit {
    bool fits = true;      // false: the driver is not to be started at all
    unsigned threads = 0;  // the worker threads to ask it for; 0: no limit, the driver's own count
    QString failure;       // why it may not start, empty when it may
};

// Whether the driver's libraries are still to be loaded (before the loader is first asked for its
// platforms) or already mapped (then only its threads are still to come).
enum class OpenClDriverStage { Unloaded, Loaded };

// The fit under these limits for at most `wanted` threads (at least one), each starting with a
// stack of `stackBytes`.
OpenClDriverFit fitOpenClDriver(const ProcessMemoryLimits& limits, OpenClDriverStage stage, unsigned wanted,
                                std::uint64_t stackBytes);

// The fit of this process at that stage: a thread a core where its CPU device may be taken, or
// else one (the driver starts its CPU device whichever device is asked for), and never more than a
// count already set for the driver. Where the driver fits under a limit, its thread count
// (POCL_MAX_PTHREAD_COUNT) is set to the threads that fit before it starts them.
OpenClDriverFit fitProcessOpenClDriver(OpenClDriverStage stage, bool cpuDeviceWanted);

}  // namespace thlm
