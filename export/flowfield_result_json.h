#pragma once

// The machine-readable object of one steady flowfield result: its state, convergence, mass balance
// and residuals; its boundary, reference, refinement, exit-plane, separation, ambient-study, plume
// and execution blocks; its turbulence, viewer and wall-quality blocks. Written for the evidence
// folder, nested in the engine result and read back by the flowfield self-tests. Pure; never
// fails; a default, unmarched or failed result is written as well.

#include "flowfield/euler/euler_solver_result.h"

#include <QJsonObject>

namespace thlm {

QJsonObject eulerSolverResultToJson(const EulerSolverResult& result);

// The near-wall resolution block of a viscous result ("available" false without y+ statistics).
QJsonObject wallQualityJson(const EulerSolverResult& result);

}  // namespace thlm
