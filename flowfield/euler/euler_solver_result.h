/*
 * Gathers what a steady solve reports into one top-level record built from smaller ones, with no
 * methods of its own. Most figures start at zero, which is also a possible value, so many groups
 * carry a flag saying whether their figures were computed; read that flag first. Choices such as
 * backend, accuracy and turbulence model are stored both as requested and as used, and the two may
 * differ. Explanatory text travels beside the numbers it qualifies.
 */
#pragma once

// The steady axisymmetric flowfield solve's result record: the marched cell states, the residual
// histories, every verdict with its sentence, the boundary mass balance, the plume and reference
// diagnostics, the execution path with its GPU figures, and the section-timing profile. The solver
// fills it; the views, exports, reports and self-tests read it. A default record stands for a solve
// that was never run: not valid, not marched, not converged. Plain data, copied member by member.

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_state.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

namespace thlm {

// Advisory and blocking messages share one list, so a non-empty list does not mean failure; look
// for an entry with the flag set.
struct EulerSolverWarning {
    QString message;
    bool blocking = false;  // the solve was refused or failed; not to be shown as a solution
};

// Raw RHS L2 groups of the residual history.
struct EulerRawL2 {
    double density = 0.0;
    double momentum = 0.0;
    double energy = 0.0;
    double turbulence = 0.0;
    double turbulenceK = 0.0;
    double turbulenceOmega = 0.0;
    double total = 0.0;
    // A maximum, not an L2 norm, so a single cell can set it: a value of 100 in one cell and 0 in
    // 9,999 others has a maximum of 100 but a root mean square of 1.
    double densityMaxAbsRhs = 0.0;
    double densityMaxAbsRhsNormalized = 0.0;  // the final group only
};

// Covers the mean-flow equations only. There is no total or turbulence entry, so it cannot stand
// in for EulerRawL2.
struct EulerVolumeNormL2 {
    double density = 0.0;
    double momentum = 0.0;
    double energy = 0.0;
};

// Measures how much the state changes in a step, not how large the right-hand side is. In an
// explicit step, a tenfold smaller time step shrinks the update tenfold with the same right-hand
// side, so a small update alone does not prove a steady state.
struct EulerStateScaledUpdate {
    double density = 0.0;
    double momentum = 0.0;
    double energy = 0.0;
    double max = 0.0;
};

// Values are powers of ten. A fall from 1e3 to 1e-1 is 4 orders, while the logarithm of a
// normalised 1e-4 is -4; this type holds both kinds, so check which field it came from before
// comparing signs.
struct EulerResidualOrders {
    double density = 0.0;
    double momentum = 0.0;
    double energy = 0.0;
    double turbulence = 0.0;
    double total = 0.0;
};

// Nothing in the type keeps these vectors at equal length, and those for a turbulence model that
// did not run may be empty. Check sizes before using one vector's index in another.
struct EulerResidualHistory {
    std::vector<double> densityResidualHistory;
    std::vector<double> momentumResidualHistory;
    std::vector<double> energyResidualHistory;
    std::vector<double> nuTildeResidualHistory;
    std::vector<double> kResidualHistory;
    std::vector<double> omegaResidualHistory;
    std::vector<double> totalResidualHistory;
    std::vector<double> smoothedDensityHistory;
    std::vector<double> updateDensityHistory;
    std::vector<double> updateMomentumHistory;
    std::vector<double> updateEnergyHistory;
    std::vector<double> updateNormHistory;
    // With the padding one index serves both series: 480 CFL values beside 500 density entries
    // gain 20 copies of the last CFL.
    std::vector<double> cflHistory;  // padded with the final CFL to the density history's length
    std::vector<int> iterationHistory;
    // The iteration numbers for the monitor series below. Pair those series with this list, not
    // with iterationHistory.
    std::vector<int> monitorIterations;
    std::vector<double> monitorMassImbalance;
    std::vector<double> monitorOutletMomentumFluxN;
    std::vector<double> monitorOutletMassFlowKgS;
    std::vector<double> monitorOutletMeanPressurePa;
    std::vector<double> monitorPeakMach;
    // These texts say what the stored numbers mean. Changing how a norm is computed or scaled
    // means changing them too, or readers will compare unlike quantities.
    QString residualDefinition;
    QString normalizationMethod;
    QString normType;
    QString comparisonCaveat;
    QString updateNormDefinition;
    QString volumeNormDefinition;
    EulerRawL2 rawInitialL2;
    EulerVolumeNormL2 volumeNormalizedInitialL2;
    EulerVolumeNormL2 volumeNormalizedFinalL2;
    EulerStateScaledUpdate stateScaledUpdateInitial;
    EulerStateScaledUpdate stateScaledUpdateFinal;
    EulerRawL2 rawFinalL2;
    EulerResidualOrders dropOrders;
    EulerResidualOrders log10FinalNormalized;
    int trendWindow = 0;
    double densityMin = 0.0;
    double densityMax = 0.0;
    double totalMin = 0.0;
    double totalMax = 0.0;
    double densitySlope = 0.0;
    double totalSlope = 0.0;
    double densitySlope100 = 0.0;
    double densitySlope1000 = 0.0;
    double totalSlope100 = 0.0;
    double totalSlope1000 = 0.0;
    double densityOscillationOrders = 0.0;
    double totalOscillationOrders = 0.0;
    bool oscillationDetected = false;
    bool stallDetected = false;
    QString trend;
    QString trendDetail;
    int iterations = 0;
    double finalDensity = 0.0;
    double finalMomentum = 0.0;
    double finalEnergy = 0.0;
    double finalTurbulence = 0.0;
    double finalTotal = 0.0;
    double finalSmoothedDensity = 0.0;
};

// One boundary kind as the solver applied it.
struct EulerBoundaryConditionSummaryEntry {
    QString boundary;
    QString type;
    QString pressureTreatment;
    QString temperatureTreatment;
    QString velocityTreatment;
    QString interpretationNote;
    QString warning;  // empty when there is nothing to warn about
    int faceCount = 0;
    bool openBoundary = false;
    bool wallLike = false;
    bool nearPlumeInfluenceRisk = false;
};

// One wall sample of a viscous result.
struct EulerWallStation {
    // By the standard definitions uTau is the square root of tauW over density, and yPlus is y
    // times uTau over kinematic viscosity: 1e-5 m at 50 m/s and 1e-5 m2/s gives 50. Viscosity is
    // not stored, so yPlus cannot be rebuilt from this record alone.
    double x = 0.0;
    double r = 0.0;
    double tauW = 0.0;
    double qW = 0.0;
    double reX = 0.0;
    double y = 0.0;
    double uTau = 0.0;
    double yPlus = 0.0;
};

// The sections of the solve's wall time, in ms.
struct EulerSolveProfile {
    bool available = false;  // the profile was finished
    double meshGenerationMs = 0.0;  // left at zero by the solver
    double solveInitializationMs = 0.0;
    double primitiveConversionMs = 0.0;
    double gradientReconstructionMs = 0.0;
    double faceFluxLoopMs = 0.0;
    double viscousFluxMs = 0.0;
    double rhsAccumulationMs = 0.0;
    double residualCalculationMs = 0.0;
    double wallOutputMs = 0.0;
    double turbulenceCouplingMs = 0.0;
    double visualizationExtractionMs = 0.0;
    double totalSolveMs = 0.0;
    double averageIterationMs = 0.0;
    // A throughput that allows runs of different size to be compared: 20,000 cells marched for
    // 1,000 iterations in 10 s make 2,000,000 cell iterations per second.
    double cellIterationsPerSecond = 0.0;
    double faceIterationsPerSecond = 0.0;
    int cellCount = 0;
    int faceCount = 0;
    int threadCount = 1;
    // The default names a backend, and the thread count starts at 1, even when nothing ran. Check
    // the availability flag before showing either.
    QString executedBackend = QStringLiteral("Serial CPU");
    QString bottleneck;
};

// The execution summary (JSON object "execution_backend").
struct EulerExecutionSummary {
    // Asked for, chosen and actually run are kept apart because they can differ: a case chosen for
    // the GPU may end on the CPU after a failed check. Result section 12 holds related choices as
    // enums, so the two must be kept in agreement.
    QString requestedBackend;
    QString selectedBackend;
    QString actualBackend;
    QString expectedFastestBackend;
    QString solverOrder;
    QString physicsModel;
    QString turbulenceModel;
    // Separate conditions, not one state: a device can be present while the case is not eligible,
    // or eligible while another backend is selected.
    bool gpuDeviceAvailable = false;
    bool gpuEligible = false;
    bool gpuSelected = false;
    bool gpuResidentSolve = false;
    QString gpuEligibility;
    QString fallbackReason;
    QString unsupportedFeatureReason;
};

// The control-volume integrals over the outlet faces.
struct EulerExitPlaneIntegrals {
    bool available = false;
    bool isNozzleExit = false;  // the outlet is the nozzle exit, not the far outlet of a plume domain
    // Without an ambient pressure the ambient thrust and its coefficient have no meaning, and
    // their zeros must not be read as zero thrust.
    bool ambientAvailable = false;
    double areaM2 = 0.0;
    double massFlowKgS = 0.0;
    // By the usual definition, ambient thrust is vacuum thrust less ambient pressure times exit
    // area: 101,325 Pa on 0.01 m2 takes off 1,013.25 N.
    double vacuumThrustN = 0.0;
    double ambientThrustN = 0.0;
    double pressureThrustN = 0.0;
    double massAvgMach = 0.0;
    double massAvgPressurePa = 0.0;
    double effectiveExhaustVelocityMS = 0.0;
    // Conventionally vacuum thrust over mass flow times standard gravity, so 2,500 N at 1 kg/s is
    // about 255 s. A zero mass flow leaves it undefined.
    double equivalentVacuumIspS = 0.0;
    double cfVacuum = 0.0;
    double cfAmbient = 0.0;
    // The pressure and area that conventionally scale a thrust coefficient: 4,900 N with 5 MPa and
    // 0.0007 m2 gives 4,900 / 3,500 = 1.4. Coefficients based on different references are not
    // comparable.
    double referenceChamberPressurePa = 0.0;
    double referenceThroatAreaM2 = 0.0;
    QString note;
};

// An unflagged screen says something only if it was available. The onset position starts at zero,
// which can also be a real coordinate, so read it only when flagged.
struct EulerWallSeparationScreen {
    bool available = false;
    bool flagged = false;
    double onsetXM = 0.0;
    double onsetXOverL = 0.0;
    double onsetWallPressurePa = 0.0;
    double wallExitStaticPressurePa = 0.0;
    double minDownstreamWallPressurePa = 0.0;
    // Two separation pressures are kept because they can disagree: a wall at 35 kPa is below a
    // limit of 40 kPa but above one of 30 kPa.
    double summerfieldPSepPa = 0.0;
    double starkPSepPa = 0.0;
    QString note;
};

// The nozzle exit against the quasi-one-dimensional isentropic reference.
struct Quasi1dReferenceComparison {
    // Having a reference and being allowed to judge by it are separate questions. An isentropic,
    // inviscid reference contains no shock or friction losses, so a difference from it is not in
    // itself a solver error.
    bool available = false;
    bool applicable = false;
    QString label = QStringLiteral("quasi-1D inviscid isentropic reference");
    QString applicability;
    QString interpretationNote;
    double exitMachReference = 0.0;
    double exitPressureReferencePa = 0.0;
    double exitTemperatureReferenceK = 0.0;
    double exitDensityReferenceKgM3 = 0.0;
    double exitVelocityReferenceMS = 0.0;
    double massFlowReferenceKgS = 0.0;
    // A second gate, for the two-dimensional side: reference values can exist while the errors
    // below are still default zeros, which would otherwise look like perfect agreement.
    bool comparison2dAvailable = false;
    QString comparisonStatus = QStringLiteral("2D comparison not computed");
    double exitMach2d = 0.0;
    double exitPressure2dPa = 0.0;
    double exitMachRelativeError = 0.0;
    double exitPressureRelativeError = 0.0;
    double nozzleMassImbalanceFraction = 0.0;
    QString areaMachAgreementNote;
};

struct MeshRefinementNote {
    bool available = false;
    QString refinementStatus = QStringLiteral("not run");
    QString recommendation;
    int cellCount = 0;
    int axialCells = 0;
    int radialCells = 0;
    // Lengths here are in exit diameters, so multiply by the diameter to get metres: 0.02 on a 0.5
    // m exit is 0.01 m.
    double nearExitAxialSpacingExitDiam = 0.0;
    double nearAxisRadialSpacingExitDiam = 0.0;
    double plumeLengthExitDiam = 0.0;
    double plumeFarfieldRadiusExitDiam = 0.0;
};

// Holds the single steepest point, as density change per metre, hence kg/m4. A peak next to the
// computational boundary may come from the boundary treatment instead of a flow feature, which is
// why that is flagged separately.
struct DensityGradientDiagnostic {
    bool available = false;
    double maxGradientKgM4 = 0.0;
    double xM = 0.0;
    double rM = 0.0;
    QString region;
    bool nearComputationalBoundary = false;
    QString interpretation;
};

// Validity, a completed march, convergence and physical states are separate verdicts, so test the
// one that is needed. The record owns its vectors; moving it hands them over, while copying
// duplicates every field array.
struct EulerSolverResult {
    // 1. Identity and cell field.
    bool valid = false;
    bool converged = false;  // after the mass-balance gate
    bool marched = false;    // a steady pseudo-time march was run
    bool physical = false;   // valid with no non-physical cell in the state it holds
    // The march could not allocate its working memory and was not run (`status` says so): no
    // verdict on the flow, and a caller that must not tell it as one can tell it apart.
    bool outOfMemory = false;
    QString status;
    QString sourceModel;
    double gamma = 0.0;
    double gasConstantJKgK = 0.0;
    int cellCount = 0;
    // Bound loops by this vector's own size: cellCount is a separate integer that nothing in the
    // type ties to it.
    std::vector<EulerConservedState> cellStates;

