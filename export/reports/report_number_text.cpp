#include "export/reports/report_number_text.h"

#include <cmath>

namespace thlm {

namespace {

const QString kNotFinite = QStringLiteral("--");

// "-0.00" and the like, a small negative value rounded to zero.
bool isSignedZeroText(const QString& text)
{
    if (!text.startsWith(QLatin1Char('-')))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i] != QLatin1Char('0') && text[i] != QLatin1Char('.'))
            return false;
    return true;
}

}  // namespace

QString reportFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return kNotFinite;
    const QString text = QString::number(value, 'f', decimals);
    return isSignedZeroText(text) ? text.mid(1) : text;
}

QString reportExponent(double value, int decimals)
{
    if (!std::isfinite(value))
        return kNotFinite;
    return QString::number(value, 'e', decimals);
}

QString reportGeneral(double value, int significantDigits)
{
    if (!std::isfinite(value))
        return kNotFinite;
    return QString::number(value + 0.0, 'g', significantDigits);
}

QString reportPercent(double fraction)
{
    return reportFixed(fraction * 100.0, 1) + QStringLiteral(" %");
}

QString reportNumberOrNotAvailable(double value, int digits)
{
    if (!std::isfinite(value))
        return QStringLiteral("Not available");
    return QString::number(value + 0.0, 'g', digits);
}

QString reportThrustText(double thrustN)
{
    if (std::isfinite(thrustN) && std::fabs(thrustN) >= 1000.0)
        return reportFixed(thrustN / 1000.0, 2) + QStringLiteral(" kN");
    return reportFixed(thrustN, 0) + QStringLiteral(" N");
}

}  // namespace thlm
