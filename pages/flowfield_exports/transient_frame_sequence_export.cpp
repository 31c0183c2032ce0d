/*
 * Exports a run of transient frames as numbered PNG files plus a text manifest. The range helper
 * turns the user's frame numbers into clamped indices, and the planned count says how many a
 * stride will visit. The export loop then works through a host object that shows a frame, saves
 * it, and reports cancellation or a changed result. Because the host may let the result change
 * between frames, the loop asks before each one and again before the manifest. Stopping early
 * keeps the pictures already written.
 */
#include "pages/flowfield_exports/transient_frame_sequence_export.h"

#include "flowfield/transient/transient_diagnostics.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace thlm {

// Takes one-based frame numbers in either order and gives zero-based indices. With 5 frames, a
// request from 8 to 3 gives 2 and 4. With no frames both come out as 0, which still looks like one
// frame, so the caller must rule out an empty result.
void transientFrameSequenceRange(int firstFrame, int lastFrame, int frameCount, int& firstIndex, int& lastIndex)
{
    const int top = std::max(frameCount - 1, 0);
    firstIndex = std::clamp(std::min(firstFrame, lastFrame) - 1, 0, top);
    lastIndex = std::clamp(std::max(firstFrame, lastFrame) - 1, 0, top);
}

// Counts both ends and expects the first index not to exceed the last. Indices 0 to 10 with stride
// 3 give 10 / 3 + 1 = 4, namely 0, 3, 6 and 9.
int transientFrameSequencePlannedCount(int firstIndex, int lastIndex, int stride)
{
    return (lastIndex - firstIndex) / std::max(stride, 1) + 1;
}

QString transientFrameSequenceChangedBeforeText()
{
    return QStringLiteral("Transient frame export canceled: the transient results changed while the dialog was open.");
}

TransientFrameSequenceOutcome runTransientFrameSequenceExport(const TransientSolveResult& result,
                                                              const TransientFrameSequenceRequest& q,
                                                              const TransientFrameSequenceHost& host)
{
    TransientFrameSequenceOutcome out;
    // A stride of 0 would keep the loop on the same index forever, so it is raised to 1 here, and
    // the same value goes into the manifest.
    const int stride = std::max(q.stride, 1);
    out.planned = transientFrameSequencePlannedCount(q.firstIndex, q.lastIndex, stride);
    const QDir folder(q.folder);
    for (int index = q.firstIndex; index <= q.lastIndex; index += stride) {
        if (host.cancelRequested(index)) {
            out.canceled = true;
            break;
        }
        if (!host.resultStillCurrent()) {
            out.resultChanged = true;
            out.stopText = QStringLiteral("the transient results changed during the export");
            break;
        }
        host.showFrame(index);
        // The number is the one-based frame number padded to five digits, so index 11 becomes
        // 00012 and the files sort by name. With a stride the numbers have gaps, which keeps them
        // tied to the source frames.
        const QString path = folder.filePath(QStringLiteral("flowfield_frame_%1.png").arg(index + 1, 5, 10, QLatin1Char('0')));
        QString error;
        if (!host.exportPng(path, error, q.fullDomain)) {
            out.stopText = error.isEmpty() ? QStringLiteral("could not save %1").arg(path) : error;
            break;
        }
        // Recorded only after a successful save, so the manifest does not list a frame that
        // failed.
        out.written.push_back(index);
    }
    // The manifest is written only while `result` is still the result the frames came from.
    if (!out.resultChanged && host.resultStillCurrent()) {
        const QString text = transientFrameSequenceMetadataText(result, q.fieldLabel, q.firstIndex + 1, q.lastIndex + 1,
                                                                stride, q.fps, q.width, q.height, q.fixedRange, q.rangeMin,
                                                                q.rangeMax, out.canceled, out.stopText, out.written);
        QSaveFile manifest(folder.filePath(QStringLiteral("flowfield_frame_sequence_metadata.txt")));
        const QByteArray bytes = text.toUtf8();
        // QSaveFile replaces the target only on commit. If opening fails or the write is short,
        // commit is not reached and an earlier manifest stays as it was.
        out.manifestWritten = manifest.open(QIODevice::WriteOnly) && manifest.write(bytes) == bytes.size() && manifest.commit();
    } else {
        out.resultChanged = true;
    }
    const QString warning = out.manifestWritten
                                ? QString()
                                : QStringLiteral(" WARNING: the metadata sidecar (flowfield_frame_sequence_metadata.txt) "
                                                 "could not be written; the exported frames have no physical-time manifest.");
    const int written = static_cast<int>(out.written.size());
    // Cancellation is tested first and has its own wording. In the other two messages the free
    // text and the warning are passed in one arg call, so a percent sign in a folder name or error
    // is not taken for a placeholder.
    if (out.canceled)
        out.statusText = QStringLiteral("Transient frame export CANCELED after %1 of %2 frame(s); the metadata sidecar lists "
                                        "only the frames written.%3")
                             .arg(written)
                             .arg(out.planned)
                             .arg(warning);
    else if (out.stopText.isEmpty())
        out.statusText = QStringLiteral("Exported %1 transient frame PNG(s) to %2.%3")
                             .arg(written)
                             .arg(QFileInfo(q.folder).fileName(), warning);
    else
        out.statusText = QStringLiteral("Transient frame export stopped after %1 frame(s): %2.%3")
                             .arg(written)
                             .arg(out.stopText, warning);
    return out;
}

}  // namespace thlm
