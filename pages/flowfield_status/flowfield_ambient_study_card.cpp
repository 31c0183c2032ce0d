/*
 * Renders the altitude study of a steady nozzle solve as one HTML string.
 * buildFlowfieldAmbientStudyHtml first turns away the states that have no study to show, each with
 * a badge and one sentence, then fetches the rows from the adapter and writes the separation line,
 * the table and the footnote in that order. The thrust, coefficient and separation values arrive
 * ready in each row; the code here only chooses units, decimals, colours and placeholders.
 */
#include "pages/flowfield_status/flowfield_ambient_study_card.h"

#include "flowfield/euler/euler_result_adapters.h"
#include "flowfield/mesh/standard_atmosphere.h"
#include "pages/flowfield_status/status_card_html.h"

#include <cmath>

namespace thlm {
namespace {

// The badge is passed on as ready markup; both callers build it with statusBadgeHtml.
QString titleHtml(const QString& badge)
{
    return statusTitleHtml(QStringLiteral("Ambient / altitude nozzle study"), badge);
}

QString headerCell(const QString& text)
{
    return QStringLiteral("<td style='color:%1;font-weight:700;border-bottom:1px solid #d2d2d7;padding-right:14px;'>%2</td>")
        .arg(QLatin1String(kStatusGrey), statusHtmlEscaped(text));
}

// The text is escaped here, so callers pass plain characters and not entities. The style goes into
// the attribute as it stands and must stay a fixed CSS string without a single quote, which would
// end the attribute.
QString cell(const QString& text, const QString& style = QString())
{
    return QStringLiteral("<td style='padding-right:14px;%1'>%2</td>").arg(style, statusHtmlEscaped(text));
}

// The body is inserted as HTML without escaping, which is why callers wrap it in their own div.
QString shortState(const QString& badge, const QString& body)
{
    return titleHtml(statusBadgeHtml(QLatin1String(kStatusGrey), badge)) + body;
}

// Writes eight cells in the order of the column names listed in buildFlowfieldAmbientStudyHtml; a
// column added or moved in one place has to follow in the other.
QString rowHtml(const AmbientStudyRow& row)
{
    QString html = QStringLiteral("<tr>");
    html += cell(row.altitudeKnown && std::isfinite(row.altitudeM) ? QStringLiteral("%1 km").arg(fixedText(row.altitudeM / 1000.0, 0))
                                                                   : QStringLiteral("vacuum"));
    // Below 1000 Pa three decimals keep thin air readable: 287 Pa gives 0.287 kPa, where one
    // decimal would give 0.3. From 1000 Pa one decimal is enough, so 26500 Pa gives 26.5 kPa.
    html += cell(row.ambientPa > 0.0 ? QStringLiteral("%1 kPa").arg(fixedText(row.ambientPa / 1000.0, row.ambientPa < 1000.0 ? 3 : 1))
                                     : QStringLiteral("0"));
    // Against zero ambient pressure the ratio has no finite value, so a non-finite one is shown as
    // infinity and not as a missing figure.
    html += cell(std::isfinite(row.peOverPa) ? fixedText(row.peOverPa, 2) : QStringLiteral("∞"));
    html += cell(QString::fromLatin1(expansionRegimeLabel(row.regime)),
                 row.regime == ExpansionRegime::Overexpanded ? QStringLiteral("color:#8a5a00;") : QString());
    // The star points to the footnote, whose sentence about it is added when a row of the table
    // has its separation flag set.
    html += cell(ambientStudyThrustText(row.ambientThrustN) + (row.fullFlowingThrustValid ? QString() : QStringLiteral(" *")));
    html += cell(row.cfAvailable ? fixedText(row.cfAmbient, 3) : QString::fromUtf8(kStatusDash));
    html += cell(row.ispAvailable ? QStringLiteral("%1 s").arg(fixedText(row.equivalentIspS, 0)) : QString::fromUtf8(kStatusDash));
    // A screen that could not be made gets a dash, so that it is not read as a clear result.
    if (!row.separationScreenAvailable)
        html += cell(QString::fromUtf8(kStatusDash));
    else if (row.separationFlagged)
        html += cell(QStringLiteral("flagged"), QStringLiteral("color:#b3261e;font-weight:600;"));
    else
        html += cell(QStringLiteral("clear"), QStringLiteral("color:#1a7f37;"));
    return html + QStringLiteral("</tr>");
}

// Finds the ambient pressure at which the wall-pressure screen trips and converts it to an
// altitude. With the 0.583 ratio quoted in the text, a wall pressure of 30 kPa meets the threshold
// at 30 / 0.583 = 51.5 kPa ambient. Lower down the air is denser, so the flag applies below that
// altitude.
QString separationSummary(const EulerSolverResult& result)
{
    const double onsetPa = separationOnsetAmbientPressurePa(eulerAmbientStudyInputs(result));
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // pressures; the card then carries no separation line.
    if (!(onsetPa > 0.0))
        return QString();
    const double h = standardAtmosphereAltitudeForPressureM(onsetPa);
    // A non-finite altitude means that the onset pressure matches no height in the atmosphere
    // model, and the green sentence below is used instead.
    if (std::isfinite(h))
        return QStringLiteral("<div style='margin-bottom:6px;color:#8a5a00;'>Separation-onset altitude (screen): ~%1 km — below this "
                              "altitude the inviscid wall pressure crosses the fixed-ratio threshold (p_w&lt;0.583·p_a) and the "
                              "nozzle is screened to separate.</div>")
            .arg(fixedText(h / 1000.0, 1));
    return QStringLiteral("<div style='margin-bottom:6px;color:#1a7f37;'>Separation screen: the inviscid wall pressure stays above the "
                          "fixed-ratio threshold (p_w&gt;=0.583·p_a) down to sea level — no separation flagged at any altitude in "
                          "this table.</div>");
}

}  // namespace

// The magnitude picks the unit, so the sign survives a thrust that ambient pressure has driven
// negative: -2500 N reads -2.50 kN.
QString ambientStudyThrustText(double thrustN)
{
    if (!std::isfinite(thrustN))
        return QString::fromUtf8(kStatusDash);
    // The unit is chosen on the exact value: 999.6 N reads "1000 N", and only 1000 N and above
    // read in kN.
    if (std::fabs(thrustN) >= 1000.0)
        return QStringLiteral("%1 kN").arg(fixedText(thrustN / 1000.0, 2));
    return QStringLiteral("%1 N").arg(fixedText(thrustN, 0));
}

std::vector<AmbientStudyRow> flowfieldAmbientStudyRows(const EulerSolverResult& result)
{
    return eulerAmbientAltitudeStudy(result);
}

// Nothing in the result is read until the three flags have passed, so a caller without a result
// can hand over a default one.
QString buildFlowfieldAmbientStudyHtml(const EulerSolverResult& result, bool hasResult, bool stale, bool transientPlayback)
{
    if (transientPlayback)
        return shortState(QStringLiteral("TRANSIENT"), QStringLiteral("<div>The altitude study uses the steady exit-plane integrals; "
                                                                      "it does not apply to a transient frame.</div>"));
    if (!hasResult)
        return shortState(QStringLiteral("NOT RUN"),
                          QStringLiteral("<div>Run a 2D field solve on a nozzle-only mesh to populate the study.</div>"));
    if (stale)
        return shortState(QStringLiteral("STALE"),
                          QStringLiteral("<div>Settings changed since the last solve. Re-run to refresh.</div>"));
    if (!result.exitPlaneIntegrals.available || !result.exitPlaneIntegrals.isNozzleExit)
        return shortState(QStringLiteral("N/A"),
                          QStringLiteral("<div>The altitude study needs a nozzle-only result whose outlet plane is the nozzle exit. "
                                         "This result's outlet is a plume far-outlet (not nozzle thrust), so an off-design thrust "
                                         "study is not meaningful here.</div>"));
    const std::vector<AmbientStudyRow> rows = flowfieldAmbientStudyRows(result);
    if (rows.empty())
        return shortState(QStringLiteral("N/A"), QStringLiteral("<div>Exit-plane integrals are unavailable for this result.</div>"));

    QString html = titleHtml(statusBadgeHtml(QLatin1String(kStatusBlue), QStringLiteral("OFF-DESIGN ESTIMATE")));
    if (!result.converged)
        html += QStringLiteral("<div style='margin-bottom:6px;color:#b3261e;font-weight:600;'>Based on a NON-CONVERGED solve — "
                               "indicative only; improve convergence before using these numbers.</div>");
    html += separationSummary(result);
    html += QStringLiteral("<table cellspacing='0' cellpadding='3' style='font-size:12px;'><tr>");
    for (const char* name : {"Altitude", "Ambient", "Pe/Pa", "Regime", "Thrust", "Cf", "Isp", "Separation"})
        html += headerCell(QString::fromLatin1(name));
    html += QStringLiteral("</tr>");
    bool anyFlagged = false;
    for (const AmbientStudyRow& row : rows) {
        html += rowHtml(row);
        // Gathered while the rows are written, because the footnote after the table needs to know
        // whether a flagged row occurred.
        anyFlagged = anyFlagged || (row.separationScreenAvailable && row.separationFlagged);
    }
    html += QStringLiteral("</table>");
    // The bare percent sign after 20–30 is left alone by arg, which replaces only a percent sign
    // followed by a digit.
    html += QStringLiteral("<div style='color:%1;font-size:11px;margin-top:8px;'>Off-design pressure-thrust estimate from the inviscid, "
                           "vacuum-basis exit-plane integrals — no CFD is re-run. Thrust at ambient = vacuum thrust − p_a·A_e assumes "
                           "the nozzle flows full (attached)%2. Pe/Pa uses the mass-averaged exit static pressure; the near-optimal "
                           "band (0.90–1.10) is a convention, not a standard. Separation is a fixed-ratio screen (p_wall &lt; "
                           "0.583·p_a; more conservative than the Summerfield criterion, ≈0.4; published criteria scatter ±20–30%), a "
                           "heuristic flag — not a resolved separation or a side-load prediction. Atmosphere: US Standard Atmosphere "
                           "1976. Preliminary — not validated thrust.</div>")
                .arg(QLatin1String(kStatusGrey),
                     anyFlagged ? QStringLiteral("; rows marked * are below the separation onset, where that assumption no longer holds")
                                : QString());
    return html;
}

}  // namespace thlm
