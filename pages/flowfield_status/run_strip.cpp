/*
 * Turns the page's current settings and results into five short rich-text lines (engine, mesh,
 * backend, readiness and state) and puts them on labels. flowfieldRunStripTexts does the wording
 * without touching a widget: it estimates the mesh size, runs the large-solve preflight and lets
 * the page's own setup blocks override a verdict that is not already a refusal.
 * showFlowfieldRunStrip then only copies the finished texts across, so the wording can be built
 * without a window.
 */
#include "pages/flowfield_status/run_strip.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_preflight.h"
#include "flowfield/mesh/mesh_size_estimate.h"
#include "pages/flowfield_status/setup_checks.h"
#include "pages/flowfield_status/status_card_html.h"
#include "project/units.h"

#include <QLabel>
#include <QLocale>

#include <limits>

namespace thlm {
namespace {

const char* kStripGreen = "#1d7a46";
const char* kStripAmber = "#9a6700";
const char* kStripRed = "#9b1c1c";
const char* kStripBlue = "#1f6feb";

// Digit grouping in the C locale's style ("132,000"), the same under every system locale.
QString groupedCount(qint64 n)
{
    QLocale english(QLocale::English, QLocale::UnitedStates);
    english.setNumberOptions(QLocale::DefaultNumberOptions);
    return english.toString(n);
}

// Picks one state, first match wins: a running solver, a transient blocked before launch, a
// transient on playback with frames, a marched steady result, and last no solve. An unblocked
// transient result that is not being played back falls through, so a marched steady result is
// described instead.
QString stateLine(const FlowfieldRunStripInputs& in)
{
    // Escaping is done once here, so the callers below pass plain text. Both placeholders are
    // filled by a single arg call, so a percent sign in the text is not taken for another
    // placeholder.
    const auto line = [](const char* colour, const QString& text) {
        return QStringLiteral("State: <b><span style='color:%1;'>%2</span></b>").arg(QLatin1String(colour), statusHtmlEscaped(text));
    };
    const TransientSolveResult* t = in.transientResult;
    if (in.solveRunning)
        return line(kStripBlue, QStringLiteral("Solver running…"));
    if (t && t->blockedBeforeLaunch)
        return line(kStripRed, QStringLiteral("Transient BLOCKED — see status for the reason"));
    if (t && in.playbackActive && !t->frames.empty()) {
        if (t->diverged)
            return line(kStripRed, QStringLiteral("Transient FAILED at step %1 — see diagnostics").arg(t->firstBadStep));
        return line(kStripGreen, QStringLiteral("Transient: %1 frames to t = %2 s")
                                     .arg(QString::number(t->savedFrameCount), expText(t->finalPhysicalTimeS, 2)));
    }
    const EulerSolverResult* s = in.steady;
    if (s && s->valid && s->marched) {
        // Staleness is tested before convergence, so even a converged result turns amber once the
        // stale flag is set.
        if (in.stale)
            return line(kStripAmber, QStringLiteral("STALE — inputs changed since this result"));
        // Converged but unusable (an outlet-backflow regime, turbulence left unconverged) is no green result.
        return line(s->converged && s->engineeringUsable ? kStripGreen : kStripAmber, s->resultState);
    }
    return line(kStatusGrey, QStringLiteral("No solve yet"));
}

}  // namespace

// Falls back to 200 without an edit field and for text that is no whole number, is zero or
// negative, or exceeds the int range: 500 gives 500, while 0 and 3000000000 give 200. The range
// test has to come before the narrowing cast.
int runStripSavedFrames(bool hasEdit, const QString& text)
{
    if (!hasEdit)
        return 200;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || value <= 0 || value > std::numeric_limits<int>::max())
        return 200;
    return static_cast<int>(value);
}

// One decimal below 100 and none from 100 up: 8.5 keeps its decimal, 120 shows as a whole number.
QString runStripExpansionRatioText(double ratio)
{
    return fixedText(ratio, ratio < 100.0 ? 1 : 0);
}

