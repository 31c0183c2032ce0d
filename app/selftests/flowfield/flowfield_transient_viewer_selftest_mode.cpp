// --flowfield-transient-viewer-selftest: how the flowfield picture shows time-accurate results: the
// quality badge, the frames of a short inviscid march drawn by pointer with a precomputed scalar,
// display changes on a frame, the density gradient, a frame view copied into a second widget, the
// k and omega field names and the turbulence scalars a k-omega SST march keeps in its frames.
#include "app/selftests/flowfield/flowfield_view_selftests.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/report_pieces.h"
#include "app/selftests/flowfield/view_pictures.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"
#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_playback_clock.h"
#include "platform/process_scratch.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace thlm {
namespace {

// Runs two short marches on one nozzle mesh and checks what can be shown of them. An inviscid
// march yields frames; for a frame, a light result record and a pointer to its cells go to a view,
// the view is exported as PNG, and its diagnostics are compared with the mesh. Because the views
// work from pointers into the run's frames, the run and the mesh have to outlive them. The k-omega
// SST march has its stored arrays examined directly, without a view. One flag, handed by reference
// through the report steps, decides the exit code.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QString kFrameCacheNote = QStringLiteral(" · transient selftest cache");

// One row of the badge table. The input is held by value, so a row's edits stay its own, and the
// test is a plain function pointer, so its lambda cannot capture anything.
struct BadgeCase {
    const char* label;
    EulerSolverResult input;
    bool (*passes)(const FlowfieldQualityBadge&);
};

// The baseline that earns level 1. The table's edited rows start from it and disturb only the
// fields they are about, so a changed badge can be traced to those fields.
EulerSolverResult goodResult()
{
    EulerSolverResult g;
    g.valid = true;
    g.converged = true;
    g.marched = true;
    g.convergenceReason = EulerConvergenceReason::Converged;
    g.residualQuality = QStringLiteral("good for broad trends");
    return g;
}

// Applies one edit to a fresh baseline, so edits do not pile up from row to row. The edit is a
// function pointer, which only a lambda without captures converts to.
EulerSolverResult changed(void (*change)(EulerSolverResult&))
{
    EulerSolverResult r = goodResult();
    change(r);
    return r;
}

// Expects level 0 for no verdict, 1 for converged, 2 for caution and 3 for failed. The
// mass-balance and nonphysical rows leave the converged flag and the good quality text in place,
// so those failures have to outrank both.
void reportBadges(bool& ok)
{
    // Valid but not marched: level 0 must follow from the missing march and not from an invalid
    // result.
    EulerSolverResult notMarched;
    notMarched.valid = true;
    notMarched.marched = false;
    const BadgeCase cases[] = {
        {"badge: converged + good quality = Converged", goodResult(),
         [](const FlowfieldQualityBadge& b) { return b.level == 1 && b.text.contains(QLatin1String("Converged")); }},
        {"badge: converged + marginal quality is cautioned, not 'good'",
         changed([](EulerSolverResult& r) {
             // The converged flag stays true here, so the caution can come only from the quality
             // text.
             r.residualQuality = QStringLiteral("marginal for fine plume/density-gradient interpretation");
         }),
         [](const FlowfieldQualityBadge& b) {
             return b.level == 2 && b.text.contains(QLatin1String("marginal"), Qt::CaseInsensitive);
         }},
        {"badge: converged + unclassified quality is cautioned, not green",
         changed([](EulerSolverResult& r) { r.residualQuality.clear(); }),
         [](const FlowfieldQualityBadge& b) { return b.level == 2; }},
        {"badge: not converged = Caution (Not converged)",
         changed([](EulerSolverResult& r) {
             // Flag, reason and quality text change together, as in a run that used up its
             // iterations. The text test makes sure the badge names the missing convergence and
             // not just the poor quality.
             r.converged = false;
             r.convergenceReason = EulerConvergenceReason::HitMaxIterations;
             r.residualQuality = QStringLiteral("poor / do not trust detailed fields");
         }),
         [](const FlowfieldQualityBadge& b) { return b.level == 2 && b.text.contains(QLatin1String("Not converged")); }},
        {"badge: mass-balance failure = Failed (do not trust)",
         changed([](EulerSolverResult& r) { r.massBalanceFailed = true; }),
         [](const FlowfieldQualityBadge& b) { return b.level == 3; }},
        {"badge: nonphysical result = Failed",
         changed([](EulerSolverResult& r) { r.convergenceReason = EulerConvergenceReason::NonPhysicalState; }),
         [](const FlowfieldQualityBadge& b) { return b.level == 3; }},
        {"badge: CFL-floor stall = Failed (matches solver resultState)",
         changed([](EulerSolverResult& r) {
             // The quality text still says good in this row, so level 3 has to come from the stop
             // reason.
             r.converged = false;
             r.convergenceReason = EulerConvergenceReason::AdaptiveCflFloorStall;
         }),
         [](const FlowfieldQualityBadge& b) { return b.level == 3; }},
        {"badge: residual divergence = Failed",
         changed([](EulerSolverResult& r) {
             r.converged = false;
             r.convergenceReason = EulerConvergenceReason::ResidualDiverged;
         }),
         [](const FlowfieldQualityBadge& b) { return b.level == 3; }},
        {"badge: residual stagnation = Caution, NOT Failed (matches solver Non-converged)",
         changed([](EulerSolverResult& r) {
             // Differs from the stall and divergence rows only in the reason, yet must give level
             // 2. A badge that failed whatever has not converged would be caught here.
             r.converged = false;
             r.convergenceReason = EulerConvergenceReason::ResidualStagnated;
         }),
         [](const FlowfieldQualityBadge& b) { return b.level == 2; }},
        {"badge: not marched = None (no verdict to show)", notMarched,
         [](const FlowfieldQualityBadge& b) { return b.level == 0; }},
    };
    for (const BadgeCase& c : cases)
        reportCheck(ok, QString::fromUtf8(c.label), c.passes(FlowfieldView::resultQualityBadge(c.input)));
}

// The record a frame is shown with: the run's gas, the frame's cell count and a status; the cells
// themselves stay in the frame.
EulerSolverResult frameRecord(const TransientSolveResult& run, const TransientFrame& frame, const QString& status)
{
    // The record's own cell vector stays empty although cellCount is set. Code that reads cells
    // from the record itself therefore needs a copy with the vector filled, as the
    // density-gradient step makes.
    EulerSolverResult r;
    r.valid = true;
    r.marched = true;
    r.gamma = run.gamma;
    r.gasConstantJKgK = run.gasConstant;
    r.cellCount = static_cast<int>(frame.state.size());
    r.status = status;
    return r;
}

// |u| / a per cell, NaN where the sound speed is not positive.
std::vector<double> frameMach(const TransientFrame& frame, double gamma)
{
    // Values are appended in cell order, one for each state, because the view matches the
    // precomputed scalar to the mesh cells by position.
    std::vector<double> mach;
    mach.reserve(frame.state.size());
    for (const EulerConservedState& u : frame.state) {
        const EulerPrimitiveState w = conservedToPrimitive(u, gamma);
        const double a = eulerSoundSpeed(w, gamma);
        // Velocities of 300 and 400 with a sound speed of 250 give 500 / 250 = 2. The comparison
        // is also false for a NaN sound speed, and pushing NaN instead of skipping the cell keeps
        // the positions aligned.
        mach.push_back(a > 0.0 ? std::hypot(w.ux, w.ur) / a : kNaN);
    }
    return mach;
}

// Succeeds only if the export reports success and the file holds at least one byte; the size is
// not looked at after a failed export. The error text is dropped, so a failure shows up only
// through the caller's check. Callers read the view's diagnostics after this, so that they
// describe a finished drawing.
bool exported(const FlowfieldView& view, const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QString error;
    return exportPngUnlessOutOfMemory(view, path, error, 640, 360, true) && QFileInfo(path).size() >= 1;
}

// Needs both counts: one scalar value for each mesh cell, and each cell actually drawn. A scalar
// of the right length with some cells skipped while drawing still fails.
bool samplesCoverMesh(const FlowfieldRendererDiagnostics& d, const FlowfieldMesh& mesh)
{
    const int cells = static_cast<int>(mesh.cells.size());
    return d.scalarValueCount == cells && d.cellsDrawn == cells;
}

// Needs at least one frame, since it takes the first without asking, and a usable folder; the
// caller checks both. The first view is reused for three displays, so its field, colormap and log
// setting carry over from one step to the next.
void reportFrameViews(bool& ok, const TransientSolveResult& run, const FlowfieldMesh& mesh,
                      const FlowfieldSolution& reference, const QTemporaryDir& dir)
{
    const TransientFrame& first = run.frames.front();

    // The no-copy path: each frame's cells by pointer with its Mach numbers precomputed.
    FlowfieldView v1;
    v1.resize(640, 360);
    v1.setSolution(reference);
    v1.setViewMode(FlowfieldViewMode::Field2D);
    v1.setField(FlowfieldField::Mach);
    // At most two frames are exported: a run of five gives 2, a run of one gives 1. The PNG count
    // is compared with this number and not with a fixed two.
    const int shown = static_cast<int>(std::min<std::size_t>(run.frames.size(), 2));
    int written = 0;
    for (int i = 0; i < shown; ++i) {
        const TransientFrame& f = run.frames[static_cast<std::size_t>(i)];
        const EulerSolverResult record = frameRecord(run, f, QStringLiteral("transient viewer selftest frame %1").arg(i));
        v1.setEulerConservedFieldWithPrecomputedScalar(record, mesh, &f.state, FlowfieldField::Mach,
                                                       frameMach(f, run.gamma), kFrameCacheNote);
        if (exported(v1, dir, QStringLiteral("transient_frame_%1.png").arg(i)))
            ++written;
    }
    // Read once after the loop, so it describes the last frame exported and not each one.
    const FlowfieldRendererDiagnostics framesShown = v1.rendererDiagnostics();
    reportCheck(ok, QStringLiteral("transient no-copy viewer path exported PNG frames"), written == shown);
    reportCheck(ok, QStringLiteral("transient viewer diagnostics populated"),
                framesShown.rasterCached && samplesCoverMesh(framesShown, mesh));

    // Another scalar, colormap and log scale on the first frame.
    const EulerSolverResult firstRecord =
        frameRecord(run, first, QStringLiteral("transient viewer selftest frame %1").arg(0));
    // No precomputed scalar is passed this time, so the static pressure chosen next has to be
    // derived from the frame's cells.
    v1.setEulerConservedField(firstRecord, mesh, &first.state);
    v1.setField(FlowfieldField::StaticPressure);
    v1.setColormap(FlowfieldColormap::Viridis);
    v1.setLogScale(true);
    const bool changedExport = exported(v1, dir, QStringLiteral("transient_changed_display.png"));
    reportCheck(ok, QStringLiteral("transient display survives scalar/colormap/log changes"),
                changedExport && samplesCoverMesh(v1.rendererDiagnostics(), mesh));

    // The density gradient, computed on a copy that owns its cells, shown through the no-copy path.
    EulerSolverResult owning = firstRecord;
    // The gradient function receives only a mesh and a result, with no separate cell pointer, so
    // the cells must sit inside the result. With the vector left empty it would have no states to
    // work on.
    owning.cellStates = first.state;
    const std::vector<double> gradient = eulerDensityGradientMagnitude(mesh, owning);
    // The view still has the log scale from the previous display. A gradient magnitude can be zero
    // in uniform flow, where a logarithm is undefined, so the linear scale is restored first.
    v1.setLogScale(false);
    v1.setField(FlowfieldField::DensityGradient);
    // Passes the light record and not the owning copy, so the cells still reach the view through
    // the pointer and the no-copy path is what gets tested.
    v1.setEulerConservedFieldWithPrecomputedScalar(firstRecord, mesh, &first.state, FlowfieldField::DensityGradient,
                                                   gradient, QStringLiteral(" · transient selftest density-gradient cache"));
    const bool gradientExport = exported(v1, dir, QStringLiteral("transient_density_gradient.png"));
    reportCheck(ok, QStringLiteral("transient density-gradient display survives no-copy frame path"),
                gradientExport && samplesCoverMesh(v1.rendererDiagnostics(), mesh));

    // A frame view copied into a widget that was never sized.
    const EulerSolverResult copyRecord = frameRecord(run, first, QStringLiteral("transient copyStateFrom frame"));
    FlowfieldView v2;
    v2.resize(640, 360);
    v2.setSolution(reference);
    v2.setViewMode(FlowfieldViewMode::Field2D);
    v2.setField(FlowfieldField::Mach);
    v2.setEulerConservedFieldWithPrecomputedScalar(copyRecord, mesh, &first.state, FlowfieldField::Mach,
                                                   frameMach(first, run.gamma), kFrameCacheNote);
    // Step, time, step size and CFL number come from the frame itself. The checks below expect
    // this context in the source view and in its copy.
    v2.setTransientFrameContext(first.physicalStep, first.physicalTimeS, first.dtS, first.cfl, copyRecord.status,
                                QStringLiteral("not validated unsteady CFD"));
    const bool sourceExport = exported(v2, dir, QStringLiteral("transient_copy_source.png"));
    const FlowfieldRendererDiagnostics source = v2.rendererDiagnostics();
    // This view gets no size, solution, mode or field of its own, so whatever it draws must have
    // arrived through the copy.
    FlowfieldView v3;
    v3.copyStateFrom(v2);
    const bool snapshotExport = exported(v3, dir, QStringLiteral("transient_copy_snapshot.png"));
    const FlowfieldRendererDiagnostics snapshot = v3.rendererDiagnostics();
    reportCheck(ok, QStringLiteral("transient copyStateFrom source renders the full external frame"),
                sourceExport && v2.hasTransientFrameContext() && samplesCoverMesh(source, mesh));
    // Matching the source is not enough, since two empty pictures would match as well. The
    // comparison with the mesh's cell count rules that out.
    reportCheck(ok, QStringLiteral("transient copyStateFrom snapshot materializes its own non-empty field"),
                snapshotExport && snapshot.scalarValueCount == source.scalarValueCount
                    && snapshot.cellsDrawn == source.cellsDrawn && samplesCoverMesh(snapshot, mesh));
    reportCheck(ok, QStringLiteral("transient copyStateFrom snapshot carries the transient frame context"),
                v3.hasTransientFrameContext() && v2.hasTransientFrameContext());
    reportCheck(ok, QStringLiteral("transient copyStateFrom snapshot export metadata matches the source"),
                textAfterSeparator(v3.exportMetadataText()) == textAfterSeparator(v2.exportMetadataText()));
}

// k, omega and mu_t of the last frame of a k-omega SST march, with mu_t/mu from the laminar model.
struct FrameTurbulence {
    // Counted separately for each quantity, so that each can be compared with the number of cells.
    // The maxima start at zero, so a field that is zero or negative throughout stays at zero and
    // fails the test for a non-trivial field.
    int finiteK = 0, finiteOmega = 0, finiteMuT = 0;
    double maxK = 0.0, maxOmega = 0.0, maxMuT = 0.0, maxRatio = 0.0;
    // Stays true only while k, omega and mu_t are finite together in each cell visited. The k
    // check uses it too, so a NaN in omega fails that check as well.
    bool everyCellFinite = true;
    // Tells a largest ratio of zero apart from having found no finite ratio at all.
    bool anyRatio = false;
};

// Values 0.2, NaN and 0.5 leave a count of 2 and a largest of 0.5. The skipped cell is noticed
// later, when the count falls short of the number of cells.
void keepLargest(double value, int& finite, double& largest)
{
    if (!std::isfinite(value))
        return;
    ++finite;
    largest = std::max(largest, value);
}

// Indexes the three turbulence arrays by state position without a bounds check, so the caller
// first compares their lengths with the mesh's cell count.
FrameTurbulence frameTurbulence(const TransientFrame& frame, const TransientSolveResult& run,
                                const ViscousTransportModel& transport)
{
    FrameTurbulence t;
    for (std::size_t i = 0; i < frame.state.size(); ++i) {
        const double k = frame.k[i], omega = frame.omega[i], muT = frame.muT[i];
        keepLargest(k, t.finiteK, t.maxK);
        keepLargest(omega, t.finiteOmega, t.maxOmega);
        keepLargest(muT, t.finiteMuT, t.maxMuT);
        t.everyCellFinite = t.everyCellFinite && std::isfinite(k) && std::isfinite(omega) && std::isfinite(muT);
        const double temperature = eulerTemperature(conservedToPrimitive(frame.state[i], run.gamma), run.gasConstant);
        // An invalid transport model gives zero viscosity, which turns the ratio below into NaN
        // and leaves the cell out instead of dividing by zero. With mu_t of 3e-4 and mu of 2e-5
        // the ratio is 15.
        const double mu = transport.valid ? transport.viscosity(temperature) : 0.0;
        const double ratio = mu > 0.0 ? muT / mu : kNaN;
        if (std::isfinite(ratio)) {
            t.anyRatio = true;
            t.maxRatio = std::max(t.maxRatio, ratio);
        }
    }
    return t;
}

// Runs its own march on the shared mesh. The inviscid settings are copied before being changed, so
// both marches share the same ambient state and the caller's settings stay as they were.
void reportTurbulenceFrames(bool& ok, const FlowfieldStudyCase& study, const FlowfieldMesh& mesh,
                            const EulerSolverSettings& inviscid)
{
    reportCheck(ok, QStringLiteral("new k/omega fields have labels + JSON keys"),
                !flowfieldFieldLabel(FlowfieldField::TurbulentKineticEnergy).isEmpty()
                    && !flowfieldFieldLabel(FlowfieldField::SpecificDissipationRate).isEmpty()
                    && flowfieldFieldKey(FlowfieldField::TurbulentKineticEnergy) == QLatin1String("turbulent_kinetic_energy")
                    && flowfieldFieldKey(FlowfieldField::SpecificDissipationRate)
                           == QLatin1String("specific_dissipation_rate"));

    // The same model goes to the solver and to the ratio, so mu_t is divided by the laminar
    // viscosity the march was set up with.
    const ViscousTransportModel transport = buildViscousTransportModel(study.result, 0.66);
    EulerSolverSettings sst = inviscid;
    sst.viscous = true;
    sst.transport = transport;
    sst.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    TransientSolveSettings t;
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    t.fixedDtS = 0.0;
    t.targetCfl = 0.4;
    t.maxPhysicalSteps = 80;
    // Equal to the step limit, so a save falls due only at step 80 and the frame cap of 4 is not
    // reached. The last frame is then the one with the longest time for turbulence to develop.
    t.saveEveryN = 80;
    t.maxSavedFrames = 4;
    t.recordStepHistory = true;
    const TransientSolveResult run = unlessOutOfMemory(solveEulerTransient(mesh, study.reference, sst, t, {}, {}));
    const std::size_t cells = mesh.cells.size();
    // The test for empty frames comes before the reads of the last frame, which would be undefined
    // on an empty list.
    const bool stored = run.valid && !run.frames.empty() && run.frames.back().k.size() == cells
                        && run.frames.back().omega.size() == cells && run.frames.back().muT.size() == cells;
    reportCheck(ok, QStringLiteral("transient SST stored frame carries k/omega/mu_t (the viewer's data source)"), stored);
    // Going on would index arrays that may be missing or too short; the failure has already been
    // reported.
    if (!stored)
        return;
    const FrameTurbulence s = frameTurbulence(run.frames.back(), run, transport);
    const int n = static_cast<int>(cells);
    reportCheck(ok, QStringLiteral("k scalar renders from the frame (all cells finite, field non-trivial)"),
                s.finiteK == n && s.everyCellFinite && s.maxK > 0.0);
    reportCheck(ok, QStringLiteral("omega scalar renders from the frame (all cells finite, field non-trivial)"),
                s.finiteOmega == n && s.maxOmega > 0.0);
    reportCheck(ok, QStringLiteral("eddy-viscosity (mu_t) scalar renders from the frame (finite, non-trivial)"),
                s.finiteMuT == n && s.maxMuT > 0.0);
    reportCheck(ok, QStringLiteral("turbulent-viscosity ratio scalar renders from the frame (finite, non-trivial)"),
                s.anyRatio && std::isfinite(s.maxRatio) && s.maxRatio > 0.0);
    std::ostringstream line;
    line << "  transient SST frame scalars: maxK=" << s.maxK << " maxOmega=" << s.maxOmega << " maxMuT=" << s.maxMuT
         << " maxRatio=" << s.maxRatio << '\n';
    printText(QString::fromStdString(line.str()));
}

}  // namespace

