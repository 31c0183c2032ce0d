// --flowfield-transient-sst-selftest: transient k-omega SST on the Serial CPU reference path.
#include "app/selftests/flowfield/transient_march_selftest_modes.h"

#include "app/selftests/flowfield/transient_selftest_runs.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "export/transient_result_json.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/transient/transient_diagnostics.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/transient/transient_march.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Largest absolute change of one cell between two frames. Vectors of different length return 0,
// which reads as "nothing moved" and so fails the rows that ask for a positive change.
double largestChange(const std::vector<double>& first, const std::vector<double>& last)
{
    double d = 0.0;
    if (first.size() != last.size())
        return d;
    for (std::size_t i = 0; i < first.size(); ++i)
        d = std::max(d, std::abs(last[i] - first[i]));
    return d;
}

// k may sit at exactly 0, but ω must be strictly positive because the eddy viscosity divides by
// it. Empty fields would satisfy all three tests, so the sizes are checked in a separate row.
bool floorsHold(const TransientFrame& f)
{
    return std::all_of(f.k.begin(), f.k.end(), [](double v) { return std::isfinite(v) && v >= 0.0; })
           && std::all_of(f.omega.begin(), f.omega.end(), [](double v) { return std::isfinite(v) && v > 0.0; })
           && std::all_of(f.muT.begin(), f.muT.end(), [](double v) { return std::isfinite(v); });
}

