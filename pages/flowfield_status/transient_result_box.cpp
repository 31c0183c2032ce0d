/*
 * Builds the HTML status text for one saved frame of a time-accurate run. The rows are gathered
 * into one string first, with optional ones added only when the run has something to say, and that
 * string is then wrapped in a framed table. The run's warnings follow below the frame as a
 * separate list. Everything is read from the stored run, the displayed index and the cache
 * counters, so the function keeps no state between calls.
 */
#include "pages/flowfield_status/transient_result_box.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/transient/transient_settings.h"
#include "pages/flowfield_status/status_card_html.h"
#include "pages/flowfield_status/verification_html.h"

#include <algorithm>

namespace thlm {

QString transientResultBoxHtml(const TransientSolveResult& run, int displayedFrameIndex, const PlaybackCacheCounts& cache)
{
    const int n = static_cast<int>(run.frames.size());
    // This exit must come before the clamp: with no frames the upper bound would be -1, below the
    // lower bound 0, which std::clamp does not allow.
    if (n == 0)
        return QString();
    // With 5 frames an index of 9 becomes 4 and is shown as "5 / 5", and -1 becomes 0, shown as "1
    // / 5".
    const int i = std::clamp(displayedFrameIndex, 0, n - 1);
    const TransientFrame& frame = run.frames[static_cast<std::size_t>(i)];
    QString rows;
    // Divergence is tested first, so a run with both flags set reads "diverged".
    rows += verificationRowHtml(QStringLiteral("Result state"),
                                run.diverged      ? QStringLiteral("diverged")
                                : run.outOfMemory ? QStringLiteral("stopped: the memory ran out")
                                                  : QStringLiteral("transient playback active"));
    rows += verificationRowHtml(QStringLiteral("Displayed frame"),
                                QStringLiteral("%1 / %2, t = %3 s, step %4")
                                    .arg(QString::number(i + 1), QString::number(n), expText(frame.physicalTimeS, 4),
                                         QString::number(frame.physicalStep)));
    rows += verificationRowHtml(QStringLiteral("Integration"), transientTimeIntegrationName(run.timeIntegration));
    rows += verificationRowHtml(QStringLiteral("Initial condition"),
                                QStringLiteral("%1 (%2)").arg(run.initialConditionLabel, run.initialConditionKey));
    if (!run.initialConditionStatus.isEmpty())
        rows += verificationRowHtml(QStringLiteral("IC status"), run.initialConditionStatus);
    rows += verificationRowHtml(QStringLiteral("Frame-zero guard"),
                                QStringLiteral("%1; %2").arg(run.frameZeroIsInitialState ? QStringLiteral("saved t=0 initial state")
                                                                                         : QStringLiteral("not a saved t=0 initial state"),
                                                             run.frameZeroDiagnostic));
    // Any mode other than CflLimited is worded as a fixed step. Both wordings give the smallest
    // and largest dt really used next to the target, so a departure from the request is visible.
    const QString timeStep =
        run.timeStepMode == TransientTimeStepMode::CflLimited
            ? QStringLiteral("CFL-limited target %1; min/max dt used %2 / %3 s")
                  .arg(fixedText(run.targetCfl, 3), expText(run.minDtUsedS, 3), expText(run.maxDtUsedS, 3))
            : QStringLiteral("fixed dt requested %1 s; min/max used %2 / %3 s")
                  .arg(expText(run.requestedFixedDtS, 3), expText(run.minDtUsedS, 3), expText(run.maxDtUsedS, 3));
    rows += verificationRowHtml(QStringLiteral("Time step"), timeStep);
    rows += verificationRowHtml(QStringLiteral("Max CFL observed"), fixedText(run.maxCflObserved, 3));
    // The frame count here is the run's own counter, while "Displayed frame" uses the size of the
    // frame list.
    rows += verificationRowHtml(QStringLiteral("Saved frames / history"),
                                QStringLiteral("%1 frame(s), %2 step-history record(s)")
                                    .arg(QString::number(run.savedFrameCount), QString::number(run.stepHistory.size())));
    // The backend's own text wins for both names; the enum name fills in only when that text is
    // empty.
    const QString requested =
        run.backend.requestedName.isEmpty() ? eulerExecutionBackendName(run.backendRequested) : run.backend.requestedName;
    const QString actual = run.backend.actual.isEmpty() ? eulerExecutionBackendName(run.backendUsed) : run.backend.actual;
    rows += verificationRowHtml(QStringLiteral("Execution path"), QStringLiteral("requested %1 / actual %2").arg(requested, actual));
    if (!run.backend.fallbackReason.isEmpty())
        rows += verificationRowHtml(QStringLiteral("Execution note"), run.backend.fallbackReason);
    if (!run.gpuVerificationStatus.isEmpty())
        rows += verificationRowHtml(QStringLiteral("GPU verification"), run.gpuVerificationStatus);
    rows += verificationRowHtml(QStringLiteral("Playback scalar cache"),
                                QStringLiteral("%1 hit(s), %2 build(s), %3 cached frame-field pair(s)")
                                    .arg(QString::number(cache.hits), QString::number(cache.builds), QString::number(cache.entries)));
    const TransientBoundaryReflectionDiagnostics& b = run.boundaryReflection;
    // The estimates and their interpretation are shown only when the diagnostics are marked
    // available, so unset numbers never reach the table.
    if (b.available) {
        rows += verificationRowHtml(QStringLiteral("Boundary time-of-flight"),
                                    QStringLiteral("arrival %1 s; round trip %2 s; final %3 s")
                                        .arg(expText(b.estimatedFirstBoundaryArrivalTimeS, 3),
                                             expText(b.estimatedRoundTripReflectionTimeS, 3), expText(run.finalPhysicalTimeS, 3)));
        rows += verificationRowHtml(QStringLiteral("Boundary heuristic"), b.interpretation);
    }
    if (!run.storageNote.isEmpty())
        rows += verificationRowHtml(QStringLiteral("Storage note"), run.storageNote);
    rows += verificationRowHtml(QStringLiteral("Steady diagnostics/export"),
                                QStringLiteral("Steady raw-field CSV exports are disabled while transient playback is active; "
                                               "current-view PNG and transient frame image-sequence export are available."));
    // The frame is written out here because the border is grey and the title blue, while
    // verificationBoxHtml uses one colour for both. The rows are joined with + and not passed
    // through arg(), so a "%1" inside a value stays as it is.
    QString html = QStringLiteral("<div style='border:1px solid #d2d2d7;border-radius:6px;padding:8px;margin:0 0 8px 0;'><p "
                                  "style='margin:0 0 5px 0;color:#1f6feb;'><b>Transient Flowfield Result</b></p><table>") +
                   rows + QStringLiteral("</table></div>");
    if (!run.warnings.empty()) {
        html += QStringLiteral("<p style='margin:0 0 4px 0;color:#9a6700;'><b>Warnings</b></p><ul style='margin:0;color:#9a6700;'>");
        // Warnings do not pass through verificationRowHtml, so they are escaped here. The list has
        // no cap.
        for (const QString& w : run.warnings)
            html += QStringLiteral("<li>") + statusHtmlEscaped(w) + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    }
    return html;
}

}  // namespace thlm
