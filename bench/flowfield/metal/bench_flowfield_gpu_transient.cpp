// One Spalart-Allmaras time-accurate step as the resident march drives it (flux with the ν̃
// right-hand side, stable dt, diagnostics, mean-flow and ν̃ updates, downloads of U and ν̃), and the
// turbulent start check (one CPU step against one device step), on a conical nozzle of about 10k
// cells. Run with THLM_OPENCL_DEVICE=cpu on a machine without a GPU; without a device both skip.
#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/metal/metal_transient_ops.h"
#include "flowfield/metal/metal_transient_sa.h"
#include "flowfield/mesh/wall_distance.h"
#include "flowfield/transient/transient_gpu_start.h"
#include "flowfield/transient/transient_initial_state.h"

#include <benchmark/benchmark.h>

namespace thlm {
namespace {

struct SaNozzle {
    test::ConicalCase c = test::conicalCase(4.0, 1.25, 125, 80);
    EulerConnectivity conn;
    TransientCellGeometry geo;
    std::vector<double> wall, nu;
    std::vector<EulerConservedState> u;
    SaNozzle()
    {
        EulerSolverSettings s = c.settings;
        s.maxIterations = 0;
        u = solveEuler(c.mesh, c.reference, s).cellStates;
        c.settings.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
        c.settings.viscous = true;
        c.settings.transport.valid = true;
        c.settings.transport.refTemperatureK = 3000.0;
        c.settings.transport.refViscosityPaS = 9e-5;
        c.settings.transport.prandtl = 0.7;
        c.settings.transport.cpJkgK = 2000.0;
        c.settings.transport.omega = 0.66;
        conn = buildEulerConnectivity(c.mesh);
        geo = transientCellGeometry(c.mesh);
        wall = computeWallDistances(c.mesh).distances;
        for (const EulerConservedState& q : u) {
            const EulerPrimitiveState w = conservedToPrimitive(q, c.settings.gamma);
            nu.push_back(transientSaSeed(w.rho, c.settings.transport.viscosity(eulerTemperature(w, 350.0))));
        }
    }
};

const SaNozzle& saNozzle()
{
    static const SaNozzle n;
    return n;
}

struct Context {
    FlowfieldMetalFluxContext* c = nullptr;
    ~Context() { flowfieldMetalDestroyFluxContext(c); }
};

bool makeContext(const SaNozzle& n, Context& out)
{
    out.c = flowfieldMetalCreateFluxContext(n.conn, static_cast<int>(n.u.size()), n.c.settings, 0, 0, 1, nullptr,
                                            nullptr, nullptr);
    return out.c != nullptr && flowfieldMetalResidentSetAreaPlanar(out.c, n.geo.areaPlanar, n.geo.centroidR)
           && flowfieldMetalResidentSetCellVolume(out.c, n.geo.volume)
           && flowfieldMetalResidentSetTurbulence(out.c, n.wall, n.nu) && flowfieldMetalResidentUploadU(out.c, n.u);
}

void transientSaStepWithDownload(benchmark::State& state)
{
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const SaNozzle& n = saNozzle();
    Context ctx;
    if (!makeContext(n, ctx)) {
        state.SkipWithError("no resident context");
        return;
    }
    std::vector<EulerConservedState> host;
    std::vector<double> nuHost;
    for (auto _ : state) {
        double dt = 0.0, cfl = 0.0, rms = 0.0;
        flowfieldMetalResidentFlux(ctx.c);
        flowfieldMetalResidentTransientStableDt(ctx.c, 0.3, dt);
        flowfieldMetalResidentTransientDiagnostics(ctx.c, dt, cfl, rms);
        flowfieldMetalResidentTransientUpdate(ctx.c, dt);
        flowfieldMetalResidentTransientSaUpdate(ctx.c, dt);
        flowfieldMetalResidentDownloadU(ctx.c, host);
        flowfieldMetalResidentDownloadSa(ctx.c, nuHost);
        state.PauseTiming();
        flowfieldMetalResidentUploadU(ctx.c, n.u);  // keep the state from drifting between repetitions
        flowfieldMetalResidentUploadSa(ctx.c, n.nu);
        state.ResumeTiming();
    }
    state.counters["cell_steps_per_s"] = benchmark::Counter(
        static_cast<double>(n.u.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(transientSaStepWithDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void transientSaStartCheck(benchmark::State& state)
{
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const SaNozzle& n = saNozzle();
    Context ctx;
    if (!makeContext(n, ctx)) {
        state.SkipWithError("no resident context");
        return;
    }
    const FlowfieldGpuResidentOps& ops = flowfieldMetalResidentOps();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            checkTransientSaStartOnGpu(n.c.mesh, n.conn, n.u, n.nu, n.c.settings, n.geo, n.wall, ops, ctx.c));
        state.PauseTiming();
        flowfieldMetalResidentUploadU(ctx.c, n.u);
        flowfieldMetalResidentUploadSa(ctx.c, n.nu);
        state.ResumeTiming();
    }
}
BENCHMARK(transientSaStartCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace thlm