    // 2. Residual history.
    EulerResidualHistory residualHistory;

    // 3. Messages and boundary summary.
    std::vector<EulerSolverWarning> warnings;
    std::vector<EulerBoundaryConditionSummaryEntry> boundaryConditions;

    // 4. Near-wall statistics (viscous results).
    std::vector<EulerWallStation> wallStations;
    // Guards the yPlus figures below. Unguarded, a default minimum of zero would look like an
    // extremely fine wall mesh.
    bool yPlusAvailable = false;
    QString yPlusStatus;
    QString yPlusBasis;
    int yPlusStations = 0;
    double minYPlus = 0.0;
    double maxYPlus = 0.0;
    double meanYPlus = 0.0;
    double minWallDistanceM = 0.0;
    double maxWallDistanceM = 0.0;
    bool wallGrowthAvailable = false;
    // A ratio of 1.2 means each layer is 20% thicker than the one before. Zero is no real ratio,
    // only the unset value.
    double wallGrowthRatio = 0.0;
    bool nearWallTooCoarse = false;
    // Until this is set, a false nearWallTooCoarse means not examined, not fine enough.
    bool nearWallBandChecked = false;
    QString wallQuality;

    // 5. Timing and execution path.
    EulerSolveProfile profile;
    EulerExecutionSummary executionSummary;

