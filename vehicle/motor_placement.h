#pragma once

// Where the motor sits in a built vehicle: the designed grain with its nozzle (and a hybrid's
// oxidizer tank) or a motor file, stacked forward from the nozzle exit.

#include "project/project_data.h"
#include "vehicle/vehicle_build.h"

#include <QList>

namespace thlm {

// The designed motor's own layout, stations from the grain's forward face.
struct DesignedMotorLayout {
    QList<GrainPiece> pieces;  // at most 200
    double grainLengthM = 0.0;
    double largestRadiusM = 0.0;  // the largest grain outer radius
    double throatRadiusM = 0.0;
    double exitRadiusM = 0.0;
    double convergingLengthM = 0.0;
    double divergingLengthM = 0.0;
};

// The solid or hybrid motor of the project's engine type; no pieces for any other type.
DesignedMotorLayout designedMotorLayout(const ProjectData& project);

// Places the flight's motor file or the designed motor into a build whose geometry is laid out,
// adding its mass points, errors and warnings.
void placeMotor(const ProjectData& project, VehicleBuild& build);

}  // namespace thlm
