#include "motors/solid/port_table.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A custom outline of n points: a circle of radius base with a ripple of the given waves.
thlm::SolidGrainSegment rippledOutline(int n, double base, double ripple, int waves)
{
    thlm::SolidGrainSegment s;
    s.port = thlm::SolidPortKind::Custom;
    s.outerDiameterM = 0.1;
    s.lengthM = 0.1;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * kPi * k / n;
        const double r = base + ripple * std::sin(waves * t);
        s.portPolygonM.append(QPointF(r * std::cos(t), r * std::sin(t)));
    }
    return s;
}

void expectValid(benchmark::State& state, const thlm::SolidPortTable& table)
{
    if (!table.message.isEmpty())
        state.SkipWithError(table.message.toStdString().c_str());
}

// A BATES core (a plain circle) traced as a 360-point outline over the whole cross-section.
void BM_PortTableBatesCore(benchmark::State& state)
{
    const thlm::SolidGrainSegment s = rippledOutline(360, 0.02, 0.0, 0);
    for (auto _ : state) {
        const thlm::SolidPortTable t = thlm::computeSolidPortTable(s, thlm::kSolidPortTableCells);
        expectValid(state, t);
        benchmark::DoNotOptimize(t.endWebM);
    }
}
BENCHMARK(BM_PortTableBatesCore)->Unit(benchmark::kMillisecond);

void BM_PortTableSixPointStar(benchmark::State& state)
{
    thlm::SolidGrainSegment s;
    s.port = thlm::SolidPortKind::Star;
    s.outerDiameterM = 0.1;
    s.coreDiameterM = 0.02;
    s.portTipDiameterM = 0.05;
    s.portPoints = 6;
    for (auto _ : state) {
        const thlm::SolidPortTable t = thlm::computeSolidPortTable(s, thlm::kSolidPortTableCells);
        expectValid(state, t);
        benchmark::DoNotOptimize(t.endWebM);
    }
}
BENCHMARK(BM_PortTableSixPointStar)->Unit(benchmark::kMillisecond);

void BM_PortTableCustom5000Points(benchmark::State& state)
{
    const thlm::SolidGrainSegment s = rippledOutline(5000, 0.02, 0.006, 12);
    for (auto _ : state) {
        const thlm::SolidPortTable t = thlm::computeSolidPortTable(s, thlm::kSolidPortTableCells);
        expectValid(state, t);
        benchmark::DoNotOptimize(t.endWebM);
    }
}
BENCHMARK(BM_PortTableCustom5000Points)->Unit(benchmark::kMillisecond);

} // namespace
