// --flowfield-selftest [--out <folder>]: the quasi-1D reference field against the solved engine
// states, and the flowfield picture on that field, a mesh preview and two small 2-D solves.
#include "app/selftests/flowfield/flowfield_view_selftests.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/view_pictures.h"
#include "app/selftests/selftest_report.h"

#include "export/reports/engine_report.h"
#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/euler_vtk_export.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "flowfield/mesh/flowfield_colormaps.h"
#include "flowfield/views/flowfield_view.h"
#include "platform/atomic_file.h"
#include "platform/picture_file.h"
#include "project/mass_budget_result.h"
#include "platform/process_scratch.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>

namespace thlm {
namespace {

// Relative error of at most 0.1 percent: 3.002e6 against 3.0e6 is off by 0.00067 and passes,
// 3.004e6 is off by 0.00133 and fails. The 1e-9 floor avoids dividing by zero, so against a
// reference of 0 the value itself must be within 1e-12. NaN or infinity on either side fails.
bool relativeMatch(double value, double reference)
{
    return std::isfinite(value) && std::isfinite(reference) &&
           std::abs(value - reference) / std::max(std::abs(reference), 1e-9) <= 1e-3;
}

// Looks for one phrase, ignoring case. In the negated uses this means that no spelling of the
// phrase in any case may appear.
bool containsAny(const QString& text, const char* word)
{
    return text.contains(QString::fromUtf8(word), Qt::CaseInsensitive);
}

// Ideal-gas density p / (R T): 2.0e6 Pa with R = 350 and T = 3000 K gives about 1.905 kg/m3. A
// station with a non-positive input gives 0, which also avoids the division by zero.
double densityOf(const EngineStationState& s)
{
    return s.pressurePa > 0.0 && s.gasConstantJKgK > 0.0 && s.temperatureK > 0.0
               ? s.pressurePa / (s.gasConstantJKgK * s.temperatureK)
               : 0.0;
}

// Mach times the ideal-gas sound speed: Mach 1 with gamma = 1.2, R = 350 and T = 3000 K gives
// sqrt(1260000), about 1122 m/s. Non-positive inputs give 0 instead of the root of a negative
// number.
double velocityOf(const EngineStationState& s)
{
    return s.gamma > 0.0 && s.gasConstantJKgK > 0.0 && s.temperatureK > 0.0
               ? s.mach * std::sqrt(s.gamma * s.gasConstantJKgK * s.temperatureK)
               : 0.0;
}

// Where the mode writes its files: the --out folder when given and made, else a temporary one.
struct OutputFolder {
    // Owns the scratch folder, which QTemporaryDir deletes when destroyed. It has to live as long
    // as path is in use, and it stays null when --out is honoured.
    std::unique_ptr<QTemporaryDir> temporary;
    QString path;
    // True only once the --out folder exists and is writable. It also decides whether the
    // additional pictures, the VTK file and the JSON are written at the end.
    bool kept = false;

    QString file(const QString& name) const { return QDir(path).filePath(name); }
};

// Drops the error text and reports only success; the caller prints its own note.
bool saveJson(const QString& path, const QJsonObject& object)
{
    QString error;
    return writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented), error);
}

// Samples every fourth pixel in both directions and leaves out the top 72 rows, so changes
// confined to that band do not count. For 640 x 360 that is 72 rows of 160 samples, 11520 in all.
// The loops use the size of a, so the caller must check that both sizes agree first.
int countDifferingPixels(const QImage& a, const QImage& b)
{
    int differ = 0;
    for (int y = std::min(a.height(), 72); y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4)
            differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differ;
}

}  // namespace

