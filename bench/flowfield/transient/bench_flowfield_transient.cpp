// The time-accurate march: cell-steps per second of the default engine's nozzle from a cold start
// (inviscid at 1k, 10k and 100k cells; SA-noft2 and SST at 10k), the cost of one rollback try
// against a whole step, a frame copy at 100k cells, the eligibility check of an SST run at 100k
// cells (wall distances included), and the worker's cost per step callback.

#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/transient/flowfield_solve_worker.h"
#include "flowfield/transient/transient_eligibility.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/transient/transient_march.h"
#include "project/project_data.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>

namespace {

// Measures the transient march and its parts on a nozzle derived from a default-constructed
// project. engineCase solves the engine once and holds what the rest is built from; nozzleMesh
// makes one mesh per requested size, and coldSettings turns the reference solution into solver
// settings. The march benchmarks run whole solves through marchBenchmark, while StepPieces
// supplies the inputs for timing the right-hand side and a rollback try separately. The worker
// benchmark runs the worker and the bare march in turn and reports the difference. The engine case
// and the meshes from nozzleMesh are function-local statics, built on first use and shared by
// later benchmarks.
struct EngineCase {
    thlm::ProjectData project;
    thlm::EngineSolveResult result;
    thlm::NozzleContourSpec contour;
    thlm::EngineProfile profile;
    thlm::FlowfieldSolution reference;
};

const EngineCase& engineCase()
{
    // The order inside matters: the solve result feeds the contour and the profile, and the
    // quasi-1D reference needs both the result and the profile.
    static const EngineCase c = [] {
        EngineCase k;
        k.result = thlm::Solver().solve(k.project, nullptr);
        k.contour = thlm::nozzleContourSpec(k.project, k.result);
        k.profile = thlm::buildEngineProfile(k.project, k.result);
        k.reference = thlm::generateQuasi1DFlowfield(k.project, k.result, k.profile, {});
        return k;
    }();
    return c;
}

// Four axial cells to one radial, about `cells` in all.
const thlm::FlowfieldMesh& nozzleMesh(int cells)
{
    // Keyed by the requested count, not the real one. Inserting into a std::map does not move its
    // other elements, so references returned earlier stay valid when a new size is added.
    static std::map<int, thlm::FlowfieldMesh> meshes;
    auto it = meshes.find(cells);
    if (it == meshes.end()) {
        thlm::FlowfieldMeshSettings s;
        // For 10,000 cells, sqrt(2500) gives 50 radial and 200 axial. Rounding makes other sizes
        // slightly smaller: 1000 gives 16 by 62, or 992 cells, and 100,000 gives 158 by 632, or
        // 99,856.
        s.radialCells = static_cast<int>(std::lround(std::sqrt(cells / 4.0)));
        s.axialCells = cells / s.radialCells;
        it = meshes.emplace(cells, thlm::generateAxisymmetricMesh(engineCase().contour, engineCase().profile, s)).first;
    }
    return it->second;
}

thlm::EulerSolverSettings coldSettings(thlm::FlowfieldTurbulenceModel model)
{
    thlm::EulerSolverSettings s = thlm::eulerSettingsFromQuasi1D(engineCase().reference);
    s.ambientPressurePa = 101325.0;
    s.ambientTemperatureK = 288.15;
    s.turbulenceModel = model;
    // Without a turbulence model the viscous and transport settings stay as
    // eulerSettingsFromQuasi1D left them, so the inviscid march gets no fixed transport data here.
    if (model != thlm::FlowfieldTurbulenceModel::None) {
        s.viscous = true;
        s.transport.valid = true;
        s.transport.refTemperatureK = 3000.0;
        s.transport.refViscosityPaS = 1e-4;
        s.transport.prandtl = 0.7;
        s.transport.cpJkgK = 2000.0;
    }
    return s;
}

void marchBenchmark(benchmark::State& state, thlm::FlowfieldTurbulenceModel model)
{
    // The mesh and settings are fetched before the loop, so building them is not timed.
    const thlm::FlowfieldMesh& mesh = nozzleMesh(static_cast<int>(state.range(0)));
    const thlm::EulerSolverSettings s = coldSettings(model);
    thlm::TransientSolveSettings t;
    t.timeStepMode = thlm::TransientTimeStepMode::CflLimited;
    t.targetCfl = 0.5;
    t.maxPhysicalSteps = 20;
    t.saveInitialFrame = false;
    t.maxSavedFrames = 1;
    // The interval of 1000 is longer than the 20 steps of a run, so it does not come due, which
    // keeps frame copies from weighing on the step time.
    t.saveEveryN = 1000;
    for (auto _ : state) {
        // Each iteration solves again from the same inputs, so there is no state to put back
        // between repetitions.
        const thlm::TransientSolveResult r = thlm::solveEulerTransient(mesh, engineCase().reference, s, t, {}, {});
        if (!r.valid)
            state.SkipWithError(r.status.toStdString().c_str());
        benchmark::DoNotOptimize(r.finalPhysicalTimeS);
    }
    // Uses the real cell count of the mesh: 992 cells, 20 steps and 10 iterations make 198,400
    // cell-steps, which kIsRate divides by the elapsed time.
    state.counters["cell_steps_per_s"] = benchmark::Counter(
        static_cast<double>(mesh.cells.size()) * t.maxPhysicalSteps * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

void BM_InviscidMarch(benchmark::State& state) { marchBenchmark(state, thlm::FlowfieldTurbulenceModel::None); }
// Each Arg is the requested cell count that marchBenchmark reads as state.range(0).
BENCHMARK(BM_InviscidMarch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaMarch(benchmark::State& state) { marchBenchmark(state, thlm::FlowfieldTurbulenceModel::SpalartAllmaras); }
BENCHMARK(BM_SaMarch)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SstMarch(benchmark::State& state) { marchBenchmark(state, thlm::FlowfieldTurbulenceModel::KOmegaSst); }
BENCHMARK(BM_SstMarch)->Arg(10000)->Unit(benchmark::kMillisecond);

// The pieces of one inviscid step at 10k cells: the right-hand side with its spectral radii, and
// one controller try (update plus physicality test).
struct StepPieces {
    thlm::EulerConnectivity conn;
    thlm::TransientCellGeometry geo;
    thlm::EulerSolverSettings s;
    std::vector<thlm::EulerConservedState> U;
    std::vector<thlm::EulerPrimitiveState> W;
    // Each benchmark constructs its own copy, because BM_StepRightHandSide writes W and
    // BM_RollbackTry writes U.
    StepPieces()
    {
        const thlm::FlowfieldMesh& mesh = nozzleMesh(10000);
        conn = thlm::buildEulerConnectivity(mesh);
        geo = thlm::transientCellGeometry(mesh);
        s = coldSettings(thlm::FlowfieldTurbulenceModel::None);
        U = thlm::initializeTransientState(mesh, engineCase().reference, s,
                                           thlm::TransientInitialConditionMode::ColdStartAmbient)
                .state;
        // W has to match U cell by cell, since BM_RollbackTry assembles its right-hand side from W
        // without converting again.
        for (const auto& u : U)
            W.push_back(thlm::conservedToPrimitive(u, s.gamma));
    }
};

void BM_StepRightHandSide(benchmark::State& state)
{
    StepPieces p;
    std::vector<thlm::EulerConservedState> rhs;
    std::vector<double> lambda;
    for (auto _ : state) {
        // The conversion to primitives is part of the timed work. U does not change here, so each
        // iteration does the same job.
        for (std::size_t i = 0; i < p.U.size(); ++i)
            p.W[i] = thlm::conservedToPrimitive(p.U[i], p.s.gamma);
        thlm::assembleTransientInviscidRhs(p.conn.faces, p.W, p.geo.areaPlanar, p.s, p.s.gamma, rhs, lambda);
        benchmark::DoNotOptimize(rhs.data());
    }
}
BENCHMARK(BM_StepRightHandSide)->Unit(benchmark::kMicrosecond);

void BM_RollbackTry(benchmark::State& state)
{
    StepPieces p;
    std::vector<thlm::EulerConservedState> rhs;
    std::vector<double> lambda;
    // Assembled once, outside the timing: a rolled-back try goes back to the same state, so its
    // right-hand side can be used again.
    thlm::assembleTransientInviscidRhs(p.conn.faces, p.W, p.geo.areaPlanar, p.s, p.s.gamma, rhs, lambda);
    // The step size comes from the spectral radii just assembled, so this must follow the
    // assembly. The 0.5 is the same as the target CFL of the march benchmarks.
    const double dt = thlm::transientCflDt(p.geo.volume, lambda, 0.5);
    const std::vector<thlm::EulerConservedState> snapshot = p.U;
    for (auto _ : state) {
        p.U = snapshot;  // the restore of a rolled-back try
        bool ok = true;
        for (std::size_t i = 0; i < p.U.size(); ++i) {
            // The right-hand side is a total for the cell, so it is divided by the volume. With dt
            // 1e-6 and volume 1e-4, f is 0.01, and a density term of 50 adds 0.5 to rho.
            const double f = dt / p.geo.volume[i];
            p.U[i].rho += f * rhs[i].rho;
            p.U[i].rhoUx += f * rhs[i].rhoUx;
            p.U[i].rhoUr += f * rhs[i].rhoUr;
            p.U[i].rhoE += f * rhs[i].rhoE;
        }
        // The && stops converting cells after the first unphysical one, so the full cost of the
        // test is measured only while the updated states stay physical.
        for (const auto& u : p.U)
            ok = ok && thlm::eulerStatePhysical(thlm::conservedToPrimitive(u, p.s.gamma));
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_RollbackTry)->Unit(benchmark::kMicrosecond);

void BM_FrameCopy100k(benchmark::State& state)
{
    const std::vector<thlm::EulerConservedState> u(100000, thlm::EulerConservedState{1.0, 2.0, 3.0, 4.0});
    for (auto _ : state) {
        // The copy is constructed and destroyed in each iteration, so the time includes allocating
        // and freeing its storage as well as copying the values.
        std::vector<thlm::EulerConservedState> copy = u;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_FrameCopy100k)->Unit(benchmark::kMicrosecond);

void BM_SstEligibility100k(benchmark::State& state)
{
    // Fetched before the loop, so mesh generation is not part of the measured check.
    const thlm::FlowfieldMesh& mesh = nozzleMesh(100000);
    const thlm::EulerSolverSettings s = coldSettings(thlm::FlowfieldTurbulenceModel::KOmegaSst);
    thlm::TransientSolveSettings t;
    t.fixedDtS = 1e-7;
    t.maxPhysicalSteps = 100;
    for (auto _ : state) {
        const thlm::TransientEligibility v = thlm::checkTransientEligibility(s, t, mesh, {});
        if (!v.eligible)
            state.SkipWithError(v.message.toStdString().c_str());
    }
}
BENCHMARK(BM_SstEligibility100k)->Unit(benchmark::kMillisecond);

// The worker's share of a step at 1k cells: the whole worker run less the bare mesh and march, per
// step.
void BM_WorkerPerStep(benchmark::State& state)
{
    thlm::FlowfieldSolveRequest base;
    base.project = engineCase().project;
    base.engineResult = engineCase().result;
    base.profile = engineCase().profile;
    base.referenceSolution = engineCase().reference;
    // 64 by 16 is 1024 cells. The worker is given these mesh settings and not a mesh, which is why
    // mesh generation has to be timed separately below.
    base.meshSettings.axialCells = 64;
    base.meshSettings.radialCells = 16;
    base.solverSettings = coldSettings(thlm::FlowfieldTurbulenceModel::None);
    base.solveMode = thlm::FlowfieldSolveMode::Transient;
    base.transientSettings.timeStepMode = thlm::TransientTimeStepMode::CflLimited;
    base.transientSettings.maxPhysicalSteps = 200;
    base.transientSettings.maxSavedFrames = 1;
    base.transientSettings.saveEveryN = 1000;
    // Made from the same request as the worker's and outside the timed spans; the bare march runs
    // on it.
    const thlm::FlowfieldMesh mesh = thlm::generateAxisymmetricMesh(base.project, base.engineResult, base.profile,
                                                                    base.meshSettings);
    double workerNs = 0.0, marchNs = 0.0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        thlm::FlowfieldSolveWorker worker(base);
        std::int64_t samples = 0;
        // A listener is attached so that delivering the progress signal is part of the worker's
        // cost. A lambda connected without a receiver object runs directly in the emitting thread.
        QObject::connect(&worker, &thlm::FlowfieldSolveWorker::progress,
                         [&](const thlm::FlowfieldSolveProgress&) { ++samples; });
        worker.solve();
        auto t1 = std::chrono::steady_clock::now();
        // The same reference and settings as the worker's run, but with empty callbacks, so that
        // the march itself cancels out in the subtraction.
        const thlm::TransientSolveResult r = thlm::solveEulerTransient(mesh, base.referenceSolution, base.solverSettings,
                                                                       base.transientSettings, {}, {});
        auto t2 = std::chrono::steady_clock::now();
        // Generated again only to be timed between t2 and t3.
        const thlm::FlowfieldMesh again = thlm::generateAxisymmetricMesh(base.project, base.engineResult, base.profile,
                                                                         base.meshSettings);
        auto t3 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(again.cells.size());
        benchmark::DoNotOptimize(samples);
        benchmark::DoNotOptimize(r.finalPhysicalTimeS);
        workerNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        marchNs += std::chrono::duration<double, std::nano>(t2 - t1).count()
                   + std::chrono::duration<double, std::nano>(t3 - t2).count();
        ++runs;
    }
    // With 260 ms of worker time and 250 ms of bare time over 5 runs of 200 steps, the 10 ms left
    // over 1000 steps are 10 µs each. It is a small difference of large times, so noise can move
    // it a lot or even make it negative.
    state.counters["worker_overhead_us_per_step"] =
        (workerNs - marchNs) / 1000.0 / static_cast<double>(runs * base.transientSettings.maxPhysicalSteps);
}
// The fixed count of five means the overhead is averaged over 1000 steps instead of a number
// chosen by the library.
BENCHMARK(BM_WorkerPerStep)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
