// --flowfield-monitor-selftest: the monitor card on hand-made results: which numbers it shows,
// when it shows thrust, the separation screen, its states and an unavailable mass balance.
#include "app/selftests/flowfield/flowfield_card_selftest_modes.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_convergence.h"
#include "pages/flowfield_status/flowfield_monitor_card.h"

namespace thlm {
namespace {

// The shared baseline that each variant below copies. The imbalance fraction is set by hand and is
// not derived from the flows: (1.23 − 1.21) / 1.23 is about 1.6%, so the expected "2.0%" shows
// that the card prints the stored fraction.
EulerSolverResult resultA()
{
    EulerSolverResult r;
    r.valid = true;
    r.converged = true;
    r.marched = true;
    r.convergenceReason = EulerConvergenceReason::Converged;
    r.residualQuality = QStringLiteral("good for broad trends");
    r.massBalanceSeverity = EulerMassBalanceSeverity::Good;
    r.massImbalanceFraction = 0.02;
    r.inletMassFlowKgS = 1.23;
    r.outletMassFlowKgS = 1.21;
    // Kept below the tolerance on the next line, 8e-6 against 1e-5, so the gate values agree with
    // the converged flag.
    r.finalValue = 8e-6;
    r.tolerance = 1e-5;
    r.metricUsed = EulerConvergenceMetric::StateScaledUpdate;
    r.residualHistory.iterations = 4200;
    r.iterationCap = 150000;
    r.stopReason = QStringLiteral("convergence tolerance reached");
    r.backendUsed = EulerExecutionBackend::SerialCpu;
    r.quasi1dReference.comparison2dAvailable = true;
    r.quasi1dReference.exitMach2d = 3.42;
    r.quasi1dReference.exitPressure2dPa = 54213.0;
    r.quasi1dReference.exitMachRelativeError = 0.018;
    return r;
}

bool has(const QString& html, const char* text)
{
    return html.contains(QString::fromUtf8(text));
}

}  // namespace

int runFlowfieldMonitorSelftestMode(const CliContext&)
{
    bool ok = true;
    printText(QStringLiteral("[flowfield-monitor-selftest]\n"));
    const EulerSolverResult a = resultA();
    // Each variant starts as a full copy and changes only the fields of its own topic, so a
    // difference in its card traces back to those fields.
    EulerSolverResult b = a;
    b.plumeDiagnosticsAvailable = true;
    b.expansionRegime = QStringLiteral("overexpanded");
    b.nozzleExitPressurePa = 54000.0;
    b.exitToAmbientPressureRatio = 0.62;
    b.nozzleExitMach = 3.4;
    EulerSolverResult c = a;
    // A reference into c, so the assignments below fill the copy itself and leave the baseline
    // without integrals.
    EulerExitPlaneIntegrals& e = c.exitPlaneIntegrals;
    e.available = true;
    e.isNozzleExit = true;
    e.ambientAvailable = true;
    e.massFlowKgS = 1.21;
    // The figures fit together: 4520 N over 1.21 kg/s is about 3735 m/s, and divided by standard
    // gravity that is about 381 s. Keep them in step when changing one.
    e.vacuumThrustN = 4520.0;
    e.ambientThrustN = 3980.0;
    e.massAvgMach = 3.4;
    e.effectiveExhaustVelocityMS = 3735.0;
    e.equivalentVacuumIspS = 380.8;
    e.cfVacuum = 1.62;
    e.cfAmbient = 1.43;
    // Copied after the integrals are filled, so it carries the same thrust numbers as c and
    // differs only in where the plane lies.
    EulerSolverResult cPlume = c;
    cPlume.exitPlaneIntegrals.isNozzleExit = false;
    EulerSolverResult d = a;
    d.wallSeparationScreen.available = true;
    d.wallSeparationScreen.flagged = true;
    d.wallSeparationScreen.onsetXOverL = 0.78;
    // Only availability is set here; the flagged field keeps its default, which the card must word
    // as "not flagged" instead of leaving the screen out.
    EulerSolverResult dClear = a;
    dClear.wallSeparationScreen.available = true;
    EulerSolverResult eUnavailable = a;
    // The fraction inherited from the baseline is still 0.02, so the "n/a" expected at the end
    // cannot be explained by a zero fraction.
    eUnavailable.massBalanceSeverity = EulerMassBalanceSeverity::Unavailable;
    eUnavailable.inletMassFlowKgS = 0.0;
    eUnavailable.massBalanceStatus = QStringLiteral("Mass balance unavailable — inlet mass flow is zero");

    // Fixes the flags to a result that was run and is neither stale nor transient, so these cards
    // differ only through the result. The state checks call the builder directly.
    auto card = [](const EulerSolverResult& r) { return buildFlowfieldMonitorHtml(r, true, false, false); };
    const QString htmlA = card(a);
    reportCheck(ok, QStringLiteral("monitor shows exit Mach + exit pressure + mass imbalance + backend"),
                has(htmlA, "Exit Mach") && has(htmlA, "3.42") && has(htmlA, "Exit pressure") && has(htmlA, "Mass imbalance") &&
                    has(htmlA, "2.0%") && has(htmlA, "Backend") && has(htmlA, "Serial CPU"));
    reportCheck(ok, QStringLiteral("monitor shows the convergence gate value vs tolerance + area-Mach agreement"),
                has(htmlA, "Convergence") && has(htmlA, "tol") && has(htmlA, "Area-Mach agreement") && has(htmlA, "1.8%"));
    const QString htmlB = card(b);
    reportCheck(ok, QStringLiteral("monitor surfaces over/under-expanded verdict + Pe/Pa for a plume result"),
                has(htmlB, "Expansion") && has(htmlB, "overexpanded") && has(htmlB, "Pe/Pa"));
    // Searched without regard to case over the whole card, so even a heading or footnote naming
    // thrust or Isp fails it for a result without integrals.
    reportCheck(ok, QStringLiteral("monitor shows no thrust unless the solver computed exit-plane integrals"),
                !htmlA.contains(QLatin1String("thrust"), Qt::CaseInsensitive) &&
                    !htmlA.contains(QLatin1String("Isp"), Qt::CaseInsensitive));
    const QString htmlC = card(c);
    // Pins units and digits as well as presence: 4520 N must read "4.520 kN" and a coefficient of
    // 1.62 must read "1.620".
    reportCheck(ok, QStringLiteral("monitor shows exit-plane vacuum thrust + Cf + Isp when computed (nozzle exit)"),
                has(htmlC, "Vacuum thrust") && has(htmlC, "4.520 kN") && has(htmlC, "Cf (vacuum)") && has(htmlC, "1.620") &&
                    has(htmlC, "Isp_vac"));
    reportCheck(ok, QStringLiteral("exit-plane thrust is honestly scoped inviscid"), has(htmlC, "inviscid"));
    // Uses the same result that just showed its thrust; only the second flag changes, so the
    // suppression must come from staleness.
    reportCheck(ok, QStringLiteral("stale result suppresses the thrust block (status pill before numbers)"),
                !has(buildFlowfieldMonitorHtml(c, true, true, false), "Vacuum thrust"));
    const QString htmlPlume = card(cPlume);
    reportCheck(ok, QStringLiteral("plume far-outlet is NOT labeled nozzle thrust"),
                !has(htmlPlume, "Vacuum thrust") && has(htmlPlume, "not nozzle thrust"));
    const QString htmlD = card(d);
    reportCheck(ok, QStringLiteral("monitor flags separation risk with x/L + side-load caution (heuristic)"),
                has(htmlD, "Separation screen (heuristic)") && has(htmlD, "0.78") && has(htmlD, "Side load"));
    const QString htmlClear = card(dClear);
    reportCheck(ok, QStringLiteral("monitor shows 'not flagged' when wall pressure stays above the criterion"),
                has(htmlClear, "Separation screen (heuristic)") && has(htmlClear, "not flagged"));
    reportCheck(ok, QStringLiteral("separation screen is suppressed when no screen is available"),
                !has(htmlA, "Separation screen"));
    reportCheck(ok, QStringLiteral("monitor STALE / NOT-RUN / TRANSIENT states"),
                has(buildFlowfieldMonitorHtml(a, true, true, false), "STALE") &&
                    has(buildFlowfieldMonitorHtml(a, false, false, false), "NOT RUN") &&
                    has(buildFlowfieldMonitorHtml(a, true, false, true), "TRANSIENT"));
    const QString htmlE = card(eUnavailable);
    // The "less than" sign is looked for both escaped and plain, so the check does not depend on
    // how the card writes it.
    reportCheck(ok, QStringLiteral("monitor shows mass balance UNAVAILABLE, not a fake 0% good"),
                has(htmlE, "unavailable") && !has(htmlE, "(good &lt; 5%)") && !has(htmlE, "(good < 5%)") && !has(htmlE, "0.0%"));
    reportCheck(ok, QStringLiteral("eulerMassImbalancePercentText: number normally, n/a when unavailable"),
                eulerMassImbalancePercentText(a) == QLatin1String("2.0%") &&
                    eulerMassImbalancePercentText(eUnavailable) == QLatin1String("n/a"));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
