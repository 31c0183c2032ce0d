/*
 * Turns motor figures into short display text and inverts the isentropic area relation for
 * subsonic flow. The designation builds on the class letter, and the pressure texts build on the
 * compact number format, so a change to either base shows in its callers. A missing class or
 * thrust comes back as an empty string.
 */
#include "motors/solid/motor_texts.h"

#include <array>
#include <cmath>

namespace thlm {

QString motorClassLetter(double totalImpulseNs)
{
    static const std::array<const char*, 17> kClasses = {
        "1/4A", "1/2A", "A", "B", "C", "D", "E", "F", "G",
        "H", "I", "J", "K", "L", "M", "N", "O"};
    if (!std::isfinite(totalImpulseNs) || !(totalImpulseNs > 0.0))
        return {};
    // Inclusive upper bound of the first class in N·s, doubled for each letter: 640 falls in I,
    // 641 in J, and anything above 40960 has no letter.
    double bound = 0.625;
    for (const char* letter : kClasses) {
        if (totalImpulseNs <= bound)
            return QString::fromLatin1(letter);
        bound *= 2.0;
    }
    return {};
}

QString motorDesignation(double totalImpulseNs, double averageThrustN)
{
    const QString letter = motorClassLetter(totalImpulseNs);
    if (letter.isEmpty() || !std::isfinite(averageThrustN) || !(averageThrustN > 0.0))
        return {};
    return letter + QString::number(std::round(averageThrustN), 'f', 0);
}

QString compactNumberText(double value)
{
    const double magnitude = std::fabs(value);
    if (value == 0.0 || !std::isfinite(value) || magnitude >= 1e6 || magnitude < 0.001)
        return QString::number(value, 'g', 4);
    // The decade sets the decimals: 0.0123 gives k = -2 and five decimals, "0.01230", trimmed
    // below to "0.0123". From 10000 up no decimals are left, but the whole-number digits all stay.
    const int k = static_cast<int>(std::floor(std::log10(magnitude)));
    QString text = QString::number(value, 'f', std::max(0, 3 - k));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString mpaText(double pressurePa)
{
    return compactNumberText(pressurePa / 1e6) + QStringLiteral(" MPa");
}

QString kpaText(double pressurePa)
{
    return compactNumberText(pressurePa / 1e3) + QStringLiteral(" kPa");
}

QString withoutFinalPeriod(const QString& text)
{
    QString out = text.trimmed();
    if (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out;
}

double subsonicMachFromAreaRatio(double areaRatio, double gamma)
{
    double lo = 1e-6;
    double hi = 1.0;
    const double exponent = (gamma + 1.0) / (2.0 * (gamma - 1.0));
    for (int i = 0; i < 200 && hi - lo >= 1e-12; ++i) {
        const double mach = 0.5 * (lo + hi);
        const double ratio = (1.0 / mach)
            * std::pow((2.0 / (gamma + 1.0)) * (1.0 + 0.5 * (gamma - 1.0) * mach * mach), exponent);
        // Below Mach 1 the ratio falls towards 1 as Mach rises, so too large a ratio means the
        // trial Mach is too low.
        if (ratio > areaRatio)
            lo = mach;
        else
            hi = mach;
    }
    return 0.5 * (lo + hi);
}

} // namespace thlm
