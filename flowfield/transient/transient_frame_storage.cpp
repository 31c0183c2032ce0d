#include "flowfield/transient/transient_frame_storage.h"

#include "platform/physical_memory.h"

#include <algorithm>

namespace thlm {

double transientFrameStorageCeilingMBFor(unsigned long long physicalBytes)
{
    if (physicalBytes == 0)
        return 4096.0;
    return std::clamp(static_cast<double>(physicalBytes) / 1048576.0 / 2.0, 4096.0, 131072.0);
}

double transientFrameStorageCeilingMB()
{
    return transientFrameStorageCeilingMBFor(physicalMemoryBytes());
}

}  // namespace thlm
