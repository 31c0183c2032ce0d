#pragma once

// The enumerations of the steady axisymmetric solver with their display texts. The numbering is
// fixed: settings, results and JSON store the values. Every name function maps a value outside its
// table to the table's fallback text.

#include <QString>
#include <QtGlobal>

namespace thlm {

enum class EulerAccuracy : qint32 { FirstOrder = 0, SecondOrderMuscl = 1 };
enum class EulerLimiter : qint32 { Minmod = 0, VanAlbada = 1, VanLeer = 2 };
enum class EulerStagnationPolicy : qint32 { StopEarly = 0, WarnAndContinue = 1, Disabled = 2 };
enum class EulerExecutionBackend : qint32 { Auto = 0, SerialCpu = 1, ParallelCpu = 2, MetalGpu = 3 };
enum class EulerConvergenceMetric : qint32 { RawRhsL2 = 0, StateScaledUpdate = 1 };
enum class FlowfieldTurbulenceModel : qint32 {
    None = 0,
    AlgebraicEddyViscosity = 1,
    SpalartAllmaras = 2,
    KOmegaSst = 3,
    KEpsilon = 4,  // listed so that pages and texts can name it and refuse it
};
enum class FlowfieldSolveReadiness : qint32 { Ready = 0, ReadyWithWarnings = 1, Refused = 2 };

// Why a march ended.
enum class EulerConvergenceReason : qint32 {
    NotMarched = 0,
    Converged = 1,
    HitMaxIterations = 2,
    CanceledByUser = 3,
    NonPhysicalState = 4,
    ResidualStagnated = 5,
    AdaptiveCflFloorStall = 6,
    ResidualDiverged = 7,
    MassBalanceFailure = 8,
    PreliminaryMassImbalance = 9,
    MassBalanceUnavailable = 10,
};

// Band of the boundary mass-imbalance fraction.
enum class EulerMassBalanceSeverity : qint32 {
    Unavailable = 0,
    Good = 1,         // [0, 0.05)
    Preliminary = 2,  // [0.05, 0.2)
    Poor = 3,         // [0.2, 1)
    Failed = 4,       // [1, 10)
    Severe = 5,       // >= 10
};

// Convergence character of an open plume-domain solve.
enum class EulerPlumeConvergenceClass : qint32 {
    Unavailable = 0,
    Converged = 1,
    Converging = 2,
    HeldByMassBalance = 3,
    Stalled = 4,
    Oscillatory = 5,
    Diverging = 6,
    LikelyUnsteady = 7,
};

QString eulerAccuracyName(EulerAccuracy accuracy);
QString eulerLimiterName(EulerLimiter limiter);
QString eulerStagnationPolicyName(EulerStagnationPolicy policy);
QString eulerExecutionBackendName(EulerExecutionBackend backend);
QString eulerConvergenceMetricName(EulerConvergenceMetric metric);
QString flowfieldTurbulenceModelName(FlowfieldTurbulenceModel model);
QString flowfieldSolveReadinessName(FlowfieldSolveReadiness readiness);
QString eulerConvergenceReasonName(EulerConvergenceReason reason);
QString eulerMassBalanceSeverityName(EulerMassBalanceSeverity severity);
QString eulerPlumeConvergenceClassName(EulerPlumeConvergenceClass plumeClass);

// Auto and the two CPU backends always; the Metal GPU exactly when a device was reported.
bool eulerExecutionBackendAvailable(EulerExecutionBackend backend);
// Values 0 to 3 (compared as unsigned, so negative values are not implemented).
bool flowfieldTurbulenceModelImplemented(FlowfieldTurbulenceModel model);

}  // namespace thlm
