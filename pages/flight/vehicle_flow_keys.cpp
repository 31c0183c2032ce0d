/*
 * Joins the numbers a flow depends on into texts separated by bars. The keys build on each other:
 * the sweep key begins the 3-D key, which begins the flight run key, so a change in the fins or
 * the launch altitude makes all three differ.
 */
#include "pages/flight/vehicle_flow_keys.h"

#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/vehicle_inputs.h"

namespace thlm {

namespace {

QString fine(double value)
{
    // Changes beyond the 12th significant digit leave a key equal.
    return QString::number(value, 'g', 12);
}

}  // namespace

QString launchFlowKeyOf(const EngineSolveResult& result)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(fine(result.burn.burnTimeS), fine(result.burn.totalImpulseVacNS), fine(result.flight.apogee_m),
             fine(result.flight.liftoff_mass_kg));
}

QString bodyFlowKeyOf(const ProjectData& solved)
{
    return vehicleBodyKey(solved.flight.vehicle) +
           QStringLiteral("|%1").arg(QString::number(solved.flight.launchAltitudeM, 'g', 6));
}

QString body3dSweepKeyOf(const ProjectData& solved)
{
    return vehicleShapeKey(solved.flight.vehicle) +
           QStringLiteral("|%1").arg(QString::number(solved.flight.launchAltitudeM, 'g', 6));
}

QString body3dKeyOf(const ProjectData& solved, const EngineSolveResult& result, bool jetOn, long motorSolveCount)
{
    // Without the jet the motor's solve count stays out of the key, so solving the motor again
    // does not by itself outdate the flow. With it, each new count gives a new key even at the
    // same burn instant.
    QString jet = QStringLiteral("no jet");
    if (jetOn) {
        const int instant = solved.engineType == EngineType::Hybrid ? result.hybrid.operatingPoint.flowInstantIndex
                                                                    : result.solid.operatingPoint.flowInstantIndex;
        jet = QStringLiteral("jet%1, motor solve %2").arg(instant).arg(motorSolveCount);
    }
    return body3dSweepKeyOf(solved) + QStringLiteral("|%1|%2").arg(fine(result.flight.vehicle.cg_liftoff_m), jet);
}

QString flightRunKeyOf(const QString& body3dKey, const EngineSolveResult& result)
{
    const FlightResult& f = result.flight;
    return body3dKey + QStringLiteral("|%1|%2|%3|%4")
                           .arg(fine(f.apogee_m), fine(f.apogee_time_s), fine(f.max_mach),
                                fine(f.max_angle_of_attack_deg));
}

}  // namespace thlm
