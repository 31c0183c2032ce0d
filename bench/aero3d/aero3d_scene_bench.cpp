// The 3-D flow picture's speed on the default 854,400-cell mesh: building the scene from a result,
// the colour range by partial selection, the software render of a 1920 x 1080 video frame at 2x
// (flat and smooth), and concurrent renders of one scene, which hold because the scene is cache-free.

#include "aero3d/aero3d_mesh.h"
#include "bench/aero3d/aero3d_bench_body.h"
#include "aero3d/flow_result.h"
#include "aero3d/render_buffers.h"
#include "aero3d/scene.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>

using namespace thlm;
using namespace thlm::aero3d;

namespace {

// The legend paints text, which needs the application object.
void guiApplication()
{
    static int argc = 1;
    static char name[] = "bench_aero3d";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)instance;
}

struct DefaultFlow {
    std::shared_ptr<const Mesh> mesh;
    FlowResult result;
    std::shared_ptr<const Scene> scene;
};

// The default mesh with a made-up flow: the free stream at Mach 2, pressure rising along the axis.
const DefaultFlow& defaultFlow()
{
    static const DefaultFlow flow = [] {
        DefaultFlow f;
        f.mesh = std::make_shared<const Mesh>(buildMesh(bench::ogiveCylinder(), {}, MeshSettings{}));
        const double p = 101325.0, t = 288.15, r = 287.05307204706463;
        const double rho = p / (r * t);
        const double v = 2.0 * std::sqrt(1.4 * r * t);
        f.result.ok = true;
        f.result.pressurePa = p;
        f.result.speedMS = v;
        f.result.dynamicPressurePa = 0.5 * rho * v * v;
        f.result.gamma = 1.4;
        f.result.gasConstant = r;
        f.result.cellStates.resize(f.mesh->cells.size());
        for (size_t c = 0; c < f.mesh->cells.size(); ++c) {
            const Vec3& x = f.mesh->cells[c].centre;
            f.result.cellStates[c] = {rho, v, 0.01 * v * x.y, 0.0, p * (1.0 + 0.2 * std::sin(3.0 * x.x) + x.y)};
        }
        f.scene = std::make_shared<const Scene>(f.mesh, f.result);
        guiApplication();
        return f;
    }();
    return flow;
}

void BM_SceneFromDefaultResult(benchmark::State& state)
{
    const DefaultFlow& f = defaultFlow();
    for (auto _ : state) {
        Scene scene(f.mesh, f.result);
        benchmark::DoNotOptimize(scene.cellStates.data());
    }
    state.counters["cells"] = static_cast<double>(f.mesh->cells.size());
}
BENCHMARK(BM_SceneFromDefaultResult)->Unit(benchmark::kMillisecond);

void BM_ValueRange(benchmark::State& state)
{
    const DefaultFlow& f = defaultFlow();
    ViewOptions o;
    o.field = static_cast<FlowfieldField>(state.range(0));
    for (auto _ : state) {
        double lo = 0.0, hi = 0.0;
        benchmark::DoNotOptimize(f.scene->valueRange(o, lo, hi));
    }
}
BENCHMARK(BM_ValueRange)->Arg(15)->Arg(0)->Unit(benchmark::kMillisecond);

