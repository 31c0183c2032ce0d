/*
 * Turns a finished EngineSolveResult into the strings and label/value rows shown for a solid
 * motor. solidResultSolved is the gate: the summary and the two row builders read burn, grain and
 * performance fields without testing it themselves, so the caller has to choose between them and
 * solidNotSolvedText. The functions keep no state and read only their arguments, so one result
 * gives the same text each time. The two HTML builders escape text taken from the result; the
 * others return plain text.
 */
#include "pages/solid/solid_review_texts.h"

#include "ui/motor_ui_texts.h"
#include "ui/page_building.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Seconds to milliseconds with one decimal and no unit, which the callers add: 0.0123 s gives
// "12.3".
QString ms1(double seconds) { return QString::number(seconds * 1000.0, 'f', 1); }

// A value that is not finite becomes "--". Callers that append a unit still do so, giving "-- s".
QString fixed(double v, int decimals) { return std::isfinite(v) ? QString::number(v, 'f', decimals) : QStringLiteral("--"); }

} // namespace

bool solidResultSolved(const EngineSolveResult& r)
{
    // Convergence alone is not enough: the burn history carries its own valid flag, and a result
    // of another engine type is refused even when it converged.
    return r.summary.engineType == EngineType::Solid && r.summary.convergence.converged && r.burn.valid;
}

QString solidNotSolvedText(const EngineSolveResult& r)
{
    // The termination reason is a code with underscores, so "a_b" is shown as "a b". It is copied
    // into a new QString first because replace() edits in place and the result is const.
    return QStringLiteral("NOT SOLVED \u2014 %1. No curve and no performance values are shown.")
        .arg(QString(r.summary.convergence.terminationReason).replace(QLatin1Char('_'), QLatin1Char(' ')));
}

QString solidSolvedSummary(const EngineSolveResult& r, bool stale)
{
    const SolidGrainBurn& g = r.solid.grainBurn;
    // The stale note is the start of the string and each branch below appends to it, so it
    // precedes whichever sentence is chosen.
    QString text = stale ? QStringLiteral("STALE \u2014 an input changed after this solve. ") : QString();
    // Unburnt propellant is tested first, so it takes precedence over the ignition and tail-off
    // sentence: a result with both gets only the warning that the curve ends early.
    if (g.unburntPropellantKg > 0.0)
        text += QStringLiteral("Solved, but the curve ends before burnout: %1 of propellant is not burnt in this result. "
                               "See the warnings.")
                    .arg(massText(g.unburntPropellantKg));
    else if (g.transients.ignitionComputed || g.transients.tailoffComputed)
        text += QStringLiteral("Solved. Quasi-steady burn with ignition (%1 ms to steady pressure) and tail-off (%2 ms "
                               "after burnout), 0-D.")
                    .arg(ms1(g.transients.ignitionTimeS), ms1(g.transients.tailoffTimeS));
    else
        text += QStringLiteral("Solved. Quasi-steady burn; ignition and tail-off are not modelled.");
    return text;
}

