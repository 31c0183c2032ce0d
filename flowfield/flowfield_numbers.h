#pragma once

// The number tests and formats the flowfield texts share.

#include <QString>

#include <cmath>

namespace thlm {

// Greater than zero and neither infinite nor NaN.
inline bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// Fixed-point notation with `decimals` digits after the point.
inline QString fixedText(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The same, or "n/a" for a value that is not finite.
inline QString fixedOrNa(double value, int decimals)
{
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QStringLiteral("n/a");
}

}  // namespace thlm