    // 6. Convergence gate and discretisation.
    EulerConvergenceReason convergenceReason = EulerConvergenceReason::NotMarched;
    EulerConvergenceMetric metricRequested = EulerConvergenceMetric::RawRhsL2;
    // The final value and tolerance below belong to the metric used; do not compare them with a
    // history of the requested metric when the two differ.
    EulerConvergenceMetric metricUsed = EulerConvergenceMetric::RawRhsL2;
    QString convergenceGateStatus;
    // On a default record this and the tolerance are both zero, so testing one against the other
    // would pass. Use the converged flag for the verdict.
    double finalValue = 0.0;
    double tolerance = 0.0;
    QString healthSummary;
    int nonPhysicalCells = 0;
    EulerAccuracy accuracyRequested = EulerAccuracy::FirstOrder;
    EulerAccuracy accuracyUsed = EulerAccuracy::FirstOrder;
    QString limiterName;
    // One is the neutral value for a multiplier; zero would remove the slopes altogether.
    double slopeScaleUsed = 1.0;
    QString reconstructionMethod;
    // Counts like these can outgrow 32 bits when added up over a march: 1,000,000 cells over 3,000
    // iterations is 3,000,000,000, above the int limit of 2,147,483,647.
    std::int64_t gradientGeometryFallbacks = 0;
    std::int64_t reconstructionFallbacks = 0;
    std::int64_t nonPhysicalFallbacks = 0;
    std::int64_t shockSensorFallbacks = 0;