SolidReviewRows solidBurnSummaryRows(const EngineSolveResult& r)
{
    const BurnHistory& b = r.burn;
    const SolidGrainBurn& g = r.solid.grainBurn;
    // Formatted once, so that the ambient rows for impulse, thrust and Isp all name the same
    // pressure in their labels.
    const QString at = formatPressure(r.solid.operatingPoint.ambientPressurePa);
    SolidReviewRows rows;
    // An empty designation is read as a motor beyond the lettered range handled here, and the
    // class is then not shown separately.
    rows.append({QStringLiteral("Motor class"),
                 b.motorDesignation.isEmpty() ? QStringLiteral("above class O")
                                              : QStringLiteral("%1 (class %2)").arg(b.motorDesignation, b.motorClass)});
    rows.append({QStringLiteral("Burn time"), motorui::secondsText(b.burnTimeS)});
    // The two transient rows exist only when their times were computed. The number of rows
    // therefore varies between results, and a row has to be found by its label, not by its
    // position.
    if (g.transients.ignitionComputed)
        rows.append({QStringLiteral("Ignition, to steady pressure"), ms1(g.transients.ignitionTimeS) + QStringLiteral(" ms")});
    if (g.transients.tailoffComputed)
        rows.append({QStringLiteral("Tail-off after burnout"), ms1(g.transients.tailoffTimeS) + QStringLiteral(" ms")});
    rows.append({QStringLiteral("Total impulse, vacuum"), motorui::impulseText(b.totalImpulseVacNS)});
    rows.append({QStringLiteral("Total impulse at %1").arg(at), motorui::impulseText(b.totalImpulseAmbientNS)});
    rows.append({QStringLiteral("Average thrust, vacuum"), formatForce(b.averageThrustVacN)});
    rows.append({QStringLiteral("Average thrust at %1").arg(at), formatForce(b.averageThrustAmbientN)});
    rows.append({QStringLiteral("Delivered Isp, vacuum"), fixed(b.deliveredIspVacS, 2) + QStringLiteral(" s")});
    rows.append({QStringLiteral("Delivered Isp at %1").arg(at), fixed(b.deliveredIspAmbientS, 2) + QStringLiteral(" s")});
    rows.append({QStringLiteral("Propellant mass"), massText(b.propellantMassKg)});
    rows.append({QStringLiteral("Web burnt"), formatLengthWithUnits(g.webM)});
    // Kn has no unit. Each of the three values goes through fixed() on its own, so one that is not
    // finite shows "--" without hiding the other two.
    rows.append({QStringLiteral("Kn at start / highest / at end"),
                 QStringLiteral("%1 / %2 / %3").arg(fixed(g.knInitial, 1), fixed(g.knMax, 1), fixed(g.knFinal, 1))});
    // Both flux rows depend on the flux alone: when it is zero the ratio is left out too, whatever
    // value it holds.
    if (g.maxPortMassFluxKgM2S > 0.0) {
        rows.append({QStringLiteral("Highest port mass flux"), massFluxText(g.maxPortMassFluxKgM2S)});
        rows.append({QStringLiteral("Port mass flux / throat mass flux, highest"), fixed(g.maxPortToThroatMassFluxRatio, 3)});
    }
    // Zero or less leaves the row out, so no area ratio of 0.00 is shown.
    if (g.aftPortToThroatAreaRatioInitial > 0.0)
        rows.append({QStringLiteral("Aft port area / throat area at start"), fixed(g.aftPortToThroatAreaRatioInitial, 2)});
    const SolidErosiveBurning& e = g.erosiveBurning;
    QString erosive;
    // The screened flag is tested first because the ratio has no meaning to show without it. A
    // highest ratio of 1 or less gets the fixed text. A ratio of 1.25 in entry 0 reads "1.250 at
    // <time>, segment 1", since entries count from zero and the displayed segments from one.
    if (!e.screened)
        erosive = QStringLiteral("not screened (no gas viscosity in the propellant entry)");
    else if (e.ratioMax <= 1.0)
        erosive = QStringLiteral("1 (below the threshold)");
    else
        erosive = QStringLiteral("%1 at %2, segment %3")
                      .arg(fixed(e.ratioMax, 3), motorui::secondsText(e.ratioMaxTimeS))
                      .arg(e.ratioMaxEntry + 1);
    rows.append({QStringLiteral("Erosive burning, r/r\u2080 highest"), erosive});
    // The same test as in solidSolvedSummary, so this row appears exactly when the summary line
    // says that propellant is left.
    if (g.unburntPropellantKg > 0.0)
        rows.append({QStringLiteral("Propellant not burnt"), massText(g.unburntPropellantKg)});
    return rows;
}

