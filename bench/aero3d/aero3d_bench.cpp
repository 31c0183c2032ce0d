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

// Args: model (0 inviscid, 1 laminar, 2 Spalart-Allmaras), threads. 101 second-order iterations.
void BM_March(benchmark::State& state)
{
    const FlowModel model = static_cast<FlowModel>(state.range(0));
    const Mesh& mesh = bench::marchMesh(model != FlowModel::Inviscid);
    FlowSettings s;
    s.model = model;
    s.mach = model == FlowModel::Inviscid ? 2.0 : 0.5;
    s.threads = static_cast<int>(state.range(1));
    s.maxIterations = 101;
    s.firstOrderIterations = 0;
    s.tolerance = 1e-12;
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

}  // namespace