    // 7. CFL, stopping and stagnation.
    double cflFinal = 0.0;
    std::int64_t residualSpikeBackoffs = 0;
    std::int64_t positivityRecoveryReductions = 0;
    double minPositivityRecoveryCfl = 0.0;
    int nonphysicalCandidateCells = 0;
    bool stoppedByPositivityRecovery = false;
    QString positivityRecoveryStatus;
    QString cflSummary;
    int iterationCap = 0;
    QString stopReason;
    QString stopTrigger;
    QString stopExplanation;
    // Detecting stagnation and stopping for it are recorded apart, since a policy may let the
    // march go on after detection.
    bool stagnationDetected = false;
    bool stoppedByStagnation = false;
    bool turbulenceGateActive = false;
    bool stoppedByTurbulenceStagnation = false;
    int meanFlowConvergedIteration = 0;
    EulerStagnationPolicy stagnationPolicyUsed = EulerStagnationPolicy::StopEarly;
    int stagnationWindowUsed = 0;
    double stagnationImprovementFactorUsed = 0.0;
    int bestDensityIteration = 0;
    int bestTotalIteration = 0;
    // The distance from the best value to the end of the march: a best at iteration 1,200 in a
    // march ending at 1,500 gives 300.
    int iterationsSinceBestDensity = 0;
    int iterationsSinceBestTotal = 0;
    double bestDensity = 0.0;
    double bestTotal = 0.0;
    double inverseBestDensity = 0.0;
    double cflStop = 0.0;
    double cflMin = 0.0;
    double cflMax = 0.0;
    int floorIterationsAtStop = 0;

