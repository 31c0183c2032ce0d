#include "pages/flight/launch_video.h"

#include "export/video/flowfield_mp4.h"
#include "pages/flight/launch_scene.h"
#include "platform/drawing_picture.h"
#include "platform/processor_count.h"
#include "platform/atomic_file.h"
#include "platform/picture_file.h"
#include "smallflow/launch_flow.h"
#include "platform/process_scratch.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace thlm {

namespace {

bool motorPlaced(const LaunchScene& scene)
{
    return scene.vehicleBuilt && scene.build.hasMotor;
}

QPalette filmPalette()
{
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::WindowText, QColor(29, 29, 31));
    }
    return palette;
}

// The threads that draw and save the frames: PNG writing is the larger share and runs alongside.
constexpr int kLaunchVideoFrameThreads = 4;

QString frameName(int index)
{
    return QStringLiteral("frame_%1.png").arg(index + 1, 5, 10, QLatin1Char('0'));
}

// How far the drawing threads may run ahead of the encoder: a few pictures in memory at a time.
constexpr int kLaunchVideoFramesAhead = 2 * kLaunchVideoFrameThreads;

// The frames between the drawing threads and the encoder on the exporting thread. Each frame is
// drawn, saved and counted by a thread, held until the encoder takes it, then dropped. Progress is
// reported on the exporting thread only, in the order frames were saved, and before the encoder is
// handed a frame, so a film stopped at its last frame is never written. A null picture from a
// thread means its file could not be saved.
struct FramePipeline {
    FramePipeline(int frames, const std::function<bool(int, int)>& progress) : n(frames), progress(progress) {}

    const int n;
    const std::function<bool(int, int)>& progress;
    std::function<QImage(int)> drawHere;  // set when no thread could be started
    bool stopped = false;                 // progress said stop
    bool saveFailed = false;

    // The next frame for a drawing thread, or -1 once there is none or the film stops.
    int take()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&]() { return halted || !keep || next < consumed + kLaunchVideoFramesAhead; });
        if (halted || next >= n)
            return -1;
        return next++;
    }

    void put(int index, QImage image)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (image.isNull()) {
            saveFailed = true;
            halted = true;
        } else if (keep) {
            ready.emplace(index, std::move(image));
        }
        ++done;
        changed.notify_all();
    }

    // The encoder's frame source: waits for frame `index`, reporting the frames saved meanwhile.
    QImage hand(int index, QString& error)
    {
        if (drawHere && !halted) {
            next = index + 1;
            put(index, drawHere(index));
        }
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            report(lock);
            if (halted) {
                error = saveFailed ? QStringLiteral("A frame could not be saved.") : QStringLiteral("Stopped.");
                return {};
            }
            const auto found = ready.find(index);
            if (found != ready.end() && reported > index) {
                QImage image = std::move(found->second);
                ready.erase(found);
                consumed = index + 1;
                changed.notify_all();
                return image;
            }
            changed.wait(lock);
        }
    }

    // Once the encoder has returned: nothing more is held for it. A film it took whole is drawn and
    // counted to its end unless it stopped; one it refused ends here, with no frame drawn after it.
    void finish(bool encoded)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            keep = false;
            ready.clear();
            if (!encoded)
                halted = true;
            changed.notify_all();
        }
        if (drawHere)
            for (int i = next; i < n && !halted; ++i) {
                next = i + 1;
                put(i, drawHere(i));
                std::unique_lock<std::mutex> lock(mutex);
                report(lock);
            }
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            report(lock);
            if (halted || reported >= n)
                break;
            changed.wait(lock);
        }
        halted = true;
        changed.notify_all();
    }

private:
    // Calls progress for every frame saved and not yet reported, with the lock released meanwhile.
    void report(std::unique_lock<std::mutex>& lock)
    {
        while (!halted && reported < done) {
            const int count = ++reported;
            lock.unlock();
            const bool goOn = !progress || progress(count, n);
            lock.lock();
            if (!goOn) {
                stopped = true;
                halted = true;
                changed.notify_all();
            }
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, QImage> ready;
    int next = 0;       // the next frame to draw
    int consumed = 0;   // frames the encoder has taken
    int done = 0;       // frames drawn and saved
    int reported = 0;   // frames reported to progress
    bool keep = true;   // pictures are held for the encoder
    bool halted = false;
};

}  // namespace

