#pragma once

// The mass, centre of gravity and pitch inertia of a built vehicle at a time of its motor's burn:
// the build's structure points plus the propellant where the burn has left it (a motor file's
// mass and centre-of-gravity columns, a solid grain burnt back by the web, a hybrid's fuel port and
// the oxidizer in its tank, split into liquid and vapour for a nitrous-oxide blowdown).

#include "project/solve_result.h"
#include "vehicle/vehicle_build.h"

#include <QList>

#include <vector>

namespace thlm {

struct VehicleMassState {
    double massKg = 0.0;  // the sum of the mass points
    double cgM = 0.0;     // 0 when there is no mass
    double propellantMassKg = 0.0;
    QList<GrainPiece> grainPieces;  // the propellant still present
    double liquidHeightM = 0.0;     // liquid oxidizer column; 0 unless a liquid split was made
    QList<MassPoint> massPoints;    // the build's points, then the propellant's
    std::vector<double> massPointInertiasKgM2;  // each point's own inertia about its station
    double pitchInertiaKgM2 = 0.0;              // about cgM
};

// `motor` is the project's motor solve, read only for a designed motor. Times outside the burn are
// clamped to it. Pure and thread-safe.
VehicleMassState vehicleMassAt(const VehicleBuild& build, const EngineSolveResult& motor, double timeS);

// The burn the propellant follows, as the flight flies it: the build's motor file's when it flies
// one, else the motor solve's.
const BurnHistory& vehicleBurn(const VehicleBuild& build, const EngineSolveResult& motor);

// The last time of that burn; 0 for an empty one.
double vehicleBurnEndS(const VehicleBuild& build, const EngineSolveResult& motor);

}  // namespace thlm