FlowfieldRunStripTexts flowfieldRunStripTexts(const FlowfieldRunStripInputs& in)
{
    FlowfieldRunStripTexts out;
    // A motor not solved yet has no chamber pressure to show.
    out.engine = QStringLiteral("Engine: <b>%1</b> · Pc <b>%2</b> · ε <b>%3</b> · %4 · preset <b>%5</b>")
                     .arg(statusHtmlEscaped(in.engineName),
                          in.chamberPressurePa > 0.0 ? statusHtmlEscaped(formatPressure(in.chamberPressurePa))
                                                     : QString::fromUtf8(kStatusDash),
                          runStripExpansionRatioText(in.expansionRatio),
                          in.meshSettings.includePlume ? QStringLiteral("plume/farfield") : QStringLiteral("nozzle-only"),
                          in.hasStrategyCombo ? statusHtmlEscaped(in.strategy) : QString::fromUtf8(kStatusDash));

    const AxisymmetricMeshSizeEstimate size = estimateAxisymmetricMeshSize(in.meshSettings);
    // The cast relies on in.backend holding one of the enum's own values; the turbulence model
    // below is passed on the same terms.
    const auto backend = static_cast<EulerExecutionBackend>(in.backend);
    const FlowfieldLargeSolvePreflightResult preflight = flowfieldLargeSolvePreflight(
        in.meshSettings, static_cast<FlowfieldTurbulenceModel>(in.turbulenceModel), backend, in.viscous, in.secondOrder,
        in.transient, runStripSavedFrames(in.hasSavedFramesEdit, in.savedFramesText));
    out.mesh = QStringLiteral("Mesh: <b>%1</b> cells (%2 × %3) · ")
                   .arg(groupedCount(size.cellCount), QString::number(size.axialCells), QString::number(size.radialCells));
    // Without a device there is no budget to hold a working set against.
    out.mesh += preflight.gpuDevicePresent ? QStringLiteral("est. GPU working set <b>%1</b> of <b>%2 MB</b>")
                                                 .arg(fixedText(preflight.gpuMemoryMB, 0), fixedText(preflight.gpuBudgetMB, 0))
                                           : QStringLiteral("no GPU device");

    // The requested backend and the one last used come from different places, the settings and the
    // steady result, so they can differ; the second is added only for a marched result.
    out.backend = QStringLiteral("Backend: <b>%1</b> requested").arg(eulerExecutionBackendName(backend));
    if (in.steady && in.steady->valid && in.steady->marched)
        out.backend += QStringLiteral(" · last solve used <b>%1%2</b>")
                           .arg(eulerExecutionBackendName(in.steady->backendUsed),
                                in.steady->gpuResidentMarchUsed ? QStringLiteral(" (whole march on the GPU)") : QString());

    const char* colour = preflight.readiness == FlowfieldSolveReadiness::Refused             ? kStripRed
                         : preflight.readiness == FlowfieldSolveReadiness::ReadyWithWarnings ? kStripAmber
                                                                                            : kStripGreen;
    QString name = preflight.readinessName;
    out.readinessToolTip = preflight.message.isEmpty() ? preflight.backendNote
                                                       : preflight.backendNote + QLatin1Char('\n') + preflight.message;
    // A setup the page's screens block will not run: it is never shown as ready.
    if (in.setup && !in.setup->blocks.isEmpty() && preflight.readiness != FlowfieldSolveReadiness::Refused) {
        // A refused preflight keeps its own name and message; here the setup verdict replaces a
        // ready or warning one, and the block lines join the tooltip after the preflight's text.
        colour = kStripRed;
        name = in.setup->verdict;
        for (const QString& line : in.setup->blocks)
            out.readinessToolTip += QLatin1Char('\n') + line;
    }
    out.readiness = QStringLiteral("<span style='color:%1;'>Preflight: %2</span>")
                        .arg(QLatin1String(colour), statusHtmlEscaped(name));
    out.state = stateLine(in);
    return out;
}

void showFlowfieldRunStrip(const FlowfieldRunStripLabels& labels, const FlowfieldRunStripTexts& texts)
{
    // All or nothing: one missing label leaves the others untouched too, so the strip does not mix
    // new and old lines.
    if (!labels.engine || !labels.mesh || !labels.backend || !labels.readiness || !labels.state)
        return;
    labels.engine->setText(texts.engine);
    labels.mesh->setText(texts.mesh);
    labels.backend->setText(texts.backend);
    labels.readiness->setText(texts.readiness);
    labels.readiness->setToolTip(texts.readinessToolTip);
    labels.state->setText(texts.state);
}

}  // namespace thlm
