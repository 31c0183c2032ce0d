/*
 * Renders the quality verdict of the last steady solve as an HTML card with its reasons, advice
 * and mesh adequacy. buildFlowfieldGuidanceHtml answers transient, absent and stale results with a
 * short notice, then takes one badge level from eulerResultQualityBadge and lets it set the
 * colour, the word and the fallback advice. The helpers append to the same string in display
 * order, so the order of the calls is the layout of the card.
 */
#include "pages/flowfield_status/flowfield_guidance_card.h"

#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_quality_badge.h"
#include "pages/flowfield_status/status_card_html.h"

namespace thlm {
namespace {

// Already HTML: the ampersand is written as an entity, so escaping this title again would show the
// entity's letters.
const QString kTitle = QStringLiteral("Solve quality &amp; next steps");

// This card's pill is a pixel wider each side than the others' and spells white in full.
QString badgeHtml(const char* colour, const QString& text)
{
    return QStringLiteral("<span style='background:%1;color:#ffffff;padding:2px 10px;border-radius:9px;font-weight:600;'>%2</span>")
        .arg(QLatin1String(colour), statusHtmlEscaped(text));
}

// Both texts are escaped here, so callers pass plain text; an entity in a label or value would be
// escaped a second time.
QString tableRow(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td style='color:%1;padding-right:16px;'>%2</td><td>%3</td></tr>")
        .arg(QLatin1String(kStatusGrey), statusHtmlEscaped(label), statusHtmlEscaped(value));
}

QString shortState(const QString& badge, const QString& block)
{
    return statusTitleHtml(kTitle, badgeHtml(kStatusGrey, badge)) + block;
}

void appendWhy(QString& html, const EulerSolverResult& r)
{
    html += QStringLiteral("<div style='font-weight:600;margin-top:4px;'>Why</div><table cellspacing='0' cellpadding='2'>");
    // The figures are added only for a positive final value; with zero, a negative number or NaN
    // the row says just yes or no.
    const QString yesNo = r.converged ? QStringLiteral("yes") : QStringLiteral("no");
    html += tableRow(QStringLiteral("Converged"),
                     r.finalValue > 0.0
                         ? QStringLiteral("%1 (%2 vs tol %3)").arg(yesNo, expText(r.finalValue, 2), expText(r.tolerance, 2))
                         : yesNo);
    const QString status = eulerMassBalanceShownText(r);
    // Both strings go in by one arg call, so the percent text put in first is not searched again
    // for placeholders.
    html += tableRow(QStringLiteral("Mass imbalance"), QStringLiteral("%1  %2").arg(eulerMassImbalancePercentText(r), status));
    if (!r.stopReason.isEmpty())
        html += tableRow(QStringLiteral("Stop reason"), r.stopReason);
    // Without a cap of at least 1 the row gives the count alone: 1200 iterations read 1200 / 5000
    // with a cap of 5000, and 1200 with a cap of 0.
    const QString cap = r.iterationCap >= 1 ? QStringLiteral(" / %1").arg(r.iterationCap) : QString();
    html += tableRow(QStringLiteral("Iterations"), QString::number(r.residualHistory.iterations) + cap);
    html += QStringLiteral("</table>");
}

// Mesh rows depend on the mesh and the farfield row on the result, and each is tested separately.
// When none applies, the heading stands over an empty table.
void appendAdequacy(QString& html, const EulerSolverResult& r, const FlowfieldMesh& mesh)
{
    html += QStringLiteral("<div style='font-weight:600;margin-top:8px;'>Mesh &amp; domain adequacy</div>"
                           "<table cellspacing='0' cellpadding='2'>");
    if (mesh.valid && mesh.cellCount >= 1) {
        html += tableRow(QStringLiteral("Mesh quality"),
                         mesh.qualityOk ? QStringLiteral("OK (max aspect %1)").arg(fixedText(mesh.maxAspectRatio, 0))
                                        : QStringLiteral("invalid — inverted/zero-area cells"));
        // Either threshold is enough for the advisory, and both figures are then printed whichever
        // one was exceeded.
        html += tableRow(QStringLiteral("Cell aspect / growth"),
                         mesh.aspectThresholdExceeded || mesh.growthThresholdExceeded
                             ? QStringLiteral("exceeds advisory (aspect %1, growth %2)")
                                   .arg(fixedText(mesh.maxAspectRatio, 0), fixedText(mesh.maxGrowthRatio, 1))
                             : QStringLiteral("within advisory limits"));
        // Zero cells in both directions leaves the row out; one positive count is enough to print
        // both.
        if (mesh.throatAxialCells > 0 || mesh.throatRadialCells > 0)
            html += tableRow(QStringLiteral("Throat resolution"),
                             QStringLiteral("%1 axial x %2 radial%3")
                                 .arg(QString::number(mesh.throatAxialCells), QString::number(mesh.throatRadialCells),
                                      mesh.throatResolutionLow ? QStringLiteral(" — low; refine the throat")
                                                               : QStringLiteral(" — adequate")));
    }
    // A plume assessment takes precedence over the nozzle-only note. A mesh with the full external
    // domain but no assessment gets neither row.
    if (r.plumeDiagnosticsAvailable && !r.domainAdequacy.isEmpty())
        html += tableRow(QStringLiteral("Farfield distance"), QStringLiteral("%1 exit-dia length  ·  %2")
                                                                  .arg(fixedText(r.plumeLengthExitDiamActual, 1), r.domainAdequacy));
    else if (mesh.valid && !mesh.fullExternalAmbientDomain)
        html += tableRow(QStringLiteral("Domain"), QStringLiteral("nozzle-only — no plume farfield"));
    html += QStringLiteral("</table>");
}

}  // namespace

// Fills the list from the first source that has something: the recovery suggestions, then the
// setup recommendation, then a fixed sentence for a good result. An empty list is possible, for
// instance at level 2 with no suggestions and no recommendation.
std::vector<QString> guidanceNextSteps(const EulerSolverResult& result, int badgeLevel)
{
    std::vector<QString> steps;
    for (const QString& suggestion : result.recoverySuggestions) {
        // The limit counts accepted steps, so blank entries use up no place: a blank followed by
        // A, B, C and D gives A, B and C.
        if (steps.size() == 3)
            break;
        if (!suggestion.trimmed().isEmpty())
            steps.push_back(suggestion);
    }
    if (steps.empty() && !result.setupRecommendation.isEmpty())
        steps.push_back(result.setupRecommendation);
    // Level 1 is the level the card words as GOOD, so this sentence must not be given for another
    // one.
    if (steps.empty() && badgeLevel == 1)
        steps.push_back(QStringLiteral("Converged with good quality. Proceed; cross-check exit Mach against the quasi-1D "
                                       "reference in the Verification tab."));
    return steps;
}

QString buildFlowfieldGuidanceHtml(const EulerSolverResult& result, const FlowfieldMesh& mesh, bool hasResult, bool stale,
                                   bool transientPlayback)
{
    // Playback is tested first because the steady verdict does not describe a transient frame,
    // even when a fresh steady result is at hand.
    if (transientPlayback)
        return shortState(QStringLiteral("TRANSIENT"),
                          QStringLiteral("<div>Transient (time-accurate) playback — the steady-state quality verdict does not "
                                         "apply. Each frame carries its own time/step context on the viewer.</div>"));
    if (!hasResult)
        return shortState(QStringLiteral("NOT RUN"), QStringLiteral("<div>Run a 2D field solve to populate convergence quality, "
                                                                    "mass balance, and next-step guidance here.</div>"));
    if (stale)
        return shortState(QStringLiteral("STALE"), QStringLiteral("<div>Settings changed since the last solve. Re-run to refresh "
                                                                  "the quality guidance.</div>"));

    const int level = eulerResultQualityBadge(result).level;
    // Levels 1, 2 and 3 map to green, amber and red, and any other value falls to grey. The word
    // below follows the same mapping, so a new level has to be added to both chains.
    const char* colour = level == 1 ? kStatusGreen : level == 2 ? kStatusAmber : level == 3 ? kStatusRed : kStatusGrey;
    const QString word = level == 1   ? QStringLiteral("GOOD")
                         : level == 2 ? QStringLiteral("MARGINAL")
                         : level == 3 ? QStringLiteral("FAILED")
                                      : QStringLiteral("NOT RUN");
    QString html = statusTitleHtml(kTitle, badgeHtml(colour, QStringLiteral("Result quality: ") + word));
    // The explanation of the stop stands in when no residual detail was recorded; with both empty
    // the paragraph is omitted.
    const QString detail = result.residualQualityDetail.isEmpty() ? result.stopExplanation : result.residualQualityDetail;
    if (!detail.isEmpty())
        html += QStringLiteral("<div style='margin-bottom:8px;'>%1</div>").arg(statusHtmlEscaped(detail));
    appendWhy(html, result);
    const std::vector<QString> steps = guidanceNextSteps(result, level);
    // The heading and the list are written together or not at all, so a result without advice
    // shows no empty section.
    if (!steps.empty()) {
        html += QStringLiteral("<div style='font-weight:600;margin-top:8px;'>What to do next</div><ul style='margin:2px 0 0 0;'>");
        for (const QString& step : steps)
            html += QStringLiteral("<li>") + statusHtmlEscaped(step) + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    }
    appendAdequacy(html, result, mesh);
    return html;
}

}  // namespace thlm
