// The k-omega SST march: cell updates per second of the reference nozzle at 160 x 80 cells with
// wall refinement 6, 500 iterations, serial and on several threads, with the section profile that
// shows the serial share of the turbulence step; and the SST step alone on the same mesh. Each
// reports the heap allocations it makes per iteration or step.
#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "flowfield/mesh/wall_distance.h"
#include "project/project_data.h"

#include "bench_allocation_count.h"
#include "reference_nozzle_case.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using SstCase = thlm::bench::ReferenceNozzleCase;

// Times the k-omega SST model in two ways: inside a full steady solve, and as a single step on a
// prepared field. Both take the mesh, reference and engine result from the shared nozzle case and
// their settings from sstSettings. The march counts the iterations the solver reports and breaks
// its time down by the solver's own profile. The step benchmark computes gradients, wall distances
// and start fields before timing, then calls advanceKOmegaSstEquation in the loop.
const SstCase& sstCase() { return thlm::bench::referenceNozzleCase(); }

thlm::EulerSolverSettings sstSettings(const SstCase& c)
{
    thlm::EulerSolverSettings s = thlm::eulerSettingsFromQuasi1D(c.reference);
    s.maxIterations = 500;
    // A tolerance this small is practically out of reach, and the stagnation policy is off as
    // well, so neither should end the march before its 500 iterations. That keeps runs with
    // different thread counts comparable.
    s.tolerance = 1e-300;
    s.stagnationPolicy = thlm::EulerStagnationPolicy::Disabled;
    s.viscous = true;
    s.transport = thlm::buildViscousTransportModel(c.result, 0.66);
    s.turbulenceModel = thlm::FlowfieldTurbulenceModel::KOmegaSst;
    return s;
}

void BM_SstMarch160x80(benchmark::State& state)
{
    const SstCase& c = sstCase();
    thlm::EulerSolverSettings s = sstSettings(c);
    const auto threads = static_cast<unsigned>(state.range(0));
    // An argument of 1 picks the serial backend; 3 and 8 pick the parallel one with that many
    // threads.
    s.backend = threads > 1 ? thlm::EulerExecutionBackend::ParallelCpu : thlm::EulerExecutionBackend::SerialCpu;
    double updates = 0.0;
    thlm::EulerSolveProfile profile;
    const thlm::bench::AllocationCount before = thlm::bench::allocationCount();
    for (auto _ : state) {
        const thlm::EulerSolverResult r = thlm::solveEuler(c.mesh, c.reference, s, {threads, false});
        // Checks that the solver marched and really used SST, so that a run with another model is
        // reported as an error instead of passing for an SST timing.
        if (!r.marched || r.turbulenceModelUsed != thlm::FlowfieldTurbulenceModel::KOmegaSst)
            state.SkipWithError("the SST march did not run");
        // Counts the iterations reported by the solver, not the limit: 500 iterations on 12,800
        // cells make 6.4 million updates.
        updates += static_cast<double>(r.residualHistory.iterations) * static_cast<double>(c.mesh.cells.size());
        // Overwritten by each solve, so the ms counters describe the last one; with Iterations(1)
        // below that is the only one.
        profile = r.profile;
    }
    state.counters["cell_updates_per_s"] = benchmark::Counter(updates, benchmark::Counter::kIsRate);
    // Per march iteration, the solve's set-up and result included.
    const thlm::bench::AllocationCount made = thlm::bench::allocationsSince(before);
    // Dividing by the cell count turns updates back into iterations: 6.4 million over 12,800 is
    // 500. The floor of 1 avoids a division by zero when no iteration was made.
    const double iterations = std::max(updates / static_cast<double>(c.mesh.cells.size()), 1.0);
    state.counters["allocs_per_iteration"] = static_cast<double>(made.allocations) / iterations;
    state.counters["alloc_bytes_per_iteration"] = static_cast<double>(made.bytes) / iterations;
    state.counters["ms_flux"] = profile.faceFluxLoopMs;
    state.counters["ms_viscous"] = profile.viscousFluxMs;
    state.counters["ms_turbulence"] = profile.turbulenceCouplingMs;
    state.counters["ms_primitive"] = profile.primitiveConversionMs;
    state.counters["ms_rhs_update"] = profile.rhsAccumulationMs;
    state.counters["ms_residual"] = profile.residualCalculationMs;
}
// One solve already holds 500 iterations, so a single repetition is enough. Real time is needed
// because work spread over threads does not show properly in the CPU time of the calling thread.
BENCHMARK(BM_SstMarch160x80)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One SST step on the initial field of the same mesh.
void BM_SstStep160x80(benchmark::State& state)
{
    const SstCase& c = sstCase();
    const thlm::EulerSolverSettings s = sstSettings(c);
    const thlm::EulerConnectivity conn = thlm::buildEulerConnectivity(c.mesh);
    const thlm::WallDistanceField wall = thlm::computeWallDistances(c.mesh);
    const thlm::EulerSolverResult init = thlm::initializeEulerSolver(c.mesh, c.reference, s);
    const std::size_t n = c.mesh.cells.size();
    std::vector<thlm::EulerPrimitiveState> W(n);
    std::vector<double> area(n), radius(n), volume(n), spec(n, 1e6);
    for (std::size_t i = 0; i < n; ++i) {
        W[i] = thlm::conservedToPrimitive(init.cellStates[i], s.gamma);
        area[i] = c.mesh.cells[i].area;
        radius[i] = c.mesh.cells[i].r;
        // Volume per radian, as for the axisymmetric cells of the mesh; the step takes the radius
        // as its own array too.
        volume[i] = area[i] * radius[i];
    }
    std::vector<thlm::Vec2> gux, gur, gT;
    // Needs W and area filled for all cells. The gradients stay fixed afterwards, since the loop
    // advances only the turbulence equations.
    thlm::greenGaussViscousGradients(c.mesh.cells, conn, W, s, area, s.gasConstantJKgK, gux, gur, gT);
    std::vector<double> k, omega, mut;
    thlm::sstInitialFields(init.cellStates, s, k, omega, mut);
    std::vector<thlm::Vec2> gk(n), gw(n);
    // Kept outside the loop so that the step can reuse its storage; allocations in the first call
    // still count towards the average.
    thlm::SstStepWorkspace work;
    const thlm::bench::AllocationCount before = thlm::bench::allocationCount();
    for (auto _ : state) {
        const thlm::SstStepResult r = thlm::advanceKOmegaSstEquation(conn, W, gux, gur, s, area, volume, 0.5, radius,
                                                                     wall.distances, spec, k, omega, mut, gk, gw, work);
        benchmark::DoNotOptimize(r.kResidualSquareSum);
    }
    // Taken right after the loop, before the counters are stored, so their own allocations are
    // left out.
    const thlm::bench::AllocationCount made = thlm::bench::allocationsSince(before);
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(made.allocations) / steps;
    state.counters["alloc_bytes_per_step"] = static_cast<double>(made.bytes) / steps;
    state.counters["cell_updates_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SstStep160x80)->Unit(benchmark::kMillisecond);

}  // namespace
