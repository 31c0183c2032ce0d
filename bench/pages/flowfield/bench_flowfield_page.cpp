// The Flowfield Studio page's hot paths on a shown window: building the page, installing a steady
// 12,800-cell result, editing a mesh field with it on show, playing a 200-frame clip with the
// frame-scalar cache warm (and one frame of a 132k-cell mesh), and taking progress samples into
// the dialog.
#include "app/window/main_window.h"
#include "bench/support/widget_bench_main.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/transient/flowfield_solve_worker.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_progress_dialog.h"

#include <QApplication>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct FlowWindow {
    QTemporaryDir dir;
    std::unique_ptr<thlm::MainWindow> window;
    FlowWindow()
    {
        window = std::make_unique<thlm::MainWindow>(dir.filePath(QStringLiteral("bench.sqlite3")));
        window->project = thlm::ProjectData();
        window->applyProjectToUi();
        window->solveCase();
        window->resize(1280, 800);
        window->show();
        window->showCfdPage(QStringLiteral("Nozzle and plume"));
        QApplication::processEvents();
    }
    ~FlowWindow() { window->projectModified = false; }
    thlm::FlowfieldPages& page() { return *window->flowfieldPage; }

    // A short march on an axial x radial mesh: the field a refresh or a clip frame shows.
    thlm::FlowfieldSolveOutput steadyOutput(int axial, int radial)
    {
        thlm::FlowfieldSolveOutput out;
        thlm::FlowfieldMeshSettings m;
        m.axialCells = axial;
        m.radialCells = radial;
        out.meshSettings = m;
        out.mesh = thlm::generateAxisymmetricMesh(window->solvedProject, window->lastResult, page().profile, m);
        out.solverSettings = thlm::eulerSettingsFromQuasi1D(page().solution);
        out.solverSettings.maxIterations = 20;
        out.solverSettings.ambientPressurePa = window->solvedProject.ambientPressurePa;
        out.solverSettings.ambientTemperatureK = 288.15;
        out.result = thlm::solveEuler(out.mesh, page().solution, out.solverSettings);
        out.solveKey = window->lastSolveKey;
        return out;
    }
};

}  // namespace

static void BM_BuildFlowfieldTab(benchmark::State& state)
{
    FlowWindow w;
    for (auto _ : state) {
        QWidget* tab = w.window->buildFlowfieldTab();
        state.PauseTiming();
        delete w.page().playbackTimer;
        delete tab;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildFlowfieldTab)->Unit(benchmark::kMillisecond);

static void BM_RefreshAfterSteadySolve12800(benchmark::State& state)
{
    FlowWindow w;
    const thlm::FlowfieldSolveOutput out = w.steadyOutput(320, 40);
    for (auto _ : state) {
        w.window->finishFlowfieldSolve(out);
        w.page().view->repaint();
    }
    state.counters["cells"] = static_cast<double>(out.mesh.cells.size());
}
BENCHMARK(BM_RefreshAfterSteadySolve12800)->Unit(benchmark::kMillisecond);

// One edit of a mesh field with a 12,800-cell result on show: the result is marked stale and the
// status, the preflight, the status panels and the cards are refreshed.
static void BM_MeshEditWithSteadyResult12800(benchmark::State& state)
{
    FlowWindow w;
    w.window->finishFlowfieldSolve(w.steadyOutput(320, 40));
    QSpinBox* radial = w.page().radialCellsSpin;
    int step = 0;
    for (auto _ : state)
        radial->setValue(24 + (++step % 2));
}
BENCHMARK(BM_MeshEditWithSteadyResult12800)->Unit(benchmark::kMillisecond);

namespace {

thlm::FlowfieldSolveOutput clipOutput(FlowWindow& w, int axial, int radial, int frames)
{
    thlm::FlowfieldSolveOutput steady = w.steadyOutput(axial, radial);
    thlm::FlowfieldSolveOutput out = steady;
    out.transient = true;
    out.transientResult.valid = true;
    for (int i = 0; i < frames; ++i) {
        thlm::TransientFrame frame;
        frame.frameIndex = i;
        frame.physicalTimeS = i * 1e-5;
        frame.state = steady.result.cellStates;
        for (auto& s : frame.state)
            s.rho *= 1.0 + 1e-3 * i;
        frame.finite = true;
        out.transientResult.frames.push_back(std::move(frame));
    }
    return out;
}

}  // namespace

static void BM_PlaybackClipWarmCache(benchmark::State& state)
{
    FlowWindow w;
    const int frames = static_cast<int>(state.range(2));
    w.window->finishFlowfieldSolve(clipOutput(w, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), frames));
    for (int i = 0; i < std::min(frames, 48); ++i)
        w.window->showTransientFrame(i, false);
    int i = 0;
    for (auto _ : state) {
        w.window->showTransientFrame(i, false);
        w.page().view->repaint();
        i = (i + 1) % std::min(frames, 48);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlaybackClipWarmCache)->Args({320, 40, 200})->Args({1040, 127, 4})->Unit(benchmark::kMillisecond);

static void BM_ProgressSamples(benchmark::State& state)
{
    FlowWindow w;
    auto* dialog = new thlm::FlowfieldProgressDialog(QStringLiteral("bench"), 1000000, false, QString(), w.window.get(), 1e-4);
    dialog->show();
    w.page().progressDialog = dialog;
    thlm::FlowfieldSolveProgress sample;
    sample.status = QStringLiteral("marching");
    sample.liveStatsFresh = true;
    int k = 0;
    for (auto _ : state) {
        ++k;
        sample.iteration = k;
        sample.residual = 1.0 / k;
        sample.updateDensity = sample.updateMomentum = sample.updateEnergy = 1.0 / k;
        sample.outletMassFlow = 5.0 + 1.0 / k;
        sample.elapsedSeconds = k * 1e-4;
        w.window->handleFlowfieldProgress(sample);
        if (k % 256 == 0)
            QApplication::processEvents();
    }
    state.counters["samples_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    w.page().progressDialog = nullptr;
    delete dialog;
}
BENCHMARK(BM_ProgressSamples);

int main(int argc, char** argv) { return thlm::bench::runWidgetBenchmarks(argc, argv); }
