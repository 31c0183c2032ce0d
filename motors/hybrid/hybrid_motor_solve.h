#pragma once

// The hybrid burn solve: a hybrid project to a burn curve with its stops, totals, performance at
// peak pressure, warnings and provenance, in one EngineSolveResult. Failures are data in the result.

#include "project/project_data.h"
#include "project/solve_result.h"

#include <QString>

namespace thlm {

// solveHybridBurn with 400 curve intervals.
EngineSolveResult solveHybridMotor(const ProjectData& project);

// The solve with the burn time cut into curveIntervals equal intervals (the sizing uses 80).
EngineSolveResult solveHybridBurn(const ProjectData& project, int curveIntervals);

// Ends a result as aborted: invalid fidelity, not converged, the code and the message appended to the
// warnings; everything else stays as the solve left it.
EngineSolveResult& abortHybridSolve(EngineSolveResult& result, const QString& code,
                                    const QString& message);

}  // namespace thlm
