#include "flowfield/transient/transient_eligibility.h"

#include "flowfield/euler/euler_state.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/mesh/wall_distance.h"
#include "flowfield/transient/transient_frame_storage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

bool finitePositive(double v) { return std::isfinite(v) && v > 0.0; }

TransientEligibility refuse(TransientBlockReason reason, const QString& message)
{
    return {false, reason, message};
}

// Checks 13 to 16 of a transported model: viscous on, transport valid, first order, wall distances.
bool ransRefusal(const EulerSolverSettings& s, const FlowfieldMesh& mesh, const QString& viscousOff,
                 const QString& noTransport, const QString& secondOrder, const QString& wallDistancePrefix,
                 TransientEligibility& out)
{
    if (!s.viscous) {
        out = refuse(TransientBlockReason::PlannedNotAvailable, viscousOff);
        return true;
    }
    if (!s.transport.valid) {
        out = refuse(TransientBlockReason::InvalidGasModelOrMesh, noTransport);
        return true;
    }
    if (s.accuracy != EulerAccuracy::FirstOrder) {
        out = refuse(TransientBlockReason::PlannedNotAvailable, secondOrder);
        return true;
    }
    const WallDistanceField wd = computeWallDistances(mesh);
    if (!wd.valid || wd.distances.size() != mesh.cells.size()) {
        out = refuse(TransientBlockReason::InvalidGasModelOrMesh, wallDistancePrefix + wd.statusText);
        return true;
    }
    return false;
}

}  // namespace

std::int64_t estimateTransientPhysicalSteps(const TransientSolveSettings& s)
{
    if (s.timeStepMode == TransientTimeStepMode::FixedDt && finitePositive(s.finalTimeS) && finitePositive(s.fixedDtS)) {
        constexpr double cap = 2305843009213693951.0;  // 2^61 - 1
        const double n = std::clamp(std::ceil(s.finalTimeS / s.fixedDtS), 0.0, cap);
        std::int64_t steps = n >= cap ? std::int64_t{2305843009213693951} : static_cast<std::int64_t>(n);
        if (s.maxPhysicalSteps > 0)
            steps = std::min<std::int64_t>(steps, s.maxPhysicalSteps);
        return steps;
    }
    if (s.maxPhysicalSteps > 0)
        return s.maxPhysicalSteps;
    return 0;
}

std::int64_t transientStepHistoryStride(const TransientSolveSettings& s)
{
    const std::int64_t n = std::max(1, s.saveEveryN);
    const std::int64_t steps = estimateTransientPhysicalSteps(s);
    if (steps < 1 || (steps - 1) / n < kTransientStepHistoryCap)
        return n;
    return n * ((steps - 1) / n / kTransientStepHistoryCap + 1);
}

int transientFrameBytesPerCell(FlowfieldTurbulenceModel model)
{
    if (model == FlowfieldTurbulenceModel::SpalartAllmaras)
        return 48;
    if (model == FlowfieldTurbulenceModel::KOmegaSst)
        return 56;
    return 32;
}

double estimateTransientFrameMemoryMB(int cells, const TransientSolveSettings& s, FlowfieldTurbulenceModel model)
{
    if (cells <= 0)
        return 0.0;
    const std::int64_t cap = std::max(1, s.maxSavedFrames);
    const std::int64_t initial = s.saveInitialFrame ? 1 : 0;
    const std::int64_t n = std::max(1, s.saveEveryN);
    const std::int64_t steps = estimateTransientPhysicalSteps(s);
    std::int64_t frames = cap;
    if (std::isfinite(s.frameIntervalS) && s.frameIntervalS > 0.0) {
        if (finitePositive(s.finalTimeS)) {
            const double count = std::ceil(s.finalTimeS / s.frameIntervalS) + static_cast<double>(initial);
            frames = count > 0.0 ? static_cast<std::int64_t>(std::min(count, static_cast<double>(cap))) : cap;
        } else {
            const std::int64_t count = std::max(s.maxPhysicalSteps, 0) + initial;
            frames = count >= 1 ? std::min(count, cap) : cap;
        }
    } else if (steps > 0) {
        frames = std::min((steps - 1) / n + 1 + initial, cap);
    } else {
        // No step estimate: the march may fill the whole cap whether or not frame 0 is stored, so
        // the cap is what has to fit.
        frames = cap;
    }
    double history = 0.0;
    if (s.recordStepHistory)
        history = steps > 0 ? static_cast<double>((std::min<std::int64_t>((steps - 1) / n, kTransientStepHistoryCap - 2) + 2)
                                                  * kTransientStepRecordBytes)
                            : static_cast<double>(kTransientStepHistoryCap * kTransientStepRecordBytes);
    const double bytes = static_cast<double>(frames) * static_cast<double>(cells) * transientFrameBytesPerCell(model) + history;
    return bytes / 1048576.0;
}

