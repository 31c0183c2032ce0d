#pragma once

namespace thlm {

// The processors this process may run on: the size of its affinity mask, which taskset, a
// container's cpuset or a batch scheduler narrows, else the machine's count; 0 when the system
// tells neither. Worker pools size themselves by it: more threads than the processors they may
// use only wait on each other at every barrier.
unsigned usableProcessorCount();

} // namespace thlm
