// The window's per-edit and per-load work: input warnings, the project applied to every page, the
// solve key with its hash, and a change of appearance.
#include "app/window/main_window.h"
#include "project/solve_key.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One shown window, built once: the benchmarks time what runs on a full window, not its build.
thlm::MainWindow& fullWindow()
{
    static QTemporaryDir dir;
    static std::unique_ptr<thlm::MainWindow> window = [] {
        auto w = std::make_unique<thlm::MainWindow>(dir.filePath(QStringLiteral("projects.sqlite3")));
        w->show();
        QApplication::processEvents();
        return w;
    }();
    return *window;
}

} // namespace

static void BM_RefreshInputWarnings(benchmark::State& state)
{
    thlm::MainWindow& window = fullWindow();
    for (auto _ : state)
        window.refreshInputWarnings();
}
BENCHMARK(BM_RefreshInputWarnings)->Unit(benchmark::kMillisecond);

// The same with warning lines to write and style, from an expansion ratio above 400.
static void BM_RefreshInputWarningsShowingWarnings(benchmark::State& state)
{
    thlm::MainWindow& window = fullWindow();
    const thlm::ProjectData saved = window.project;
    window.project.expansionRatio = 500.0;
    window.applyProjectToUi();
    for (auto _ : state)
        window.refreshInputWarnings();
    window.project = saved;
    window.applyProjectToUi();
}
BENCHMARK(BM_RefreshInputWarningsShowingWarnings)->Unit(benchmark::kMillisecond);

static void BM_ApplyProjectToUi(benchmark::State& state)
{
    thlm::MainWindow& window = fullWindow();
    for (auto _ : state)
        window.applyProjectToUi();
}
BENCHMARK(BM_ApplyProjectToUi)->Unit(benchmark::kMillisecond);

static void BM_SolveKeyTextAndHash(benchmark::State& state)
{
    const thlm::ProjectData project;
    for (auto _ : state) {
        benchmark::DoNotOptimize(thlm::solveKeyText(project));
        benchmark::DoNotOptimize(thlm::solveKeyHash(project));
    }
}
BENCHMARK(BM_SolveKeyTextAndHash)->Unit(benchmark::kMicrosecond);

static void BM_ThemeSwitch(benchmark::State& state)
{
    thlm::MainWindow& window = fullWindow();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        window.appearanceMode = dark ? thlm::AppearanceMode::Dark : thlm::AppearanceMode::Light;
        window.applyCurrentTheme();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ThemeSwitch)->Unit(benchmark::kMillisecond);