// The numbered parts are not independent. The small mesh and inviscid result of part 5 feed the
// later parts, and the view created in part 6 keeps its probes, seeds and style through to the
// exports. Moving a step therefore changes what the later ones see.
int runFlowfieldSelftestMode(const CliContext& context)
{
    bool ok = true;
    const auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    const QStringList& args = context.arguments;
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    // Both references point into study, which must stay alive and unchanged for the whole run.
    const FlowfieldSolution& ref = study.reference;
    const EngineSolveResult& solved = study.result;
    printText(QStringLiteral("[flowfield-selftest]\n"));

    OutputFolder out;
    const qsizetype outAt = args.indexOf(QStringLiteral("--out"));
    // An --out with nothing after it is ignored, and the run uses a scratch folder.
    if (outAt >= 0 && outAt + 1 < args.size()) {
        const QString wanted = QFileInfo(args[outAt + 1]).absoluteFilePath();
        if (QDir().mkpath(wanted) && QFileInfo(wanted).isWritable()) {
            out.path = wanted;
            out.kept = true;
        } else {
            // A folder that cannot be used fails the run, but kept stays false, so the remaining
            // checks still run in the scratch folder.
            reportCheck(ok, QStringLiteral("output folder can be made: %1").arg(wanted), false);
        }
    }
    if (!out.kept) {
        out.temporary = std::make_unique<QTemporaryDir>(scratchFolderTemplate());
        out.path = out.temporary->path();
    }

    // 1. Reference field.
    check("solution is valid", ref.valid);
    check("station table is non-empty", !ref.stations.empty());
    const int throatAt = ref.throatIndex;
    // A reference field without an anchored throat has nothing to be compared with, so this case
    // is reported and skipped without failing. The index is checked in the same condition because
    // it is used on the vector right after.
    if (!ref.throatAnchored || throatAt < 0 || throatAt >= static_cast<int>(ref.stations.size())) {
        printText(QStringLiteral("  [INFO] throat state not anchored (no authoritative throat state); skipping throat match\n"));
    } else {
        const FlowfieldStation& t = ref.stations[throatAt];
        check("throat Mach matches solved throat", relativeMatch(t.mach, solved.summary.throat.mach));
        check("throat pressure matches solved throat", relativeMatch(t.pressurePa, solved.summary.throat.pressurePa));
        check("throat temperature matches solved throat", relativeMatch(t.temperatureK, solved.summary.throat.temperatureK));
        // Density and velocity are derived here from the solved state's pressure, temperature, gas
        // constant, gamma and Mach, so these two lines also test that the reference field is
        // consistent with the ideal-gas relations.
        check("throat density matches solved throat", relativeMatch(t.densityKgM3, densityOf(solved.summary.throat)));
        check("throat velocity matches solved throat", relativeMatch(t.velocityMS, velocityOf(solved.summary.throat)));
    }
    // The emptiness test must stay in this condition, since calling back() on an empty vector is
    // undefined.
    if (!ref.exitAnchored || ref.stations.empty()) {
        printText(QStringLiteral("  [INFO] exit state not anchored (no authoritative exit state); skipping exit match\n"));
    } else {
        const FlowfieldStation& e = ref.stations.back();
        check("exit pressure matches solved exit", relativeMatch(e.pressurePa, solved.summary.exit.pressurePa));
        check("exit temperature matches solved exit", relativeMatch(e.temperatureK, solved.summary.exit.temperatureK));
        check("exit density matches solved exit", relativeMatch(e.densityKgM3, densityOf(solved.summary.exit)));
        check("exit velocity matches solved exit", relativeMatch(e.velocityMS, velocityOf(solved.summary.exit)));
    }
    check("inlet not falsely marked solver-anchored", !ref.stations.empty() && !ref.stations.front().solverAnchored);
    // Static pressure cannot exceed the stagnation pressure of the chamber; equality passes, as
    // for gas at rest.
    if (ref.chamberAnchored)
        check("inlet static pressure below chamber stagnation P0",
              !ref.stations.empty() && ref.stations.front().pressurePa <= solved.summary.chamber.pressurePa);

    // 2. Fallback without a throat state.
    EngineSolveResult noThroat = solved;
    // Only the copy loses its throat state. The original stays whole for the mesh, transport and
    // report steps below.
    noThroat.summary.throat = EngineStationState();
    const FlowfieldSolution fallback =
        generateQuasi1DFlowfield(study.project, noThroat, study.profile, FlowfieldVisualizationSettings{});
    check("fallback: solution still valid without throat state", fallback.valid && !fallback.stations.empty());
    check("fallback: throat no longer anchored", !fallback.throatAnchored);
    // One warning containing either phrase is enough, so a reworded warning must keep one of the
    // two.
    check("fallback: reconstruction warning recorded",
          std::any_of(fallback.warnings.begin(), fallback.warnings.end(), [](const QString& w) {
              return containsAny(w, "Reconstructed") || containsAny(w, "quasi-1D fallback");
          }));

    // 3. The picture of the reference field.
    FlowfieldView quasi;
    // The view is never shown, so it gets no size from a layout and needs one set here.
    quasi.resize(640, 360);
    quasi.setSolution(ref);
    FlowfieldRendererDiagnostics d = quasi.rendererDiagnostics();
    check("viewer renderer diagnostics avoid GPU overclaim",
          containsAny(d.rendererName, "CPU") && containsAny(d.rendererName, "raster") &&
              !containsAny(d.rendererName, "GPU texture") && !d.compositionNote.isEmpty());
    check("viewer export temp directory created", !out.path.isEmpty() && QFileInfo(out.path).isDir());
    QString error;
    const QString quasiPng = out.file(QStringLiteral("flowfield-viewer-selftest.png"));
    const bool quasiSaved = exportPngUnlessOutOfMemory(quasi, quasiPng, error, 640, 360, false);
    check("viewer CPU export fallback renders PNG", quasiSaved && error.isEmpty() && QFileInfo(quasiPng).size() > 0);
    // Read again after the export, because the layer counts describe what that rendering drew.
    // Each station must account for at least one scalar value and one drawn cell.
    d = quasi.rendererDiagnostics();
    const int stations = static_cast<int>(ref.stations.size());
    check("viewer retained layer diagnostics populated", d.rasterCached && d.layerWidth > 0 && d.layerHeight > 0 &&
                                                             d.scalarValueCount >= stations && d.cellsDrawn >= stations);

    // 4. Labels.
    FlowfieldView invalidEuler;
    invalidEuler.resize(640, 360);
    invalidEuler.setSolution(ref);
    // Asks for the 2-D field while only the quasi-1D solution has been set. The metadata must say
    // that a solve is required and must not pass the quasi-1D data off as the Euler result.
    invalidEuler.setViewMode(FlowfieldViewMode::Field2D);
    const QString invalidMeta = invalidEuler.exportMetadataText();
    check("Euler PNG metadata does not relabel invalid Euler view as quasi-1D",
          containsAny(invalidMeta, "no valid Euler field") && containsAny(invalidMeta, "SOLVE REQUIRED") &&
              !containsAny(invalidMeta, "Quasi-1D mapped") && !containsAny(invalidMeta, "fresh/current"));
    FlowfieldMeshSettings defaultMeshSettings;
    const FlowfieldMesh defaultMesh =
        unlessOutOfMemory(generateAxisymmetricMesh(study.project, solved, study.profile, defaultMeshSettings));
    FlowfieldView meshView;
    meshView.resize(640, 360);
    meshView.setSolution(ref);
    meshView.setViewMode(FlowfieldViewMode::MeshPreview);
    meshView.setMesh(defaultMesh);
    // The mesh is real but the result is default-constructed, so the labels have to come from the
    // mesh preview and not from a solved field.
    meshView.setEulerField(EulerSolverResult(), defaultMesh);
    const QString meshMeta = meshView.exportMetadataText();
    check("Mesh PNG metadata is labeled as mesh preview", containsAny(meshMeta, "mesh preview") &&
                                                               containsAny(meshMeta, "mesh cells") &&
                                                               !containsAny(meshMeta, "Quasi-1D mapped"));
    invalidEuler.setStale(true);
    check("PNG metadata carries stale export state", containsAny(invalidEuler.exportMetadataText(), "STALE"));
    FlowfieldView saView;
    EulerSolverResult saResult;
    // Only the model fields are filled in and the mesh is empty, so no field can be drawn. The
    // note must still name the requested model, which an inviscid default text would get wrong.
    saResult.turbulenceModelRequested = FlowfieldTurbulenceModel::SpalartAllmaras;
    saResult.turbulenceModelUsed = FlowfieldTurbulenceModel::SpalartAllmaras;
    saView.setSolution(ref);
    saView.setViewMode(FlowfieldViewMode::Field2D);
    saView.setEulerField(saResult, FlowfieldMesh());
    const QString saNote = saView.unavailableFieldNoteText();
    check("Unavailable SA/RANS view note is not mislabeled as inviscid",
          containsAny(saNote, "Spalart") && containsAny(saNote, "RANS") && !containsAny(saNote, "inviscid"));

    // 5. Density gradient, linear and logarithmic.
    FlowfieldMeshSettings smallSettings;
    smallSettings.axialCells = 48;
    smallSettings.radialCells = 16;
    smallSettings.wallRefinement = 4.0;
    const FlowfieldMesh small = unlessOutOfMemory(
        generateAxisymmetricMesh(study.project, solved, study.profile, smallSettings));
    EulerSolverSettings inviscidSettings = eulerSettingsFromQuasi1D(ref);
    // At most 64 iterations: the picture checks need a valid field with a gradient in it, not a
    // converged one. Nothing below tests for convergence, and the VTK export has to allow for its
    // absence.
    inviscidSettings.maxIterations = 64;
    inviscidSettings.tolerance = 1e-8;
    const EulerSolverResult inviscid = unlessOutOfMemory(solveEuler(small, ref, inviscidSettings));
    const std::vector<double> gradient = eulerDensityGradientMagnitude(small, inviscid);
    double maxGradient = 0.0;
    // Without this test a single infinite entry would satisfy the check for a positive maximum on
    // its own.
    for (double g : gradient)
        if (std::isfinite(g))
            maxGradient = std::max(maxGradient, g);
    check("Density Gradient data available for viewer log test", inviscid.valid && !gradient.empty() && maxGradient > 0.0);
    FlowfieldView gradView;
    gradView.resize(640, 360);
    gradView.setSolution(ref);
    gradView.setViewMode(FlowfieldViewMode::Field2D);
    gradView.setEulerField(inviscid, small);
    gradView.setField(FlowfieldField::DensityGradient);
    gradView.setColormap(FlowfieldColormap::Turbo);
    const QString linearPng = out.file(QStringLiteral("density-gradient-linear.png"));
    const QString logPng = out.file(QStringLiteral("density-gradient-log.png"));
    const bool linearSaved = exportPngUnlessOutOfMemory(gradView, linearPng, error, 640, 360, false);
    const FlowfieldRendererDiagnostics d1 = gradView.rendererDiagnostics();
    gradView.setLogScale(true);
    // The three readings bracket the switch. d1 follows the linear export with the layer cached,
    // d2 is taken after the switch but before any drawing and must show the layer dropped, and d3
    // follows the log export and must show it rebuilt. An export placed before d2 would hide the
    // invalidation.
    const FlowfieldRendererDiagnostics d2 = gradView.rendererDiagnostics();
    const bool logSaved = exportPngUnlessOutOfMemory(gradView, logPng, error, 640, 360, false);
    const FlowfieldRendererDiagnostics d3 = gradView.rendererDiagnostics();
    const QImage linearImage(linearPng), logImage(logPng);
    // The sizes are compared before the pixels are counted, because the count reads both images at
    // the same coordinates. More than 20 sampled pixels must differ, so a few stray ones do not
    // pass as a new mapping.
    check("Density Gradient Log View changes rendered scalar mapping",
          linearSaved && logSaved && !linearImage.isNull() && !logImage.isNull() &&
              linearImage.size() == logImage.size() && countDifferingPixels(linearImage, logImage) > 20);
    check("Density Gradient Log View invalidates and rebuilds retained layer",
          d1.rasterCached && !d2.rasterCached && d3.rasterCached && d3.rasterBuildMs >= 0.0);
    // A logarithm needs a positive lower limit, so the reported minimum has to lie above zero and
    // below the maximum.
    check("Density Gradient Log View reports active positive display range",
          d3.logApplied && d3.rangeMin > 0.0 && d3.rangeMax > d3.rangeMin);

    // 6. Raster reuse on the Mach field.
    FlowfieldView view;
    view.resize(820, 540);
    view.setSolution(ref);
    view.setViewMode(FlowfieldViewMode::Field2D);
    view.setEulerField(inviscid, small);
    view.setField(FlowfieldField::Mach);
    view.setToolMode(FlowfieldToolMode::Probe);
    const QImage machSnapshot = snapshotUnlessOutOfMemory(view, 640, 360, false);
    // Kept in its own variable because the snapshots that follow replace the view's diagnostics.
    // The JSON at the end needs the value range that belongs to machSnapshot.
    const FlowfieldRendererDiagnostics snapshotDiagnostics = view.rendererDiagnostics();
    const bool firstBuilt = snapshotDiagnostics.rasterRebuilt;
    // Each flag is read straight after its own snapshot. The first drawing must build the raster,
    // a repeat and a zoom must reuse it, and the log switch must build it again, since it changes
    // the colours and not just the placement.
    snapshotUnlessOutOfMemory(view, 640, 360, false);
    const bool repeatBuilt = view.rendererDiagnostics().rasterRebuilt;
    view.zoomInStep();
    snapshotUnlessOutOfMemory(view, 640, 360, false);
    const bool zoomBuilt = view.rendererDiagnostics().rasterRebuilt;
    view.setLogScale(true);
    snapshotUnlessOutOfMemory(view, 640, 360, false);
    const bool logBuilt = view.rendererDiagnostics().rasterRebuilt;
    check("scalar image rebuilds on appearance change, not on view transform",
          firstBuilt && !repeatBuilt && !zoomBuilt && logBuilt);
    // Undoes the log scale and the zoom, so the probes, traces and pictures below start from the
    // plain view.
    view.setLogScale(false);
    view.resetView();

    // 7. A probe at the centroid of the middle cell.
    const FlowfieldMeshCell middle = small.cells.empty() ? FlowfieldMeshCell() : small.cells[small.cells.size() / 2];
    const FlowfieldProbeSample sample = view.probeSampleAt(middle.x, middle.r);
    check("Probe sample extraction returns finite field values",
          sample.valid && std::isfinite(sample.mach) && std::isfinite(sample.pressure) &&
              std::isfinite(sample.temperature) && sample.density > 0.0 && sample.cellIndex >= 0);

    // 8. The steady k-omega SST solve.
    EulerSolverSettings sstSettings = eulerSettingsFromQuasi1D(ref);
    // The viscous flag and the transport model are set along with the turbulence model, and the
    // rest comes from the quasi-1D field as in part 5. The same small mesh is used, so field sizes
    // can be compared with its cell count.
    sstSettings.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    sstSettings.viscous = true;
    sstSettings.transport = buildViscousTransportModel(solved, 0.66);
    const EulerSolverResult sst = unlessOutOfMemory(solveEuler(small, ref, sstSettings));
    const std::size_t cells = small.cells.size();
    check("steady SST solve produced k/omega fields (twoEqnRan)",
          sst.valid && sst.sstRan && sst.kField.size() == cells && sst.omegaField.size() == cells);
    double maxK = 0.0, maxOmega = 0.0;
    // Starting from non-empty matters, because the loops below would leave a true flag untouched
    // for an empty field.
    bool kOk = !sst.kField.empty(), omegaOk = !sst.omegaField.empty();
    for (double k : sst.kField) {
        // A k of exactly 0 is accepted, while a negative, NaN or infinite one is not. The later
        // test on maxK rejects a field that is zero everywhere.
        kOk = kOk && (k == 0.0 || (std::isfinite(k) && k > 0.0));
        maxK = std::isfinite(k) ? std::max(maxK, k) : maxK;
    }
    for (double w : sst.omegaField) {
        // Unlike k, omega must be strictly positive in each cell, so a single zero fails.
        omegaOk = omegaOk && std::isfinite(w) && w > 0.0;
        maxOmega = std::isfinite(w) ? std::max(maxOmega, w) : maxOmega;
    }
    check("steady SST k field finite + non-negative + non-trivial", kOk && maxK > 0.0);
    check("steady SST omega field finite + positive + non-trivial", omegaOk && maxOmega > 0.0);
    FlowfieldView sstView;
    sstView.resize(640, 360);
    sstView.setSolution(ref);
    sstView.setViewMode(FlowfieldViewMode::Field2D);
    sstView.setEulerField(sst, small);
    sstView.setField(FlowfieldField::TurbulentKineticEnergy);
    const QImage kImage = snapshotUnlessOutOfMemory(sstView, 640, 360, false);
    check("steady SST k colormap renders (non-null snapshot)", !kImage.isNull());
    // Changing the field on the same view must be enough for the next snapshot; the result is not
    // set again.
    sstView.setField(FlowfieldField::SpecificDissipationRate);
    const QImage omegaImage = snapshotUnlessOutOfMemory(sstView, 640, 360, false);
    check("steady SST omega colormap renders (non-null snapshot)", !omegaImage.isNull());
    if (out.kept) {
        savePictureFile(kImage, out.file(QStringLiteral("sst-k.png")));
        savePictureFile(omegaImage, out.file(QStringLiteral("sst-omega.png")));
    }
    const FlowfieldProbeSample sstSample = sstView.probeSampleAt(middle.x, middle.r);
    // The probe applies the same rule as the loops above: k may be exactly zero, omega may not.
    check("steady SST field probe surfaces k/omega (hasKOmega + finite + physical)",
          sstSample.valid && sstSample.hasSst &&
              (sstSample.turbulentKineticEnergy == 0.0 ||
               (std::isfinite(sstSample.turbulentKineticEnergy) && sstSample.turbulentKineticEnergy > 0.0)) &&
              std::isfinite(sstSample.specificDissipation) && sstSample.specificDissipation > 0.0);
    printText(QStringLiteral("  steady SST display: maxK=%1 maxOmega=%2\n").arg(defaultNumber(maxK), defaultNumber(maxOmega)));
    // The inviscid run on the same mesh is the counterexample: its flag has to stay off.
    check("non-SST steady result carries no k/omega (gated off)", !inviscid.sstRan);

    // 9. Probes.
    const int p0 = view.addProbe(middle.x, middle.r);
    // Half the radius keeps the second probe at the same x but at another point. The check expects
    // the newest probe to become the selected one.
    const int p1 = view.addProbe(middle.x, 0.5 * middle.r);
    check("Probe creation state: indices, count, selection",
          p0 == 0 && p1 == 1 && view.probeCount() == 2 && view.selectedProbeIndex() == 1);
    view.setProbeValues(0, {FlowfieldProbeValue::Mach, FlowfieldProbeValue::Pressure});
    const QString callout = view.probeValuesText(0);
    // The search is case-sensitive and also requires density to be absent, so a callout that
    // simply prints everything fails.
    check("Probe callout field selection reflects chosen values",
          callout.contains(QLatin1String("Mach")) && callout.contains(QLatin1String("p (Pa)")) &&
              !callout.contains(QLatin1String("rho")));
    view.removeProbe(0);
    check("Probe delete removes one probe", view.probeCount() == 1);
    // Leaves the view without probes, so the probe added before the report is number 0 there and
    // is labelled P1.
    view.clearProbes();
    check("Probe clear removes all probes", view.probeCount() == 0 && view.selectedProbeIndex() == -1);

    // 10. Traces.
    view.setToolMode(FlowfieldToolMode::Traces);
    check("Trace field available on a 2D Euler result", view.traceFieldAvailable());
    const int click = view.addTraceSeed(middle.x, middle.r);
    // The return value is the number of seeds added, which may differ from the 6 requested. The
    // total must be that number plus the one clicked seed.
    const int automatic = view.autoSeedTraces(6);
    check("Trace seed creation: click seed + auto-seed",
          click == 0 && automatic >= 1 && view.traceSeedCount() == automatic + 1);
    bool below = false, above = false;
    for (int k = 0; k < view.traceSeedCount(); ++k) {
        // Seeds carry a signed r, although the mesh is described by radius alone. The clicked seed
        // lies on a cell centroid, so a negative r has to come from the automatic ones.
        below = below || view.traceSeed(k)->r < 0.0;
        above = above || view.traceSeed(k)->r > 0.0;
    }
    check("Auto-seed fills the full back (both halves of the axis)", below && above);
    // The start values are reversed on purpose: the first node replaces both. With no nodes they
    // stay reversed, and no trace point can pass the range test.
    double mx0 = 1e300, mx1 = -1e300;
    for (const FlowfieldMeshNode& n : small.nodes) {
        mx0 = std::min(mx0, n.x);
        mx1 = std::max(mx1, n.x);
    }
    const std::vector<QPointF> trace = view.integrateTrace(middle.x, middle.r);
    // Fewer than two points do not make a line. Each point is then held to the axial extent of the
    // mesh with 1e-6 m of slack, and r may dip below the axis by no more than 1e-9 m.
    bool inDomain = trace.size() >= 2;
    for (const QPointF& p : trace)
        inDomain = inDomain && std::isfinite(p.x()) && p.x() >= mx0 - 1e-6 && p.x() <= mx1 + 1e-6 &&
                   std::isfinite(p.y()) && p.y() >= -1e-9;
    check("Trace integration produces an in-domain polyline", inDomain);
    FlowfieldTraceStyle style;
    style.colorMode = FlowfieldTraceColorMode::Mach;
    style.direction = FlowfieldTraceDirection::Both;
    style.lineWidth = 2.4;
    style.maxSteps = 300;
    style.markerSize = 7.0;
    style.scalarColoredMarkers = false;
    view.setTraceStyle(style);
    // Read back from the view and not from the local style, so the check proves that the setting
    // arrived. The report fields below use it as well.
    const FlowfieldTraceStyle& stored = view.currentTraceStyle();
    check("Trace style setting persists (incl. marker customization)",
          stored.colorMode == FlowfieldTraceColorMode::Mach && stored.direction == FlowfieldTraceDirection::Both &&
              std::abs(stored.lineWidth - 2.4) < 1e-9 && stored.maxSteps == 300 &&
              std::abs(stored.markerSize - 7.0) < 1e-9 && !stored.scalarColoredMarkers);
    view.setShowStreamlines(true);
    check("Static streamlines toggle on and render",
          view.streamlinesShown() && !snapshotUnlessOutOfMemory(view, 320, 200, false).isNull());
    view.setTraceAnimationEnabled(true);
    // The flag has to be read while the animation is on, since it is switched off again before the
    // check. The two frames are compared for size only, not for content.
    const bool animationOn = view.traceAnimationOn();
    const QImage f0 = traceFrameUnlessOutOfMemory(view, 0.0, 320, 200);
    const QImage f5 = traceFrameUnlessOutOfMemory(view, 0.5, 320, 200);
    view.setTraceAnimationEnabled(false);
    check("Trace animation state updates + frames render",
          animationOn && !view.traceAnimationOn() && !f0.isNull() && !f5.isNull() && f0.size() == f5.size());

    // 11. Exports.
    const QString screenshot = out.file(QStringLiteral("flowfield-screenshot.png"));
    const bool shot = exportPngUnlessOutOfMemory(view, screenshot, error, 600, 360, false);
    check("Screenshot PNG export writes a readable file", shot && QFileInfo::exists(screenshot) && !QImage(screenshot).isNull());
    const QImage snap = snapshotUnlessOutOfMemory(view, 400, 300, false);
    check("Viewer snapshotImage returns a non-null image", !snap.isNull() && snap.size() == QSize(400, 300));
    // The probes were cleared in part 9, and the report check needs at least one row.
    view.addProbe(middle.x, middle.r);
    FlowfieldReportExtras extras;
    extras.viewerScreenshot = snapshotUnlessOutOfMemory(view, 900, 480, false);
    extras.displayedFieldLabel = flowfieldFieldLabel(view.displayedField());
    extras.probeColumns = {QStringLiteral("Name"), QStringLiteral("x (m)"), QStringLiteral("r (m)"),
                           QStringLiteral("Mach"), QStringLiteral("p (Pa)"), QStringLiteral("T (K)")};
    for (int k = 0; k < view.probeCount(); ++k) {
        const FlowfieldProbeSample s = view.probeSample(k);
        // The entries must follow the order of probeColumns. Positions keep four decimals, Mach
        // three, pressure none and temperature one, so a Mach of 1.23456 is printed as 1.235.
        extras.probeRows.push_back({QStringLiteral("P%1").arg(k + 1), QString::number(view.probe(k)->x, 'f', 4),
                                    QString::number(view.probe(k)->r, 'f', 4), QString::number(s.mach, 'f', 3),
                                    QString::number(s.pressure, 'f', 0), QString::number(s.temperature, 'f', 1)});
    }
    extras.tracesPresent = view.traceSeedCount() > 0;
    extras.traceSeedCount = view.traceSeedCount();
    extras.traceColoring = flowfieldTraceColorModeName(stored.colorMode);
    // Both texts depend on the colour mode. The style stored above colours by Mach, so each takes
    // its scalar-mapped branch here.
    extras.traceColorScalar = stored.colorMode == FlowfieldTraceColorMode::FixedColor ? QString() : QStringLiteral("scalar-mapped");
    extras.traceThickness = stored.colorMode == FlowfieldTraceColorMode::FixedColor ? QStringLiteral("fixed")
                                                                                     : QStringLiteral("scalar-mapped");
    extras.traceDirection = flowfieldTraceDirectionName(stored.direction);
    const QString pdf = out.file(QStringLiteral("flowfield-inspection-report.pdf"));
    QString pdfError;
    const bool pdfOk = exportPdfReport(pdf, study.project, solved, MassBudgetResult(), QString(), pdfError, &inviscid, &extras);
    check("Report export with probe/trace/screenshot extras succeeds",
          pdfOk && QFileInfo(pdf).size() > 0 && !extras.probeRows.isEmpty() && extras.tracesPresent &&
              extras.traceSeedCount >= 1);
    bool framesOk = true;
    for (int k = 0; k < 4; ++k) {
        const QString framePath = out.file(QStringLiteral("trace_frame_%1.png").arg(k));
        // The four phases are 0, 0.25, 0.5 and 0.75. They are passed in explicitly, and the
        // animation is already off, so the frames do not depend on a running timer.
        const QImage frame = traceFrameUnlessOutOfMemory(view, 0.25 * k, 320, 200);
        // The chain stops at the first failure: later frames are still drawn but no longer
        // written.
        framesOk = framesOk && !frame.isNull() && savePictureFile(frame, framePath, "PNG") && QFileInfo::exists(framePath);
    }
    check("Trace frame-sequence export writes PNG frames", framesOk);

    if (out.kept) {
        // The pictures a person looks at: the Mach snapshot, and the inspection view at its own size
        // so that the probe callouts and traces are drawn.
        savePictureFile(machSnapshot, out.file(QStringLiteral("mach-snapshot.png")), "PNG");
        view.setToolMode(FlowfieldToolMode::Probe);
        // Places a second probe 38 percent of the mesh length downstream and on the other side of
        // the axis. With a mesh 0.1 m long the shift is 0.038 m.
        view.addProbe(middle.x + 0.38 * (mx1 - mx0), -0.5 * middle.r);
        exportPngUnlessOutOfMemory(view, out.file(QStringLiteral("flowfield-probes-traces.png")), error, view.width(),
                                   view.height(), false);
        VtkExportOptions vtk;
        // The inviscid solve was capped at 64 iterations, so the export must accept a result that
        // has not converged.
        vtk.allowNonConverged = true;
        exportFlowfieldVtk(small, inviscid, out.file(QStringLiteral("field.vtk")), vtk);
        QJsonObject json;
        json.insert(QStringLiteral("probe"), QJsonObject{{QStringLiteral("cell_index"), sample.cellIndex},
                                                         {QStringLiteral("x_m"), sample.x},
                                                         {QStringLiteral("r_m"), sample.r},
                                                         {QStringLiteral("mach"), sample.mach},
                                                         {QStringLiteral("pressure_pa"), sample.pressure},
                                                         {QStringLiteral("temperature_k"), sample.temperature},
                                                         {QStringLiteral("density_kg_m3"), sample.density}});
        QJsonArray centres;
        double x0 = 0, x1 = 0, rm = 0;
        // A fresh view has no zoom or pan, so its transform matches the plain framing in which
        // machSnapshot was taken.
        FlowfieldView framing;
        framing.resize(820, 540);
        framing.setSolution(ref);
        framing.setViewMode(FlowfieldViewMode::Field2D);
        framing.setEulerField(inviscid, small);
        if (framing.domainBounds(x0, x1, rm)) {
            // The rectangle has the size requested for machSnapshot, so px and py are pixel
            // positions in that picture. When no bounds are available the list stays empty.
            const FlowfieldView::PlotTransform t = framing.makePlotTransform(QRectF(0, 0, 640, 360), x0, x1, rm, false);
            // Takes every 37th cell to keep the list short: 768 cells give 21 entries, from index
            // 0 to 740.
            for (std::size_t k = 0; k < small.cells.size(); k += 37)
                centres.append(QJsonObject{{QStringLiteral("cell"), static_cast<int>(k)},
                                           {QStringLiteral("px"), t.sx(small.cells[k].x)},
                                           {QStringLiteral("py"), t.sy(small.cells[k].r)}});
        }
        json.insert(QStringLiteral("snapshot"),
                    QJsonObject{{QStringLiteral("file"), QStringLiteral("mach-snapshot.png")},
                                {QStringLiteral("width"), machSnapshot.width()},
                                {QStringLiteral("height"), machSnapshot.height()},
                                {QStringLiteral("colormap"), flowfieldColormapName(FlowfieldColormap::Turbo)},
                                {QStringLiteral("range_min"), snapshotDiagnostics.rangeMin},
                                {QStringLiteral("range_max"), snapshotDiagnostics.rangeMax},
                                {QStringLiteral("cell_pixel_centres"), centres}});
        // A failed write only prints a note. The files kept for viewing do not affect the result
        // of the run.
        if (!saveJson(out.file(QStringLiteral("flowfield-selftest.json")), json))
            printText(QStringLiteral("  [NOTE] could not write %1\n").arg(out.file(QStringLiteral("flowfield-selftest.json"))));
        printText(QStringLiteral("  [INFO] pictures kept in %1\n").arg(out.path));
    }
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    // Failure is exit code 2 here, while the other selftests of this folder shown with it return
    // 1.
    return ok ? 0 : 2;
}

}  // namespace thlm
