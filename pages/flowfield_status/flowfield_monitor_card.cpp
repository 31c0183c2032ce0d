/*
 * Lists the numbers of the last steady solve in one two-column table, section by section: flow,
 * exit plane, separation screen, mass conservation, an area-Mach check and convergence. Transient,
 * missing and stale results return a short grey card before any value is read. Otherwise the
 * builder opens the table, lets each append function add its rows to the same string, and closes
 * it. Each append function decides for itself which rows the result supports, so sections may be
 * shorter or absent. Missing values mostly show a dash or drop their row, so that a default zero
 * does not pass for a measurement.
 */
#include "pages/flowfield_status/flowfield_monitor_card.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_quality_badge.h"
#include "flowfield/mesh/ambient_study.h"
#include "pages/flowfield_status/status_card_html.h"

#include <cmath>

namespace thlm {
namespace {

const QString kTitle = QStringLiteral("Flowfield monitor");

QString sectionRow(const QString& title)
{
    return QStringLiteral("<tr><td colspan='2' style='color:%1;font-weight:700;padding-top:6px;'>%2</td></tr>")
        .arg(QLatin1String(kStatusGrey), statusHtmlEscaped(title));
}

// A value colour of nullptr leaves the value cell plain.
QString valueRow(const QString& label, const QString& value, const char* colour = nullptr)
{
    // The style is built first and then inserted with the other three values in one arg call, so
    // percent signs in the value, as in "1.2%", are not taken for markers.
    const QString style = colour ? QStringLiteral("color:%1;font-weight:600;").arg(QLatin1String(colour)) : QString();
    return QStringLiteral("<tr><td style='color:%1;padding-right:18px;'>%2</td><td style='%3'>%4</td></tr>")
        .arg(QLatin1String(kStatusGrey), statusHtmlEscaped(label), style, statusHtmlEscaped(value));
}

QString shortState(const QString& badge, const QString& block)
{
    // The block is appended as it is, so it must be finished markup; only text that needs no
    // escaping, or is already escaped, belongs in it.
    return statusTitleHtml(kTitle, statusBadgeHtml(QLatin1String(kStatusGrey), badge)) + block;
}

QString exitPressureText(double p)
{
    // Zero counts as missing here, which lets the caller start from 0.0 and get a dash when no
    // source fills the value in.
    if (!positiveFinite(p))
        return QString::fromUtf8(kStatusDash);
    if (p < 1000.0)
        return QStringLiteral("%1 Pa").arg(fixedText(p, 1));
    // The decimals shrink as the value grows, to keep the text short: 850 Pa reads "850.0 Pa",
    // 45200 Pa reads "45.200 kPa" and 101325 Pa reads "101.3 kPa".
    return QStringLiteral("%1 kPa").arg(fixedText(p / 1000.0, p < 100000.0 ? 3 : 1));
}

QString massAvgMachText(double mach)
{
    // Callers ask for this text only when the value is above zero, which already rules out NaN;
    // the test here still catches infinity.
    return std::isfinite(mach) ? fixedText(mach, 3) : QString::fromUtf8(kStatusDash);
}

void appendFlow(QString& html, const EulerSolverResult& r)
{
    html += sectionRow(QStringLiteral("Flow (exit plane)"));
    double mach = 0.0;
    double pressure = 0.0;
    // Mach and pressure are taken as a pair from one source, the quasi-1D comparison first and the
    // plume diagnostics second, so the two rows do not mix sources. With neither, both stay zero
    // and show a dash.
    if (r.quasi1dReference.comparison2dAvailable) {
        mach = r.quasi1dReference.exitMach2d;
        pressure = r.quasi1dReference.exitPressure2dPa;
    } else if (r.plumeDiagnosticsAvailable) {
        mach = r.nozzleExitMach;
        pressure = r.nozzleExitPressurePa;
    }
    html += valueRow(QStringLiteral("Exit Mach"), positiveFinite(mach) ? fixedText(mach, 3) : QString::fromUtf8(kStatusDash));
    html += valueRow(QStringLiteral("Exit pressure"), exitPressureText(pressure));
    // Depends on the plume diagnostics alone, even when the Mach number above came from the
    // comparison. A ratio that is not positive is left out and the regime text stands by itself.
    if (r.plumeDiagnosticsAvailable && !r.expansionRegime.isEmpty()) {
        const QString text = r.exitToAmbientPressureRatio > 0.0
                                 ? QStringLiteral("%1 (Pe/Pa = %2)").arg(r.expansionRegime, fixedText(r.exitToAmbientPressureRatio, 2))
                                 : r.expansionRegime;
        // The regime is free text here, not an enum, so overexpansion is recognised by the letters
        // "over" in any case. Rewording that text would lose the amber colour.
        html += valueRow(QStringLiteral("Expansion"), text,
                         r.expansionRegime.contains(QLatin1String("over"), Qt::CaseInsensitive) ? kStatusAmber : nullptr);
    }
}

void appendExitPlane(QString& html, const EulerSolverResult& r)
{
    const EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    if (!e.available)
        return;
    // A far outlet plane gets its mass flow and Mach number only. The return keeps the thrust,
    // exhaust velocity and Cf rows below for a real nozzle exit.
    if (!e.isNozzleExit) {
        html += sectionRow(QStringLiteral("Outlet plane (plume — not nozzle thrust)"));
        html += valueRow(QStringLiteral("Outlet mass flow"), QStringLiteral("%1 kg/s").arg(generalText(e.massFlowKgS, 4)));
        if (e.massAvgMach > 0.0)
            html += valueRow(QStringLiteral("Mass-avg Mach"), massAvgMachText(e.massAvgMach));
        return;
    }
    html += sectionRow(QStringLiteral("Thrust & flow (exit plane, inviscid)"));
    html += valueRow(QStringLiteral("Vacuum thrust"), monitorThrustText(e.vacuumThrustN));
    // The thrust at the solve's ambient follows mission control's rule for sea level: none where
    // the wall flow is screened as separating at that ambient, or where it is not positive.
    const QString withheld = e.ambientAvailable ? fullFlowingThrustWithheldReason(
                                                      r.wallSeparationScreen.available && r.wallSeparationScreen.flagged,
                                                      e.ambientThrustN)
                                                : QString();
    // Without an ambient there is no row at all, while a withheld thrust keeps its row and gives
    // the reason, so the reader can tell the two cases apart.
    if (e.ambientAvailable)
        html += withheld.isEmpty() ? valueRow(QStringLiteral("Thrust at ambient"), monitorThrustText(e.ambientThrustN))
                                   : valueRow(QStringLiteral("Thrust at ambient"),
                                              QStringLiteral("not shown: ") + withheld, kStatusAmber);
    // Exhaust velocity and vacuum Isp share one row, so this single test on the velocity also
    // decides whether the Isp is shown.
    if (e.effectiveExhaustVelocityMS > 0.0)
        html += valueRow(QStringLiteral("Eff. exhaust vel."),
                         QStringLiteral("%1 m/s  (Isp_vac %2 s)")
                             .arg(fixedText(e.effectiveExhaustVelocityMS, 0), fixedText(e.equivalentVacuumIspS, 0)));
    // The ambient coefficient sits inside the vacuum test and turns into a dash when the ambient
    // thrust is withheld; printing it would give that thrust back in another form.
    if (e.cfVacuum > 0.0) {
        html += valueRow(QStringLiteral("Cf (vacuum)"), fixedText(e.cfVacuum, 3));
        if (e.ambientAvailable)
            html += valueRow(QStringLiteral("Cf (ambient)"),
                             withheld.isEmpty() ? fixedText(e.cfAmbient, 3) : QString::fromUtf8(kStatusDash));
    }
    html += valueRow(QStringLiteral("Mass flow"), QStringLiteral("%1 kg/s").arg(generalText(e.massFlowKgS, 4)));
    if (e.massAvgMach > 0.0)
        html += valueRow(QStringLiteral("Mass-avg exit Mach"), massAvgMachText(e.massAvgMach));
}

void appendSeparation(QString& html, const EulerSolverResult& r)
{
    const EulerWallSeparationScreen& s = r.wallSeparationScreen;
    if (!s.available)
        return;
    html += sectionRow(QStringLiteral("Separation screen (heuristic)"));
    // The comparison with 0.583·Pa is not made here: the flag arrives ready and the ratio is only
    // wording. If the screen's ratio changes, both strings below must follow. At an ambient of
    // 101325 Pa the printed limit is about 59.1 kPa.
    if (s.flagged) {
        html += valueRow(QStringLiteral("Separation risk"),
                         QStringLiteral("flagged at x/L = %1 (fixed-ratio screen p_w<0.583·Pa)").arg(fixedText(s.onsetXOverL, 2)),
                         kStatusAmber);
        html += valueRow(QStringLiteral("Side load"), QStringLiteral("possible asymmetric side loads — screening, not a prediction"),
                         kStatusAmber);
    } else {
        html += valueRow(QStringLiteral("Separation risk"), QStringLiteral("not flagged (wall p ≥ 0.583·Pa)"), kStatusGreen);
    }
}

void appendMassConservation(QString& html, const EulerSolverResult& r)
{
    html += sectionRow(QStringLiteral("Mass conservation"));
    // Exact opposite of the test in mission control's mass text; change both together, or one card
    // will show an imbalance that the other calls unavailable.
    const bool unavailable =
        r.massBalanceSeverity == EulerMassBalanceSeverity::Unavailable || !positiveFinite(r.inletMassFlowKgS);
    if (unavailable) {
        html += valueRow(QStringLiteral("Inlet / outlet mdot"), QStringLiteral("unavailable"));
        html += valueRow(QStringLiteral("Mass imbalance"),
                         r.massBalanceStatus.isEmpty() ? QStringLiteral("unavailable") : r.massBalanceStatus, kStatusGrey);
        return;
    }
    html += valueRow(QStringLiteral("Inlet / outlet mdot"),
                     QStringLiteral("%1 / %2 kg/s").arg(generalText(r.inletMassFlowKgS, 4), generalText(r.outletMassFlowKgS, 4)));
    // A balanced net flux on an outlet-backflow regime is no green result.
    const char* colour = r.plumeOutletBackflow                                    ? kStatusAmber
                         : r.massBalanceSeverity == EulerMassBalanceSeverity::Good ? kStatusGreen
                         : r.massBalanceFailed                                   ? kStatusRed
                                                                                 : kStatusAmber;
    // The "good < 5%" is wording only, since the colour follows the stored severity and flags.
    // Good is tested before the failed flag, so it wins if both are set. The fraction is scaled to
    // percent: 0.012 reads "1.2%".
    html += valueRow(QStringLiteral("Mass imbalance"),
                     r.plumeOutletBackflow
                         ? QStringLiteral("%1%  (net flux only: outlet-backflow regime, not a valid result)")
                               .arg(fixedText(r.massImbalanceFraction * 100.0, 1))
                         : QStringLiteral("%1%  (good < 5%)").arg(fixedText(r.massImbalanceFraction * 100.0, 1)),
                     colour);
}

const char* plumeClassColour(EulerPlumeConvergenceClass c)
{
    // The three classes that do not settle are red. The default is amber, so a class added later
    // shows as a caution and not as a success.
    switch (c) {
    case EulerPlumeConvergenceClass::Converged:
        return kStatusGreen;
    case EulerPlumeConvergenceClass::Oscillatory:
    case EulerPlumeConvergenceClass::Diverging:
    case EulerPlumeConvergenceClass::LikelyUnsteady:
        return kStatusRed;
    default:
        return kStatusAmber;
    }
}

void appendConvergence(QString& html, const EulerSolverResult& r)
{
    html += sectionRow(QStringLiteral("Convergence"));
    // The row hangs on the text, not on the class, so a result without a class text shows no
    // status instead of a coloured blank.
    if (!r.plumeConvergenceClassText.isEmpty())
        html += valueRow(QStringLiteral("Status"), r.plumeConvergenceClassText, plumeClassColour(r.plumeConvergenceClass));
    // The metric's name and tolerance are printed beside the value because the number means little
    // without knowing which measure was used and what it had to reach.
    if (r.finalValue > 0.0) {
        html += valueRow(QStringLiteral("Convergence"),
                         QStringLiteral("%1 = %2 (tol %3)")
                             .arg(eulerConvergenceMetricName(r.metricUsed), expText(r.finalValue, 2), expText(r.tolerance, 2)));
    }
    // Kept apart from the metric above and in neutral grey: it depends on the mesh, so its size
    // gives no verdict and should not be compared between meshes.
    const double raw = r.residualHistory.finalDensity;
    if (positiveFinite(raw))
        html += valueRow(QStringLiteral("Raw RHS L2 (mesh-dependent)"), expText(raw, 2), kStatusGrey);
    // A cap below 1 counts as not set: 2500 iterations read "2500 / 5000" with a cap of 5000 and
    // just "2500" without one.
    const QString cap = r.iterationCap >= 1 ? QStringLiteral(" / %1").arg(r.iterationCap) : QString();
    html += valueRow(QStringLiteral("Iterations"), QString::number(r.residualHistory.iterations) + cap);
    if (!r.stopReason.isEmpty())
        html += valueRow(QStringLiteral("Stop reason"), r.stopReason);
    html += valueRow(QStringLiteral("Backend"), eulerExecutionBackendName(r.backendUsed));
    if (!r.residualQuality.isEmpty())
        html += valueRow(QStringLiteral("Result quality"), r.residualQuality);
    if (!r.plumeConvergenceRecommendation.isEmpty())
        html += valueRow(QStringLiteral("Recommendation"), r.plumeConvergenceRecommendation, kStatusAmber);
}

}  // namespace

QString monitorThrustText(double thrustN)
{
    // Shows one digit more than mission control, with the same switch at 1000 N: 52340 N reads
    // "52.340 kN" here and "52.34 kN" there.
    if (!std::isfinite(thrustN))
        return QString::fromUtf8(kStatusDash);
    // The unit is chosen on the exact value, not the rounded one: 999.96 N reads "1000.0 N".
    if (std::fabs(thrustN) >= 1000.0)
        return QStringLiteral("%1 kN").arg(fixedText(thrustN / 1000.0, 3));
    return QStringLiteral("%1 N").arg(fixedText(thrustN, 1));
}

QString buildFlowfieldMonitorHtml(const EulerSolverResult& result, bool hasResult, bool stale, bool transientPlayback)
{
    // The flags are tested in the same order as in mission control, so for the same flags both
    // cards show the same state word.
    if (transientPlayback)
        return shortState(QStringLiteral("TRANSIENT"),
                          QStringLiteral("<div>Transient playback — steady monitor QoIs do not apply.</div>"));
    if (!hasResult)
        return shortState(QStringLiteral("NOT RUN"), QStringLiteral("<div>Run a 2D field solve to populate the monitor.</div>"));
    if (stale)
        return shortState(QStringLiteral("STALE"),
                          QStringLiteral("<div>Settings changed since the last solve. Re-run to refresh.</div>"));

    // The same badge function and colour rule as mission control, but the badge shows its own text
    // here, or a dash when it has none.
    const EulerQualityBadge badge = eulerResultQualityBadge(result);
    const char* colour = badge.level == 1 ? kStatusGreen : badge.level == 3 ? kStatusRed : kStatusAmber;
    QString html = statusTitleHtml(kTitle, statusBadgeHtml(QLatin1String(colour),
                                                           badge.text.isEmpty() ? QString::fromUtf8(kStatusDash) : badge.text));
    // The append functions add bare table rows, so they must run between this opening tag and the
    // closing one; their order is the order on the card.
    html += QStringLiteral("<table cellspacing='0' cellpadding='2' style='font-size:12px;'>");
    appendFlow(html, result);
    appendExitPlane(html, result);
    appendSeparation(html, result);
    appendMassConservation(html, result);
    // Shown under the same condition that makes the flow section take its Mach number from the
    // comparison, so the error belongs to the Mach shown above. A relative error of 0.015 reads
    // "1.5% Mach".
    if (result.quasi1dReference.comparison2dAvailable)
        html += sectionRow(QStringLiteral("Verification (sanity)")) +
                valueRow(QStringLiteral("Area-Mach agreement"),
                         QStringLiteral("%1% Mach").arg(fixedText(result.quasi1dReference.exitMachRelativeError * 100.0, 1)));
    appendConvergence(html, result);
    html += QStringLiteral("</table>");
    return html;
}

}  // namespace thlm
