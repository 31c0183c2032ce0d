#include "flight/launch_positions.h"

#include <cmath>

namespace thlm {

LaunchPositions launchPositionsFor(const EngineSolveResult& result)
{
    LaunchPositions positions;
    const FlightResult& flight = result.flight;
    const FlightCurve& curve = flight.curve;
    if (!flight.solved || curve.time_s.size() < 2 || curve.altitude_m.size() != curve.time_s.size())
        return positions;
    positions.valid = true;
    positions.landsFromPadM = std::hypot(flight.landing_downrange_m, flight.landing_crossrange_m);
    const bool downrangeKept = curve.downrange_m.size() == curve.time_s.size();
    positions.landingInPlaneM = downrangeKept ? curve.downrange_m.back() : 0.0;
    positions.apogeeInPlaneM = flight.apogee_downrange_m;
    return positions;
}

QString launchLandingLabel(const LaunchPositions& positions)
{
    if (!positions.valid || !std::isfinite(positions.landsFromPadM))
        return QString();
    if (positions.landsFromPadM < 1000.0)
        return QStringLiteral("Lands %1 m from the pad").arg(QString::number(positions.landsFromPadM, 'f', 0));
    return QStringLiteral("Lands %1 km from the pad").arg(QString::number(positions.landsFromPadM / 1000.0, 'f', 2));
}

}  // namespace thlm