    // 8. Viscous terms and turbulence selection.
    bool viscousUsed = false;
    int wallThermalUsed = 0;
    QString viscousGradientMethod;
    std::int64_t viscousGradientGeometryFallbacks = 0;
    QString viscousTransportStatus;
    QString viscousTransportReferenceStation;
    FlowfieldTurbulenceModel turbulenceModelRequested = FlowfieldTurbulenceModel::None;
    FlowfieldTurbulenceModel turbulenceModelUsed = FlowfieldTurbulenceModel::None;
    QString turbulenceStatus;
    QString turbulenceFallbackReason;
    QString turbulenceFamily;
    QString turbulenceVariable;
    QString wallTreatment;
    QString turbulentPrandtlAssumption;
    // Selecting a model does not prove that its viscosity acts on the flow, so this is recorded
    // apart from the model used.
    bool turbulentViscosityActive = false;

    // 9. Spalart-Allmaras statistics.
    double saInitialResidual = 0.0;
    double saFinalResidual = 0.0;
    double saBestResidual = 0.0;
    int saBestResidualIteration = 0;
    bool saConverged = false;
    // Tells a turbulence residual that missed its tolerance from one that was not judged;
    // saConverged is false in both cases.
    bool saConvergenceReported = false;
    double saConvergenceTol = 0.0;
    QString saConvergenceStatus;
    double minNuTilde = 0.0;
    double maxNuTilde = 0.0;
    double meanNuTilde = 0.0;
    double minTurbulentViscosityPaS = 0.0;
    double maxTurbulentViscosityPaS = 0.0;
    double meanTurbulentViscosityPaS = 0.0;
    // Zero clamped cells means no clamping only when this is set.
    bool saClampCountsAvailable = false;
    std::int64_t saClampedLowCells = 0;
    std::int64_t saClampedHighCells = 0;
    std::int64_t saInvalidCellsDetected = 0;
    bool saClampingSignificant = false;
    QString saClampStatus;
    double saMaxViscosityRatioLastStep = 0.0;
    std::int64_t saDiffusionFacesCorrected = 0;
    QString saFormulationStatus;
    QString saConstants;
    QString saEnergyCoupling;
    bool wallDistanceValid = false;
    QString wallDistanceStatus;
    double wallDistanceMinM = 0.0;
    double wallDistanceMaxM = 0.0;
    // The Spalart-Allmaras destruction term divides by wall distance squared, so a cell at zero
    // distance needs special handling; this counts such cells.
    std::int64_t zeroWallDistanceCells = 0;
    // Starts empty. Check its size before indexing by cell, since other models have no such
    // variable.
    std::vector<double> nuTildeField;

