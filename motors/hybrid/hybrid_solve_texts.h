#pragma once

// Small text helpers of the hybrid solve's messages.

#include "project/regression_law.h"

#include <QString>

namespace thlm {

// True when the text trimmed of white space is not empty.
bool isNonBlank(const QString& text);

// "r = a·G_ox^n (basis label)", a and n with six significant digits.
QString regressionLawText(const RegressionLaw& law);

}  // namespace thlm
