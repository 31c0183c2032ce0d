// The time of each phase of one iteration of the 3-D march on a mesh of about 100k cells, second
// order: where an iteration's time goes, per cell, on one thread and on eight.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_march.h"
#include "aero3d/flow_solve_internal.h"
#include "smallflow/body_flow.h"
#include "vehicle/atmosphere.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace thlm;
using namespace thlm::aero3d;

namespace {

const Mesh& phaseMesh()
{
    static const Mesh mesh = [] {
        BodyProfile b;
        const double nose = 0.3;
        const double radius = 0.04;
        for (int k = 0; k <= 40; ++k) {
            const double t = k / 40.0;
            b.x.push_back(nose * t);
            b.radius.push_back(radius * std::sqrt(std::max(0.0, 1.0 - (1.0 - t) * (1.0 - t))));
        }
        b.x.push_back(1.2);
        b.radius.push_back(radius);
        b.length = 1.2;
        b.referenceArea = 3.14159265358979323846 * radius * radius;
        b.joints = {nose};
        MeshSettings s;
        s.bodyColumns = 80;
        s.aheadColumns = 15;
        s.wakeColumns = 25;
        s.radialCells = 40;
        s.azimuthalCells = 20;
        s.sting = true;
        s.firstCellM = 2e-5;
        return buildMesh(b, {}, s);
    }();
    return mesh;
}

enum Phase { kViscosity, kGradients, kFluxes, kResiduals, kSweep, kRms, kUpdate };

// Args: phase, model (0 inviscid, 1 laminar), threads.
void BM_MarchPhase(benchmark::State& state)
{
    const Mesh& mesh = phaseMesh();
    const auto phase = static_cast<Phase>(state.range(0));
    const bool viscous = state.range(1) != 0;
    const int threads = static_cast<int>(state.range(2));
    if (phase == kViscosity && !viscous) {
        state.SkipWithError("inviscid runs have no viscosity phase");
        return;
    }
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
    m.secondOrderNow = true;
    // One whole iteration first, so that every array a phase reads holds the values it would.
    if (viscous)
        m.viscosity();
    m.gradients(true);
    m.faceFluxes();
    m.residuals();
    m.sweep();
    m.rmsSums();
    m.update();
    for (auto _ : state) {
        switch (phase) {
        case kViscosity: m.viscosity(); break;
        case kGradients: m.gradients(true); break;
        case kFluxes: m.faceFluxes(); break;
        case kResiduals: m.residuals(); break;
        case kSweep: m.sweep(); break;
        case kRms: m.rmsSums(); break;
        case kUpdate: m.update(); break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["per_cell"] = benchmark::Counter(static_cast<double>(m.cells) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cells"] = static_cast<double>(m.cells);
}
BENCHMARK(BM_MarchPhase)
    ->ArgNames({"phase", "viscous", "threads"})
    ->ArgsProduct({{kViscosity, kGradients, kFluxes, kResiduals, kSweep, kRms, kUpdate}, {0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

}  // namespace
