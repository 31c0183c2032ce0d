// --flowfield-viewer-perf-selftest and --flowfield-viewer-overlay-selftest: the picture's retained
// raster and overlay caches read through its render counters around exports.
#include "app/selftests/flowfield/flowfield_view_selftests.h"
#include "app/modekit/flowfield_study_support.h"
#include "project/memory_outcome.h"
#include "app/selftests/flowfield/view_pictures.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/views/flowfield_view.h"
#include "platform/process_scratch.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace thlm {
namespace {

// What both modes start from. The study and settings are kept beside the result so that a mode can
// mesh or solve the same case again with a changed copy of the settings.
struct ViewerFixture {
    FlowfieldStudyCase study;
    FlowfieldMesh mesh;
    EulerSolverSettings settings;
    EulerSolverResult result;
};

// The wall refinement is fixed here, so meshes made through this function for one study differ in
// their cell counts alone. The mesh can still come back invalid, which callers have to check.
FlowfieldMesh viewerMesh(const FlowfieldStudyCase& study, int axial, int radial)
{
    FlowfieldMeshSettings s;
    s.axialCells = axial;
    s.radialCells = radial;
    s.wallRefinement = 6.0;
    return unlessOutOfMemory(generateAxisymmetricMesh(study.project, study.result, study.profile, s));
}

// The order follows the data: the study supplies the geometry for the mesh and the reference field
// and settings for the solve. The backend is set to the serial CPU, so this base field does not
// ask for a GPU.
ViewerFixture viewerFixture()
{
    ViewerFixture f;
    f.study = solveFlowfieldStudyCase(ProjectData());
    f.mesh = viewerMesh(f.study, 80, 32);
    f.settings = flowfieldStudyEulerSettings(f.study, 200);
    f.settings.backend = EulerExecutionBackend::SerialCpu;
    // The field every check draws: one the memory was refused for ends the mode in its memory failure.
    f.result = unlessOutOfMemory(solveEuler(f.mesh, f.study.reference, f.settings));
    return f;
}

// A picture needs one state per cell. The test for an empty mesh is separate because zero states
// would otherwise match zero cells.
bool renderable(const EulerSolverResult& r, const FlowfieldMesh& m)
{
    return r.valid && r.marched && !m.cells.empty() && r.cellStates.size() == m.cells.size();
}

// Exports the view at 800 × 450 as <name>.png in the folder; true when the file came out.
bool exportViewPng(const FlowfieldView& view, const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    QString error;
    return exportPngUnlessOutOfMemory(view, path, error, 800, 450, false) && QFileInfo(path).size() > 0;
}

// The tolerance scales with the larger magnitude but never drops below that of 1.0. Values near
// 1000 may differ by about 1e-6, values below 1 by 1e-9, so a bound at or near zero can still
// match.
bool nearRelative(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max({std::abs(a), std::abs(b), 1.0});
}

}  // namespace

