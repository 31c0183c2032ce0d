#pragma once

// How much memory the saved frames of a time-accurate march may take on this machine.

namespace thlm {

// Half the physical memory in MiB, kept within [4096, 131072]; 4096 when the memory is unknown.
double transientFrameStorageCeilingMB();

// The same rule for a given physical memory in bytes (0: unknown).
double transientFrameStorageCeilingMBFor(unsigned long long physicalBytes);

}  // namespace thlm
