#pragma once

// The hybrid motor inputs of a project: the member hybrid of ProjectData and the JSON object
// "hybrid".

#include "project/regression_law.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace thlm {

struct ProjectData;

// Keys "prescribed_flow", "nitrous_blowdown", "regulated_gas", "pressurized_liquid".
enum class HybridFeedMode : qint32 {
    PrescribedFlow = 0,
    NitrousBlowdown = 1,
    RegulatedGas = 2,
    PressurizedLiquid = 3,
};

// "prescribed_flow" for PrescribedFlow and for any value outside the enumeration.
QString hybridFeedModeToString(HybridFeedMode mode);
// Exact and case-sensitive; on no match returns false and leaves out unchanged.
bool hybridFeedModeFromString(const QString& key, HybridFeedMode& out);

struct HybridFeedInputs {
    HybridFeedMode mode = HybridFeedMode::PrescribedFlow;
    double tankVolumeM3 = 0.0;
    double tankLiquidFraction = 0.0;
    double tankTemperatureK = 0.0;
    double injectorDischargeCoefficient = 0.0;
    double injectorOrificeDiameterM = 0.0;
    qint32 injectorOrificeCount = 0;
    double supplyPressurePa = 0.0;
    double supplyTemperatureK = 0.0;
};

struct HybridSizingTargets {
    double thrustN = 0.0;
    double burnTimeS = 0.0;
    double chamberPressurePa = 0.0;
    double mixtureRatio = 0.0;
    double grainOuterDiameterM = 0.0;
};

struct HybridMotorInputs {
    QString oxidizer = QStringLiteral("N2O");
    QString fuel = QStringLiteral("HTPB");
    double fuelDensityKgM3 = 0.0;  // 0: the built-in fuel's density
    QString fuelDensitySource;
    RegressionLaw regressionLaw;
    HybridSizingTargets sizing;
    HybridFeedInputs feed;
    double oxidizerMassFlowKgS = 0.0;
    double burnTimeS = 0.0;
    double grainOuterDiameterM = 0.0;
    double portDiameterM = 0.0;
    double grainLengthM = 0.0;
    double throatDiameterM = 0.0;
    double expansionRatio = 0.0;
    double cStarEfficiency = 1.0;
    double nozzleEfficiency = 1.0;
    double nozzleHalfAngleDeg = 15.0;
    double convergingAngleDeg = 45.0;
    double hardwareMassKg = 0.0;
    bool ignitionAndTailoff = false;
    double prePostChamberVolumeM3 = 0.0;
    // Problems found while the record was read; never written.
    QList<QString> problems;
};

// The "hybrid" object; problems are not written.
QJsonObject hybridMotorInputsToJson(const HybridMotorInputs& inputs);

// Strict reader of any JSON value; starts from the defaults and keeps every problem in the record's
// problems. Never throws.
HybridMotorInputs hybridMotorInputsFromJson(const QJsonValue& value);

// For a hybrid project, a top-level "ambientPressurePa" that is present but not a JSON number adds
// "ambientPressurePa: must be a number" to hybrid.problems. Nothing else changes.
void checkHybridSharedInputs(ProjectData& project, const QJsonObject& body);

// The inputs a project gets when it turns hybrid: a small nitrous-oxide and HTPB motor with a
// prescribed oxidizer flow.
HybridMotorInputs exampleHybridMotorInputs();

}  // namespace thlm
