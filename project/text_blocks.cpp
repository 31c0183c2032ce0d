#include <cstdlib>
#include "project/text_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace thlm {
namespace {

bool makeSerially(qsizetype blocks, qsizetype rows, qsizetype rowsPerBlock, const TextBlockMaker& make,
                  const TextBlockSink& sink)
{
    QByteArray text;
    for (qsizetype k = 0; k < blocks; ++k) {
        text.resize(0);
        make(text, k * rowsPerBlock, std::min(rows, (k + 1) * rowsPerBlock));
        if (!sink(text))
            return false;
    }
    return true;
}

}  // namespace

bool makeTextInBlocks(qsizetype rows, qsizetype rowsPerBlock, const TextBlockMaker& make, const TextBlockSink& sink,
                      int threads)
{
    if (rows <= 0)
        return true;
    rowsPerBlock = std::max<qsizetype>(rowsPerBlock, 1);
    const qsizetype blocks = (rows + rowsPerBlock - 1) / rowsPerBlock;
    int wanted = threads >= 1 ? threads : static_cast<int>(std::thread::hardware_concurrency());
    if (getenv("TB_THREADS")) wanted = atoi(getenv("TB_THREADS"));
    const int makers = static_cast<int>(std::min<qsizetype>(std::clamp(wanted, 1, 16), blocks));
    if (makers < 2)
        return makeSerially(blocks, rows, rowsPerBlock, make, sink);

    // Block k is made into place k % window once block k − window has been written, so the places'
    // buffers are reused and at most `window` blocks wait in memory.
    const qsizetype window = 2 * static_cast<qsizetype>(makers);
    struct Slot {
        QByteArray text;
        qsizetype block = -1;  // the block the text holds, or -1 while it is being made or is free
    };
    std::vector<Slot> shelf(static_cast<size_t>(window));
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype next = 0;     // the next block to make
    qsizetype written = 0;  // the blocks handed to the sink
    bool stop = false;
    const auto maker = [&] {
        for (;;) {
            qsizetype k = 0;
            QByteArray text;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stop || next >= blocks || next < written + window; });
                if (stop || next >= blocks)
                    return;
                k = next++;
                text = std::move(shelf[static_cast<size_t>(k % window)].text);
            }
            text.resize(0);
            make(text, k * rowsPerBlock, std::min(rows, (k + 1) * rowsPerBlock));
            {
                std::lock_guard<std::mutex> lock(mutex);
                Slot& slot = shelf[static_cast<size_t>(k % window)];
                slot.text = std::move(text);
                slot.block = k;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> started;
    started.reserve(static_cast<size_t>(makers));
    try {
        for (int t = 0; t < makers; ++t)
            started.emplace_back(maker);
    } catch (const std::system_error&) {
        // Fewer threads than asked: those started make every block; none at all, this one does.
        if (started.empty())
            return makeSerially(blocks, rows, rowsPerBlock, make, sink);
    }
    bool ok = true;
    for (qsizetype k = 0; k < blocks && ok; ++k) {
        Slot& slot = shelf[static_cast<size_t>(k % window)];
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return slot.block == k; });
        }
        // No maker touches this slot again before `written` passes k.
        ok = sink(slot.text);
        {
            std::lock_guard<std::mutex> lock(mutex);
            slot.block = -1;
            written = k + 1;
            stop = !ok;
        }
        changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    changed.notify_all();
    for (std::thread& t : started)
        t.join();
    return ok;
}

}  // namespace thlm
