// One whole burn-video frame at 1920 × 1080: a 40,000-cell nozzle-and-plume field, its stream
// lines, the motor outline and the overlay with its colour scale and burn-curve strip, before the
// PNG is written.

#include "project/burn_history.h"
#include "smallflow/burn_video.h"
#include "smallflow/burn_video_frame.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace thlm {
namespace {

// The overlay's text needs a GUI application; one for the whole program.
void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "bench_smallflow";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

void BM_BurnVideoFrame(benchmark::State& state)
{
    ensureGuiApplication();
    FlowfieldMesh mesh;
    const int nx = 400, nr = 100;
    mesh.axialCells = nx;
    mesh.radialCells = nr;
    mesh.axialNodes = nx + 1;
    mesh.radialNodes = nr + 1;
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nr; ++j)
            mesh.nodes.push_back({0.4 * i / nx, 0.05 * j / nr * (1.0 + 0.5 * i / nx), i, j});
    std::vector<EulerCellState> cells;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nr; ++j) {
            FlowfieldMeshCell c;
            c.nodes = {i * (nr + 1) + j, (i + 1) * (nr + 1) + j, (i + 1) * (nr + 1) + j + 1, i * (nr + 1) + j + 1};
            c.i = i;
            c.j = j;
            c.x = 0.4 * (i + 0.5) / nx;
            c.r = 0.05 * (j + 0.5) / nr;
            mesh.cells.push_back(c);
            const double mach = 3.0 * i / nx * (1.0 - 0.5 * j / nr);
            cells.push_back(primitiveToConserved({1.0, mach * std::sqrt(1.4e5), 0.0, 1e5}, 1.4));
        }
    mesh.valid = true;
    BurnCurve curve;
    for (int k = 0; k <= 400; ++k) {
        curve.timeS.push_back(0.005 * k);
        curve.chamberPressurePa.push_back(3e6 + 5e5 * std::sin(M_PI * k / 400.0));
    }
    BurnVideoScene scene;
    scene.outline.caseRadius = 0.025;
    scene.outline.wallThickness = 0.0025;
    scene.outline.throatX = 0.12;
    scene.outline.exitX = 0.15;
    scene.outline.exitRadius = 0.012;
    scene.outline.nozzleWall = {{0.1, 0.025}, {0.12, 0.006}, {0.15, 0.012}};
    scene.frame = {0.0, 128.0 + 378.0, 48.0, 1800.0 / 0.42};
    scene.machTop = 3.0;
    scene.nozzleMesh = &mesh;
    scene.curve = &curve;
    scene.lastSteady = 400;
    scene.title = QStringLiteral("Solid motor, KNSB");
    scene.subtitle = QStringLiteral("Mach number, with lines of equal mass flow at every tenth of the motor's mass flow");
    scene.footer = QStringLiteral("One steady inviscid Euler solution per instant of the burn.");
    BurnVideoFrame record;
    record.timeS = 1.0;
    record.chamberPressurePa = 3.5e6;
    record.thrustN = 400.0;
    record.nozzlePlumeConverged = true;
    std::vector<QPointF> dots;
    BurnVideoFrameInput in;
    in.record = &record;
    in.nozzleCells = &cells;
    in.massFlow = 1.0 * 0.05 * 0.05 * M_PI * std::sqrt(1.4e5) / 2.0;
    in.dots = &dots;
    for (auto _ : state) {
        const QImage image = drawBurnVideoFrame(scene, in);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BurnVideoFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace thlm