// Changes one thing at a time on a view, exports, and reads the counters to see what was rebuilt.
// It then covers framing with a half-size mesh and timings with a large one. It returns 0 or 2, or
// throws when the large solve was refused memory.
int runFlowfieldViewerPerfSelftestMode(const CliContext&)
{
    bool ok = true;
    const auto check = [&](const char* label, bool pass, const QString& reason = QString()) {
        reportCheck(ok, QString::fromUtf8(label), pass, reason);
    };
    // Set by the large solve and acted on at the very end, so the checks and timings in between
    // are still reported.
    bool memoryRefused = false;
    const ViewerFixture f = viewerFixture();
    printText(QStringLiteral("[flowfield-viewer-perf-selftest]\n"));
    printText(QStringLiteral("  mesh: %1 cells (large steady field)\n").arg(f.mesh.cells.size()));
    check("steady solve produced a renderable field", renderable(f.result, f.mesh));

    FlowfieldView view;
    view.resize(800, 450);
    view.setSolution(f.study.reference);
    view.setViewMode(FlowfieldViewMode::Field2D);
    view.setEulerField(f.result, f.mesh);
    view.setField(FlowfieldField::Mach);
    QTemporaryDir dir{scratchFolderTemplate()};
    check("export temp directory created", dir.isValid());

    // The first render pays for the one-time builds. Resetting the counters after it leaves the
    // four exports below as the only renders counted.
    exportViewPng(view, dir, QStringLiteral("warmup"));
    view.resetCounters();
    bool allRerenders = true;
    // The export stands to the left of &&, so it runs even after an earlier one failed. With the
    // operands swapped, a failure would also cut the render count below the 4 expected later.
    for (int k = 0; k < 4; ++k)
        allRerenders = exportViewPng(view, dir, QStringLiteral("rerender_%1").arg(k)) && allRerenders;
    FlowfieldViewCounters c = view.counters();
    check("repeated renders of a large field export successfully", allRerenders);
    check("no full-field deep copies across repeated renders", c.conservedCopies == 0);
    check("each export drives exactly one renderScene (no self-scheduled repaint loop)", c.renderCount == 4);
    check("viewer frame time is recorded and finite", std::isfinite(c.lastFrameMs) && c.lastFrameMs >= 0.0);

    // From this reset the raster count can be followed by number: the pressure field builds it
    // once, so base is 1; the zoom and the HUD change leave it at 1; the temperature field takes
    // it to 2.
    view.resetCounters();
    view.setField(FlowfieldField::StaticPressure);
    exportViewPng(view, dir, QStringLiteral("rebuild_base"));
    const qint64 base = view.counters().scalarRasterBuilds;
    view.zoomInStep();
    exportViewPng(view, dir, QStringLiteral("rebuild_zoom"));
    check("view-only (zoom) change reuses retained scalar image (no rebuild)",
          base == 1 && view.counters().scalarRasterBuilds == 1);
    // Two HUD settings change before a single export, so the check covers them together.
    view.setShowLegend(false);
    view.setCompactHud(true);
    exportViewPng(view, dir, QStringLiteral("rebuild_hud"));
    check("HUD-only toggle does not rebuild the scalar image", view.counters().scalarRasterBuilds == base);
    view.setField(FlowfieldField::StaticTemperature);
    exportViewPng(view, dir, QStringLiteral("rebuild_field"));
    check("scalar/field change rebuilds the scalar image exactly once", view.counters().scalarRasterBuilds == base + 1);
    check("steady solve does not spontaneously start a repaint timer (animation was off)", !view.animationTimerRunning());

    // The context is set and confirmed first, since the check that a new steady field clears it
    // would mean nothing if it had never been there.
    view.setTransientFrameContext(3, 1e-9, 1e-12, 0.4, QStringLiteral("transient"), QStringLiteral("ok"));
    check("transient frame context set", view.hasTransientFrameContext());
    view.setEulerField(f.result, f.mesh);
    check("steady solve clears transient timeline context", !view.hasTransientFrameContext());

    FlowfieldView copy;
    copy.copyStateFrom(view);
    // Requiring at least one station keeps two empty caches from passing as an equal copy.
    check("copied viewer carries a non-empty probe station cache",
          view.stationCacheSize() >= 1 && copy.stationCacheSize() == view.stationCacheSize());

    // A second view keeps the framing checks away from the zoom and HUD changes made above.
    FlowfieldView resized;
    resized.resize(800, 450);
    resized.setSolution(f.study.reference);
    resized.setViewMode(FlowfieldViewMode::Field2D);
    resized.setEulerField(f.result, f.mesh);
    resized.fitNozzle();
    check("resize: view is custom (zoomed) after fitNozzle", resized.hasCustomCenter());
    // Halving gives 40 by 16 cells. The lower limits of 8 and 4 do not take effect at these sizes;
    // they would if the base mesh were made much smaller.
    const FlowfieldMesh half = viewerMesh(f.study, std::max(8, 80 / 2), std::max(4, 32 / 2));
    EulerSolverSettings shortSettings = f.settings;
    shortSettings.maxIterations = 60;
    const EulerSolverResult halfResult = unlessOutOfMemory(solveEuler(half, f.study.reference, shortSettings));
    // The check after it relies on this: with the same mesh twice, a cleared zoom could not be put
    // down to a changed domain.
    check("resize: the two meshes really differ (node count)", half.valid && half.nodes.size() != f.mesh.nodes.size());
    resized.setEulerField(halfResult, half);
    check("resize: re-solving a resized domain auto-fits (stale zoom cleared)", !resized.hasCustomCenter());
    // The zoom is set again because the changed mesh has just cleared it. The same result and mesh
    // are then handed over a second time, and now the zoom has to survive.
    resized.fitNozzle();
    check("resize: view is custom again after re-zoom", resized.hasCustomCenter());
    resized.setEulerField(halfResult, half);
    check("resize: re-solving the identical domain preserves the user's zoom", resized.hasCustomCenter());
    double bx0 = 0, bx1 = 0, br = 0;
    const bool bounds = resized.domainBounds(bx0, bx1, br);
    // The search starts from the largest double for the minimum and its negative for the maximum,
    // so the first node replaces both. nx1 can use nx0 because declarators are initialised from
    // left to right. The radius starts at 0, the axis.
    double nx0 = std::numeric_limits<double>::max(), nx1 = -nx0, nr = 0.0;
    for (const FlowfieldMeshNode& n : half.nodes) {
        nx0 = std::min(nx0, n.x);
        nx1 = std::max(nx1, n.x);
        nr = std::max(nr, n.r);
    }
    check("resize: viewer domain bounds equal the resized mesh's node extent (no stale cache)",
          bounds && nearRelative(bx0, nx0) && nearRelative(bx1, nx1) && nearRelative(br, nr));

    // 1580 by 632 is 998,560 cells, which is the million-cell field of the labels below. Wall
    // refinement is left at its default here, unlike in viewerMesh.
    FlowfieldMeshSettings largeSettings;
    largeSettings.axialCells = 1580;
    largeSettings.radialCells = 632;
    const FlowfieldMesh large =
        unlessOutOfMemory(generateAxisymmetricMesh(f.study.project, f.study.result, f.study.profile, largeSettings));
    // A mesh that cannot be made for this case skips the large part and leaves ok unchanged.
    if (!large.valid) {
        printText(QStringLiteral("  [SKIP] large-mesh viewer evidence: 1M mesh invalid on this case\n"));
    } else {
        EulerSolverSettings largeRun = f.settings;
        largeRun.backend = EulerExecutionBackend::MetalGpu;
        largeRun.maxIterations = 40;
        // This solve is not wrapped in unlessOutOfMemory. A refusal is kept as a flag, so the
        // check below can still report the solve's own status before the mode ends.
        const EulerSolverResult largeResult = solveEuler(large, f.study.reference, largeRun);
        memoryRefused = largeResult.outOfMemory;
        const bool largeRenderable = renderable(largeResult, large);
        check("large-mesh: ~1M-cell bounded solve produced a renderable field", largeRenderable,
              largeRenderable ? QString() : largeResult.status);
        FlowfieldView big;
        big.resize(800, 450);
        big.setSolution(f.study.reference);
        QElapsedTimer clock;
        clock.start();
        // Timed by itself, so the cost of taking in the field is kept apart from the cost of
        // drawing it.
        big.setEulerField(largeResult, large);
        const double setMs = clock.nsecsElapsed() / 1e6;
        big.setViewMode(FlowfieldViewMode::Field2D);
        // Reset before the first render, so the raster build of that render is counted. If the
        // zoomed render reuses the image the count stays at 1; a rebuild would make it 2 and fail
        // the check for fewer than 2.
        big.resetCounters();
        QString error;
        clock.restart();
        const bool first =
            exportPngUnlessOutOfMemory(big, dir.filePath(QStringLiteral("large_mesh_render.png")), error, 1280, 720, false);
        const double firstMs = clock.nsecsElapsed() / 1e6;
        big.zoomInStep();
        clock.restart();
        const bool second =
            exportPngUnlessOutOfMemory(big, dir.filePath(QStringLiteral("large_mesh_render2.png")), error, 1280, 720, false);
        const double secondMs = clock.nsecsElapsed() / 1e6;
        printText(QStringLiteral("  large-mesh viewer evidence: cells=%1 setEulerField=%2ms firstRender=%3ms "
                                 "viewOnlyRender=%4ms scalarRebuilds=%5\n")
                      .arg(large.cells.size())
                      .arg(QString::number(setMs, 'f', 0), QString::number(firstMs, 'f', 0),
                           QString::number(secondMs, 'f', 0))
                      .arg(big.counters().scalarRasterBuilds));
        check("large-mesh: renders succeed and the view-only re-render does not rebuild the scalar image "
              "(retained-image architecture holds at ~1M cells)",
              first && second && big.counters().scalarRasterBuilds < 2);
    }
    // The large solve refused the memory it needed fails its check with the solve's sentence; the
    // run then ends in its memory failure, which is no finding on the picture, in place of its result.
    if (memoryRefused)
        throw std::bad_alloc();
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

// Works in rounds: take the counters, change one setting, export, and compare. The export is
// needed in each round because the caches are filled during rendering. The rounds share one view,
// so their order matters and later ones start from the settings earlier ones left.
int runFlowfieldViewerOverlaySelftestMode(const CliContext&)
{
    bool ok = true;
    const auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    const ViewerFixture f = viewerFixture();
    printText(QStringLiteral("[flowfield-viewer-overlay-selftest]\n"));
    printText(QStringLiteral("  mesh: %1 cells\n").arg(f.mesh.cells.size()));
    check("steady solve produced a renderable field", renderable(f.result, f.mesh));

    FlowfieldView view;
    view.resize(800, 450);
    view.setSolution(f.study.reference);
    view.setViewMode(FlowfieldViewMode::Field2D);
    view.setEulerField(f.result, f.mesh);
    view.setField(FlowfieldField::Mach);
    view.setShowStreamlines(true);
    view.setStreamlineSeedCount(12);
    view.setShowVectors(true);
    view.setVectorDensity(6);
    // The cell at half the list serves as the interior point. An empty mesh falls back to a
    // default cell, which avoids indexing past the end after the renderable check has already
    // failed.
    const FlowfieldMeshCell middle = f.mesh.cells.empty() ? FlowfieldMeshCell() : f.mesh.cells[f.mesh.cells.size() / 2];
    check("user trace seed added at an interior point", view.addTraceSeed(middle.x, middle.r) >= 0);
    QTemporaryDir dir{scratchFolderTemplate()};
    check("export temp directory created", dir.isValid());

    // Seeds, densities and switches are all set before this reset, so the first render has to
    // build each overlay once from a count of zero.
    view.resetCounters();
    check("overlay warmup render succeeds", exportViewPng(view, dir, QStringLiteral("ov_warmup")));
    FlowfieldViewCounters c = view.counters();
    check("each overlay cache built exactly once on first render",
          c.streamlineBuilds == 1 && c.traceBuilds == 1 && c.vectorBuilds == 1);

    // The counters are copied into a local, so later renders do not move the baseline.
    FlowfieldViewCounters before = view.counters();
    bool zoomOk = true;
    for (int k = 0; k < 4; ++k) {
        view.zoomInStep();
        zoomOk = exportViewPng(view, dir, QStringLiteral("ov_zoom_%1").arg(k)) && zoomOk;
    }
    c = view.counters();
    check("overlay renders across zoom succeed", zoomOk);
    check("zoom does not re-integrate streamlines/traces/vectors", c.streamlineBuilds == before.streamlineBuilds &&
                                                                       c.traceBuilds == before.traceBuilds &&
                                                                       c.vectorBuilds == before.vectorBuilds);
    check("zoom does not rebuild the scalar image", c.scalarRasterBuilds == before.scalarRasterBuilds);
    // This count is compared with zero rather than with the baseline, so it also covers the warmup
    // render since the reset.
    check("zoom renders perform no full-field euler copy", c.conservedCopies == 0);

    // The new baseline lies before the field switch. One scalar rebuild is expected after it,
    // while the overlays follow the velocity and not the displayed quantity.
    before = view.counters();
    view.setField(FlowfieldField::StaticPressure);
    exportViewPng(view, dir, QStringLiteral("ov_scalarswitch"));
    c = view.counters();
    check("scalar-display switch rebuilds the scalar image", c.scalarRasterBuilds == before.scalarRasterBuilds + 1);
    check("scalar-display switch does NOT re-integrate overlays", c.streamlineBuilds == before.streamlineBuilds &&
                                                                      c.traceBuilds == before.traceBuilds &&
                                                                      c.vectorBuilds == before.vectorBuilds);
    // Goes back to Mach and renders before the next baseline is taken, so the work of this switch
    // stays out of the seed-count comparison.
    view.setField(FlowfieldField::Mach);
    exportViewPng(view, dir, QStringLiteral("ov_scalarrestore"));

    before = view.counters();
    view.setStreamlineSeedCount(40);
    exportViewPng(view, dir, QStringLiteral("ov_seed"));
    c = view.counters();
    check("streamline seed-count change rebuilds only the streamline cache",
          c.streamlineBuilds == before.streamlineBuilds + 1 && c.traceBuilds == before.traceBuilds &&
              c.vectorBuilds == before.vectorBuilds);
    // The last reading serves as the next baseline, since nothing was rendered in between.
    before = c;
    view.setVectorDensity(12);
    exportViewPng(view, dir, QStringLiteral("ov_stride"));
    c = view.counters();
    check("vector density change rebuilds only the vector cache",
          c.vectorBuilds == before.vectorBuilds + 1 && c.streamlineBuilds == before.streamlineBuilds &&
              c.traceBuilds == before.traceBuilds);
    before = c;
    // Mirrors the first seed across the axis, which gives a second, distinct point. The two other
    // overlay counts must stand still while the trace count rises by one.
    view.addTraceSeed(middle.x, -middle.r);
    exportViewPng(view, dir, QStringLiteral("ov_seed2"));
    c = view.counters();
    check("adding a trace seed rebuilds only the trace cache",
          c.traceBuilds == before.traceBuilds + 1 && c.streamlineBuilds == before.streamlineBuilds &&
              c.vectorBuilds == before.vectorBuilds);

    // A longer run on the same mesh gives another result to hand over, so the mesh itself is not
    // what changes.
    EulerSolverSettings longer = f.settings;
    longer.maxIterations = 400;
    const EulerSolverResult r4 = unlessOutOfMemory(solveEuler(f.mesh, f.study.reference, longer));
    // The reset comes before the new field is set, so anything built on its arrival is counted
    // too. Each overlay must then be built exactly once, while the scalar image may be built more
    // than once.
    view.resetCounters();
    view.setEulerField(r4, f.mesh);
    // A trace seed is placed again after the field change, so there is a trace to build in the
    // render that follows.
    view.addTraceSeed(middle.x, middle.r);
    exportViewPng(view, dir, QStringLiteral("ov_newfield"));
    c = view.counters();
    check("new field rebuilds scalar image + all velocity-dependent overlays",
          c.scalarRasterBuilds != 0 && c.streamlineBuilds == 1 && c.traceBuilds == 1 && c.vectorBuilds == 1);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
