/*
 * Grades a steady result by testing the gravest conditions first and returning at the first match,
 * so a failed balance or march outranks backflow, which outranks missing convergence, and residual
 * quality counts only for a converged result.
 */
#include "flowfield/euler/euler_quality_badge.h"

namespace thlm {

EulerQualityBadge eulerResultQualityBadge(const EulerSolverResult& result)
{
    EulerQualityBadge badge;
    if (!result.valid || !result.marched)
        return badge;
    const EulerConvergenceReason reason = result.convergenceReason;
    // Tested before the converged flag, so a march that settled with a failed mass balance still
    // grades 3.
    if (result.massBalanceFailed || result.massBalanceSevere || reason == EulerConvergenceReason::NonPhysicalState ||
        reason == EulerConvergenceReason::AdaptiveCflFloorStall || reason == EulerConvergenceReason::ResidualDiverged) {
        badge.level = 3;
        badge.text = QStringLiteral("Failed — do not trust");
        return badge;
    }
    if (result.plumeOutletBackflow) {
        // A regime the plume model does not describe: however well the march settled, nothing in
        // it is to be used.
        badge.level = 3;
        // The level is 3 either way; only the text tells whether the march settled.
        badge.text = result.converged ? QStringLiteral("Converged · invalid regime (outlet backflow)")
                                      : QStringLiteral("Not converged · invalid regime (outlet backflow)");
        return badge;
    }
    if (!result.converged) {
        badge.level = 2;
        badge.text = QStringLiteral("Not converged");
        return badge;
    }
    const QString& quality = result.residualQuality;
    // A case-insensitive substring match, so "Good" passes inside a longer text. Empty or unknown
    // wording falls to level 2 with "check quality".
    if (quality.contains(QLatin1String("good"), Qt::CaseInsensitive)) {
        badge.level = 1;
        badge.text = QStringLiteral("Converged");
    } else {
        badge.level = 2;
        badge.text = quality.contains(QLatin1String("marginal"), Qt::CaseInsensitive)
                         ? QStringLiteral("Converged · marginal")
                         : QStringLiteral("Converged · check quality");
    }
    return badge;
}

}  // namespace thlm
