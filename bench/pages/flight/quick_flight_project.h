#pragma once

// The flight page benchmarks' project: a quick 0.6 kg vehicle on a small H motor file, which
// solves on its own.

#include "project/project_data.h"

namespace thlm::bench {

inline ProjectData quickFlightProject()
{
    ProjectData p;
    p.engineType = EngineType::Solid;
    p.projectPurpose = ProjectPurpose::VehicleFlight;
    p.flight.vehicleMassKg = 0.6;
    p.flight.bodyDiameterM = 0.04;
    p.flight.dragCoefficient = 0.5;
    p.flight.motorSource = FlightMotorSource::File;
    p.flight.motorFile.name = QStringLiteral("TEST-H");
    p.flight.motorFile.diameterM = 0.029;
    p.flight.motorFile.lengthM = 0.2;
    p.flight.motorFile.propellantMassKg = 0.11;
    p.flight.motorFile.loadedMassKg = 0.2;
    p.flight.motorFile.timeS = {0, 0.05, 0.3, 1.0, 1.2, 1.3};
    p.flight.motorFile.thrustN = {0, 180, 200, 160, 40, 0};
    return p;
}

} // namespace thlm::bench
