// One Spalart-Allmaras and one k-omega SST time-accurate step as the resident march drives it (flux
// with the turbulence right-hand sides, stable dt, diagnostics, mean-flow and turbulence updates,
// downloads of U and the turbulence fields), and the turbulent start checks (one CPU step against
// one device step), on a conical nozzle of about 10k cells. Run with THLM_OPENCL_DEVICE=cpu on a
// machine without a GPU; without a device all skip.
#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/metal/metal_transient_ops.h"
#include "flowfield/metal/metal_transient_sa.h"
#include "flowfield/metal/metal_transient_sst.h"
#include "flowfield/mesh/wall_distance.h"
#include "flowfield/transient/transient_gpu_start.h"
#include "flowfield/transient/transient_initial_state.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace thlm {
namespace {

// Times device steps and start checks for two turbulence models on one nozzle case.
// TurbulentNozzle prepares the host side once per model: start states, connectivity, cell
// geometry, wall distances and turbulence seeds. makeContext uploads that into a device context
// owned by Context, and resetState puts the start fields back after each repetition. Each
// benchmark asks for a device first, then builds or reuses its nozzle, then makes its own context,
// and skips with an error if there is no device or no context. The nozzles are shared and const,
// so what changes lives on the device or in local host buffers.
struct TurbulentNozzle {
    test::ConicalCase c = test::conicalCase(4.0, 1.25, 125, 80);
    EulerConnectivity conn;
    TransientCellGeometry geo;
    std::vector<double> wall, nu, k, omega;
    std::vector<std::uint8_t> wallCell;
    std::vector<EulerConservedState> u;
    explicit TurbulentNozzle(FlowfieldTurbulenceModel model)
    {
        EulerSolverSettings s = c.settings;
        // s is a copy, so the limit of zero iterations applies to this solve alone, which is
        // wanted just for its start states. The copy is taken before the viscous and turbulence
        // settings below, so u comes from the plain case settings.
        s.maxIterations = 0;
        u = solveEuler(c.mesh, c.reference, s).cellStates;
        c.settings.turbulenceModel = model;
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
        wallCell.assign(u.size(), 0);
        // A negative neighbor marks a boundary face. The owner of each wall-labelled one is
        // flagged; a cell with two wall faces is simply set to 1 twice.
        for (const EulerFace& f : conn.faces)
            if (f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Wall && f.owner >= 0)
                wallCell[static_cast<std::size_t>(f.owner)] = 1;
        for (const EulerConservedState& q : u) {
            const EulerPrimitiveState w = conservedToPrimitive(q, c.settings.gamma);
            const double mu = c.settings.transport.viscosity(eulerTemperature(w, 350.0));
            nu.push_back(transientSaSeed(w.rho, mu));
            // k must be pushed before omega, because the omega seed reads k.back() as the value of
            // the same cell.
            k.push_back(transientSstSeedK(w));
            omega.push_back(transientSstSeedOmega(w.rho, k.back(), mu));
        }
    }
};

const TurbulentNozzle& saNozzle()
{
    // Built on the first call and then shared by the step and the start check, so the mesh and
    // seeds are paid for once and outside the timed loops.
    static const TurbulentNozzle n(FlowfieldTurbulenceModel::SpalartAllmaras);
    return n;
}

const TurbulentNozzle& sstNozzle()
{
    // A second instance is needed because the constructor fixes the model in the settings that
    // makeContext and resetState read.
    static const TurbulentNozzle n(FlowfieldTurbulenceModel::KOmegaSst);
    return n;
}

struct Context {
    FlowfieldMetalFluxContext* c = nullptr;
    // Runs on every way out of a benchmark, including the early return when makeContext created
    // the context but a later upload failed.
    ~Context() { flowfieldMetalDestroyFluxContext(c); }
};

// The start state of the nozzle's model: U and ν̃, or U, k and ω.
bool resetState(const TurbulentNozzle& n, FlowfieldMetalFluxContext* c)
{
    // The uploads are chained with &&, so the first failure stops the rest and returns false; some
    // fields may then already be replaced.
    if (n.c.settings.turbulenceModel == FlowfieldTurbulenceModel::KOmegaSst)
        return flowfieldMetalResidentUploadU(c, n.u) && flowfieldMetalResidentUploadSstK(c, n.k)
               && flowfieldMetalResidentUploadSstOmega(c, n.omega);
    return flowfieldMetalResidentUploadU(c, n.u) && flowfieldMetalResidentUploadSa(c, n.nu);
}

bool makeContext(const TurbulentNozzle& n, Context& out)
{
    out.c = flowfieldMetalCreateFluxContext(n.conn, static_cast<int>(n.u.size()), n.c.settings, 0, 0, 1, nullptr,
                                            nullptr, nullptr);
    const bool sst = n.c.settings.turbulenceModel == FlowfieldTurbulenceModel::KOmegaSst;
    // The null test comes first so that no upload is tried without a context. The wall distances
    // go in by a different call for each model, and resetState comes last to load the start
    // fields.
    return out.c != nullptr && flowfieldMetalResidentSetAreaPlanar(out.c, n.geo.areaPlanar, n.geo.centroidR)
           && flowfieldMetalResidentSetCellVolume(out.c, n.geo.volume)
           && (sst ? flowfieldMetalResidentSetSaWallDistance(out.c, n.wall)
                   : flowfieldMetalResidentSetTurbulence(out.c, n.wall, n.nu))
           && resetState(n, out.c);
}

void transientSaStepWithDownload(benchmark::State& state)
{
    // Asked before saNozzle(), so a machine without a device does not spend time building the mesh
    // and seeds.
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const TurbulentNozzle& n = saNozzle();
    Context ctx;
    if (!makeContext(n, ctx)) {
        state.SkipWithError("no resident context");
        return;
    }
    // Declared outside the loop so that the downloads can reuse the buffers from one repetition to
    // the next.
    std::vector<EulerConservedState> host;
    std::vector<double> nuHost;
    for (auto _ : state) {
        double dt = 0.0, cfl = 0.0, rms = 0.0;
        flowfieldMetalResidentFlux(ctx.c);
        // Writes dt, which the diagnostics and both updates below take, so this call has to come
        // before them.
        flowfieldMetalResidentTransientStableDt(ctx.c, 0.3, dt);
        flowfieldMetalResidentTransientDiagnostics(ctx.c, dt, cfl, rms);
        flowfieldMetalResidentTransientUpdate(ctx.c, dt);
        flowfieldMetalResidentTransientSaUpdate(ctx.c, dt);
        flowfieldMetalResidentDownloadU(ctx.c, host);
        flowfieldMetalResidentDownloadSa(ctx.c, nuHost);
        state.PauseTiming();
        resetState(n, ctx.c);  // keep the state from drifting between repetitions
        state.ResumeTiming();
    }
    // kIsRate divides by the elapsed time: 10,000 cells over 50 iterations in 2 s give 250,000
    // cell-steps per second.
    state.counters["cell_steps_per_s"] = benchmark::Counter(
        static_cast<double>(n.u.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall-clock time is used because the CPU time of this thread would leave out time spent waiting
// for the device.
BENCHMARK(transientSaStepWithDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void transientSaStartCheck(benchmark::State& state)
{
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const TurbulentNozzle& n = saNozzle();
    Context ctx;
    if (!makeContext(n, ctx)) {
        state.SkipWithError("no resident context");
        return;
    }
    const FlowfieldGpuResidentOps& ops = flowfieldMetalResidentOps();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            checkTransientSaStartOnGpu(n.c.mesh, n.conn, n.u, n.nu, n.c.settings, n.geo, n.wall, ops, ctx.c));
        // The check takes a device step on this context, so the start fields are uploaded again
        // before the next repetition, outside the timing.
        state.PauseTiming();
        resetState(n, ctx.c);
        state.ResumeTiming();
    }
}
BENCHMARK(transientSaStartCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

void transientSstStepWithDownload(benchmark::State& state)
{
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const TurbulentNozzle& n = sstNozzle();
    Context ctx;
    if (!makeContext(n, ctx)) {
        state.SkipWithError("no resident context");
        return;
    }
    std::vector<EulerConservedState> host;
    std::vector<double> kHost, omegaHost;
    for (auto _ : state) {
        // Fresh values for each repetition; dt is filled by the stable-dt call, then handed to the
        // diagnostics and both updates.
        double dt = 0.0, cfl = 0.0, rms = 0.0;
        flowfieldMetalResidentFlux(ctx.c);
        flowfieldMetalResidentTransientStableDt(ctx.c, 0.3, dt);
        flowfieldMetalResidentTransientDiagnostics(ctx.c, dt, cfl, rms);
        flowfieldMetalResidentTransientUpdate(ctx.c, dt);
        flowfieldMetalResidentTransientSstUpdate(ctx.c, dt);
        flowfieldMetalResidentDownloadU(ctx.c, host);
        // k and omega are separate device fields, so this step makes three downloads where the
        // Spalart-Allmaras one makes two.
        flowfieldMetalResidentDownloadSstK(ctx.c, kHost);
        flowfieldMetalResidentDownloadSstOmega(ctx.c, omegaHost);
        // The three restoring uploads are kept out of the timing, so the figure covers the step
        // and its downloads alone.
        state.PauseTiming();
        resetState(n, ctx.c);
        state.ResumeTiming();
    }
    state.counters["cell_steps_per_s"] = benchmark::Counter(
        static_cast<double>(n.u.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(transientSstStepWithDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void transientSstStartCheck(benchmark::State& state)
{
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const TurbulentNozzle& n = sstNozzle();
    Context ctx;
    if (!makeContext(n, ctx)) {
        state.SkipWithError("no resident context");
        return;
    }
    const FlowfieldGpuResidentOps& ops = flowfieldMetalResidentOps();
    for (auto _ : state) {
        // Unlike the Spalart-Allmaras check, this one also takes the wall-cell flags, and k and
        // omega in place of one turbulence field. DoNotOptimize keeps the result from being
        // discarded as unused.
        benchmark::DoNotOptimize(checkTransientSstStartOnGpu(n.c.mesh, n.conn, n.u, n.k, n.omega, n.c.settings, n.geo,
                                                             n.wall, n.wallCell, ops, ctx.c));
        state.PauseTiming();
        resetState(n, ctx.c);
        state.ResumeTiming();
    }
}
BENCHMARK(transientSstStartCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace thlm