// The polygon list of the default view alone: wall faces with their mirrors and the slice sheet.
void BM_PolygonsOfDefaultView(benchmark::State& state)
{
    const DefaultFlow& f = defaultFlow();
    ViewOptions o;
    o.smoothShown = state.range(0) != 0;
    size_t n = 0;
    for (auto _ : state) {
        std::vector<Scene::Polygon> list;
        f.scene->polygons(o, list);
        n = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["quads/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PolygonsOfDefaultView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void renderFrames(benchmark::State& state, bool smooth)
{
    const DefaultFlow& f = defaultFlow();
    ViewOptions o;
    o.smoothShown = smooth;
    const QSize size(3840, 2160);
    std::vector<Scene::Polygon> list;
    f.scene->polygons(o, list);
    for (auto _ : state) {
        const QImage image = f.scene->render(size, o, nullptr, nullptr, nullptr, nullptr, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels/s"] = benchmark::Counter(double(size.width()) * size.height(), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["quads/s"] = benchmark::Counter(static_cast<double>(list.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RenderVideoFrameFlat(benchmark::State& state) { renderFrames(state, false); }
BENCHMARK(BM_RenderVideoFrameFlat)->Unit(benchmark::kMillisecond)->MinTime(2.0);
void BM_RenderVideoFrameSmooth(benchmark::State& state) { renderFrames(state, true); }
BENCHMARK(BM_RenderVideoFrameSmooth)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frames as a caller drawing one after another renders them (a video worker, the view):
// the polygons listed and the picture drawn in memory kept from the last frame, on one thread.
void renderKeptFrames(benchmark::State& state, bool smooth)
{
    const DefaultFlow& f = defaultFlow();
    ViewOptions o;
    o.smoothShown = smooth;
    const QSize size(3840, 2160);
    std::vector<Scene::Polygon> list;
    RenderBuffers buffers;
    for (auto _ : state) {
        list.clear();
        f.scene->polygons(o, list);
        renderPolygonsInto(*f.scene, list, size, o, nullptr, nullptr, nullptr, nullptr, 1, buffers);
        benchmark::DoNotOptimize(buffers.image.constBits());
    }
    state.counters["pixels/s"] = benchmark::Counter(double(size.width()) * size.height(), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["quads/s"] = benchmark::Counter(static_cast<double>(list.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RenderVideoFrameFlatKept(benchmark::State& state) { renderKeptFrames(state, false); }
BENCHMARK(BM_RenderVideoFrameFlatKept)->Unit(benchmark::kMillisecond)->MinTime(2.0);
void BM_RenderVideoFrameSmoothKept(benchmark::State& state) { renderKeptFrames(state, true); }
BENCHMARK(BM_RenderVideoFrameSmoothKept)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Frames of one scene rendered on n threads at once, 1920 x 1080 each; compare frames/s with n = 1.
void BM_ConcurrentRenders(benchmark::State& state)
{
    const DefaultFlow& f = defaultFlow();
    const int threads = static_cast<int>(state.range(0));
    const int framesEach = 2;
    for (auto _ : state) {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                ViewOptions o;
                o.yawDeg = 20.0 + 5.0 * t;
                for (int k = 0; k < framesEach; ++k) {
                    const QImage image = f.scene->render(QSize(1920, 1080), o, nullptr, nullptr, nullptr, nullptr, 1);
                    benchmark::DoNotOptimize(image.constBits());
                }
            });
        for (std::thread& t : pool)
            t.join();
    }
    state.counters["frames/s"] = benchmark::Counter(double(threads) * framesEach, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConcurrentRenders)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same with every thread keeping its polygon list and render buffers from frame to frame, as
// the video's workers do: the concurrent rate is then that of the drawing, not of the page faults.
void BM_ConcurrentRendersKept(benchmark::State& state)
{
    const DefaultFlow& f = defaultFlow();
    const int threads = static_cast<int>(state.range(0));
    const int framesEach = 2;
    std::vector<RenderBuffers> buffers(static_cast<size_t>(threads));
    std::vector<std::vector<Scene::Polygon>> lists(static_cast<size_t>(threads));
    for (auto _ : state) {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                ViewOptions o;
                o.yawDeg = 20.0 + 5.0 * t;
                std::vector<Scene::Polygon>& list = lists[static_cast<size_t>(t)];
                for (int k = 0; k < framesEach; ++k) {
                    list.clear();
                    f.scene->polygons(o, list);
                    renderPolygonsInto(*f.scene, list, QSize(1920, 1080), o, nullptr, nullptr, nullptr, nullptr, 1,
                                       buffers[static_cast<size_t>(t)]);
                    benchmark::DoNotOptimize(buffers[static_cast<size_t>(t)].image.constBits());
                }
            });
        for (std::thread& t : pool)
            t.join();
    }
    state.counters["frames/s"] = benchmark::Counter(double(threads) * framesEach, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConcurrentRendersKept)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PickLookup(benchmark::State& state)
{
    const DefaultFlow& f = defaultFlow();
    PickBuffer pick;
    f.scene->render(QSize(2800, 1800), ViewOptions{}, nullptr, nullptr, nullptr, &pick, 2);
    double x = 0.0;
    for (auto _ : state) {
        x = x + 7.3 > 2800.0 ? 0.3 : x + 7.3;
        float s = 0.0f;
        benchmark::DoNotOptimize(pick.at(x, 900.0, &s));
    }
}
BENCHMARK(BM_PickLookup)->Unit(benchmark::kNanosecond);

}  // namespace
