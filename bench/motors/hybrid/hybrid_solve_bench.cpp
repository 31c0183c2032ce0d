#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/hybrid/hybrid_sizing.h"

#include <benchmark/benchmark.h>

namespace {

// The example motor a new hybrid project gets, fed in the given way with a feed sized for it.
thlm::ProjectData exampleMotor(thlm::HybridFeedMode mode)
{
    thlm::ProjectData p;
    p.engineType = thlm::EngineType::Hybrid;
    p.hybrid = thlm::exampleHybridMotorInputs();
    thlm::HybridFeedInputs& f = p.hybrid.feed;
    f.mode = mode;
    switch (mode) {
    case thlm::HybridFeedMode::NitrousBlowdown:
    case thlm::HybridFeedMode::PressurizedLiquid:
        f.tankVolumeM3 = 0.0012;
        f.tankLiquidFraction = 0.8;
        f.tankTemperatureK = 293.15;
        f.injectorDischargeCoefficient = 0.66;
        f.injectorOrificeCount = 1;
        f.injectorOrificeDiameterM = mode == thlm::HybridFeedMode::NitrousBlowdown ? 0.0016 : 0.0012;
        f.supplyPressurePa = mode == thlm::HybridFeedMode::PressurizedLiquid ? 6.0e6 : 0.0;
        break;
    case thlm::HybridFeedMode::RegulatedGas:
        p.hybrid.oxidizer = QStringLiteral("GOX");
        p.hybrid.regressionLaw.builtInId = QStringLiteral("HTPB-O2-GEORGE");
        f.supplyPressurePa = 6.0e6;
        f.supplyTemperatureK = 293.15;
        f.injectorDischargeCoefficient = 0.8;
        f.injectorOrificeCount = 1;
        f.injectorOrificeDiameterM = 0.003;
        break;
    case thlm::HybridFeedMode::PrescribedFlow:
        break;
    }
    return p;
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
