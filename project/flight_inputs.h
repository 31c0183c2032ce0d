#pragma once

// The flight inputs of a project: the member flight of ProjectData and the JSON object "flight".

#include "project/motor_file_data.h"
#include "project/vehicle_inputs.h"
#include "project/wind_tunnel_study.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <limits>

namespace thlm {

struct WindAloftLayer {
    double altitudeM = 0.0;  // above the site
    double speedMS = 0.0;
    // Bearing the wind blows from; NaN when not given, and then the surface direction applies.
    double directionDeg = std::numeric_limits<double>::quiet_NaN();
};

// JSON "motorSource": "project" flies the motor the project solved, "file" flies motorFile.
enum class FlightMotorSource : qint32 { Project = 0, File = 1 };

struct DispersionSpreads {
    double windSpeedMS = 0.0;
    double windDirectionDeg = 0.0;
    double thrustPercent = 0.0;
    double dragPercent = 0.0;
    double massPercent = 0.0;
    double railAngleDeg = 0.0;
    qint32 flights = 100;
};

struct Stage2Inputs {
    bool enabled = false;
    qint32 sustainerBodySections = 0;  // body sections, from the nose, that fly on as the sustainer
    MotorFileData motor;
    double separationDelayS = 0.0;
    double ignitionDelayS = 0.0;
    double nozzleExitAftM = 0.0;
    double boosterParachuteDiameterM = 0.0;
    double boosterParachuteDragCoefficient = 0.0;
    double boosterDrogueDiameterM = 0.0;
    double boosterDrogueDragCoefficient = 0.0;
    double boosterMainDeployAltitudeM = 0.0;
};

struct FlightInputs {
    // The quick vehicle.
    double vehicleMassKg = 0.0;
    double bodyDiameterM = 0.0;
    double dragCoefficient = 0.0;
    double launchAltitudeM = 0.0;
    double railLengthM = 0.0;
    double parachuteDiameterM = 0.0;
    double parachuteDragCoefficient = 0.0;
    double drogueDiameterM = 0.0;
    double drogueDragCoefficient = 0.0;
    double mainDeployAltitudeM = 0.0;
    double windSpeedMS = 0.0;
    double windDirectionDeg = 270.0;
    QList<WindAloftLayer> windAloft;
    double launchAngleDeg = 0.0;
    double launchAzimuthDeg = 90.0;
    FlightMotorSource motorSource = FlightMotorSource::Project;
    DispersionSpreads dispersion;
    MotorFileData motorFile;
    Stage2Inputs stage2;
    VehicleInputs vehicle;        // the built vehicle; when not empty, it is the one that flies
    VehicleInputs parkedVehicle;  // a built vehicle set aside while the quick vehicle is used
    QList<WindTunnelStudy> windTunnelStudies;
    // Problems found while the record was read; never written.
    QList<QString> problems;
    QString stageLabel;  // never stored
};

// A vehicle with no body diameter, no nose length and no body sections, fins or masses.
bool vehicleIsEmpty(const VehicleInputs& vehicle);

// The "flight" object; "stage2" only when the second stage is in use; problems are not written.
QJsonObject flightInputsToJson(const FlightInputs& inputs);

// Strict reader of any JSON value; starts from the defaults. Its problems go to the record's
// problems, the vehicles' to their own lists. Never throws.
FlightInputs flightInputsFromJson(const QJsonValue& value);

}  // namespace thlm
