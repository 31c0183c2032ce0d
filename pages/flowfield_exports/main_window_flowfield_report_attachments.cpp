// What the engine report takes from the Flowfield Studio page: the steady result when it is
// current and no time-accurate result is shown, and the viewer's inspection extras.
#include "app/window/main_window.h"

#include "export/reports/engine_report.h"
#include "export/reports/engine_report_sections.h"
#include "flowfield/euler/euler_enums.h"
#include "flowfield/views/flowfield_view.h"
#include "flowfield/views/flowfield_view_vocabulary.h"
#include "pages/flowfield/flowfield_pages.h"

#include <algorithm>

namespace thlm {

const EulerSolverResult* MainWindow::flowfieldReportAttachments(FlowfieldReportExtras& extras, bool& extrasCarryContent) const
{
    extras = FlowfieldReportExtras();
    extrasCarryContent = false;
    const FlowfieldPages* f = flowfieldPage.get();
    if (!f)
        return nullptr;
    const bool transientShown = f->transientResultLoaded && !f->transientResult.frames.empty();
    const EulerSolverResult* steady =
        (!transientShown && !f->resultStale && !resultsStale && flowfieldResultHoldsContent(&f->result)) ? &f->result
                                                                                                       : nullptr;
    if (!f->view || (!steady && !transientShown))
        return steady;
    const FlowfieldView& view = *f->view;
    if (view.hasRenderableEulerField())
        extras.viewerScreenshot = view.snapshotImage(900, 480, false);
    extras.displayedFieldLabel = flowfieldFieldLabel(view.displayedField());
    extras.probeColumns = {QStringLiteral("Name"), QStringLiteral("x (m)"), QStringLiteral("r (m)"), QStringLiteral("Mach"),
                           QStringLiteral("p (Pa)"), QStringLiteral("T (K)")};
    for (int k = 0; k < view.probeCount(); ++k) {
        const FlowfieldView::PinnedProbe* probe = view.probe(k);
        const FlowfieldProbeSample s = view.probeSample(k);
        extras.probeRows.push_back({probe->name.isEmpty() ? QStringLiteral("P%1").arg(k + 1) : probe->name,
                                    QString::number(probe->x, 'f', 4), QString::number(probe->r, 'f', 4),
                                    QString::number(s.mach, 'f', 3), QString::number(s.pressure, 'f', 0),
                                    QString::number(s.temperature, 'f', 1)});
    }
    extras.traceSeedCount = view.traceSeedCount();
    extras.tracesPresent = extras.traceSeedCount > 0;
    if (extras.tracesPresent) {
        const FlowfieldTraceStyle& style = view.currentTraceStyle();
        extras.traceColoring = flowfieldTraceColorModeName(style.colorMode);
        extras.traceThickness = QString::number(style.lineWidth, 'f', 1) + QStringLiteral(" px");
        if (style.colorMode != FlowfieldTraceColorMode::FixedColor)
            extras.traceColorScalar = extras.traceColoring;
        extras.traceDirection = flowfieldTraceDirectionName(style.direction);
    }
    if (transientShown) {
        const TransientSolveResult& r = f->transientResult;
        const TransientFrame& frame = r.frames[static_cast<std::size_t>(
            std::clamp(f->transientFrameIndex, 0, static_cast<int>(r.frames.size()) - 1))];
        extras.transientActive = true;
        extras.transientInitialCondition = r.initialConditionLabel;
        extras.frameZeroGuard = r.frameZeroDiagnostic;
        extras.timeStorage = QStringLiteral("frame %1 of %2 at t = %3 s (step %4); dt %5 s")
                                 .arg(f->transientFrameIndex + 1)
                                 .arg(r.frames.size())
                                 .arg(QString::number(frame.physicalTimeS, 'e', 4))
                                 .arg(frame.physicalStep)
                                 .arg(QString::number(frame.dtS, 'e', 3));
        extras.executionPath = QStringLiteral("requested %1, used %2")
                                   .arg(eulerExecutionBackendName(r.backendRequested), eulerExecutionBackendName(r.backendUsed));
        for (const QString& warning : r.warnings)
            if (!warning.trimmed().isEmpty())
                extras.transientAdvisories.push_back(warning);
    }
    extrasCarryContent = !extras.viewerScreenshot.isNull() || !extras.probeRows.isEmpty() || extras.tracesPresent ||
                         extras.transientActive;
    return steady;
}

}  // namespace thlm
