// The first-pass solve of the reference engine on each thermochemistry source, a 40 by 40 study
// map of first-pass solves, and the coupled solve.
#include "engine/coupled_solver.h"
#include "engine/liquid_solver.h"
#include "project/project_data.h"

#include <benchmark/benchmark.h>

using namespace thlm;

namespace {

// Solves a default project with just the thermochemistry source changed, so that differences
// between the three first-pass timings come from the source.
void firstPass(benchmark::State& state, ThermoModelSelection selection)
{
    ProjectData project;
    project.thermoModelSelection = selection;
    // A new Solver is built in each iteration. Its construction is part of the time, and nothing
    // kept inside the object carries over to the next solve.
    for (auto _ : state)
        benchmark::DoNotOptimize(Solver().solve(project, nullptr));
}

void BM_FirstPassEquilibrium(benchmark::State& state) { firstPass(state, ThermoModelSelection::ChemicalEquilibrium); }
void BM_FirstPassTables(benchmark::State& state) { firstPass(state, ThermoModelSelection::TabulatedCea); }
void BM_FirstPassScreening(benchmark::State& state) { firstPass(state, ThermoModelSelection::EnhancedFallback); }

// A chamber-pressure by mixture-ratio map of 1,600 first-pass solves on chemical equilibrium.
void BM_StudyMap40x40(benchmark::State& state)
{
    ProjectData project;
    project.thermoModelSelection = ThermoModelSelection::ChemicalEquilibrium;
    // One iteration is the whole map, so the reported time covers 1,600 solves: 80 ms would mean
    // 50 microseconds per solve.
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) {
            // Pressure runs from 5e5 Pa to 5e5 + 39 * 5e4 = 2.45e6 Pa in the outer loop, so 40
            // solves in a row share one pressure.
            project.chamberPressurePa = 5e5 + i * 5e4;
            for (int j = 0; j < 40; ++j) {
                // Mixture ratio runs from 1.0 to 1.0 + 39 * 0.03 = 2.17 and starts again at 1.0
                // for the next pressure.
                project.mixtureRatio = 1.0 + j * 0.03;
                benchmark::DoNotOptimize(Solver().solve(project, nullptr));
            }
        }
    }
}

// Times the coupled solver on the default project. The project is set to the coupled mode as well,
// although CoupledSolver is called directly, and the fidelity is the one setting that differs
// between the two callers.
void coupled(benchmark::State& state, CoupledThermoFidelity fidelity)
{
    ProjectData project;
    project.solveMode = SolveMode::CoupledSteadyState;
    project.coupledThermoFidelity = fidelity;
    for (auto _ : state)
        benchmark::DoNotOptimize(CoupledSolver().solve(project, nullptr, nullptr));
}

void BM_CoupledEquilibrium(benchmark::State& state) { coupled(state, CoupledThermoFidelity::HighFidelityEquilibrium); }
void BM_CoupledTables(benchmark::State& state) { coupled(state, CoupledThermoFidelity::EmbeddedTable); }

}  // namespace

BENCHMARK(BM_FirstPassEquilibrium)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstPassTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstPassScreening)->Unit(benchmark::kMicrosecond);
// Milliseconds suit the map because one iteration holds 1,600 solves, while the single first-pass
// solves above are shown in microseconds.
BENCHMARK(BM_StudyMap40x40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoupledEquilibrium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoupledTables)->Unit(benchmark::kMillisecond);
