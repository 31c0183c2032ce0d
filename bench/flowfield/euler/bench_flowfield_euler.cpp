// The steady Euler march: cell updates per second of the reference nozzle at 160 x 80 cells, first
// and second order, serial and on 8 threads, the fine-mesh plume preset on 8 threads, and the cost
// of one fan-out of the worker group against starting threads per loop.
#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/euler/euler_parallel.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "project/project_data.h"

#include <benchmark/benchmark.h>

namespace {

// The project stays at its defaults, and the other four members are derived from it in
// referenceCase, so the whole case follows from the default engine.
struct Case {
    thlm::ProjectData project;
    thlm::EngineSolveResult result;
    thlm::NozzleContourSpec contour;
    thlm::EngineProfile profile;
    thlm::FlowfieldSolution reference;
};

// Solves the engine once, on the first call, and hands out the same object afterwards. The
// benchmarks reach it before their timed loops, so the engine solve is not part of any reported
// time.
const Case& referenceCase()
{
    static const Case c = [] {
        Case k;
        // The order matters: the contour and the profile need the solved result, and the quasi-1D
        // reference needs the profile as well.
        k.result = thlm::Solver().solve(k.project, nullptr);
        k.contour = thlm::nozzleContourSpec(k.project, k.result);
        k.profile = thlm::buildEngineProfile(k.project, k.result);
        k.reference = thlm::generateQuasi1DFlowfield(k.project, k.result, k.profile, {});
        return k;
    }();
    return c;
}

const thlm::FlowfieldMesh& nozzleMesh()
{
    // Built on first use and then shared by the first- and second-order cases, so both march on
    // the same cells and mesh generation stays out of their times.
    static const thlm::FlowfieldMesh mesh = [] {
        thlm::FlowfieldMeshSettings s;
        s.axialCells = 160;
        s.radialCells = 80;
        return thlm::generateAxisymmetricMesh(referenceCase().contour, referenceCase().profile, s);
    }();
    return mesh;
}

const thlm::FlowfieldMesh& fineMeshPlume()
{
    static const thlm::FlowfieldMesh mesh = [] {
        thlm::FlowfieldMeshSettings s =
            thlm::flowfieldPlumeDomainPresetConfig(thlm::FlowfieldPlumeDomainPreset::FineMeshPlume, 3.0, 1.0).settings;
        return thlm::generateAxisymmetricMesh(referenceCase().contour, referenceCase().profile, s);
    }();
    return mesh;
}

// A fixed number of iterations: no convergence or stagnation stop.
void marchBenchmark(benchmark::State& state, const thlm::FlowfieldMesh& mesh, thlm::EulerAccuracy accuracy,
                    int iterations, double ambientPa)
{
    // Gas and inflow settings start from the quasi-1D reference. The lines below override what the
    // benchmark has to control, so they must come after this call.
    thlm::EulerSolverSettings s = thlm::eulerSettingsFromQuasi1D(referenceCase().reference);
    s.maxIterations = iterations;
    // Positive but far below any residual that rounding in doubles leaves in practice, so
    // maxIterations decides the length of the run.
    s.tolerance = 1e-300;
    s.stagnationPolicy = thlm::EulerStagnationPolicy::Disabled;
    s.accuracy = accuracy;
    s.ambientPressurePa = ambientPa;
    // Ambient temperature is set only together with an ambient pressure: the nozzle cases pass 0
    // Pa and get 0 K, the plume case passes 101325 Pa and gets 288.15 K.
    s.ambientTemperatureK = ambientPa > 0.0 ? 288.15 : 0.0;
    const auto threads = static_cast<unsigned>(state.range(0));
    // The benchmark argument is the thread count: 1 selects the serial backend, 8 the parallel
    // one, and the same number is passed to the solver below.
    s.backend = threads > 1 ? thlm::EulerExecutionBackend::ParallelCpu : thlm::EulerExecutionBackend::SerialCpu;
    double updates = 0.0;
    thlm::EulerSolveProfile profile;
    for (auto _ : state) {
        const thlm::EulerSolverResult r = thlm::solveEuler(mesh, referenceCase().reference, s, {threads, false});
        if (!r.marched)
            state.SkipWithError("march did not run");
        // Counts the iterations the solver reports, not those requested, so an early stop would
        // not inflate the rate. A full nozzle run of 2000 iterations on 12,800 cells adds 25.6
        // million updates.
        updates += static_cast<double>(r.residualHistory.iterations) * static_cast<double>(mesh.cells.size());
        // Overwritten on each pass, so the ms counters describe the last solve and are not
        // averages. With Iterations(1) that is the only solve.
        profile = r.profile;
    }
    state.counters["cells"] = static_cast<double>(mesh.cells.size());
    // kIsRate divides the total by the elapsed time. The registrations use real time, because CPU
    // time of the calling thread would miss the work done on the other threads.
    state.counters["cell_updates_per_s"] = benchmark::Counter(updates, benchmark::Counter::kIsRate);
    state.counters["ms_flux"] = profile.faceFluxLoopMs;
    state.counters["ms_primitive"] = profile.primitiveConversionMs;
    state.counters["ms_rhs_update"] = profile.rhsAccumulationMs;
    state.counters["ms_residual"] = profile.residualCalculationMs;
    state.counters["ms_gradient"] = profile.gradientReconstructionMs;
    state.counters["ms_post"] = profile.visualizationExtractionMs + profile.wallOutputMs;
}

void BM_EulerFirstOrder160x80(benchmark::State& state)
{
    marchBenchmark(state, nozzleMesh(), thlm::EulerAccuracy::FirstOrder, 2000, 0.0);
}
// One benchmark iteration is already a march of up to 2000 steps, so it is not repeated. The two
// arguments give the serial and the 8-thread run.
BENCHMARK(BM_EulerFirstOrder160x80)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EulerSecondOrder160x80(benchmark::State& state)
{
    marchBenchmark(state, nozzleMesh(), thlm::EulerAccuracy::SecondOrderMuscl, 2000, 0.0);
}
BENCHMARK(BM_EulerSecondOrder160x80)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EulerFineMeshPlume(benchmark::State& state)
{
    marchBenchmark(state, fineMeshPlume(), thlm::EulerAccuracy::FirstOrder, 300, 101325.0);
}
BENCHMARK(BM_EulerFineMeshPlume)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One loop of 12,800 items with an empty body: the price of a fan-out by itself.
template <typename FanOut>
void dispatchBenchmark(benchmark::State& state)
{
    // Constructed before the timed loop, so set-up done in the constructor is excluded and only
    // the cost of each parallelForCells call is measured. Both fan-out types must offer this
    // constructor and call.
    FanOut fan(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fan.parallelForCells(12800, [](int k, int first, int last) {
            // Combines all three arguments into a value the compiler must keep; otherwise it could
            // remove the body and perhaps the loop around it.
            int span = k + last - first;
            benchmark::DoNotOptimize(span);
        });
    }
}

void BM_DispatchWorkerGroup(benchmark::State& state)
{
    dispatchBenchmark<thlm::EulerWorkerGroup>(state);
}
BENCHMARK(BM_DispatchWorkerGroup)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DispatchSpawnPerLoop(benchmark::State& state)
{
    dispatchBenchmark<thlm::EulerSpawnFanOut>(state);
}
BENCHMARK(BM_DispatchSpawnPerLoop)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
