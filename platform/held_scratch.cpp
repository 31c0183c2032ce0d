#include "platform/held_scratch.h"

#include "platform/process_scratch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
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

// The temporary folder and this run's marker, for finding its scratch folders there.
char temporaryFolder[kPathBytes];
char runMarker[128];
std::atomic<bool> foldersHeld{false};

// The entries of an open folder, read with the system call itself (readdir may allocate) through
// the whole folder, a buffer at a time: `visit` returns whether it removed the entry, and reading
// starts again from the folder's start while anything went, since removing entries may move those
// after them.
template <typename Visit>
void visitEntries(int folder, Visit visit) noexcept
{
    for (int pass = 0; pass < 10000; ++pass) {
        if (::lseek(folder, 0, SEEK_SET) < 0)
            return;
        bool removed = false;
        for (;;) {
            alignas(8) char buffer[4096];
            const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
            if (got < 0)
                return;
            if (got == 0)
                break;
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                removed = visit(name) || removed;
            }
        }
        if (!removed)
            return;
    }
}

// Removes a file, or a folder with what it holds down to `depth` levels.
bool removeEntry(int parent, const char* name, int depth) noexcept
{
    if (::unlinkat(parent, name, 0) == 0)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return false;
    if (depth > 0) {
        const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder >= 0) {
            visitEntries(folder, [folder, depth](const char* inner) { return removeEntry(folder, inner, depth - 1); });
            ::close(folder);
        }
    }
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

void removeScratchFoldersOfThisRun() noexcept
{
    if (!foldersHeld.load(std::memory_order_acquire))
        return;
    const int folder = ::open(temporaryFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    visitEntries(folder, [folder](const char* name) {
        return std::strstr(name, runMarker) != nullptr && removeEntry(folder, name, 3);
    });
    ::close(folder);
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
    removeScratchFoldersOfThisRun();
}

void holdScratchFoldersOfThisRun()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    // "thlm-<pid>-<start>." as scratch names carry it, the dot ending the start time.
    const QByteArray marker = QFile::encodeName(processScratchMarker()) + '.';
    if (folder.isEmpty() || std::size_t(folder.size()) >= kPathBytes || std::size_t(marker.size()) >= sizeof runMarker)
        return;
    std::memcpy(temporaryFolder, folder.constData(), std::size_t(folder.size()) + 1);
    std::memcpy(runMarker, marker.constData(), std::size_t(marker.size()) + 1);
    foldersHeld.store(true, std::memory_order_release);
}

int heldScratchFileCount() noexcept
{
    int count = 0;
    for (const Slot& slot : heldSlots)
        count += slot.state.load(std::memory_order_acquire) == Held ? 1 : 0;
    return count;
}

} // namespace thlm
