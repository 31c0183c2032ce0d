#pragma once

// Number texts of the reports: "." as decimal point, no digit grouping. A value that is not
// finite prints as "--", the placeholder of the unit formatters, never as "nan" or "inf".

#include <QString>

namespace thlm {

// Fixed notation with the given decimals; negative zero prints without its sign.
QString reportFixed(double value, int decimals);
// Exponential notation with the given digits after the point: 1.2340e+05.
QString reportExponent(double value, int decimals);
// General notation ('g') with the given significant digits.
QString reportGeneral(double value, int significantDigits);
// A fraction as a percentage: value × 100 in fixed 1, then " %".
QString reportPercent(double fraction);
// General notation with the given digits, or "Not available" for a value that is not finite.
QString reportNumberOrNotAvailable(double value, int digits);
// "%1 kN" with thrust/1000 in fixed 2 from 1000 N in magnitude, else "%1 N" in fixed 0; the
// rounding happens after the choice, so 999.6 N reads "1000 N".
QString reportThrustText(double thrustN);

}  // namespace thlm
