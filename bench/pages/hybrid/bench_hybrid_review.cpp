// The hybrid Review page's refresh on a shown window: the tables, the slider and the six charts for
// a burn curve of 2,000 points, and the chart update alone when the burn instant moves.
#include "app/window/main_window.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "project/units.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The example's solved result, its curves resampled to `points` so the refresh sees that many.
struct SolvedHybridWindow {
    QTemporaryDir dir;
    std::unique_ptr<thlm::MainWindow> window;
    explicit SolvedHybridWindow(int points)
    {
        window = std::make_unique<thlm::MainWindow>(dir.filePath(QStringLiteral("bench.sqlite3")));
        window->project.engineType = thlm::EngineType::Hybrid;
        window->project.hybrid = thlm::exampleHybridMotorInputs();
        window->applyProjectToUi();
        window->show();
        QApplication::processEvents();
        window->solveHybridCase();
        thlm::EngineSolveResult& r = window->lastResult;
        const std::vector<double> t0 = r.burn.curve.timeS;
        const auto resample = [&](std::vector<double>& column) {
            if (column.size() != t0.size() || t0.empty())
                return;
            std::vector<double> out(static_cast<size_t>(points));
            for (int i = 0; i < points; ++i)
                out[size_t(i)] = column[size_t(std::llround(double(i) * double(t0.size() - 1) / double(points - 1)))];
            column = out;
        };
        thlm::BurnCurve& c = r.burn.curve;
        thlm::HybridCurve& h = r.hybrid.curve;
        for (std::vector<double>* column :
             {&c.chamberPressurePa, &c.thrustVacN, &c.thrustAmbientN, &h.portDiameterM, &h.regressionRateMS,
              &h.mixtureRatio, &h.oxidizerMassFlowKgS, &h.fuelMassFlowKgS, &r.hybrid.feed.curve.tankPressurePa})
            resample(*column);
        h.lawInTestedRange.assign(size_t(points), 1);
        for (int i = 0; i < points; ++i)
            h.lawInTestedRange[size_t(i)] = (i / 250) % 2;  // alternating stretches outside the range
        resample(c.timeS);
        r.hybrid.phase.clear();
        r.hybrid.operatingPoint.flowInstantIndex = points / 2;
    }
    ~SolvedHybridWindow() { window->projectModified = false; }
};

} // namespace

static void BM_UpdateHybridResultsUi(benchmark::State& state)
{
    SolvedHybridWindow w(int(state.range(0)));
    for (auto _ : state)
        w.window->updateHybridResultsUi();
}
BENCHMARK(BM_UpdateHybridResultsUi)->Arg(2000)->Unit(benchmark::kMillisecond);

static void BM_UpdateHybridCharts(benchmark::State& state)
{
    SolvedHybridWindow w(int(state.range(0)));
    for (auto _ : state)
        w.window->updateHybridCharts();
}
BENCHMARK(BM_UpdateHybridCharts)->Arg(2000)->Unit(benchmark::kMillisecond);

static void BM_HybridSolveCommand(benchmark::State& state)
{
    SolvedHybridWindow w(2);
    for (auto _ : state)
        w.window->solveHybridCase();
}
BENCHMARK(BM_HybridSolveCommand)->Unit(benchmark::kMillisecond);

// The refresh with the visible charts painted, as the user sees it.
static void BM_UpdateHybridResultsUiAndPaint(benchmark::State& state)
{
    SolvedHybridWindow w(int(state.range(0)));
    w.window->resize(1500, 1000);
    w.window->showMainSection(QStringLiteral("Review"), -1);
    for (auto _ : state) {
        w.window->updateHybridResultsUi();
        w.window->repaint();
    }
}
BENCHMARK(BM_UpdateHybridResultsUiAndPaint)->Arg(2000)->Unit(benchmark::kMillisecond);
