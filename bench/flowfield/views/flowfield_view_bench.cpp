// The picture's hot paths: the scalar raster rebuild, a redraw over the retained raster, a frame
// change while playing a clip, point sampling, the trace cache and one particle tick.
#include "flowfield/views/flowfield_view.h"

#include "flowfield/euler/euler_state.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace thlm {
namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_flowfield_views";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

struct Case {
    FlowfieldSolution solution;
    FlowfieldMesh mesh;
    EulerSolverResult result;
};

// A converging-diverging duct of ni × nj cells with a smooth velocity field.
Case makeCase(int ni, int nj)
{
    Case c;
    const double length = 1.0;
    const auto wall = [](double x) { return 0.08 + 0.05 * std::cos(2.0 * M_PI * x); };
    c.solution.valid = true;
    for (int k = 0; k <= 64; ++k) {
        FlowfieldStation s;
        s.xM = length * k / 64.0;
        s.wallRadiusM = wall(s.xM);
        s.mach = 0.2 + 2.0 * k / 64.0;
        c.solution.stations.push_back(s);
    }
    FlowfieldMesh& m = c.mesh;
    m.valid = true;
    m.singleBlock = true;
    m.axialCells = ni;
    m.radialCells = nj;
    m.axialNodes = ni + 1;
    m.radialNodes = nj + 1;
    m.nodes.reserve(static_cast<std::size_t>(ni + 1) * (nj + 1));
    for (int i = 0; i <= ni; ++i) {
        const double x = length * i / ni;
        for (int j = 0; j <= nj; ++j)
            m.nodes.push_back({x, wall(x) * j / nj, i, j});
    }
    m.cells.reserve(static_cast<std::size_t>(ni) * nj);
    for (int i = 0; i < ni; ++i)
        for (int j = 0; j < nj; ++j) {
            FlowfieldMeshCell cell;
            cell.nodes = {i * (nj + 1) + j, (i + 1) * (nj + 1) + j, (i + 1) * (nj + 1) + j + 1, i * (nj + 1) + j + 1};
            cell.i = i;
            cell.j = j;
            double cx = 0, cr = 0;
            for (int n : cell.nodes) {
                cx += 0.25 * m.nodes[n].x;
                cr += 0.25 * m.nodes[n].r;
            }
            cell.x = cx;
            cell.r = cr;
            cell.area = 1.0;
            m.cells.push_back(cell);
        }
    m.cellCount = ni * nj;
    c.result.valid = c.result.marched = true;
    c.result.gamma = 1.2;
    c.result.gasConstantJKgK = 350.0;
    c.result.cellCount = ni * nj;
    c.result.cellStates.reserve(m.cells.size());
    for (const FlowfieldMeshCell& cell : m.cells)
        c.result.cellStates.push_back(primitiveToConserved({1.0 - 0.5 * cell.x, 300.0 + 2000.0 * cell.x, 50.0 * cell.r, 1e5 - 5e4 * cell.x}, 1.2));
    return c;
}

std::unique_ptr<FlowfieldView> makeView(const Case& c)
{
    app();
    auto view = std::make_unique<FlowfieldView>();
    view->resize(640, 520);
    view->setSolution(c.solution);
    view->setViewMode(FlowfieldViewMode::Field2D);
    view->setEulerField(c.result, c.mesh);
    return view;
}

// Raster rebuild at 1600 px width: the colormap toggle changes the raster key, not the cell values.
// The fill writes convex quadrilaterals straight into the image at pixel centres.
void BM_ScalarRasterRebuild(benchmark::State& state)
{
    const int ni = static_cast<int>(state.range(0)), nj = static_cast<int>(state.range(1));
    const Case c = makeCase(ni, nj);
    auto view = makeView(c);
    QImage target(640, 360, QImage::Format_ARGB32_Premultiplied);
    bool reversed = false;
    double buildMs = 0.0;
    for (auto _ : state) {
        reversed = !reversed;
        view->setReverseColormap(reversed);
        QPainter painter(&target);
        view->renderScene(painter, QRectF(0, 0, 640, 360), true);
        buildMs += view->rendererDiagnostics().rasterBuildMs;
    }
    state.counters["cells"] = static_cast<double>(ni) * nj;
    state.counters["cells_per_s"] =
        benchmark::Counter(static_cast<double>(ni) * nj * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["raster_ms"] = buildMs / state.iterations();
}
BENCHMARK(BM_ScalarRasterRebuild)->Args({320, 40})->Args({1040, 127})->Args({1580, 632})->Unit(benchmark::kMillisecond);

void BM_RedrawReusedRaster(benchmark::State& state)
{
    const Case c = makeCase(320, 40);
    auto view = makeView(c);
    QImage target(640, 360, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&target);
        view->renderScene(painter, QRectF(0, 0, 640, 360), true);
    }
    for (auto _ : state) {
        QPainter painter(&target);
        view->renderScene(painter, QRectF(0, 0, 640, 360), true);
    }
}
BENCHMARK(BM_RedrawReusedRaster)->Unit(benchmark::kMillisecond);

