// The laminar and Spalart-Allmaras viscous marches: cell updates per second of the reference nozzle at 160 x 80 cells with
// wall refinement 6, 500 iterations, serial and on several threads, with the section profile that
// shows the serial share of the gradients and the heap allocations per iteration.
#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "project/project_data.h"

#include "bench_allocation_count.h"
#include "reference_nozzle_case.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using ViscousCase = thlm::bench::ReferenceNozzleCase;

// Times full viscous solves, laminar and Spalart-Allmaras, for one, three and eight threads. The
// two benchmarks differ only in the model they pass to runViscousMarch, which sets up the shared
// nozzle case, solves it and reports throughput, allocations and the solver's section times. Since
// all else is equal, the gap between the two shows what the turbulence model adds.
const ViscousCase& viscousCase() { return thlm::bench::referenceNozzleCase(); }

void runViscousMarch(benchmark::State& state, thlm::FlowfieldTurbulenceModel model)
{
    const ViscousCase& c = viscousCase();
    thlm::EulerSolverSettings s = thlm::eulerSettingsFromQuasi1D(c.reference);
    s.maxIterations = 500;
    // Together with the disabled stagnation policy this keeps convergence from ending a run early,
    // so each should do the same 500 iterations.
    s.tolerance = 1e-300;
    s.stagnationPolicy = thlm::EulerStagnationPolicy::Disabled;
    s.viscous = true;
    s.transport = thlm::buildViscousTransportModel(c.result, 0.66);
    s.turbulenceModel = model;
    // The benchmark argument is the thread count; it selects the backend and is also passed to
    // solveEuler.
    const auto threads = static_cast<unsigned>(state.range(0));
    s.backend = threads > 1 ? thlm::EulerExecutionBackend::ParallelCpu : thlm::EulerExecutionBackend::SerialCpu;
    double updates = 0.0;
    thlm::EulerSolveProfile profile;
    const thlm::bench::AllocationCount before = thlm::bench::allocationCount();
    for (auto _ : state) {
        const thlm::EulerSolverResult r = thlm::solveEuler(c.mesh, c.reference, s, {threads, false});
        // A solve that did not march has no iterations worth timing, so it is reported as an
        // error.
        if (!r.marched)
            state.SkipWithError("march did not run");
        updates += static_cast<double>(r.residualHistory.iterations) * static_cast<double>(c.mesh.cells.size());
        profile = r.profile;
    }
    state.counters["cell_updates_per_s"] = benchmark::Counter(updates, benchmark::Counter::kIsRate);
    // Per march iteration, the solve's set-up and result included.
    const thlm::bench::AllocationCount made = thlm::bench::allocationsSince(before);
    // Recovers the iteration count from the cell updates, 500 for a full run, and is held at 1 or
    // more so the divisions below stay defined.
    const double iterations = std::max(updates / static_cast<double>(c.mesh.cells.size()), 1.0);
    state.counters["allocs_per_iteration"] = static_cast<double>(made.allocations) / iterations;
    state.counters["alloc_bytes_per_iteration"] = static_cast<double>(made.bytes) / iterations;
    // The section times come from the profile of the last solve. Comparing them between thread
    // counts shows which sections get faster and which stay serial.
    state.counters["ms_flux"] = profile.faceFluxLoopMs;
    state.counters["ms_viscous"] = profile.viscousFluxMs;
    state.counters["ms_primitive"] = profile.primitiveConversionMs;
    state.counters["ms_rhs_update"] = profile.rhsAccumulationMs;
    state.counters["ms_residual"] = profile.residualCalculationMs;
    state.counters["ms_turbulence"] = profile.turbulenceCouplingMs;
}

void BM_LaminarViscous160x80(benchmark::State& state)
{
    runViscousMarch(state, thlm::FlowfieldTurbulenceModel::None);
}
// A solve is long enough to be timed once, and wall-clock time is what shows the gain from more
// threads.
BENCHMARK(BM_LaminarViscous160x80)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SaViscous160x80(benchmark::State& state)
{
    runViscousMarch(state, thlm::FlowfieldTurbulenceModel::SpalartAllmaras);
}
BENCHMARK(BM_SaViscous160x80)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
