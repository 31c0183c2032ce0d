/*
 * Fills a default solve result with fixed labels and the motor files to fly, without any
 * calculation.
 */
#include "project/vehicle_flight_result.h"

#include "project/project_data.h"

namespace thlm {

EngineSolveResult vehicleFlightResult(const ProjectData& project)
{
    EngineSolveResult result;
    result.summary.engineType = project.engineType;
    result.summary.mode = QString::fromLatin1(kVehicleFlightMode);
    result.summary.convergence.terminationReason = QStringLiteral("no_motor_designed");
    result.summary.convergence.failureDetail =
        QStringLiteral("Vehicle flight project: no motor is designed; the flight flies the motor file.");
    result.motorFlown = project.flight.motorFile;
    // With stage 2 disabled, sustainerMotorFlown keeps its default even when a stage 2 motor is
    // entered.
    if (project.flight.stage2.enabled)
        result.sustainerMotorFlown = project.flight.stage2.motor;
    return result;
}

}  // namespace thlm
