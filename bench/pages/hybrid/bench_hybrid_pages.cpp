// The hybrid pages' hot paths on a shown window: showing and reading the pages, and the grain
// summary that follows every keystroke.
#include "app/window/main_window.h"
#include "project/units.h"
#include "bench/support/widget_bench_main.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct HybridWindow {
    QTemporaryDir dir;
    std::unique_ptr<thlm::MainWindow> window;
    explicit HybridWindow(thlm::HybridFeedMode mode)
    {
        window = std::make_unique<thlm::MainWindow>(dir.filePath(QStringLiteral("bench.sqlite3")));
        window->project.engineType = thlm::EngineType::Hybrid;
        window->project.hybrid = thlm::exampleHybridMotorInputs();
        window->project.hybrid.feed.mode = mode;
        window->applyProjectToUi();
        window->show();
        QApplication::processEvents();
    }
    ~HybridWindow() { window->projectModified = false; }
};

} // namespace

static void BM_ShowAndReadHybridPages(benchmark::State& state)
{
    HybridWindow w(thlm::HybridFeedMode(state.range(0)));
    for (auto _ : state) {
        w.window->applyHybridToUi();
        w.window->readHybridFromUi();
        benchmark::DoNotOptimize(w.window->project.hybrid.throatDiameterM);
    }
}
BENCHMARK(BM_ShowAndReadHybridPages)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A change of feed mode on the shown Motor page: the rows change and the page is laid out again.
static void BM_SwitchFeedModeInView(benchmark::State& state)
{
    HybridWindow w(thlm::HybridFeedMode::PrescribedFlow);
    w.window->resize(1500, 1000);
    w.window->showMainSection(QStringLiteral("Define"), 1);
    QApplication::processEvents();
    int next = 0;
    for (auto _ : state) {
        next = (next + 1) % 4;
        w.window->project.hybrid.feed.mode = thlm::HybridFeedMode(next);
        w.window->syncHybridFeedUi();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchFeedModeInView)->Unit(benchmark::kMillisecond);

static void BM_HybridGrainSummary(benchmark::State& state)
{
    HybridWindow w(thlm::HybridFeedMode::PrescribedFlow);
    for (auto _ : state)
        w.window->updateHybridGrainSummary();
}
BENCHMARK(BM_HybridGrainSummary)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return thlm::bench::runWidgetBenchmarks(argc, argv); }
