#include "flight/pictures/flight_value_texts.h"

#include "flight/wind.h"
#include "project/flight_inputs.h"
#include "project/units.h"

#include <cmath>

namespace thlm {

namespace {

constexpr double kInchesPerMetre = 39.37007874015748;
constexpr double kFeetPerMetre = 3.280839895013123;

bool si()
{
    return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
}

QString fixedText(double value, int decimals, const char* unit)
{
    if (!std::isfinite(value))
        return QStringLiteral("--");
    return QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QLatin1String(unit));
}

}  // namespace

QString lengthText(double metres)
{
    return si() ? fixedText(metres * 1000.0, 1, "mm") : fixedText(metres * kInchesPerMetre, 3, "in");
}

QString markerStationText(double metres)
{
    return si() ? fixedText(metres * 1000.0, 0, "mm") : fixedText(metres * kInchesPerMetre, 2, "in");
}

QString heightText(double metres)
{
    return si() ? fixedText(metres, 1, "m") : fixedText(metres * kFeetPerMetre, 1, "ft");
}

QString calibreText(double calibres)
{
    return fixedText(calibres, 2, "cal");
}

QString compassDegreesText(double bearingDeg)
{
    if (!std::isfinite(bearingDeg))
        return QStringLiteral("--");
    double whole = std::fmod(std::round(bearingDeg), 360.0);
    if (whole < 0.0)
        whole += 360.0;
    return QStringLiteral("%1").arg(static_cast<int>(whole), 3, 10, QLatin1Char('0'));
}

double bearingFromPadDeg(double eastM, double northM)
{
    double bearing = std::atan2(eastM, northM) * 180.0 / M_PI;
    if (bearing < 0.0)
        bearing += 360.0;
    return bearing;
}

QString padDistanceText(const FlightInputs& inputs, double eastM, double northM)
{
    const double d = std::hypot(eastM, northM);
    if (!std::isfinite(d))
        return QStringLiteral("--");
    if (d < 0.05)
        return heightText(0.0);
    const double bearing = bearingFromPadDeg(eastM, northM);
    QString phrase;
    if (windGiven(inputs)) {
        const double gap = std::fabs(std::remainder(bearing - (inputs.windDirectionDeg + 180.0), 360.0));
        if (gap < 5.0)
            phrase = QStringLiteral(" (downwind)");
        else if (gap > 175.0)
            phrase = QStringLiteral(" (upwind)");
    }
    return QStringLiteral("%1 toward %2°%3").arg(heightText(d), compassDegreesText(bearing), phrase);
}

QString ellipseAxisText(double axisBearingDeg)
{
    if (!std::isfinite(axisBearingDeg))
        return QStringLiteral("--");
    double axis = std::fmod(std::round(axisBearingDeg), 180.0);
    if (axis < 0.0)
        axis += 180.0;
    return QStringLiteral("%1°–%2°").arg(compassDegreesText(axis), compassDegreesText(axis + 180.0));
}

double flightMachChartLimit(double maxMach)
{
    if (!std::isfinite(maxMach))
        return 1.2;
    return std::max(1.2, std::ceil(maxMach * 12.5) / 10.0);
}

LoadsChartUnits loadsChartUnits()
{
    LoadsChartUnits units;
    if (si()) {
        units.stationUnit = QStringLiteral("mm");
        units.forceUnit = QStringLiteral("N");
        units.momentUnit = QStringLiteral("N·m");
        return units;
    }
    units.stationScale = kInchesPerMetre;
    units.forceScale = 0.2248089430997105;
    units.momentScale = 1.0 / 1.3558179483314003;
    units.stationUnit = QStringLiteral("in");
    units.forceUnit = QStringLiteral("lbf");
    units.momentUnit = QStringLiteral("lbf·ft");
    return units;
}

}  // namespace thlm
