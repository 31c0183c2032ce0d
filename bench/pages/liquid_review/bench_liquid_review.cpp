// The Studies page's hot paths and the Review refresh: a 23-point O/F sweep, a 40 x 40 contour
// run and its drawing, and updateResultsUi on the solved reference engine.
#include "app/window/main_window.h"
#include "engine/liquid_solver.h"
#include "pages/liquid_review/contour_map.h"
#include "pages/liquid_review/sweep_study.h"
#include "project/project_data.h"
#include "project/units.h"
#include "bench/support/widget_bench_main.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// One study point per value, on copies of the reference project, as the page solves them; an
// empty Y list sweeps O/F alone.
double solvePoints(const QList<double>& xs, const QList<double>& ys)
{
    // Stays untouched: each point starts from a fresh copy, so a value set for one point cannot
    // leak into the next.
    const thlm::ProjectData reference;
    const thlm::Solver solver;
    double sum = 0.0;
    // An empty Y list becomes a single NaN row, so the loop still runs once per x. The NaN marks
    // "leave pc alone" and is tested with std::isnan because NaN never compares equal, even to
    // itself.
    const QList<double> rows = ys.isEmpty() ? QList<double>{std::nan("")} : ys;
    for (double y : rows)
        for (double x : xs) {
            thlm::ProjectData point = reference;
            thlm::setSweepPointValue(point, QStringLiteral("of"), x);
            if (!std::isnan(y))
                thlm::setSweepPointValue(point, QStringLiteral("pc"), y);
            // Adding up the results gives the caller one value that depends on every solve, so
            // none can be optimised away.
            sum += solver.solve(point, nullptr).performance.ispVacS;
        }
    return sum;
}

void BM_OfSweep23Points(benchmark::State& state)
{
    // From 0.8 to 3.0 in steps of 0.1 makes 22 steps and so 23 values.
    const QList<double> xs = thlm::sweepAxisValues(0.8, 3.0, 0.1, thlm::kSweepMaxRows);
    for (auto _ : state)
        benchmark::DoNotOptimize(solvePoints(xs, {}));
}
BENCHMARK(BM_OfSweep23Points)->Unit(benchmark::kMillisecond);

void BM_Contour40x40Run(benchmark::State& state)
{
    // At these steps the ranges would hold 93 and 79 values, so the grid's size rests on the limit
    // kContourMaxAxisValues. Changing that constant changes the work measured here.
    const QList<double> xs = thlm::sweepAxisValues(0.8, 10.0, 0.1, thlm::kContourMaxAxisValues);
    const QList<double> ys = thlm::sweepAxisValues(1.0, 40.0, 0.5, thlm::kContourMaxAxisValues);
    for (auto _ : state)
        benchmark::DoNotOptimize(solvePoints(xs, ys));
}
// Two fixed passes keep the run short, as one pass over a 40 x 40 grid is 1600 solves.
BENCHMARK(BM_Contour40x40Run)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Contour40x40Drawing(benchmark::State& state)
{
    thlm::ContourGrid grid;
    for (int i = 0; i < 40; ++i) {
        grid.x.append(0.8 + 0.1 * i);
        grid.y.append(1.0 + 0.5 * i);
    }
    // Values are stored row by row with x running fastest, so point (i, j) is at j * 40 + i.
    // Points where i + j is a multiple of 7, such as (3, 4), are NaN, which leaves diagonal gaps
    // in about a seventh of the map.
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 40; ++i)
            grid.values.push_back((i + j) % 7 == 0 ? std::nan("") : std::sin(0.1 * i) * std::cos(0.07 * j));
    grid.metricTitle = QStringLiteral("Isp_vac (s)");
    grid.xTitle = QStringLiteral("O/F");
    grid.yTitle = QStringLiteral("Pc (MPa)");
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::drawContourMap(grid).width());
}
BENCHMARK(BM_Contour40x40Drawing)->Unit(benchmark::kMillisecond);

void BM_UpdateResultsUi(benchmark::State& state)
{
    QTemporaryDir dir;
    thlm::MainWindow window(dir.filePath(QStringLiteral("bench.sqlite3")));
    window.project = thlm::ProjectData();
    window.openResultsAfterSolve = false;
    window.applyProjectToUi();
    // Solved once before the loop, so each pass refreshes from the same result; the window is not
    // shown in this benchmark.
    window.solveCase();
    for (auto _ : state)
        window.updateResultsUi();
    // Resets the flag while the window still exists, so it is torn down as unmodified.
    window.projectModified = false;
}
BENCHMARK(BM_UpdateResultsUi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return thlm::bench::runWidgetBenchmarks(argc, argv); }
