#include "motors/solid/solid_motor_solve.h"
#include "project/project_data.h"

#include <benchmark/benchmark.h>

namespace {

// The whole solve of the example motor a new solid project gets (two BATES grains, ignition and
// tail-off on).
void BM_SolidSolveExampleMotor(benchmark::State& state)
{
    thlm::ProjectData project;
    project.engineType = thlm::EngineType::Solid;
    project.solid = thlm::exampleSolidMotorInputs();
    for (auto _ : state) {
        const thlm::EngineSolveResult result = thlm::solveSolidMotor(project);
        if (!result.burn.valid)
            state.SkipWithError("the example motor did not solve");
        benchmark::DoNotOptimize(result.burn.totalImpulseVacNS);
    }
}
BENCHMARK(BM_SolidSolveExampleMotor)->Unit(benchmark::kMillisecond);

} // namespace