    // 10. k-omega SST statistics.
    bool sstRan = false;
    bool sstConverged = false;
    bool sstConvergenceReported = false;
    double sstConvergenceTol = 0.0;
    QString sstConvergenceStatus;
    double kInitialResidual = 0.0;
    double kFinalResidual = 0.0;
    double kBestResidual = 0.0;
    double minK = 0.0;
    double maxK = 0.0;
    double meanK = 0.0;
    double omegaInitialResidual = 0.0;
    double omegaFinalResidual = 0.0;
    double omegaBestResidual = 0.0;
    double minOmega = 0.0;
    double maxOmega = 0.0;
    double meanOmega = 0.0;
    double sstMinTurbulentViscosityPaS = 0.0;
    double sstMaxTurbulentViscosityPaS = 0.0;
    double sstMeanTurbulentViscosityPaS = 0.0;
    double sstMaxTurbulentViscosityRatio = 0.0;
    // The SST blending functions lie between 0 and 1. F1 near 1 selects the k-omega form by the
    // wall and near 0 the k-epsilon form away from it, so default zeros would look like a real
    // answer; check that SST ran.
    double sstF1Min = 0.0;
    double sstF1Max = 0.0;
    double sstF2Min = 0.0;
    double sstF2Max = 0.0;
    // In the SST model the limiter acts where strain rate times F2 exceeds a constant times omega,
    // holding eddy viscosity below k over omega.
    bool sstEddyViscosityLimiterActive = false;
    bool sstClampCountsAvailable = false;
    std::int64_t kClampedCells = 0;
    std::int64_t omegaClampedCells = 0;
    QString sstClampCountsSource;
    bool sstClampingSignificant = false;
    QString sstClampStatus;
    QString sstFormulationStatus;
    QString sstConstants;
    QString sstEnergyCoupling;
    std::vector<double> kField;
    std::vector<double> omegaField;

    // 11. Passive exhaust scalar.
    std::vector<double> passiveScalarField;
    // A passive scalar is carried by the flow without acting back on it, so its availability and
    // convergence are judged apart from the flow's.
    bool passiveScalarAvailable = false;
    bool passiveScalarConverged = false;
    QString passiveScalarStatus;

