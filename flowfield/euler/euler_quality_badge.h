#pragma once

// The one-word quality grade of a steady 2-D result that the picture's chip, the status cards and
// the self-tests share. A pure function of the result, so every reader grades a result alike.

#include "flowfield/euler/euler_solver_result.h"

#include <QString>

namespace thlm {

struct EulerQualityBadge {
    int level = 0;  // 0 none, 1 Converged, 2 Caution, 3 Failed
    QString text;
};

// Level 0 with no text for a result that is not valid or was not marched; 3 for a failed mass
// balance, a non-physical, stalled or diverged march, or an outlet-backflow regime; 2 when not
// converged or converged without a "good" residual quality; 1 when converged with a good one.
EulerQualityBadge eulerResultQualityBadge(const EulerSolverResult& result);

}  // namespace thlm
