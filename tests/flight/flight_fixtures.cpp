/*
 * Builds the projects that flight tests fly and runs the solve around them. A project is either
 * read from a resource compiled into the program or assembled around a motor curve. Its motor is
 * solved first, or skipped when the curve comes from a motor file, and that result record is then
 * handed to the flight solver, which writes the flight into the same record.
 */
#include "flight_fixtures.h"

#include "flight/flight_solve.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/project_json.h"

#include <QFile>
#include <QJsonDocument>

namespace thlm::test {

ProjectData exampleProject(const char* fileName)
{
    QFile file(QStringLiteral(":/examples/") + QString::fromUtf8(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

MotorFileData motorFileOf(std::vector<double> timeS, std::vector<double> thrustN, double propellantKg,
                          double loadedKg)
{
    MotorFileData file;
    file.format = QStringLiteral("eng");
    file.fileName = QStringLiteral("test.eng");
    file.name = QStringLiteral("T1");
    file.manufacturer = QStringLiteral("Test");
    file.diameterM = 0.029;
    file.lengthM = 0.2;
    file.propellantMassKg = propellantKg;
    file.loadedMassKg = loadedKg;
    file.timeS = std::move(timeS);
    file.thrustN = std::move(thrustN);
    return file;
}

ProjectData quickProject(const MotorFileData& motor, double vehicleMassKg, double diameterM, double dragCoefficient)
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.flight.motorSource = FlightMotorSource::File;
    project.flight.motorFile = motor;
    project.flight.vehicleMassKg = vehicleMassKg;
    project.flight.bodyDiameterM = diameterM;
    project.flight.dragCoefficient = dragCoefficient;
    return project;
}

EngineSolveResult motorSolveOf(const ProjectData& project)
{
    // The curve of a motor file travels inside the project, so an empty result is enough here.
    if (project.flight.motorSource == FlightMotorSource::File)
        return EngineSolveResult{};
    if (project.engineType == EngineType::Hybrid)
        return solveHybridMotor(project);
    // Any engine type other than Hybrid ends up here, not just Solid.
    return solveSolidMotor(project);
}

CountedFlight flyCounted(const ProjectData& project)
{
    EngineSolveResult result = motorSolveOf(project);
    CountedFlight flown;
    solveFlight(project, result, FlightVariation{}, flown.stats);
    // Copied only after solveFlight has filled it in; the counts went straight into flown.stats.
    flown.flight = result.flight;
    return flown;
}

}  // namespace thlm::test
