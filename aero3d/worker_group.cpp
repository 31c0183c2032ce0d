#include "aero3d/worker_group.h"

#include <algorithm>
#include <system_error>

namespace thlm::aero3d {

namespace {

// Polls before sleeping: a phase follows the last one within microseconds while the march runs.
constexpr int kSpins = 4000;

inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

std::size_t phaseChunk(std::size_t count, int threads)
{
    const std::size_t n = static_cast<std::size_t>(std::max(threads, 1));
    return (count + n - 1) / n;
}

WorkerGroup::WorkerGroup(int threads, const ThreadStarter& start) : threads_(std::max(threads, 1))
{
    try {
        workers_.reserve(static_cast<std::size_t>(threads_ - 1));
        for (int j = 1; j < threads_; ++j) {
            auto task = [this, j] { work(j); };
            workers_.push_back(start ? start(task) : std::thread(task));
        }
    } catch (const std::system_error&) {
        started_ = false;
    } catch (const std::bad_alloc&) {
        started_ = false;
    }
    if (!started_)
        stop();
}

WorkerGroup::~WorkerGroup()
{
    stop();
}

void WorkerGroup::stop()
{
    quit_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();
    for (std::thread& t : workers_)
        if (t.joinable())
            t.join();
    workers_.clear();
}

void WorkerGroup::work(int index)
{
    unsigned long long seen = 0;
    for (;;) {
        unsigned long long now = generation_.load(std::memory_order_acquire);
        for (int spin = 0; now == seen && spin < kSpins; ++spin) {
            relax();
            now = generation_.load(std::memory_order_acquire);
        }
        while (now == seen) {
            generation_.wait(seen, std::memory_order_acquire);
            now = generation_.load(std::memory_order_acquire);
        }
        seen = now;
        if (quit_.load(std::memory_order_acquire))
            return;
        const std::size_t begin = static_cast<std::size_t>(index) * chunk_;
        const std::size_t end = std::min(begin + chunk_, count_);
        if (begin < end)
            (*body_)(begin, end, index + 1);
        if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            pending_.notify_one();
    }
}

void WorkerGroup::run(std::size_t count, const PhaseBody& body)
{
    if (count < kParallelItems || threads_ < 2 || workers_.empty()) {
        if (count > 0)
            body(0, count, 0);
        return;
    }
    body_ = &body;
    count_ = count;
    chunk_ = phaseChunk(count, threads_);
    pending_.store(static_cast<int>(workers_.size()), std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();
    body(0, std::min(chunk_, count), 1);
    int left = pending_.load(std::memory_order_acquire);
    for (int spin = 0; left != 0 && spin < kSpins; ++spin) {
        relax();
        left = pending_.load(std::memory_order_acquire);
    }
    while (left != 0) {
        pending_.wait(left, std::memory_order_acquire);
        left = pending_.load(std::memory_order_acquire);
    }
}

void SpawnPerPhase::run(std::size_t count, const PhaseBody& body)
{
    if (count < kParallelItems || threads_ < 2) {
        if (count > 0)
            body(0, count, 0);
        return;
    }
    const std::size_t chunk = phaseChunk(count, threads_);
    std::vector<std::thread> threads;
    for (int j = 0; j < threads_; ++j) {
        const std::size_t begin = static_cast<std::size_t>(j) * chunk;
        const std::size_t end = std::min(begin + chunk, count);
        if (begin >= end)
            break;
        threads.emplace_back([&body, begin, end, j] { body(begin, end, j + 1); });
    }
    for (std::thread& t : threads)
        t.join();
}

void runBlocks(int blocks, int threads, const std::function<void(int)>& body)
{
    std::atomic<int> next{0};
    auto work = [&] {
        for (int b = next.fetch_add(1); b < blocks; b = next.fetch_add(1))
            body(b);
    };
    std::vector<std::thread> helpers;
    const int wanted = std::min(std::max(threads, 1), std::max(blocks, 1)) - 1;
    try {
        for (int t = 0; t < wanted; ++t)
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // The threads started and the calling thread share the blocks.
    }
    work();
    for (std::thread& t : helpers)
        t.join();
}

int oneOffThreads()
{
    const int h = static_cast<int>(std::thread::hardware_concurrency());
    return h >= 4 ? h - 2 : 1;
}

}  // namespace thlm::aero3d
