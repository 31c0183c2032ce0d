#pragma once

// The enumerations of the project record and their stable lower_snake text keys, as stored in the
// project JSON body, in validation cases and as the item data of the page combo boxes.
//
// Keys are compared exactly and case-sensitively. FromKey maps any other text to the enumeration's
// fallback, which is also the default of its field in a new project; Key maps a stored value outside
// the enumeration to the fallback's key. Neither ever fails.

#include <QJsonValue>
#include <QString>

namespace thlm {

struct ProjectData;

enum class SolveMode : qint32 { FirstPass = 0, CoupledSteadyState = 1, TargetDriven = 2 };

enum class SizingMode : qint32 {
    TargetThrust = 0,
    TotalMassFlow = 1,
    InjectorGeometry = 2,
    ThroatDiameter = 3,
    FeedTankPressure = 4,
};

enum class ThermoModelSelection : qint32 {
    Auto = 0,
    TabulatedCea = 1,
    EnhancedFallback = 2,
    ChemicalEquilibrium = 3,
};

enum class NozzleFlowMode : qint32 { Frozen = 0, EquilibriumEstimate = 1 };

enum class VacuumExpansionStrategy : qint32 {
    MaxExpansionRatio = 0,
    MaxExitDiameter = 1,
    MaxNozzleLength = 2,
    MinExitPressure = 3,
    UserSpecifiedEps = 4,
};

enum class CoupledThermoFidelity : qint32 {
    HighFidelityEquilibrium = 0,
    FastApproximate = 1,
    EmbeddedTable = 2,
};

enum class FeedBoundaryMode : qint32 {
    FixedInjectorDpFraction = 0,
    FixedInjectorInletPressure = 1,
    FixedSupplyWithEstimatedLosses = 2,
};

enum class NozzleContourType : qint32 { Conical = 0, Bell = 1, Tic = 2 };

enum class InjectorPattern : qint32 {
    UnlikeDoublet = 0,
    OxFuelOxTriplet = 1,
    FuelOxFuelTriplet = 2,
    Showerhead = 3,
};

enum class FeedSystemType : qint32 { Blowdown = 0, Regulated = 1, PumpFed = 2 };

// Unrecognized is the type of a project whose "engineType" was anything but exactly one of the
// three keys; the value read is kept in ProjectData::engineTypeAsRead.
enum class EngineType : qint32 { Liquid = 0, Solid = 1, Hybrid = 2, Unrecognized = 3 };

// Keys "motor_design" and "vehicle_flight"; the project JSON body reads and writes them itself.
enum class ProjectPurpose : qint32 { MotorDesign = 0, VehicleFlight = 1 };

QString solveModeKey(SolveMode mode);
SolveMode solveModeFromKey(const QString& key);

QString sizingModeKey(SizingMode mode);
SizingMode sizingModeFromKey(const QString& key);

// FromKey also accepts the retired key "rocketcea_external" for ChemicalEquilibrium; it is never
// written.
QString thermoModelSelectionKey(ThermoModelSelection selection);
ThermoModelSelection thermoModelSelectionFromKey(const QString& key);

// No FromKey: a reader takes EquilibriumEstimate for exactly "equilibrium_estimate", else Frozen.
QString nozzleFlowModeKey(NozzleFlowMode mode);

QString vacuumExpansionStrategyKey(VacuumExpansionStrategy strategy);
VacuumExpansionStrategy vacuumExpansionStrategyFromKey(const QString& key);

QString coupledThermoFidelityKey(CoupledThermoFidelity fidelity);
CoupledThermoFidelity coupledThermoFidelityFromKey(const QString& key);

QString feedBoundaryModeKey(FeedBoundaryMode mode);
FeedBoundaryMode feedBoundaryModeFromKey(const QString& key);

QString nozzleContourTypeKey(NozzleContourType type);
NozzleContourType nozzleContourTypeFromKey(const QString& key);

QString injectorPatternKey(InjectorPattern pattern);
InjectorPattern injectorPatternFromKey(const QString& key);

QString feedSystemTypeKey(FeedSystemType type);
FeedSystemType feedSystemTypeFromKey(const QString& key);

// Liquid, Solid or Hybrid for a JSON string exactly "liquid", "solid" or "hybrid"; Unrecognized for
// any other text and for every value that is not a string.
EngineType engineTypeFromJsonValue(const QJsonValue& value);

// Sets engineType from the value and keeps the value in engineTypeAsRead when it is not recognized;
// a recognized value clears engineTypeAsRead to undefined.
void applyEngineTypeJson(ProjectData& project, const QJsonValue& value);

// engineTypeAsRead described for messages: "null", "a true/false value", "a number", the string in
// double quotes, "an array", "an object", or "not given" when no value is held.
QString engineTypeAsReadText(const ProjectData& project);

}  // namespace thlm
