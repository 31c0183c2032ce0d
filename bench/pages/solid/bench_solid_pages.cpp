// The solid pages' hot paths on a shown window: showing and reading the pages, the Review refresh
// with its charts, the grain summary of a large custom port, and the Solve of the example.
#include "app/window/main_window.h"
#include "motors/solid/port_shape.h"
#include "motors/solid/port_table.h"
#include "project/units.h"
#include "bench/support/widget_bench_main.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

struct SolidWindow {
    QTemporaryDir dir;
    std::unique_ptr<thlm::MainWindow> window;
    SolidWindow()
    {
        window = std::make_unique<thlm::MainWindow>(dir.filePath(QStringLiteral("bench.sqlite3")));
        window->project.engineType = thlm::EngineType::Solid;
        window->project.solid = thlm::exampleSolidMotorInputs();
        window->applyProjectToUi();
        window->show();
        QApplication::processEvents();
    }
    ~SolidWindow() { window->projectModified = false; }
};

} // namespace

static void BM_ShowAndReadSolidPages(benchmark::State& state)
{
    SolidWindow w;
    for (auto _ : state) {
        w.window->applySolidToUi();
        w.window->readSolidFromUi();
        benchmark::DoNotOptimize(w.window->project.solid.segments.size());
    }
}
BENCHMARK(BM_ShowAndReadSolidPages)->Unit(benchmark::kMillisecond);

static void BM_UpdateSolidResultsWithCharts(benchmark::State& state)
{
    SolidWindow w;
    w.window->readProjectFromUi();
    w.window->solveSolidCase();
    // Resampled to 626 points, the size of a long burn curve.
    thlm::EngineSolveResult& r = w.window->lastResult;
    const auto resample = [](std::vector<double>& v) {
        std::vector<double> out(626);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = v[std::min(v.size() - 1, i * v.size() / out.size())];
        v = out;
    };
    thlm::BurnCurve& c = r.burn.curve;
    for (std::vector<double>* v : {&c.timeS, &c.chamberPressurePa, &c.thrustVacN, &c.thrustAmbientN, &c.massFlowKgS,
                                   &c.propellantMassKg, &r.solid.grainBurn.curve.kn})
        resample(*v);
    for (size_t i = 0; i < c.timeS.size(); ++i)
        c.timeS[i] = 0.005 * double(i);
    state.counters["points"] = double(c.timeS.size());
    for (auto _ : state) {
        w.window->updateSolidResultsUi();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_UpdateSolidResultsWithCharts)->Unit(benchmark::kMillisecond);

static void BM_GrainSummaryOfALargeCustomPort(benchmark::State& state)
{
    SolidWindow w;
    thlm::SolidGrainSegment s = w.window->project.solid.segments.first();
    s.port = thlm::SolidPortKind::Custom;
    s.portPolygonM.clear();
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        const double r = 0.008 + 0.002 * std::cos(6 * a);
        s.portPolygonM.append(QPointF(r * std::cos(a), r * std::sin(a)));
    }
    w.window->project.solid.segments = {s};
    w.window->applySolidToUi();
    benchmark::DoNotOptimize(thlm::solidPortTable(s)->message);  // the cached table, built once
    for (auto _ : state)
        w.window->updateSolidGrainSummary();
}
BENCHMARK(BM_GrainSummaryOfALargeCustomPort)->Unit(benchmark::kMillisecond);

static void BM_SolveTheExample(benchmark::State& state)
{
    SolidWindow w;
    w.window->readProjectFromUi();
    for (auto _ : state)
        w.window->solveSolidCase();
}
BENCHMARK(BM_SolveTheExample)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return thlm::bench::runWidgetBenchmarks(argc, argv); }
