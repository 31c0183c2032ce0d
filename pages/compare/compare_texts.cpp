/*
 * Chooses the text for a compared value from the name of its quantity. Values arrive in SI units,
 * and the unit system is looked up at each call, so a text made earlier does not follow a later
 * change of units. Differences go through the same choice as values and gain a sign, which keeps
 * both in the same unit and style.
 */
#include "pages/compare/compare_texts.h"

#include "ui/motor_ui_texts.h"
#include "ui/page_building.h"
#include "project/units.h"

#include <cmath>

namespace thlm {

namespace {

constexpr double kFeetPerMetre = 3.280839895013123;

bool siUnits()
{
    return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
}

// A ratio this small would read 0.0000 in four digits: three significant digits in the shorter of
// fixed and exponent notation keep it visible (0.000123, 1.23e-06).
QString smallRatioText(double x)
{
    return QString::number(x, 'g', 3);
}

}  // namespace

QString compareValueText(const QString& quantity, double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("not available");
    const bool si = siUnits();
    if (quantity == QLatin1String("force"))
        return formatForce(value);
    if (quantity == QLatin1String("impulse"))
        return motorui::impulseText(value);
    if (quantity == QLatin1String("pressure"))
        return formatPressure(value);
    if (quantity == QLatin1String("time"))
        return motorui::secondsText(value);
    if (quantity == QLatin1String("mass"))
        return massText(value);
    // Height and acceleration are converted here: 100 m is passed on as about 328.08 for the text
    // in feet.
    if (quantity == QLatin1String("height"))
        return si ? significantDigitText(value) + QStringLiteral(" m")
                  : significantDigitText(value * kFeetPerMetre) + QStringLiteral(" ft");
    if (quantity == QLatin1String("length"))
        return formatLengthWithUnits(value);
    if (quantity == QLatin1String("speed"))
        return formatVelocity(value);
    if (quantity == QLatin1String("acceleration"))
        return si ? significantDigitText(value) + QStringLiteral(" m/s\u00b2")
                  : significantDigitText(value * kFeetPerMetre) + QStringLiteral(" ft/s\u00b2");
    if (quantity == QLatin1String("calibres"))
        return QString::number(value, 'f', 2) + QStringLiteral(" cal");
    if (quantity == QLatin1String("specific_impulse_s"))
        return QString::number(value, 'f', 1) + QStringLiteral(" s");
    if (quantity == QLatin1String("mass_flux"))
        return massFluxText(value);
    if (quantity == QLatin1String("regression_rate"))
        return regressionRateText(value);
    if (quantity == QLatin1String("temperature"))
        return formatTemperature(value);
    if (quantity == QLatin1String("count"))
        return QString::number(value, 'f', 0);
    // The magnitude is tested so that small negative differences are covered too. Zero is left out
    // and takes the ordinary format.
    if (quantity == QLatin1String("ratio") && value != 0.0 && std::fabs(value) < 0.001)
        return smallRatioText(value);
    return significantDigitText(value);
}

QString compareDifferenceText(const QString& quantity, double difference)
{
    if (!std::isfinite(difference))
        return QStringLiteral("not available");
    const QString text = compareValueText(quantity, difference);
    // A negative text already has its minus sign, and zero gets no sign.
    return difference > 0.0 ? QStringLiteral("+") + text : text;
}

}  // namespace thlm
