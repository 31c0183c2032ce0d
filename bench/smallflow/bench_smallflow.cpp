// The axisymmetric marcher's speed in cell-iterations per second on the port mesh and the body
// mesh, with the heap allocations made by the iterations themselves; and the two converged cases:
// the long port from its analytic start and the 10° cone at Mach 2 on the default body mesh.

#include "bench/flowfield/turbulence/bench_allocation_count.h"
#include "smallflow/axisym.h"
#include "smallflow/body_flow.h"
#include "smallflow/flow_pictures.h"
#include "smallflow/port_flow.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

namespace thlm {
namespace {

PortGeometry longPort()
{
    PortGeometry g;
    g.portRadius = 0.02;
    g.grainLength = 0.4;
    g.outerRadius = 0.02;
    g.throatDiameter = 0.02;
    g.expansionRatio = 4.0;
    return g;
}

PortFlowSettings longPortSettings()
{
    PortFlowSettings s;
    s.gamma = 1.2;
    s.gasConstant = 300.0;
    s.temperature = 2000.0;
    s.massFlow = 1.0;
    s.grainLength = 0.4;
    const double cstar = std::sqrt(300.0 * 2000.0 / 1.2) / std::pow(2.0 / 2.2, 0.5 * 2.2 / 0.2);
    s.pressure = cstar / (M_PI * 1e-4);
    return s;
}

BodyProfile cone10()
{
    BodyProfile p;
    const double nose = 0.3, radius = nose * std::tan(10.0 * M_PI / 180.0);
    for (int j = 0; j <= 200; ++j) {
        const double t = j / 200.0;
        p.x.push_back(nose * t * t);
        p.radius.push_back(p.x.back() * radius / nose);
    }
    for (int j = 1; j <= 200; ++j) {
        p.x.push_back(nose + 0.3 * j / 200.0);
        p.radius.push_back(radius);
    }
    p.length = 0.6;
    p.referenceArea = M_PI * radius * radius;
    p.joints = {nose};
    return p;
}

// Marches a fixed number of iterations (no convergence) and counts what the march allocates
// beyond its once-per-call set-up, by subtracting a zero-iteration-count run's allocations
// from a long one's.
void marchThroughput(benchmark::State& state, const axisym::Geometry& g, const axisym::Conditions& c,
                     const std::vector<axisym::State>& start)
{
    axisym::MarchSettings s;
    s.tolerance = 0.0;
    const auto allocationsOf = [&](int iterations) {
        std::vector<axisym::State> u = start;
        s.maxIterations = iterations;
        const bench::AllocationCount before = bench::allocationCount();
        axisym::march(g, c, s, u, {});
        return bench::allocationsSince(before).allocations;
    };
    const std::int64_t perCall = allocationsOf(1);
    const std::int64_t many = allocationsOf(201);
    const int iterations = 200;
    for (auto _ : state) {
        std::vector<axisym::State> u = start;
        s.maxIterations = iterations;
        benchmark::DoNotOptimize(axisym::march(g, c, s, u, {}));
    }
    state.counters["cell_iterations_per_s"] =
        benchmark::Counter(double(start.size()) * iterations * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocations_per_200_iterations"] = double(many - perCall);
    state.counters["cells"] = double(start.size());
}

void BM_MarchPortMesh(benchmark::State& state)
{
    const FlowfieldMesh mesh = portMesh(longPort(), 120, 30);
    PortFlowSettings ps = longPortSettings();
    ps.maxIterations = 0;
    const PortFlowResult start = solvePortFlow(mesh, ps);  // the analytic start
    const double flux = start.injectionMassFlux;
    const axisym::Geometry g = axisym::buildGeometry(mesh, [](FlowfieldBoundaryLabel label, const axisym::Face& f) {
        if (label == FlowfieldBoundaryLabel::Axis)
            return axisym::Boundary::Axis;
        if (label == FlowfieldBoundaryLabel::Outlet)
            return axisym::Boundary::Outlet;
        if (label == FlowfieldBoundaryLabel::Wall && f.x + 0.5 * f.length * std::abs(f.nr) <= 0.4 * 1.000000001)
            return axisym::Boundary::Injection;
        return axisym::Boundary::Wall;
    });
    axisym::Conditions c;
    c.gamma = ps.gamma;
    c.gasConstant = ps.gasConstant;
    c.injectionMassFlux = flux;
    c.injectionTemperature = ps.temperature;
    std::vector<axisym::State> u;
    for (const EulerCellState& s : start.cells)
        u.push_back({s.rho, s.rhoUx, s.rhoUr, s.rhoE});
    marchThroughput(state, g, c, u);
}
BENCHMARK(BM_MarchPortMesh)->Unit(benchmark::kMillisecond);

void BM_MarchBodyMesh(benchmark::State& state)
{
    const BodyProfile p = cone10();
    const FlowfieldMesh mesh = bodyMesh(p, BodyMeshSettings());
    const axisym::Geometry g = axisym::buildGeometry(mesh, [](FlowfieldBoundaryLabel label, const axisym::Face&) {
        if (label == FlowfieldBoundaryLabel::Axis)
            return axisym::Boundary::Axis;
        if (label == FlowfieldBoundaryLabel::Farfield)
            return axisym::Boundary::Farfield;
        return axisym::Boundary::Wall;
    });
    axisym::Conditions c;
    const double speed = 2.0 * std::sqrt(1.4 * 287.05307204706463 * 288.15);
    c.gamma = 1.4;
    c.gasConstant = 287.05307204706463;
    c.farfield = {101325.0 / (287.05307204706463 * 288.15), speed, 0.0, 101325.0};
    marchThroughput(state, g, c, std::vector<axisym::State>(mesh.cells.size(), axisym::toConserved(c.farfield, 1.4)));
}
BENCHMARK(BM_MarchBodyMesh)->Unit(benchmark::kMillisecond);

void BM_PortFlowConverged(benchmark::State& state)
{
    const FlowfieldMesh mesh = portMesh(longPort(), 120, 30);
    PortFlowResult r;
    for (auto _ : state)
        r = solvePortFlow(mesh, longPortSettings());
    state.counters["iterations"] = r.iterations;
    state.counters["converged"] = r.converged ? 1 : 0;
}
BENCHMARK(BM_PortFlowConverged)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ConeMach2Converged(benchmark::State& state)
{
    const BodyProfile p = cone10();
    const FlowfieldMesh mesh = bodyMesh(p, BodyMeshSettings());
    BodyFlowResult r;
    for (auto _ : state)
        r = solveBodyFlow(mesh, p, BodyFlowSettings());
    state.counters["iterations"] = r.iterations;
    state.counters["converged"] = r.converged ? 1 : 0;
    state.counters["cells"] = double(mesh.cells.size());
}
BENCHMARK(BM_ConeMach2Converged)->Unit(benchmark::kSecond)->Iterations(1);

// A 400 × 100-cell field (40,000 cells) filling a 1920 × 1080 picture, both halves.
void BM_PaintFlowField(benchmark::State& state)
{
    FlowfieldMesh mesh;
    const int nx = 400, nr = 100;
    mesh.axialCells = nx;
    mesh.radialCells = nr;
    mesh.axialNodes = nx + 1;
    mesh.radialNodes = nr + 1;
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nr; ++j)
            mesh.nodes.push_back({1.8 * i / nx, 0.5 * j / nr * (1.0 + 0.2 * i / nx), i, j});
    std::vector<EulerCellState> cells;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nr; ++j) {
            FlowfieldMeshCell c;
            c.nodes = {i * (nr + 1) + j, (i + 1) * (nr + 1) + j, (i + 1) * (nr + 1) + j + 1, i * (nr + 1) + j + 1};
            c.i = i;
            c.j = j;
            mesh.cells.push_back(c);
            const double mach = 3.0 * i / nx * (1.0 - 0.5 * j / nr);
            cells.push_back(primitiveToConserved({1.0, mach * std::sqrt(1.4e5), 0.0, 1e5}, 1.4));
        }
    mesh.valid = true;
    FlowPictureLayer layer;
    layer.mesh = &mesh;
    layer.cells = &cells;
    const FlowPictureFrame frame{0.0, 540.0, 60.0, 1000.0};
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        paintFlowField(image, frame, layer, FlowfieldColormap::BlueOrange, 3.0, 0.5);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintFlowField)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace thlm
