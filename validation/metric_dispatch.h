#pragma once

// How a check's metric name becomes its actual value: the metric families tried in a fixed order
// of case-sensitive prefixes, each of which may give a value, NaN, or call the name unknown.

#include "validation/validation_case_run.h"

#include <QString>

namespace thlm {

// True with the value (possibly NaN) in actual when a family recognises the name; false for an
// unknown metric, which stops the suite. Runs the sensitivity and dispersion studies on the first
// check that needs them.
bool resolveValidationMetric(ValidationCaseRun& run, const QString& metric, double& actual);

namespace validation {

bool freeBodyMetric(const ValidationCaseRun& run, const QString& metric, double& actual);

}  // namespace validation

}  // namespace thlm
