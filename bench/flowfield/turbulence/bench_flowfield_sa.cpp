// The Spalart-Allmaras step alone on the reference nozzle at 160 x 80 cells with wall refinement 6,
// from the initial field of a steady solve (ν̃ = 3ν), with the face-normal correction of the march;
// with the heap allocations each step makes.
#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/viscous_gradients.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "flowfield/mesh/wall_distance.h"
#include "project/project_data.h"

#include "bench_allocation_count.h"
#include "reference_nozzle_case.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using SaCase = thlm::bench::ReferenceNozzleCase;

// Times one turbulence-model step on a frozen mean flow. The shared nozzle case supplies the mesh
// and reference; the benchmark derives primitives, gradients, wall distances and face geometry
// from them once, before timing. The loop then only restores the turbulence field and calls
// advanceSaEquation. Allocation totals are read just before and just after the loop, so the
// reported counts leave out the set-up.
const SaCase& saCase() { return thlm::bench::referenceNozzleCase(); }

void BM_SaStep160x80(benchmark::State& state)
{
    const SaCase& c = saCase();
    thlm::EulerSolverSettings s = thlm::eulerSettingsFromQuasi1D(c.reference);
    s.viscous = true;
    s.transport = thlm::buildViscousTransportModel(c.result, 0.66);
    s.turbulenceModel = thlm::FlowfieldTurbulenceModel::SpalartAllmaras;
    const thlm::EulerConnectivity conn = thlm::buildEulerConnectivity(c.mesh);
    const thlm::WallDistanceField wall = thlm::computeWallDistances(c.mesh);
    const thlm::EulerSolverResult init = thlm::initializeEulerSolver(c.mesh, c.reference, s);
    const std::size_t n = c.mesh.cells.size();
    std::vector<thlm::EulerPrimitiveState> W(n);
    // spec holds a uniform 1e6 for each cell instead of values from a flux pass, so the step can
    // run without the mean-flow solver.
    std::vector<double> area(n), volume(n), spec(n, 1e6), nuTilde(n), mut(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        W[i] = thlm::conservedToPrimitive(init.cellStates[i], s.gamma);
        area[i] = c.mesh.cells[i].area;
        // Area times radius is the volume swept per radian, without the factor 2π: an area of 2e-4
        // at radius 0.05 gives 1e-5.
        volume[i] = area[i] * c.mesh.cells[i].r;
        const double mu = s.transport.viscosity(thlm::eulerCellTemperature(W[i], s.gasConstantJKgK));
        // With mu 9e-5 and rho 0.9 this gives 3e-4. The inner floor prevents a division by zero
        // density, and the outer one keeps the seed positive.
        nuTilde[i] = std::max(3.0 * mu / std::max(W[i].rho, 1e-12), 1e-12);
    }
    std::vector<thlm::Vec2> gux, gur, gT, grad(n);
    thlm::greenGaussViscousGradients(c.mesh.cells, conn, W, s, area, s.gasConstantJKgK, gux, gur, gT);
    const std::vector<thlm::FaceViscGeom> geom = thlm::buildFaceViscGeom(c.mesh, conn);
    std::vector<double> invD, ex, er;
    // advanceSaEquation takes the correction as three separate arrays, so the per-face records are
    // split, keeping the face order of geom.
    for (const thlm::FaceViscGeom& g : geom) {
        invD.push_back(g.invD);
        ex.push_back(g.ex);
        er.push_back(g.er);
    }
    // Each iteration times the same step from the same start: an evolving field would drift into
    // clamped states and change what is measured.
    const std::vector<double> start = nuTilde;
    thlm::SaStepWorkspace work;
    const thlm::bench::AllocationCount before = thlm::bench::allocationCount();
    for (auto _ : state) {
        // Both vectors have the same size, so this copy allocates nothing and adds nothing to the
        // count, though its time is included.
        std::copy(start.begin(), start.end(), nuTilde.begin());
        const thlm::SaStepResult r = thlm::advanceSaEquation(conn, W, gux, gur, s, area, volume, wall.distances, spec,
                                                             0.5, nuTilde, mut, grad, work, &invD, &ex, &er);
        benchmark::DoNotOptimize(r.residualSquareSum);
    }
    // Read before the counters below are stored, because adding entries to the counter map can
    // allocate too.
    const thlm::bench::AllocationCount made = thlm::bench::allocationsSince(before);
    const double steps = static_cast<double>(state.iterations());
    // An average over the loop: 12 allocations in the first step and none in the next 99 would
    // show as 0.12.
    state.counters["allocs_per_step"] = static_cast<double>(made.allocations) / steps;
    state.counters["alloc_bytes_per_step"] = static_cast<double>(made.bytes) / steps;
    state.counters["cell_updates_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaStep160x80)->Unit(benchmark::kMillisecond);

}  // namespace
