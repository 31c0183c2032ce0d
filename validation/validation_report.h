#pragma once

// The tolerance test of one check and the report's fixed texts.

#include "validation/validation_case.h"

#include <QString>

namespace thlm {

struct ValidationCheckOutcome {
    bool passed = false;
    double absoluteError = 0.0;
    double relativeError = 0.0;  // the absolute error where the expected value is 0
};

// Both tolerances that are set must hold; a NaN actual value fails every tolerance that is set.
ValidationCheckOutcome evaluateValidationCheck(const ValidationCheck& check, double actual);

// x × 100 with two decimals and "%": 0.005 gives "0.50%".
QString validationPercentText(double fraction);

// "abs<= A" and/or "rel<= R%", joined with ", ".
QString validationToleranceText(const ValidationCheck& check);

// "PASS", "PASS · model-basis (documented band)", "FAIL; " or "FAIL · exceeds documented
// model-basis band; " with the tolerance text.
QString validationVerdictText(const ValidationCheck& check, bool passed);

// "  metric  expected=…  actual=…  absErr=…  relErr=…  [verdict]".
QString validationCheckLine(const ValidationCheck& check, double actual, const ValidationCheckOutcome& outcome);

// The four header lines of every report, the last one empty.
QStringList validationReportHeader(const QString& casesDir);

}  // namespace thlm
