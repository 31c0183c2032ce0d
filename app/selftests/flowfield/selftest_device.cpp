/*
 * Turns a device record whose driver was withheld for memory into std::bad_alloc before callers
 * read it.
 */
#include "app/selftests/flowfield/selftest_device.h"

#include <new>

namespace thlm {

FlowfieldMetalBackendInfo selftestMetalBackendInfo()
{
    FlowfieldMetalBackendInfo info = flowfieldMetalBackendInfo();
    if (info.withheldForMemory)
        throw std::bad_alloc();
    return info;
}

}  // namespace thlm