int launchVideoFrameCount(double durationS, int fps)
{
    const double frames = std::round(durationS * double(fps));  // halves away from zero
    if (!(frames >= 2.0))
        return 2;
    return frames > 1e7 ? 10000000 : int(frames);
}

double launchVideoPixelRatio(int height)
{
    return std::max(double(height) / 720.0, 1.0);
}

std::vector<double> launchIgnitionTimes(const LaunchScene& scene)
{
    std::vector<double> times{0.0};
    if (!scene.launchFlow || !scene.launchFlow->ok)
        return times;
    for (const LaunchFlowInstant& instant : scene.launchFlow->instants)
        if (instant.ignition && instant.time > times.back())
            times.push_back(instant.time);
    return times;
}

std::vector<LaunchVideoShot> launchVideoShots(const LaunchScene& scene)
{
    const double b = scene.burnoutTimeS, A = scene.apogeeTimeS, E = scene.landingTimeS;
    const std::vector<double> ignition = launchIgnitionTimes(scene);
    const bool stepping = ignition.size() >= 3;
    const double M = stepping ? ignition.back() : std::max(scene.liftoffTimeS, 0.02 * b);
    const ShotCamera k = motorPlaced(scene) ? ShotCamera::Motor : ShotCamera::Vehicle;
    return {
        {0.0, 0.14, 0.0, M, ShotCamera::Vehicle, k, stepping},
        {0.14, 0.40, M, b / 2.0, k, k, false},
        {0.40, 0.55, b / 2.0, b, k, ShotCamera::Vehicle, false},
        {0.55, 0.75, b, A, ShotCamera::Vehicle, ShotCamera::WholeFlight, false},
        {0.75, 1.0, A, E, ShotCamera::WholeFlight, ShotCamera::WholeFlight, false},
    };
}

double launchVideoTimeAt(const LaunchScene& scene, const std::vector<LaunchVideoShot>& shots, double q, int* shotIndex,
                         double* shotProgress)
{
    std::size_t index = shots.size() - 1;
    for (std::size_t i = 0; i < shots.size(); ++i)
        if (shots[i].toFraction >= q) {
            index = i;
            break;
        }
    const LaunchVideoShot& shot = shots[index];
    const double u =
        std::clamp((q - shot.fromFraction) / std::max(shot.toFraction - shot.fromFraction, 1e-9), 0.0, 1.0);
    if (shotIndex)
        *shotIndex = int(index);
    if (shotProgress)
        *shotProgress = u;
    if (shot.throughIgnition) {
        const std::vector<double> R = launchIgnitionTimes(scene);
        const int m = int(R.size());
        const double v = u * double(m - 1);
        const int j = std::min(m - 2, int(std::floor(v)));
        return R[std::size_t(j)] + (R[std::size_t(j + 1)] - R[std::size_t(j)]) * (v - double(j));
    }
    return shot.fromTimeS + (shot.toTimeS - shot.fromTimeS) * u;
}

LaunchCamera videoShotCamera(const LaunchScene& scene, ShotCamera kind, QSizeF frame, double timeS)
{
    const LaunchScene& shown = launchShownScene(scene, timeS);
    const LaunchState state = launchStateAt(scene, timeS);
    const double W = frame.width(), H = frame.height();
    LaunchCamera camera;
    if (kind == ShotCamera::WholeFlight) {
        double lo = 0.0, hi = 0.0;
        launchExtent(scene, lo, hi);
        const double A = std::max(shown.apogeeM, 1.0);
        camera.pixelsPerMetre = std::min(0.72 * H / A, 0.85 * W / std::max(hi - lo, 0.2 * A));
        camera.centreRangeM = (lo + hi) / 2.0 + shown.padOffsetM[0];
        camera.centreAltitudeM = A / 2.0;
        return camera;
    }
    double f = 0.0, e = shown.vehicleLengthM, c = state.cgStationM, divisor = 3.0;
    const bool motor = kind == ShotCamera::Motor && motorPlaced(shown);
    if (motor) {
        const VehicleBuild& b = shown.build;
        f = b.hasTank ? std::min(b.motorForwardM, b.tankForwardM) : b.motorForwardM;
        e = b.nozzleExitM;
        c = (f + e) / 2.0 + 0.15 * (e - f);
        divisor = 1.6;
    }
    const double a = state.attitudeRad, D = shown.bodyDiameterM, l = std::max(e - f, 0.001);
    camera.pixelsPerMetre = std::min((std::max(H, 81.0) - 80.0) / (l * std::fabs(std::cos(a)) + 2.0 * D),
                                     W / (l * std::fabs(std::sin(a)) + 2.0 * D)) /
                            divisor;
    const double shift = motor ? state.cgStationM - c : 0.0;
    camera.centreRangeM = state.xM + shift * std::sin(a);
    camera.centreAltitudeM = state.yM + shift * std::cos(a);
    return camera;
}

