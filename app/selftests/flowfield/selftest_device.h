#pragma once

// The device record the GPU self-tests read. Where the OpenCL driver was not started for want of
// memory, whether this machine has a device is not known, and a skip, a no-device check or a
// falls-back label would tell memory that ran out as a machine without one: the mode ends in its
// memory failure instead.

#include "flowfield/euler/metal_device_info.h"

namespace thlm {

// The process's device record; throws std::bad_alloc where the driver was withheld for memory.
FlowfieldMetalBackendInfo selftestMetalBackendInfo();

}  // namespace thlm
