// The pre-launch verdict, row by row, and the saved-frame memory estimate against its closed form.

#include "flowfield/transient/transient_eligibility.h"
#include "flowfield/euler/metal_device_info.h"

#include "flowfield/transient/transient_frame_storage.h"
#include "tests/flowfield/transient/transient_test_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TransientSolveSettings fixedRun()
{
    TransientSolveSettings t;
    t.fixedDtS = 1e-6;
    t.maxPhysicalSteps = 1000;
    return t;
}

TEST(TransientFrameMemory, FollowsTheClosedForms)
{
    // 1000 cells, dt 1e-6 s, 1000 steps, default frames: 200 frames and 1001 history records.
    EXPECT_NEAR(estimateTransientFrameMemoryMB(1000, fixedRun(), FlowfieldTurbulenceModel::None),
                (200.0 * 1000 * 32 + 1001.0 * 128) / 1048576.0, 1e-12);
    EXPECT_NEAR(estimateTransientFrameMemoryMB(1000, fixedRun(), FlowfieldTurbulenceModel::None), 6.2257, 5e-5);
    EXPECT_NEAR(estimateTransientFrameMemoryMB(1000, fixedRun(), FlowfieldTurbulenceModel::KOmegaSst),
                (200.0 * 1000 * 56 + 1001.0 * 128) / 1048576.0, 1e-12);
    EXPECT_EQ(estimateTransientFrameMemoryMB(0, fixedRun(), FlowfieldTurbulenceModel::None), 0.0);

    // A CFL-limited run that stops only at a final time has no step estimate: the whole frame cap
    // counts, with or without frame 0.
    TransientSolveSettings open;
    open.timeStepMode = TransientTimeStepMode::CflLimited;
    open.finalTimeS = 1.0;
    open.maxSavedFrames = 50;
    for (bool initial : {false, true}) {
        open.saveInitialFrame = initial;
        EXPECT_NEAR(estimateTransientFrameMemoryMB(1000, open, FlowfieldTurbulenceModel::None),
                    (50.0 * 1000 * 32 + 131072.0) / 1048576.0, 1e-12)
            << initial;
    }
    // Physical-time cadence: ceil(T/Δ) + 1 frames.
    TransientSolveSettings timed = open;
    timed.frameIntervalS = 0.1;
    EXPECT_NEAR(estimateTransientFrameMemoryMB(1000, timed, FlowfieldTurbulenceModel::None),
                (11.0 * 1000 * 32 + 131072.0) / 1048576.0, 1e-12);
}

TEST(TransientFrameMemory, StepEstimateAndHistoryStride)
{
    TransientSolveSettings t;
    t.maxPhysicalSteps = 5000000;
    EXPECT_EQ(transientStepHistoryStride(t), 4883);
    t.maxPhysicalSteps = 1024;
    EXPECT_EQ(transientStepHistoryStride(t), 1);
    t.maxPhysicalSteps = 0;
    t.finalTimeS = 1e-3;
    t.fixedDtS = 3e-4;
    EXPECT_EQ(estimateTransientPhysicalSteps(t), 4);
    t.maxPhysicalSteps = 2;
    EXPECT_EQ(estimateTransientPhysicalSteps(t), 2);
}

TEST(TransientFrameStorage, CeilingIsHalfTheMemoryWithinItsBounds)
{
    EXPECT_EQ(transientFrameStorageCeilingMBFor(0), 4096.0);
    EXPECT_EQ(transientFrameStorageCeilingMBFor(16384ULL << 20), 8192.0);
    EXPECT_EQ(transientFrameStorageCeilingMBFor(1ULL << 40), 131072.0);
    EXPECT_EQ(transientFrameStorageCeilingMBFor(24ULL << 30), 12288.0);
}

struct Row {
    const char* name;
    std::function<void(EulerSolverSettings&, TransientSolveSettings&, std::vector<BcProfileBinding>&)> edit;
    TransientBlockReason reason;
    const char* messageStart;
};