SolidReviewRows solidPeakRows(const EngineSolveResult& r)
{
    // The rows draw on two records: time, chamber pressure, burn rate and ambient pressure come
    // from the operating point, while thrust, flow and nozzle figures come from the performance
    // result. Both have to describe the same instant for the table to be consistent.
    const SolidOperatingPoint& op = r.solid.operatingPoint;
    const PerformanceResult& p = r.performance;
    SolidReviewRows rows;
    rows.append({QStringLiteral("Time"), motorui::secondsText(op.instantTimeS)});
    rows.append({QStringLiteral("Chamber pressure"), formatPressure(op.chamberPressurePa)});
    rows.append({QStringLiteral("Burn rate"), regressionRateText(op.burnRateMS)});
    rows.append({QStringLiteral("Kn"), fixed(r.solid.kn, 1)});
    rows.append({QStringLiteral("Thrust, vacuum"), formatForce(p.thrustN)});
    rows.append({QStringLiteral("Thrust at %1").arg(formatPressure(op.ambientPressurePa)), formatForce(p.thrustAmbientN)});
    rows.append({QStringLiteral("Mass flow"), formatMassFlow(p.totalMassFlowKgS)});
    rows.append({QStringLiteral("c*, delivered"), formatVelocity(p.cstarMS)});
    rows.append({QStringLiteral("Thrust coefficient, vacuum / ambient"),
                 QStringLiteral("%1 / %2").arg(fixed(p.cfVac, 4), fixed(p.cfAmbient, 4))});
    rows.append({QStringLiteral("Exit Mach number"), fixed(p.exitMach, 3)});
    rows.append({QStringLiteral("Exit pressure"), formatPressure(p.exitPressurePa)});
    rows.append({QStringLiteral("Throat / exit diameter"),
                 QStringLiteral("%1 / %2").arg(formatLengthWithUnits(r.geometry.throatDiameterM),
                                              formatLengthWithUnits(r.geometry.exitDiameterM))});
    const MotorCaseResult& c = r.solid.caseCheck;
    // The stress, margin and allowed-pressure values are read only after a completed check;
    // otherwise a single "Case" row says why there are none.
    if (c.checked) {
        rows.append({QStringLiteral("Case stress at peak pressure (max shear)"),
                     QStringLiteral("%1 (hoop %2)").arg(formatPressure(c.equivalentStressPa), formatPressure(c.hoopStressPa))});
        QString margins = signedFixed2Text(c.yieldMargin) + QStringLiteral(" / ") + signedFixed2Text(c.ultimateMargin);
        // The smaller margin decides, so one negative value is enough for the mark. The comparison
        // uses the unrounded numbers: a margin of -0.004 is marked although it rounds to zero at
        // two decimals.
        if (std::min(c.yieldMargin, c.ultimateMargin) < 0.0)
            margins += QStringLiteral("  NEGATIVE");
        rows.append({QStringLiteral("Case margin of safety, yield / ultimate"), margins});
        rows.append({QStringLiteral("Highest peak pressure the cylinder wall allows"), formatPressure(c.allowedPeakPressurePa)});
    } else {
        // An empty error list means the check had no complaint to pass on, so the text points to
        // the inputs it needs. Otherwise all the errors are joined into this one row.
        rows.append({QStringLiteral("Case"), c.errors.isEmpty() ? QStringLiteral("not checked (wall and strengths on the Motor page)")
                                                                : QStringLiteral("not checked: ") +
                                                                      QStringList(c.errors).join(QStringLiteral("; "))});
    }
    return rows;
}

QString solidWarningsHtml(const EngineSolveResult& r)
{
    QString html;
    // Escaping keeps characters such as "<" and "&" in a warning as text instead of markup.
    // Without warnings the result is an empty string.
    for (const QString& w : r.summary.warnings)
        html += QStringLiteral("<p>") + w.toHtmlEscaped() + QStringLiteral("</p>");
    return html;
}

QString solidBasisHtml(const EngineSolveResult& r)
{
    return QStringLiteral("<p><b>Basis.</b> ") + r.summary.source.toHtmlEscaped() + QStringLiteral("</p>");
}

QString signedFixed2Text(double value)
{
    const QString text = QString::number(value, 'f', 2);
    // Zero counts as not negative: 0 gives "+0.00" and 0.5 gives "+0.50". A negative number
    // already has its sign from QString::number.
    return value >= 0.0 ? QStringLiteral("+") + text : text;
}

} // namespace thlm
