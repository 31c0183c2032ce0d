// The studio's hot paths: the scene mesh of the example vehicle, a viewport paint at 1600 x 900 at
// device ratios 1 and 2 (again, into a new frame and after a resize), one pick, the refresh cascade
// of one property edit, undo and redo, and the mesh check of the 3-D flow.
#include "bench/support/widget_bench_main.h"
#include "project/project_json.h"
#include "studio/scene_mesh.h"
#include "studio/studio_document.h"
#include "studio/vehicle_studio.h"
#include "studio/viewport.h"

#include <QFile>
#include <QJsonDocument>

namespace {

using namespace thlm;
using namespace thlm::studio;

ProjectData example()
{
    QFile file(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    file.open(QIODevice::ReadOnly);
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

// The example vehicle at 1600 x 900 with its fins selected, as every paint benchmark draws it.
void showExample(Document& doc, Viewport& view)
{
    doc.reset(example());
    view.resize(1600, 900);
    view.setMesh(std::make_shared<const SceneMesh>(buildSceneMesh(doc.build, doc.vehicle(), {})), QString());
    const PartId fins{3, 0};
    view.setSelected(&fins);
}

void BM_BuildSceneMesh(benchmark::State& state)
{
    Document doc;
    doc.reset(example());
    for (auto _ : state) {
        SceneMesh mesh = buildSceneMesh(doc.build, doc.vehicle(), {});
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
}
BENCHMARK(BM_BuildSceneMesh)->Unit(benchmark::kMicrosecond);

void BM_ViewportPaint(benchmark::State& state)
{
    Document doc;
    Viewport view;
    showExample(doc, view);
    Viewport::Frame frame;
    const double ratio = static_cast<double>(state.range(0));
    // The widget repaints into the frame it keeps; the first paint of a frame, which also has the
    // system map its memory, is timed on its own below.
    view.render(frame, view.size(), ratio);
    for (auto _ : state) {
        view.render(frame, view.size(), ratio);
        benchmark::DoNotOptimize(frame.partCodes.data());
    }
}
BENCHMARK(BM_ViewportPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A paint into a new frame (the first paint, or one after a resize).
void BM_ViewportFirstPaint(benchmark::State& state)
{
    Document doc;
    Viewport view;
    showExample(doc, view);
    const double ratio = static_cast<double>(state.range(0));
    for (auto _ : state) {
        Viewport::Frame frame;
        view.render(frame, view.size(), ratio);
        benchmark::DoNotOptimize(frame.partCodes.data());
    }
}
BENCHMARK(BM_ViewportFirstPaint)->Arg(2)->Unit(benchmark::kMillisecond);

// The paint after a resize, as the widget makes it: into the frame it keeps, at a size it did not
// draw last. The widget draws at ratio 1 while the camera moves and at the screen's ratio after, so
// its frame changes size at the start and end of every drag as well as with the window; here it
// alternates between the full-ratio frame and an interaction frame of a resized window.
void BM_ViewportPaintAfterResize(benchmark::State& state)
{
    Document doc;
    Viewport view;
    showExample(doc, view);
    const double ratio = static_cast<double>(state.range(0));
    Viewport::Frame frame;
    view.render(frame, view.size(), ratio);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.render(frame, QSize(1560, 880), 1.0);  // the interaction frame of the resized window
        state.ResumeTiming();
        const QSize size = (++k & 1) ? QSize(1560, 880) : QSize(1600, 900);
        view.resize(size);
        view.render(frame, size, ratio);
        benchmark::DoNotOptimize(frame.partCodes.data());
    }
}
BENCHMARK(BM_ViewportPaintAfterResize)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ViewportPick(benchmark::State& state)
{
    Document doc;
    doc.reset(example());
    Viewport view;
    view.resize(1600, 900);
    view.setMesh(std::make_shared<const SceneMesh>(buildSceneMesh(doc.build, doc.vehicle(), {})), QString());
    view.grab();  // paints, and so fills the part buffer
    int x = 0;
    for (auto _ : state) {
        PartId part;
        benchmark::DoNotOptimize(view.partAt(QPoint(400 + (x++ & 511), 450), part));
    }
}
BENCHMARK(BM_ViewportPick);

void BM_PropertyEditCascade(benchmark::State& state)
{
    VehicleStudio page;
    page.resize(1500, 900);
    page.setProject(example(), false);
    page.select({2, 0});
    int i = 0;
    for (auto _ : state) {
        page.editSelected(QStringLiteral("lengthM"), QString::number(900 + (++i % 2)), nullptr);
    }
}
BENCHMARK(BM_PropertyEditCascade)->Unit(benchmark::kMillisecond);

void BM_UndoRedo(benchmark::State& state)
{
    Document doc;
    doc.reset(example());
    doc.setProperty({2, 0}, QStringLiteral("lengthM"), 1.0, nullptr);
    for (auto _ : state) {
        doc.undo();
        doc.redo();
    }
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);

// The mesh check (on the page's worker): the example meshed with the studio's own tunnel mesh
// (Arg 0) and with the vehicle CFD card's coarse preset counts (Arg 1).
void BM_CfdSupport(benchmark::State& state)
{
    Document doc;
    doc.reset(example());
    aero3d::MeshSettings settings = defaultTunnelMeshSettings();
    if (state.range(0) == 1) {
        settings.bodyColumns = 120;
        settings.aheadColumns = 20;
        settings.wakeColumns = 30;
        settings.radialCells = 50;
        settings.finSpanCells = 8;
        settings.wakeRadialCells = 12;
        settings.azimuthalCells = 16;
        settings.sting = true;
    }
    qint64 cells = 0;
    for (auto _ : state) {
        const CfdSupport support = doc.cfdSupport(settings);
        cells = support.cells;
        benchmark::DoNotOptimize(support.modelled.size());
    }
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_CfdSupport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return thlm::bench::runWidgetBenchmarks(argc, argv); }
