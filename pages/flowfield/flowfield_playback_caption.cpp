#include "pages/flowfield/flowfield_playback_caption.h"

#include "pages/flowfield/flowfield_playback_clock.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

QString initialCondition(const TransientSolveResult& r)
{
    return r.initialConditionKey.isEmpty() ? r.initialConditionLabel : r.initialConditionKey;
}

}  // namespace

QString flowfieldPlaybackPlaysInText(double w)
{
    if (!std::isfinite(w) || w <= 0.0)
        return QString();
    if (w >= 1.0)
        return QStringLiteral(" | plays in ~%1 s").arg(w, 0, 'f', 1);
    return QStringLiteral(" | plays in ~%1 ms (real-time is nearly instant; use slow motion or Fit clip)")
        .arg(1000.0 * w, 0, 'f', w < 0.01 ? 2 : 0);
}

QString flowfieldPlaybackCaption(const TransientSolveResult& r, int index, int speedCode, bool playing)
{
    const int n = static_cast<int>(r.frames.size());
    if (n == 0)
        return QStringLiteral("No transient frames.");
    const int i = std::clamp(index, 0, n - 1);
    const TransientFrame& frame = r.frames[static_cast<std::size_t>(i)];
    QString playsIn;
    if (n >= 2)
        playsIn = flowfieldPlaybackPlaysInText(flowfieldPlaybackExpectedWallSeconds(
            std::abs(r.frames.back().physicalTimeS - r.frames.front().physicalTimeS), speedCode));
    const QString boundary = r.boundaryReflection.reflectedGradientWarning ? QStringLiteral(" | boundary reflection heuristic")
                             : r.boundaryReflection.boundaryGradientWarning ? QStringLiteral(" | boundary gradient warning")
                                                                             : QString();
    return QStringLiteral("Frame %1/%2 | t = %3 s | step %4 | %5%6%7%8")
        .arg(i + 1)
        .arg(n)
        .arg(frame.physicalTimeS, 0, 'e', 4)
        .arg(frame.physicalStep)
        .arg(initialCondition(r), playsIn, boundary, playing ? QStringLiteral(" | playing") : QString());
}

QString transientFrameCaption(const TransientSolveResult& r, const TransientFrame& frame)
{
    const FlowfieldTurbulenceModel model = r.actualTurbulenceModel;
    const bool rans = model == FlowfieldTurbulenceModel::KOmegaSst || model == FlowfieldTurbulenceModel::SpalartAllmaras;
    const QString name = model == FlowfieldTurbulenceModel::KOmegaSst         ? QStringLiteral("k-omega SST RANS")
                         : model == FlowfieldTurbulenceModel::SpalartAllmaras ? QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2)")
                                                                              : QStringLiteral("inviscid");
    const QString backend = r.gpuResidentMarchUsed ? QStringLiteral(" [Metal GPU]")
                            : rans                 ? QStringLiteral(" [Serial CPU]")
                                                   : QString();
    return QStringLiteral("First-order %1 transient frame%2; IC %3; t=%4 s")
        .arg(name, backend, initialCondition(r))
        .arg(frame.physicalTimeS, 0, 'e', 4);
}

QString transientFrameValidationNote(const TransientSolveResult& r)
{
    QString note = QStringLiteral("not validated unsteady CFD");
    if (r.diverged)
        note += QStringLiteral("; run DIVERGED \u2014 frames after step %1 were discarded").arg(r.firstBadStep);
    else if (r.outOfMemory)
        note += QStringLiteral("; run stopped after step %1: the memory ran out").arg(r.physicalStepsCompleted);
    else if (r.canceled)
        note += QStringLiteral("; run canceled before its stop condition");
    return note;
}

}  // namespace thlm
