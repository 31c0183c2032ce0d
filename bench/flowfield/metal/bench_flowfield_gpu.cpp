// The OpenCL backend's speed: resident first-order steady batches and whole resident steady solves
// against the Parallel CPU march (cell updates per second), a CPU march with its inviscid fluxes from
// the device against the CPU alone, the cost of one 16-step batch on a tiny mesh (dispatch
// overhead), a time-accurate step with its download, and the flux check with its CPU reference. Run
// with THLM_OPENCL_DEVICE=cpu on a machine without a GPU; without a device the device cases skip.
#include "tests/flowfield/euler/euler_solve_cases.h"
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_march_state.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/metal/metal_transient_ops.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <benchmark/benchmark.h>

namespace thlm {
namespace {

// Owns one device context and destroys it when the benchmark function returns, including the early
// returns after a failed set-up. Pass it by reference: a copy would hold the same pointer and
// destroy the context a second time.
struct Resident {
    FlowfieldMetalFluxContext* context = nullptr;
    ~Resident() { flowfieldMetalDestroyFluxContext(context); }
};

// Prepares a context for the transient benchmark: create, then upload areas, cell volumes and the
// start state. Returns false at the first step that fails; a context already created stays in out
// and is freed by its destructor. The caller must have put the start state into
// c.settings.initialState.
bool makeResident(const test::ConicalCase& c, const EulerConnectivity& conn, Resident& out)
{
    out.context = flowfieldMetalCreateFluxContext(conn, static_cast<int>(c.mesh.cells.size()), c.settings, 0, 0, 1,
                                                  nullptr, nullptr, nullptr);
    if (out.context == nullptr)
        return false;
    std::vector<double> area, radius, volume;
    for (const FlowfieldMeshCell& cell : c.mesh.cells) {
        area.push_back(cell.area);
        radius.push_back(cell.r);
        // Planar area times centre radius is the volume swept per radian about the axis, without
        // the factor 2 pi. For example, an area of 1e-6 at radius 0.02 gives 2e-8.
        volume.push_back(cell.area * cell.r);
    }
    // The && chain stops at the first failed upload, so a true result means all three were
    // accepted.
    return flowfieldMetalResidentSetAreaPlanar(out.context, area, radius)
           && flowfieldMetalResidentSetCellVolume(out.context, volume)
           && flowfieldMetalResidentUploadU(out.context, c.settings.initialState.empty()
                                                             ? std::vector<EulerConservedState>()
                                                             : c.settings.initialState);
}

// Builds a conical case on the first request for a size and reuses it afterwards, so the CPU and
// device benchmarks of one size run on the same mesh and reference. The cache has no lock, so it
// is for use from one thread.
const test::ConicalCase& nozzle(int axial, int radial)
{
    // References returned earlier stay valid when other sizes are added, because std::map does not
    // move its elements on insertion.
    static std::map<std::pair<int, int>, test::ConicalCase> cases;
    auto it = cases.find({axial, radial});
    if (it == cases.end())
        it = cases.emplace(std::make_pair(axial, radial), test::conicalCase(4.0, 1.25, axial, radial)).first;
    return it->second;
}

// The quasi-1D start field of the case as conserved states.
std::vector<EulerConservedState> startField(const test::ConicalCase& c)
{
    EulerSolverSettings s = c.settings;
    // With no iterations to run, the solver hands back the field it would have started from. The
    // settings are copied first, so the cached case keeps its own iteration limit.
    s.maxIterations = 0;
    const EulerSolverResult r = solveEuler(c.mesh, c.reference, s);
    return r.cellStates;
}

void residentBatch(benchmark::State& state)
{
    // Checked before any mesh or context is built, so a machine without a device skips at once.
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const test::ConicalCase& c = nozzle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const EulerConnectivity conn = buildEulerConnectivity(c.mesh);
    // Declared after conn, so the context is destroyed before the connectivity it was created
    // from.
    Resident res;
    res.context = flowfieldMetalCreateFluxContext(conn, static_cast<int>(c.mesh.cells.size()), c.settings, 0, 0, 0,
                                                  nullptr, nullptr, nullptr);
    std::vector<double> area, radius;
    for (const FlowfieldMeshCell& cell : c.mesh.cells) {
        area.push_back(cell.area);
        radius.push_back(cell.r);
    }
    // The null test comes first and short-circuits, so no upload is attempted without a context
    // and the start field is computed only once the areas are in place.
    if (res.context == nullptr || !flowfieldMetalResidentSetAreaPlanar(res.context, area, radius)
        || !flowfieldMetalResidentUploadU(res.context, startField(c))) {
        state.SkipWithError("no resident context");
        return;
    }
    double d = 0, m = 0, e = 0;
    // One untimed step takes first-use costs out of the measurement. It also advances the resident
    // state, and the timed batches carry on from there without a new upload.
    flowfieldMetalResidentMarchBatch(res.context, 0.5, 1, d, m, e, nullptr);  // warm
    for (auto _ : state)
        benchmark::DoNotOptimize(flowfieldMetalResidentMarchBatch(res.context, 0.5, 16, d, m, e, nullptr));
    // Each pass is 16 steps over the whole mesh: at 160 x 80 that is 12,800 x 16 = 204,800 cell
    // updates. state.iterations() is read after the loop, when the count is final.
    state.counters["cell_updates_per_s"] = benchmark::Counter(
        static_cast<double>(c.mesh.cells.size()) * 16.0 * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
// Real time is used because the host thread's CPU time would leave out time spent waiting for the
// device.
BENCHMARK(residentBatch)->Args({160, 80})->Args({520, 254})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same batch at 12,800 cells with the heavier kernels: 0 second-order inviscid, 1 first-order
// laminar viscous, 2 second-order laminar viscous, 3 first-order Spalart-Allmaras.
void residentBatchPhysics(benchmark::State& state)
{
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const int kind = static_cast<int>(state.range(0));
    const test::ConicalCase& c = nozzle(160, 80);
    const EulerConnectivity conn = buildEulerConnectivity(c.mesh);
    EulerSolverSettings s = c.settings;
    s.accuracy = (kind == 0 || kind == 2) ? EulerAccuracy::SecondOrderMuscl : EulerAccuracy::FirstOrder;
    // Kinds 1 to 3 all get transport properties and viscous terms, so the turbulent kind 3 is
    // viscous as well; only kind 0 stays inviscid.
    if (kind >= 1) {
        test::useTestTransport(s);
        s.viscous = true;
    }
    if (kind == 3)
        s.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    const EulerReconstructionGeometry recon = buildEulerReconstructionGeometry(c.mesh, conn);
    // Viscous face geometry flattened to three consecutive floats per face, so the values of face
    // i start at index 3 * i. The order of the three pushes is part of the layout handed to the
    // context.
    std::vector<float> faceGeom;
    for (const FaceViscGeom& g : buildFaceViscGeom(c.mesh, conn)) {
        faceGeom.push_back(static_cast<float>(g.ex));
        faceGeom.push_back(static_cast<float>(g.er));
        faceGeom.push_back(static_cast<float>(g.invD));
    }
    Resident res;
    // Unlike the plain create call in residentBatch, this one also receives the mesh dimensions,
    // the reconstruction data and the viscous face geometry. All are passed for every kind, so the
    // set-up is the same whichever kernels run.
    res.context = flowfieldMetalCreateFluxContextWithGeometry(conn, static_cast<int>(c.mesh.cells.size()), s,
                                                              c.mesh.axialCells, c.mesh.radialCells, recon.reconDistF,
                                                              recon.faceReconTF, faceGeom, false);
    std::vector<double> area, radius, wall;
    double rMax = 0.0;
    // The largest radius has to be known before any wall distance can be formed, hence a separate
    // pass over the cells.
    for (const FlowfieldMeshCell& cell : c.mesh.cells)
        rMax = std::max(rMax, cell.r);
    for (const FlowfieldMeshCell& cell : c.mesh.cells) {
        area.push_back(cell.area);
        radius.push_back(cell.r);
        // Distance is measured radially from the outermost cell centre, not to the real contour,
        // which is enough for timing but not for a physical result. With rMax = 0.05, a cell at
        // 0.03 gets 0.02, and the outermost cell gets the floor of 1e-5 in place of zero, since
        // Spalart-Allmaras divides by the wall distance.
        wall.push_back(std::max(rMax - cell.r, 1e-5));
    }
    // Kept in a variable because its size also sets the length of the turbulence start field
    // below.
    const std::vector<EulerConservedState> u = startField(c);
    // The turbulence upload is attempted only for kind 3, with a uniform start value of 1e-5 in
    // each cell; the other kinds pass once areas and state are uploaded.
    if (res.context == nullptr || !flowfieldMetalResidentSetAreaPlanar(res.context, area, radius)
        || !flowfieldMetalResidentUploadU(res.context, u)
        || (kind == 3
            && !flowfieldMetalResidentSetTurbulence(res.context, wall, std::vector<double>(u.size(), 1e-5)))) {
        state.SkipWithError("no resident context");
        return;
    }
    double d = 0, m = 0, e = 0, t = 0;
    // Same untimed step as in residentBatch, but with a fourth output in place of the null pointer
    // passed there.
    flowfieldMetalResidentMarchBatch(res.context, 0.5, 1, d, m, e, &t);  // warm
    for (auto _ : state)
        benchmark::DoNotOptimize(flowfieldMetalResidentMarchBatch(res.context, 0.5, 16, d, m, e, &t));
    state.counters["cell_updates_per_s"] = benchmark::Counter(
        static_cast<double>(c.mesh.cells.size()) * 16.0 * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
// DenseRange includes both ends, so this registers the four kinds 0, 1, 2 and 3.
BENCHMARK(residentBatchPhysics)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void parallelCpuMarch(benchmark::State& state)
{
    const test::ConicalCase& c = nozzle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    EulerSolverSettings s = c.settings;
    s.backend = EulerExecutionBackend::ParallelCpu;
    // Two iteration counts: the difference of their times is the march alone, without the set-up.
    s.maxIterations = static_cast<int>(state.range(2));
    // Low enough that the march should not stop on convergence. The rate below multiplies by the
    // requested iteration count, so it holds only if all of them run.
    s.tolerance = 1e-30;
    for (auto _ : state)
        benchmark::DoNotOptimize(solveEuler(c.mesh, c.reference, s));
    state.counters["cell_updates_per_s"] = benchmark::Counter(
        static_cast<double>(c.mesh.cells.size()) * static_cast<double>(s.maxIterations)
            * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
// Arguments are axial cells, radial cells and iterations. At 160 x 80 the pair differs by 128
// iterations, or 1,638,400 cell updates; at 520 x 254 by 64 iterations, or 8,453,120. Dividing
// these by the time differences gives the rate without set-up, whereas the printed counter
// includes it.
BENCHMARK(parallelCpuMarch)
    ->Args({160, 80, 16})
    ->Args({160, 80, 144})
    ->Args({520, 254, 16})
    ->Args({520, 254, 80})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole steady solve resident on the device, with its start checks and final transfer, beside
// parallelCpuMarch at the same sizes and iteration counts.
void residentSteadySolve(benchmark::State& state)
{
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const test::ConicalCase& c = nozzle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    EulerSolverSettings s = c.settings;
    s.backend = EulerExecutionBackend::MetalGpu;
    s.maxIterations = static_cast<int>(state.range(2));
    s.tolerance = 1e-30;
    for (auto _ : state) {
        // The device functions are passed in as a table of operations; the mesh, reference and
        // settings are the same kind of input that parallelCpuMarch gives to solveEuler.
        const EulerSolverResult r = solveEulerResident(c.mesh, c.reference, s, flowfieldMetalResidentOps());
        // A solve that did not stay on the device would be timed as if it had, so the case is
        // reported as an error and left at once.
        if (!r.gpuResidentMarchUsed) {
            state.SkipWithError("the march did not stay on the device");
            return;
        }
        benchmark::DoNotOptimize(r);
    }
    state.counters["cell_updates_per_s"] = benchmark::Counter(
        static_cast<double>(c.mesh.cells.size()) * static_cast<double>(s.maxIterations)
            * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
// Keep these sizes and iteration counts equal to those of parallelCpuMarch, or the two can no
// longer be compared row by row.
BENCHMARK(residentSteadySolve)
    ->Args({160, 80, 16})
    ->Args({160, 80, 144})
    ->Args({520, 254, 16})
    ->Args({520, 254, 80})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A march the resident GPU march cannot take (second-order Spalart-Allmaras) on the Serial CPU alone
// (0) and with its inviscid face fluxes from the device (1), at 12,800 and 132,000 cells; two
// iteration counts each, so the difference of their times is the march without the set-up.
void acceleratedCpuMarch(benchmark::State& state)
{
    // The fourth argument switches the device on. The availability test applies only then, so the
    // CPU rows still run on a machine without a device.
    const bool device = state.range(3) == 1;
    if (device && !flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const test::ConicalCase& c = nozzle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    EulerSolverSettings s = test::turbulentMarchSettings(c, FlowfieldTurbulenceModel::SpalartAllmaras,
                                                         static_cast<int>(state.range(2)), 1e-30);
    s.accuracy = EulerAccuracy::SecondOrderMuscl;
    // Both variants go through the same solver call and differ only in this setting, so the gap
    // between their times comes from where the face fluxes are computed.
    s.backend = device ? EulerExecutionBackend::MetalGpu : EulerExecutionBackend::SerialCpu;
    double faceFluxMs = 0.0, deviceMs = 0.0;
    for (auto _ : state) {
        const EulerSolverResult r = solveEulerResident(c.mesh, c.reference, s, flowfieldMetalResidentOps());
        // Requires the device to have served as many iterations as the march ran; a partly served
        // march would mix CPU and device flux times in one figure.
        if (device && r.gpuInviscidAccelerationIterations != r.residualHistory.iterations) {
            state.SkipWithError("the device did not serve every iteration's fluxes");
            return;
        }
        // Summed over the passes and divided by their number below, so the two counters are means
        // per solve.
        faceFluxMs += r.profile.faceFluxLoopMs;
        deviceMs += r.gpuInviscidAccelerationMs;
        benchmark::DoNotOptimize(r);
    }
    // The face-flux phase, and of it the device's share from upload to read-back.
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["face_flux_ms"] = faceFluxMs / runs;
    state.counters["device_flux_ms"] = deviceMs / runs;
    state.counters["cell_updates_per_s"] = benchmark::Counter(
        static_cast<double>(c.mesh.cells.size()) * static_cast<double>(s.maxIterations)
            * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
// ArgsProduct expands to four rows at 160 x 80: 4 and 36 iterations, each without and with the
// device. The longer run adds 32 iterations, or 409,600 cell updates; at 440 x 300 the step from 2
// to 10 adds 8 iterations, or 1,056,000.
BENCHMARK(acceleratedCpuMarch)
    ->ArgsProduct({{160}, {80}, {4, 36}, {0, 1}})
    ->Args({440, 300, 2, 0})
    ->Args({440, 300, 10, 0})
    ->Args({440, 300, 2, 1})
    ->Args({440, 300, 10, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 16 steps of 4 kernels each on 64 cells: what one batch costs beyond its arithmetic.
void batchDispatchOverhead(benchmark::State& state)
{
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    // 8 x 8 gives the 64 cells that are written as a literal in the context creation and in the
    // state vector below; change all three together.
    const FlowfieldMesh mesh = test::rectangleMesh(8, 8, 0.0, 0.1, 0.0, 0.05);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    EulerSolverSettings s;
    s.gamma = 1.4;
    s.gasConstantJKgK = 287.0;
    s.chamberTotalPressurePa = 2e6;
    s.chamberTotalTemperatureK = 3000.0;
    Resident res;
    res.context = flowfieldMetalCreateFluxContext(conn, 64, s, 0, 0, 0, nullptr, nullptr, nullptr);
    std::vector<double> area, radius;
    for (const FlowfieldMeshCell& cell : mesh.cells) {
        area.push_back(cell.area);
        radius.push_back(cell.r);
    }
    // The same state in every cell. The 1.4 passed to the conversion has to match s.gamma, or the
    // energy would not correspond to the intended pressure.
    const std::vector<EulerConservedState> u(64, primitiveToConserved({5.0, 100.0, 0.0, 1.5e6}, 1.4));
    if (res.context == nullptr || !flowfieldMetalResidentSetAreaPlanar(res.context, area, radius)
        || !flowfieldMetalResidentUploadU(res.context, u)) {
        state.SkipWithError("no resident context");
        return;
    }
    double d = 0, m = 0, e = 0;
    for (auto _ : state) {
        // Each batch restarts from the uniform state. This upload is inside the timed region, so
        // the reported time is one batch plus one upload of 64 cells.
        flowfieldMetalResidentUploadU(res.context, u);
        benchmark::DoNotOptimize(flowfieldMetalResidentMarchBatch(res.context, 0.3, 16, d, m, e, nullptr));
    }
}
BENCHMARK(batchDispatchOverhead)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One time-accurate step as the transient march drives it: flux, stable dt, diagnostics, update,
// download; about 10k cells.
void transientStepWithDownload(benchmark::State& state)
{
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    // 125 x 80 gives 10,000 cells.
    const test::ConicalCase& c = nozzle(125, 80);
    const EulerConnectivity conn = buildEulerConnectivity(c.mesh);
    Resident res;
    EulerSolverSettings s = c.settings;
    const std::vector<EulerConservedState> u = startField(c);
    // makeResident uploads settings.initialState, so the start field has to be stored there before
    // it is called.
    s.initialState = u;
    // nozzle returns a shared, read-only case, so the changed settings go into a copy and later
    // benchmarks of this size see the original.
    test::ConicalCase copy = c;
    copy.settings = s;
    if (!makeResident(copy, conn, res)) {
        state.SkipWithError("no resident context");
        return;
    }
    // Declared outside the loop so that its storage can be reused from one step to the next.
    std::vector<EulerConservedState> host;
    for (auto _ : state) {
        double dt = 0.0, cfl = 0.0, rms = 0.0;
        // The order is fixed by the data: the stable step fills dt, the diagnostics and the update
        // both consume it, and the download must follow the update to fetch the new state.
        flowfieldMetalResidentFlux(res.context);
        flowfieldMetalResidentTransientStableDt(res.context, 0.3, dt);
        flowfieldMetalResidentTransientDiagnostics(res.context, dt, cfl, rms);
        flowfieldMetalResidentTransientUpdate(res.context, dt);
        flowfieldMetalResidentDownloadU(res.context, host);
        // The reset upload is kept out of the time here, unlike in batchDispatchOverhead, because
        // the transient march being imitated does not upload between steps.
        state.PauseTiming();
        flowfieldMetalResidentUploadU(res.context, u);  // keep the state from drifting between repetitions
        state.ResumeTiming();
    }
    // One step per pass, so each pass counts 10,000 cell steps.
    state.counters["cell_steps_per_s"] = benchmark::Counter(
        static_cast<double>(c.mesh.cells.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(transientStepWithDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start check at about 100k cells: GPU evaluation and the double CPU reference.
void fluxCheckWithReference(benchmark::State& state)
{
    if (!flowfieldMetalBackendInfo().available) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    // 400 x 250 gives 100,000 cells.
    const test::ConicalCase& c = nozzle(400, 250);
    const EulerConnectivity conn = buildEulerConnectivity(c.mesh);
    Resident res;
    // No areas or states are uploaded to this context, because the flux check below receives the
    // states as an argument on each call.
    res.context = flowfieldMetalCreateFluxContext(conn, static_cast<int>(c.mesh.cells.size()), c.settings, 0, 0, 0,
                                                  nullptr, nullptr, nullptr);
    if (res.context == nullptr) {
        state.SkipWithError("no resident context");
        return;
    }
    // Computed once before timing and not changed by the loop, so each pass checks the same field
    // and the CPU solve that produces it is not counted.
    const std::vector<EulerConservedState> u = startField(c);
    for (auto _ : state)
        benchmark::DoNotOptimize(flowfieldMetalFluxContextStep(res.context, u, true, {}, {}));
}
BENCHMARK(fluxCheckWithReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace thlm
