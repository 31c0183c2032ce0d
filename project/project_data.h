#pragma once

// Every input of one project in a single plain value. The default value is one complete, solvable
// liquid engine, the reference case "Apollo LMAE Reference Case"; a new project is this value and
// both project readers start from it.
//
// Values are SI; the unit stands in the name's suffix (Pa, M = metres, K, Deg, KgS, N, S). The
// problem lists are filled only by the readers and never written to JSON.

#include "project/flight_inputs.h"
#include "project/hybrid_inputs.h"
#include "project/kept_result.h"
#include "project/project_keys.h"
#include "project/solid_inputs.h"

#include <QJsonValue>
#include <QList>
#include <QString>

namespace thlm {

// The mass-budget inputs, written under the flat keys "massBudget.<field>".
struct MassBudgetInputs {
    QString tankMaterial = QStringLiteral("Al2219");  // "Al2219", "Ti6Al4V", "SS316L" or "CFRP"
    bool tankSpherical = true;  // false: cylinders of length-to-diameter 2
    double safetyFactor = 1.5;
    double fittingFactor = 1.2;
    double engineRegressionMultiplier = 1.0;
    double feedHardwareFraction = 0.25;  // of the engine dry mass
    double massMarginFraction = 0.1;
};

struct ProjectData {
    // Identity and purpose
    QString projectName = QStringLiteral("Apollo LMAE Reference Case");
    QString customer;
    QString notes;
    EngineType engineType = EngineType::Liquid;
    ProjectPurpose projectPurpose = ProjectPurpose::MotorDesign;
    QList<QString> problems;  // problems of the body's own members, found while reading
    // The "engineType" value exactly as read when it was not one of the three keys; undefined
    // whenever engineType is not Unrecognized.
    QJsonValue engineTypeAsRead = QJsonValue(QJsonValue::Undefined);

    // Liquid solve controls
    SolveMode solveMode = SolveMode::FirstPass;
    SizingMode sizingMode = SizingMode::TargetThrust;
    double coupledRelaxationFactor = 0.4;
    qint32 coupledMaxIterations = 200;

    // Propellants and operating point
    QString oxidizer = QStringLiteral("NTO");
    QString fuel = QStringLiteral("Aerozine50");
    double mixtureRatio = 1.6;
    double chamberPressurePa = 841160.3898;
    double ambientPressurePa = 101325.0;
    double expansionRatio = 45.6;
    VacuumExpansionStrategy vacuumExpansionStrategy = VacuumExpansionStrategy::MaxExpansionRatio;
    double vacuumMaxExpansionRatio = 200.0;
    double vacuumMaxExitDiameterM = 1.0;
    double vacuumMaxNozzleLengthM = 2.0;
    double vacuumMinExitPressurePa = 500.0;
    double vacuumDesignExpansionRatio = 100.0;

    // Thermochemistry and efficiencies
    ThermoModelSelection thermoModelSelection = ThermoModelSelection::Auto;
    NozzleFlowMode nozzleFlowMode = NozzleFlowMode::Frozen;
    double combustionEfficiency = 0.96;
    double nozzleEfficiency = 0.98;

    // Feed pressure budget and feed boundary
    double feedTankPressurePa = 1650000.0;
    double injectorPressureDropFraction = 0.2;
    double lineLossFraction = 0.08;
    double valveLossFraction = 0.04;
    double tankMarginFraction = 0.05;
    CoupledThermoFidelity coupledThermoFidelity = CoupledThermoFidelity::HighFidelityEquilibrium;
    FeedBoundaryMode feedBoundaryMode = FeedBoundaryMode::FixedInjectorDpFraction;
    double oxidizerInjectorDpFraction = 0.2;
    double fuelInjectorDpFraction = 0.2;
    double oxidizerInjectorInletPressurePa = 2400000.0;
    double fuelInjectorInletPressurePa = 2400000.0;
    double feedSupplyPressurePa = 3000000.0;
    double feedSupplyLineLossFraction = 0.08;   // a screening estimate, not a solved line drop
    double feedSupplyValveLossFraction = 0.04;  // a screening estimate

    // Chamber and nozzle geometry
    double characteristicLengthM = 0.8;
    double contractionRatio = 2.7;
    double chamberLengthToDiameter = 1.1;  // 0 disables the minimum
    NozzleContourType nozzleContourType = NozzleContourType::Bell;
    double convergingAngleDeg = 45.0;
    double nozzleHalfAngleDeg = 15.0;
    double bellExitAngleDeg = 8.0;
    double bellLengthFraction = 0.8;

    // Regenerative and film cooling, propellant inlet temperatures
    bool regenCoolingEnabled = true;
    QString regenCoolantSource = QStringLiteral("fuel");    // "fuel" or "oxidizer"
    QString wallMaterial = QStringLiteral("Inconel625");    // "Inconel625", "316SS" or "CuCrZr"
    double hotWallThicknessM = 0.0015;
    double channelWidthM = 0.002;
    double channelDepthM = 0.0025;
    double landWidthM = 0.001;
    double jacketThicknessM = 0.0015;
    qint32 channelCount = 48;
    double coolantInletTempK = 293.15;
    double oxidizerInletTempK = 293.15;
    double fuelInletTempK = 293.15;
    bool filmCoolingEnabled = false;
    double filmCoolingFuelFraction = 0.05;
    double filmCoolingInletTempK = 293.15;

    // Injector
    double dischargeCoefficient = 0.8;
    double oxidizerDischargeCoefficient = 0.8;
    double fuelDischargeCoefficient = 0.8;
    double injectorFaceDiameterM = 0.0;  // 0 when not given
    InjectorPattern injectorPattern = InjectorPattern::UnlikeDoublet;
    qint32 oxidizerOrificeCount = 16;
    qint32 fuelOrificeCount = 16;
    double oxidizerOrificeDiameterM = 0.0016;
    double fuelOrificeDiameterM = 0.0014;
    double oxidizerJetAngleDeg = 30.0;
    double fuelJetAngleDeg = 30.0;
    double impingementDistanceM = 0.006;
    double injectorLengthToDiameter = 4.0;

    // Sizing targets
    double targetThrustN = 15568.0;
    double knownTotalMassFlowKgS = 5.17;
    double knownThroatDiameterM = 0.092;

    // Feed system and pressurization
    FeedSystemType feedSystemType = FeedSystemType::Regulated;
    double burnDurationS = 30.0;
    double blowdownUllageFraction = 0.2;
    double blowdownPolytropicIndex = 1.2;
    QString blowdownPressurantGas = QStringLiteral("GN2");  // "GN2" or "He"
    double blowdownUllageTempK = 293.15;
    QString regulatedPressurantGas = QStringLiteral("He");  // "GN2" or "He"
    double regulatedBottlePressPa = 30000000.0;
    double regulatedBottleTempK = 293.15;
    double regulatedUllageFraction = 0.03;
    // "GasGenerator", "Expander", "StagedCombustion" or "Electric"
    QString pumpFedCycle = QStringLiteral("GasGenerator");
    double pumpInletPressPa = 300000.0;
    double turbopumpEfficiency = 0.65;

    MassBudgetInputs massBudget;

    // Nested inputs and kept results
    SolidMotorInputs solid;
    HybridMotorInputs hybrid;
    FlightInputs flight;
    QList<KeptResult> keptResults;     // in the order kept
    QList<QString> keptResultProblems;  // one sentence per "keptResults" entry left out
};

}  // namespace thlm
