#pragma once

// One kept 3-D wind-tunnel solve of the vehicle: an element of "flight"."windTunnelStudies". It
// records the conditions of the solve, its coefficients and convergence, the build that made it,
// optionally the vehicle it was solved on, its mesh and flow settings and its convergence history.
// Reading checks shapes and types only; no value is checked against a range.

#include "project/aero3d_settings.h"
#include "project/vehicle_inputs.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <vector>

namespace thlm {

// Iteration numbers and update RMS values, index by index; kept whole or not at all.
struct WindTunnelHistory {
    std::vector<qint32> iteration;
    std::vector<double> updateRms;
};

struct WindTunnelStudy {
    QString id;
    QString name;
    QString shapeKey;
    double mach = 0.0;
    double alphaDeg = 0.0;
    QString model;  // "inviscid", "laminar" or "turbulent"
    double pressurePa = 0.0;
    double temperatureK = 0.0;
    double momentReferenceXM = 0.0;
    bool sting = false;
    qint64 cells = 0;
    QString mesh;
    bool converged = false;
    qint32 iterations = 0;
    double updateRms = 0.0;
    double cn = 0.0;
    double ca = 0.0;
    double caFriction = 0.0;
    double cm = 0.0;
    double xcpM = 0.0;  // NaN when the solve gave no centre of pressure
    double referenceAreaM2 = 0.0;
    double referenceLengthM = 0.0;
    QString limits;
    QString solvedAtUtc;
    QString appVersion;
    QString buildCommit;
    QString sourceDigest;
    QString sourceNote;
    bool vehicleRecorded = false;  // vehicle holds the vehicle the study was solved on
    VehicleInputs vehicle;
    double launchAltitudeM = 0.0;
    bool settingsKnown = false;  // meshSettings and flowSettings hold the settings of the solve
    aero3d::MeshSettings meshSettings;
    aero3d::FlowSettings flowSettings;
    WindTunnelHistory history;
};

QJsonObject windTunnelStudyToJson(const WindTunnelStudy& study);

// Reads element `index` of the array. False, with "<path>: must be an object" appended, for a value
// that is not an object; otherwise true with every problem appended (a study with problems is
// kept). Never throws.
bool windTunnelStudyFromJson(const QJsonValue& value, qsizetype index, WindTunnelStudy& out,
                             QList<QString>& problems);

}  // namespace thlm
