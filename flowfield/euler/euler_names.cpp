/*
 * Turns the enum values of the Euler march, its limiter, backend, turbulence model and convergence
 * verdicts into the text shown to a user, and answers whether a backend or turbulence model can be
 * used. Each function stands alone: it depends on its argument, keeps no state and needs no call
 * order. Only the Metal availability question looks beyond the argument, to the device
 * information. An unlisted value still gets an answer, either a neutral "unknown" or the label
 * that the function uses as its fallback.
 */
#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/metal_device_info.h"

namespace thlm {

QString eulerAccuracyName(EulerAccuracy accuracy)
{
    // Only SecondOrderMuscl earns the second-order text; every other value reads as first-order,
    // so a new accuracy level would need its own branch here.
    return accuracy == EulerAccuracy::SecondOrderMuscl ? QStringLiteral("second-order limited (MUSCL)")
                                                       : QStringLiteral("first-order robust");
}

QString eulerLimiterName(EulerLimiter limiter)
{
    switch (limiter) {
    case EulerLimiter::VanAlbada:
        return QStringLiteral("van Albada");
    case EulerLimiter::VanLeer:
        return QStringLiteral("van Leer");
    // Minmod is the answer for every value not listed above, which matches limitedSlopeOne(): it
    // too falls through to minmod for a selector other than 1 or 2.
    default:
        return QStringLiteral("minmod");
    }
}

QString eulerStagnationPolicyName(EulerStagnationPolicy policy)
{
    switch (policy) {
    case EulerStagnationPolicy::StopEarly:
        return QStringLiteral("stop early");
    case EulerStagnationPolicy::WarnAndContinue:
        return QStringLiteral("warn and continue");
    case EulerStagnationPolicy::Disabled:
        return QStringLiteral("disabled");
    }
    // Reached only by a value outside the three cases, such as one cast from an integer. With no
    // default in the switch, a compiler that warns on unhandled enumerators can point out a new
    // policy that has no text yet.
    return QStringLiteral("unknown");
}

QString eulerExecutionBackendName(EulerExecutionBackend backend)
{
    switch (backend) {
    case EulerExecutionBackend::Auto:
        return QStringLiteral("Auto: fastest verified path");
    case EulerExecutionBackend::ParallelCpu:
        return QStringLiteral("Parallel CPU (multi-thread)");
    case EulerExecutionBackend::MetalGpu:
        return QStringLiteral("Metal GPU");
    // SerialCpu has no case of its own and lands here, together with any value outside the enum.
    default:
        return QStringLiteral("Serial CPU");
    }
}

QString eulerConvergenceMetricName(EulerConvergenceMetric metric)
{
    switch (metric) {
    case EulerConvergenceMetric::RawRhsL2:
        return QStringLiteral("raw RHS L2, normalized by first sample (mesh-dependent)");
    case EulerConvergenceMetric::StateScaledUpdate:
        return QStringLiteral("state-scaled update RMS at CFL 1 (dimensionless, max over equations)");
    }
    // As with the stagnation policy, the fallback sits after the switch so that a missing case
    // stays visible to compiler warnings.
    return QStringLiteral("unknown");
}

QString flowfieldTurbulenceModelName(FlowfieldTurbulenceModel model)
{
    switch (model) {
    case FlowfieldTurbulenceModel::AlgebraicEddyViscosity:
        return QStringLiteral("Algebraic eddy-viscosity preview");
    case FlowfieldTurbulenceModel::SpalartAllmaras:
        return QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2)");
    case FlowfieldTurbulenceModel::KOmegaSst:
        return QStringLiteral("k-omega SST RANS");
    case FlowfieldTurbulenceModel::KEpsilon:
        return QStringLiteral("k-epsilon RANS");
    // An unlisted value reads as laminar. Having a name here does not mean that a model can be
    // run; flowfieldTurbulenceModelImplemented() decides that separately.
    default:
        return QStringLiteral("None (laminar)");
    }
}

QString flowfieldSolveReadinessName(FlowfieldSolveReadiness readiness)
{
    switch (readiness) {
    case FlowfieldSolveReadiness::Ready:
        return QStringLiteral("Ready");
    case FlowfieldSolveReadiness::ReadyWithWarnings:
        return QStringLiteral("Ready with warnings");
    // The fallback is the restrictive answer: a readiness value without a case is shown as
    // refused, not as ready.
    default:
        return QStringLiteral("Refused");
    }
}

