#include "chem/propellant_cards.h"
#include "chem/rocket_performance.h"

#include <benchmark/benchmark.h>

namespace {

using namespace thlm::chem;

RocketInput pair(const char* oxidizer, const char* fuel, double ratio, bool frozen)
{
    RocketInput in;
    in.oxidizer = oxidizerCard(QString::fromLatin1(oxidizer)).components;
    in.fuel = fuelCard(QString::fromLatin1(fuel)).components;
    in.mixtureRatio = ratio;
    in.chamberPressurePa = 68.0e5;
    in.areaRatio = 40.0;
    in.frozen = frozen;
    return in;
}

// One rocket problem: chamber, throat and exit at area ratio 40, with transport at the stations.
// Solved again and again, each chamber starts from the answer before, as in a study of nearby
// points; the cold-start and neighbour benchmarks below show the other ends.
void runCase(benchmark::State& state, const RocketInput& in)
{
    NasaDatabase::instance(); // parse the data outside the timing
    for (auto _ : state) {
        RocketResult r = rocketPerformance(in);
        if (!r.ok)
            state.SkipWithError(r.error.toStdString().c_str());
        benchmark::DoNotOptimize(r);
    }
}

void BM_ShiftingLoxRp1(benchmark::State& s) { runCase(s, pair("LOX", "RP1", 2.6, false)); }
void BM_ShiftingN2o4Mmh(benchmark::State& s) { runCase(s, pair("N2O4", "MMH", 2.0, false)); }
void BM_ShiftingLoxLh2(benchmark::State& s) { runCase(s, pair("LOX", "LH2", 6.0, false)); }
void BM_FrozenLoxRp1(benchmark::State& s) { runCase(s, pair("LOX", "RP1", 2.6, true)); }
// The same problems without the station transport properties (NASA CEA's default output).
void runWithoutTransport(benchmark::State& s, RocketInput in)
{
    in.computeTransport = false;
    runCase(s, in);
}
void BM_ShiftingLoxRp1NoTransport(benchmark::State& s) { runWithoutTransport(s, pair("LOX", "RP1", 2.6, false)); }
void BM_ShiftingN2o4MmhNoTransport(benchmark::State& s) { runWithoutTransport(s, pair("N2O4", "MMH", 2.0, false)); }

// The first problem of a thread, or one asked to start cold: the chamber from the 3800 K estimate.
void BM_ShiftingLoxRp1ColdStart(benchmark::State& s)
{
    RocketInput in = pair("LOX", "RP1", 2.6, false);
    in.coldStart = true;
    runCase(s, in);
}
// A walk over O/F 2.4 to 2.8 and back in steps of 0.02, each chamber starting from its neighbour's
// answer, as a study does; time per problem.
void BM_ShiftingLoxRp1Neighbours(benchmark::State& state)
{
    RocketInput in = pair("LOX", "RP1", 2.6, false);
    NasaDatabase::instance();
    int step = 0;
    for (auto _ : state) {
        const int k = step++ % 40;
        in.mixtureRatio = 2.4 + 0.02 * (k < 20 ? k : 40 - k);
        RocketResult r = rocketPerformance(in);
        if (!r.ok)
            state.SkipWithError(r.error.toStdString().c_str());
        benchmark::DoNotOptimize(r);
    }
}

} // namespace

BENCHMARK(BM_ShiftingLoxRp1ColdStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftingLoxRp1Neighbours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftingLoxRp1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftingN2o4Mmh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftingLoxLh2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrozenLoxRp1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftingLoxRp1NoTransport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftingN2o4MmhNoTransport)->Unit(benchmark::kMicrosecond);
