// The validation suite's hot paths: loading and linting case files, one liquid case beyond its
// solve, the dispatch of a name at the end of the family table, and the authored suite without
// its 3-D and dispersion cases, with the time of each family.

#include "engine/engine_solve.h"
#include "validation/metric_dispatch.h"
#include "validation/validation_lint.h"
#include "validation/validation_suite.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <map>

namespace thlm {
namespace {

// The authored cases of the checkout this program was built from.
const QString kCases = QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../validation_cases"));

QByteArray liquidCaseText()
{
    static const char* const metrics[] = {
        "performance.chamberTemperatureK", "performance.cStarMS",         "performance.thrustN",
        "performance.ispVacS",            "performance.exitMach",        "performance.cfVac",
        "geometry.throatDiameterM",       "geometry.exitDiameterM",      "summary.chamberState.gamma",
        "summary.chamberState.densityKgM3", "summary.throatState.mach",  "summary.exitState.pressurePa",
        "summary.warningCount",           "summary.fidelityCode",        "injector.momentumRatio",
        "injector.oxidizer.orificeFlowResidual", "feed.requiredTankPressurePa", "thermal.totalHeatLoadW",
        "summary.cfdValidStationCount",   "performance.totalMassFlowKgS"};
    QByteArray text = R"({"project": {"oxidizer": "LOX", "fuel": "RP-1", "mixtureRatio": 2.2, "chamberPressurePa": 2e6}, "checks": [)";
    for (std::size_t i = 0; i < std::size(metrics); ++i)
        text += QByteArray(i ? "," : "") + R"({"metric": ")" + metrics[i] + R"(", "expected": 1, "relativeTolerance": 10})";
    return text + "]}";
}

void BM_LoadAndLint100Cases(benchmark::State& state)
{
    QTemporaryDir dir;
    const QStringList authored = QDir(kCases).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (int i = 0; i < 100 && !authored.isEmpty(); ++i)
        QFile::copy(QDir(kCases).filePath(authored[i % authored.size()]),
                    QDir(dir.path()).filePath(QStringLiteral("%1.json").arg(i, 3, 10, QLatin1Char('0'))));
    for (auto _ : state)
        benchmark::DoNotOptimize(lintValidationFolder(dir.path()));
}
BENCHMARK(BM_LoadAndLint100Cases)->Unit(benchmark::kMillisecond);

void BM_LiquidCaseOf20Checks(benchmark::State& state)
{
    ValidationCase loaded;
    QString error;
    validationCaseFromBytes(liquidCaseText(), QStringLiteral("liquid.json"), loaded, error);
    double solveMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(solveEngine(loaded.project, nullptr, nullptr));
        const auto solved = std::chrono::steady_clock::now();
        QStringList lines;
        bool passed = false;
        runValidationCase(loaded, lines, passed, error);
        const auto done = std::chrono::steady_clock::now();
        solveMs += std::chrono::duration<double, std::milli>(solved - start).count();
        state.SetIterationTime(std::chrono::duration<double>(done - solved).count());
    }
    // The case time includes its own solve: the figure beyond it is the case time less the solve.
    state.counters["solve_ms"] = benchmark::Counter(solveMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LiquidCaseOf20Checks)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DispatchAtTheEndOfTheFamilyTable(benchmark::State& state)
{
    ValidationCase source;
    ValidationCaseRun run;
    run.source = &source;
    run.result.burn.curve.timeS = {0.0, 1.0};
    const QString metric = QStringLiteral("burn.curveImpulseVacNs");  // past every family prefix
    for (auto _ : state) {
        double actual = 0.0;
        benchmark::DoNotOptimize(resolveValidationMetric(run, metric, actual));
        benchmark::DoNotOptimize(actual);
    }
}
BENCHMARK(BM_DispatchAtTheEndOfTheFamilyTable)->Unit(benchmark::kMicrosecond);

QString familyOf(const QString& metric)
{
    const qsizetype dot = metric.indexOf(QLatin1Char('.'));
    return dot < 0 ? metric : metric.left(dot);
}

void BM_AuthoredSuiteWithout3dAndDispersion(benchmark::State& state)
{
    const QStringList files = QDir(kCases).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    std::map<QString, double> familySeconds;
    for (auto _ : state) {
        familySeconds.clear();
        for (const QString& name : files) {
            ValidationCase loaded;
            QString error;
            if (!loadValidationCase(QDir(kCases).filePath(name), loaded, error) || !loaded.aero3d.isEmpty())
                continue;
            bool dispersion = false;
            for (const ValidationCheck& check : loaded.checks)
                dispersion = dispersion || check.metric.startsWith(QLatin1String("dispersion."));
            if (dispersion)
                continue;
            QStringList lines;
            bool passed = false;
            const auto start = std::chrono::steady_clock::now();
            runValidationCase(loaded, lines, passed, error);
            // A case's time goes to the family of its first check, which is what the case is about.
            familySeconds[familyOf(loaded.checks.front().metric)] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    for (const auto& [family, seconds] : familySeconds)
        state.counters[(family + QStringLiteral("_s")).toStdString()] =
            benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AuthoredSuiteWithout3dAndDispersion)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace thlm

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
