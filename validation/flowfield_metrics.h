#pragma once

// The "flowfield." metrics: an axisymmetric Euler solve of the case's nozzle at the result's flow
// instant. The last solve is kept for the life of the process and reused for every check whose
// nozzle gives the same key, so that a suite of many flowfield checks pays for one solve a nozzle.

#include "project/project_data.h"
#include "project/solve_result.h"

#include <QString>

namespace thlm {

// True when the name is one of the four flowfield metrics, with its value in actual. With
// namesOnly the name is recognised and actual is NaN, and nothing is solved.
bool checkFlowfieldMetrics(const ProjectData& project, const EngineSolveResult& result, const QString& metric,
                           double& actual, bool namesOnly = false);

// The key of the nozzle and operating point: chamber pressure and temperature, throat area, exit
// diameter and nozzle length, each to twelve significant digits.
QString flowfieldCheckKey(const EngineSolveResult& result);

// How many Euler solves the flowfield checks have made in this process.
int flowfieldCheckSolveCount();

}  // namespace thlm