// Solves the study, builds the mesh and finishes the inviscid march before printing anything, then
// reports in order: badges, frames, playback, views, turbulence. A failed check does not stop the
// later ones, apart from those whose input is missing. Returns 0 on a pass, else 2.
int runFlowfieldTransientViewerSelftestMode(const CliContext&)
{
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 24, 8));
    EulerSolverSettings inviscid = eulerSettingsFromQuasi1D(study.reference);
    // The turbulent march copies these settings, so a change to the ambient values reaches both
    // runs.
    inviscid.ambientPressurePa = study.project.ambientPressurePa;
    inviscid.ambientTemperatureK = 288.15;
    TransientSolveSettings t;
    t.timeIntegration = TransientTimeIntegration::ForwardEuler;
    t.timeStepMode = TransientTimeStepMode::FixedDt;
    t.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    // Four steps of 1e-12 s cover only 4e-12 s, so the flow hardly leaves its starting state. The
    // checks on this run need well-formed frames, not a developed plume.
    t.fixedDtS = 1e-12;
    t.targetCfl = 0.5;
    t.finalTimeS = 0.0;
    t.maxPhysicalSteps = 4;
    // The consistency check below relies on this: saving each step makes the frame index equal the
    // physical step, so frame 3 is step 3. With 2 here, frame 1 would be step 2 and the check
    // would fail. The frame cap has to stay above the step count for the same reason.
    t.saveEveryN = 1;
    t.maxSavedFrames = 8;
    t.recordStepHistory = true;
    const TransientSolveResult run = unlessOutOfMemory(solveEulerTransient(mesh, study.reference, inviscid, t, {}, {}));

    printText(QStringLiteral("[flowfield-transient-viewer-selftest]\n"));
    bool ok = true;
    reportBadges(ok);

    reportCheck(ok, QStringLiteral("transient solve produced saved frames"),
                run.valid && run.frames.size() >= 2 && static_cast<std::size_t>(run.savedFrameCount) == run.frames.size());
    // Stays true when there are fewer than two frames, because the loop then does not run; the
    // check before it is the one that demands two. Equal times are accepted, but time running
    // backwards is not.
    bool consistent = true;
    for (std::size_t i = 1; i < run.frames.size(); ++i) {
        const TransientFrame& f = run.frames[i];
        consistent = consistent && f.physicalStep == static_cast<std::int64_t>(i) && f.state.size() == mesh.cells.size()
                     && std::isfinite(f.physicalTimeS) && f.physicalTimeS >= run.frames[i - 1].physicalTimeS;
    }
    reportCheck(ok, QStringLiteral("transient frame metadata/cell counts consistent"), consistent);
    // The player's turn at the ends of a clip of this run's frame count (at least two).
    const int clip = std::max(static_cast<int>(run.frames.size()), 2);
    // For a clip of five frames, looping forward past the end expects frame 0 and direction 1.
    // Ping-pong expects frame 4 with direction -1 at the end, and frame 0 with direction 1 at the
    // start, so it turns on the end frame itself.
    const FlowfieldPlaybackTurn wrap = flowfieldPlaybackTurnAtEnd(clip, true, true, false);
    const FlowfieldPlaybackTurn atLast = flowfieldPlaybackTurnAtEnd(clip, true, true, true);
    const FlowfieldPlaybackTurn atFirst = flowfieldPlaybackTurnAtEnd(clip, false, true, true);
    reportCheck(ok, QStringLiteral("playback loop wraps last frame to first"),
                wrap.frame == 0 && wrap.direction == 1 && wrap.playing);
    reportCheck(ok, QStringLiteral("playback ping-pong reverses at last frame"),
                atLast.frame == clip - 1 && atLast.direction == -1 && atLast.playing);
    reportCheck(ok, QStringLiteral("playback ping-pong reverses at first frame"),
                atFirst.frame == 0 && atFirst.direction == 1 && atFirst.playing);

    // The folder and its PNG files are removed when this object goes out of scope, so it has to
    // live until the view checks are done.
    const QTemporaryDir dir{scratchFolderTemplate()};
    reportCheck(ok, QStringLiteral("export temp directory created"), dir.isValid());
    if (dir.isValid() && run.valid && !run.frames.empty())
        reportFrameViews(ok, run, mesh, study.reference, dir);

    // Stands outside the guard above because it writes no pictures and runs its own march, so a
    // missing folder or a failed inviscid run does not skip it.
    reportTurbulenceFrames(ok, study, mesh, inviscid);

    // Absent turbulence must show as empty arrays, not as arrays filled with zeros. A run without
    // frames makes this false, so the check cannot pass on nothing.
    const bool inviscidFrame = !run.frames.empty() && run.frames.back().k.empty() && run.frames.back().omega.empty()
                               && run.frames.back().muT.empty();
    reportCheck(ok, QStringLiteral("inviscid transient frame carries no k/omega/mu_t (scalar options stay gated off)"),
                inviscidFrame);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
