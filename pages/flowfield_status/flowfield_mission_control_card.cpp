/*
 * Puts a steady solve into a few plain sentences: whether to trust it, what its outlet plane
 * means, how the nozzle performs, and what to do next. Transient, missing and stale results leave
 * early with a short grey card that holds no solver numbers. Otherwise the shared quality badge
 * sets the colour, the headline word and the trust sentence. The ambient study is computed once;
 * its first row is taken as sea level and feeds both the performance rows and the next step.
 * Performance rows appear only when the outlet plane is the nozzle exit, so a far plane's
 * integrals are not read as nozzle thrust.
 */
#include "pages/flowfield_status/flowfield_mission_control_card.h"

#include "flowfield/euler/euler_quality_badge.h"
#include "flowfield/euler/euler_result_adapters.h"
#include "flowfield/mesh/ambient_study.h"
#include "flowfield/mesh/standard_atmosphere.h"
#include "pages/flowfield_status/status_card_html.h"

#include <cmath>

namespace thlm {
namespace {

const QString kTitle = QStringLiteral("Mission control");

QString row(const char* colour, const QString& label, const QString& text)
{
    // Label and text are escaped here, so callers pass plain text and must not pass markup; the
    // colour goes in as it is.
    return QStringLiteral("<p style='margin:3px 0;'><b style='color:%1;'>%2</b> %3</p>")
        .arg(QLatin1String(colour), statusHtmlEscaped(label), statusHtmlEscaped(text));
}

QString shortState(const QString& badge, const QString& label, const QString& text)
{
    return statusTitleHtml(kTitle, statusBadgeHtml(QLatin1String(kStatusGrey), badge)) + row(kStatusGrey, label, text);
}

QString massText(const EulerSolverResult& r)
{
    // The figure needs both a rated severity and a positive, finite inlet flow, the same condition
    // the monitor card uses, so both cards show or withhold it together. The fraction is scaled to
    // percent: 0.0234 reads "mass imbalance 2.3%".
    if (r.massBalanceSeverity != EulerMassBalanceSeverity::Unavailable && positiveFinite(r.inletMassFlowKgS))
        return QStringLiteral("mass imbalance %1%").arg(fixedText(r.massImbalanceFraction * 100.0, 1));
    return QStringLiteral("mass balance unavailable");
}

QString trustSentence(const EulerSolverResult& r, const EulerQualityBadge& badge)
{
    QString sentence;
    // Levels 1 and 3 have their own wording, and any other level falls to the cautious sentence.
    // The builder splits the levels the same way for its colour and headline word, so the three
    // choices must change together.
    if (badge.level == 1) {
        sentence = QStringLiteral("Numerically usable: converged, %1.").arg(massText(r));
    } else if (badge.level == 3) {
        sentence = QStringLiteral("Do not interpret this field: %1 — %2.")
                       .arg(badge.text.isEmpty() ? QStringLiteral("solve failed") : badge.text, massText(r));
    } else {
        // A result that carries no badge text still gets a whole sentence.
        sentence = QStringLiteral("Treat as preliminary: %1 (%2). Confirm before quoting any number.")
                       .arg(badge.text.isEmpty() ? QStringLiteral("not fully converged") : badge.text, massText(r));
    }
    // The count picks the ending of "advisor": 1 gives "1 mesh/domain advisory" and 3 gives "3
    // mesh/domain advisories". With no warnings nothing is appended.
    const auto n = static_cast<qsizetype>(r.warnings.size());
    if (n >= 1)
        sentence += QStringLiteral(" %1 mesh/domain advisor%2 — see the solve-quality card.")
                        .arg(QString::number(n), n == 1 ? QStringLiteral("y") : QStringLiteral("ies"));
    return sentence;
}

// The caller must already have checked that the exit-plane integrals are available, that the plane
// is the nozzle exit, and that the study has a first row. None of this is checked again here.
void appendPerformance(QString& html, const EulerSolverResult& r, const AmbientStudyRow& seaLevel)
{
    const EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    QString perf = QStringLiteral("Vacuum thrust ≈ %1 (Isp_vac ≈ %2 s)")
                       .arg(missionControlThrustText(e.vacuumThrustN), fixedText(e.equivalentVacuumIspS, 0));
    // A coefficient that is zero, negative or NaN fails this test and is left out, while the
    // thrust before it stays.
    if (e.cfVacuum > 0.0)
        perf += QStringLiteral(", Cf_vac ≈ %1").arg(fixedText(e.cfVacuum, 2));
    // Where the wall flow is screened as separating the full-flowing estimate does not apply (the
    // result pages and the report leave it out too), and a thrust that comes out negative is none.
    if (const QString withheld = fullFlowingThrustWithheldReason(!seaLevel.fullFlowingThrustValid, seaLevel.ambientThrustN);
        !withheld.isEmpty())
        perf += QStringLiteral(". At sea level no thrust is shown: %1").arg(withheld);
    else
        perf += QStringLiteral(". At sea level ≈ %1.").arg(missionControlThrustText(seaLevel.ambientThrustN));
    html += row(kStatusGrey, QStringLiteral("Performance:"), perf);

    const QString ratio = fixedText(seaLevel.peOverPa, 2);
    QString expansion;
    // The regime comes from the study row and is not worked out again from the ratio, which serves
    // only as the printed figure.
    if (seaLevel.regime == ExpansionRegime::Underexpanded)
        expansion = QStringLiteral("At sea level the nozzle is underexpanded (Pe/Pa ≈ %1): the flow keeps expanding past the "
                                   "exit — a larger area ratio would recover thrust.")
                        .arg(ratio);
    else if (seaLevel.regime == ExpansionRegime::Overexpanded)
        expansion = QStringLiteral("At sea level the nozzle is overexpanded (Pe/Pa ≈ %1): sea-level thrust is below vacuum and "
                                   "flow separation is more likely low down.")
                        .arg(ratio);
    else
        expansion = QStringLiteral("At sea level the nozzle is near-optimally expanded (Pe/Pa ≈ %1).").arg(ratio);
    // Green is kept for the near-optimal regime; both under- and overexpansion are amber, as each
    // costs thrust somewhere in the flight.
    html += row(seaLevel.regime == ExpansionRegime::NearOptimal ? kStatusGreen : kStatusAmber, QStringLiteral("Expansion:"),
                expansion);

    // The onset is an ambient pressure, turned into an altitude for the reader. Ambient pressure
    // falls with height, so the flagged range lies below that altitude: 5500 m reads "below ~5.5
    // km".
    const double onsetPa = separationOnsetAmbientPressurePa(eulerAmbientStudyInputs(r));
    if (onsetPa > 0.0) {
        const double h = standardAtmosphereAltitudeForPressureM(onsetPa);
        // An altitude that is not finite is read as the onset pressure not being reached anywhere
        // from sea level up, which is why this branch is green and not an error.
        if (std::isfinite(h))
            html += row(kStatusAmber, QStringLiteral("Separation:"),
                        QStringLiteral("The screen flags possible flow separation below ~%1 km (heuristic, inviscid — not a "
                                       "resolved separation or side-load prediction).")
                            .arg(fixedText(h / 1000.0, 1)));
        else
            html += row(kStatusGreen, QStringLiteral("Separation:"),
                        QStringLiteral("The screen stays clear down to sea level — no separation flagged at any altitude in "
                                       "the study (screening only)."));
    } else if (r.wallSeparationScreen.available && !r.wallSeparationScreen.flagged) {
        // With no positive onset pressure, an available and unflagged screen still supports a
        // statement, but only for the ambient of the solve and not for other altitudes.
        html += row(kStatusGreen, QStringLiteral("Separation:"),
                    QStringLiteral("The separation screen is clear at the set ambient (screening only)."));
    }
}

QString nextStep(const EulerSolverResult& r, int level, const std::vector<AmbientStudyRow>& study)
{
    const EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    // The order of these tests is a priority. A failed solve comes first, because advice on area
    // ratio drawn from a field that must not be interpreted would mislead.
    if (level == 3)
        return QStringLiteral("Fix the solve first — improve convergence/mesh (see the solve-quality card) before reading any "
                              "performance number.");
    // Comes before the study test, so a plume result gets the concrete advice to change the mesh
    // rather than the general pointer to the study.
    if (e.available && !e.isNozzleExit)
        return QStringLiteral("Re-run on a nozzle-only mesh to get nozzle thrust, Cf and Isp.");
    // This return also protects the switch below: calling front() on an empty vector is undefined
    // behaviour.
    if (study.empty())
        return QStringLiteral("Open the Ambient / Altitude Study once a nozzle-only result is available for the "
                              "sea-level→vacuum trade.");
    switch (study.front().regime) {
    case ExpansionRegime::Underexpanded:
        return QStringLiteral("A larger expansion ratio would recover thrust at altitude; open the Ambient / Altitude Study "
                              "to see the sea-level→vacuum trade.");
    case ExpansionRegime::Overexpanded:
        return QStringLiteral("For better low-altitude thrust, consider a lower expansion ratio or higher chamber pressure; "
                              "open the Ambient / Altitude Study for the full sea-level→vacuum trade.");
    default:
        return QStringLiteral("Expansion looks well-matched at sea level. Open the Ambient / Altitude Study to check the "
                              "trade across the flight envelope.");
    }
}

}  // namespace

QString missionControlThrustText(double thrustN)
{
    // NaN and infinity must be caught first, since NaN would fail the comparison below and be
    // printed as a number in N. The magnitude is compared, so large negative values switch to kN
    // too.
    if (!std::isfinite(thrustN))
        return QString::fromUtf8(kStatusDash);
    // The unit is chosen on the exact value: 999.6 N reads "1000 N", never "1.00 kN".
    if (std::fabs(thrustN) >= 1000.0)
        return QStringLiteral("%1 kN").arg(fixedText(thrustN / 1000.0, 2));
    return QStringLiteral("%1 N").arg(fixedText(thrustN, 0));
}

QString buildFlowfieldMissionControlHtml(const EulerSolverResult& result, const FlowfieldMesh&, bool hasResult, bool stale,
                                         bool transientPlayback)
{
    // The first flag that is set wins: a transient frame that is also stale reads TRANSIENT. A
    // stale result returns before any of its values is read.
    if (transientPlayback)
        return shortState(QStringLiteral("TRANSIENT"), QStringLiteral("Playback."),
                          QStringLiteral("Steady interpretation does not apply to a transient frame."));
    if (!hasResult)
        return shortState(QStringLiteral("NOT RUN"), QStringLiteral("No result yet."),
                          QStringLiteral("Run a 2D field solve to get an interpretation."));
    if (stale)
        return shortState(QStringLiteral("STALE"), QStringLiteral("Stale."),
                          QStringLiteral("Settings changed since the last solve — re-run before trusting the numbers below."));

    const EulerQualityBadge badge = eulerResultQualityBadge(result);
    const char* colour = badge.level == 1 ? kStatusGreen : badge.level == 3 ? kStatusRed : kStatusAmber;
    const QString word = badge.level == 1   ? QStringLiteral("USABLE")
                         : badge.level == 3 ? QStringLiteral("DO NOT USE")
                                            : QStringLiteral("CAUTION");
    QString html = statusTitleHtml(kTitle, statusBadgeHtml(QLatin1String(colour), word));
    html += row(colour, QStringLiteral("Trust:"), trustSentence(result, badge));

    const EulerExitPlaneIntegrals& e = result.exitPlaneIntegrals;
    if (e.available) {
        // The integrals are taken over the outlet plane in either case; this flag decides whether
        // they may be called nozzle thrust. Without available integrals there is no domain row.
        if (e.isNozzleExit)
            html += row(kStatusGrey, QStringLiteral("Domain:"),
                        QStringLiteral("Nozzle-only — the outlet plane is the nozzle exit, so the exit-plane integrals are "
                                       "nozzle thrust (inviscid screening)."));
        else
            html += row(kStatusAmber, QStringLiteral("Domain:"),
                        QStringLiteral("Plume / farfield domain — the outlet is a far plane, NOT the nozzle exit. Thrust is NOT "
                                       "reported as nozzle thrust here. For nozzle thrust, re-run on a nozzle-only mesh."));
    }
    // Computed outside the nozzle test because the next step needs it as well, and an empty study
    // is a valid answer there.
    const std::vector<AmbientStudyRow> study = eulerAmbientAltitudeStudy(result);
    if (e.available && e.isNozzleExit && !study.empty())
        appendPerformance(html, result, study.front());
    html += row(kStatusBlue, QStringLiteral("Next:"), nextStep(result, badge.level, study));
    html += QStringLiteral("<p style='color:%1;font-size:11px;margin-top:6px;'>Interpretation of the inviscid screening result — "
                           "preliminary, not validated thrust. Heuristics (separation, expansion band) are screens, not "
                           "predictions.</p>")
                .arg(QLatin1String(kStatusGrey));
    return html;
}

}  // namespace thlm
