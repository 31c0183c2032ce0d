#pragma once

// The "aero3d." metric family: the mesh, the steady flow, the sweep, the jet, the restart checks,
// the time-accurate march and the flight run of a case's 3-D action. Every name of the family is
// recognised: an ending it does not know, or a part of the action that did not run or failed,
// reads NaN.

#include "validation/aero3d_case.h"

#include <QString>

namespace thlm::validation {

// `metric` starts with "aero3d."; always returns true.
bool aero3dMetric(const Aero3dCaseResult& run, const QString& metric, double& actual);

}  // namespace thlm::validation
