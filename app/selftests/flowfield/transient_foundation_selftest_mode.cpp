// --flowfield-transient-selftest: the acceptance test of the first-order inviscid time-accurate
// march: the eligibility gate, the backend rules, boundary profiles, the frame-storage guard and
// the march itself (fixed and CFL-limited steps, cold and warm start, frames, final-time clipping,
// step history, cancellation and divergence).
#include "app/selftests/flowfield/transient_selftest_modes.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "export/solve_result_json.h"
#include "export/transient_result_json.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/transient/transient_eligibility.h"
#include "flowfield/transient/transient_frame_storage.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Checks the time-accurate march in four stages: the eligibility gate on its own, the choice of
// backend, the boundary profiles with the frame-storage estimate, and serial marches whose step
// counts, times and frames can be worked out by hand. The cases start from the shared base
// settings s0, sa and t0 and alter a copy, so a refusal can be traced to the altered value.
// Whether a device is present is read once and selects which outcome is expected, so the mode has
// no skip path. One time-step estimate, made before the last stage, sets the scale of the runs
// there.
bool relClose(double value, double reference, double tolerance)
{
    // NaN and infinity are refused on either side. The divisor has a floor of 1e-12, so against a
    // reference of 0 a tolerance of 1e-12 would demand a difference below 1e-24; comparisons with
    // zero further down use std::abs directly for that reason.
    return std::isfinite(value) && std::isfinite(reference)
           && std::abs(value - reference) / std::max(std::abs(reference), 1e-12) <= tolerance;
}

// Compares neighbouring frames in order and demands a strict increase; writing the test as !(a >
// b) also rejects equal and NaN times. A run with no frame or one frame returns true, so the frame
// count has to be checked separately.
bool timesIncrease(const TransientSolveResult& r)
{
    for (std::size_t i = 1; i < r.frames.size(); ++i)
        if (!(r.frames[i].physicalTimeS > r.frames[i - 1].physicalTimeS))
            return false;
    return true;
}

// A usable result must have passed the gate, kept finite and be marked valid. Cancellation is not
// looked at, because a canceled run may still be valid.
bool sound(const TransientSolveResult& r)
{
    return r.valid && !r.blockedBeforeLaunch && !r.diverged;
}

}  // namespace

int runTransientFoundationSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-transient-selftest] (Pass 1: eligibility gate, BC profiles,\n  first-order inviscid "
                             "physical-time marching, fixed/CFL dt)\n"));
    printText(QStringLiteral("  NOTE: Pass 1 covers the first-order inviscid transient foundation; transient\n  SA-noft2 and "
                             "k-omega SST RANS are implemented and covered by the turbulence/\n  SST selftests. Laminar "
                             "viscous and second-order transient remain blocked.\n"));
    bool ok = true;
    const ProjectData project;
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(project);
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 120, 32));
    const FlowfieldSolution& field = study.reference;
    // The flag is read once and used throughout, so the gate cases and the marches expect the same
    // machine.
    const bool device = selftestMetalBackendInfo().available;

    EulerSolverSettings s0 = eulerSettingsFromQuasi1D(field);
    s0.ambientPressurePa = project.ambientPressurePa;
    s0.ambientTemperatureK = 288.15;
    s0.backend = EulerExecutionBackend::SerialCpu;
    // This base has to pass the gate by itself, because the refusal cases alter it. A save every
    // 10 of 1000 steps makes 100 frames plus the initial one, within the cap of 200.
    TransientSolveSettings t0;
    t0.fixedDtS = 1e-6;
    t0.targetCfl = 0.5;
    t0.maxPhysicalSteps = 1000;
    t0.saveEveryN = 10;
    t0.maxSavedFrames = 200;
    // The turbulent base has the three things the gate asks for with this model: viscous terms, a
    // valid transport model and a mesh. The cases below take these away one at a time.
    EulerSolverSettings sa = s0;
    sa.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    sa.viscous = true;
    sa.transport = buildViscousTransportModel(study.result, 0.66);

    // Asks the gate alone, with no marching, so these cases are cheap. The bindings default to
    // none.
    auto gate = [&](const EulerSolverSettings& s, const TransientSolveSettings& t,
                    const std::vector<BcProfileBinding>& b = {}) { return checkTransientEligibility(s, t, mesh, b); };
    // The reason must match, not just the refusal. A case that is turned away for some other fault
    // in its settings therefore fails, which is why a case should break one rule at a time.
    auto refused = [&](const TransientEligibility& v, TransientBlockReason reason) {
        return !v.eligible && v.reason == reason;
    };
    auto eligible = [](const TransientEligibility& v) { return v.eligible && v.reason == TransientBlockReason::None; };
    using R = TransientBlockReason;

    // Table A: set-up and gate.
    reportCheck(ok, QStringLiteral("mesh generated"), mesh.valid && !mesh.cells.empty());
    reportCheck(ok, QStringLiteral("quasi-1D valid"), field.valid && !field.stations.empty());
    reportCheck(ok, QStringLiteral("solve-mode names distinct"),
                flowfieldSolveModeName(FlowfieldSolveMode::Steady) != flowfieldSolveModeName(FlowfieldSolveMode::Transient));
    reportCheck(ok, QStringLiteral("first-order inviscid fixed-dt is eligible"), eligible(gate(s0, t0)));
    {
        TransientSolveSettings t = t0;
        t.initialConditionMode = TransientInitialConditionMode::ChamberInletInitialized;
        reportCheck(ok, QStringLiteral("chamber/inlet transient IC mode blocked until implemented"),
                    refused(gate(s0, t), R::UnsupportedInitialCondition));
        // s0 carries no initial state, so a warm start has nothing to start from and is refused
        // instead of quietly becoming a cold start.
        t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
        reportCheck(ok, QStringLiteral("warm-start transient without compatible previous state blocked"),
                    refused(gate(s0, t), R::UnsupportedInitialCondition));
    }
    reportCheck(ok, QStringLiteral("transient SA-noft2 eligible with viscous + valid transport + wall distance"),
                eligible(gate(sa, t0)));
    {
        EulerSolverSettings s = sa;
        s.viscous = false;
        reportCheck(ok, QStringLiteral("transient SA without viscous transport blocked"), refused(gate(s, t0), R::PlannedNotAvailable));
        // Restoring the base before the next change keeps viscous = false from carrying over,
        // which would make the following case fail for the wrong reason.
        s = sa;
        s.transport = ViscousTransportModel{};
        reportCheck(ok, QStringLiteral("transient SA with invalid transport blocked (transport is never guessed)"),
                    refused(gate(s, t0), R::InvalidGasModelOrMesh));
        // The same request has two right answers, chosen by the device flag. Without a device it
        // must be refused, not moved to the CPU.
        s = sa;
        s.backend = EulerExecutionBackend::MetalGpu;
        reportCheck(ok, QStringLiteral("transient SA + explicit Metal: eligible with a device, blocked without"),
                    device ? eligible(gate(s, t0)) : refused(gate(s, t0), R::UnsupportedExecutionPath));
    }
    {
        EulerSolverSettings s = s0;
        s.turbulenceModel = FlowfieldTurbulenceModel::AlgebraicEddyViscosity;
        reportCheck(ok, QStringLiteral("algebraic eddy-viscosity blocked in transient"),
                    refused(gate(s, t0), R::UnsupportedTurbulenceModel));
        // Coupled eddy viscosity is tested with the turbulence model left at its base value, so
        // the refusal has to come from the coupling flag itself.
        s = s0;
        s.eddyCoupled = true;
        reportCheck(ok, QStringLiteral("coupled eddy-viscosity blocked in transient"),
                    refused(gate(s, t0), R::UnsupportedTurbulenceModel));
        s = s0;
        s.viscous = true;
        reportCheck(ok, QStringLiteral("laminar viscous transient not-yet-implemented"),
                    refused(gate(s, t0), R::PlannedNotAvailable));
        s = s0;
        s.accuracy = EulerAccuracy::SecondOrderMuscl;
        reportCheck(ok, QStringLiteral("second-order transient not-yet-implemented"),
                    refused(gate(s, t0), R::PlannedNotAvailable));
    }
    {
        // A fixed step of 0 is harmless in this mode, since the step is derived from the CFL
        // target. The next case puts the same 0 into fixed-step mode, where it must be refused.
        TransientSolveSettings t = t0;
        t.timeStepMode = TransientTimeStepMode::CflLimited;
        t.fixedDtS = 0.0;
        t.targetCfl = 0.4;
        reportCheck(ok, QStringLiteral("CFL-limited dt is eligible"), eligible(gate(s0, t)));
        t = t0;
        t.fixedDtS = 0.0;
        reportCheck(ok, QStringLiteral("dt <= 0 blocked"), refused(gate(s0, t), R::InvalidTimeStepOrStop));
        // The step limit and the final time are both zero, which leaves the march with nothing
        // that would end it. Either one alone can serve as the stop condition.
        t = t0;
        t.maxPhysicalSteps = 0;
        t.finalTimeS = 0.0;
        reportCheck(ok, QStringLiteral("missing stop condition blocked"), refused(gate(s0, t), R::InvalidTimeStepOrStop));
    }
    {
        // At gamma = 1 the factor gamma - 1 in the ideal-gas relations vanishes, so pressure and
        // energy can no longer be converted into each other. NaN has its own row because a plain
        // "gamma <= 1" comparison is false for it.
        const struct {
            const char* label;
            double gamma;
        } gammas[] = {{"invalid gas model blocked", 0.0},
                      {"gamma == 1.0 blocked before launch", 1.0},
                      {"NaN gamma blocked before launch", std::numeric_limits<double>::quiet_NaN()},
                      {"Inf gamma blocked before launch", std::numeric_limits<double>::infinity()}};
        for (const auto& g : gammas) {
            EulerSolverSettings s = s0;
            s.gamma = g.gamma;
            reportCheck(ok, QString::fromUtf8(g.label), refused(gate(s, t0), R::InvalidGasModelOrMesh));
        }
        // An explicit request for the parallel backend is refused with a reason and not replaced
        // by the serial march. Just a request for Auto leaves the choice to the solver.
        EulerSolverSettings s = s0;
        s.backend = EulerExecutionBackend::ParallelCpu;
        reportCheck(ok, QStringLiteral("explicit Parallel CPU transient backend blocked"),
                    refused(gate(s, t0), R::UnsupportedExecutionPath));
        s.backend = EulerExecutionBackend::MetalGpu;
        if (device)
            reportCheck(ok, QStringLiteral("explicit Metal transient backend eligible when device is available"),
                        eligible(gate(s, t0)));
        else
            reportCheck(ok, QStringLiteral("explicit Metal transient backend blocked without device"),
                        refused(gate(s, t0), R::UnsupportedExecutionPath));
    }

    // Table B: Metal, Auto and topology runs.
    EulerSolverSettings s1 = s0;
    // Two steps of 1e-12 s hardly move the flow. These runs test which backend is used and what
    // the result records about it, not the solution.
    s1.backend = EulerExecutionBackend::MetalGpu;
    TransientSolveSettings t1 = t0;
    t1.fixedDtS = 1e-12;
    t1.maxPhysicalSteps = 2;
    t1.saveEveryN = 2;
    // The device operations are passed in for CPU runs too; the backend in the settings decides
    // whether they are used. Boundary bindings are left empty, so a case that needs them must call
    // the solver directly.
    auto march = [&](const FlowfieldMesh& m, const EulerSolverSettings& s, const TransientSolveSettings& t,
                     const TransientStepCallback& cb = {}) {
        // The device layer's resident operations: an explicit Metal request marches on the device.
        return unlessOutOfMemory(solveEulerTransientResident(m, field, s, t, cb, {}, flowfieldMetalResidentOps()));
    };
    if (device) {
        const TransientSolveResult r24 = march(mesh, s1, t1);
        reportCheck(ok, QStringLiteral("explicit Metal transient runs resident GPU when available"),
                    sound(r24) && r24.gpuResidentMarchUsed && r24.backendUsed == EulerExecutionBackend::MetalGpu
                        && r24.backend.actual.contains(QStringLiteral("Metal")));
        // The warnings are searched without regard to case, and one mention of the rollback is
        // enough, so the exact sentence may change but the word must stay.
        const bool rollback = std::any_of(r24.warnings.begin(), r24.warnings.end(), [](const QString& w) {
            return w.contains(QStringLiteral("rollback"), Qt::CaseInsensitive);
        });
        reportCheck(ok,
                    QStringLiteral("explicit Metal transient SUCCESS surfaces the rollback-controller provenance on "
                                   "warnings (displayed surface), with gpuEligible tracking the resident march"),
                    rollback && r24.backend.gpuPathEngaged && r24.backend.gpuResident);
        // The mode is switched while the 1e-12 fixed step stays in the copy. The observed CFL may
        // exceed the target of 0.35 by 0.01 at most, and the recorded step sizes must be positive.
        TransientSolveSettings cfl = t1;
        cfl.timeStepMode = TransientTimeStepMode::CflLimited;
        cfl.targetCfl = 0.35;
        const TransientSolveResult r27 = march(mesh, s1, cfl);
        reportCheck(ok, QStringLiteral("explicit Metal transient runs CFL-limited resident GPU when available"),
                    sound(r27) && r27.gpuResidentMarchUsed && r27.timeStepMode == TransientTimeStepMode::CflLimited
                        && r27.maxCflObserved <= 0.36 && r27.minDtUsedS > 0.0 && r27.maxDtUsedS > 0.0);
        // The state comes from the solver's own initialization on the same mesh, so its length
        // fits the cells. It stands in for a previous steady result: the case tests that a warm
        // start is accepted and recorded, not that the state is converged.
        EulerSolverSettings warm = s1;
        warm.initialState = initializeEulerSolver(mesh, field, s0).cellStates;
        cfl.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
        const TransientSolveResult r28 = march(mesh, warm, cfl);
        reportCheck(ok, QStringLiteral("explicit Metal transient runs warm-start CFL-limited resident GPU"),
                    sound(r28) && r28.warmStartUsed && r28.gpuResidentMarchUsed
                        && r28.timeStepMode == TransientTimeStepMode::CflLimited);
    } else {
        // The ordinary step settings will do here, because the run must stop at the gate before
        // its first step.
        const TransientSolveResult r25 = march(mesh, s1, t0);
        reportCheck(ok, QStringLiteral("blocked Metal transient records backend metadata (and gpu_eligible=false)"),
                    r25.blockedBeforeLaunch && r25.eligibility.reason == R::UnsupportedExecutionPath
                        && r25.backend.requestedName.contains(QStringLiteral("Metal"))
                        && r25.backend.actual.contains(QStringLiteral("not started"))
                        && !(r25.backend.blockedReason.isEmpty() && r25.backend.fallbackReason.isEmpty())
                        && !r25.backend.gpuPathEngaged);
    }
    {
        EulerSolverSettings autoS = s0;
        // Auto must end on the serial CPU whether or not a device is present, and the result has
        // to give a reason for that choice.
        autoS.backend = EulerExecutionBackend::Auto;
        const TransientSolveResult r29 = march(mesh, autoS, t1);
        reportCheck(ok,
                    QStringLiteral("Auto transient resolves to Serial CPU (verified reference; Metal transient is "
                                   "rollback-equipped)"),
                    sound(r29) && r29.backend.requestedName.contains(QStringLiteral("Auto")) && !r29.gpuResidentMarchUsed
                        && r29.backend.actual == QStringLiteral("Serial CPU") && !r29.backend.fallbackReason.isEmpty());
        // This mesh adds a plume domain and extends the boundary upstream of the exit, so the
        // march has to handle several connected blocks instead of the nozzle alone.
        FlowfieldMeshSettings ext;
        ext.axialCells = 32;
        ext.radialCells = 10;
        ext.includePlume = true;
        ext.plumeLengthExitDiam = 2.5;
        ext.plumeRadiusExitDiam = 2.5;
        ext.plumeAxialCells = 12;
        ext.upstreamBoundaryOffsetExitDiam = 0.75;
        ext.allowUpstreamBoundaryExtension = true;
        const FlowfieldMesh external = unlessOutOfMemory(
            generateAxisymmetricMesh(project, study.result, study.profile, ext));
        // One step, saved at once, is enough to show that the topology is accepted and by which
        // backend.
        TransientSolveSettings one = t0;
        one.fixedDtS = 1e-12;
        one.maxPhysicalSteps = 1;
        one.saveEveryN = 1;
        const TransientSolveResult r30 = march(external, s1, one);
        if (device)
            reportCheck(ok, QStringLiteral("explicit Metal transient runs full external multiblock topology"),
                        external.valid && sound(r30) && r30.gpuResidentMarchUsed
                            && r30.backend.actual.contains(QStringLiteral("Metal")));
        else
            reportCheck(ok, QStringLiteral("explicit Metal transient full external blocks without device"),
                        external.valid && r30.blockedBeforeLaunch && r30.eligibility.reason == R::UnsupportedExecutionPath);
        const TransientSolveResult r31 = march(external, autoS, one);
        reportCheck(ok, QStringLiteral("Auto transient uses Serial CPU for full external multiblock (not GPU)"),
                    sound(r31) && !r31.gpuResidentMarchUsed && r31.backend.actual == QStringLiteral("Serial CPU"));
    }

    // Table C: boundary profiles and frame storage.
    {
        // The profile fields are type, first value, second value, start time and end time; this
        // one jumps from 1e6 to 2e6 at 1e-4 s. The binding counts because it is enabled.
        BcProfileBinding step;
        step.boundary = FlowfieldBoundaryLabel::Outlet;
        step.quantity = BcDrivenQuantity::OutletStaticPressure;
        step.profile = {BcProfileType::Step, 1e6, 2e6, 1e-4, 0.0};
        step.enabled = true;
        reportCheck(ok, QStringLiteral("time-varying boundary profile blocked"),
                    refused(gate(s0, t0, {step}), R::UnsupportedBoundaryProfile));
        // Called directly because march() passes no bindings. It shows that the solver applies the
        // same gate itself, so a caller that did not ask beforehand is stopped too.
        const TransientSolveResult r33 = unlessOutOfMemory(solveEulerTransient(mesh, field, s0, t0, {}, {step}));
        reportCheck(ok, QStringLiteral("solver blocks unwired time-varying boundary profile before launch"),
                    r33.blockedBeforeLaunch && r33.eligibility.reason == R::UnsupportedBoundaryProfile);
        // Even a profile that does not vary is refused. The gate turns away an enabled binding as
        // such, so a prescribed value is not silently ignored.
        BcProfileBinding constant = step;
        constant.profile = {BcProfileType::Constant, 1.25e6, 1.25e6, 0.0, 0.0};
        reportCheck(ok, QStringLiteral("enabled constant boundary profile blocked until wired"),
                    refused(gate(s0, t0, {constant}), R::UnsupportedBoundaryProfile));
        // A saved cell is counted as 32 bytes, the size of four doubles. For 3840 cells a frame
        // takes 3840·32/1048576 = 0.117 MB, and fit is the number of such frames under the
        // ceiling.
        const double cells = std::max<double>(1.0, static_cast<double>(mesh.cells.size()));
        const double frameMb = std::max(cells * 32.0 / 1048576.0, 1e-9);
        const double fit = std::floor(transientFrameStorageCeilingMB() / frameMb);
        TransientSolveSettings big = t0;
        // A thousand frames beyond the ceiling makes the request too large by a clear margin. The
        // limit of 2.0e9 keeps the cast within a 32-bit int. Saving at each step, with as many
        // steps as frames, means that the run would really produce them.
        big.maxSavedFrames = static_cast<int>(std::min(fit + 1000.0, 2.0e9));
        big.saveEveryN = 1;
        big.maxPhysicalSteps = big.maxSavedFrames;
        reportCheck(ok, QStringLiteral("excessive frame storage refused"), refused(gate(s0, big), R::ExcessiveFrameStorage));
        TransientSolveSettings small = t0;
        small.maxPhysicalSteps = 200;
        small.saveEveryN = 10;
        small.maxSavedFrames = 10;
        // The larger case has ten times the steps and ten times the frame cap with the same save
        // interval, so its estimate must be strictly higher whichever of the two limits the frame
        // count.
        TransientSolveSettings larger = small;
        larger.maxPhysicalSteps = 2000;
        larger.maxSavedFrames = 100;
        const int n = static_cast<int>(mesh.cells.size());
        const double e1 = estimateTransientFrameMemoryMB(n, small, FlowfieldTurbulenceModel::None);
        const double e2 = estimateTransientFrameMemoryMB(n, larger, FlowfieldTurbulenceModel::None);
        reportCheck(ok, QStringLiteral("frame memory estimate positive and monotonic"), e1 > 0.0 && e1 < e2);
        // Turning the step history off is the sole change, so the strict inequality shows that the
        // history has its own share in the estimate.
        TransientSolveSettings noHistory = small;
        noHistory.recordStepHistory = false;
        reportCheck(ok, QStringLiteral("memory estimate includes bounded step history"),
                    e1 > estimateTransientFrameMemoryMB(n, noHistory, FlowfieldTurbulenceModel::None));
        const BcTimeProfile c{BcProfileType::Constant, 5e6, 0.0, 0.0, 0.0};
        reportCheck(ok, QStringLiteral("constant boundary profile"),
                    relClose(c.valueAt(0.0), 5e6, 1e-12) && relClose(c.valueAt(1.0), 5e6, 1e-12));
        // The switch time belongs to the second value: 0.49 still gives 1e6 and exactly 0.5 gives
        // 2e6.
        const BcTimeProfile st{BcProfileType::Step, 1e6, 2e6, 0.5, 0.0};
        reportCheck(ok, QStringLiteral("step boundary profile"),
                    relClose(st.valueAt(0.0), 1e6, 1e-12) && relClose(st.valueAt(0.49), 1e6, 1e-12)
                        && relClose(st.valueAt(0.5), 2e6, 1e-12) && relClose(st.valueAt(1.0), 2e6, 1e-12));
        // The ramp runs from 0 to 10 between t = 1 and t = 3, so t = 2 gives 10·(2 - 1)/(3 - 1) =
        // 5. Outside the window the end values hold: 0 at t = 0.5 and 10 at t = 4.
        const BcTimeProfile ramp{BcProfileType::LinearRamp, 0.0, 10.0, 1.0, 3.0};
        reportCheck(ok, QStringLiteral("linear-ramp boundary profile"),
                    std::abs(ramp.valueAt(0.5)) <= 1e-12 && std::abs(ramp.valueAt(1.0)) <= 1e-12
                        && relClose(ramp.valueAt(2.0), 5.0, 1e-12) && relClose(ramp.valueAt(3.0), 10.0, 1e-12)
                        && relClose(ramp.valueAt(4.0), 10.0, 1e-12));
        // With equal start and end times the ramp formula would divide by zero. The expected
        // result is a jump at that time: 1 at t = 0.5 and 2 from t = 1 on.
        const BcTimeProfile degenerate{BcProfileType::LinearRamp, 1.0, 2.0, 1.0, 1.0};
        reportCheck(ok, QStringLiteral("degenerate ramp window behaves as step"),
                    relClose(degenerate.valueAt(0.5), 1.0, 1e-12) && relClose(degenerate.valueAt(1.0), 2.0, 1e-12)
                        && relClose(degenerate.valueAt(2.0), 2.0, 1e-12));
    }

    // Table D: first-order inviscid marching.
    printText(QStringLiteral("  -- first-order inviscid transient marching --\n"));
    // The marches below are measured in this step, estimated at CFL 0.4 on the same mesh and start
    // field. If it were not positive, the fixed-step runs would be refused at the gate and their
    // checks would fail after this one.
    const double dt = transientStableDtEstimate(mesh, field, s0, 0.4);
    reportCheck(ok, QStringLiteral("stable dt estimate positive"), std::isfinite(dt) && dt > 0.0);
    // Starts from a fresh copy of t0 at each call, so changes made to one run's settings do not
    // reach the next. The frame cap is 200 unless a case sets a lower one.
    auto fixedRun = [&](int steps, int every, int cap = 200) {
        TransientSolveSettings t = t0;
        t.fixedDtS = dt;
        t.maxPhysicalSteps = steps;
        t.saveEveryN = every;
        t.maxSavedFrames = cap;
        return t;
    };
    // 200 steps saved at intervals of 20 give 10 frames, and the initial state makes 11. The final
    // time is allowed a relative error of 1e-6, since it may be the sum of 200 rounded additions.
    const TransientSolveResult a = march(mesh, s0, fixedRun(200, 20));
    reportCheck(ok, QStringLiteral("transient run valid (not diverged, not blocked)"), sound(a) && !a.canceled);
    reportCheck(ok, QStringLiteral("physical step count matches request"), a.physicalStepsCompleted == 200);
    reportCheck(ok, QStringLiteral("final physical time ~ steps*dt"), relClose(a.finalPhysicalTimeS, 200.0 * dt, 1e-6));
    reportCheck(ok, QStringLiteral("save-every-N frame count correct"), a.savedFrameCount == 11);
    reportCheck(ok, QStringLiteral("saved frames have strictly increasing physical time"), timesIncrease(a));
    // The check for an empty list is needed because all_of returns true on an empty range.
    const bool full = !a.frames.empty() && std::all_of(a.frames.begin(), a.frames.end(), [&](const TransientFrame& f) {
        return f.state.size() == mesh.cells.size() && f.finite;
    });
    reportCheck(ok, QStringLiteral("saved frames carry full finite conserved snapshots"), full);
    // A negative firstBadStep means that no bad step was found; the oversized-step case below
    // expects 1 or more.
    reportCheck(ok, QStringLiteral("no NaN/Inf in stable transient run"), a.valid && a.firstBadStep < 0 && full);
    reportCheck(ok, QStringLiteral("frame 0 is the initial state at t=0"),
                !a.frames.empty() && a.frames[0].physicalStep == 0 && a.frames[0].physicalTimeS == 0.0);
    reportCheck(ok, QStringLiteral("cold-start IC metadata recorded"),
                a.initialConditionMode == TransientInitialConditionMode::ColdStartAmbient
                    && a.initialConditionKey == QStringLiteral("cold_start_ambient_external") && a.frameZeroIsInitialState);
    // Finds the highest Mach number in the initial frame. The sound speed is tested before the
    // division, and cells without a physical state are left out. If there were no frame the value
    // would stay 0 and look like gas at rest, so the check that follows also asks for a frame.
    double mach0 = 0.0;
    if (!a.frames.empty())
        for (const EulerConservedState& u : a.frames[0].state) {
            const EulerPrimitiveState w = conservedToPrimitive(u, s0.gamma);
            const double c = eulerSoundSpeed(w, s0.gamma);
            if (eulerStatePhysical(w) && c > 0.0)
                mach0 = std::max(mach0, std::hypot(w.ux, w.ur) / c);
        }
    reportCheck(ok, QStringLiteral("cold-start frame 0 is ambient/rest, not a developed plume"),
                !a.frames.empty() && mach0 < 1e-8 && !a.frameZeroDevelopedFlowWarning);
    reportCheck(ok, QStringLiteral("boundary time-of-flight diagnostics recorded"),
                a.boundaryReflection.available && !a.boundaryReflection.heuristicVersion.isEmpty()
                    && a.boundaryReflection.estimatedFirstBoundaryArrivalTimeS > 0.0);
    const QJsonObject aj = transientSolveResultToJson(a);
    const QJsonObject reflection = aj.value(QStringLiteral("boundary_reflection_diagnostics")).toObject();
    reportCheck(ok, QStringLiteral("transient JSON exports IC, frame-zero, and boundary metadata"),
                aj.value(QStringLiteral("initial_condition_key")).toString() == QStringLiteral("cold_start_ambient_external")
                    && aj.value(QStringLiteral("frame_zero_is_initial_state")).toBool()
                    && reflection.value(QStringLiteral("available")).toBool()
                    && reflection.value(QStringLiteral("heuristic_version")).toString().contains(QStringLiteral("heuristic"))
                    && !reflection.value(QStringLiteral("interpretation")).toString().isEmpty());
    // The transient result is handed over by pointer and written under its own key. The frame
    // count in the JSON must equal the one in the result, and the frames themselves must be there.
    const QJsonObject attached =
        solveResultToJson(study.result, nullptr, &a).value(QStringLiteral("flowfield_transient")).toObject();
    reportCheck(ok, QStringLiteral("solve JSON can carry attached transient metadata"),
                attached.value(QStringLiteral("initial_condition_key")).toString()
                        == QStringLiteral("cold_start_ambient_external")
                    && attached.value(QStringLiteral("saved_frame_count")).toInt() == a.savedFrameCount
                    && !attached.value(QStringLiteral("frames")).toArray().isEmpty());

    // fixedRun supplies the step limit and save interval; the mode is then switched, so the step
    // follows the CFL target. The observed maximum may reach 0.41, while the recorded target must
    // equal 0.4 exactly because it is an input handed back.
    TransientSolveSettings tb = fixedRun(60, 15);
    tb.timeStepMode = TransientTimeStepMode::CflLimited;
    tb.targetCfl = 0.4;
    const TransientSolveResult b = march(mesh, s0, tb);
    reportCheck(ok, QStringLiteral("CFL-limited transient run valid"),
                sound(b) && b.timeStepMode == TransientTimeStepMode::CflLimited);
    reportCheck(ok, QStringLiteral("CFL-limited transient honors target CFL"),
                b.maxCflObserved <= 0.41 && b.targetCfl == 0.4 && b.minDtUsedS > 0.0 && b.maxDtUsedS > 0.0);
    const QJsonObject bj = transientSolveResultToJson(b);
    reportCheck(ok, QStringLiteral("CFL-limited transient JSON exports target CFL"),
                bj.value(QStringLiteral("time_step_mode")).toString().contains(QStringLiteral("CFL"))
                    && bj.contains(QStringLiteral("target_cfl"))
                    && relClose(bj.value(QStringLiteral("target_cfl")).toDouble(), 0.4, 1e-12));

    // Same way of preparing a warm start as in the device case, here on the serial CPU so that it
    // is covered on machines without a device. The result must say that it began warm, or frame 0
    // could be taken for a start from rest.
    EulerSolverSettings warm = s0;
    warm.initialState = initializeEulerSolver(mesh, field, s0).cellStates;
    TransientSolveSettings tc = fixedRun(20, 20);
    tc.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    const TransientSolveResult c = march(mesh, warm, tc);
    reportCheck(ok, QStringLiteral("explicit warm-start transient runs with compatible state"),
                c.valid && c.warmStartUsed && c.initialConditionKey == QStringLiteral("warm_start_previous_steady"));
    reportCheck(ok, QStringLiteral("warm-start frame 0 labeled not startup"),
                !c.frames.empty() && c.frameZeroIsInitialState
                    && c.initialConditionLabel.contains(QStringLiteral("warm"), Qt::CaseInsensitive)
                    && !c.warmStartSource.isEmpty());

    // 55 is not a multiple of 20, so frames fall at steps 0, 20 and 40 and the last step adds one
    // more at 55, which makes 4.
    const TransientSolveResult d = march(mesh, s0, fixedRun(55, 20, 20));
    reportCheck(ok, QStringLiteral("non-divisible save-every captures final frame"),
                d.valid && d.savedFrameCount == 4 && !d.frames.empty() && d.frames.back().physicalStep == 55);
    reportCheck(ok, QStringLiteral("non-divisible saved frame times increasing"), timesIncrease(d));

    // The final time is reached long before the limit of 60 steps: two full steps and one of half
    // the size add up to 2.5 dt, hence exactly 3 steps. Without the clipping the march would end
    // at 3 dt.
    TransientSolveSettings te = fixedRun(60, 3, 10);
    te.finalTimeS = 2.5 * dt;
    const TransientSolveResult e = march(mesh, s0, te);
    reportCheck(ok, QStringLiteral("final-time clipping lands on requested final time"),
                e.valid && e.physicalStepsCompleted == 3 && relClose(e.finalPhysicalTimeS, 2.5 * dt, 1e-9));
    // The last saved frame carries the shortened step of 0.5 dt, and the smallest step used must
    // lie below the largest.
    reportCheck(ok, QStringLiteral("clipped final dt recorded"),
                !e.frames.empty() && relClose(e.frames.back().dtS, 0.5 * dt, 1e-9) && e.minDtUsedS < e.maxDtUsedS);
    // Here the step size follows the flow, so the count is tested as at least 3 instead of exactly
    // 3. The end time must still be met to a relative 1e-9.
    TransientSolveSettings tf = te;
    tf.timeStepMode = TransientTimeStepMode::CflLimited;
    tf.targetCfl = 0.4;
    const TransientSolveResult f = march(mesh, s0, tf);
    reportCheck(ok, QStringLiteral("CFL-limited final-time clipping lands on requested final time"),
                f.valid && f.physicalStepsCompleted >= 3 && relClose(f.finalPhysicalTimeS, 2.5 * dt, 1e-9));
    reportCheck(ok, QStringLiteral("CFL-limited clipped final dt recorded"),
                !f.frames.empty() && f.minDtUsedS < f.maxDtUsedS && f.maxCflObserved <= 0.41);

    // 1149 steps exceed the 1024 records the history may hold, so it has to be thinned, and the
    // last step must survive the thinning. The frame cap of 4 keeps the saved states small
    // although a save is asked for at each step.
    const TransientSolveResult g = march(mesh, s0, fixedRun(1149, 1, 4));
    reportCheck(ok, QStringLiteral("step history remains bounded"), g.valid && g.stepHistory.size() <= 1024);
    reportCheck(ok, QStringLiteral("step history retains final step"),
                !g.stepHistory.empty() && g.stepHistory.back().physicalStep == 1149);
    // The frame cap can limit storage in this run as well, so the flag alone would not show which
    // limit was hit; the note has to name the step history.
    reportCheck(ok, QStringLiteral("step history downsampling reported"),
                g.storageTruncated && g.storageNote.contains(QStringLiteral("Step history")));

    // The callback returns false when it is given step 50, and the march stops with that step
    // counted as completed. Canceling is a normal end: the result stays valid and is not marked as
    // diverged.
    const TransientSolveResult h =
        march(mesh, s0, fixedRun(1000, 20), [](const TransientStepRecord& rec) { return rec.physicalStep < 50; });
    reportCheck(ok, QStringLiteral("cancellation honored"), h.canceled && h.physicalStepsCompleted == 50);
    reportCheck(ok, QStringLiteral("canceled run still valid (no divergence)"), h.valid && !h.diverged);

    // The estimate was made for CFL 0.4, so a thousand times that step means a nominal CFL of
    // about 400, far beyond what the march can keep stable. The failure must name a step and a
    // cell and leave the result invalid.
    TransientSolveSettings ti = fixedRun(500, 20);
    ti.fixedDtS = 1000.0 * dt;
    const TransientSolveResult i = march(mesh, s0, ti);
    reportCheck(ok, QStringLiteral("oversized dt diverges cleanly"),
                i.diverged && !i.valid && i.firstBadStep >= 1 && i.firstBadCell >= 0);
    // The failure text is part of the contract: it has to mention the CFL number and say that the
    // step was too large, in either letter case.
    reportCheck(ok, QStringLiteral("oversized dt reports CFL instability"),
                i.failureReason.contains(QStringLiteral("CFL"), Qt::CaseInsensitive)
                    && i.failureReason.contains(QStringLiteral("too large"), Qt::CaseInsensitive));
    // Repeats a refusal already tested on the gate, this time through the solver, to show that the
    // march returns the same reason and starts nothing.
    EulerSolverSettings saOff = sa;
    saOff.viscous = false;
    const TransientSolveResult j = march(mesh, saOff, fixedRun(10, 10));
    reportCheck(ok, QStringLiteral("solver blocks SA transient lacking viscous transport before launch"),
                j.blockedBeforeLaunch && !j.valid && j.eligibility.reason == R::PlannedNotAvailable);

    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
