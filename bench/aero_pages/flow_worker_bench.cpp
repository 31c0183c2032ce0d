// The overhead every vehicle flow command pays around its solver: taking the guard, starting the
// worker under its dialog, running an empty job and joining it.
#include "app/window/main_window.h"
#include "pages/flight/flow_worker.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace thlm {
namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_aero_pages";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

void BM_GuardAndEmptyWorker(benchmark::State& state)
{
    app();
    QTemporaryDir dir;
    auto window = std::make_unique<MainWindow>(dir.filePath(QStringLiteral("bench.sqlite3")));
    for (auto _ : state) {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        QString failure;
        const bool ok = runFlowWorker(window.get(), FlowWorkerDialog{QStringLiteral("Aerodynamics"), QString(), 0},
                                      [](const FlowWorkerProgress&) {}, QStringLiteral("Not solved"), failure);
        benchmark::DoNotOptimize(ok);
    }
    window->projectModified = false;
}
BENCHMARK(BM_GuardAndEmptyWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves apart: the guard's locking and unlocking of the window, and the worker with its dialog.
void BM_GuardAlone(benchmark::State& state)
{
    app();
    QTemporaryDir dir;
    auto window = std::make_unique<MainWindow>(dir.filePath(QStringLiteral("bench.sqlite3")));
    for (auto _ : state) {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        benchmark::DoNotOptimize(guard.held);
    }
    window->projectModified = false;
}
BENCHMARK(BM_GuardAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyWorkerAlone(benchmark::State& state)
{
    app();
    QTemporaryDir dir;
    auto window = std::make_unique<MainWindow>(dir.filePath(QStringLiteral("bench.sqlite3")));
    for (auto _ : state) {
        QString failure;
        const bool ok = runFlowWorker(window.get(), FlowWorkerDialog{QStringLiteral("Aerodynamics"), QString(), 0},
                                      [](const FlowWorkerProgress&) {}, QStringLiteral("Not solved"), failure);
        benchmark::DoNotOptimize(ok);
    }
    window->projectModified = false;
}
BENCHMARK(BM_EmptyWorkerAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace thlm
