#pragma once

// The number tests and formats the flowfield texts share. Every formatter writes the C locale
// (QString::number never localises), and a value that is not finite prints as "n/a" unless the
// formatter says otherwise.

#include <QLocale>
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

// Exponent notation with `decimals` digits after the point ("1.23e-05"); "n/a" when not finite.
inline QString sciText(double value, int decimals = 2)
{
    return std::isfinite(value) ? QString::number(value, 'e', decimals) : QStringLiteral("n/a");
}

// General format with `digits` significant digits ("6.89476e+06", "0.0001"); "n/a" when not
// finite.
inline QString generalText(double value, int digits)
{
    return std::isfinite(value) ? QString::number(value, 'g', digits) : QStringLiteral("n/a");
}

// The shortest text that reads back as the same double.
inline QString shortestText(double value)
{
    return std::isfinite(value) ? QString::number(value, 'g', QLocale::FloatingPointShortest)
                                : QStringLiteral("n/a");
}

}  // namespace thlm
