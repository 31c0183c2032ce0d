// What the engine report takes from the Flowfield Studio page: the steady result when it is
// current (not stale, no time-accurate result shown), the viewer's picture and inspection extras,
// the details of a shown time-accurate run, and the notes that say what the report leaves out.
#include "app/window/main_window.h"

#include "export/reports/engine_report.h"
#include "export/reports/engine_report_sections.h"
#include "flowfield/euler/euler_enums.h"
#include "flowfield/transient/transient_diagnostics.h"
#include "flowfield/views/flowfield_view.h"
#include "flowfield/views/flowfield_view_vocabulary.h"
#include "pages/flowfield/flowfield_pages.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// The frames test matters as much as the flag: fillTransientDetails indexes into the frame list
// and relies on at least one entry being there.
bool transientShown(const FlowfieldPages& f) { return f.transientResultLoaded && !f.transientResult.frames.empty(); }

// Turns NaN and infinity into "n/a", so a report cell does not show "nan" or "inf" as if it were a
// reading.
QString finiteText(double value, char format, int precision)
{
    return std::isfinite(value) ? QString::number(value, format, precision) : QStringLiteral("n/a");
}

// Call only when transientShown holds. With no frames the clamp below would get an upper bound of
// -1, under its lower bound of 0, which std::clamp does not allow.
void fillTransientDetails(const FlowfieldPages& f, FlowfieldReportExtras& extras)
{
    const TransientSolveResult& r = f.transientResult;
    const int count = static_cast<int>(r.frames.size());
    // The stored index is clamped rather than trusted to match the list: with 10 frames, an index
    // of 12 shows frame 9 and an index of -1 shows frame 0. The text further down prints it
    // one-based, so index 9 reads as 10/10.
    const int shown = std::clamp(f.transientFrameIndex, 0, count - 1);
    const TransientFrame& frame = r.frames[static_cast<std::size_t>(shown)];
    extras.transientActive = true;
    extras.transientInitialCondition = QStringLiteral("%1 (%2)").arg(r.initialConditionLabel, r.initialConditionStatus);
    extras.frameZeroGuard = r.frameZeroDiagnostic.isEmpty() ? QStringLiteral("not recorded") : r.frameZeroDiagnostic;
    // The CFL wording needs both the CFL-limited mode and a positive target. A CFL-limited run
    // with a target of 0 is therefore described by its requested fixed step.
    const QString step = r.targetCfl > 0.0 && r.timeStepMode == TransientTimeStepMode::CflLimited
                             ? QStringLiteral("target CFL %1").arg(r.targetCfl, 0, 'f', 3)
                             : QStringLiteral("fixed dt requested %1 s").arg(r.requestedFixedDtS, 0, 'e', 3);
    extras.timeStorage = QStringLiteral("displayed frame %1/%2, t=%3 s, step %4; final t=%5 s; %6 saved frames; %7; min/max dt "
                                        "%8 / %9 s")
                             .arg(shown + 1)
                             .arg(count)
                             .arg(frame.physicalTimeS, 0, 'e', 4)
                             .arg(frame.physicalStep)
                             .arg(r.finalPhysicalTimeS, 0, 'e', 4)
                             .arg(r.savedFrameCount)
                             .arg(step)
                             .arg(r.minDtUsedS, 0, 'e', 3)
                             .arg(r.maxDtUsedS, 0, 'e', 3);
    // The names recorded with the run come first; the enum values are turned into names only where
    // the record is empty. Requested and actual are resolved separately, so a run that ended up on
    // another backend shows both.
    const QString requested =
        r.backend.requestedName.isEmpty() ? eulerExecutionBackendName(r.backendRequested) : r.backend.requestedName;
    const QString actual = r.backend.usedName.isEmpty() ? eulerExecutionBackendName(r.backendUsed) : r.backend.usedName;
    extras.executionPath = QStringLiteral("requested %1; actual %2").arg(requested, actual);
    // Only one remark is appended. For a Metal run with a verification status that status wins and
    // the backend note is dropped; otherwise the note is used if there is one.
    if (r.backendUsed == EulerExecutionBackend::MetalGpu && !r.gpuVerificationStatus.isEmpty())
        extras.executionPath += QStringLiteral(". Metal caveat: ") + r.gpuVerificationStatus;
    else if (!r.backend.note.isEmpty())
        extras.executionPath += QStringLiteral(". ") + r.backend.note;
    // Blank warnings are skipped so that they do not become empty entries in the report, but the
    // kept ones are added untrimmed.
    for (const QString& warning : r.warnings)
        if (!warning.trimmed().isEmpty())
            extras.transientAdvisories.push_back(warning);
    extras.turbulenceClampCounts = transientTurbulenceClampSummaryText(r);
    const TransientBoundaryReflectionDiagnostics& b = r.boundaryReflection;
    if (b.available)
        extras.boundaryReflectionHeuristic =
            QStringLiteral("%1 Arrival %2 s, round trip %3 s.")
                .arg(b.interpretation.isEmpty() ? b.heuristicVersion : b.interpretation)
                .arg(b.estimatedFirstBoundaryArrivalTimeS, 0, 'e', 3)
                .arg(b.estimatedRoundTripReflectionTimeS, 0, 'e', 3);
}

}  // namespace

