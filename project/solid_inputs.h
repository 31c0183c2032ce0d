#pragma once

// The solid motor inputs of a project: the member solid of ProjectData and the JSON object "solid".

#include "project/solid_propellant.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QString>

namespace thlm {

struct ProjectData;

// Keys "circular", "star", "finocyl", "moon", "custom".
enum class SolidPortKind : qint32 { Circular = 0, Star = 1, Finocyl = 2, Moon = 3, Custom = 4 };

// Any value outside 1 to 4 gives "circular".
QString solidPortKindKey(SolidPortKind kind);
// Exact and case-sensitive; on no match returns false and leaves kind untouched.
bool solidPortKindFromKey(const QString& key, SolidPortKind& kind);

// One row of identical grain segments.
struct SolidGrainSegment {
    double outerDiameterM = 0.0;
    double coreDiameterM = 0.0;
    double lengthM = 0.0;
    qint32 count = 1;  // 1 to 1,000,000
    bool coreBurning = true;
    bool forwardEndBurning = true;
    bool aftEndBurning = true;
    SolidPortKind port = SolidPortKind::Circular;
    qint32 portPoints = 0;  // star points or fins, 0 to 1000
    double portTipDiameterM = 0.0;
    double finWidthM = 0.0;
    bool slotsThrough = false;
    double coreOffsetM = 0.0;
    QList<QPointF> portPolygonM;  // outline of a custom port
};

// True only for a finocyl port whose slots run through to the case.
bool solidPortSlotsThrough(const SolidGrainSegment& segment);

struct SolidSizingTargets {
    double totalImpulseNs = 0.0;
    double burnTimeS = 0.0;
    double maxChamberPressurePa = 0.0;
    double grainOuterDiameterM = 0.0;
};

// The motor case and its strength data, JSON "solid.case".
struct MotorCaseInputs {
    double wallThicknessM = 0.0;
    double innerDiameterM = 0.0;  // not above 0: the grain's outer diameter is used
    double yieldStrengthPa = 0.0;
    double ultimateStrengthPa = 0.0;
    double yieldFactor = 1.25;
    double ultimateFactor = 1.4;
    QString material;
};

// A case is described when its wall thickness or either strength is not 0 (NaN counts as not 0).
bool motorCaseDescribed(const MotorCaseInputs& motorCase);
QJsonObject motorCaseInputsToJson(const MotorCaseInputs& motorCase);
MotorCaseInputs motorCaseInputsFromJson(const QJsonObject& object, const QString& path,
                                        QList<QString>& problems);

struct SolidMotorInputs {
    SolidPropellant propellant;
    SolidSizingTargets sizing;
    QList<SolidGrainSegment> segments;
    double throatDiameterM = 0.0;
    double expansionRatio = 0.0;
    double cStarEfficiency = 1.0;
    double nozzleEfficiency = 1.0;
    double nozzleHalfAngleDeg = 15.0;
    double convergingAngleDeg = 45.0;
    double hardwareMassKg = 0.0;
    bool ignitionAndTailoff = false;
    MotorCaseInputs motorCase;
    QString importNote;
    // Problems found while the record was read; never written.
    QList<QString> problems;
};

// The "solid" object; problems are not written.
QJsonObject solidMotorInputsToJson(const SolidMotorInputs& inputs);

// Strict reader of the "solid" member's value, any JSON type; starts from the defaults and keeps
// every problem in the record's problems. Never throws.
SolidMotorInputs solidMotorInputsFromJson(const QJsonValue& value);

// The inputs a new solid project starts from: a two-segment KNSB BATES motor.
SolidMotorInputs exampleSolidMotorInputs();

// For a solid project, a top-level "ambientPressurePa" that is present but not a JSON number adds
// "ambientPressurePa: must be a number" to solid.problems. Nothing else changes.
void checkSolidSharedInputs(ProjectData& project, const QJsonObject& body);

}  // namespace thlm