    // 12. Backend decision and GPU work.
    EulerExecutionBackend backendUsed = EulerExecutionBackend::SerialCpu;
    EulerExecutionBackend backendRequested = EulerExecutionBackend::SerialCpu;
    EulerExecutionBackend backendExpectedFastest = EulerExecutionBackend::SerialCpu;
    QString backendStatus;
    QString backendSelectionStatus;
    QString backendFallbackReason;
    bool gpuSolveKernelsUsed = false;
    // The shadow figures compare GPU with CPU work. Zero error is agreement only if the matching
    // run flag is set; otherwise nothing was compared.
    bool conversionShadowRan = false;
    int conversionShadowRuns = 0;
    double conversionShadowMaxAbsError = 0.0;
    double conversionShadowMaxRelError = 0.0;
    double conversionShadowGpuMs = 0.0;
    double conversionShadowCpuMs = 0.0;
    QString conversionShadowStatus;
    bool reductionShadowRan = false;
    int reductionShadowRuns = 0;
    double reductionShadowMaxRelError = 0.0;
    double reductionShadowGpuMs = 0.0;
    double reductionShadowCpuMs = 0.0;
    QString reductionShadowStatus;
    bool fluxShadowRan = false;
    bool fluxShadowVerified = false;
    int fluxShadowSamples = 0;
    double inviscidFluxMaxAbsError = 0.0;
    double inviscidFluxMaxRelError = 0.0;
    // Read with the maximum: one bad sample raises the maximum sharply, while a spread-out error
    // shows in the root mean square.
    double inviscidFluxRmsRelError = 0.0;
    double fluxShadowGpuMs = 0.0;
    double fluxShadowCpuMs = 0.0;
    QString fluxShadowStatus;
    bool gpuInviscidAccelerationUsed = false;
    int gpuInviscidAccelerationIterations = 0;
    double gpuInviscidAccelerationMs = 0.0;
    QString gpuInviscidAccelerationStatus;
    bool gpuResidentMarchUsed = false;
    int gpuResidentBatchSize = 0;
    double gpuResidentMarchMs = 0.0;
    QString gpuCheckSchedule;
    int gpuCheckInterval = 0;
    bool gpuFinalCheck = false;
    int gpuChecksDone = 0;
    int gpuCheckSampleLimit = 0;
    int gpuFullFieldDownloads = 0;
    double gpuStateMaxAbsError = 0.0;
    double gpuStateMaxRelError = 0.0;
    double gpuResidualMaxRelError = 0.0;
    // Starts true so that one failed check can clear it. With gpuChecksDone at zero it therefore
    // proves nothing.
    bool gpuChecksAllPhysical = true;
    QString gpuVerificationStatus;
    int gpuFallbackCount = 0;
    QString gpuFallbackReason;

    // 13. Eddy-viscosity fields and coupling.
    bool turbulencePreviewAvailable = false;
    QString eddyViscosityStatus;
    std::vector<double> eddyViscosityField;
    // The ratio is turbulent over laminar viscosity, and the effective value is their sum: 2e-3
    // over 2e-5 Pa s gives a ratio of 100 and an effective 2.02e-3 Pa s.
    std::vector<double> viscosityRatioField;
    std::vector<double> effectiveViscosityField;
    double maxTurbulentViscosityRatio = 0.0;
    // When set, the largest ratio may reflect the cap instead of the model's own peak.
    bool viscosityRatioCapped = false;
    bool turbulenceCoupled = false;
    std::int64_t couplingFallbacks = 0;

    // 14. Boundary mass flows and exit plane.
    double inletMassFlowKgS = 0.0;
    // Read the signs with massFlowSignConvention; adding or comparing these flows without it can
    // turn a balance into an imbalance.
    double outletMassFlowKgS = 0.0;
    double farfieldMassFlowKgS = 0.0;
    // A solid wall passes no mass, and an axis face has no area at zero radius, so a clearly
    // non-zero value in either points to a flux or geometry error.
    double wallMassFlowKgS = 0.0;
    double axisMassFlowKgS = 0.0;
    double massImbalanceFraction = 0.0;
    QString massFlowSignConvention;
    bool plumeOutletBackflow = false;
    double plumeOutletBackflowFraction = 0.0;
    QString plumeRegimeNote;
    int outletCharacteristicFaces = 0;
    // Reflective faces can send waves back into the domain, so a non-zero fallback count matters
    // when judging slow convergence or plume detail.
    int outletCharacteristicReflectiveFallbackFaces = 0;
    int farfieldCharacteristicFaces = 0;
    int farfieldCharacteristicReflectiveFallbackFaces = 0;
    EulerExitPlaneIntegrals exitPlaneIntegrals;
    EulerWallSeparationScreen wallSeparationScreen;