// Playing a clip: each frame is shown by pointer with its precomputed scalar, then drawn.
void BM_ClipFrameChange(benchmark::State& state)
{
    const Case c = makeCase(320, 40);
    auto view = makeView(c);
    std::vector<std::vector<EulerConservedState>> frames(4, c.result.cellStates);
    std::vector<std::vector<double>> scalars(4, std::vector<double>(c.result.cellStates.size()));
    for (int f = 0; f < 4; ++f)
        for (std::size_t k = 0; k < scalars[f].size(); ++k)
            scalars[f][k] = f + 0.001 * static_cast<double>(k % 1000);
    QImage target(640, 360, QImage::Format_ARGB32_Premultiplied);
    int f = 0;
    for (auto _ : state) {
        f = (f + 1) % 4;
        view->setEulerConservedFieldWithPrecomputedScalar(c.result, c.mesh, &frames[f], FlowfieldField::Mach,
                                                          scalars[f], QString());
        QPainter painter(&target);
        view->renderScene(painter, QRectF(0, 0, 640, 360), true);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClipFrameChange)->Unit(benchmark::kMillisecond);

// Points scattered over the whole field: every sample lands in a cold part of the mesh.
void BM_ProbeSampleAt(benchmark::State& state)
{
    const Case c = makeCase(1040, 127);
    auto view = makeView(c);
    long long k = 0;
    for (auto _ : state) {
        const double x = 0.001 + 0.998 * static_cast<double>((k * 7919) % 10007) / 10007.0;
        const double r = 0.03 * static_cast<double>((k * 104729) % 997) / 997.0;
        benchmark::DoNotOptimize(view->probeSampleAt(x, r));
        ++k;
    }
    state.counters["samples_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProbeSampleAt);

// A pointer moving over the picture: each sample a pixel or so from the last (a 1600 px sweep).
void BM_ProbeSampleAtHoverSweep(benchmark::State& state)
{
    const Case c = makeCase(1040, 127);
    auto view = makeView(c);
    long long k = 0;
    for (auto _ : state) {
        const long long step = k % 1600;
        const double x = 0.001 + 0.998 * static_cast<double>(step) / 1600.0;
        const double r = 0.01 + 0.005 * static_cast<double>((k / 1600) % 4);
        benchmark::DoNotOptimize(view->probeSampleAt(x, r));
        ++k;
    }
    state.counters["samples_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProbeSampleAtHoverSweep);

void BM_TraceCache160x300(benchmark::State& state)
{
    const Case c = makeCase(320, 40);
    auto view = makeView(c);
    FlowfieldTraceStyle style;
    style.maxSteps = 300;
    view->setTraceStyle(style);
    view->addTraceSeedLine(0.01, 0.0, 0.01, 0.12, 128);
    view->addTraceSeedLine(0.3, 0.0, 0.3, 0.05, 32);
    for (auto _ : state) {
        view->setField(FlowfieldField::Mach);
        view->setEulerField(c.result, c.mesh);  // a new field generation
        state.PauseTiming();
        view->addTraceSeedLine(0.01, 0.0, 0.01, 0.12, 128);
        view->addTraceSeedLine(0.3, 0.0, 0.3, 0.05, 32);
        state.ResumeTiming();
        view->ensureTraceCache();
    }
    state.counters["seeds"] = view->traceSeedCount();
}
BENCHMARK(BM_TraceCache160x300)->Unit(benchmark::kMillisecond);

void BM_ParticleTick160(benchmark::State& state)
{
    const Case c = makeCase(320, 40);
    auto view = makeView(c);
    view->setStreamlineSeedCount(160);
    view->setParticleAnimationEnabled(true);
    for (int k = 0; k < 200; ++k)
        view->advanceParticles();  // past the staggered starts
    for (auto _ : state)
        view->advanceParticles();
    state.counters["particles"] = static_cast<double>(view->particleList().size());
}
BENCHMARK(BM_ParticleTick160)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace thlm
