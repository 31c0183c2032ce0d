#pragma once

// The steady axisymmetric flowfield solve's result record. Members are named after the keys the
// result JSON writes them under. The solver fills it; the exports, reports and self-tests read it.
// A default record stands for a solve that was never run: not valid and not marched.

#include <QString>

#include <limits>
#include <vector>

namespace thlm {

// The control-volume integrals over the outlet faces.
struct EulerExitPlaneIntegrals {
    bool available = false;
    bool isNozzleExit = false;  // the outlet is the nozzle exit, not the far outlet of a plume domain
};

// The diagnostics of a solve on a mesh with an external plume domain.
struct EulerPlumeDomain {
    bool available = false;
};

// One wall station; every value NaN until the solver sets it.
struct EulerWallStation {
    double xM = std::numeric_limits<double>::quiet_NaN();
    double rM = std::numeric_limits<double>::quiet_NaN();
    double wallShearPa = std::numeric_limits<double>::quiet_NaN();
    double wallHeatFluxWM2 = std::numeric_limits<double>::quiet_NaN();
    double nearWallReynolds = std::numeric_limits<double>::quiet_NaN();
    double wallNormalDistanceM = std::numeric_limits<double>::quiet_NaN();
    double frictionVelocityMS = std::numeric_limits<double>::quiet_NaN();
    double yPlus = std::numeric_limits<double>::quiet_NaN();
};

struct EulerWallQuality {
    QString status;
    std::vector<EulerWallStation> wallStations;
};

struct EulerSolverResult {
    bool valid = false;
    bool converged = false;
    bool marched = false;   // a steady pseudo-time march was run
    bool physical = false;  // the final state passed the physicality test
    QString status;
    QString resultState;
    QString convergenceClassification;
    QString plumeConvergenceClass;
    QString plumeConvergenceRecommendation;
    bool massHoldEngaged = false;
    QString massBalanceStatus;
    EulerExitPlaneIntegrals exitPlaneIntegrals;
    EulerPlumeDomain plumeDomain;
    QString failureDiagnosis;
    QString setupRecommendation;
    std::vector<QString> recoverySuggestions;
    EulerWallQuality wallQuality;
};

}  // namespace thlm
