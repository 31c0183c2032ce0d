#pragma once

// The "portflow." and "bodyflow." metric families: the port flow along a solid motor's bore and
// the axisymmetric flow over a body, read from the case's kept runs. Every name of the two
// families is recognised: an ending the family does not know, or a run that gave no valid result,
// reads NaN.

#include "validation/flow_case_actions.h"

#include <QString>

namespace thlm::validation {

// `metric` starts with "portflow." and "bodyflow." respectively; both always return true.
bool portFlowMetric(const ValidationPortFlow& run, const QString& metric, double& actual);
bool bodyFlowMetric(const ValidationBodyFlow& run, const QString& metric, double& actual);

}  // namespace thlm::validation