TEST(TransientEligibility, EachCheckRefusesWithItsReasonAndSentence)
{
    using R = TransientBlockReason;
    const FlowfieldMesh mesh = test::rectangleMesh(6, 3, 0.0, 0.06, 0.1, 0.13, test::closedLabels());
    const std::vector<Row> rows = {
        {"gamma", [](auto& s, auto&, auto&) { s.gamma = 1.0; }, R::InvalidGasModelOrMesh,
         "Transient solve needs a valid frozen gas model"},
        {"gas constant NaN", [](auto& s, auto&, auto&) { s.gasConstantJKgK = kNaN; }, R::InvalidGasModelOrMesh,
         "Transient solve needs a valid frozen gas model"},
        {"warm start one state too many",
         [&](auto& s, auto& t, auto&) {
             t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
             s.initialState.assign(mesh.cells.size() + 1, primitiveToConserved({1.2, 0, 0, 1e5}, 1.4));
         },
         R::UnsupportedInitialCondition,
         "Warm-start transient requires a compatible previous steady/restart state with exactly 18 cells; received 19."},
        {"warm start non-physical",
         [&](auto& s, auto& t, auto&) {
             t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
             s.initialState.assign(mesh.cells.size(), primitiveToConserved({1.2, 0, 0, 1e5}, 1.4));
             s.initialState[4].rho = -1.0;
         },
         R::UnsupportedInitialCondition, "Warm-start transient state contains a non-physical cell at index 4."},
        {"chamber initialised",
         [](auto&, auto& t, auto&) { t.initialConditionMode = TransientInitialConditionMode::ChamberInletInitialized; },
         R::UnsupportedInitialCondition, "Chamber/inlet initialized with ambient plume is a planned"},
        {"no ambient", [](auto& s, auto&, auto&) { s.ambientTemperatureK = 0.0; }, R::UnsupportedInitialCondition,
         "Cold-start transient needs finite ambient pressure"},
        {"parallel CPU", [](auto& s, auto&, auto&) { s.backend = EulerExecutionBackend::ParallelCpu; },
         R::UnsupportedExecutionPath, "Parallel CPU is not available for transient marching"},
        {"Metal without a device", [](auto& s, auto&, auto&) { s.backend = EulerExecutionBackend::MetalGpu; },
         R::UnsupportedExecutionPath,
         "Metal GPU transient was requested, but no usable Metal device/context is available: "},
        {"enabled constant profile",
         [](auto&, auto&, auto& b) {
             BcProfileBinding p;
             p.enabled = true;
             b.push_back(BcProfileBinding{});  // disabled ones do not count
             b.push_back(p);
         },
         R::UnsupportedBoundaryProfile, "Transient boundary profiles are present"},
        {"algebraic", [](auto& s, auto&, auto&) { s.turbulenceModel = FlowfieldTurbulenceModel::AlgebraicEddyViscosity; },
         R::UnsupportedTurbulenceModel, "The algebraic eddy-viscosity preview"},
        {"k-epsilon", [](auto& s, auto&, auto&) { s.turbulenceModel = FlowfieldTurbulenceModel::KEpsilon; },
         R::UnsupportedTurbulenceModel, "k-epsilon is not implemented"},
        {"eddy coupled", [](auto& s, auto&, auto&) { s.eddyCoupled = true; }, R::UnsupportedTurbulenceModel,
         "Coupled algebraic eddy-viscosity"},
        {"SST without viscous", [](auto& s, auto&, auto&) { s.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst; },
         R::PlannedNotAvailable, "Transient k-omega SST requires the laminar viscous"},
        {"SST without transport",
         [](auto& s, auto&, auto&) {
             s.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
             s.viscous = true;
         },
         R::InvalidGasModelOrMesh, "Transient k-omega SST requires valid solved transport"},
        {"SA second order",
         [](auto& s, auto&, auto&) {
             s.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
             s.viscous = true;
             s.transport.valid = true;
             s.accuracy = EulerAccuracy::SecondOrderMuscl;
         },
         R::PlannedNotAvailable, "Second-order transient is not implemented; transient SA-noft2"},
        {"laminar viscous", [](auto& s, auto&, auto&) { s.viscous = true; }, R::PlannedNotAvailable,
         "Laminar viscous transient is planned"},
        {"second order inviscid", [](auto& s, auto&, auto&) { s.accuracy = EulerAccuracy::SecondOrderMuscl; },
         R::PlannedNotAvailable, "Second-order transient is planned"},
        {"integration", [](auto&, auto& t, auto&) { t.timeIntegration = static_cast<TransientTimeIntegration>(1); },
         R::PlannedNotAvailable, "Only first-order forward Euler"},
        {"CFL above 1",
         [](auto&, auto& t, auto&) {
             t.timeStepMode = TransientTimeStepMode::CflLimited;
             t.targetCfl = 1.0000001;
         },
         R::InvalidTimeStepOrStop, "Transient CFL-limited mode requires"},
        {"CFL NaN",
         [](auto&, auto& t, auto&) {
             t.timeStepMode = TransientTimeStepMode::CflLimited;
             t.targetCfl = kNaN;
         },
         R::InvalidTimeStepOrStop, "Transient CFL-limited mode requires"},
        {"CFL 0",
         [](auto&, auto& t, auto&) {
             t.timeStepMode = TransientTimeStepMode::CflLimited;
             t.targetCfl = 0.0;
         },
         R::InvalidTimeStepOrStop, "Transient CFL-limited mode requires"},
        {"unknown mode", [](auto&, auto& t, auto&) { t.timeStepMode = static_cast<TransientTimeStepMode>(2); },
         R::InvalidTimeStepOrStop, "Unknown transient time-step mode."},
        {"negative dt", [](auto&, auto& t, auto&) { t.fixedDtS = -1e-6; }, R::InvalidTimeStepOrStop,
         "Transient fixed-dt mode requires dt > 0 s."},
        {"NaN dt", [](auto&, auto& t, auto&) { t.fixedDtS = kNaN; }, R::InvalidTimeStepOrStop,
         "Transient fixed-dt mode requires dt > 0 s."},
        {"no stop",
         [](auto&, auto& t, auto&) {
             t.maxPhysicalSteps = 0;
             t.finalTimeS = kNaN;
         },
         R::InvalidTimeStepOrStop, "Transient needs a stop condition"},
        {"save every 0", [](auto&, auto& t, auto&) { t.saveEveryN = 0; }, R::ExcessiveFrameStorage,
         "Save-every-N must be at least 1."},
        {"negative cadence", [](auto&, auto& t, auto&) { t.frameIntervalS = -1.0; }, R::InvalidTimeStepOrStop,
         "The physical-time frame cadence interval"},
        {"NaN cadence", [](auto&, auto& t, auto&) { t.frameIntervalS = kNaN; }, R::InvalidTimeStepOrStop,
         "The physical-time frame cadence interval"},
        {"no frames", [](auto&, auto& t, auto&) { t.maxSavedFrames = 0; }, R::ExcessiveFrameStorage,
         "Maximum saved frames must be at least 1."},
        {"storage",
         [](auto&, auto& t, auto&) {
             t.maxSavedFrames = 2000000000;
             t.maxPhysicalSteps = 2000000000;
         },
         R::ExcessiveFrameStorage, "Estimated saved-frame storage ("},
    };
    const bool device = flowfieldMetalBackendInfo().available;
    for (const Row& row : rows) {
        // With a device an explicit Metal request passes this check (its context is the march's business).
        if (device && row.reason == R::UnsupportedExecutionPath && row.name == std::string("Metal without a device"))
            continue;
        EulerSolverSettings s = test::transientAirSettings();
        TransientSolveSettings t = fixedRun();
        std::vector<BcProfileBinding> bindings;
        row.edit(s, t, bindings);
        const TransientEligibility v = checkTransientEligibility(s, t, mesh, bindings);
        EXPECT_FALSE(v.eligible) << row.name;
        EXPECT_EQ(v.reason, row.reason) << row.name;
        EXPECT_TRUE(v.message.startsWith(QString::fromUtf8(row.messageStart))) << row.name << ": " << v.message.toStdString();
    }

    const TransientEligibility ok = checkTransientEligibility(test::transientAirSettings(), fixedRun(), mesh, {});
    EXPECT_TRUE(ok.eligible);
    EXPECT_EQ(ok.reason, R::None);
    EXPECT_EQ(ok.message, QStringLiteral("First-order inviscid transient (Fixed user dt) is supported for this configuration."));
    const TransientEligibility invalidMesh = checkTransientEligibility(test::transientAirSettings(), fixedRun(), FlowfieldMesh{}, {});
    EXPECT_EQ(invalidMesh.message, QStringLiteral("Transient solve needs a valid mesh with at least one cell."));
}

TEST(TransientEligibility, BoundaryCasesThatPass)
{
    const FlowfieldMesh mesh = test::rectangleMesh(4, 2, 0.0, 0.04, 0.1, 0.12, test::closedLabels());
    TransientSolveSettings t = fixedRun();
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.targetCfl = 1.0;
    t.frameIntervalS = 0.0;
    EXPECT_TRUE(checkTransientEligibility(test::transientAirSettings(), t, mesh, {}).eligible);
    // The default record has no stop condition.
    const TransientEligibility d = checkTransientEligibility(test::transientAirSettings(), TransientSolveSettings{}, mesh, {});
    EXPECT_EQ(d.reason, TransientBlockReason::InvalidTimeStepOrStop);
    // The first enabled binding is named.
    std::vector<BcProfileBinding> b(1);
    b[0].enabled = true;
    EXPECT_TRUE(checkTransientEligibility(test::transientAirSettings(), fixedRun(), mesh, b)
                    .message.endsWith(QStringLiteral("First unsupported profile: Constant on Inlet total pressure (Pa).")));
}

}  // namespace
}  // namespace thlm
