#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/hybrid/hybrid_sizing.h"
#include "tests/motors/hybrid/hybrid_test_projects.h"

#include <benchmark/benchmark.h>

namespace {

// The example motor a new hybrid project gets, fed in the given way with a feed sized for it: the
// same projects the tests solve.
thlm::ProjectData exampleMotor(thlm::HybridFeedMode mode)
{
    return thlm::test::exampleHybridProject(mode);
}

void solveExample(benchmark::State& state)
{
    const auto mode = static_cast<thlm::HybridFeedMode>(state.range(0));
    const thlm::ProjectData project = exampleMotor(mode);
    for (auto _ : state) {
        thlm::EngineSolveResult r = thlm::solveHybridMotor(project);
        if (r.summary.fidelity == thlm::ResultFidelity::Invalid)
            state.SkipWithError("the example did not solve");
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(thlm::hybridFeedModeToString(mode).toStdString());
}
BENCHMARK(solveExample)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void sizeExample(benchmark::State& state)
{
    const auto mode = static_cast<thlm::HybridFeedMode>(state.range(0));
    thlm::ProjectData project = exampleMotor(mode);
    for (auto _ : state) {
        thlm::HybridSizingResult s = thlm::sizeHybridMotor(project);
        if (!s.ok)
            state.SkipWithError(s.message.toStdString().c_str());
        benchmark::DoNotOptimize(s);
    }
    state.SetLabel(thlm::hybridFeedModeToString(mode).toStdString());
}
BENCHMARK(sizeExample)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
