#include "aero3d/worker_group.h"

#include "platform/processor_count.h"
#include "platform/thread_stack_room.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace thlm::aero3d {

namespace {

// Polls before sleeping: a phase follows the last one within microseconds while the march runs,
// and a loaded machine should not lose much more to the polling.
constexpr int kSpins = 2000;

// A block number no phase reaches: the claim word of a phase whose settings are being set.
constexpr unsigned long long kClosedPhase = 0xffffffffULL;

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

WorkerGroup::WorkerGroup(int threads, const ThreadStarter& start)
    : threads_(std::max(threads, 1)), lanes_(static_cast<size_t>(std::max(threads, 1)))
{
    try {
        workers_.reserve(static_cast<std::size_t>(threads_ - 1));
        for (int j = 1; j < threads_; ++j) {
            auto task = [this, j] { work(j); };
            workers_.push_back(start ? start(task) : std::thread(task));
        }
    } catch (const std::system_error&) {
        started_ = false;
        // Asked while the workers started so far still hold their stacks.
        ranOutOfMemory_ = !threadStackFitsNow();
    } catch (const std::bad_alloc&) {
        started_ = false;
        ranOutOfMemory_ = true;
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

void WorkerGroup::takeBlocks(unsigned phase, int slot, int home)
{
    for (int k = 0; k < threads_; ++k) {
        const unsigned lane = static_cast<unsigned>((home + k) % threads_);
        std::atomic<unsigned long long>& claim = lanes_[lane].claim;
        unsigned long long c = claim.load(std::memory_order_acquire);
        for (;;) {
            if (static_cast<unsigned>(c >> 32) != phase)
                return;
            const unsigned i = static_cast<unsigned>(c & 0xffffffffULL);
            const unsigned per = perLane_.load(std::memory_order_relaxed);
            const unsigned b = lane * per + i;
            if (i >= per || b >= blocks_.load(std::memory_order_relaxed))
                break;
            if (!claim.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            // The phase cannot end while this block is unfinished, so its settings still hold.
            const std::size_t begin = static_cast<std::size_t>(b) * block_;
            const std::size_t end = std::min(begin + block_, count_);
            (*body_)(begin, end, slot);
            if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == blocks_.load(std::memory_order_relaxed))
                done_.notify_one();
            c = claim.load(std::memory_order_acquire);
        }
    }
}

void WorkerGroup::work(int index)
{
    unsigned seen = 0;
    for (;;) {
        unsigned now = generation_.load(std::memory_order_acquire);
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
        takeBlocks(now, index + 1, index);
    }
}

void WorkerGroup::run(std::size_t count, const PhaseBody& body)
{
    if (count < kParallelItems || threads_ < 2 || workers_.empty()) {
        if (count > 0)
            body(0, count, 0);
        return;
    }
    // The new phase is closed before its settings change: a thread still holding the last
    // phase's claim word could otherwise win one more block of it against the new block count,
    // run it with the new settings and count it done in the new phase, which then ends early or
    // never.
    const unsigned phase = ++phase_;
    for (Lane& lane : lanes_)
        lane.claim.store((static_cast<unsigned long long>(phase) << 32) | kClosedPhase, std::memory_order_release);
    // About eight blocks a thread, none under 256 items.
    block_ = std::max<std::size_t>(256, phaseChunk(count, threads_ * 8));
    const unsigned blocks = static_cast<unsigned>((count + block_ - 1) / block_);
    blocks_.store(blocks, std::memory_order_relaxed);
    perLane_.store((blocks + static_cast<unsigned>(threads_) - 1) / static_cast<unsigned>(threads_),
                   std::memory_order_relaxed);
    body_ = &body;
    count_ = count;
    done_.store(0, std::memory_order_relaxed);
    for (Lane& lane : lanes_)
        lane.claim.store(static_cast<unsigned long long>(phase) << 32, std::memory_order_release);
    generation_.store(phase, std::memory_order_release);
    generation_.notify_all();
    takeBlocks(phase, 1, 0);
    unsigned finished = done_.load(std::memory_order_acquire);
    for (int spin = 0; finished != blocks && spin < kSpins; ++spin) {
        relax();
        finished = done_.load(std::memory_order_acquire);
    }
    while (finished != blocks) {
        done_.wait(finished, std::memory_order_acquire);
        finished = done_.load(std::memory_order_acquire);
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
    const auto joinAll = [&threads] {
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
    };
    try {
        for (int j = 0; j < threads_; ++j) {
            const std::size_t begin = static_cast<std::size_t>(j) * chunk;
            const std::size_t end = std::min(begin + chunk, count);
            if (begin >= end)
                break;
            threads.emplace_back([&body, begin, end, j] { body(begin, end, j + 1); });
        }
    } catch (...) {
        // A thread that could not start, or its memory: the ones started still read the body and
        // must be joined before the failure goes on to the solve.
        joinAll();
        throw;
    }
    joinAll();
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
    } catch (const std::bad_alloc&) {
        // The same where a thread's own record could not have its memory: the blocks are all done
        // all the same, and the started threads are joined below, never left running.
    }
    work();
    for (std::thread& t : helpers)
        t.join();
}

int oneOffThreads()
{
    const int h = static_cast<int>(usableProcessorCount());
    return h >= 4 ? h - 2 : 1;
}

}  // namespace thlm::aero3d
