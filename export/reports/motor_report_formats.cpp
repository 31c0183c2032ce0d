/*
 * Turns SI motor quantities into report text, converting at print time so that callers always pass
 * newton-seconds, kilograms, metres per second and kg/(m²·s). The unit system is read afresh on
 * each call, so a switch between two calls mixes units in one report. The signed margin and the
 * target comparison convert nothing.
 */
#include "export/reports/motor_report_formats.h"

#include "export/reports/report_number_text.h"
#include "project/units.h"

#include <cmath>

namespace thlm {

namespace {

bool si() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }

}  // namespace

QString formatImpulse(double impulseNs)
{
    if (si())
        return reportFixed(impulseNs, 1) + QStringLiteral(" N·s");
    return reportFixed(impulseNs * 0.2248089430997105, 1) + QStringLiteral(" lbf·s");
}

QString formatReportMass(double massKg)
{
    if (si())
        return reportFixed(massKg, 4) + QStringLiteral(" kg");
    return reportFixed(massKg / 0.45359237, 4) + QStringLiteral(" lb");
}

QString formatBurnRate(double rateMS)
{
    if (si())
        return reportFixed(rateMS * 1000.0, 3) + QStringLiteral(" mm/s");
    return reportFixed(rateMS / 0.0254, 4) + QStringLiteral(" in/s");
}

QString formatSignedMargin(double margin)
{
    // A NaN margin fails the comparison and so gets no plus sign.
    return (margin >= 0.0 ? QStringLiteral("+") : QString()) + reportFixed(margin, 2);
}

QString formatAgainstTarget(const QString& valueText, const QString& targetText, bool limitMode, double value,
                            double target)
{
    // The first test also catches NaN; the second is needed for an infinite target.
    if (!(target > 0.0) || !std::isfinite(target))
        return valueText;
    // 105 against 100 gives 5.0: "+5.0 %" as a target, "5.0 % ABOVE" as a limit.
    const double deviation = (value - target) * 100.0 / target;
    if (limitMode) {
        if (!(value > target))  // also a value that is not a number: nothing to call above the limit
            return QStringLiteral("%1 (limit %2)").arg(valueText, targetText);
        return QStringLiteral("%1, %2 % ABOVE the %3 limit").arg(valueText, reportFixed(deviation, 1), targetText);
    }
    return QStringLiteral("%1 (target %2, %3%4 %)")
        .arg(valueText, targetText, deviation >= 0.0 ? QStringLiteral("+") : QString(), reportFixed(deviation, 1));
}

QString formatOxidizerFlux(double fluxKgM2S)
{
    if (si())
        return reportFixed(fluxKgM2S, 1) + QStringLiteral(" kg/(m²·s)");
    // Pounds per kilogram, then square metres per square inch: 700 becomes 0.9956.
    return reportFixed(fluxKgM2S / 0.45359237 * 0.0254 * 0.0254, 4) + QStringLiteral(" lb/(in²·s)");
}

}  // namespace thlm
