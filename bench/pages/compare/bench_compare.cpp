// The kept-result paths that run on every keep and on every refresh of the Compare tab.
#include "app/window/main_window.h"
#include "pages/compare/compare_rows.h"
#include "pages/compare/kept_rows.h"
#include "project/solve_result.h"

#include <QApplication>
#include <QJsonArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace thlm;

// A flown solid result with a 20,000-point burn and a 50,000-point trajectory.
EngineSolveResult longResult()
{
    EngineSolveResult r;
    r.summary.convergence.converged = true;
    BurnCurve& c = r.burn.curve;
    for (int i = 0; i < 20000; ++i) {
        const double t = i * 1e-4;
        c.timeS.push_back(t);
        c.thrustAmbientN.push_back(1000.0 * std::sin(t));
        c.thrustVacN.push_back(1100.0 * std::sin(t));
        c.chamberPressurePa.push_back(4e6 * std::sin(t));
    }
    r.flight.attempted = true;
    r.flight.solved = true;
    r.flight.apogee_time_s = 25.0;
    for (int i = 0; i < 50000; ++i) {
        r.flight.curve.time_s.push_back(i * 1e-3);
        r.flight.curve.altitude_m.push_back(1000.0 * std::sin(i * 1e-3 / 16.0));
    }
    return r;
}

void BM_MakeKeptResult(benchmark::State& state)
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    const EngineSolveResult result = longResult();
    for (auto _ : state)
        benchmark::DoNotOptimize(makeKeptResult(project, result, QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("k")));
}
BENCHMARK(BM_MakeKeptResult)->Unit(benchmark::kMillisecond);

QJsonObject inputsWithLeaves(int leaves, double shift)
{
    QJsonObject root;
    for (int g = 0; g < leaves / 20; ++g) {
        QJsonObject group;
        for (int i = 0; i < 20; ++i)
            group.insert(QStringLiteral("value%1").arg(i), g * 20 + i + (g == 7 && i == 3 ? shift : 0.0));
        root.insert(QStringLiteral("group%1").arg(g), group);
    }
    return root;
}

void BM_CompareRowsAndInputs(benchmark::State& state)
{
    QList<KeptRow> a;
    QList<KeptRow> b;
    for (int i = 0; i < 60; ++i) {
        a.append({QStringLiteral("row.%1").arg(i), QStringLiteral("Flight"), QStringLiteral("Row"), QStringLiteral("height"),
                  double(i), true});
        b.append({QStringLiteral("row.%1").arg(i), QStringLiteral("Flight"), QStringLiteral("Row"), QStringLiteral("height"),
                  double(i) + 0.5, true});
    }
    const QJsonObject ia = inputsWithLeaves(2000, 0.0);
    const QJsonObject ib = inputsWithLeaves(2000, 0.01);
    for (auto _ : state) {
        benchmark::DoNotOptimize(compareRows(a, b));
        benchmark::DoNotOptimize(inputDifferences(ia, ib));
    }
}
BENCHMARK(BM_CompareRowsAndInputs)->Unit(benchmark::kMillisecond);

void BM_RefreshCompare50Records(benchmark::State& state)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_pages_compare";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    QTemporaryDir folder;
    MainWindow window(folder.filePath(QStringLiteral("bench.sqlite3")));
    ProjectData project;
    project.engineType = EngineType::Solid;
    const EngineSolveResult result = longResult();
    for (int i = 0; i < 50; ++i) {
        KeptResult kept = makeKeptResult(project, result, QStringLiteral("Record %1").arg(i), QString(), QString());
        window.project.keptResults.append(kept);
    }
    window.project.engineType = EngineType::Solid;
    for (auto _ : state)
        window.refreshCompare();
    window.projectModified = false;
}
BENCHMARK(BM_RefreshCompare50Records)->Unit(benchmark::kMillisecond);

}  // namespace
