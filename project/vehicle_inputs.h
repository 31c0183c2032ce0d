#pragma once

// The vehicle built from parts, inside the flight inputs: JSON object "flight"."vehicle".

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace thlm {

// Keys "conical", "tangent_ogive", "elliptical", "parabolic", "von_karman".
enum class NoseShape : qint32 { Conical = 0, TangentOgive = 1, Elliptical = 2, Parabolic = 3, VonKarman = 4 };

// Keys "square", "rounded", "airfoil".
enum class FinEdge : qint32 { Square = 0, Rounded = 1, Airfoil = 2 };

// A value outside the enumeration gives "tangent_ogive".
QString noseShapeToString(NoseShape shape);
// A value outside the enumeration gives "rounded".
QString finEdgeToString(FinEdge edge);

struct VehicleNose {
    NoseShape shape = NoseShape::TangentOgive;
    double lengthM = 0.0;
    double massKg = 0.0;
    double cgFromTipM = 0.0;  // 0: the centroid of the nose's shell
};

struct VehicleBodySection {
    QString name;
    double lengthM = 0.0;
    double aftDiameterM = 0.0;  // 0: a tube of the diameter ahead
    double massKg = 0.0;
};

struct VehicleFinSet {
    qint32 count = 0;
    double rootChordM = 0.0;
    double tipChordM = 0.0;
    double spanM = 0.0;
    double sweepM = 0.0;
    double thicknessM = 0.0;
    FinEdge edge = FinEdge::Rounded;
    double aftOffsetM = 0.0;
    double massKg = 0.0;
};

struct VehicleMassItem {
    QString name;
    double massKg = 0.0;
    double stationM = 0.0;  // centre of gravity, aft from the nose tip
    double lengthM = 0.0;
};

struct VehicleInputs {
    double bodyDiameterM = 0.0;
    VehicleNose nose;
    QList<VehicleBodySection> body;
    QList<VehicleFinSet> fins;
    QList<VehicleMassItem> masses;
    // Problems found while the vehicle was read; never written.
    QList<QString> problems;
};

QJsonObject vehicleInputsToJson(const VehicleInputs& vehicle);

// Strict reader of "flight.vehicle"; starts from the default vehicle and keeps every problem, with
// its dotted path, in the record's problems. Never throws.
VehicleInputs vehicleInputsFromJson(const QJsonValue& value);

}  // namespace thlm
