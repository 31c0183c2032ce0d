// Run frames and videos on the default 854,400-cell mesh: renderFlightFrame at 1920 x 1080 (drawn at
// twice the size, scaled, with the full overlay; in kept or in fresh memory) and the video of a
// flight run of 12 frames on the export's worker pool, from the first render to the checked MP4.

#include "aero3d/aero3d_mesh.h"
#include "bench/aero3d/aero3d_bench_body.h"
#include "aero3d/flight_run.h"
#include "aero3d/scene.h"
#include "aero3d/video/flight_frame.h"
#include "aero3d/video/flight_video.h"
#include "export/video/flowfield_mp4.h"
#include "platform/processor_count.h"
#include "smallflow/body_flow.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>

using namespace thlm;
using namespace thlm::aero3d;

namespace {

// Text is painted over every frame, which needs the application object.
void guiApplication()
{
    static int argc = 1;
    static char name[] = "bench_aero3d_video";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)instance;
}

// A flight run of 12 frames on the default mesh, each with a made-up flow: the free stream at Mach 2
// with a pressure wave along the axis that moves from frame to frame.
const FlightRun& flightRun()
{
    static const FlightRun run = [] {
        FlightRun r;
        r.ok = true;
        r.kind = RunKind::Flight;
        r.mesh = std::make_shared<const Mesh>(buildMesh(bench::ogiveCylinder(), {}, MeshSettings{}));
        const double p = 101325.0, t = 288.15, gas = 287.05307204706463;
        const double rho = p / (gas * t);
        const double v = 2.0 * std::sqrt(1.4 * gas * t);
        for (int k = 0; k < 12; ++k) {
            FlowResult flow;
            flow.ok = true;
            flow.pressurePa = p;
            flow.speedMS = v;
            flow.dynamicPressurePa = 0.5 * rho * v * v;
            flow.gamma = 1.4;
            flow.gasConstant = gas;
            flow.cellStates.resize(r.mesh->cells.size());
            for (size_t c = 0; c < r.mesh->cells.size(); ++c) {
                const Vec3& x = r.mesh->cells[c].centre;
                flow.cellStates[c] = {rho, v, 0.01 * v * x.y, 0.0, p * (1.0 + 0.2 * std::sin(3.0 * x.x + 0.3 * k) + x.y)};
            }
            FlightFrame f;
            f.timeS = 1.0 + 0.5 * k;
            f.altitudeM = 80.0 * k;
            f.mach = 2.0 - 0.05 * k;
            f.converged = true;
            f.scene = std::make_shared<const Scene>(r.mesh, flow);
            r.frames.push_back(f);
            r.flightTimeS.push_back(f.timeS);
            r.flightAltitudeM.push_back(f.altitudeM);
        }
        guiApplication();
        r.asked = 12;
        r.convergedFrames = 12;
        return r;
    }();
    return run;
}

void BM_RenderFlightFrame(benchmark::State& state)
{
    const FlightRun& run = flightRun();
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool noseUp = size.height() > size.width();
    const auto overlay = static_cast<VideoOverlay>(state.range(2));
    // The fourth argument 1: the frames drawn in buffers kept from the last one, as a video's
    // workers draw them; 0: every frame in fresh memory.
    const bool kept = state.range(3) != 0;
    FlightFrameBuffers buffers;
    int frame = 0;
    for (auto _ : state) {
        const QImage image = kept ? renderFlightFrame(run, frame, size, ViewOptions{}, overlay, true, noseUp, buffers)
                                  : renderFlightFrame(run, frame, size, ViewOptions{}, overlay, true, noseUp);
        benchmark::DoNotOptimize(image.constBits());
        frame = (frame + 1) % 12;
    }
    state.counters["cells"] = static_cast<double>(run.mesh->cells.size());
}
BENCHMARK(BM_RenderFlightFrame)
    ->Args({1920, 1080, 0, 1})
    ->Args({1920, 1080, 2, 1})
    ->Args({1080, 1920, 0, 1})
    ->Args({1920, 1080, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The scale from the picture drawn at twice the size down to the video's.
void BM_ScaleHalf(benchmark::State& state)
{
    QImage big(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    big.fill(QColor(200, 120, 40));
    for (auto _ : state) {
        const QImage image = big.scaled(QSize(1920, 1080), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ScaleHalf)->Unit(benchmark::kMillisecond);

// The whole export: frames drawn on the pool, saved as PNG and encoded; frames/s of the video. The
// argument 0 is the flight run of 12 frames; any other is one steady solution drawn that many times
// (the fixed cost of the encoder spread over more frames).
void BM_ExportFlightVideo(benchmark::State& state)
{
    FlightRun run = flightRun();
    const int frames = state.range(0) > 0 ? static_cast<int>(state.range(0)) : 12;
    if (state.range(0) > 0) {
        run.kind = RunKind::Steady;
        run.frames.resize(1);
    }
    if (!flowfieldMp4EncoderAvailable()) {
        state.SkipWithError("no video encoder here");
        return;
    }
    QTemporaryDir dir;
    FlightVideoSettings settings;
    settings.outputPath = dir.filePath(QStringLiteral("flight.mp4"));
    settings.width = 1920;
    settings.height = 1080;
    settings.framesPerSecond = 10;
    settings.steadyFrames = frames;
    settings.movingCamera = true;
    settings.endCamera = cameraPresets().back();
    for (auto _ : state) {
        const FlightVideoResult r = exportFlightVideo(run, settings, {});
        if (!r.ok) {
            state.SkipWithError(r.error.toStdString().c_str());
            return;
        }
    }
    state.counters["workers"] = flightVideoWorkerCount(usableProcessorCount());
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportFlightVideo)->Arg(0)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The two other costs of a video frame: saving the 1920 x 1080 picture as PNG, and encoding the
// saved frames into the checked MP4.
void BM_SaveFramePng(benchmark::State& state)
{
    const FlightRun& run = flightRun();
    const QImage image = renderFlightFrame(run, 3, QSize(1920, 1080), ViewOptions{}, VideoOverlay::Full, true, false);
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(image.convertToFormat(QImage::Format_RGB32).save(frameFilePath(dir.path(), 0), "PNG"));
}
BENCHMARK(BM_SaveFramePng)->Unit(benchmark::kMillisecond);

void BM_EncodeTwelveFrames(benchmark::State& state)
{
    const FlightRun& run = flightRun();
    if (!flowfieldMp4EncoderAvailable()) {
        state.SkipWithError("no video encoder here");
        return;
    }
    QTemporaryDir dir;
    std::vector<double> times;
    for (int i = 0; i < 12; ++i) {
        renderFlightFrame(run, i, QSize(1920, 1080), ViewOptions{}, VideoOverlay::Full, true, false)
            .convertToFormat(QImage::Format_RGB32)
            .save(frameFilePath(dir.path(), i), "PNG");
        times.push_back(run.frames[static_cast<size_t>(i)].timeS);
    }
    FlowfieldMp4Settings settings;
    settings.playbackFps = 10;
    for (auto _ : state) {
        const FlowfieldMp4Result r =
            flowfieldEncodeTransientMp4(dir.path(), 12, times, settings, dir.filePath(QStringLiteral("v.mp4")), {});
        if (!r.ok) {
            state.SkipWithError(r.error.toStdString().c_str());
            return;
        }
    }
    state.counters["frames/s"] = benchmark::Counter(12.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EncodeTwelveFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
