// --flowfield-verification-selftest: the driver, the metadata the picture widget gives a transient
// frame, its hold on a frame it borrows, and the manifests of frame-sequence exports.
#include "app/selftests/flowfield/verification_selftest_mode.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/verification_selftest_parts.h"
#include "app/selftests/flowfield/view_pictures.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/transient/transient_diagnostics.h"
#include "flowfield/transient/transient_records.h"
#include "flowfield/views/flowfield_view.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace thlm {

// Checks the canonical flow cases and what is built on their results: the text a view exports for
// a transient frame, its release of borrowed frame memory, and the manifests of frame-sequence
// exports. One shock-tube run supplies the frames for those three groups, while the nozzle checks
// use a separately solved study. Views can draw from a frame's state through a pointer, so the
// tests free the frames and draw again to show that the pointer was dropped. All groups write into
// one ok flag that sets the exit code.
int countFrameEntries(const QString& text)
{
    int count = 0;
    // Only lines that begin with the prefix count, so a file name mentioned in the middle of
    // another line is not taken for an entry.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("flowfield_frame_")))
            ++count;
    return count;
}

namespace {

// Shared by the code that sets the frame context and the check that the text is gone once a steady
// field takes over.
const QString kFrameModel = QStringLiteral("First-order inviscid transient frame (verification)");

// Leaves cellStates empty: the cells of a transient frame reach the view through the separate
// state pointer, not through this record.
EulerSolverResult frameRecord()
{
    EulerSolverResult r;
    r.valid = true;
    r.marched = true;
    r.backendUsed = EulerExecutionBackend::SerialCpu;
    return r;
}

// The picture widget's metadata of a transient frame, and of the steady field that replaces it.
void checkFrameMetadata(bool& ok, const TransientSolveResult& sod, const FlowfieldMesh& mesh)
{
    // The frame is drawn on the strip mesh, so it needs one state per cell. If not, the checks
    // below fail instead of drawing a mismatched field.
    const bool haveFrame = !sod.frames.empty() && sod.frames.back().state.size() == mesh.cells.size();
    FlowfieldView view;
    view.resize(800, 450);
    view.setViewMode(FlowfieldViewMode::Field2D);
    QString transientText;
    if (haveFrame) {
        const TransientFrame& f = sod.frames.back();
        view.setEulerConservedField(frameRecord(), mesh, &f.state);
        view.setTransientFrameContext(f.physicalStep, f.physicalTimeS, f.dtS, f.cfl, kFrameModel, QString());
        // Taken while the frame is still shown; the same view gets a steady field further down.
        transientText = view.exportMetadataText();
    }
    // haveFrame leads the condition because the text stays empty without a frame, and the test for
    // a missing "rho residual" would then hold for no reason.
    reportCheck(ok, QStringLiteral("transient frame metadata reports steady residual N/A + physical time"),
                haveFrame && transientText.contains(QLatin1String("not validated unsteady CFD"))
                    && transientText.contains(QLatin1String("steady residual N/A"))
                    && transientText.contains(QLatin1String("transient frame"))
                    && transientText.contains(QLatin1String("dt")) && !transientText.contains(QLatin1String("rho residual")));
    EulerSolverResult steady;
    steady.valid = true;
    steady.marched = true;
    steady.resultState = QStringLiteral("steady verification field");
    // Uses the same cells as the frame, so the two exported texts differ through the kind of field
    // and its context, not through the flow data.
    steady.cellStates = haveFrame ? sod.frames.back().state : std::vector<EulerConservedState>{};
    steady.cellCount = static_cast<int>(steady.cellStates.size());
    view.setEulerField(steady, mesh);
    const QString steadyText = view.exportMetadataText();
    reportCheck(ok, QStringLiteral("steady field setter clears transient metadata context"),
                haveFrame && !view.hasTransientFrameContext() && !steadyText.contains(kFrameModel)
                    && steadyText.contains(QLatin1String("steady verification field")));
}

// A frame borrowed from a run whose frames are freed afterwards, as a blocked or replaced run frees
// them: the view must have let go of the pointer first, and still draw.
void checkBorrowedFrames(bool& ok, const TransientSolveResult& sod, const FlowfieldMesh& mesh)
{
    const bool haveFrame = !sod.frames.empty() && sod.frames.back().state.size() == mesh.cells.size();
    // Copies the run's frames to the heap so that they can be freed while sod stays intact for
    // later checks. The view gets a pointer into that copy, which the caller must keep until the
    // view has let go. Returns whether the view really borrows; without that, the release tests
    // would prove nothing.
    const auto borrowedView = [&](FlowfieldView& view, std::unique_ptr<std::vector<TransientFrame>>& frames) {
        frames = std::make_unique<std::vector<TransientFrame>>(sod.frames);
        view.resize(800, 450);
        view.setViewMode(FlowfieldViewMode::Field2D);
        if (haveFrame) {
            const TransientFrame& f = frames->back();
            view.setEulerConservedField(frameRecord(), mesh, &f.state);
            view.setTransientFrameContext(f.physicalStep, f.physicalTimeS, f.dtS, f.cfl, kFrameModel, QString());
        }
        return haveFrame && view.showsBorrowedFrame();
    };

    FlowfieldView cleared;
    std::unique_ptr<std::vector<TransientFrame>> frames;
    const bool borrowed = borrowedView(cleared, frames);
    // The order is the point of the test: clear, confirm the release, and only then free the
    // frames. Freeing first would leave the view with a dangling pointer.
    cleared.clear();
    const bool released = !cleared.showsBorrowedFrame();
    frames.reset();
    // The snapshot is taken after the frames are gone, so drawing has to work without them.
    reportCheck(ok,
                QStringLiteral("blocked-transient clear() drops the borrowed frame pointer BEFORE the frames are freed (no "
                               "dangling external field; render/export-safe after free)"),
                borrowed && released && !snapshotUnlessOutOfMemory(cleared, 400, 225, true).isNull());

    FlowfieldView replaced;
    const bool borrowedAgain = borrowedView(replaced, frames);
    EulerSolverResult steady = frameRecord();
    steady.resultState = QStringLiteral("steady verification field");
    // Copies the states out of the borrowed frame, so the steady record has its own cells and
    // survives the reset below.
    steady.cellStates = haveFrame ? frames->back().state : std::vector<EulerConservedState>{};
    steady.cellCount = static_cast<int>(steady.cellStates.size());
    replaced.setEulerField(steady, mesh);
    const bool owned = !replaced.showsBorrowedFrame();
    frames.reset();
    const QImage after = snapshotUnlessOutOfMemory(replaced, 400, 225, true);
    // A non-null image could still be blank, so the renderer must also report one drawn cell for
    // each mesh cell.
    reportCheck(ok,
                QStringLiteral("setEulerField() drops a borrowed transient-frame pointer and renders from OWNED cells (safe "
                               "after the transient frames are freed)"),
                borrowedAgain && owned && !after.isNull()
                    && replaced.rendererDiagnostics().cellsDrawn == static_cast<int>(mesh.cells.size()));
}

// Turns a zero-based index into a one-based, five-digit name: index 0 gives
// flowfield_frame_00001.png.
QString frameFile(int index)
{
    return QStringLiteral("flowfield_frame_%1.png").arg(index + 1, 5, 10, QLatin1Char('0'));
}

// Every written frame is listed, and no other.
bool listsExactly(const QString& text, const std::vector<int>& written, int frameCount)
{
    // The total catches duplicates and names outside the frame range, which the loop below would
    // not notice.
    if (countFrameEntries(text) != static_cast<int>(written.size()))
        return false;
    for (int k = 0; k < frameCount; ++k) {
        // Each frame must be listed exactly when it was written. With frames 0 and 1 written out
        // of 3, 00001 and 00002 must appear and 00003 must not. The comma ties the match to an
        // entry's file-name field.
        const bool listed = text.contains(frameFile(k) + QLatin1Char(','));
        if (listed != (std::find(written.begin(), written.end(), k) != written.end()))
            return false;
    }
    return true;
}

// The manifest of a frame-sequence export that completed, was canceled after two frames, and
// stopped on an error after one.
void checkFrameSequenceMetadata(bool& ok, const TransientSolveResult& sod)
{
    const int frames = static_cast<int>(sod.frames.size());
    // Fixes every export setting except the cancel flag, the error text and the written frames, so
    // the three manifests differ only in how the export ended.
    const auto manifest = [&](bool canceled, const QString& error, const std::vector<int>& written) {
        return transientFrameSequenceMetadataText(sod, QStringLiteral("Density"), 1, frames, 1, 12, 800, 450, false, 0.0,
                                                  0.0, canceled, error, written);
    };
    std::vector<int> all(static_cast<std::size_t>(frames));
    std::iota(all.begin(), all.end(), 0);
    const QString complete = manifest(false, QString(), all);
    reportCheck(ok, QStringLiteral("complete frame-sequence metadata lists every written frame"),
                frames >= 2 && complete.contains(QLatin1String("export_status=complete"))
                    && complete.contains(QLatin1String("\nfps_note=fps is presentation playback metadata"))
                    && listsExactly(complete, all, frames));

    // At least 3 frames are required below, so that with two written there is one the manifest
    // must leave out.
    const std::vector<int> firstTwo{0, 1};
    const QString canceled = manifest(true, QString(), firstTwo);
    reportCheck(ok, QStringLiteral("canceled frame-sequence metadata is INCOMPLETE and lists only written frames"),
                frames >= 3 && canceled.contains(QLatin1String("export_status=INCOMPLETE"))
                    && canceled.contains(QLatin1String("export canceled"))
                    && canceled.contains(QStringLiteral("frames_written=%1").arg(firstTwo.size()))
                    && listsExactly(canceled, firstTwo, frames));

    const std::vector<int> firstOne{0};
    const QString errored = manifest(false, QStringLiteral("disk full"), firstOne);
    // Here the cancel flag is false, so the error text alone must turn the status to INCOMPLETE.
    reportCheck(ok, QStringLiteral("errored frame-sequence metadata reports the error and partial status"),
                frames >= 2 && errored.contains(QLatin1String("disk full"))
                    && errored.contains(QLatin1String("export_status=INCOMPLETE"))
                    && !errored.contains(QLatin1String("export_status=complete"))
                    && errored.contains(QStringLiteral("frames_written=%1").arg(firstOne.size()))
                    && listsExactly(errored, firstOne, frames));
}

}  // namespace

int runFlowfieldVerificationSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-verification-selftest] (canonical compressible-flow cases)\n"));
    bool ok = true;
    const TransientSolveResult sod = runShockTubeVerification(ok);
    // Must have as many cells as the shock-tube frames have states; otherwise both view checks
    // fail at their haveFrame test.
    const FlowfieldMesh strip = verificationStripMesh();
    checkFrameMetadata(ok, sod, strip);
    checkBorrowedFrames(ok, sod, strip);
    checkFrameSequenceMetadata(ok, sod);
    // Solved from a default-constructed project, independently of the shock tube.
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    runNozzleVerification(ok, study);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
