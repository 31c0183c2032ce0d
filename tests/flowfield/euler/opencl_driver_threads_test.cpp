// Whether the CPU OpenCL driver may start under a memory limit, and with how many threads: it
// takes at most half the room the tighter limit leaves, its libraries first, and is not started
// at all where not even one thread fits or the data limit is below its least device memory.
#include "flowfield/euler/opencl_driver_threads.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

constexpr std::uint64_t kMiB = 1ULL << 20;
constexpr std::uint64_t kStack = 8 * kMiB;

TEST(OpenClDriverFit, ThreadsFittedToTheRoomEachLimitLeaves)
{
    using Stage = OpenClDriverStage;
    struct Case {
        const char* name;
        AddressSpaceLimit addressSpace;
        AddressSpaceLimit data;
        Stage stage;
        unsigned wanted;
        bool fits;
        unsigned threads;
        const char* failureNames;  // a fragment of the failure, where the driver does not fit
    };
    const Case cases[] = {
        {"no limit: the driver's own count", {}, {}, Stage::Unloaded, 15, true, 0, nullptr},
        // 2600 MiB left, 1300 of it the driver's: its libraries (256), its kernel compiler (256) and
        // 96 a thread.
        {"address space, libraries still to load", {3000 * kMiB, 400 * kMiB}, {}, Stage::Unloaded, 15, true, 8,
         nullptr},
        {"address space, libraries mapped", {3000 * kMiB, 400 * kMiB}, {}, Stage::Loaded, 15, true, 10, nullptr},
        {"never more than wanted", {3000 * kMiB, 400 * kMiB}, {}, Stage::Loaded, 1, true, 1, nullptr},
        {"none wanted still asks for one", {3000 * kMiB, 400 * kMiB}, {}, Stage::Loaded, 0, true, 1, nullptr},
        {"a machine-sized room gives a thread a core", {64000 * kMiB, 400 * kMiB}, {}, Stage::Loaded, 15, true, 15,
         nullptr},
        // Where the driver would map its libraries and abort on its first thread, or run out of
        // memory compiling its kernels.
        {"address space for the libraries alone", {300 * kMiB, 150 * kMiB}, {}, Stage::Unloaded, 15, false, 0,
         "address space"},
        {"address space for the libraries and a thread", {1200 * kMiB, 300 * kMiB}, {}, Stage::Unloaded, 15, false, 0,
         "address space"},
        {"address space already held", {1000 * kMiB, 1200 * kMiB}, {}, Stage::Unloaded, 15, false, 0,
         "address space"},
        {"mapped libraries, no room for the compiler and a thread", {1000 * kMiB, 400 * kMiB}, {}, Stage::Loaded, 15,
         false, 0, "address space"},
        // Private data: 8 MiB for the libraries, 256 for the compiler and 32 a thread.
        {"data, libraries still to load", {}, {1000 * kMiB, 40 * kMiB}, Stage::Unloaded, 15, true, 6, nullptr},
        {"data below the driver's least limit", {}, {100 * kMiB, 10 * kMiB}, Stage::Unloaded, 15, false, 0,
         "ulimit -d"},
        {"data at the driver's least limit, too little for its work", {}, {128 * kMiB, 10 * kMiB}, Stage::Unloaded,
         15, false, 0, "private data"},
        {"data, mapped libraries, no room for the compiler and a thread", {}, {400 * kMiB, 100 * kMiB}, Stage::Loaded,
         15, false, 0, "private data"},
        // Both limits: the one with fewer threads decides.
        {"both, the data limit binds", {4000 * kMiB, 400 * kMiB}, {1000 * kMiB, 40 * kMiB}, Stage::Loaded, 15, true,
         7, nullptr},
        {"both, the address space refuses", {1000 * kMiB, 400 * kMiB}, {4000 * kMiB, 40 * kMiB}, Stage::Loaded, 15,
         false, 0, "address space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenClDriverFit fit = fitOpenClDriver({c.addressSpace, c.data}, c.stage, c.wanted, kStack);
        EXPECT_EQ(fit.fits, c.fits);
        EXPECT_EQ(fit.threads, c.threads);
        if (c.failureNames) {
            EXPECT_TRUE(fit.failure.startsWith(QStringLiteral("the CPU OpenCL driver was not started: ")))
                << fit.failure.toStdString();
            EXPECT_TRUE(fit.failure.contains(QLatin1String(c.failureNames))) << fit.failure.toStdString();
        } else {
            EXPECT_TRUE(fit.failure.isEmpty()) << fit.failure.toStdString();
        }
    }
}

// A thread's cost grows with the stack it starts with (ulimit -s): a larger stack, fewer threads.
TEST(OpenClDriverFit, ALargerStackFitsFewerThreads)
{
    const ProcessMemoryLimits limits{{}, {2000 * kMiB, 40 * kMiB}};
    const OpenClDriverFit small = fitOpenClDriver(limits, OpenClDriverStage::Loaded, 64, kStack);
    const OpenClDriverFit large = fitOpenClDriver(limits, OpenClDriverStage::Loaded, 64, 64 * kMiB);
    EXPECT_EQ(small.threads, 22u);  // 980 - 256 MiB at 32 MiB a thread
    EXPECT_EQ(large.threads, 8u);   // at 88 MiB a thread
}

}  // namespace
}  // namespace thlm
