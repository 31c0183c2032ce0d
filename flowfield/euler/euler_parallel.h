#pragma once

// The one fan-out of every cell or face loop of the steady CPU march. A loop over n items is split
// into c = min(n, T) chunks, chunk k covering [floor(n·k/c), floor(n·(k+1)/c)). Loops of fewer than
// 256 items, and every loop with one thread, run on the calling thread as body(0, 0, n). A body
// writes only its own items and its own slot k, so the results depend on n and T alone, never on
// timing or on which thread ran a chunk.
//
// Two ways to run the chunks give bit-identical results: a worker group whose threads are started
// once per march and parked between loops (what the march uses: a loop then costs microseconds, not
// the hundreds of microseconds of starting and joining threads), and the spawn-per-loop form, kept
// as the reference the group is tested against. In the group the calling thread and the workers
// claim chunks one at a time, so a worker the operating system has not yet run delays nothing: the
// others take its chunks.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace thlm {

// A non-owning view of a callable body(k, first, last); valid while the callable lives.
class ChunkBody {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ChunkBody>>>
    ChunkBody(F&& f)  // NOLINT: implicit, so lambdas pass straight in
        : object_(const_cast<void*>(static_cast<const void*>(&f)))
        , call_([](void* o, int k, int first, int last) { (*static_cast<std::remove_reference_t<F>*>(o))(k, first, last); })
    {
    }
    void operator()(int k, int first, int last) const { call_(object_, k, first, last); }

private:
    void* object_;
    void (*call_)(void*, int, int, int);
};

// Loops below this size run serially: starting work elsewhere would cost more than the work.
inline constexpr int kEulerParallelMinItems = 256;

// The first item of chunk k of c over n items.
inline int eulerChunkBegin(int n, int k, int c)
{
    return static_cast<int>(static_cast<long long>(n) * k / c);
}

// The fan-out of one march: `threads` slots, the caller being slot 0.
class EulerFanOut {
public:
    virtual ~EulerFanOut() = default;
    virtual int threads() const = 0;
    // Runs body over [0, n) as described above; returns when every chunk has finished.
    virtual void parallelForCells(int n, ChunkBody body) = 0;
};

// Starts and joins one thread per chunk in every loop.
class EulerSpawnFanOut final : public EulerFanOut {
public:
    explicit EulerSpawnFanOut(int threads) : threads_(threads < 1 ? 1 : threads) {}
    int threads() const override { return threads_; }
    // A thread that cannot be started raises std::system_error after the started ones are joined.
    void parallelForCells(int n, ChunkBody body) override;

private:
    int threads_;
};

// threads − 1 parked workers, started by the constructor and joined by the destructor; at most 4096
// threads.
class EulerWorkerGroup final : public EulerFanOut {
public:
    // Raises std::system_error when a worker cannot be started, with the code not_enough_memory
    // where it was refused its stack; the started ones are joined first.
    explicit EulerWorkerGroup(int threads);
    ~EulerWorkerGroup() override;
    EulerWorkerGroup(const EulerWorkerGroup&) = delete;
    EulerWorkerGroup& operator=(const EulerWorkerGroup&) = delete;

    int threads() const override { return threads_; }
    void parallelForCells(int n, ChunkBody body) override;

private:
    void workerLoop();
    // Claims and runs chunks of the loop in the claim word until none is left.
    void runClaims();
    void stopAndJoin();

    int threads_;
    std::vector<std::thread> workers_;
    std::uint32_t loop_ = 0;  // the calling thread's loop counter
    // The loop's generation (bits 32 to 63), its chunk count (16 to 31) and its next unclaimed chunk
    // (0 to 15). A chunk is claimed by one compare-exchange on the whole word, so a claim made with
    // a stale body or item count always fails.
    std::atomic<std::uint64_t> claim_{0};
    std::atomic<const ChunkBody*> body_{nullptr};
    std::atomic<int> items_{0};
    std::atomic<int> done_{0};      // chunks of the loop finished
    std::atomic<unsigned> wake_{0};  // bumped once per loop; parked workers wait on it
    std::atomic<bool> stop_{false};
};

// A loop outside a march (an export, a diagnostic field): body(first, last) over [0, n) in chunks
// on up to 16 of the machine's threads, or all on the calling thread when no thread can be started.
// The body computes each item on its own, so the result does not depend on the split.
void eulerParallelForItems(int n, const std::function<void(int first, int last)>& body);

// The thread count of a march on the Parallel CPU backend: the hardware threads (2 when the
// platform reports none), at most the cell count, at least 1.
int eulerParallelThreadCount(int cells, unsigned hardwareThreads);

}  // namespace thlm
