#pragma once

// What one call of solveEuler carries from stage to stage: the working copy of the settings, the
// faces, the physics and backend decisions, the effective march parameters, the march's flags and
// records, and the result under construction. Internal to the solver.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/gpu_resident_ops.h"
#include "flowfield/euler/euler_march_state.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/turbulence/march_turbulence.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/turbulence/viscous_march.h"

#include <QString>

#include <chrono>
#include <limits>
#include <vector>

namespace thlm {

struct EulerMarchParameters {
    double cfl = 0.5;  // the cap C
    int iterationCap = 1;
    double tolerance = 1e-6;
    EulerConvergenceMetric metric = EulerConvergenceMetric::RawRhsL2;
    double cflFloor = 0.01;
    double floorTest = 0.01;
    bool adaptive = false;
    double startCfl = 0.5;
    bool ramp = false;
    double rampStartCfl = 0.0;
    int rampIterations = 0;
    EulerStagnationPolicy policy = EulerStagnationPolicy::StopEarly;
    int window = 3000;
    double nearToleranceFloor = 0.0;  // S; 0 when not in force
    double improvementFactor = 0.999;
    int floorWindow = 10000;
    double divergenceGuard = 1e8;
    int massBalanceWindow = 8000;
    bool positivityRecovery = true;
    int cutLimit = 8;
    bool forcePositivityCut = false;
    bool ransFullConvergence = false;
    bool plumeDomain = false;  // a Farfield boundary face exists
};

struct EulerBestRecord {
    bool set = false;
    double value = 0.0;
    int iteration = 0;  // 0-based index of the iteration that set it
};

// Takes a finite value as the new best when there is none yet or it beats the best by `factor`.
void updateEulerBest(EulerBestRecord& best, double value, int iteration, double factor);

// The mean of the last 20 entries (all when fewer); 0 for an empty series.
double eulerSmoothedTail(const std::vector<double>& series);

struct EulerMarchOutcome {
    bool testMet = false;  // the convergence test passed in the last iteration
    bool cancelled = false;
    bool diverged = false;
    bool floorStall = false;
    bool failed = false;  // non-physical state, non-finite residual or a failed turbulence step
    bool stoppedByStagnation = false;
    bool stoppedByTurbulenceStagnation = false;
    bool stoppedByPositivity = false;
    bool stagnationSeen = false;
    bool stagnationWarned = false;
    bool turbulenceStagnationWarned = false;
    bool positivityWarned = false;
    bool meanFlowMetAtStop = false;
    int iterations = 0;
    double cflCurrent = 0.0;
    double cflLast = 0.0;
    bool cflRecorded = false;
    double cflMin = 0.0;
    double cflMax = 0.0;
    std::int64_t backoffs = 0;
    std::int64_t positivityCuts = 0;
    int floorCounter = 0;
    EulerBestRecord measure;
    EulerBestRecord density;
    EulerBestRecord total;
    EulerBestRecord turbulence;
    EulerBestRecord mass;
    double latestMassImbalance = std::numeric_limits<double>::quiet_NaN();
    int meanFlowFirstMetCount = 0;  // iteration count (i+1) when the mean flow first met the tolerance
    int holdFirstIteration = -1;
};

// The first-sample normalisers of the residual histories.
struct EulerResidualNormalisers {
    bool set = false;
    double density = 1.0;
    double momentum = 1.0;
    double energy = 1.0;
    double total = 1.0;
    double turbulence = 1.0;
};

// The transported turbulence model's records over one march.
struct MarchTurbulenceRecords {
    const MarchTurbulenceModel* model = nullptr;  // null without a transported model
    MarchTurbulenceStep last;                      // the latest step
    int steps = 0;
    std::int64_t lowClampedCells = 0;  // summed over the steps
    std::int64_t highClampedCells = 0;
    std::int64_t kClampedCells = 0;
    std::int64_t omegaClampedCells = 0;
    std::int64_t invalidCells = 0;
    bool gpuClampTotals = false;  // k and ω clamp counts are the device's totals over a resident march
    double normaliser[2] = {1.0, 1.0};  // first-sample RMS of each component
    bool normaliserSet = false;
    double rms[2] = {0.0, 0.0};         // of the latest step
    double normalised[2] = {0.0, 0.0};
    EulerBestRecord bestFirst;           // ν̃, or the SST pair by its larger member
    double bestSecond = 0.0;
};

// The GPU flux context one march keeps from the resident march (the CPU march's flux acceleration
// goes on through it) until the march is over; destroyed through the device layer's operations.
struct EulerGpuContextHolder {
    const FlowfieldGpuResidentOps* ops = nullptr;
    FlowfieldMetalFluxContext* context = nullptr;
    EulerGpuContextHolder() = default;
    EulerGpuContextHolder(const EulerGpuContextHolder&) = delete;
    EulerGpuContextHolder& operator=(const EulerGpuContextHolder&) = delete;
    ~EulerGpuContextHolder() { reset(); }
    void reset()
    {
        if (context != nullptr && ops != nullptr && ops->destroy != nullptr)
            ops->destroy(context);
        context = nullptr;
    }
};

// What the CPU march still asks of the device when the Metal backend is in force (flux
// acceleration and the three verification checks), switched off at a check's first failure.
struct EulerGpuAssist {
    bool acceleration = false;
    bool conversionCheck = false;
    bool reductionCheck = false;
    bool fluxCheck = false;
    bool fluxCheckFailed = false;
    double fluxTolerance = 0.01;
};

struct EulerSolveContext {
    EulerSolveContext(const FlowfieldMesh& m, const FlowfieldSolution& q, const EulerSolverSettings& s,
                      const EulerFanOutOptions& f)
        : mesh(m), reference(q), settings(s), fanOutOptions(f)
    {
    }

