// The definition pages' hot paths: the mass budget, the Pressurization and Mass Budget refreshes
// of a solved window, a deck refill, and the project applied to and read from the liquid pages.
#include "app/window/main_window.h"
#include "pages/liquid_definition/mass_budget.h"
#include "pages/liquid_definition/propellant_decks.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "bench/support/widget_bench_main.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One shown window with the reference case solved, built once.
thlm::MainWindow& solvedWindow()
{
    // Declared before the window because statics are destroyed in reverse order: the window goes
    // first, and the directory holding its database is removed after it.
    static QTemporaryDir dir;
    // The lambda runs on the first call only, so the window is shown and the case solved once.
    // Later callers get the same window in whatever state the previous benchmark left it.
    static std::unique_ptr<thlm::MainWindow> window = [] {
        auto w = std::make_unique<thlm::MainWindow>(dir.filePath(QStringLiteral("definition.sqlite3")));
        w->show();
        QApplication::processEvents();
        w->solveCase();
        return w;
    }();
    return *window;
}

} // namespace

// Needs no window: the few inputs are set by hand and the rest keep their defaults, so only the
// calculation itself is timed.
static void BM_ComputeMassBudget(benchmark::State& state)
{
    thlm::ProjectData project;
    project.feedSystemType = thlm::FeedSystemType::Regulated;
    thlm::EngineSolveResult result;
    result.feedSystem.requiredTankPressurePa = 2.0e6;
    result.performance.thrustN = 15568.0;
    thlm::PressurizationResult pressurization;
    pressurization.computed = true;
    pressurization.oxidizerTankVolumeM3 = 0.1;
    pressurization.fuelTankVolumeM3 = 0.08;
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::computeMassBudget(project, result, pressurization));
}
BENCHMARK(BM_ComputeMassBudget)->Unit(benchmark::kNanosecond);

static void BM_UpdatePressurizationUi(benchmark::State& state)
{
    thlm::MainWindow& window = solvedWindow();
    // Without a result the refresh would have little to show and the time would mislead. An error
    // set before the loop makes the library run no passes at all.
    if (!window.hasResult)
        state.SkipWithError("the reference case did not solve");
    for (auto _ : state)
        window.updatePressurizationUi();
}
BENCHMARK(BM_UpdatePressurizationUi)->Unit(benchmark::kMicrosecond);

static void BM_UpdateMassBudgetUi(benchmark::State& state)
{
    thlm::MainWindow& window = solvedWindow();
    // The same guard as in the pressurization benchmark; each checks for itself because benchmarks
    // can be run singly through a filter.
    if (!window.hasResult)
        state.SkipWithError("the reference case did not solve");
    for (auto _ : state)
        window.updateMassBudgetUi();
}
BENCHMARK(BM_UpdateMassBudgetUi)->Unit(benchmark::kMicrosecond);

static void BM_FillPropellantDeck(benchmark::State& state)
{
    // One deck, without a parent and not shown, serves all passes, so from the second pass on the
    // call starts from what the previous fill left behind.
    QListWidget deck;
    const std::vector<QString>& names = thlm::builtInFuelNames();
    for (auto _ : state)
        thlm::fillPropellantDeck(&deck, names, QString(), QStringLiteral("Aerozine50"));
}
BENCHMARK(BM_FillPropellantDeck)->Unit(benchmark::kMicrosecond);

static void BM_ApplyAndReadLiquidPages(benchmark::State& state)
{
    thlm::MainWindow& window = solvedWindow();
    for (auto _ : state) {
        // The liquid share of applyProjectToUi, under its guard, then the liquid share of the read.
        window.applyingProjectToUi = true;
        // The pages are filled first and the two derived displays refreshed last, so the refreshes
        // come after the pages have received the project's values.
        window.applyProgramPage();
        window.applyEnginePage();
        window.applyPropellantsPage();
        window.applyHardwarePage();
        window.syncSizingModeUi();
        window.syncSolveModeUi();
        window.applyPressurizationPage();
        window.applyMassBudgetPage();
        window.updatePressurizationUi();
        window.updateMassBudgetUi();
        // The guard covers the apply half only. Left set, it would stay on during the reads and
        // for the other benchmarks that share this window.
        window.applyingProjectToUi = false;
        // The reads go through the pages in the order they were applied, so each pass is a full
        // round trip from project to widgets and back.
        window.readProgramPage();
        window.readEnginePage();
        window.readPropellantsPage();
        window.readHardwarePage();
        window.readPressurizationPage();
        window.readMassBudgetPage();
    }
}
BENCHMARK(BM_ApplyAndReadLiquidPages)->Unit(benchmark::kMillisecond);

// Replaces the library's stock main, since Qt widgets cannot be created before a QApplication
// exists.
int main(int argc, char** argv) { return thlm::bench::runWidgetBenchmarks(argc, argv); }
