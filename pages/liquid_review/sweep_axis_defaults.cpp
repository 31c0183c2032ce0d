/*
 * Gives the captions and default sweep ranges of the pressure and altitude axes as texts, picking
 * units and decimals from the current unit system at each call.
 */
#include "pages/liquid_review/sweep_axis_defaults.h"

#include "project/units.h"

namespace thlm {

namespace {

constexpr double kPaPerPsi = 6894.757293168;

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

} // namespace

SweepAxisDefaults sweepAxisDefaults(const QString& key)
{
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    const QString pressureUnit = si ? QStringLiteral("MPa") : QStringLiteral("psi");
    // MPa shown in SI with `siDecimals`, in psi with `usDecimals`.
    const auto pressure = [si](double mpa, int siDecimals, int usDecimals) {
        return si ? fixed(mpa, siDecimals) : fixed(mpa * 1.0e6 / kPaPerPsi, usDecimals);
    };
    // An unknown key returns this record as it is, with `known` false and empty texts.
    SweepAxisDefaults d;
    if (key == QLatin1String("pc")) {
        d.known = true;
        d.text = QStringLiteral("Chamber Pressure (%1)").arg(pressureUnit);
        d.start = pressure(1.0, 1, 0);
        d.end = pressure(12.0, 1, 0);
        d.step = pressure(1.0, 1, 0);
    } else if (key == QLatin1String("pa")) {
        d.known = true;
        d.text = QStringLiteral("Ambient Pressure (%1)").arg(pressureUnit);
        // Three decimals in SI and two in psi keep the small start from rounding to zero: the
        // range reads 0.001 to 0.101 by 0.005, or 0.15 to 14.70 by 0.73.
        d.start = pressure(0.001, 3, 2);
        d.end = pressure(0.101325, 3, 2);
        d.step = pressure(0.005, 3, 2);
    } else if (key == QLatin1String("alt")) {
        d.known = true;
        d.text = si ? QStringLiteral("Altitude (km)") : QStringLiteral("Altitude (ft)");
        d.start = QStringLiteral("0");
        // Round numbers in either system, not conversions: 30 km would be about 98,425 ft.
        d.end = si ? fixed(30.0, 1) : fixed(100000.0, 0);
        d.step = si ? fixed(2.0, 1) : fixed(5000.0, 0);
    }
    return d;
}

} // namespace thlm
