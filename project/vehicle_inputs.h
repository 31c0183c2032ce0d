#pragma once

// The vehicle built from parts, inside the flight inputs: JSON object "flight"."vehicle".

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QString>

namespace thlm {

// Keys "conical", "tangent_ogive", "elliptical", "parabolic", "von_karman".
enum class NoseShape : qint32 { Conical = 0, TangentOgive = 1, Elliptical = 2, Parabolic = 3, VonKarman = 4 };

// Keys "square", "rounded", "airfoil".
enum class FinEdge : qint32 { Square = 0, Rounded = 1, Airfoil = 2 };

// Keys "none", "lug", "button".
enum class LaunchGuideKind : qint32 { None = 0, Lug = 1, Button = 2 };

// A value outside the enumeration gives "tangent_ogive", "rounded" and "none" respectively. The
// FromString functions match a key exactly; on no match they return false and leave out untouched.
QString noseShapeToString(NoseShape shape);
bool noseShapeFromString(const QString& key, NoseShape& out);
QString finEdgeToString(FinEdge edge);
bool finEdgeFromString(const QString& key, FinEdge& out);
QString launchGuideKindToString(LaunchGuideKind kind);
bool launchGuideKindFromString(const QString& key, LaunchGuideKind& out);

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
    double shearModulusPa = 0.0;  // 0: no flutter check
    QString shearModulusSource;
    // A polygon that replaces the trapezoid: x aft from the root leading edge, y outward from the
    // body surface; empty for the trapezoid.
    QList<QPointF> outline;
};

struct VehicleMassItem {
    QString name;
    double massKg = 0.0;
    double stationM = 0.0;  // centre of gravity, aft from the nose tip
    double lengthM = 0.0;
};

// How the motor sits in the body.
struct VehicleMotorFit {
    double nozzleExitAftM = 0.0;  // aft of the body's aft end; negative inside the body
    double hardwareCgFromExitM = 0.0;
    double tankInnerDiameterM = 0.0;
    double tankLengthM = 0.0;
    double tankToGrainM = 0.0;
    double tankDryMassKg = 0.0;
    bool pressurantMassEntered = false;
};

struct VehicleLaunchGuides {
    LaunchGuideKind kind = LaunchGuideKind::None;
    qint32 count = 0;
    double outerDiameterM = 0.0;  // lug
    double innerDiameterM = 0.0;  // lug
    double lengthM = 0.0;         // lug
    double widthM = 0.0;          // button
    double heightM = 0.0;         // button
};

struct VehicleInputs {
    double bodyDiameterM = 0.0;
    VehicleNose nose;
    QList<VehicleBodySection> body;
    QList<VehicleFinSet> fins;
    QList<VehicleMassItem> masses;
    VehicleMotorFit motor;
    VehicleLaunchGuides launchGuides;
    double tubeWallThicknessM = 0.0;       // build drawings only
    double motorTubeOuterDiameterM = 0.0;  // build drawings only
    double surfaceRoughnessM = 0.0;        // 0: a smooth surface
    // Problems found while the vehicle was read; never written.
    QList<QString> problems;
};

QJsonObject vehicleInputsToJson(const VehicleInputs& vehicle);

// Strict reader of "flight.vehicle"; starts from the default vehicle and keeps every problem, with
// its dotted path, in the record's problems. Never throws.
VehicleInputs vehicleInputsFromJson(const QJsonValue& value);

}  // namespace thlm
