#include "flowfield/euler_parallel.h"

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
constexpr int kYieldSteps = 50;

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
    } catch (...) {
        for (std::thread& t : started)
            t.join();
        throw;
    }
    body(0, 0, eulerChunkBegin(n, 1, c));
    for (std::thread& t : started)
        t.join();
}

EulerWorkerGroup::EulerWorkerGroup(int threads) : threads_(threads < 1 ? 1 : threads)
{
    workers_.reserve(static_cast<size_t>(threads_ - 1));
    try {
        for (int slot = 1; slot < threads_; ++slot)
            workers_.emplace_back([this, slot] { workerLoop(slot); });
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
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();
    for (std::thread& t : workers_)
        if (t.joinable())
            t.join();
    workers_.clear();
}

void EulerWorkerGroup::workerLoop(int slot)
{
    unsigned seen = 0;
    for (;;) {
        waitUntil([&] { return generation_.load(std::memory_order_acquire) != seen; });
        unsigned now = generation_.load(std::memory_order_acquire);
        while (now == seen) {
            generation_.wait(seen, std::memory_order_acquire);
            now = generation_.load(std::memory_order_acquire);
        }
        seen = now;
        if (stop_.load(std::memory_order_acquire))
            return;
        const Job job = job_;
        if (slot < job.chunks)
            (*job.body)(slot, eulerChunkBegin(job.n, slot, job.chunks), eulerChunkBegin(job.n, slot + 1, job.chunks));
        // Every worker answers every loop, with or without a chunk, so the next loop's job is never
        // written while a late worker still reads this one.
        if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            pending_.notify_one();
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
    job_ = Job{&body, n, c};
    pending_.store(static_cast<int>(workers_.size()), std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();
    body(0, 0, eulerChunkBegin(n, 1, c));
    waitUntil([&] { return pending_.load(std::memory_order_acquire) == 0; });
    int left = pending_.load(std::memory_order_acquire);
    while (left != 0) {
        pending_.wait(left, std::memory_order_acquire);
        left = pending_.load(std::memory_order_acquire);
    }
}

}  // namespace thlm
