#pragma once

// Everything a time-accurate run produces: the outcome and provenance, the backend account, the
// turbulence and initial-condition accounts, the march statistics, the saved frames and step
// history, the storage account, the warnings, the boundary-reflection heuristic and the GPU account.
// Plain values filled by the march and read by the page, the exports, the JSON writer and videos.

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/transient/transient_eligibility.h"
#include "flowfield/transient/transient_settings.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

namespace thlm {

// Which backend a run asked for, which one ran and why.
struct EulerBackendReport {
    QString requestedName;
    QString usedName;
    QString actual;
    QString referenceName;
    QString integrationLabel;
    QString physicsModel;
    QString turbulenceModel;
    bool metalDevicePresent = false;
    bool gpuPathEngaged = false;
    bool metalChosen = false;
    bool gpuResident = false;
    QString note;
    QString fallbackReason;
    QString blockedReason;
};

struct TransientStepRecord {
    std::int64_t physicalStep = 0;  // 1 for the first step; a failure record carries the failed step
    double physicalTimeS = 0.0;     // after the step (failure record: before it)
    double dtS = 0.0;               // failure record: the smallest dt tried
    double maxCfl = 0.0;
    double densityResidualRms = 0.0;
    bool physical = false;
    int retriesThisStep = 0;
    std::int64_t retriesTotal = 0;
    double minDensity = std::numeric_limits<double>::quiet_NaN();
    double minPressure = std::numeric_limits<double>::quiet_NaN();
    double domainMass = std::numeric_limits<double>::quiet_NaN();
    double maxNuTilde = 0.0;
    double maxMuTRatio = 0.0;
    int saClampsLow = 0;  // -1: the step ran on the GPU
    int saClampsHigh = 0;
    double maxK = 0.0;
    double maxOmega = 0.0;
    int kClamps = 0;
    int omegaClamps = 0;
};

struct TransientFrame {
    int frameIndex = 0;
    std::int64_t physicalStep = 0;
    double physicalTimeS = 0.0;
    double dtS = 0.0;
    double cfl = 0.0;
    std::vector<EulerConservedState> state;
    std::vector<double> nuTilde;  // SA-noft2 only
    std::vector<double> k;        // SST only
    std::vector<double> omega;    // SST only
    std::vector<double> muT;      // SA-noft2 or SST
    double maxNuTilde = 0.0;
    double maxK = 0.0;
    double maxOmega = 0.0;
    double maxMuT = 0.0;
    double minDensity = 0.0;
    double minPressure = 0.0;
    bool finite = false;
};

struct TransientBoundaryReflectionDiagnostics {
    bool available = false;
    QString heuristicVersion = QStringLiteral("saved-frame density-gradient boundary heuristic v1");
    QString interpretation;
    QString boundaryGroup = QStringLiteral("Farfield/Outlet");
    QString scalarField = QStringLiteral("density_gradient");
    double downstreamDistanceExitDiam = 0.0;
    double radialDistanceExitDiam = 0.0;
    double upstreamOffsetExitDiam = 0.0;
    double minExternalBoundaryDistanceM = 0.0;
    double maxCharacteristicSpeedMS = 0.0;
    double estimatedFirstBoundaryArrivalTimeS = 0.0;
    double estimatedRoundTripReflectionTimeS = 0.0;
    bool finalTimeExceedsFirstArrival = false;
    bool finalTimeExceedsRoundTrip = false;
    bool boundaryGradientWarning = false;
    bool reflectedGradientWarning = false;
    int firstBoundaryAffectedFrame = -1;
    double firstBoundaryAffectedTimeS = 0.0;
    int firstInteriorReturnFrame = -1;
    double firstInteriorReturnTimeS = 0.0;
    double maxBoundaryGradientRatio = 0.0;
};

struct TransientSolveResult {
    // Outcome and provenance.
    bool valid = false;  // a canceled run stays valid
    bool blockedBeforeLaunch = false;
    TransientEligibility eligibility;
    QString status;
    QString sourceModel;
    TransientTimeIntegration timeIntegration = TransientTimeIntegration::ForwardEuler;
    TransientTimeStepMode timeStepMode = TransientTimeStepMode::FixedDt;
    EulerExecutionBackend backendRequested = EulerExecutionBackend::SerialCpu;
    EulerExecutionBackend backendUsed = EulerExecutionBackend::SerialCpu;
    EulerBackendReport backend;

