#pragma once

// How the 3-D solver divides a phase over threads. A phase of count items runs on n threads when
// it has 2000 items or more and n >= 2. The nominal division is chunks of ceil(count/n), thread j
// taking [j·chunk, min((j+1)·chunk, count)); the solver's worker group cuts the range into
// smaller blocks that every running thread takes in turn, so that a thread the system has not
// scheduled holds no phase up. Every phase writes only its own items and no sum depends on the
// division, so every way of running the blocks gives the same numbers bit for bit.

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace thlm::aero3d {

using PhaseBody = std::function<void(std::size_t begin, std::size_t end, int slot)>;

inline constexpr std::size_t kParallelItems = 2000;

// The chunk of each thread for count items on n threads.
std::size_t phaseChunk(std::size_t count, int threads);

class Fanout {
public:
    virtual ~Fanout() = default;
    virtual int threads() const = 0;
    // Runs body over [0, count) and returns once every chunk is done.
    virtual void run(std::size_t count, const PhaseBody& body) = 0;
};

// Starts a thread; the solver's own uses std::thread, tests give one that fails.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

// The solver's workers: made once per solve, woken for each phase and joined when the group goes.
// The calling thread works through the blocks too.
class WorkerGroup final : public Fanout {
public:
    explicit WorkerGroup(int threads, const ThreadStarter& start = {});
    ~WorkerGroup() override;
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;

    // False when a worker could not be started; the ones that were are already joined.
    bool started() const { return started_; }
    // A worker that could not be started was refused its stack or other memory it needed.
    bool ranOutOfMemory() const { return ranOutOfMemory_; }
    int threads() const override { return threads_; }
    void run(std::size_t count, const PhaseBody& body) override;

private:
    void work(int index);
    // Takes blocks of the phase until none is left, first from the thread's own lane, then from
    // the others'; returns once the phase has moved on.
    void takeBlocks(unsigned phase, int slot, int home);
    void stop();

    int threads_ = 1;
    bool started_ = true;
    bool ranOutOfMemory_ = false;
    std::vector<std::thread> workers_;
    // The phase: set before it is published, read only by a thread that holds one of its blocks.
    const PhaseBody* body_ = nullptr;
    std::size_t count_ = 0;
    std::size_t block_ = 0;
    std::atomic<unsigned> blocks_{0};  // also read by a thread of an earlier phase, to no effect
    unsigned phase_ = 0;
    // Each thread's lane of consecutive blocks, so that a thread works the same cells in every
    // phase while none is held up; one cache line each. The phase number in the high half, the
    // lane's next block in the low half: a thread of an earlier phase can claim nothing of a
    // later one.
    struct alignas(64) Lane {
        std::atomic<unsigned long long> claim{0};
    };
    std::vector<Lane> lanes_;
    std::atomic<unsigned> perLane_{0};
    std::atomic<unsigned> done_{0};
    std::atomic<unsigned> generation_{0};
    std::atomic<bool> quit_{false};
};

// The reference way: threads started for the phase and joined after it.
class SpawnPerPhase final : public Fanout {
public:
    explicit SpawnPerPhase(int threads) : threads_(threads < 1 ? 1 : threads) {}
    int threads() const override { return threads_; }
    void run(std::size_t count, const PhaseBody& body) override;

private:
    int threads_ = 1;
};

// Runs body(b) for every block b in [0, blocks) on up to `threads` threads, each taking the next
// block from a shared counter, and returns when all are done. Blocks write disjoint data, so the
// result does not depend on which thread ran which block. Where threads cannot be started the
// calling thread runs the rest.
void runBlocks(int blocks, int threads, const std::function<void(int block)>& body);

// The threads a mesh build or another one-off pass takes: the processors this process may run
// on less two, at least one.
int oneOffThreads();

}  // namespace thlm::aero3d