QString eulerConvergenceReasonName(EulerConvergenceReason reason)
{
    switch (reason) {
    case EulerConvergenceReason::NotMarched:
        return QStringLiteral("not marched");
    case EulerConvergenceReason::Converged:
        return QStringLiteral("converged");
    case EulerConvergenceReason::HitMaxIterations:
        return QStringLiteral("hit max iterations");
    case EulerConvergenceReason::CanceledByUser:
        return QStringLiteral("canceled by user");
    case EulerConvergenceReason::NonPhysicalState:
        return QStringLiteral("stopped: non-physical state");
    case EulerConvergenceReason::ResidualStagnated:
        return QStringLiteral("residual stagnated");
    case EulerConvergenceReason::AdaptiveCflFloorStall:
        return QStringLiteral("adaptive CFL floor stall");
    case EulerConvergenceReason::ResidualDiverged:
        return QStringLiteral("residual diverged");
    case EulerConvergenceReason::MassBalanceFailure:
        return QStringLiteral("mass-balance failure");
    case EulerConvergenceReason::PreliminaryMassImbalance:
        // The 5-20% band is only wording here. The limits that select this reason are applied
        // elsewhere, so a change to them must be repeated in this text by hand.
        return QStringLiteral("preliminary mass imbalance (convergence test met, 5-20% boundary imbalance)");
    case EulerConvergenceReason::MassBalanceUnavailable:
        return QStringLiteral("mass balance unavailable (convergence test met, conservation cannot be checked)");
    }
    return QStringLiteral("unknown");
}

QString eulerMassBalanceSeverityName(EulerMassBalanceSeverity severity)
{
    switch (severity) {
    case EulerMassBalanceSeverity::Good:
        return QStringLiteral("good");
    case EulerMassBalanceSeverity::Preliminary:
        return QStringLiteral("preliminary/acceptable");
    case EulerMassBalanceSeverity::Poor:
        return QStringLiteral("poor / non-converged");
    case EulerMassBalanceSeverity::Failed:
        return QStringLiteral("failed mass balance / unusable");
    case EulerMassBalanceSeverity::Severe:
        return QStringLiteral("severe boundary-condition failure");
    // Here "unknown" is a default inside the switch, so a severity added to the enum compiles
    // without a missing-case warning and shows as unknown.
    default:
        return QStringLiteral("unknown");
    }
}

QString eulerPlumeConvergenceClassName(EulerPlumeConvergenceClass plumeClass)
{
    switch (plumeClass) {
    case EulerPlumeConvergenceClass::Converged:
        return QStringLiteral("Converged");
    case EulerPlumeConvergenceClass::Converging:
        return QStringLiteral("Converging");
    case EulerPlumeConvergenceClass::HeldByMassBalance:
        return QStringLiteral("Held by mass balance");
    case EulerPlumeConvergenceClass::Stalled:
        return QStringLiteral("Stalled");
    case EulerPlumeConvergenceClass::Oscillatory:
        return QStringLiteral("Oscillatory");
    case EulerPlumeConvergenceClass::Diverging:
        return QStringLiteral("Diverging");
    case EulerPlumeConvergenceClass::LikelyUnsteady:
        return QStringLiteral("Likely unsteady — use transient");
    // Covers both a class that was not determined and any value without a case, so the text cannot
    // tell the two apart.
    default:
        return QStringLiteral("Unavailable");
    }
}

bool eulerExecutionBackendAvailable(EulerExecutionBackend backend)
{
    switch (backend) {
    // Auto and the two CPU backends are available without a test; only the Metal backend depends
    // on what the device reports. A value outside the enum drops past the switch and is refused.
    case EulerExecutionBackend::Auto:
    case EulerExecutionBackend::SerialCpu:
    case EulerExecutionBackend::ParallelCpu:
        return true;
    case EulerExecutionBackend::MetalGpu:
        return flowfieldMetalBackendInfo().available;
    }
    return false;
}

bool flowfieldTurbulenceModelImplemented(FlowfieldTurbulenceModel model)
{
    // The test is on the numeric value: 0 to 3 pass and 4 or more fail. The answer therefore
    // depends on the order of the enumerators, and inserting or reordering one changes which
    // models pass. The unsigned cast also rejects a negative value, since -1 would become
    // 4294967295.
    return static_cast<quint32>(model) <= 3u;
}

}  // namespace thlm
