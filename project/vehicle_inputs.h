#pragma once

// The vehicle built from parts, inside the flight inputs: JSON object "flight"."vehicle".

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QString>

#include <vector>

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
QString noseShapeLabel(NoseShape shape);
bool noseShapeFromString(const QString& key, NoseShape& out);
QString finEdgeToString(FinEdge edge);
QString finEdgeLabel(FinEdge edge);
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

// Body pressure drag from an axisymmetric flow solve; present when mach holds at least two values.
struct VehiclePressureDragTable {
    std::vector<double> mach;  // positive, strictly increasing
    std::vector<double> cd;    // one per Mach number
    QString source;
    QString bodyKey;  // vehicleBodyKey of the vehicle it was solved for
};

// Normal force, centre of pressure and damping from a sweep of 3-D solves: nm Mach numbers by na
// angles of attack, the value of Mach i and angle j at index i * na + j. Zero angle is implied.
struct VehicleAeroTable {
    std::vector<double> mach;      // positive, strictly increasing, at least 2
    std::vector<double> alphaDeg;  // positive, strictly increasing, at least 1
    std::vector<double> cn;
    std::vector<double> xcpM;    // stations aft of the nose tip
    std::vector<double> caBody;  // empty or nm * na values
    std::vector<double> cmq;     // per q d / (2 V), one per Mach number, about dampingReferenceXM
    std::vector<double> cnq;
    double dampingReferenceXM = 0.0;
    bool viscous = false;
    QString source;
    QString shapeKey;  // vehicleShapeKey of the vehicle it was solved for

    // True when the table cannot be used: too few Mach numbers or angles, or cn or xcpM not of
    // nm * na values.
    bool isEmpty() const;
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
    VehiclePressureDragTable bodyPressureDrag;
    VehicleAeroTable aeroTable;
    // Problems found while the vehicle was read, each a sentence that starts with its dotted path;
    // never written. The build starts its own error list with them.
    QList<QString> problems;
};

// The body of revolution an axisymmetric flow depends on: "shape|noseLength|bodyDiameter" and
// "|length:aftDiameter" per section, every length as %.12g in the C locale.
QString vehicleBodyKey(const VehicleInputs& vehicle);
// The outer shape a 3-D flow depends on: the body key and, per fin set, its sizes and outline.
QString vehicleShapeKey(const VehicleInputs& vehicle);

QJsonObject vehicleInputsToJson(const VehicleInputs& vehicle);

// Strict reader of "flight.vehicle"; starts from the default vehicle and keeps every problem, with
// its dotted path, in the record's problems. Never throws.
VehicleInputs vehicleInputsFromJson(const QJsonValue& value);

}  // namespace thlm
