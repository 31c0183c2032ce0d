// The transient video tool: one video of 200 saved frames at 1280 × 720 (pictures drawn, encoded
// and checked), the drawing alone for the split, and the whole mode as a user runs it.
#include "app/cli/flowfield_transient_mp4_mode.h"
#include "app/cli/transient_mp4_render.h"
#include "app/modekit/flowfield_study_support.h"

#include "flowfield/euler/euler_state.h"
#include "flowfield/views/flowfield_view.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace thlm {
namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication instance(argc, argv);
    return instance;
}

// 200 frames of a travelling pressure wave over the reference nozzle's 100 × 40 mesh (the picture
// widget draws only over a valid quasi-1D field).
TransientMp4Context context()
{
    TransientMp4Context c;
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    c.mesh = flowfieldStudyMesh(study, 100, 40);
    c.solution = study.reference;
    c.cellCount = static_cast<int>(c.mesh.cells.size());
    c.result.gamma = 1.22965;
    c.result.gasConstant = 350.0;
    c.pacing = QStringLiteral("presentation");
    for (int k = 0; k < 200; ++k) {
        TransientFrame f;
        f.physicalTimeS = 1e-6 * k;
        for (const FlowfieldMeshCell& cell : c.mesh.cells) {
            const double wave = std::exp(-std::pow((cell.x - 0.005 * k) / 0.05, 2.0));
            f.state.push_back(primitiveToConserved({1.0 + wave, 300.0 + 1500.0 * wave, 0.0, 1e5 * (1.0 + 3.0 * wave)}, 1.22965));
        }
        c.result.frames.push_back(f);
    }
    c.result.savedFrameCount = 200;
    return c;
}

void BM_TransientMp4RenderEncodeCheck200Frames(benchmark::State& state)
{
    app();
    const TransientMp4Context c = context();
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderTransientMp4(c, QStringLiteral("mach"), FlowfieldField::Mach, FlowfieldColormap::Turbo,
                                                    dir.filePath(QStringLiteral("v.mp4"))));
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TransientMp4RenderEncodeCheck200Frames)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TransientFramePictures200Frames(benchmark::State& state)
{
    app();
    const TransientMp4Context c = context();
    QTemporaryDir dir;
    FlowfieldView view;
    view.resize(1280, 720);
    view.setSolution(c.solution);
    view.setViewMode(FlowfieldViewMode::Field2D);
    EulerSolverResult display;
    display.valid = display.marched = display.physical = true;
    display.gamma = c.result.gamma;
    display.gasConstantJKgK = c.result.gasConstant;
    display.cellCount = c.cellCount;
    for (auto _ : state) {
        for (size_t j = 0; j < c.result.frames.size(); ++j) {
            view.setEulerConservedField(display, c.mesh, &c.result.frames[j].state);
            QString error;
            benchmark::DoNotOptimize(view.exportPng(dir.filePath(QStringLiteral("frame_%1.png").arg(j + 1, 5, 10, QLatin1Char('0'))),
                                                    error, 1280, 720, false));
        }
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TransientFramePictures200Frames)->Unit(benchmark::kMillisecond)->Iterations(1);

// The run a new user types: a 4000-cell nozzle to the default end time, a frame every 5 µs, Mach
// and pressure videos.
void BM_TransientMp4ModeTwoFields(benchmark::State& state)
{
    app();
    QTemporaryDir dir;
    // Kept when asked, so the videos and sidecars can be looked at afterwards.
    if (qEnvironmentVariableIsSet("THLM_BENCH_KEEP_OUTPUT")) {
        dir.setAutoRemove(false);
        std::printf("videos in %s\n", qPrintable(dir.path()));
    }
    for (auto _ : state) {
        const int code = runFlowfieldTransientMp4Mode(
            CliContext{{QStringLiteral("--flowfield-transient-mp4"), QStringLiteral("--cells"), QStringLiteral("4000"),
                        QStringLiteral("--frame-interval"), QStringLiteral("5e-6"), QStringLiteral("--fields"),
                        QStringLiteral("mach,pressure"), QStringLiteral("--out"), dir.filePath(QStringLiteral("run.mp4"))},
                       {},
                       {}});
        if (code != 0)
            state.SkipWithError("the mode did not end in RESULT: DONE");
    }
}
BENCHMARK(BM_TransientMp4ModeTwoFields)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace thlm