// One flag is enough to count as a claim. Callers use the negation, which therefore requires all
// five to be down.
bool anyClaimedTurbulence(const TransientSolveResult& r)
{
    return r.sstFieldsPresent || r.transportedInTime || r.turbulenceActive || r.coupledMomentum || r.coupledEnergy;
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

// One 600-step CPU march supplies most of the rows: provenance, stored fields, positivity,
// coupling and history. Separate solves then cover the Metal and Auto backends, the blocked
// k-epsilon model and a march that accepts no step, while the dt estimate and the wrap note are
// tested by direct calls. Returns 0 if the rows pass and 2 otherwise, with an early return when
// the main march gives no usable frames.
int runTransientSstSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-transient-sst-selftest] (time-accurate k-omega SST on the CPU\n  reference: k/omega "
                             "advanced in physical time, mu_t coupled, honest provenance, bounded history)\n"));
    bool ok = true;
    const TransientSelftestCase c = transientSelftestCase();
    const FlowfieldSolution& field = c.study.reference;
    const std::size_t cells = c.mesh.cells.size();
    constexpr auto SST = FlowfieldTurbulenceModel::KOmegaSst;
    const EulerSolverSettings sst = transientModelSettings(c.inviscid, c.study.result, SST);
    const bool device = selftestMetalBackendInfo().available;

    // Shared by each call of run below, which captures it by reference. Saving every 200 of 600
    // steps gives three periodic frames, well within the cap of 8.
    TransientSolveSettings t;
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.targetCfl = 0.4;
    t.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    t.maxPhysicalSteps = 600;
    t.saveEveryN = 200;
    t.maxSavedFrames = 8;
    t.recordStepHistory = true;
    // Works on a copy of the settings, so sst keeps its own backend. Auto takes the same entry
    // point as the serial path; just an explicit Metal request goes to the resident march.
    auto run = [&](const EulerSolverSettings& base, EulerExecutionBackend backend) {
        EulerSolverSettings s = base;
        s.backend = backend;
        // An explicit Metal request marches on the device through the device layer's resident operations.
        return unlessOutOfMemory(backend == EulerExecutionBackend::MetalGpu
                                     ? solveEulerTransientResident(c.mesh, field, s, t, {}, {}, flowfieldMetalResidentOps())
                                     : solveEulerTransient(c.mesh, field, s, t, {}, {}));
    };
    const TransientSolveResult r = run(sst, EulerExecutionBackend::SerialCpu);

    reportCheck(ok, QStringLiteral("mesh + valid transport"), c.mesh.valid && cells > 0 && sst.transport.valid);
    // More than one saved frame is required because the rows on k and ω compare the first frame
    // with the last, and a single frame compared with itself shows no change.
    const bool marched = r.valid && !r.diverged && r.physicalStepsCompleted >= 1 && r.savedFrameCount > 1;
    reportCheck(ok, QStringLiteral("transient SST solve valid + marched + not diverged"), marched);
    if (!marched) {
        // Every later row reads the frames of this run.
        printText(QStringLiteral("RESULT: FAIL\n"));
        return 2;
    }
    const TransientFrame& first = r.frames.front();
    const TransientFrame& last = r.frames.back();

    // Requested and actual model are both compared, so a run that replaced SST with something else
    // fails even if it marched well.
    reportCheck(ok, QStringLiteral("actual model is k-omega SST (not silently fallen back)"),
                r.actualTurbulenceModel == SST && r.requestedTurbulenceModel == SST && r.turbulenceActive
                    && r.transportedInTime && r.sstFieldsPresent);
    reportCheck(ok, QStringLiteral("mu_t coupled into momentum AND turbulent heat flux"), r.coupledMomentum && r.coupledEnergy);
    reportCheck(ok, QStringLiteral("provenance names SST + preliminary/not-validated"),
                r.turbulenceModelName.contains(QLatin1String("SST"))
                    && r.turbulenceStatus.contains(QLatin1String("preliminary"), Qt::CaseInsensitive)
                    && r.turbulenceStatus.contains(QLatin1String("not validated"), Qt::CaseInsensitive));
    reportCheck(ok, QStringLiteral("transient SST ran on the CPU (no GPU resident march claimed)"),
                !r.gpuResidentMarchUsed && !r.gpuStartCheckPassed && r.backendUsed == EulerExecutionBackend::SerialCpu);
    reportCheck(ok,
                QStringLiteral("frames store k, omega, mu_t (parallel to cells); SA field is empty (no SA underneath)"),
                last.k.size() == cells && last.omega.size() == cells && last.muT.size() == cells && first.k.size() == cells
                    && last.nuTilde.empty());
    // A single changed cell is enough to make these positive. They show that the fields move in
    // time, not that the movement is accurate.
    const double maxDk = largestChange(first.k, last.k);
    const double maxDomega = largestChange(first.omega, last.omega);
    reportCheck(ok, QStringLiteral("k is advanced in physical time (max|dk| > 0 between frames)"), maxDk > 0.0);
    reportCheck(ok, QStringLiteral("omega is advanced in physical time (max|domega| > 0 between frames)"), maxDomega > 0.0);
    reportCheck(ok, QStringLiteral("k/omega stay positive + finite over the field (positivity floors work)"), floorsHold(last));
    // max_element on an empty vector returns end(), which must not be dereferenced, hence the
    // fallback to 0 that fails the next row.
    const double maxMuT = last.muT.empty() ? 0.0 : *std::max_element(last.muT.begin(), last.muT.end());
    reportCheck(ok, QStringLiteral("eddy viscosity developed (max mu_t > 0)"), maxMuT > 0.0);
    // The upper bound is strict, so a run whose ratio rests on the 1e5 cap fails as well.
    reportCheck(ok, QStringLiteral("mu_t/mu bounded (finite, > 0, < ratioCap = 1e5)"),
                std::isfinite(r.sstMaxMuTRatio) && r.sstMaxMuTRatio > 0.0 && r.sstMaxMuTRatio < 1e5);
    // Belongs with the wall row that follows: μ_t has to reach the interior faces while the wall
    // faces stay at exactly 0. Either one alone could hold for a coupling that was switched off or
    // applied everywhere.
    reportCheck(ok, QStringLiteral("turbulent coupling is LIVE at interior faces (interior face mu_t > 0)"),
                r.sstMaxInteriorFaceMuT > 0.0);
    reportCheck(ok, QStringLiteral("no-slip wall mu_t invariant held (wall face mu_t == 0)"), r.sstMaxWallFaceMuT == 0.0);
    // The 8 repeats t.maxSavedFrames from above; the two must be changed together.
    reportCheck(ok, QStringLiteral("frame history is bounded (frames <= maxSavedFrames)"), r.savedFrameCount <= 8);
    reportCheck(ok, QStringLiteral("per-step records carry k/omega diagnostics"),
                std::any_of(r.stepHistory.begin(), r.stepHistory.end(),
                            [](const TransientStepRecord& s) { return s.maxK > 0.0 && s.maxOmega > 0.0; }));
    reportCheck(ok, QStringLiteral("two-equation constants summary names the real Menter SST closure"),
                r.sstConstantsSummary.contains(QLatin1String("SST"))
                    && r.sstFormulation.contains(QLatin1String("physical time"), Qt::CaseInsensitive));

    // Both estimates use the same mesh, field and CFL number, so the gap comes from the model
    // settings. Diffusion adds limits and can just shorten the step: 3e-8 s against 5e-8 s would
    // pass, equal values would not.
    const double dtSst = transientStableDtEstimate(c.mesh, field, sst, 0.4);
    const double dtInv = transientStableDtEstimate(c.mesh, field, c.inviscid, 0.4);
    reportCheck(ok,
                QStringLiteral("dt estimate: SST estimate positive, finite, and STRICTLY below the inviscid estimate "
                               "(viscous + k/omega diffusion counted — not a silent inviscid dt)"),
                dtSst > 0.0 && std::isfinite(dtSst) && dtInv > 0.0 && dtSst < dtInv);
    // An estimate of exactly 0 stands for "no estimate". A positive number here would mean that
    // the viscous limits had been silently dropped.
    EulerSolverSettings sstNoViscous = sst;
    sstNoViscous.viscous = false;
    reportCheck(ok, QStringLiteral("dt estimate: SST model lacking viscous returns no estimate (no inviscid fallback)"),
                transientStableDtEstimate(c.mesh, field, sstNoViscous, 0.4) == 0.0);

    // Solved whether or not a device is present, because both outcomes are specified: a resident
    // march with one, and a refusal before launch without one. In the refusal the requested model
    // must still read SST while the actual one must not.
    const TransientSolveResult metal = run(sst, EulerExecutionBackend::MetalGpu);
    if (device)
        reportCheck(ok, QStringLiteral("explicit Metal transient SST runs GPU-resident (wired + runtime parity-gated)"),
                    metal.valid && metal.gpuResidentMarchUsed && metal.backendUsed == EulerExecutionBackend::MetalGpu
                        && metal.sstFieldsPresent);
    else
        reportCheck(ok, QStringLiteral("explicit Metal transient SST without a device is blocked + clears actual-ran flags"),
                    metal.blockedBeforeLaunch && !metal.valid && !anyClaimedTurbulence(metal)
                        && metal.actualTurbulenceModel != SST && metal.requestedTurbulenceModel == SST);
    // Which backend Auto picks is left open. The row asks for a valid result and for a fallback
    // reason that does not call this model inviscid.
    const TransientSolveResult autoRun = run(sst, EulerExecutionBackend::Auto);
    reportCheck(ok, QStringLiteral("Auto transient SST backend reason is model-aware (no 'inviscid' contradiction)"),
                autoRun.valid && !autoRun.backend.fallbackReason.contains(QLatin1String("inviscid"), Qt::CaseInsensitive));
    EulerSolverSettings kEpsilon = sst;
    kEpsilon.turbulenceModel = FlowfieldTurbulenceModel::KEpsilon;
    const TransientSolveResult ke = run(kEpsilon, EulerExecutionBackend::SerialCpu);
    reportCheck(ok, QStringLiteral("k-epsilon stays blocked in transient (not faked)"), ke.blockedBeforeLaunch && !ke.valid);

    // A step 1e8 times the smallest accepted one: the CPU march rolls back until it gives up.
    TransientSolveSettings huge;
    huge.timeStepMode = TransientTimeStepMode::FixedDt;
    // A smallest step of 2e-9 s becomes 0.2 s. The 1e-12 floor keeps the product at 1e-4 s or more
    // even if the recorded minimum is tiny.
    huge.fixedDtS = std::max(r.minDtUsedS, 1e-12) * 1e8;
    huge.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    huge.maxPhysicalSteps = 2;
    huge.saveEveryN = 2;
    huge.maxSavedFrames = 2;
    // Calls the solver directly because run is tied to the settings in t.
    const TransientSolveResult d = unlessOutOfMemory(solveEulerTransient(c.mesh, field, sst, huge, {}, {}));
    printText(QStringLiteral("  CPU 0-step diverge: backend=%1 steps=%2 diverged=%3 blocked=%4 transported=%5\n")
                  .arg(eulerExecutionBackendName(d.backendUsed))
                  .arg(d.physicalStepsCompleted)
                  .arg(flag(d.diverged), flag(d.blockedBeforeLaunch), flag(d.transportedInTime)));
    // Separates two kinds of failure: a blocked run was refused before it started, whereas this
    // one launched, diverged and completed 0 steps.
    reportCheck(ok, QStringLiteral("CPU 0-step diverge: Serial CPU marched and accepted no step (not Metal, not blocked)"),
                d.backendUsed == EulerExecutionBackend::SerialCpu && !d.blockedBeforeLaunch && d.physicalStepsCompleted == 0
                    && d.diverged);
    reportCheck(ok, QStringLiteral("CPU 0-step diverge: ALL past-tense flags downgraded (not active/transported/coupled)"),
                !anyClaimedTurbulence(d));
    const QJsonObject dj = transientSolveResultToJson(d).value(QLatin1String("turbulence")).toObject();
    // Demands a real JSON boolean. A missing key gives an undefined value, which fails here
    // instead of passing as false.
    auto isFalse = [&](const char* key) {
        const QJsonValue v = dj.value(QLatin1String(key));
        return v.isBool() && !v.toBool();
    };
    reportCheck(ok,
                QStringLiteral("CPU 0-step diverge: JSON active=false + transported_in_time=false + coupled_momentum=false "
                               "(screen and file agree)"),
                isFalse("active") && isFalse("transported_in_time") && isFalse("coupled_momentum"));
    reportCheck(ok, QStringLiteral("CPU 0-step diverge: backend physics-model label says ATTEMPTED/nothing transported"),
                d.backend.physicsModel.contains(QLatin1String("attempted"), Qt::CaseInsensitive)
                    && d.backend.physicsModel.contains(QLatin1String("nothing transported"), Qt::CaseInsensitive));

    // Even with two increments per cell, 729000 cells give 1458000 counts per update, far below
    // 2^32 = 4294967296, so the note stays empty.
    reportCheck(ok, QStringLiteral("wrap-note: realistic meshes disclose nothing (per-update count below 2^32)"),
                transientGpuClampWrapNote(384, true).isEmpty() && transientGpuClampWrapNote(729000, true).isEmpty()
                    && transientGpuClampWrapNote(729000, false).isEmpty());
    // 2.2e9 cells with the SST factor of 2 give 4.4e9, just above 2^32. The LL suffix makes the
    // literal's 64-bit range explicit, as the value does not fit a 32-bit int.
    const QString wrap = transientGpuClampWrapNote(2200000000LL, true);
    reportCheck(ok, QStringLiteral("wrap-note: cells*perCell > 2^32 discloses a possible per-update wrap"),
                wrap.contains(QLatin1String("under-count"), Qt::CaseInsensitive)
                    && wrap.contains(QLatin1String("lower bound"), Qt::CaseInsensitive));
    // The same cell count falls on either side of the limit: 3e9 x 2 = 6e9 exceeds 2^32 and needs
    // the note, while 3e9 x 1 stays below it. This isolates the factor from the cell count.
    reportCheck(ok, QStringLiteral("wrap-note: the SST k-slot x2 increment factor is honored at the 2^32 boundary"),
                !transientGpuClampWrapNote(3000000000LL, true).isEmpty()
                    && transientGpuClampWrapNote(3000000000LL, false).isEmpty());

    // Printed for diagnosis of the main CPU march; these figures do not affect the result.
    printText(QStringLiteral("  diag: frames=%1 steps=%2 maxDk=%3 maxDomega=%4 maxMuTRatio=%5 kClamp=%6 omegaClamp=%7\n")
                  .arg(r.savedFrameCount)
                  .arg(r.physicalStepsCompleted)
                  .arg(defaultNumber(maxDk), defaultNumber(maxDomega), defaultNumber(r.sstMaxMuTRatio))
                  .arg(r.kClampedTotal)
                  .arg(r.omegaClampedTotal));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