    // 15. Verdicts and advice.
    bool massBalanceAcceptable = false;
    // Starts as Unavailable so that an unjudged balance is not taken for a graded one.
    EulerMassBalanceSeverity massBalanceSeverity = EulerMassBalanceSeverity::Unavailable;
    QString massBalanceStatus;
    bool massBalanceFailed = false;
    bool massBalanceSevere = false;
    bool convergedWithPreliminaryImbalance = false;
    bool engineeringUsable = false;
    QString resultState;
    QString convergenceClassification;
    QString convergenceClassificationDetail;
    EulerPlumeConvergenceClass plumeConvergenceClass = EulerPlumeConvergenceClass::Unavailable;
    QString plumeConvergenceClassText;
    QString plumeConvergenceDetail;
    QString plumeConvergenceRecommendation;
    bool massHoldEngaged = false;
    // Minus one means the threshold was not met; zero would read as an iteration number.
    int updateNormFirstMetIteration = -1;
    bool farfieldPresent = false;
    QString residualQuality;
    QString residualQualityDetail;
    // False on a default record too, so it is no assurance about fine features unless the solve
    // was valid.
    bool fineFeatureInterpretationUnsafe = false;
    QString failureDiagnosis;
    QString setupRecommendation;
    std::vector<QString> recoverySuggestions;

    // 16. Flowfield extrema and plume diagnostics.
    double throatMach = 0.0;
    double minDensityKgM3 = 0.0;
    double maxDensityKgM3 = 0.0;
    double minPressurePa = 0.0;
    double maxPressurePa = 0.0;
    double minMach = 0.0;
    double maxMach = 0.0;
    bool plumeDiagnosticsAvailable = false;
    QString expansionRegime;
    double nozzleExitPressurePa = 0.0;
    double ambientPressurePa = 0.0;
    // Above 1 the jet is under-expanded and below 1 over-expanded: 150 kPa at the exit against 100
    // kPa outside gives 1.5.
    double exitToAmbientPressureRatio = 0.0;
    double nozzleExitMach = 0.0;
    double initialPlumeHalfAngleDeg = 0.0;
    double nearExitRadialVelocityRatio = 0.0;
    bool shockCellDiagnosticsAvailable = false;
    QString shockCellResolution;
    QString shockCellInterpretation;
    QString shockCellVisibility;
    QString domainAdequacy;
    QString numericalDiffusionAssessment;
    int centerlineExtremaCount = 0;
    double centerlineModulation = 0.0;
    double expectedShockCellSpacingExitDiam = 0.0;
    // Resolution along the jet: a spacing of 1.2 exit diameters on cells 0.05 diameters long gives
    // 24 cells. Too few smear the shock pattern, so its absence is then no finding about the flow.
    double cellsPerExpectedShockCell = 0.0;
    double plumeLengthExitDiamActual = 0.0;
    double plumeFarfieldRadiusExitDiamActual = 0.0;

    // 17. Plume-domain metadata, copied from the mesh.
    QString domainPreset;
    bool fullExternalAmbientDomain = false;
    bool fullUpstreamAmbientBoundaryBehindExit = false;
    double upstreamAmbientOffsetExitDiam = 0.0;
    double downstreamFarfieldLengthExitDiam = 0.0;
    double radialFarfieldHeightExitDiam = 0.0;
    double nozzleLipClearanceExitDiam = 0.0;
    // A slope, not an angle: 0.1 means a rise of 0.1 m per metre, about 5.7 degrees.
    double plumeSeamFlareTangent = 0.0;
    QString upstreamBoundaryPlacement;
    QString externalBoundaryShape;
    // This spacing and the next also appear in MeshRefinementNote, so a change to how either is
    // filled has to cover both places.
    double nearExitAxialSpacingExitDiam = 0.0;
    double nearAxisRadialSpacingExitDiam = 0.0;
    double maxPlumeDensityGradientKgM4 = 0.0;

    // 18. Reference comparison blocks.
    Quasi1dReferenceComparison quasi1dReference;
    // The three reference blocks each carry their own availability flag; one being filled says
    // nothing about the others.
    MeshRefinementNote meshRefinement;
    DensityGradientDiagnostic densityGradientDiagnostic;
};

}  // namespace thlm
