#include "flowfield/euler/opencl_driver_threads.h"

#include "platform/address_space_limit.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace thlm {
namespace {

// Measured on the CPU driver: the address space its start needs grows by about 88 MiB a thread.
constexpr std::uint64_t kDriverThreadBytes = 96ULL << 20;

// Half the room left, a thread to each 96 MiB of it, from one thread to one a core.
unsigned driverThreadsFitting(std::uint64_t roomBytes, unsigned cores)
{
    const std::uint64_t fitting = roomBytes / 2 / kDriverThreadBytes;
    return unsigned(std::clamp<std::uint64_t>(fitting, 1, std::max(1u, cores)));
}

}  // namespace

void fitOpenClDriverThreadsToAddressLimit()
{
    if (std::getenv("POCL_MAX_PTHREAD_COUNT"))
        return;
    const AddressSpaceLimit limit = processAddressSpaceLimit();
    if (!limit.set())
        return;
    const unsigned threads = driverThreadsFitting(limit.roomBytes(), std::thread::hardware_concurrency());
    ::setenv("POCL_MAX_PTHREAD_COUNT", std::to_string(threads).c_str(), 0);
}

}  // namespace thlm
