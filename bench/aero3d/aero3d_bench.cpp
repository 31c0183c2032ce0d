// The 3-D solver's speed: meshing, the wall distances of the default mesh, the phase dispatch of
// the worker group, and cell-iterations per second of the march on the 96,000-cell mesh for each
// model and thread count.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_result.h"
#include "aero3d/flow_turbulence.h"
#include "aero3d/worker_group.h"
#include "bench/aero3d/aero3d_bench_body.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

using namespace thlm;
using namespace thlm::aero3d;

namespace {

void BM_BuildDefaultMesh(benchmark::State& state)
{
    const BodyProfile body = bench::ogiveCylinder();
    for (auto _ : state) {
        const Mesh mesh = buildMesh(body, {}, MeshSettings{});
        benchmark::DoNotOptimize(mesh.cells.data());
    }
}
BENCHMARK(BM_BuildDefaultMesh)->Unit(benchmark::kMillisecond)->Iterations(2);

// The wall distances of the default mesh (with a sting) as a turbulent solve forms them: the tree
// over the wall faces, then one query per cell on the given threads.
void BM_WallDistanceDefaultMesh(benchmark::State& state)
{
    MeshSettings s;
    s.sting = true;
    const Mesh mesh = buildMesh(bench::ogiveCylinder(), {}, s);
    std::vector<WallDistance::Disc> discs;
    for (const Mesh::Face& f : mesh.faces)
        if (f.kind == FaceKind::Wall) {
            WallDistance::Disc d;
            d.centre = {f.centre.x, f.centre.y, f.centre.z};
            const double a = f.areaMagnitude;
            if (a > 0.0)
                d.normal = {f.area.x / a, f.area.y / a, f.area.z / a};
            d.radius = 0.6 * std::sqrt(a);
            discs.push_back(d);
        }
    std::vector<std::array<double, 3>> points;
    for (const Mesh::Cell& c : mesh.cells)
        points.push_back({c.centre.x, c.centre.y, c.centre.z});
    WorkerGroup group(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::vector<double> d = wallDistancesTo(discs, points, group);
        benchmark::DoNotOptimize(d.data());
    }
    state.counters["cells"] = static_cast<double>(mesh.cells.size());
}
BENCHMARK(BM_WallDistanceDefaultMesh)->ArgName("threads")->Arg(1)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PhaseDispatch(benchmark::State& state)
{
    WorkerGroup group(static_cast<int>(state.range(0)));
    std::vector<double> data(4000, 1.0);
    const PhaseBody body = [&](size_t begin, size_t end, int) {
        for (size_t i = begin; i < end; ++i)
            data[i] += 1.0;
    };
    for (auto _ : state)
        group.run(data.size(), body);
}
BENCHMARK(BM_PhaseDispatch)->ArgName("threads")->Arg(2)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);

// The marches' settings: 101 second-order iterations that never stop early, inviscid at Mach 2
// and viscous at Mach 0.5.
FlowSettings marchSettings(FlowModel model, int threads)
{
    FlowSettings s;
    s.model = model;
    s.mach = model == FlowModel::Inviscid ? 2.0 : 0.5;
    s.threads = threads;
    s.maxIterations = 101;
    s.firstOrderIterations = 0;
    s.tolerance = 1e-12;
    return s;
}

// Args: model (0 inviscid, 1 laminar, 2 Spalart-Allmaras), threads. 101 second-order iterations.
void BM_March(benchmark::State& state)
{
    const FlowModel model = static_cast<FlowModel>(state.range(0));
    const Mesh& mesh = bench::marchMesh(model != FlowModel::Inviscid);
    const FlowSettings s = marchSettings(model, static_cast<int>(state.range(1)));
    double seconds = 0.0;
    for (auto _ : state) {
        const FlowResult r = solveFlow(mesh, s);
        seconds += r.seconds;
        benchmark::DoNotOptimize(r.cn);
    }
    const double cellIterations = static_cast<double>(mesh.cells.size()) * 101.0 * state.iterations();
    state.counters["cell_iter_per_s"] = cellIterations / seconds;
    state.counters["cells"] = static_cast<double>(mesh.cells.size());
}
BENCHMARK(BM_March)
    ->ArgNames({"model", "threads"})
    ->ArgsProduct({{0, 1, 2}, {1, 2, 4, 6, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The march of BM_March labelled with a digest of its final cell states, ν̃ and update RMS, for
// checking that a change meant to keep every bit does; on the march's mesh (Arg mesh 0) or on one
// of an eighth of its cells (mesh 1), whose instruction counts under valgrind --tool=callgrind
// profile the march in minutes. Args: model, threads, mesh.
void BM_MarchDigest(benchmark::State& state)
{
    const FlowModel model = static_cast<FlowModel>(state.range(0));
    const bool viscous = model != FlowModel::Inviscid;
    MeshSettings small = bench::marchMeshSettings(viscous);
    small.bodyColumns = 40;
    small.aheadColumns = 8;
    small.wakeColumns = 12;
    small.radialCells = 20;
    small.azimuthalCells = 10;
    const Mesh smallMesh = state.range(2) == 1 ? buildMesh(bench::ogiveCylinder(), {}, small) : Mesh{};
    const Mesh& mesh = state.range(2) == 1 ? smallMesh : bench::marchMesh(viscous);
    const FlowSettings s = marchSettings(model, static_cast<int>(state.range(1)));
    std::uint64_t digest = 0;
    for (auto _ : state) {
        const FlowResult r = solveFlow(mesh, s);
        digest = 1469598103934665603ULL;
        auto mix = [&digest](const void* data, std::size_t bytes) {
            const auto* p = static_cast<const unsigned char*>(data);
            for (std::size_t i = 0; i < bytes; ++i)
                digest = (digest ^ p[i]) * 1099511628211ULL;
        };
        mix(r.cellStates.data(), r.cellStates.size() * sizeof(r.cellStates[0]));
        mix(r.nuTilde.data(), r.nuTilde.size() * sizeof(double));
        mix(&r.updateRms, sizeof r.updateRms);
    }
    char label[32];
    std::snprintf(label, sizeof label, "digest %016llx", static_cast<unsigned long long>(digest));
    state.SetLabel(label);
    state.counters["cells"] = static_cast<double>(mesh.cells.size());
}
BENCHMARK(BM_MarchDigest)
    ->ArgNames({"model", "threads", "mesh"})
    ->ArgsProduct({{0, 1, 2}, {1, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
