#include "pages/flight/dispersion_texts.h"

#include "flight/flight_sensitivity.h"
#include "flight/pictures/flight_value_texts.h"
#include "project/flight_result.h"
#include "project/units.h"

#include <cmath>

namespace thlm {

namespace {

constexpr double kFeetPerMetre = 3.280839895013123;

}  // namespace

QString dispersionNoteText(const FlightDispersionResult& r)
{
    const double meanDistance = std::hypot(r.landingMeanEastM, r.landingMeanNorthM);
    const QString bearing = compassDegreesText(bearingFromPadDeg(r.landingMeanEastM, r.landingMeanNorthM)) + QStringLiteral("°");
    QString axis = ellipseAxisText(r.ellipseMajorBearingDeg);
    return QStringLiteral("<b>%1 of %2 flights landed.</b><br>Apogee %3 ± %4 (one standard deviation), %5 to %6.<br>"
                          "Mean landing point %7 toward %8; farthest %9 from the pad.<br>95 % of landings inside an "
                          "ellipse %10 by %11 across, its long axis on %12.")
        .arg(QString::number(r.solvedCount), QString::number(r.flights.size()), heightText(r.apogeeMeanM),
             heightText(r.apogeeStdM), heightText(r.apogeeMinM), heightText(r.apogeeMaxM), heightText(meanDistance),
             bearing, heightText(r.farthestLandingM))
        .arg(heightText(2.0 * r.ellipseMajorM), heightText(2.0 * r.ellipseMinorM), axis);
}

QString dispersionStatusText(const FlightDispersionResult& result)
{
    if (result.ok)
        return QStringLiteral("Dispersion: %1 flights.").arg(result.solvedCount);
    return QStringLiteral("Dispersion not run: ") + result.error;
}

QString signedChangeText(int decimals, const QString& unit, double signValue, double shownValue)
{
    if (!std::isfinite(shownValue))
        return QStringLiteral("--");
    const QString sign = signValue > 0.0 ? QStringLiteral("+") : signValue < 0.0 ? QStringLiteral("\u2212") : QString();
    return QStringLiteral("%1%2 %3").arg(sign, QString::number(std::fabs(shownValue), 'f', decimals), unit);
}

QStringList sensitivityRowCells(const FlightSensitivityRow& row)
{
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    QString label = row.label;
    if (!si)
        label.replace(QStringLiteral("+1 m/s"), QStringLiteral("+%1 %2").arg(kFeetPerMetre, 0, 'f', 2).arg(QStringLiteral("ft/s")));
    if (!row.solved)
        return {label, QStringLiteral("Not flown: ") + row.message};
    const double scale = si ? 1.0 : kFeetPerMetre;
    const QString length = si ? QStringLiteral("m") : QStringLiteral("ft");
    const QString speed = si ? QStringLiteral("m/s") : QStringLiteral("ft/s");
    return {label, signedChangeText(1, length, row.apogeeChangeM, row.apogeeChangeM * scale),
            signedChangeText(2, speed, row.maxVelocityChangeMS, row.maxVelocityChangeMS * scale),
            signedChangeText(1, length, row.landingDistanceChangeM, row.landingDistanceChangeM * scale)};
}

}  // namespace thlm
