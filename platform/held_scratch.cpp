#include "platform/held_scratch.h"

#include <QByteArray>
#include <QFile>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace thlm {

namespace {

// Enough for every writer of a video or a report at once: the drawing threads' frames, the
// encoder's part file and the outputs beside it.
constexpr int kSlots = 64;
constexpr std::size_t kPathBytes = 1024;

enum SlotState : int { Free = 0, Busy = 1, Held = 2 };

struct Slot {
    std::atomic<int> state{Free};
    char path[kPathBytes];
};

// Static storage, lock-free atomics: readable from a signal handler.
Slot heldSlots[kSlots];

static_assert(std::atomic<int>::is_always_lock_free);

void removeAtExit()
{
    removeHeldScratchFiles();
}

} // namespace

void holdScratchFile(const QString& path)
{
    // A run that returns from main with a file still listed lost it on the way (a removal that
    // failed for want of memory): exiting removes it too.
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(removeAtExit); });
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || std::size_t(name.size()) >= kPathBytes)
        return;
    for (Slot& slot : heldSlots) {
        int expected = Free;
        if (!slot.state.compare_exchange_strong(expected, Busy, std::memory_order_acquire))
            continue;
        std::memcpy(slot.path, name.constData(), std::size_t(name.size()) + 1);
        slot.state.store(Held, std::memory_order_release);
        return;
    }
}

void releaseScratchFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Each file is released once, by the writer that holds it: a slot of the same name is its own.
    for (Slot& slot : heldSlots) {
        if (slot.state.load(std::memory_order_acquire) != Held || std::strcmp(slot.path, name.constData()) != 0)
            continue;
        int expected = Held;
        if (slot.state.compare_exchange_strong(expected, Free, std::memory_order_acq_rel))
            return;
    }
}

void removeHeldScratchFiles() noexcept
{
    for (Slot& slot : heldSlots) {
        int expected = Held;
        if (!slot.state.compare_exchange_strong(expected, Busy, std::memory_order_acquire))
            continue;
        ::unlink(slot.path);
        slot.state.store(Free, std::memory_order_release);
    }
}

int heldScratchFileCount() noexcept
{
    int count = 0;
    for (const Slot& slot : heldSlots)
        count += slot.state.load(std::memory_order_acquire) == Held ? 1 : 0;
    return count;
}

} // namespace thlm
