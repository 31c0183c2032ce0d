// --flowfield-guidance-selftest: the verdict texts of the solve-quality guidance card.
#include "app/selftests/flowfield/flowfield_card_selftest_modes.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "pages/flowfield_status/flowfield_guidance_card.h"

namespace thlm {
namespace {

EulerSolverResult goodResult()
{
    EulerSolverResult r;
    r.valid = true;
    r.converged = true;
    r.physical = true;
    r.marched = true;
    r.convergenceReason = EulerConvergenceReason::Converged;
    r.residualHistory.iterations = 4200;
    r.iterationCap = 150000;
    r.finalValue = 8e-6;
    r.tolerance = 1e-5;
    r.stopReason = QStringLiteral("convergence tolerance reached");
    r.massImbalanceFraction = 0.02;
    r.inletMassFlowKgS = 1.0;
    r.outletMassFlowKgS = 0.98;
    r.massBalanceSeverity = EulerMassBalanceSeverity::Good;
    r.massBalanceStatus = QStringLiteral("GOOD — mass imbalance <5%");
    r.residualQuality = QStringLiteral("good for broad trends");
    return r;
}

bool has(const QString& html, const char* text)
{
    return html.contains(QString::fromUtf8(text));
}

}  // namespace

int runFlowfieldGuidanceSelftestMode(const CliContext&)
{
    bool ok = true;
    printText(QStringLiteral("[flowfield-guidance-selftest]\n"));
    const FlowfieldMesh mesh;
    const EulerSolverResult good = goodResult();
    EulerSolverResult marginal = goodResult();
    marginal.massImbalanceFraction = 0.12;
    marginal.massBalanceSeverity = EulerMassBalanceSeverity::Preliminary;
    marginal.massBalanceStatus = QStringLiteral("PRELIMINARY — mass imbalance 5-20%");
    marginal.residualQuality = QStringLiteral("marginal for fine plume/density-gradient interpretation");
    marginal.recoverySuggestions = {QStringLiteral(
        "Extend the outlet/farfield distance so the open boundary stops exchanging mass with the near field.")};
    EulerSolverResult failed = goodResult();
    failed.converged = false;
    failed.convergenceReason = EulerConvergenceReason::AdaptiveCflFloorStall;
    failed.residualQuality = QStringLiteral("poor / do not trust detailed fields");

    const QString goodCard = buildFlowfieldGuidanceHtml(good, mesh, true, false, false);
    reportCheck(ok, QStringLiteral("GOOD verdict pill + Why/iterations present, no internal jargon"),
                has(goodCard, "Result quality: GOOD") && has(goodCard, "Why") && has(goodCard, "Mass imbalance") &&
                    has(goodCard, "4200") && !has(goodCard, "StateScaledUpdateRms") && !has(goodCard, "g8Active"));
    const QString marginalCard = buildFlowfieldGuidanceHtml(marginal, mesh, true, false, false);
    reportCheck(ok, QStringLiteral("MARGINAL verdict + surfaces the solver's recovery suggestion"),
                marginal.recoverySuggestions.size() == 1 && has(marginalCard, "Result quality: MARGINAL") &&
                    has(marginalCard, "Extend the outlet/farfield"));
    reportCheck(ok, QStringLiteral("FAILED verdict for CFL-floor stall (agrees with the badge)"),
                has(buildFlowfieldGuidanceHtml(failed, mesh, true, false, false), "Result quality: FAILED"));
    const QString staleCard = buildFlowfieldGuidanceHtml(good, mesh, true, true, false);
    reportCheck(ok, QStringLiteral("STALE state hides the verdict and asks to re-run"),
                has(staleCard, "STALE") && has(staleCard, "Re-run"));
    reportCheck(ok, QStringLiteral("NOT RUN state when no Euler field"),
                has(buildFlowfieldGuidanceHtml(good, mesh, false, false, false), "NOT RUN"));
    const QString transientCard = buildFlowfieldGuidanceHtml(good, mesh, true, false, true);
    reportCheck(ok, QStringLiteral("TRANSIENT state suppresses the steady verdict"),
                has(transientCard, "TRANSIENT") && !has(transientCard, "Result quality: GOOD"));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
