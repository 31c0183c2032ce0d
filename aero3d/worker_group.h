#pragma once

// How the 3-D solver divides a phase over threads. A phase of count items runs on n threads when
// it has 2000 items or more and n >= 2, in chunks of ceil(count/n): thread j takes
// [j·chunk, min((j+1)·chunk, count)) and writes its partial sums into slot j + 1 (the serial path
// uses slot 0). Every way of running the chunks gives the same numbers bit for bit.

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
// The calling thread takes chunk 0 itself.
class WorkerGroup final : public Fanout {
public:
    explicit WorkerGroup(int threads, const ThreadStarter& start = {});
    ~WorkerGroup() override;
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;

    // False when a worker could not be started; the ones that were are already joined.
    bool started() const { return started_; }
    int threads() const override { return threads_; }
    void run(std::size_t count, const PhaseBody& body) override;

private:
    void work(int index);
    void stop();

    int threads_ = 1;
    bool started_ = true;
    std::vector<std::thread> workers_;
    const PhaseBody* body_ = nullptr;
    std::size_t count_ = 0;
    std::size_t chunk_ = 0;
    std::atomic<unsigned long long> generation_{0};
    std::atomic<int> pending_{0};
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

// The threads a mesh build or another one-off pass takes: the hardware threads less two, at
// least one.
int oneOffThreads();

}  // namespace thlm::aero3d
