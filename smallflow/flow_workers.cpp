#include "smallflow/flow_workers.h"

#include "platform/thread_stack_room.h"

#include <new>
#include <system_error>

namespace thlm {

bool FlowWorkers::start(std::function<void()> work)
{
    if (limits_.startable >= 0 && int(threads_.size()) >= limits_.startable) {
        ranOutOfMemory_ = limits_.refusedTheirMemory;
        return false;
    }
    std::atomic<int>* running = limits_.running;
    try {
        if (running)
            running->fetch_add(1);
        threads_.emplace_back([this, work = std::move(work), running] {
            try {
                if (limits_.workersRunOutOfMemory)
                    throw std::bad_alloc();
                work();
            } catch (const std::bad_alloc&) {
                workerRanOutOfMemory_.store(true);
                stop_.store(true);
            }
            if (running)
                running->fetch_sub(1);
        });
    } catch (const std::system_error&) {
        if (running)
            running->fetch_sub(1);
        // Asked while the workers started so far still hold their stacks, before the caller lets
        // them go: the C library says EAGAIN for a stack it could not map and for a thread limit.
        ranOutOfMemory_ = !threadStackFitsNow();
        return false;
    } catch (const std::bad_alloc&) {
        if (running)
            running->fetch_sub(1);
        ranOutOfMemory_ = true;
        return false;
    }
    return true;
}

void FlowWorkers::stopAndJoin()
{
    stop_.store(true);
    join();
}

void FlowWorkers::join()
{
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
    threads_.clear();
}

}  // namespace thlm
