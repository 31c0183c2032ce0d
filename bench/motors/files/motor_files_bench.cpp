#include "motors/files/dxf_outline.h"
#include "motors/files/motor_file_reader.h"
#include "motors/files/rasp_writer.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// A solved-motor-like curve: a rise, a slow regressive fall and a tail-off, with no straight parts.
thlm::BurnHistory smoothHistory(int points)
{
    thlm::BurnHistory h;
    h.valid = true;
    for (int i = 0; i < points; ++i) {
        const double t = 3.0 * i / (points - 1);
        const double f = t < 2.8 ? 900.0 * (1.0 - std::exp(-20.0 * t)) * (1.0 - 0.1 * t) : 0.0;
        h.curve.timeS.push_back(t);
        h.curve.thrustVacN.push_back(f);
        h.curve.thrustAmbientN.push_back(f);
    }
    return h;
}

void thinBurnCurveTo32Points(benchmark::State& state)
{
    const thlm::BurnHistory h = smoothHistory(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::raspPoints(h, false, 32));
}
BENCHMARK(thinBurnCurveTo32Points)->Arg(1000)->Arg(20000);

QString ringDrawing(int segments)
{
    QStringList lines = {"0", "SECTION", "2", "ENTITIES", "0", "CIRCLE", "10", "0", "20", "0", "40", "40"};
    // The port as many short lines, the way some CAD exports write a curve.
    for (int k = 0; k < segments; ++k) {
        const double a0 = 2.0 * std::numbers::pi * k / segments;
        const double a1 = 2.0 * std::numbers::pi * (k + 1) / segments;
        lines << "0" << "LINE" << "10" << QString::number(15 * std::cos(a0), 'g', 17) << "20"
              << QString::number(15 * std::sin(a0), 'g', 17) << "11" << QString::number(15 * std::cos(a1), 'g', 17)
              << "21" << QString::number(15 * std::sin(a1), 'g', 17);
    }
    lines << "0" << "ENDSEC" << "0" << "EOF";
    return lines.join('\n');
}

void readDxfPortOfLines(benchmark::State& state)
{
    const QString text = ringDrawing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::readDxfOutline(text, std::numbers::pi / 90.0));
}
BENCHMARK(readDxfPortOfLines)->Arg(360)->Arg(5000);

void readRaspFile(benchmark::State& state)
{
    QString text = "; bench\nM1000 75 500 P 2.0 4.0 Maker\n";
    for (int i = 1; i <= state.range(0); ++i)
        text += QStringLiteral("   %1 %2\n").arg(i * 0.001).arg(500.0 + (i % 7));
    text += QStringLiteral("   %1 0\n").arg((state.range(0) + 1) * 0.001);
    for (auto _ : state) {
        QStringList problems;
        benchmark::DoNotOptimize(thlm::readMotorFile(text, "eng", "bench.eng", problems));
    }
}
BENCHMARK(readRaspFile)->Arg(100)->Arg(10000);

}  // namespace
