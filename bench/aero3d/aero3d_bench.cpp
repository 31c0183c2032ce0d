// The 3-D solver's speed: meshing, the wall-distance tree, the phase dispatch of the worker group
// and cell-iterations per second of the march on a mesh of about 100k cells.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_result.h"
#include "aero3d/flow_turbulence.h"
#include "aero3d/worker_group.h"
#include "smallflow/body_flow.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace thlm;
using namespace thlm::aero3d;

namespace {

BodyProfile ogiveCylinder()
{
    BodyProfile b;
    const double nose = 0.3;
    const double radius = 0.04;
    for (int k = 0; k <= 40; ++k) {
        const double x = nose * k / 40.0;
        const double t = x / nose;
        b.x.push_back(x);
        b.radius.push_back(radius * std::sqrt(std::max(0.0, 1.0 - (1.0 - t) * (1.0 - t))));
    }
    b.x.push_back(1.2);
    b.radius.push_back(radius);
    b.length = 1.2;
    b.joints = {nose};
    return b;
}

MeshSettings hundredThousand(bool sting)
{
    MeshSettings s;
    s.bodyColumns = 80;
    s.aheadColumns = 15;
    s.wakeColumns = 25;
    s.radialCells = 40;
    s.wakeRadialCells = 10;
    s.azimuthalCells = 20;
    s.sting = sting;
    return s;
}

const Mesh& benchMesh(bool viscous)
{
    static const Mesh inviscid = buildMesh(ogiveCylinder(), {}, hundredThousand(true));
    static const Mesh wall = [] {
        MeshSettings s = hundredThousand(true);
        s.firstCellM = 2e-5;
        return buildMesh(ogiveCylinder(), {}, s);
    }();
    return viscous ? wall : inviscid;
}

void BM_BuildDefaultMesh(benchmark::State& state)
{
    const BodyProfile body = ogiveCylinder();
    for (auto _ : state) {
        const Mesh mesh = buildMesh(body, {}, MeshSettings{});
        benchmark::DoNotOptimize(mesh.cells.data());
    }
}
BENCHMARK(BM_BuildDefaultMesh)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WallDistanceDefaultMesh(benchmark::State& state)
{
    MeshSettings s;
    s.sting = true;
    const Mesh mesh = buildMesh(ogiveCylinder(), {}, s);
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
    for (auto _ : state) {
        const WallDistance tree(discs);
        double sum = 0.0;
        for (const Mesh::Cell& c : mesh.cells)
            sum += tree.to({c.centre.x, c.centre.y, c.centre.z});
        benchmark::DoNotOptimize(sum);
    }
    state.counters["cells"] = static_cast<double>(mesh.cells.size());
}
BENCHMARK(BM_WallDistanceDefaultMesh)->Unit(benchmark::kMillisecond)->Iterations(1);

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
BENCHMARK(BM_PhaseDispatch)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_March(benchmark::State& state)
{
    const FlowModel model = static_cast<FlowModel>(state.range(0));
    const Mesh& mesh = benchMesh(model != FlowModel::Inviscid);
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
    ->ArgsProduct({{0, 1, 2}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
