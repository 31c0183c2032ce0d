#include "aero3d/video/flight_video.h"

#include "aero3d/video/flight_video_metadata.h"
#include "export/video/flowfield_mp4.h"
#include "platform/drawing_picture.h"
#include "platform/picture_file.h"
#include "platform/processor_count.h"
#include "platform/process_scratch.h"
#include "platform/thread_stack_room.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace thlm::aero3d {

namespace {

FlightVideoResult refused(const QString& sentence)
{
    FlightVideoResult result;
    result.error = sentence;
    return result;
}

}  // namespace

FlightVideoResult exportFlightVideo(const FlightRun& run, const FlightVideoSettings& settings,
                                    const std::function<bool(int done, int total)>& progress)
{
    QElapsedTimer timer;
    timer.start();
    if (!run.ok || run.frames.empty())
        return refused(QStringLiteral("No solution to make the video from."));
    for (const FlightFrame& frame : run.frames)
        if (!frame.scene)
            return refused(QStringLiteral("This run kept the pictures of some frames only (a large mesh): its video is made "
                                          "while it solves."));
    if (settings.outputPath.isEmpty())
        return refused(QStringLiteral("No output file."));
    const QSize size(std::max(64, settings.width), std::max(64, settings.height));
    if (size.width() > kFlightVideoMaxSide || size.height() > kFlightVideoMaxSide)
        return refused(QStringLiteral("The video size %1 x %2 pixels is too large; each side can be at most %3 pixels.")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(kFlightVideoMaxSide));
    QString reason;
    if (!flowfieldMp4EncoderAvailable(&reason))
        return refused(reason);

    std::unique_ptr<QTemporaryDir> temporary;
    QString folder = settings.frameDirectory;
    if (!folder.isEmpty()) {
        if (!QDir().mkpath(folder))
            return refused(QStringLiteral("The frame directory could not be created: %1.").arg(folder));
    } else {
        temporary = std::make_unique<QTemporaryDir>(scratchFolderTemplate());
        if (!temporary->isValid())
            return refused(QStringLiteral("No temporary directory for the frames."));
        folder = temporary->path();
    }

    FlightVideoResult result;
    ViewOptions view = settings.view;
    QString basis = QStringLiteral("the range the 3-D view drew with when the video was set up");
    if (view.autoRange) {
        double low = 0.0, high = 1.0;
        flightRunRange(run, view, low, high);
        view.rangeMin = low;
        view.rangeMax = high;
        view.autoRange = false;
        basis = QStringLiteral("the lowest 2nd and highest 98th percentile over every frame");
    }
    result.rangeLow = view.rangeMin;
    result.rangeHigh = view.rangeMax;

    const bool steady = run.kind == RunKind::Steady;
    const int count = steady ? std::max(1, settings.steadyFrames) : static_cast<int>(run.frames.size());
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    // A frame whose picture could not have its memory, not one the disk refused.
    std::atomic<bool> pictureOutOfMemory{false};
    std::atomic<bool> stop{false};
    const auto work = [&] {
        // Each worker draws all its frames in the same memory: fresh pages for every frame's
        // picture at twice the size would cost more than drawing it.
        FlightFrameBuffers buffers;
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= count || failed.load() || stop.load())
                return;
            const QString path = frameFilePath(folder, i);
            bool saved = false;
            try {
                const ViewOptions eased = videoViewAt(settings, view, i, count);
                const QImage image =
                    renderFlightFrame(run, steady ? 0 : i, size, eased, settings.overlay, settings.siUnits, settings.noseUp,
                                      buffers);
                // Opaque pictures: without the alpha channel the file is a quarter smaller and faster to write.
                const QImage opaque = image.convertToFormat(QImage::Format_RGB32);  // null stays null
                if (opaque.isNull())
                    pictureOutOfMemory.store(true);
                else
                    saved = savePictureFile(opaque, path, "PNG");
            } catch (const std::bad_alloc&) {
                pictureOutOfMemory.store(true);
            } catch (const std::system_error&) {
                // A thread the drawing could not start: under a limit, its stack's memory.
                pictureOutOfMemory.store(true);
            } catch (...) {
                saved = false;
            }
            if (!saved) {
                // Written whole or not at all (platform/picture_file.h): no torn frame is left.
                failed.store(true);
                return;
            }
            done.fetch_add(1);
        }
    };

    // The video goes on with the workers that started; it is refused only where none did.
    std::vector<std::thread> workers;
    const int wanted = flightVideoWorkerCount(usableProcessorCount());
    bool startFailed = false;
    bool outOfMemory = false;
    try {
        workers.reserve(static_cast<std::size_t>(wanted));
        for (int k = 0; k < wanted; ++k)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        startFailed = workers.empty();
        // Asked while the started workers still hold their stacks: the C library says EAGAIN both
        // for a stack it could not map and for a limit on the user's threads.
        outOfMemory = !threadStackFitsNow();
    } catch (const std::bad_alloc&) {
        startFailed = workers.empty();
        outOfMemory = true;
    }
    if (startFailed)
        return refused(outOfMemory ? QStringLiteral("The video could not start its worker threads: the memory this "
                                                    "process may use ran out.")
                                   : QStringLiteral("The video could not start its worker threads."));
    // Memory that ran out in the progress report, or a thread it could not start, ends the video
    // as memory, not as a stop nobody asked for; the workers are joined first either way.
    bool progressOutOfMemory = false;
    while (done.load() < count && !failed.load() && !stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (progress) {
            bool goOn = false;
            try {
                goOn = progress(done.load(), count);
            } catch (const std::bad_alloc&) {
                progressOutOfMemory = true;
            } catch (const std::system_error&) {
                progressOutOfMemory = true;
            } catch (...) {
                goOn = false;
            }
            if (!goOn)
                stop.store(true);
        }
    }
    for (std::thread& worker : workers)
        worker.join();

    if (progressOutOfMemory) {
        result.error = QStringLiteral("The video was not finished: the memory this process may use ran out.");
    } else if (failed.load() && pictureOutOfMemory.load()) {
        result.error = pictureMemorySentence(QStringLiteral("A frame"));
    } else if (failed.load()) {
        result.error = QStringLiteral("A frame could not be written to %1.").arg(folder);
    } else if (stop.load()) {
        result.error = QStringLiteral("Stopped.");
    } else {
        writeFlightVideoMetadata(result, run, settings, view, folder, count, basis, timer);
        return result;
    }
    result.seconds = timer.elapsed() / 1000.0;
    return result;
}

}  // namespace thlm::aero3d