LaunchCamera launchVideoCameraAt(const LaunchScene& scene, const std::vector<LaunchVideoShot>& shots, QSizeF frame,
                                 double q)
{
    int index = 0;
    double u = 0.0;
    const double time = launchVideoTimeAt(scene, shots, q, &index, &u);
    const LaunchVideoShot& shot = shots[std::size_t(index)];
    const LaunchCamera c0 = videoShotCamera(scene, shot.cameraFrom, frame, time);
    const LaunchCamera c1 = videoShotCamera(scene, shot.cameraTo, frame, time);
    const double sigma = u * u * (3.0 - 2.0 * u);
    LaunchCamera camera;
    camera.pixelsPerMetre =
        std::exp((1.0 - sigma) * std::log(c0.pixelsPerMetre) + sigma * std::log(c1.pixelsPerMetre));
    const LaunchState state = launchStateAt(scene, time);
    const double s = camera.pixelsPerMetre;
    camera.centreRangeM = state.xM - ((state.xM - c0.centreRangeM) * c0.pixelsPerMetre * (1.0 - sigma) +
                                      (state.xM - c1.centreRangeM) * c1.pixelsPerMetre * sigma) /
                                         s;
    camera.centreAltitudeM = state.yM - ((state.yM - c0.centreAltitudeM) * c0.pixelsPerMetre * (1.0 - sigma) +
                                         (state.yM - c1.centreAltitudeM) * c1.pixelsPerMetre * sigma) /
                                            s;
    return camera;
}

