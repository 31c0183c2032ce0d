#include "export/video/x265_threads.h"

#include <algorithm>

namespace thlm {

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
// What a thread of x265 holds beside its stack: its guard page and its own analysis buffers, a
// few MiB for pictures up to the largest side the encoder takes.
constexpr std::uint64_t kBesideStackBytes = 8 * kMiB;

} // namespace

X265ThreadFit fitX265Threads(const AddressSpaceLimit& limit, unsigned processors, std::uint64_t stackBytes)
{
    X265ThreadFit fit;
    if (!limit.set())
        return fit;
    const std::uint64_t perThread = stackBytes + kBesideStackBytes;
    const std::uint64_t threads = limit.roomBytes() / 2 / perThread;
    if (threads == 0) {
        fit.fits = false;
        fit.failure = QStringLiteral("its frame thread needs about %1 MB, more than half of the %2 MB left")
                          .arg(perThread / kMiB)
                          .arg(limit.roomBytes() / kMiB);
        return fit;
    }
    const std::uint64_t workers = std::min<std::uint64_t>(threads - 1, std::max(processors, 1u));
    // Without a pool x265 has no threads for its rows' wavefront or its lookahead slices either,
    // and would warn of each.
    fit.params = workers == 0 ? QStringLiteral(":frame-threads=1:pools=none:wpp=0:lookahead-slices=0")
                              : QStringLiteral(":frame-threads=1:pools=%1").arg(workers);
    return fit;
}

} // namespace thlm
