#pragma once

// The worker threads of one flow call: started one by one, sharing one stop flag, and always
// joined before the call returns. A thread the system refuses to start is an answer, not an
// exception: the call raises the flag, joins the ones that did start and says so, naming memory
// where the refused thread could not have the memory it needed. A worker whose own memory runs
// out stops there and raises the flag, as an exception that left its thread would end the process.

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace thlm {

// Lets a test make the system refuse threads, or the workers' memory run out, and watch that none
// outlives its call.
struct FlowWorkerLimits {
    int startable = -1;                  // starts after this many fail; below 0: no limit
    std::atomic<int>* running = nullptr;  // workers running right now, when set
    bool refusedTheirMemory = false;      // the starts refused by `startable` were refused their stacks
    bool workersRunOutOfMemory = false;   // every started worker's memory runs out as it begins
};

class FlowWorkers {
public:
    explicit FlowWorkers(FlowWorkerLimits limits = {}) : limits_(limits) {}
    ~FlowWorkers() { stopAndJoin(); }
    FlowWorkers(const FlowWorkers&) = delete;
    FlowWorkers& operator=(const FlowWorkers&) = delete;

    // False when the thread could not be started; the workers already started keep running.
    bool start(std::function<void()> work);
    // Raises the stop flag and joins every started worker.
    void stopAndJoin();
    // Joins every started worker without raising the flag.
    void join();
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }
    bool anyStarted() const { return !threads_.empty(); }
    // A start that failed was refused its stack or the other memory a worker needs.
    bool ranOutOfMemory() const { return ranOutOfMemory_; }
    // A started worker stopped because its memory ran out: what it had left to do is not done.
    bool workerRanOutOfMemory() const { return workerRanOutOfMemory_.load(); }

    // Why a start failed: memory that ran out said as such, else the plain sentence.
    const char* startFailureText() const { return ranOutOfMemory_ ? memoryFailureText() : plainFailureText(); }
    static const char* plainFailureText() { return "The flow workers could not be started."; }
    static const char* memoryFailureText()
    {
        return "The flow workers could not be started: the memory this process may use ran out.";
    }
    static const char* workerMemoryFailureText()
    {
        return "A flow worker stopped: the memory this process may use ran out.";
    }

private:
    FlowWorkerLimits limits_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> workerRanOutOfMemory_{false};
    std::vector<std::thread> threads_;
    bool ranOutOfMemory_ = false;
};

}  // namespace thlm
