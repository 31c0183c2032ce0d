#include "flowfield/euler/euler_parallel.h"

#include "platform/thread_stack_room.h"

#include <algorithm>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace thlm {
namespace {

inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Waiting for the next loop (or for the workers): a few microseconds of relax steps, then yields
// (so that an oversubscribed machine runs the threads that have work), then a sleep on the atomic.
// The loops of one iteration follow each other closely, and waking a sleeping thread costs more
// than a short wait.
constexpr int kSpinSteps = 2000;
constexpr int kYieldSteps = 8;

template <typename Ready>
void waitUntil(Ready ready)
{
    for (int spin = 0; spin < kSpinSteps; ++spin) {
        if (ready())
            return;
        cpuRelax();
    }
    for (int y = 0; y < kYieldSteps; ++y) {
        if (ready())
            return;
        std::this_thread::yield();
    }
}

bool serialLoop(int n, int threads)
{
    return n < kEulerParallelMinItems || threads < 2;
}

}  // namespace

int eulerParallelThreadCount(int cells, unsigned hardwareThreads)
{
    const int h = hardwareThreads == 0 ? 2 : static_cast<int>(std::min(hardwareThreads, 4096u));
    if (cells < 1)
        return 1;
    return std::max(1, std::min(cells, h));
}

void eulerParallelForItems(int n, const std::function<void(int first, int last)>& body)
{
    if (n < 1)
        return;
    const int threads = std::min(16, eulerParallelThreadCount(n, std::thread::hardware_concurrency()));
    try {
        EulerSpawnFanOut(threads).parallelForCells(n, [&](int, int first, int last) { body(first, last); });
    } catch (const std::system_error&) {
        body(0, n);  // the chunks already done are done again, to the same values
    }
}

void EulerSpawnFanOut::parallelForCells(int n, ChunkBody body)
{
    if (n < 1)
        return;
    if (serialLoop(n, threads_)) {
        body(0, 0, n);
        return;
    }
    const int c = std::min(n, threads_);
    std::vector<std::thread> started;
    started.reserve(static_cast<size_t>(c - 1));
    try {
        for (int k = 1; k < c; ++k)
            started.emplace_back([&body, n, k, c] { body(k, eulerChunkBegin(n, k, c), eulerChunkBegin(n, k + 1, c)); });
    } catch (const std::system_error&) {
        // As the worker group tells it: asked while the started threads still hold their stacks.
        const bool stackRefused = !threadStackFitsNow();
        for (std::thread& t : started)
            t.join();
        if (stackRefused)
            throw std::system_error(std::make_error_code(std::errc::not_enough_memory),
                                    "a worker thread was refused its stack");
        throw;
    } catch (...) {
        for (std::thread& t : started)
            t.join();
        throw;
    }
    body(0, 0, eulerChunkBegin(n, 1, c));
    for (std::thread& t : started)
        t.join();
}

EulerWorkerGroup::EulerWorkerGroup(int threads) : threads_(std::clamp(threads, 1, 4096))
{
    workers_.reserve(static_cast<size_t>(threads_ - 1));
    try {
        for (int slot = 1; slot < threads_; ++slot)
            workers_.emplace_back([this] { workerLoop(); });
    } catch (const std::system_error&) {
        // Asked while the started workers still hold their stacks: the C library says EAGAIN both
        // for a stack it could not map and for a limit on the user's threads.
        const bool stackRefused = !threadStackFitsNow();
        stopAndJoin();
        if (stackRefused)
            throw std::system_error(std::make_error_code(std::errc::not_enough_memory),
                                    "a worker thread was refused its stack");
        throw;
    } catch (...) {
        stopAndJoin();
        throw;
    }
}

EulerWorkerGroup::~EulerWorkerGroup()
{
    stopAndJoin();
}

void EulerWorkerGroup::stopAndJoin()
{
    stop_.store(true, std::memory_order_release);
    wake_.fetch_add(1, std::memory_order_acq_rel);
    wake_.notify_all();
    for (std::thread& t : workers_)
        if (t.joinable())
            t.join();
    workers_.clear();
}

void EulerWorkerGroup::runClaims()
{
    std::uint64_t word = claim_.load(std::memory_order_acquire);
    for (;;) {
        const int chunks = static_cast<int>((word >> 16) & 0xffffu);
        const int next = static_cast<int>(word & 0xffffu);
        if (next >= chunks)
            return;
        // Read before the claim: when the claim succeeds the word was unchanged, so these belong
        // to the same loop (the next loop's are written only after every chunk of this one is done).
        const ChunkBody* body = body_.load(std::memory_order_relaxed);
        const int n = items_.load(std::memory_order_relaxed);
        if (!claim_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        (*body)(next, eulerChunkBegin(n, next, chunks), eulerChunkBegin(n, next + 1, chunks));
        if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks)
            done_.notify_one();
        word = claim_.load(std::memory_order_acquire);
    }
}

void EulerWorkerGroup::workerLoop()
{
    unsigned seen = 0;
    for (;;) {
        waitUntil([&] { return wake_.load(std::memory_order_acquire) != seen; });
        unsigned now = wake_.load(std::memory_order_acquire);
        while (now == seen) {
            wake_.wait(seen, std::memory_order_acquire);
            now = wake_.load(std::memory_order_acquire);
        }
        seen = now;
        if (stop_.load(std::memory_order_acquire))
            return;
        runClaims();
    }
}

void EulerWorkerGroup::parallelForCells(int n, ChunkBody body)
{
    if (n < 1)
        return;
    if (serialLoop(n, threads_) || workers_.empty()) {
        body(0, 0, n);
        return;
    }
    const int c = std::min(n, threads_);
    ++loop_;
    body_.store(&body, std::memory_order_relaxed);
    items_.store(n, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    claim_.store((static_cast<std::uint64_t>(loop_) << 32) | (static_cast<std::uint64_t>(c) << 16),
                 std::memory_order_release);
    wake_.fetch_add(1, std::memory_order_acq_rel);
    wake_.notify_all();
    runClaims();
    waitUntil([&] { return done_.load(std::memory_order_acquire) == c; });
    int finished = done_.load(std::memory_order_acquire);
    while (finished != c) {
        done_.wait(finished, std::memory_order_acquire);
        finished = done_.load(std::memory_order_acquire);
    }
}

}  // namespace thlm