TransientEligibility checkTransientEligibility(const EulerSolverSettings& s, const TransientSolveSettings& t,
                                               const FlowfieldMesh& mesh, const std::vector<BcProfileBinding>& bindings)
{
    using R = TransientBlockReason;
    if (!(std::isfinite(s.gamma) && s.gamma > 1.0) || !finitePositive(s.gasConstantJKgK))
        return refuse(R::InvalidGasModelOrMesh,
                      QStringLiteral("Transient solve needs a valid frozen gas model (finite gamma > 1.0 and finite gas "
                                     "constant > 0)."));
    if (!mesh.valid || mesh.cells.empty())
        return refuse(R::InvalidGasModelOrMesh, QStringLiteral("Transient solve needs a valid mesh with at least one cell."));
    const int cells = static_cast<int>(mesh.cells.size());
    if (t.initialConditionMode == TransientInitialConditionMode::WarmStartPreviousSteady) {
        if (s.initialState.size() != mesh.cells.size())
            return refuse(R::UnsupportedInitialCondition,
                          QStringLiteral("Warm-start transient requires a compatible previous steady/restart state with "
                                         "exactly %1 cells; received %2.")
                              .arg(cells)
                              .arg(static_cast<qulonglong>(s.initialState.size())));
        for (std::size_t i = 0; i < s.initialState.size(); ++i)
            if (!eulerStatePhysical(conservedToPrimitive(s.initialState[i], s.gamma)))
                return refuse(R::UnsupportedInitialCondition,
                              QStringLiteral("Warm-start transient state contains a non-physical cell at index %1.")
                                  .arg(static_cast<qulonglong>(i)));
    }
    if (t.initialConditionMode == TransientInitialConditionMode::ChamberInletInitialized)
        return refuse(R::UnsupportedInitialCondition,
                      QStringLiteral("Chamber/inlet initialized with ambient plume is a planned initial-condition mode "
                                     "that is not available in this release. Use cold start, or explicitly warm-start "
                                     "from a previous compatible steady result."));
    if (t.initialConditionMode == TransientInitialConditionMode::ColdStartAmbient
        && (!finitePositive(s.ambientPressurePa) || !finitePositive(s.ambientTemperatureK)))
        return refuse(R::UnsupportedInitialCondition,
                      QStringLiteral("Cold-start transient needs finite ambient pressure and temperature so the t = 0 "
                                     "frame is ambient gas at rest. Set ambient pressure/temperature before launching."));
    if (s.backend == EulerExecutionBackend::ParallelCpu)
        return refuse(R::UnsupportedExecutionPath,
                      QStringLiteral("Parallel CPU is not available for transient marching in this release. Use Serial "
                                     "CPU, Auto, or Metal GPU when a Metal device is available."));
    if (static_cast<qint32>(s.backend) >= static_cast<qint32>(EulerExecutionBackend::MetalGpu)) {
        const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
        if (!device.available)
            return refuse(R::UnsupportedExecutionPath,
                          QStringLiteral("Metal GPU transient was requested, but no usable Metal device/context is "
                                         "available: %1")
                              .arg(device.description.isEmpty() ? QStringLiteral("Metal unavailable") : device.description));
    }
    for (const BcProfileBinding& b : bindings)
        if (b.enabled)
            return refuse(R::UnsupportedBoundaryProfile,
                          QStringLiteral("Transient boundary profiles are present but are not available in this release, "
                                         "including constant enabled profiles. Disable profiles and use the solver "
                                         "settings' constant boundaries. First unsupported profile: %1 on %2.")
                              .arg(bcProfileTypeName(b.profile.type), bcDrivenQuantityName(b.quantity)));
    const FlowfieldTurbulenceModel model = s.turbulenceModel;
    if (model == FlowfieldTurbulenceModel::AlgebraicEddyViscosity)
        return refuse(R::UnsupportedTurbulenceModel,
                      QStringLiteral("The algebraic eddy-viscosity preview is a steady-state post-processing field and "
                                     "is not available in transient mode."));
    if (model == FlowfieldTurbulenceModel::KEpsilon)
        return refuse(R::UnsupportedTurbulenceModel,
                      QStringLiteral("k-epsilon is not implemented in this release (steady or transient)."));
    if (s.eddyCoupled)
        return refuse(R::UnsupportedTurbulenceModel,
                      QStringLiteral("Coupled algebraic eddy-viscosity is a steady preview coupling and is not available "
                                     "in transient mode."));
    TransientEligibility out;
    if (model == FlowfieldTurbulenceModel::KOmegaSst) {
        if (ransRefusal(s, mesh,
                        QStringLiteral("Transient k-omega SST requires the laminar viscous transport solve to be enabled "
                                       "(SST couples through mu_eff = mu + mu_t). Enable viscous to run transient SST."),
                        QStringLiteral("Transient k-omega SST requires valid solved transport properties (viscosity, "
                                       "Prandtl, Cp); none are available and they are never guessed. Solve the engine and "
                                       "build the viscous transport model first."),
                        QStringLiteral("Second-order transient is not implemented; transient k-omega SST is first-order "
                                       "only in this build."),
                        QStringLiteral("Transient k-omega SST requires a valid wall-distance field: "), out))
            return out;
    } else if (model == FlowfieldTurbulenceModel::SpalartAllmaras) {
        if (ransRefusal(s, mesh,
                        QStringLiteral("Transient Spalart-Allmaras (SA-noft2) requires the laminar viscous transport solve "
                                       "to be enabled (SA couples through mu_eff = mu + mu_t). Enable viscous to run "
                                       "transient SA."),
                        QStringLiteral("Transient Spalart-Allmaras (SA-noft2) requires valid solved transport properties "
                                       "(viscosity, Prandtl, Cp); none are available and they are never guessed. Solve "
                                       "the engine and build the viscous transport model first."),
                        QStringLiteral("Second-order transient is not implemented; transient SA-noft2 is first-order only "
                                       "in this build."),
                        QStringLiteral("Transient Spalart-Allmaras (SA-noft2) requires a valid wall-distance field: "), out))
            return out;
    } else {
        if (s.viscous)
            return refuse(R::PlannedNotAvailable,
                          QStringLiteral("Laminar viscous transient is planned but not available in this release. The "
                                         "supported transient targets are first-order inviscid, Spalart-Allmaras "
                                         "(SA-noft2), and k-omega SST. Disable viscous terms, or select the SA-noft2 or "
                                         "k-omega SST turbulence model."));
        if (s.accuracy != EulerAccuracy::FirstOrder)
            return refuse(R::PlannedNotAvailable,
                          QStringLiteral("Second-order transient is planned but not available in this release. Use "
                                         "first-order inviscid transient."));
    }
    if (t.timeIntegration != TransientTimeIntegration::ForwardEuler)
        return refuse(R::PlannedNotAvailable,
                      QStringLiteral("Only first-order forward Euler time integration is implemented in this build."));
    if (t.timeStepMode == TransientTimeStepMode::CflLimited
        && !(std::isfinite(t.targetCfl) && t.targetCfl > 0.0 && t.targetCfl <= 1.0))
        return refuse(R::InvalidTimeStepOrStop,
                      QStringLiteral("Transient CFL-limited mode requires a finite target CFL in the range 0 < CFL <= 1."));
    if (t.timeStepMode != TransientTimeStepMode::FixedDt && t.timeStepMode != TransientTimeStepMode::CflLimited)
        return refuse(R::InvalidTimeStepOrStop, QStringLiteral("Unknown transient time-step mode."));
    if (t.timeStepMode == TransientTimeStepMode::FixedDt && !finitePositive(t.fixedDtS))
        return refuse(R::InvalidTimeStepOrStop, QStringLiteral("Transient fixed-dt mode requires dt > 0 s."));
    if (!finitePositive(t.finalTimeS) && t.maxPhysicalSteps <= 0)
        return refuse(R::InvalidTimeStepOrStop,
                      QStringLiteral("Transient needs a stop condition: a final physical time (> 0 s) and/or a maximum "
                                     "number of physical steps (> 0)."));
    if (t.saveEveryN < 1)
        return refuse(R::ExcessiveFrameStorage, QStringLiteral("Save-every-N must be at least 1."));
    if (!(t.frameIntervalS == 0.0 || finitePositive(t.frameIntervalS)))
        return refuse(R::InvalidTimeStepOrStop,
                      QStringLiteral("The physical-time frame cadence interval must be a finite value > 0 s (or 0 to use "
                                     "the step-count cadence)."));
    if (t.maxSavedFrames < 1)
        return refuse(R::ExcessiveFrameStorage, QStringLiteral("Maximum saved frames must be at least 1."));
    const double estimate = estimateTransientFrameMemoryMB(cells, t, model);
    const double ceiling = transientFrameStorageCeilingMB();
    if (estimate > ceiling)
        return refuse(R::ExcessiveFrameStorage,
                      QStringLiteral("Estimated saved-frame storage (%1 MB) exceeds the ceiling (%2 MB). Increase "
                                     "save-every-N, lower the maximum saved frames, or reduce the mesh size.")
                          .arg(estimate, 0, 'f', 1)
                          .arg(ceiling, 0, 'f', 0));
    return {true, R::None,
            QStringLiteral("First-order inviscid transient (%1) is supported for this configuration.")
                .arg(transientTimeStepModeName(t.timeStepMode))};
}

}  // namespace thlm
