#include "export/reports/motor_flight_pages.h"

#include "export/reports/report_number_text.h"

#include <cmath>

namespace thlm {

namespace {

QString heightText(bool si, double metres)
{
    return si ? reportFixed(metres, 1) + QStringLiteral(" m") : reportFixed(metres / 0.3048, 1) + QStringLiteral(" ft");
}

QString threeDigits(long value)
{
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

}  // namespace

void drawMotorReportFlightPages(ReportPageContext& page, const ProjectData& project, const EngineSolveResult& result)
{
    (void)page;
    (void)project;
    (void)result;
}

QString formatGroundOffset(bool si, double east, double north)
{
    const double distance = std::hypot(east, north);
    if (!std::isfinite(distance))
        return QStringLiteral("--");
    if (distance < 0.05)
        return si ? QStringLiteral("0.0 m") : QStringLiteral("0.0 ft");
    double bearing = std::atan2(east, north) * 180.0 / M_PI;
    if (bearing < 0.0)
        bearing += 360.0;
    const long rounded = std::lround(bearing) % 360;
    return QStringLiteral("%1 toward %2°").arg(heightText(si, distance), threeDigits(rounded));
}

QString formatSignedDistance(bool si, double metres)
{
    return (metres > 0.0 ? QStringLiteral("+") : QString()) + heightText(si, metres);
}

QString formatLongAxisBearings(double bearingDeg)
{
    if (!std::isfinite(bearingDeg))
        return QStringLiteral("--");
    long axis = std::lround(bearingDeg) % 180;
    if (axis < 0)
        axis += 180;
    return QStringLiteral("%1°–%2°").arg(threeDigits(axis), threeDigits(axis + 180));
}

}  // namespace thlm
