#include "export/reports/flown_motors.h"

#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

namespace {

bool motorFilePresent(const MotorFileData& file)
{
    return !file.timeS.empty();
}

}  // namespace

FlownMotorsReport reportFlownMotors(const ProjectData& project, const EngineSolveResult& result)
{
    FlownMotorsReport report;
    if (!result.flight.attempted)
        return report;
    const FlightInputs& flight = project.flight;
    const bool fileFlown = flight.motorSource == FlightMotorSource::File && motorFilePresent(flight.motorFile);
    report.designedMotorFlown = !fileFlown;
    const QString& designation = result.burn.motorDesignation;
    const QString firstMotor = fileFlown ? motorFileDisplayName(flight.motorFile) + QStringLiteral(" (motor file)")
                                         : QStringLiteral("this project's motor (%1)")
                                               .arg(designation.isEmpty() ? QStringLiteral("above class O") : designation);
    if (flight.stage2.enabled) {
        report.lines.append(QStringLiteral("Booster: ") + firstMotor);
        report.lines.append(QStringLiteral("Sustainer: ") +
                            (motorFilePresent(flight.stage2.motor)
                                 ? motorFileDisplayName(flight.stage2.motor) + QStringLiteral(" (motor file)")
                                 : QStringLiteral("no motor file chosen")));
    } else {
        report.lines.append(QStringLiteral("Flight motor: ") + firstMotor);
    }
    return report;
}

}  // namespace thlm