    // Turbulence account.
    FlowfieldTurbulenceModel actualTurbulenceModel = FlowfieldTurbulenceModel::None;
    FlowfieldTurbulenceModel requestedTurbulenceModel = FlowfieldTurbulenceModel::None;
    bool turbulenceActive = false;
    bool transportedInTime = false;
    bool coupledMomentum = false;
    bool coupledEnergy = false;
    QString turbulenceModelName;
    QString turbulenceStatus;
    QString saConstantsSummary;
    QString saFormulation;
    QString turbulenceInitialConditionStatus;
    bool wallDistanceValid = false;
    QString wallDistanceStatus;
    bool diffusiveDtLimited = false;
    double maxNuTilde = 0.0;
    double saMaxMuTRatio = 0.0;
    double saMaxWallFaceMuT = 0.0;
    double saMaxInteriorFaceMuT = 0.0;
    std::int64_t saClampedLowTotal = 0;
    std::int64_t saClampedHighTotal = 0;
    bool saClampCountsComplete = true;
    QString saClampCountsSource;
    bool sstFieldsPresent = false;
    double maxK = 0.0;
    double maxOmega = 0.0;
    double minOmega = 0.0;  // 0 or less: not yet set
    double sstMaxMuTRatio = 0.0;
    double sstMaxInteriorFaceMuT = 0.0;
    double sstMaxWallFaceMuT = 0.0;
    bool wallFaceMuTMeasured = true;
    std::int64_t kClampedTotal = 0;
    std::int64_t omegaClampedTotal = 0;
    bool sstClampCountsComplete = true;
    QString sstClampCountsSource;
    QString sstFormulation;
    QString sstConstantsSummary;

    // Gas and initial condition.
    double gamma = 0.0;
    double gasConstant = 0.0;
    TransientInitialConditionMode initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    QString initialConditionKey;
    QString initialConditionLabel;
    QString initialConditionStatus;
    bool warmStartUsed = false;
    QString warmStartSource;
    bool frameZeroIsInitialState = false;
    double frameZeroPhysicalTimeS = 0.0;
    bool frameZeroDevelopedFlowWarning = false;
    QString frameZeroDiagnostic;

    // March.
    std::int64_t physicalStepsCompleted = 0;
    double finalPhysicalTimeS = 0.0;
    double requestedFixedDtS = 0.0;
    double targetCfl = 0.0;
    double minDtUsedS = 0.0;
    double maxDtUsedS = 0.0;
    double maxCflObserved = 0.0;
    bool diverged = false;
    bool canceled = false;
    // The run was given up because the memory it needed ran out: no divergence, `failureReason`
    // says so.
    bool outOfMemory = false;
    QString failureReason;
    std::int64_t firstBadStep = -1;
    std::int64_t firstBadCell = -1;
    double firstBadCellXM = 0.0;
    double firstBadCellRM = 0.0;
    double firstBadCellMach = 0.0;
    double firstBadCellDensity = 0.0;
    double firstBadCellPressurePa = 0.0;
    double firstBadCellTemperatureK = 0.0;
    double firstBadCellK = 0.0;
    double firstBadCellOmega = 0.0;
    QString firstBadCellRegion;
    QString firstBadCellMechanism;
    std::int64_t stepRetriesTotal = 0;
    std::int64_t stepsWithRetry = 0;
    int worstStepRetries = 0;
    bool rollbackControllerActive = false;
    std::vector<TransientFrame> frames;
    std::vector<TransientStepRecord> stepHistory;  // at most 1024 records
    int savedFrameCount = 0;
    int saveCadenceUsed = 1;
    double savePhysicalTimeIntervalS = 0.0;
    double estimatedMemoryMb = 0.0;
    bool storageTruncated = false;
    QString storageNote;
    std::vector<QString> warnings;

    // Boundary reflection and GPU.
    TransientBoundaryReflectionDiagnostics boundaryReflection;
    bool gpuStartCheckPassed = false;
    bool gpuResidentMarchUsed = false;
    std::int64_t gpuStepsAccepted = 0;
    double gpuMarchMs = 0.0;
    double gpuStartCheckError = 0.0;
    std::int64_t gpuFallbackCount = 0;
    QString gpuLastFailure;
    QString gpuVerificationStatus;
};

}  // namespace thlm
