#pragma once

// The built vehicle: the project's editable vehicle checked input by input, laid out along its
// length, measured, given its lumped masses and the motor (a motor file, or the designed solid or
// hybrid grain with its nozzle and a hybrid's tank). Every later vehicle computation starts here.
// Stations are metres aft of the nose tip.

#include "motors/solid/port_table.h"
#include "project/burn_history.h"
#include "project/motor_file_data.h"
#include "project/project_data.h"
#include "project/vehicle_result.h"
#include "vehicle/vehicle_geometry.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace thlm {

// One propellant piece along the vehicle.
struct GrainPiece {
    double startM = 0.0;  // forward face
    double endM = 0.0;    // aft face
    double outerRadiusM = 0.0;
    double coreRadiusM = 0.0;  // a non-circular port: the radius of a circle of its initial area
    // The burn-back of a non-circular port whose core burns; null otherwise.
    std::shared_ptr<const SolidPortTable> portTable;
    bool coreBurning = false;
    bool forwardEndBurning = false;
    bool aftEndBurning = false;
};

struct VehicleGeometry {
    QList<VehicleSection> sections;  // the nose first, then the body sections forward to aft
    QList<VehicleFinPlaced> fins;
    double lengthM = 0.0;
    double referenceDiameterM = 0.0;  // twice the largest body radius
    double referenceAreaM2 = 0.0;
    double baseRadiusM = 0.0;
    double bodyWettedAreaM2 = 0.0;
    double finWettedAreaM2 = 0.0;  // both faces of every fin
    double finenessRatio = 0.0;
    double surfaceRoughnessM = 0.0;
    double launchGuideAreaM2 = 0.0;  // effective frontal area of all guides
    // The accepted CFD tables; empty when none was solved for this shape.
    std::vector<double> pressureDragMach;
    std::vector<double> pressureDragCd;
    VehicleAeroTable aeroTable;
    double forwardFaceRadiusM = 0.0;  // an open blunt face ahead; 0 for a vehicle with a nose
};

struct VehicleBuild {
    bool ok = false;
    QList<QString> errors;    // any entry makes the build unusable
    QList<QString> warnings;  // "HEADLINE — explanation"
    VehicleGeometry geometry;
    QList<MassPoint> massPoints;              // every mass above 0
    std::vector<double> massPointInertiasKgM2;  // each point's own pitch inertia about its station
    bool hasMotor = false;
    QString stageLabel;  // "", "Booster" or "Sustainer"
    bool hybrid = false;
    double motorRadiusM = 0.0;
    double motorForwardM = 0.0;
    double grainAftM = 0.0;
    double throatM = 0.0;
    double throatRadiusM = 0.0;
    double nozzleExitM = 0.0;
    double exitRadiusM = 0.0;
    QList<GrainPiece> grainPieces;
    bool hasTank = false;
    double tankForwardM = 0.0;
    double tankAftM = 0.0;
    double tankRadiusM = 0.0;
    double motorDryMassKg = 0.0;
    double motorDryCgM = 0.0;
    double tankDryMassKg = 0.0;
    bool usesMotorFile = false;
    MotorFileData motorFile;
    std::shared_ptr<const BurnHistory> motorFileBurn;  // null for a designed motor
    VehicleLaunchGuides launchGuides;
};

// Pure; every problem becomes a sentence in errors or warnings. After an input error nothing but
// the errors is filled.
VehicleBuild buildVehicle(const ProjectData& project);

// The body radius at a station over the built sections; the tip radius ahead of the tip, the last
// aft radius beyond the tail, 0 without sections.
double vehicleRadiusAt(const VehicleGeometry& geometry, double stationM);

// Appends a mass point when its mass is above 0, with the own inertia m (k² + (xRef − x)²), or
// m k² when k² is not above 0.
void appendMassPoint(VehicleBuild& build, const QString& name, double massKg, double stationM, double k2,
                     double referenceM);

// A motor point's name: the base name, or the stage label, a blank and the base name with its
// first letter in lower case.
QString stageMassName(const QString& stageLabel, const QString& baseName);

}  // namespace thlm
