#pragma once

// The one result record of every engine or motor solve: a plain aggregate of sub-records, one per
// concern, owned by value. A default record reads as an unconverged liquid first-pass result of
// screening-correlation fidelity with every number 0.

#include "project/burn_history.h"
#include "project/engine_station_state.h"
#include "project/flight_result.h"
#include "project/hybrid_result.h"
#include "project/liquid_result_blocks.h"
#include "project/motor_file_data.h"
#include "project/project_keys.h"
#include "project/solid_result.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace thlm {

// The kind of thermochemistry behind a result. Invalid marks a failed or refused solve.
enum class ResultFidelity : qint32 {
    Invalid = 0,
    Placeholder = 1,
    ScreeningCorrelation = 2,
    EmbeddedCeaTable = 3,
    ChemicalEquilibrium = 4,
};

// Keys of the result JSON: for the summary, and for each station. A value outside the enumeration
// reads as ScreeningCorrelation, the default.
QString resultFidelityKey(ResultFidelity fidelity);
QString resultFidelityStationKey(ResultFidelity fidelity);

// The fidelity of a liquid result from the thermo backend text it used: chemical equilibrium when
// the text names it, the embedded tables when it says "tabulated" or "embedded", else the screening
// correlation; letter case is ignored.
ResultFidelity resultFidelityFromBackendText(const QString& backendText);

struct PerformanceResult {
    double thrustN = 0.0;  // vacuum
    double thrustAmbientN = 0.0;
    double thrustSeaLevelN = 0.0;
    double ispAmbientS = 0.0;
    double ispVacS = 0.0;
    double ispSeaLevelS = 0.0;
    double cstarMS = 0.0;
    double cfAmbient = 0.0;
    double cfVac = 0.0;
    double cfSeaLevel = 0.0;
    double chamberTemperatureK = 0.0;
    double exitVelocityMS = 0.0;
    double effectiveExhaustVelocityMS = 0.0;  // see effectiveExhaustVelocityMS() for readers
    double exitMach = 0.0;
    double exitPressurePa = 0.0;
    double exitPressureRatio = 0.0;
    double optimumAmbientPressurePa = 0.0;
    QString nozzleRegime;
    double totalMassFlowKgS = 0.0;
    double oxidizerMassFlowKgS = 0.0;
    double fuelMassFlowKgS = 0.0;
    double effectiveMixtureRatio = 0.0;
};

// The stored effective exhaust velocity, or the vacuum specific impulse times standard gravity
// when none is stored.
double effectiveExhaustVelocityMS(const PerformanceResult& performance);

// The engine profile is built from the throat and exit diameters, expansion ratio, chamber
// diameter and length, nozzle length and converging angle, so every producer fills at least these.
struct GeometryResult {
    double throatAreaM2 = 0.0;
    double throatDiameterM = 0.0;
    double throatBlendRadiusM = 0.0;
    double exitAreaM2 = 0.0;
    double exitDiameterM = 0.0;
    double expansionRatio = 0.0;
    double chamberAreaM2 = 0.0;
    double chamberDiameterM = 0.0;
    double chamberLengthM = 0.0;
    double nozzleLengthM = 0.0;
    double convergingAngleDeg = 0.0;
    double exitWallAngleDeg = 0.0;
    QString contourType;  // "Conical", "Rao Bell" or "TIC (Truncated Ideal Contour)"
};

// One iteration of the coupled liquid solve.
struct SolveIteration {
    int index = 0;
    double chamberPressurePa = 0.0;
    double mixtureRatio = 0.0;
    double totalMassFlowKgS = 0.0;
    double thrustN = 0.0;
    double injectorDpPa = 0.0;
    double maxResidual = 0.0;
};

struct SolveConvergence {
    bool converged = false;
    int iterations = 0;
    double ofResidual = 0.0;
    double pcResidual = 0.0;
    double massFlowResidual = 0.0;
    double thrustResidual = 0.0;
    double injectorDpResidual = 0.0;
    double relaxationFactor = 0.0;
    QString terminationReason;  // snake_case code of how the solve ended
    QString failureDetail;
    std::vector<SolveIteration> history;
};

// The thermochemistry report of a coupled liquid solve.
struct CoupledThermoReport {
    bool reported = false;
    QString fidelityRequested;
    QString thermoBackendRequested;
    QString thermoBackendUsed;
    int equilibriumCalls = 0;
    int cachedThermoHits = 0;
    double thermoTimeMs = 0.0;
    double totalSolveTimeMs = 0.0;
    QString fallbackReason;  // empty when the requested backend was used
    QString summary;
};

// The status block that every producer fills.
struct SolveSummary {
    EngineType engineType = EngineType::Liquid;
    SolveMode solveMode = SolveMode::FirstPass;
    QString mode;  // the sizing-mode key of a liquid result, or "vehicle_flight"
    QString thermoBackend;
    QString nozzleFlowModel;
    double gamma = 0.0;
    double molecularWeightKgKmol = 0.0;
    double gasConstantJKgK = 0.0;
    QString source;  // provenance of the thermochemistry and the model, with its caveats
    QString oxidizerDensitySource;
    QString fuelDensitySource;
    QString oxidizerViscositySource;
    QString fuelViscositySource;
    EngineStationState chamber;
    EngineStationState throat;
    EngineStationState exit;
    std::vector<QString> warnings;  // in the order they arose
    ResultFidelity fidelity = ResultFidelity::ScreeningCorrelation;
    SolveConvergence convergence;
    CoupledThermoReport coupledThermo;
    QString chemistryAssumption;
    QString speciesUnavailableReason;
};

struct EngineSolveResult {
    PerformanceResult performance;
    GeometryResult geometry;
    FeedSystemResult feedSystem;
    InjectorResult injector;
    ThermalResult thermal;
    StabilityAssessment stabilityAssessment;
    SolveSummary summary;
    PressurizationResult pressurization;
    SeparationResult separation;
    ExpansionDiagnostics expansionDiagnostics;
    SolidMotorResult solid;
    HybridMotorResult hybrid;
    FlightResult flight;
    BurnHistory burn;
    MotorFileData motorFlown;           // the motor file a vehicle-flight project flies
    MotorFileData sustainerMotorFlown;  // its second stage's, when that stage is enabled
    // The solve gave up because the memory it needed ran out: the refusal in its warnings says
    // nothing of the inputs, and a caller that runs out of memory in its own way ends so here.
    bool outOfMemory = false;
};

// The mode text of a vehicle-flight result.
inline constexpr char kVehicleFlightMode[] = "vehicle_flight";

// Whether a result's numbers may be used: its fidelity is not Invalid. A vehicle-flight result
// designs no motor and is judged by its flight instead: attempted and solved.
bool solveResultOk(const EngineSolveResult& result);

// Whether the ambient and sea-level thrust, Isp and Cf of a liquid result stand for attached flow
// and may be shown as results: the separation screen does not flag separation, the nozzle regime
// does not name it (any letter case) and the ambient Isp is above 1 s. Reports and pages show
// separatedFlowText() in their place otherwise; the numbers themselves stay in the result.
bool ambientPerformanceAttached(const EngineSolveResult& result);
// "N/A — separated flow".
QString separatedFlowText();

}  // namespace thlm
