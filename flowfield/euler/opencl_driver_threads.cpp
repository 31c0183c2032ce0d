#include "flowfield/euler/opencl_driver_threads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace thlm {
namespace {

// Measured on the CPU driver: the address space its start needs grows by about 88 MiB a thread.
constexpr unsigned long long kDriverThreadBytes = 96ULL << 20;

// The address space this process maps now, from /proc; 0 where it cannot be read.
unsigned long long mappedBytes()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Half the room left, a thread to each 96 MiB of it, from one thread to one a core.
unsigned driverThreadsFitting(unsigned long long headroomBytes, unsigned cores)
{
    const unsigned long long fitting = headroomBytes / 2 / kDriverThreadBytes;
    return unsigned(std::clamp<unsigned long long>(fitting, 1, std::max(1u, cores)));
}

}  // namespace

void fitOpenClDriverThreadsToAddressLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    if (std::getenv("POCL_MAX_PTHREAD_COUNT"))
        return;
    const unsigned long long cap = limit.rlim_cur;
    const unsigned long long used = mappedBytes();
    const unsigned threads = driverThreadsFitting(cap > used ? cap - used : 0, std::thread::hardware_concurrency());
    ::setenv("POCL_MAX_PTHREAD_COUNT", std::to_string(threads).c_str(), 0);
}

}  // namespace thlm
