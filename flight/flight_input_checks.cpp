/*
 * Checks a project's flight inputs one after another and collects a sentence for each problem
 * instead of stopping at the first. The vehicle comes first, either built through buildVehicle or
 * checked as a few plain numbers, followed by wind, launch, rail and canopies. Small predicates
 * hold the range rules and refuse NaN and infinity. Some checks depend on earlier inputs: the rail
 * check needs to know whether there is wind aloft, and the deploy height needs a main parachute.
 */
#include "flight/flight_input_checks.h"

#include "vehicle/vehicle_input_checks.h"

#include <cmath>

namespace thlm {

namespace {

// Six significant digits, so 1234567 is shown as 1.23457e+06.
QString g6(double value) { return QString::number(value, 'g', 6); }

// Both ends of the range are allowed.
bool finiteWithin(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

bool finiteNotNegative(double value) { return std::isfinite(value) && !(value < 0.0); }

bool isBearing(double value) { return finiteWithin(value, 0.0, 360.0); }

}  // namespace

void checkFlightInputs(const ProjectData& project, QList<QString>& errors, VehicleBuild& build)
{
    const FlightInputs& in = project.flight;
    if (!vehicleIsEmpty(in.vehicle)) {
        // The comparison is exact, and NaN differs from 0, so it is refused here too.
        if (in.vehicleMassKg != 0.0 || in.bodyDiameterM != 0.0 || in.dragCoefficient != 0.0)
            errors.append(QStringLiteral("flight: vehicleMassKg, bodyDiameterM and dragCoefficient must be 0 (or left "
                                         "out) with a built vehicle (flight.vehicle), which supplies them"));
        // `build` is assigned only in this branch; with a quick vehicle it stays as the caller
        // passed it.
        build = buildVehicle(project);
        errors.append(build.errors);
    } else {
        if (!finiteNotNegative(in.vehicleMassKg))
            errors.append(
                QStringLiteral("flight.vehicleMassKg: must be a finite number >= 0 kg (got %1)").arg(g6(in.vehicleMassKg)));
        // The diameter must be above zero, though mass and drag coefficient may be 0. The size
        // bound is tried only on a diameter that passed, so one bad value gives one message.
        if (!(std::isfinite(in.bodyDiameterM) && in.bodyDiameterM > 0.0))
            errors.append(
                QStringLiteral("flight.bodyDiameterM: must be a finite number > 0 m (got %1)").arg(g6(in.bodyDiameterM)));
        else if (in.bodyDiameterM > kLargestQuickVehicleDiameterM)
            errors.append(QStringLiteral("flight.bodyDiameterM: must be at most %1 m (got %2): %3")
                              .arg(g6(kLargestQuickVehicleDiameterM), g6(in.bodyDiameterM), vehicleSizeBoundReason()));
        if (!finiteNotNegative(in.dragCoefficient))
            errors.append(QStringLiteral("flight.dragCoefficient: must be a finite number >= 0 (got %1)")
                              .arg(g6(in.dragCoefficient)));
    }
    if (!finiteWithin(in.windSpeedMS, 0.0, 30.0))
        errors.append(QStringLiteral("flight.windSpeedMS: must be from 0 to 30 m/s (got %1)").arg(g6(in.windSpeedMS)));
    bool windAloft = false;
    for (qsizetype i = 0; i < in.windAloft.size(); ++i) {
        const WindAloftLayer& layer = in.windAloft.at(i);
        // The first layer must lie above the ground and each later one strictly above its
        // predecessor: 1000 m followed by 1000 m is refused. A NaN height makes the next layer
        // fail as well, since no comparison with it holds.
        const double below = i == 0 ? 0.0 : in.windAloft.at(i - 1).altitudeM;
        if (!(std::isfinite(layer.altitudeM) && layer.altitudeM > below && layer.altitudeM <= 30000.0))
            errors.append(QStringLiteral("flight.windAloft[%1].altitudeM: must be above %2 m (the layer below) and at "
                                         "most 30000 m (got %3)")
                              .arg(i)
                              .arg(g6(below), g6(layer.altitudeM)));
        if (!finiteWithin(layer.speedMS, -80.0, 80.0))
            errors.append(QStringLiteral("flight.windAloft[%1].speedMS: must be from -80 to 80 m/s (got %2)")
                              .arg(i)
                              .arg(g6(layer.speedMS)));
        // NaN passes as a direction that was not given; the launch and surface wind bearings below
        // have no such exception.
        if (!std::isnan(layer.directionDeg) && !isBearing(layer.directionDeg))
            errors.append(QStringLiteral("flight.windAloft[%1].directionDeg: must be a bearing from 0 to 360 degrees "
                                         "(got %2)")
                              .arg(i)
                              .arg(g6(layer.directionDeg)));
        // Remembers whether a layer has any wind, negative speeds included, for the rail check
        // further down.
        windAloft = windAloft || layer.speedMS != 0.0;
    }
    const struct {
        const char* key;
        double value;
    } bearings[] = {{"windDirectionDeg", in.windDirectionDeg}, {"launchAzimuthDeg", in.launchAzimuthDeg}};
    for (const auto& b : bearings) {
        if (!isBearing(b.value))
            errors.append(QStringLiteral("flight.%1: must be a bearing from 0 to 360 degrees (got %2)")
                              .arg(QLatin1String(b.key), g6(b.value)));
    }
    if (!finiteWithin(in.launchAltitudeM, -500.0, 10000.0))
        errors.append(QStringLiteral("flight.launchAltitudeM: must be from -500 m to 10000 m above mean sea level (got %1)")
                          .arg(g6(in.launchAltitudeM)));
    if (!finiteWithin(in.launchAngleDeg, -30.0, 30.0))
        errors.append(QStringLiteral("flight.launchAngleDeg: must be from -30 to 30 degrees from the vertical (got %1)")
                          .arg(g6(in.launchAngleDeg)));
    // A rail of zero length is accepted only for a vertical launch with no wind at the surface or
    // aloft. Without a rail, nothing would hold the vehicle's direction while it is slow.
    if (!finiteNotNegative(in.railLengthM))
        errors.append(
            QStringLiteral("flight.railLengthM: must be a finite number >= 0 m (got %1)").arg(g6(in.railLengthM)));
    else if (in.railLengthM == 0.0 && (in.windSpeedMS != 0.0 || windAloft || in.launchAngleDeg != 0.0))
        errors.append(QStringLiteral("flight.railLengthM: a rail length is needed with wind or a launch angle"));

    const struct {
        const char* diameterKey;
        double diameter;
        const char* coefficientKey;
        double coefficient;
        const char* canopy;
    } canopies[] = {
        {"parachuteDiameterM", in.parachuteDiameterM, "parachuteDragCoefficient", in.parachuteDragCoefficient,
         "a parachute"},
        {"drogueDiameterM", in.drogueDiameterM, "drogueDragCoefficient", in.drogueDragCoefficient, "a drogue"},
    };
    for (const auto& c : canopies) {
        // A coefficient is checked only when its canopy has a diameter, so a leftover coefficient
        // with diameter 0 is ignored. A diameter of 1.2 m with coefficient 0 is refused.
        if (!finiteNotNegative(c.diameter))
            errors.append(QStringLiteral("flight.%1: must be a finite number >= 0 m (got %2)")
                              .arg(QLatin1String(c.diameterKey), g6(c.diameter)));
        else if (c.diameter > 0.0 && !(std::isfinite(c.coefficient) && c.coefficient > 0.0))
            errors.append(QStringLiteral("flight.%1: %2 needs a drag coefficient > 0 (got %3)")
                              .arg(QLatin1String(c.coefficientKey), QLatin1String(c.canopy), g6(c.coefficient)));
    }
    // A deploy height of 0 needs no parachute. The negated test also catches a NaN parachute
    // diameter, which then gives this message besides its own.
    if (!finiteNotNegative(in.mainDeployAltitudeM))
        errors.append(QStringLiteral("flight.mainDeployAltitudeM: must be a finite number >= 0 m (got %1)")
                          .arg(g6(in.mainDeployAltitudeM)));
    else if (in.mainDeployAltitudeM > 0.0 && !(in.parachuteDiameterM > 0.0))
        errors.append(QStringLiteral("flight.mainDeployAltitudeM: a deploy height is given but no main parachute"));
}

}  // namespace thlm