    const FlowfieldMesh& mesh;
    const FlowfieldSolution& reference;
    EulerSolverSettings settings;  // the working copy
    EulerFanOutOptions fanOutOptions;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    EulerSolverResult result;
    EulerConnectivity connectivity;
    EulerReconstructionGeometry recon;

    // Physics, fixed once before the march.
    bool saActive = false;
    bool sstActive = false;
    bool rans = false;
    bool viscousActive = false;
    bool secondOrder = false;
    bool hasFarfieldFace = false;

    // Backend decision.
    FlowfieldMetalBackendInfo device;
    EulerExecutionBackend requested = EulerExecutionBackend::SerialCpu;
    EulerExecutionBackend selected = EulerExecutionBackend::SerialCpu;
    EulerExecutionBackend used = EulerExecutionBackend::SerialCpu;
    bool metalChosen = false;
    int threads = 1;
    QString gpuReason;  // why the GPU march cannot run the case; empty when it can

    // The resident GPU march: the device layer's operations (null for a CPU-only solve), whether the
    // resident-march gate passed, and where a CPU march that takes over from it starts.
    const FlowfieldGpuResidentOps* residentOps = nullptr;
    bool residentGatePassed = false;
    bool residentContextMade = false;  // the resident march opened its context
    int cpuStartIteration = 0;
    EulerGpuContextHolder gpuContext;
    EulerGpuAssist gpuAssist;
    // Why a Metal-chosen march could not use the device though the case is eligible (a caller
    // without the device layer's operations); empty otherwise.
    QString gpuUnusedReason;

    EulerMarchParameters params;
    EulerMarchOutcome outcome;
    EulerResidualNormalisers normalisers;
    EulerMarchState march;
    ViscousMarchArrays viscous;  // active only for a viscous solve
    MarchTurbulenceFields turbulence;
    MarchTurbulenceRecords turbulenceRecords;
};

// Every GPU fallback text begins with these words.
inline QString eulerGpuFallbackText(const QString& reason)
{
    return QStringLiteral("Metal requested but CPU fallback used: ") + reason;
}

// Milliseconds since a time point.
inline double eulerElapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The blocking form of every refused set-up: not valid, no states, the sentence as status and as a
// blocking warning, the profile finished.
void blockEulerSolve(EulerSolveContext& ctx, const QString& sentence);

// Stages of solveEuler, in the order they run. The set-up returns false when it blocked.
bool setUpEulerSolve(EulerSolveContext& ctx);
void decideEulerBackend(EulerSolveContext& ctx);
void decideEulerResidentMarch(EulerSolveContext& ctx);
void prepareEulerMarch(EulerSolveContext& ctx, EulerFanOut& fan);
void runEulerCpuMarch(EulerSolveContext& ctx, EulerFanOut& fan);
// The GPU-resident march with its checks against the CPU; true when its field was taken over, so
// that the CPU march does not run. Otherwise the CPU march starts at ctx.cpuStartIteration from the
// state in ctx.march.U.
bool runEulerResidentMarch(EulerSolveContext& ctx, EulerFanOut& fan);
void finishEulerSolve(EulerSolveContext& ctx, EulerFanOut& fan);

// The CPU march's use of the device (euler_gpu_assist.cpp). Set up once before the CPU march; then,
// per iteration i, the conversion check after the primitive recovery, the GPU inviscid fluxes in
// place of the CPU face loop (true when they were added to R and the spectral sums), the reduction
// check after the norms and the flux check before the update (`densityResidual` normalised).
void prepareEulerGpuAssist(EulerSolveContext& ctx);
void runGpuConversionCheck(EulerSolveContext& ctx, int i);
bool addGpuInviscidFluxes(EulerSolveContext& ctx, int i);
void runGpuReductionCheck(EulerSolveContext& ctx, int i);
void runGpuFluxCheck(EulerSolveContext& ctx, int i, double densityResidual);
// The provenance sentences of the GPU work after the march (euler_gpu_texts.cpp).
void writeEulerGpuTexts(EulerSolveContext& ctx);

// The Auto rule: Metal GPU when the GPU march can run the case (reason left empty), else Parallel
// CPU with the reason.
EulerExecutionBackend metalSolveUnsupportedReason(const EulerConnectivity& connectivity,
                                                  const EulerSolverSettings& settings, bool viscousActive,
                                                  const FlowfieldMetalBackendInfo& device, QString& reason);

// Fills the execution summary from the decision and what ran.
void describeExecutionPath(EulerSolveContext& ctx);
// Finishes the profile: recorded flag, rates and the bottleneck text.
void formatSolveSectionTimings(EulerSolveProfile& profile, int iterations);

// The CFL number the march caps at: kept in (0, 1], else 1.0 or 0.5 with a message.
double sanitizeRequestedCfl(const EulerSolverSettings& settings, EulerSolverResult& result);

// A stagnating density residual under the march's policy: warn once and march on, or stop.
// `iterationNumber` is the 1-based iteration the warning names. True when the march stops.
bool respondToEulerStagnation(const EulerMarchParameters& p, EulerMarchOutcome& o, EulerSolverResult& r,
                              int iterationNumber);

}  // namespace thlm
