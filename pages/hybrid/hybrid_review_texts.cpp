/*
 * Turns a solved hybrid motor into the strings of the Review page, the status line and the target
 * check. The functions only read the result and return text, so they can run in any order, and the
 * widgets are filled elsewhere. Values pass through shared formatters or the small helpers below.
 * Rows and sentences that depend on the feed mode, or on a phase having been computed, are chosen
 * from fields of the result itself rather than from the inputs now on the pages.
 */
#include "pages/hybrid/hybrid_review_texts.h"

#include "ui/motor_ui_texts.h"
#include "ui/page_building.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QStringList>

#include <cmath>

namespace thlm {

namespace {

// Seconds to milliseconds with one decimal: 0.0123 s gives "12.3". The caller adds the unit.
QString ms1(double seconds) { return QString::number(seconds * 1000.0, 'f', 1); }

// NaN and infinity become "--", so a quantity that could not be computed still leaves a readable
// row.
QString fixed(double v, int decimals) { return std::isfinite(v) ? QString::number(v, 'f', decimals) : QStringLiteral("--"); }

QString pair(const QString& a, const QString& b) { return a + QStringLiteral(" / ") + b; }

// The two modes that draw liquid from a tank; they share the tank rows of the burn summary.
bool tankFeed(HybridFeedMode mode)
{
    return mode == HybridFeedMode::NitrousBlowdown || mode == HybridFeedMode::PressurizedLiquid;
}

// Takes a single argument so that it can be handed to targetCheckLine as a formatter, in the same
// place as formatForce or formatPressure.
QString fixed2(double v) { return QString::number(v, 'f', 2); }

} // namespace

bool hybridResultSolved(const EngineSolveResult& r)
{
    // All three conditions are needed: a converged result may belong to another engine type, and
    // the burn history carries its own validity flag.
    return r.summary.engineType == EngineType::Hybrid && r.summary.convergence.converged && r.burn.valid;
}

QString hybridFeedPhrase(HybridFeedMode mode)
{
    switch (mode) {
    case HybridFeedMode::NitrousBlowdown:
        return QStringLiteral("fed from a nitrous oxide blowdown tank");
    case HybridFeedMode::RegulatedGas:
        return QStringLiteral("fed with oxygen from a regulated supply");
    case HybridFeedMode::PressurizedLiquid:
        return QStringLiteral("fed from a pressurized nitrous oxide tank");
    default:
        return QStringLiteral("with a constant oxidizer flow");
    }
}

QString hybridSolvedSummary(const EngineSolveResult& r, double burnTimeS, bool stale)
{
    const HybridTransients& tr = r.hybrid.transients;
    QString text = stale ? QStringLiteral("STALE \u2014 an input changed after this solve. ") : QString();
    // An early end is tested first, so a curve that stops short of the burn time is reported even
    // when ignition or tail-off was computed. Any termination reason other than this exact string
    // counts as an early end.
    if (r.summary.convergence.terminationReason != QLatin1String("quasi_steady_burn_complete"))
        text += QStringLiteral("Solved, but the curve ends at %1 s, before the %2 s burn time. See the warnings.")
                    .arg(QString::number(r.burn.burnTimeS, 'f', 3), QString::number(burnTimeS, 'f', 3));
    else if (tr.ignitionComputed || tr.tailoffComputed)
        text += QStringLiteral("Solved. Quasi-steady burn %1; ignition %2 ms to steady pressure and tail-off %3 ms after "
                               "the valve closes, 0-D.")
                    .arg(hybridFeedPhrase(r.hybrid.feed.mode), ms1(tr.ignitionTimeS), ms1(tr.tailoffTimeS));
    else
        text += QStringLiteral("Solved. Quasi-steady burn %1; ignition and shutdown are not modelled.")
                    .arg(hybridFeedPhrase(r.hybrid.feed.mode));
    return text;
}

// The rows come out in display order. Those about ignition, tail-off, the law's range and the feed
// are added only where they apply, so the row count varies and a row must not be looked up by a
// fixed index.
HybridReviewRows hybridBurnSummaryRows(const EngineSolveResult& r, double portDiameterM)
{
    const BurnHistory& b = r.burn;
    const HybridMotorResult& h = r.hybrid;
    const HybridFuelBurn& f = h.fuelBurn;
    const HybridFeedResult& feed = h.feed;
    const HybridTransients& tr = h.transients;
    // The ambient pressure is taken from the result, so the "at" labels match the numbers beside
    // them even after the project's ambient pressure has been edited.
    const QString at = formatPressure(h.operatingPoint.ambientPressurePa);
    HybridReviewRows rows;
    // An empty designation is shown as a motor above class O; the class letter is then not used.
    rows.append({QStringLiteral("Motor class"),
                 b.motorDesignation.isEmpty() ? QStringLiteral("above class O")
                                              : QStringLiteral("%1 (class %2)").arg(b.motorDesignation, b.motorClass)});
    rows.append({QStringLiteral("Burn time"), motorui::secondsText(b.burnTimeS)});
    if (tr.ignitionComputed)
        rows.append({QStringLiteral("Ignition, to steady pressure"), ms1(tr.ignitionTimeS) + QStringLiteral(" ms")});
    if (tr.tailoffComputed)
        rows.append({QStringLiteral("Tail-off after the valve closes"), ms1(tr.tailoffTimeS) + QStringLiteral(" ms")});
    rows.append({QStringLiteral("Total impulse, vacuum"), motorui::impulseText(b.totalImpulseVacNS)});
    rows.append({QStringLiteral("Total impulse at %1").arg(at), motorui::impulseText(b.totalImpulseAmbientNS)});
    rows.append({QStringLiteral("Average thrust, vacuum"), formatForce(b.averageThrustVacN)});
    rows.append({QStringLiteral("Average thrust at %1").arg(at), formatForce(b.averageThrustAmbientN)});
    rows.append({QStringLiteral("Delivered Isp, vacuum"), fixed(b.deliveredIspVacS, 2) + QStringLiteral(" s")});
    rows.append({QStringLiteral("Delivered Isp at %1").arg(at), fixed(b.deliveredIspAmbientS, 2) + QStringLiteral(" s")});
    rows.append({QStringLiteral("Oxidizer used"), massText(f.oxidizerUsedKg)});
    rows.append({QStringLiteral("Fuel burnt"), massText(f.fuelBurntKg)});
    rows.append({QStringLiteral("Fuel left in the grain"), massText(f.fuelRemainingKg)});
    rows.append({QStringLiteral("O/F at ignition / average / at the end"),
                 QStringLiteral("%1 / %2 / %3")
                     .arg(fixed(f.mixtureRatioInitial, 3), fixed(f.mixtureRatioAverage, 3), fixed(f.mixtureRatioFinal, 3))});
    // The starting diameter comes from the caller and the final one from the result. Passing the
    // port of an edited project would pair two different motors.
    rows.append({QStringLiteral("Port diameter, start / end"),
                 pair(formatLengthWithUnits(portDiameterM), formatLengthWithUnits(f.portDiameterFinalM))});
    rows.append({QStringLiteral("Wall left at the end"), formatLengthWithUnits(f.webRemainingM)});
    rows.append({QStringLiteral("Regression rate, average"), regressionRateText(f.regressionRateAverageMS)});
    rows.append({QStringLiteral("Oxidizer mass flux, start / end"),
                 pair(massFluxText(f.oxidizerFluxInitialKgM2S), massFluxText(f.oxidizerFluxFinalKgM2S))});
    rows.append({QStringLiteral("Total mass flux in the port, highest"), massFluxText(f.totalFluxMaxKgM2S)});
    rows.append({QStringLiteral("Port area / throat area at ignition"), fixed(f.portToThroatAreaRatioInitial, 2)});
    rows.append({QStringLiteral("Mach number leaving the port at ignition"), fixed(f.portExitMachInitial, 3)});
    // Left out when the flux stayed inside the tested range, so the row's presence is itself a
    // notice.
    if (f.timeOutsideLawRangeS > 0.0)
        rows.append({QStringLiteral("Time outside the law's tested flux range"), motorui::secondsText(f.timeOutsideLawRangeS)});
    if (feed.mode == HybridFeedMode::RegulatedGas) {
        rows.append({QStringLiteral("Oxygen flow choked / critical chamber pressure"),
                     pair(formatMassFlow(feed.chokedFlowKgS), formatPressure(feed.criticalPressurePa))});
        // Zero unchoked time reads as "through the burn"; a positive time is given as the part of
        // the burn that was not choked.
        rows.append({QStringLiteral("Orifice choked"),
                     feed.unchokedTimeS > 0.0
                         ? QStringLiteral("not for %1 of the burn").arg(motorui::secondsText(feed.unchokedTimeS))
                         : QStringLiteral("through the burn")});
        rows.append({QStringLiteral("Lowest supply drop / chamber pressure"), fixed(feed.injectorPressureDropRatioMin, 3)});
    }
    if (feed.mode == HybridFeedMode::PressurizedLiquid)
        rows.append({QStringLiteral("Vapour pressure / liquid density"),
                     QStringLiteral("%1 / %2 kg/m\u00b3").arg(formatPressure(h.vapourPressurePa), fixed(h.liquidDensityKgM3, 1))});
    if (tankFeed(feed.mode)) {
        rows.append({QStringLiteral("Nitrous oxide loaded / left in the tank"),
                     pair(massText(feed.oxidizerLoadedKg), massText(feed.oxidizerRemainingKg))});
        rows.append({QStringLiteral("Tank pressure, start / end"),
                     pair(formatPressure(feed.tankPressureInitialPa), formatPressure(feed.tankPressureFinalPa))});
        // A negative depletion time means the liquid never ran out. Zero is a real time and is
        // shown as "runs out at" the start.
        rows.append({QStringLiteral("Liquid in the tank"),
                     feed.liquidDepletionTimeS >= 0.0
                         ? QStringLiteral("runs out at %1").arg(motorui::secondsText(feed.liquidDepletionTimeS))
                         : QStringLiteral("lasts the burn")});
        rows.append({QStringLiteral("Lowest injector drop / chamber pressure"), fixed(feed.injectorPressureDropRatioMin, 3)});
    }
    const HybridThermoOxidizerState& ox = h.thermoOxidizerState;
    // With a prescribed flow the row appears only when there is an offset. The other modes show it
    // even at zero.
    if (feed.mode != HybridFeedMode::PrescribedFlow || ox.enthalpyOffsetJKg != 0.0)
        rows.append({QStringLiteral("Oxidizer enthalpy from its table card"),
                     ox.enthalpyOffsetMinJKg < ox.enthalpyOffsetMaxJKg - 1.0
                         ? QStringLiteral("%1 to %2 kJ/kg")
                               .arg(fixed(ox.enthalpyOffsetMinJKg / 1000.0, 1), fixed(ox.enthalpyOffsetMaxJKg / 1000.0, 1))
                         : QStringLiteral("%1 kJ/kg").arg(fixed(ox.enthalpyOffsetJKg / 1000.0, 1))});
    return rows;
}

// The chamber pressure is the peak recorded in the burn history, while the flows, thrust and
// temperatures come from the performance result and the time from the operating point. The rows
// agree only while those parts of the result describe the same instant.
HybridReviewRows hybridPeakRows(const EngineSolveResult& r)
{
    const PerformanceResult& p = r.performance;
    const HybridOperatingPoint& op = r.hybrid.operatingPoint;
    return {
        {QStringLiteral("Time"), motorui::secondsText(op.instantTimeS)},
        {QStringLiteral("Chamber pressure"), formatPressure(r.burn.peakChamberPressurePa)},
        {QStringLiteral("O/F"), fixed(p.effectiveMixtureRatio, 3)},
        {QStringLiteral("Thrust, vacuum"), formatForce(p.thrustN)},
        {QStringLiteral("Thrust at %1").arg(formatPressure(op.ambientPressurePa)), formatForce(p.thrustAmbientN)},
        {QStringLiteral("Oxidizer / fuel mass flow"), pair(formatMassFlow(p.oxidizerMassFlowKgS), formatMassFlow(p.fuelMassFlowKgS))},
        {QStringLiteral("c*, delivered"), formatVelocity(p.cstarMS)},
        {QStringLiteral("Flame temperature"), fixed(p.chamberTemperatureK, 0) + QStringLiteral(" K")},
        {QStringLiteral("Thrust coefficient, vacuum / ambient"), pair(fixed(p.cfVac, 4), fixed(p.cfAmbient, 4))},
        {QStringLiteral("Exit Mach number"), fixed(p.exitMach, 3)},
        {QStringLiteral("Exit pressure"), formatPressure(p.exitPressurePa)},
        {QStringLiteral("Throat / exit diameter"),
         pair(formatLengthWithUnits(r.geometry.throatDiameterM), formatLengthWithUnits(r.geometry.exitDiameterM))},
    };
}

int hybridInstantCount(const EngineSolveResult& r)
{
    const std::vector<double>& pc = r.burn.curve.chamberPressurePa;
    const std::vector<int>& phase = r.hybrid.phase;
    // Phase codes are used only when there is exactly one per curve point. Otherwise they are
    // ignored and pressure alone decides, which also keeps phase[i] within bounds.
    const bool phases = phase.size() == pc.size();
    int count = 0;
    // The count runs up to the last point that qualifies, so earlier points with zero pressure are
    // still included. For pressures 0, 4, 3, 1, 0 with code 2 on the last two points, index 2 is
    // the last to qualify and the count is 3.
    for (size_t i = 0; i < pc.size(); ++i)
        if (pc[i] > 0.0 && (!phases || phase[i] != 2))
            count = int(i) + 1;
    return count;
}

QString hybridSolveStatusText(const ProjectData& project, const EngineSolveResult& r)
{
    if (!r.summary.convergence.converged)
        return QStringLiteral("Hybrid motor not solved. See Review for the reason.");
    // An ambient pressure of zero means vacuum. The same flag picks both the impulse and its
    // wording, so the number and its label cannot drift apart.
    const bool ambient = project.ambientPressurePa > 0.0;
    return QStringLiteral("Hybrid motor solved: burn time %1 s, total impulse %2%3.")
        .arg(QString::number(r.burn.burnTimeS, 'f', 3),
             motorui::impulseText(ambient ? r.burn.totalImpulseAmbientNS : r.burn.totalImpulseVacNS),
             ambient ? QStringLiteral(" at ") + formatPressure(project.ambientPressurePa) : QStringLiteral(" in vacuum"));
}

// Builds one line per target that was given and joins them into a sentence. The project passed in
// must be the one that was solved, because its ambient pressure decides which thrust is compared.
QString hybridTargetCheckText(const HybridSizingTargets& t, const ProjectData& solvedProject, const EngineSolveResult& r,
                              bool stale)
{
    if (!hybridResultSolved(r))
        return QString();
    QStringList lines;
    const BurnHistory& b = r.burn;
    // A target that is zero or NaN counts as not given and adds no line; the same test guards each
    // target below.
    if (t.thrustN > 0.0)
        lines << targetCheckLine(QStringLiteral("average thrust"), formatForce, false,
                                 solvedProject.ambientPressurePa > 0.0 ? b.averageThrustAmbientN : b.averageThrustVacN,
                                 t.thrustN);
    if (t.burnTimeS > 0.0)
        lines << targetCheckLine(QStringLiteral("burn time"), motorui::secondsText, false, b.burnTimeS, t.burnTimeS);
    // The pressure target is compared with the pressure at the start of the burn, not with the
    // peak that hybridPeakRows shows.
    if (t.chamberPressurePa > 0.0)
        lines << targetCheckLine(QStringLiteral("chamber pressure at ignition"), formatPressure, false,
                                 r.hybrid.transients.initialChamberPressurePa, t.chamberPressurePa);
    if (t.mixtureRatio > 0.0)
        lines << targetCheckLine(QStringLiteral("average O/F"), fixed2, false, r.hybrid.fuelBurn.mixtureRatioAverage,
                                 t.mixtureRatio);
    if (lines.isEmpty())
        return QString();
    // Only the opening changes while stale; the figures remain those of the last solve.
    return (stale ? QStringLiteral("Last solve against the targets: ") : QStringLiteral("Solved motor against the targets: ")) +
           lines.join(QStringLiteral("; ")) + QStringLiteral(".");
}

} // namespace thlm
