// The time of each pass of one iteration of the 3-D march on the 96,000-cell mesh (with its 20 µm
// wall cells for both models), second order: where an iteration's time goes, per cell, on one
// thread and on eight.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_march.h"
#include "aero3d/flow_solve_internal.h"
#include "bench/aero3d/aero3d_bench_body.h"
#include "vehicle/atmosphere.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace thlm;
using namespace thlm::aero3d;

namespace {

enum Phase { kGradients, kFluxes, kResiduals, kSweep, kLastSweep };

// Args: phase, model (0 inviscid, 1 laminar), threads.
void BM_MarchPhase(benchmark::State& state)
{
    const Mesh& mesh = bench::marchMesh(true);
    const auto phase = static_cast<Phase>(state.range(0));
    const bool viscous = state.range(1) != 0;
    const int threads = static_cast<int>(state.range(2));
    FlowSettings s;
    s.model = viscous ? FlowModel::Laminar : FlowModel::Inviscid;
    s.mach = 2.0;
    s.alphaRad = 0.05;
    s.threads = threads;
    const std::unique_ptr<Fanout> fan = workerGroupFor(threads);
    March m;
    m.mesh = &mesh;
    m.settings = s;
    m.fan = fan.get();
    m.viscous = viscous;
    m.cfl = s.cfl;
    m.rhoInf = s.pressurePa / (kAirGasConstant * s.temperatureK);
    m.speedInf = freeStreamSpeedMS(s.mach, s.temperatureK);
    m.pInf = s.pressurePa;
    m.muInf = airViscosityPaS(s.temperatureK);
    m.freeStream = {m.rhoInf, m.speedInf * std::cos(s.alphaRad), m.speedInf * std::sin(s.alphaRad), 0.0, s.pressurePa};
    m.refLength = mesh.referenceLength;
    m.setUp();
    for (size_t c = 0; c < m.cells; ++c) {
        m.W[c] = m.freeStream;
        m.U[c] = conservedOf(m.freeStream, kAirGamma);
    }
    m.deriveStartValues();
    m.secondOrderNow = true;
    // One whole iteration first, so that every array a pass reads holds the values it would.
    m.gradients(true);
    m.faceFluxes();
    m.residuals(false);
    m.sweep(false);
    m.sweep(true);
    for (auto _ : state) {
        switch (phase) {
        case kGradients: m.gradients(true); break;
        case kFluxes: m.faceFluxes(); break;
        case kResiduals: m.residuals(false); break;
        case kSweep: m.sweep(false); break;
        case kLastSweep: m.sweep(true); break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["per_cell"] = benchmark::Counter(static_cast<double>(m.cells) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cells"] = static_cast<double>(m.cells);
}
BENCHMARK(BM_MarchPhase)
    ->ArgNames({"phase", "viscous", "threads"})
    ->ArgsProduct({{kGradients, kFluxes, kResiduals, kSweep, kLastSweep}, {0, 1}, {1, 2, 6, 8}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

}  // namespace