LaunchVideoResult exportLaunchVideo(const LaunchScene& scene, const LaunchVideoSettings& settings,
                                    const std::function<bool(int, int)>& progress)
{
    LaunchVideoResult result;
    if (!scene.ok) {
        result.error = scene.message.isEmpty() ? QStringLiteral("No flight to show.") : scene.message;
        return result;
    }
    if (settings.outputPath.isEmpty() || !QFileInfo(settings.outputPath).isAbsolute()) {
        result.error = QStringLiteral("The video needs an absolute output path.");
        return result;
    }
    QString reason;
    if (!flowfieldMp4EncoderAvailable(&reason, &result.outOfMemory)) {
        result.error = reason;
        return result;
    }
    std::unique_ptr<QTemporaryDir> temporary;
    QString folder = settings.framesDir;
    if (!folder.isEmpty()) {
        if (!QDir().mkpath(folder)) {
            result.error = QStringLiteral("The frame directory could not be created.");
            return result;
        }
    } else {
        temporary = std::make_unique<QTemporaryDir>(scratchFolderTemplate());
        if (!temporary->isValid()) {
            result.error = QStringLiteral("No temporary directory for the frames.");
            return result;
        }
        folder = temporary->path();
    }
    const int n = launchVideoFrameCount(settings.durationS, settings.fps);
    const double ratio = launchVideoPixelRatio(settings.height);
    const QSizeF logical(settings.width / ratio, settings.height / ratio);
    const QPalette palette = filmPalette();
    const std::vector<LaunchVideoShot> shots = launchVideoShots(scene);
    std::vector<double> times;
    times.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        times.push_back(double(i) / double(n - 1) * settings.durationS);
    const QDir dir(folder);
    // A picture whose pixels could not be had is memory that ran out, not a frame the disk refused.
    std::atomic<bool> pictureOutOfMemory{false};
    const auto drawFrame = [&](int i) {
        const double q = double(i) / double(n - 1);
        const double time = launchVideoTimeAt(scene, shots, q);
        const LaunchCamera camera = launchVideoCameraAt(scene, shots, logical, q);
        QImage image = drawingPicture(QSize(settings.width, settings.height), QImage::Format_RGB32);
        if (image.isNull()) {
            pictureOutOfMemory = true;
            return image;
        }
        image.setDevicePixelRatio(ratio);
        bool whole = false;
        {
            QPainter painter(&image);
            whole = paintLaunchFrame(painter, QRectF(QPointF(0, 0), logical), scene, camera, time, palette);
        }
        // A frame left without a flow layer for want of memory is not the frame the film shows.
        if (!whole) {
            pictureOutOfMemory = true;
            return QImage();
        }
        image.setDevicePixelRatio(1.0);
        // Frames are temporary: quality 80 is deflate level 1, which keeps PNG writing from dominating.
        // A picture in hand that PNG cannot encode is one whose encoder's memory ran out.
        const QByteArray encoded = encodedPicture(image, "PNG", 80);
        if (encoded.isEmpty()) {
            pictureOutOfMemory = true;
            return QImage();
        }
        // Through the output writer: a frame the disk does not take leaves no torn file.
        QString unsaved;
        if (!writeFileAtomically(dir.filePath(frameName(i)), encoded, unsaved))
            image = QImage();
        return image;
    };
    FlowfieldMp4Settings mp4;
    mp4.playbackFps = settings.fps;
    mp4.pacing = FlowfieldMp4Pacing::PresentationFps;
    mp4.timeScale = 0.0;
    mp4.minFrameDurationS = 1.0 / 120.0;
    const FlowfieldMp4Metadata metadata{
        {QStringLiteral("content"), QStringLiteral("launch replay: flight solve, vehicle section and, where solved, "
                                                   "the motor's flow at instants of the burn")},
        {QStringLiteral("time"), QStringLiteral("flight time runs at different rates in different shots")}};
    FramePipeline pipeline(n, progress);
    std::vector<std::thread> pool;
    const int threads = std::clamp(int(usableProcessorCount()), 1, kLaunchVideoFrameThreads);
    try {
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&]() {
                for (int i = pipeline.take(); i >= 0; i = pipeline.take()) {
                    QImage frame;
                    try {
                        frame = drawFrame(i);
                    } catch (const std::bad_alloc&) {
                        pictureOutOfMemory = true;
                    } catch (const std::system_error&) {
                        // A thread the drawing could not start: under a limit, its stack's memory.
                        pictureOutOfMemory = true;
                    } catch (const std::exception&) {
                        // Counted as a frame that could not be saved.
                    }
                    pipeline.put(i, std::move(frame));
                }
            });
    } catch (const std::system_error&) {
        // Fewer threads than asked for (or none): the ones started, or this thread, draw the rest.
    } catch (const std::bad_alloc&) {
        // The same where a thread's own record, or the list's room for it, could not be had.
    }
    if (pool.empty())
        pipeline.drawHere = drawFrame;
    // The encoder runs here and takes each picture as it is drawn, while the threads draw the next.
    const Mp4FrameSource frames = [&pipeline](int index, QString& error) { return pipeline.hand(index, error); };
    const FlowfieldMp4Result encoded = flowfieldEncodeTransientMp4(n, frames, times, mp4, settings.outputPath, metadata);
    // An encoder that gave up (a full disk, a file-size limit) ends the export at the frame it refused.
    pipeline.finish(encoded.ok);
    for (std::thread& thread : pool)
        thread.join();
    if (pipeline.saveFailed && pictureOutOfMemory) {
        result.error = pictureMemorySentence(QStringLiteral("A frame"));
        result.outOfMemory = true;
        return result;
    }
    if (pipeline.saveFailed) {
        result.error = QStringLiteral("A frame could not be saved.");
        return result;
    }
    if (pipeline.stopped) {
        result.error = QStringLiteral("Stopped.");
        return result;
    }
    if (!encoded.ok) {
        result.error = QStringLiteral("Encoding failed: ") + encoded.error;
        result.outOfMemory = encoded.outOfMemory;
        result.failureReason = encoded.encoderReason;
        return result;
    }
    result.ok = true;
    result.path = encoded.outputPath;
    result.frames = n;
    if (!encoded.metadataWritten)
        result.note = QStringLiteral("The video is written, but its metadata file (each frame's provenance) could not be.");
    return result;
}

QString videoFileStem(const QString& projectName)
{
    if (projectName.isEmpty())
        return QStringLiteral("vehicle");
    QString stem = projectName;
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    return stem;
}

}  // namespace thlm
