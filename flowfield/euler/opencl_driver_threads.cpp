#include "flowfield/euler/opencl_driver_threads.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

namespace thlm {
namespace {

constexpr std::uint64_t kMiB = 1ULL << 20;

// Measured on the CPU driver (PoCL 3.1 on LLVM 15), with some room to spare: loading its libraries
// maps about 235 MiB, 1.5 MiB of it private data; each worker thread maps its stack and about
// 65 MiB more (its allocator arena), and holds about 17 MiB of private data beside its stack.
constexpr std::uint64_t kLibraryAddressBytes = 256 * kMiB;
constexpr std::uint64_t kLibraryDataBytes = 8 * kMiB;
constexpr std::uint64_t kThreadAddressBytesBesideStack = 88 * kMiB;
constexpr std::uint64_t kThreadDataBytesBesideStack = 24 * kMiB;
// What its kernel compiler and the first kernels' buffers take beside: a device self-test that
// compiles the solver's kernels needs about 200 MiB of private data past the driver's start.
constexpr std::uint64_t kDeviceWorkBytes = 256 * kMiB;
// Below this data limit the driver takes its device to have too little memory, and aborts.
constexpr std::uint64_t kLeastDataLimitBytes = 128 * kMiB;

constexpr unsigned kNoLimit = std::numeric_limits<unsigned>::max();

QString mebibytes(std::uint64_t bytes)
{
    return QString::number(bytes / kMiB);
}

struct LimitFit {
    unsigned threads = kNoLimit;       // the threads that fit beside the rest
    std::uint64_t oneThreadBytes = 0;  // the libraries still to load, the device's work and one thread
};

// The driver may take half the room a limit leaves: its libraries still to load and its device's
// work first, then a thread to each `threadBytes` of what is left of that half.
LimitFit fitUnder(const AddressSpaceLimit& limit, std::uint64_t libraryBytes, std::uint64_t threadBytes)
{
    LimitFit fit;
    const std::uint64_t fixed = libraryBytes + kDeviceWorkBytes;
    fit.oneThreadBytes = fixed + threadBytes;
    if (!limit.set())
        return fit;
    const std::uint64_t share = limit.roomBytes() / 2;
    const std::uint64_t threads = share > fixed ? (share - fixed) / threadBytes : 0;
    fit.threads = unsigned(std::min<std::uint64_t>(threads, kNoLimit - 1));
    return fit;
}

QString noRoomText(const char* what, const LimitFit& fit, const AddressSpaceLimit& limit)
{
    return QStringLiteral("the CPU OpenCL driver was not started: it needs about %1 MB of %2 for its libraries, "
                          "its kernel compiler and one worker thread, more than half of the %3 MB left of the %4 MB "
                          "this process may map")
        .arg(mebibytes(fit.oneThreadBytes), QLatin1String(what), mebibytes(limit.roomBytes()),
             mebibytes(limit.limitBytes));
}

}  // namespace

OpenClDriverFit fitOpenClDriver(const ProcessMemoryLimits& limits, OpenClDriverStage stage, unsigned wanted,
                                std::uint64_t stackBytes)
{
    OpenClDriverFit out;
    if (!limits.addressSpace.set() && !limits.data.set())
        return out;
    if (limits.data.set() && limits.data.limitBytes < kLeastDataLimitBytes) {
        out.fits = false;
        out.failure = QStringLiteral("the CPU OpenCL driver was not started: it needs a data limit (ulimit -d) of at "
                                     "least %1 MB, and this process may hold %2 MB")
                          .arg(mebibytes(kLeastDataLimitBytes), mebibytes(limits.data.limitBytes));
        return out;
    }
    const bool unloaded = stage == OpenClDriverStage::Unloaded;
    const LimitFit whole = fitUnder(limits.addressSpace, unloaded ? kLibraryAddressBytes : 0,
                                    stackBytes + kThreadAddressBytesBesideStack);
    const LimitFit data =
        fitUnder(limits.data, unloaded ? kLibraryDataBytes : 0, stackBytes + kThreadDataBytesBesideStack);
    if (whole.threads == 0 || data.threads == 0) {
        out.fits = false;
        out.failure = whole.threads == 0 ? noRoomText("address space", whole, limits.addressSpace)
                                         : noRoomText("private data", data, limits.data);
        return out;
    }
    out.threads = std::min({whole.threads, data.threads, std::max(1u, wanted)});
    return out;
}

OpenClDriverFit fitProcessOpenClDriver(OpenClDriverStage stage, bool cpuDeviceWanted)
{
    unsigned wanted = cpuDeviceWanted ? std::thread::hardware_concurrency() : 1;
    if (const char* set = std::getenv("POCL_MAX_PTHREAD_COUNT")) {
        const long asked = std::strtol(set, nullptr, 10);
        if (asked > 0 && asked < long(wanted))
            wanted = unsigned(asked);
    }
    const OpenClDriverFit fit = fitOpenClDriver(processMemoryLimits(), stage, wanted, threadStackBytes());
    if (fit.fits && fit.threads > 0 && stage == OpenClDriverStage::Loaded)
        ::setenv("POCL_MAX_PTHREAD_COUNT", std::to_string(fit.threads).c_str(), 1);
    return fit;
}

}  // namespace thlm