// The two notes are independent and can both appear, for instance when a time-accurate run is
// shown over a stale steady result. Their conditions mirror flowfieldReportAttachments, which
// withholds the steady result in those same cases, so change the two methods together.
QList<QString> MainWindow::flowfieldReportNotes() const
{
    QList<QString> notes;
    const FlowfieldPages* f = flowfieldPage.get();
    if (!f)
        return notes;
    if (transientShown(*f))
        notes << QStringLiteral("TRANSIENT FIELD DATA NOT INCLUDED \u2014 this report includes transient provenance, "
                                "frame-zero, boundary/reflection metadata, and the current viewer screenshot when available, "
                                "but it does not claim a full raw transient field export.");
    if (f->result.valid && f->resultStale)
        notes << QStringLiteral("STALE FLOWFIELD \u2014 Flowfield Studio inputs changed after the last 2D solve. The "
                                "Euler/Spalart-Allmaras flowfield and turbulence sections are omitted from this report. "
                                "Re-run the 2D solve for current flowfield diagnostics.");
    return notes;
}

// Returns the steady result or null, and fills the extras separately. The pointer refers to the
// page's own result, not a copy, so it must not be used after the page is gone or its result is
// replaced. A null return does not mean there is nothing to report: during playback the extras
// still carry the transient details.
const EulerSolverResult* MainWindow::flowfieldReportAttachments(FlowfieldReportExtras& extras, bool& extrasCarryContent) const
{
    // Both outputs are reset before the first return, so a caller that reuses its variables does
    // not see content from an earlier report.
    extras = FlowfieldReportExtras();
    extrasCarryContent = false;
    const FlowfieldPages* f = flowfieldPage.get();
    if (!f)
        return nullptr;
    const bool playback = transientShown(*f);
    // Playback rules out the steady result even if that is fresh, since the picture and the probe
    // values would then belong to different solutions.
    const bool current = !playback && !f->resultStale && flowfieldResultHoldsContent(&f->result);
    const EulerSolverResult* steady = current ? &f->result : nullptr;
    // Without a view the steady result is still returned, just with empty extras. With neither
    // result usable, steady is null here and no picture is taken.
    if (!f->view || (!current && !playback))
        return steady;
    const FlowfieldView& view = *f->view;
    extras.viewerScreenshot = view.snapshotImage(1400, 760, false);
    extras.displayedFieldLabel = flowfieldFieldLabel(view.displayedField());
    if (playback)
        fillTransientDetails(*f, extras);
    // Probes and traces are gathered for the steady result only; in playback these extras stay at
    // their defaults.
    if (current) {
        // The six headings must keep the order and number of the six values pushed for a row
        // below.
        if (view.probeCount() > 0)
            extras.probeColumns = {QStringLiteral("Name"), QStringLiteral("x (m)"), QStringLiteral("r (m)"),
                                   QStringLiteral("Mach"), QStringLiteral("p (Pa)"), QStringLiteral("T (K)")};
        for (int k = 0; k < view.probeCount(); ++k) {
            const FlowfieldView::PinnedProbe* probe = view.probe(k);
            const FlowfieldProbeSample s = view.probeSample(k);
            // An unnamed or missing probe gets a one-based label, so index 0 becomes P1. The
            // sampled values pass through finiteText, which prints "n/a" for a value that is not
            // finite.
            extras.probeRows.push_back({probe && !probe->name.isEmpty() ? probe->name : QStringLiteral("P%1").arg(k + 1),
                                        probe ? finiteText(probe->x, 'f', 4) : QStringLiteral("n/a"),
                                        probe ? finiteText(probe->r, 'f', 4) : QStringLiteral("n/a"),
                                        finiteText(s.mach, 'f', 3), finiteText(s.pressure, 'f', 0),
                                        finiteText(s.temperature, 'f', 1)});
        }
        extras.traceSeedCount = view.traceSeedCount();
        extras.tracesPresent = extras.traceSeedCount > 0;
        if (extras.tracesPresent) {
            const FlowfieldTraceStyle& style = view.currentTraceStyle();
            extras.traceColoring = flowfieldTraceColorModeName(style.colorMode);
            extras.traceThickness = style.scalarThickness ? QStringLiteral("scalar-mapped")
                                                          : QStringLiteral("fixed (%1 px)").arg(style.lineWidth, 0, 'f', 1);
            // With a fixed colour no scalar drives the colouring, so the scalar field is left
            // empty.
            if (style.colorMode != FlowfieldTraceColorMode::FixedColor)
                extras.traceColorScalar = extras.traceColoring;
            extras.traceDirection = flowfieldTraceDirectionName(style.direction);
        }
    }
    // Set from what was actually gathered, so a null screenshot with no probes, traces or
    // transient run counts as no content. The early returns above leave it false.
    extrasCarryContent = !extras.viewerScreenshot.isNull() || !extras.probeRows.isEmpty() || extras.tracesPresent ||
                         extras.transientActive;
    return steady;
}

}  // namespace thlm
