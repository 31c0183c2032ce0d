// The launch replay's cost: one picture at 1920 × 1080, the PNG of one video frame, the whole
// 480-frame video at 1280 × 720 (paint, PNG and H.264 together, the encoder taking each picture as
// it is drawn), and the encoder's share alone, from the saved files and from pictures in memory.
#include "engine/engine_solve.h"
#include "export/video/flowfield_mp4.h"
#include "pages/flight/launch_picture.h"
#include "pages/flight/launch_scene.h"
#include "pages/flight/launch_video.h"
#include "project/project_json.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace thlm {
namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_launch";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

const LaunchScene& exampleScene()
{
    static const LaunchScene scene = [] {
        app();
        QFile file(QStringLiteral(":/examples/solid_rocket_knsb.json"));
        file.open(QIODevice::ReadOnly);
        const ProjectData project = projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
        return launchSceneFor(project, solveEngine(project, nullptr, nullptr));
    }();
    return scene;
}

// The frame of the video at film fraction q, as the exporter draws it.
void paintVideoFrame(QImage& image, double q)
{
    const LaunchScene& scene = exampleScene();
    const std::vector<LaunchVideoShot> shots = launchVideoShots(scene);
    const double ratio = launchVideoPixelRatio(image.height());
    const QSizeF logical(image.width() / ratio, image.height() / ratio);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    paintLaunchFrame(painter, QRectF(QPointF(0, 0), logical), scene, launchVideoCameraAt(scene, shots, logical, q),
                     launchVideoTimeAt(scene, shots, q), QPalette());
}

void BM_LaunchPaint1080p(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        paintVideoFrame(image, double(i++ % 100) / 99.0);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(exampleScene().ok ? "example flight" : "no flight");
}
BENCHMARK(BM_LaunchPaint1080p)->Unit(benchmark::kMillisecond);

void BM_LaunchFramePng720p(benchmark::State& state)
{
    QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
    paintVideoFrame(image, 0.3);
    image.setDevicePixelRatio(1.0);
    const QImage frame = image.convertToFormat(QImage::Format_RGB32);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "PNG", int(state.range(0)));
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_LaunchFramePng720p)->Arg(80)->Arg(100)->Arg(-1)->Unit(benchmark::kMillisecond);

void BM_LaunchVideo480Frames720p(benchmark::State& state)
{
    if (!flowfieldMp4EncoderAvailable(nullptr)) {
        state.SkipWithError("no MP4 encoder here");
        return;
    }
    const LaunchScene& scene = exampleScene();
    for (auto _ : state) {
        QTemporaryDir dir;
        LaunchVideoSettings settings;
        settings.width = 1280;
        settings.height = 720;
        settings.fps = 24;
        settings.durationS = 20.0;
        settings.outputPath = dir.filePath(QStringLiteral("l.mp4"));
        const LaunchVideoResult r = exportLaunchVideo(scene, settings, {});
        if (!r.ok)
            state.SkipWithError(r.error.toStdString().c_str());
    }
}
BENCHMARK(BM_LaunchVideo480Frames720p)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The encoder's share alone: 480 saved 720p frames read back and made into H.264.
void BM_LaunchEncode480Frames720p(benchmark::State& state)
{
    if (!flowfieldMp4EncoderAvailable(nullptr)) {
        state.SkipWithError("no MP4 encoder here");
        return;
    }
    QTemporaryDir frames;
    LaunchVideoSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.fps = 24;
    settings.durationS = 20.0;
    settings.framesDir = frames.filePath(QStringLiteral("frames"));
    settings.outputPath = frames.filePath(QStringLiteral("first.mp4"));
    if (!exportLaunchVideo(exampleScene(), settings, {}).ok) {
        state.SkipWithError("the frames could not be made");
        return;
    }
    const int n = launchVideoFrameCount(settings.durationS, settings.fps);
    std::vector<double> times;
    for (int i = 0; i < n; ++i)
        times.push_back(settings.durationS * double(i) / double(n - 1));
    FlowfieldMp4Settings mp4;
    mp4.playbackFps = settings.fps;
    for (auto _ : state) {
        const FlowfieldMp4Result r = flowfieldEncodeTransientMp4(settings.framesDir, n, times, mp4,
                                                                 frames.filePath(QStringLiteral("again.mp4")), {});
        if (!r.ok)
            state.SkipWithError(r.error.toStdString().c_str());
    }
}
BENCHMARK(BM_LaunchEncode480Frames720p)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// H.264 alone: 480 pictures at 1280 × 720 handed over in memory, as the launch video hands them
// over, without PNG files: 96 frames drawn along the film, each handed over five times running.
void BM_LaunchEncodeInMemory480Frames720p(benchmark::State& state)
{
    if (!flowfieldMp4EncoderAvailable(nullptr)) {
        state.SkipWithError("no MP4 encoder here");
        return;
    }
    std::vector<QImage> pictures;
    for (int i = 0; i < 96; ++i) {
        QImage image(1280, 720, QImage::Format_RGB32);
        paintVideoFrame(image, double(i) / 95.0);
        image.setDevicePixelRatio(1.0);
        pictures.push_back(image);
    }
    const int n = 480;
    std::vector<double> times;
    for (int i = 0; i < n; ++i)
        times.push_back(20.0 * double(i) / double(n - 1));
    FlowfieldMp4Settings mp4;
    mp4.playbackFps = 24;
    QTemporaryDir dir;
    for (auto _ : state) {
        const Mp4FrameSource frames = [&](int index, QString&) { return pictures[std::size_t(index / 5)]; };
        const FlowfieldMp4Result r =
            flowfieldEncodeTransientMp4(n, frames, times, mp4, dir.filePath(QStringLiteral("memory.mp4")), {});
        if (!r.ok)
            state.SkipWithError(r.error.toStdString().c_str());
    }
}
BENCHMARK(BM_LaunchEncodeInMemory480Frames720p)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace thlm
