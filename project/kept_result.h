#pragma once

// A result the user kept inside the project (JSON array "keptResults"): a frozen copy of a solved
// solid-motor, hybrid-motor or vehicle-flight result with its provenance, outcome rows and curves.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <limits>

namespace thlm {

// One outcome row; value is in the SI unit of its quantity.
struct KeptRow {
    QString key;  // dotted, first part names the family: "flight.apogee", "motor.totalImpulse"
    QString group;
    QString label;
    QString quantity;
    double value = std::numeric_limits<double>::quiet_NaN();
    bool available = false;  // true only when value is finite
};

struct KeptResult {
    QString id;  // UUID, 36 lower-case characters without braces
    QString name;
    QString keptAtUtc;  // yyyy-MM-ddTHH:mm:ssZ
    QString appVersion;
    QString buildCommit;
    QString sourceDigest;
    QString sourceNote;
    QString engineType;  // "solid", "hybrid" or "vehicle_flight"
    QList<QString> motorsFlown;
    QString designedMotor;
    QString aeroBasis;
    QString flightBasis;
    bool flightSolved = false;
    QString flightTermination;
    QList<QString> warnings;
    QJsonObject inputs;
    QString solveKey;
    QList<KeptRow> rows;
    QString thrustBasis;
    QList<double> thrustTimeS;
    QList<double> thrustN;
    QList<double> chamberPressurePa;
    QList<double> flightTimeS;
    QList<double> altitudeM;

    // True when the motors flown, joined with spaces, contain "(motor file)".
    bool flownOnMotorFile() const;
};

// True for exactly the fourteen row quantities ("force", "impulse", ..., "regression_rate").
bool keptQuantityKnown(const QString& quantity);

// All twenty members, always; a value or curve point that is not finite is written as null.
QJsonObject keptResultToJson(const KeptResult& result);

// Strict reader of one "keptResults" element. out is first reset to the default. False, with one
// message in error, at the first fault; a value that is not an object gives "must be an object".
bool keptResultFromJson(const QJsonValue& value, KeptResult& out, QString& error);

}  // namespace thlm
