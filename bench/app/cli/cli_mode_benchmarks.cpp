// The mode chain's own costs: finding the mode in the table, reading a ranged option, and a whole
// process from start to exit for the earliest mode and for a stand-in.
#include "app/cli/cli_modes.h"
#include "app/modekit/cli_options.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Twenty arguments of a long study line; the mode option comes last, so every entry before it is
// tested against all twenty.
QStringList studyArguments(const QString& mode)
{
    QStringList arguments{QStringLiteral("thrustloom")};
    for (int i = 0; i < 9; ++i)
        arguments << QStringLiteral("--option-%1").arg(i) << QString::number(i);
    arguments << mode;
    return arguments;
}

void BM_FindModeLastInTable(benchmark::State& state)
{
    const QStringList arguments = studyArguments(QStringLiteral("--validate-suite"));
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::findCliMode(thlm::cliModeTable(), arguments));
}
BENCHMARK(BM_FindModeLastInTable);

void BM_FindNoMode(benchmark::State& state)
{
    const QStringList arguments = studyArguments(QStringLiteral("--no-such-mode"));
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::findCliMode(thlm::cliModeTable(), arguments));
}
BENCHMARK(BM_FindNoMode);

void BM_ParseRangedDouble(benchmark::State& state)
{
    const QStringList arguments = studyArguments(QStringLiteral("--final-time")) << QStringLiteral("0.0025");
    QString error;
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::parseRangedOption(arguments, error, QStringLiteral("--final-time"), 0.001, 1e-9, 10.0));
}
BENCHMARK(BM_ParseRangedDouble);

void BM_ParseRangedIntegerRefused(benchmark::State& state)
{
    const QStringList arguments = studyArguments(QStringLiteral("--fps")) << QStringLiteral("abc");
    QString error;
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::parseRangedOption(arguments, error, QStringLiteral("--fps"), std::int64_t{30},
                                                         std::int64_t{1}, std::int64_t{120}));
}
BENCHMARK(BM_ParseRangedIntegerRefused);

void runProcess(benchmark::State& state, const QString& option)
{
    // A home of its own: every mode after the first group makes the data directory.
    const QTemporaryDir home;
    for (auto _ : state) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(THLM_APP_BINARY), {option});
        process.waitForFinished(30000);
        benchmark::DoNotOptimize(process.exitCode());
    }
}

void BM_ProcessVersion(benchmark::State& state)
{
    runProcess(state, QStringLiteral("--version"));
}
BENCHMARK(BM_ProcessVersion)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProcessStandIn(benchmark::State& state)
{
    runProcess(state, QStringLiteral("--flowfield-selftest"));
}
BENCHMARK(BM_ProcessStandIn)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
