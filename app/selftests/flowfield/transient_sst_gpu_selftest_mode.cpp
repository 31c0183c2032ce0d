// --flowfield-transient-sst-gpu-selftest: time-accurate k-omega SST on the resident device march.
#include "app/selftests/flowfield/transient_gpu_selftest_modes.h"

#include "app/selftests/flowfield/transient_selftest_runs.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "export/transient_result_json.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/transient/transient_diagnostics.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
// Ignores case, so the checks on provenance texts depend on their wording and not on capitals:
// "gpu" also matches "GPU march".
bool contains(const QString& s, const char* part) { return s.contains(QLatin1String(part), Qt::CaseInsensitive); }
bool startsWith(const QString& s, const char* part) { return s.startsWith(QLatin1String(part), Qt::CaseInsensitive); }

// Adds the k and ω counters of a run, so a cell with both values clamped in one update can
// contribute two. The accumulation, determinism and exclusion checks below all compare this sum.
std::int64_t sstTotal(const TransientSolveResult& r) { return r.kClampedTotal + r.omegaClampedTotal; }

// max |gpu − cpu| over max |cpu| (at least 1e-30).
double fieldScale(const std::vector<double>& gpu, const std::vector<double>& cpu)
{
    // One scale serves the whole field, so a cell near zero cannot inflate the result. With cpu
    // {2, 4} and gpu {2.1, 4}, worst is 0.1 and scale is 4, which gives 0.025. The 1e-30 start
    // keeps the division defined for a field of zeros. The loop stops at the shorter vector, so
    // callers compare sizes first.
    double worst = 0.0, scale = 1e-30;
    for (std::size_t i = 0; i < cpu.size() && i < gpu.size(); ++i) {
        scale = std::max(scale, std::fabs(cpu[i]));
        const double d = std::fabs(gpu[i] - cpu[i]);
        // std::max(worst, NaN) returns worst, which would hide a broken cell. Turning a non-finite
        // difference into infinity keeps it in the result and fails the parity limits.
        worst = std::isfinite(d) ? std::max(worst, d) : std::numeric_limits<double>::infinity();
    }
    return worst / scale;
}

std::vector<double> component(const TransientFrame& f, double gamma, bool pressure)
{
    // Density is stored in the conserved state and is copied out. Pressure has to be recovered
    // from the whole state with gamma, so both frames of a comparison must be given the same
    // gamma.
    std::vector<double> v;
    for (const EulerConservedState& u : f.state)
        v.push_back(pressure ? conservedToPrimitive(u, gamma).p : u.rho);
    return v;
}

// The strain-rate magnitude of every cell of a frame, as the SST closure takes it.
std::vector<double> strainOf(const TransientFrame& f, const FlowfieldMesh& mesh, const EulerConnectivity& conn,
                             const EulerSolverSettings& s)
{
    // States and areas are collected in mesh cell order, since the gradient routine takes them
    // beside the cells and the connectivity and the results are read back by the same index.
    std::vector<EulerPrimitiveState> w;
    std::vector<double> area;
    for (const EulerConservedState& u : f.state)
        w.push_back(conservedToPrimitive(u, s.gamma));
    for (const FlowfieldMeshCell& c : mesh.cells)
        area.push_back(c.area);
    // The temperature gradient comes out of the same call but plays no part in the strain. The
    // velocity gradients are combined below with the radial velocity and the cell radius.
    std::vector<Vec2> gux, gur, gT;
    greenGaussViscousGradients(mesh.cells, conn, w, s, area, s.gasConstantJKgK, gux, gur, gT);
    std::vector<double> S(w.size(), 0.0);
    for (std::size_t i = 0; i < w.size() && i < mesh.cells.size(); ++i)
        S[i] = sstStrainRateMagnitude(gux[i], gur[i], w[i].ur, mesh.cells[i].r);
    return S;
}

// μ_t of the two runs compared only where both see the same, resolved strain: the device's
// single-precision state is not at rest to the last digit where the double one is, and where ω is
// seeded small (k at its floor) that round-off strain alone switches the eddy-viscosity limiter.
// The noise is the largest device strain over the cells the CPU keeps at rest; cells whose CPU
// strain is a hundred times that are compared. Returns the largest relative difference and the count.
std::pair<double, int> resolvedStrainMuTParity(const TransientFrame& g, const TransientFrame& c,
                                               const FlowfieldMesh& mesh, const EulerSolverSettings& s)
{
    // Both strains are computed on the host in double precision, with one connectivity and one set
    // of settings, so a difference between sg and sc comes from the saved states and not from the
    // way the strain is taken.
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const std::vector<double> sg = strainOf(g, mesh, conn, s), sc = strainOf(c, mesh, conn, s);
    // Stays 0 if the CPU frame has no cell slower than 1e-9. In that case a cell with positive CPU
    // strain passes the threshold below.
    double noise = 0.0;
    for (std::size_t i = 0; i < c.state.size(); ++i) {
        const EulerPrimitiveState w = conservedToPrimitive(c.state[i], s.gamma);
        if (std::hypot(w.ux, w.ur) < 1e-9)
            noise = std::max(noise, sg[i]);
    }
    double worst = 0.0;
    int cells = 0;
    for (std::size_t i = 0; i < sc.size() && i < g.muT.size() && i < c.muT.size(); ++i) {
        // With a noise of 0.02, a cell needs a CPU strain above 2 to be compared. The negated form
        // also skips a NaN strain, and the test on the CPU value keeps the division below away
        // from zero. Here the difference is relative to the cell's own μ_t and not to the field
        // maximum, as it is in fieldScale.
        if (!(sc[i] > 100.0 * noise) || !(c.muT[i] > 0.0))
            continue;
        ++cells;
        worst = std::max(worst, std::fabs(g.muT[i] - c.muT[i]) / c.muT[i]);
    }
    // A result of {0, 0} means that no cell qualified, not that the runs agree. The caller
    // therefore has to look at the count as well.
    return {worst, cells};
}

double mean(const std::vector<double>& v)
{
    double s = 0.0;
    for (double x : v)
        s += x;
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}

// Builds the settings for a cold start with a prescribed step. Two runs given the same dt and step
// count aim at the same physical time, which is what makes their last frames comparable. Settings
// not named here keep their defaults.
TransientSolveSettings coldFixed(double dt, int steps, int every, int cap)
{
    TransientSolveSettings t;
    t.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    t.timeStepMode = TransientTimeStepMode::FixedDt;
    t.fixedDtS = dt;
    t.maxPhysicalSteps = steps;
    t.saveEveryN = every;
    t.maxSavedFrames = cap;
    return t;
}

// Reuses coldFixed for the start, length and saving options and then replaces the step mode. The
// order matters: coldFixed sets FixedDt, and its dt of 0 is a placeholder that must not remain in
// force.
TransientSolveSettings coldCfl(int steps, int every, int cap)
{
    TransientSolveSettings t = coldFixed(0.0, steps, every, cap);
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.targetCfl = 0.3;
    return t;
}

// Looks at the last frame alone. The empty test must come first, because back() on an empty vector
// is undefined.
bool framesCarrySst(const TransientSolveResult& r, std::size_t n)
{
    if (r.frames.empty())
        return false;
    const TransientFrame& f = r.frames.back();
    return f.k.size() == n && f.omega.size() == n && f.muT.size() == n;
}

}  // namespace

// Runs a chain of CPU and device marches on one case. A CPU probe sets the time step, and a pair
// of 120-step runs gives the parity figures and provenance. Device runs at 150 and 1e8 times that
// step then exercise the clamp counters and the path on which no step is accepted. JSON, report
// rows, step records and the CFL step are checked last. Returns 0 for a pass or a skip and 2 for a
// failure; the probe and the parity pair end the run early if they fail, since later rows read
// their results.
int runTransientSstGpuSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-transient-sst-gpu-selftest] (time-accurate k-omega SST on resident\n  Metal: "
                             "k/omega advanced on-device every physical step; CPU<->GPU fixed-dt march parity)\n"));
    // Asked before a case is built or solved. A skip returns 0 just like a pass, so the RESULT
    // line is what tells the two apart.
    const FlowfieldMetalBackendInfo info = selftestMetalBackendInfo();
    if (!info.available) {
        printText(QStringLiteral("  [SKIP] No Metal device on this machine: ") + info.description + QLatin1Char('\n'));
        printText(QStringLiteral("  GPU transient SST execution is NOT claimed. Run with an OpenCL device "
                                 "(THLM_OPENCL_DEVICE=cpu allows a CPU device).\n"));
        printText(QStringLiteral("RESULT: SKIP (no Metal device)\n"));
        return 0;
    }
    printText(QStringLiteral("  Metal device: ") + info.deviceName + QLatin1Char('\n'));
    bool ok = true;
    // Captures ok by reference so that every row reports into the one flag that decides the RESULT
    // line and the exit code.
    auto check = [&ok](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };

    const TransientSelftestCase tc = transientSelftestCase();
    const FlowfieldMesh& mesh = tc.mesh;
    const FlowfieldSolution& field = tc.study.reference;
    EulerSolverSettings cpuS = transientModelSettings(tc.inviscid, tc.study.result, FlowfieldTurbulenceModel::KOmegaSst);
    cpuS.backend = EulerExecutionBackend::SerialCpu;
    // Copied after the CPU settings are complete, so the two sets differ in the backend alone and
    // a parity gap cannot come from different model or gas settings.
    EulerSolverSettings gpuS = cpuS;
    gpuS.backend = EulerExecutionBackend::MetalGpu;
    const std::size_t n = mesh.cells.size();
    const double gamma = cpuS.gamma;
    check("mesh + valid transport + Metal device", mesh.valid && n > 0 && cpuS.transport.valid);

    auto cpuRun = [&](const TransientSolveSettings& t) {
        return unlessOutOfMemory(solveEulerTransient(mesh, field, cpuS, t, {}, {}));
    };
    // The device march has its own entry point, which is handed the resident operations. Mesh,
    // field and time settings are passed as in cpuRun, so the results can be compared directly.
    auto gpuRun = [&](const TransientSolveSettings& t) {
        return unlessOutOfMemory(
            solveEulerTransientResident(mesh, field, gpuS, t, {}, {}, flowfieldMetalResidentOps()));
    };
    // The mesh and field determine which step is stable, so the step is measured: twenty
    // CFL-limited CPU steps yield the smallest dt used.
    const TransientSolveResult probe = cpuRun(coldCfl(20, 20, 2));
    const bool probed = probe.valid && probe.minDtUsedS > 0.0;
    check("CPU probe run produced a positive dt", probed);
    // Each fixed step below is a multiple of the probe's dt, so without a positive value none of
    // the following runs would mean anything.
    if (!probed) {
        printText(QStringLiteral("RESULT: FAIL\n"));
        return 2;
    }
    // Halving leaves room for the flow to change after the 20 probed steps, as the parity runs
    // take 120. A probe minimum of 2e-8 s gives 1e-8 s here, and 120 steps then cover 1.2e-6 s.
    const double dt = 0.5 * probe.minDtUsedS;
    const TransientSolveResult gpu = gpuRun(coldFixed(dt, 120, 120, 4));
    const TransientSolveResult cpu = cpuRun(coldFixed(dt, 120, 120, 4));
    constexpr auto SST = FlowfieldTurbulenceModel::KOmegaSst;
    // Tests the model that actually ran, not the one requested. The early return that depends on
    // this also protects the frames.back() calls further down.
    auto sound = [&](const TransientSolveResult& r) {
        return r.valid && !r.diverged && r.actualTurbulenceModel == SST && r.savedFrameCount >= 2;
    };
    const bool bothSound = sound(gpu) && sound(cpu);
    check("both solves valid + marched + not diverged + model = SST", bothSound);
    if (!bothSound) {
        printText(QStringLiteral("  GPU: ") + gpu.status + QStringLiteral("\n  CPU: ") + cpu.status + QLatin1Char('\n'));
        printText(QStringLiteral("RESULT: FAIL\n"));
        return 2;
    }
    // A run that quietly fell back to the CPU would still pass the parity rows, and pass them very
    // well. These flags are what show that the device did the work.
    check("GPU solve ran the resident Metal transient march (k/omega advanced on-device)",
          gpu.gpuStartCheckPassed && gpu.gpuResidentMarchUsed && gpu.backendUsed == EulerExecutionBackend::MetalGpu
              && gpu.transportedInTime && gpu.sstFieldsPresent);
    check("CPU reference did NOT use the GPU",
          !cpu.gpuResidentMarchUsed && cpu.backendUsed == EulerExecutionBackend::SerialCpu);
    check("both final frames carry transported k/omega/mu_t (parallel to cells)",
          framesCarrySst(gpu, n) && framesCarrySst(cpu, n));
    // Strict bounds on the extremes: a k field of zeros fails on maxK, while the minimum of ω has
    // to be positive, which covers the smallest value and not just the peak.
    check("GPU SST is non-trivial (k>=0, omega>0, mu_t>0)",
          gpu.maxK > 0.0 && gpu.minOmega > 0.0 && gpu.sstMaxMuTRatio > 0.0 && gpu.sstMaxInteriorFaceMuT > 0.0);
    // The GPU's own wall value is deliberately left out of the condition. A zero there could be a
    // default, so the row asks for the flag saying that it was not measured.
    check("wall-face mu_t invariant: CPU measures 0, GPU honestly reports unmeasured (no default-0 claim)",
          cpu.wallFaceMuTMeasured && cpu.sstMaxWallFaceMuT == 0.0 && !gpu.wallFaceMuTMeasured);
    const TransientFrame& g = gpu.frames.back();
    const TransientFrame& c = cpu.frames.back();
    // Equal sizes matter because fieldScale compares just the overlap. Two empty vectors would
    // give 0 / 1e-30 = 0 and look like perfect parity.
    const bool sized = n > 0 && g.state.size() == n && c.state.size() == n && g.k.size() == n && c.k.size() == n
                       && g.omega.size() == n && c.omega.size() == n;
    check("field sizes available for parity comparison", sized);
    if (sized) {
        // The four limits are 5% of the largest CPU value in the field, not of the local value.
        // With a peak ω of 1e6, a difference just under 5e4 is accepted in a cell, however small ω
        // is there.
        const double dRho = fieldScale(component(g, gamma, false), component(c, gamma, false));
        const double dP = fieldScale(component(g, gamma, true), component(c, gamma, true));
        const double dK = fieldScale(g.k, c.k);
        const double dW = fieldScale(g.omega, c.omega);
        check("CPU<->GPU mean-flow density parity", dRho < 0.05);
        check("CPU<->GPU mean-flow pressure parity", dP < 0.05);
        check("CPU<->GPU k parity", dK < 0.05);
        check("CPU<->GPU omega parity", dW < 0.05);
        printText(QStringLiteral("  fixed dt=%1 steps=%2 parity maxRel: rho=%3 p=%4 k=%5 omega=%6\n")
                      .arg(QString::number(dt, 'e', 3))
                      .arg(gpu.gpuStepsAccepted)
                      .arg(QString::number(dRho, 'e', 2), QString::number(dP, 'e', 2), QString::number(dK, 'e', 2),
                           QString::number(dW, 'e', 2)));
        check("GPU mu_t field is finite + non-negative (sane)",
              std::all_of(g.muT.begin(), g.muT.end(), [](double v) { return std::isfinite(v) && v >= 0.0; }));
        // The whole-field μ_t figures are printed without a limit, since round-off strain can
        // switch the limiter in cells near rest. The row that judges μ_t is the one on resolved
        // cells below.
        printText(QStringLiteral("  mu_t (DERIVED, informational — coupling proven via mean-flow parity; developed-flow "
                                 "mu_t parity is in --flowfield-sst-gpu-march-selftest):\n"));
        printText(QStringLiteral("    mean gpu=%1 cpu=%2 · per-cell maxRel=%3 (limiter float32-sensitive on cold-start "
                                 "near-rest strains)\n")
                      .arg(QString::number(mean(g.muT), 'e', 3), QString::number(mean(c.muT), 'e', 3),
                           QString::number(fieldScale(g.muT, c.muT), 'e', 2)));
        // Both runs take μ_t from the same closure; where the strain is resolved they agree.
        const std::pair<double, int> resolved = resolvedStrainMuTParity(g, c, mesh, gpuS);
        printText(QStringLiteral("    resolved-strain cells %1: mu_t maxRel=%2\n")
                      .arg(resolved.second)
                      .arg(QString::number(resolved.first, 'e', 2)));
        // The count must be positive because an empty comparison returns a difference of 0 and
        // would pass. The limit is 1%, tighter than the 5% above, as the cells affected by
        // round-off have been removed.
        check("CPU<->GPU mu_t parity where the strain is resolved above float32 round-off",
              resolved.second > 0 && resolved.first < 0.01);
    }
    printText(QStringLiteral("  SST clamp provenance: complete=%1 k=%2 omega=%3 source=%4\n")
                  .arg(flag(gpu.sstClampCountsComplete))
                  .arg(gpu.kClampedTotal)
                  .arg(gpu.omegaClampedTotal)
                  .arg(quoted(gpu.sstClampCountsSource)));
    check("GPU SST clamp counts are COMPLETE (device atomics read back, not CPU-only)", gpu.sstClampCountsComplete);
    // Both halves are needed: a text that starts with "cpu" and mentions the gpu later on
    // satisfies the first condition but fails the second.
    check("GPU SST clamp-count source names the GPU march (not cpu-march-total)",
          contains(gpu.sstClampCountsSource, "gpu") && !startsWith(gpu.sstClampCountsSource, "cpu"));
    check("CPU reference SST clamp counts are complete + cpu-march-total sourced",
          cpu.sstClampCountsComplete && startsWith(cpu.sstClampCountsSource, "cpu"));
    // Reads the exported form of the same result. A missing key yields false or an empty string
    // here, so leaving out either field fails the row.
    const QJsonObject gpuTurbulence = transientSolveResultToJson(gpu).value(QLatin1String("turbulence")).toObject();
    check("GPU JSON carries clamp_counts_complete=true + gpu clamp_counts_source",
          gpuTurbulence.value(QLatin1String("clamp_counts_complete")).toBool()
              && contains(gpuTurbulence.value(QLatin1String("clamp_counts_source")).toString(), "gpu"));
    // One step at the gentle parity dt should clamp nothing, so a count above 0 would point to an
    // update outside the counted step, such as the parity gate's.
    const TransientSolveResult one = gpuRun(coldFixed(dt, 1, 1, 4));
    // Widened to 64 bits before the multiplication. The lower bound of one step keeps the product
    // above zero for a non-empty mesh even if no step was accepted.
    const std::int64_t cellUpdates = static_cast<std::int64_t>(n) * std::max<std::int64_t>(gpu.gpuStepsAccepted, 1);
    printText(QStringLiteral("  clean GPU SST clamps: one step k=%1 omega=%2; full march %3 of %4 cell updates (CPU "
                             "reference %5 k, %6 omega)\n")
                  .arg(one.kClampedTotal)
                  .arg(one.omegaClampedTotal)
                  .arg(sstTotal(gpu))
                  .arg(cellUpdates)
                  .arg(cpu.kClampedTotal)
                  .arg(cpu.omegaClampedTotal));
    check("one-step GPU SST march reports 0 clamps (the parity gate's update is not counted)",
          one.valid && sstTotal(one) == 0);
    // Integer arithmetic avoids a rounded ratio. For 384 cells and 120 steps there are 46080
    // updates, so 46 clamps pass (46000 < 46080) and 47 do not.
    check("clean GPU SST march clamps under 1 per 1000 cell updates (float32 positivity floor)",
          sstTotal(gpu) * 1000 < cellUpdates);

    // 150 dt is 75 times the probe's smallest step, large enough to drive k or ω to their floors,
    // yet some steps must still be accepted or the device counts would not enter the total. The
    // second, identical run serves the determinism row.
    const TransientSolveResult f1 = gpuRun(coldFixed(150.0 * dt, 4, 4, 2));
    const TransientSolveResult f2 = gpuRun(coldFixed(150.0 * dt, 4, 4, 2));
    printText(QStringLiteral("  forced-clamp GPU SST: gpuSteps=%1 accepted, clampTotal=%2 (rerun %3) complete=%4 "
                             "source=%5\n")
                  .arg(f1.gpuStepsAccepted)
                  .arg(sstTotal(f1))
                  .arg(sstTotal(f2))
                  .arg(flag(f1.sstClampCountsComplete))
                  .arg(quoted(f1.sstClampCountsSource)));
    check("forced-clamp GPU SST: accepted >=1 GPU step (so device counts contribute)", f1.gpuStepsAccepted >= 1);
    check("forced-clamp GPU SST: device clamp counter is NON-ZERO (counts real clamp events)", sstTotal(f1) > 0);
    check("forced-clamp GPU SST: clamp total is deterministic across identical solves", sstTotal(f1) == sstTotal(f2));
    check("forced-clamp GPU SST: counts COMPLETE + gpu-sourced",
          f1.sstClampCountsComplete && contains(f1.sstClampCountsSource, "gpu"));
    // Same step size as the 4-step runs but twice the length. A total that kept just the last
    // drain need not grow with the number of steps.
    const TransientSolveResult f8 = gpuRun(coldFixed(150.0 * dt, 8, 8, 2));
    printText(QStringLiteral("  cross-drain accumulation: %1 steps -> %2 clamps ; %3 steps -> %4 clamps\n")
                  .arg(f1.gpuStepsAccepted)
                  .arg(sstTotal(f1))
                  .arg(f8.gpuStepsAccepted)
                  .arg(sstTotal(f8)));
    // The step counts are compared too, because a longer run that stopped as early as the short
    // one would say nothing about accumulation. If 4 steps gave 10 clamps, 8 steps must give at
    // least 11.
    check("forced-clamp GPU SST: 64-bit total ACCUMULATES across drain intervals (more accepted steps -> strictly "
          "larger total, not last-drain-only)",
          f8.gpuStepsAccepted > f1.gpuStepsAccepted && sstTotal(f8) > sstTotal(f1) && sstTotal(f1) > 0);

    // A step of 1e8 dt is meant to be rejected outright, so the device marches but no step is
    // accepted. The rows that follow examine how such a run describes itself in totals, flags,
    // JSON and report text.
    const TransientSolveResult x = gpuRun(coldFixed(1e8 * dt, 2, 2, 2));
    printText(QStringLiteral("  exclusion-path GPU SST: gpuSteps=%1 physSteps=%2 diverged=%3 k=%4 omega=%5 complete=%6 "
                             "source=%7\n")
                  .arg(x.gpuStepsAccepted)
                  .arg(x.physicalStepsCompleted)
                  .arg(flag(x.diverged))
                  .arg(x.kClampedTotal)
                  .arg(x.omegaClampedTotal)
                  .arg(flag(x.sstClampCountsComplete), quoted(x.sstClampCountsSource)));
    check("exclusion-path GPU SST: no GPU step was accepted (gpuResidentSteps == 0)", x.gpuStepsAccepted == 0);
    check("exclusion-path GPU SST: run total EXCLUDES device clamps (k+omega == 0)", sstTotal(x) == 0);
    // A total of 0 could be mistaken for a march without clamps. The source text has to say that
    // device counts were excluded, and must not begin as an accepted GPU march's would.
    check("exclusion-path GPU SST: complete + source discloses the excluded GPU clamps and does not claim a GPU march "
          "total",
          x.sstClampCountsComplete && contains(x.sstClampCountsSource, "excluded") && !startsWith(x.sstClampCountsSource, "gpu"));
    printText(QStringLiteral("    backendUsed=%1 actual=%2\n")
                  .arg(eulerExecutionBackendName(x.backendUsed), quoted(x.backend.actual)));
    // The run must stay attributed to Metal together with its failure. Naming the Serial CPU would
    // credit a solver that was not asked for.
    check("exclusion-path GPU SST: backend provenance is Metal-failed (NOT a silent Serial CPU)",
          x.backendUsed == EulerExecutionBackend::MetalGpu && x.backend.actual.contains(QLatin1String("Metal"), Qt::CaseInsensitive)
              && contains(x.backend.actual, "fail"));
    check("exclusion-path GPU SST: decision flags reflect no accepted GPU solve (!gpuResidentSolve && !gpuEligible)",
          !x.backend.gpuResident && !x.backend.gpuPathEngaged && !x.gpuResidentMarchUsed);
    check("exclusion-path GPU SST: ALL past-tense flags downgraded (not active/transported/coupled) on a 0-accepted-step "
          "run",
          !x.turbulenceActive && !x.transportedInTime && !x.sstFieldsPresent && !x.coupledMomentum && !x.coupledEnergy);
    const QJsonObject xJson = transientSolveResultToJson(x);
    const QJsonObject xTurbulence = xJson.value(QLatin1String("turbulence")).toObject();
    // The default passed to toBool is true, so a missing key reads as a claim and fails the row.
    // This is the reverse of the clamp_counts_complete check above, where a missing key reads as
    // false.
    check("exclusion-path GPU SST: JSON exports active=false + transported_in_time=false + coupled_momentum=false (no "
          "0-step transported claim)",
          xTurbulence.contains(QLatin1String("active")) && !xTurbulence.value(QLatin1String("active")).toBool(true)
              && !xTurbulence.value(QLatin1String("transported_in_time")).toBool(true)
              && !xTurbulence.value(QLatin1String("coupled_momentum")).toBool(true));
    // This label sits at the top level of the JSON, not inside the turbulence object.
    const QString xPhysics = xJson.value(QLatin1String("backend_physics_model")).toString();
    printText(QStringLiteral("  exclusion backend_physics_model: ") + quoted(xPhysics) + QLatin1Char('\n'));
    // The rejected phrase includes the plus sign and the full wording, because "transport" alone
    // also occurs in the required "nothing transported".
    check("exclusion-path GPU SST: backend physics-model label says ATTEMPTED/nothing transported (not 'k/omega "
          "transport')",
          contains(xPhysics, "attempted") && contains(xPhysics, "nothing transported")
              && !contains(xPhysics, "+ k/omega transport"));

    const QString gpuRow = transientTurbulenceClampSummaryText(gpu);
    const QString cpuRow = transientTurbulenceClampSummaryText(cpu);
    printText(QStringLiteral("  report clamp row (GPU): ") + quoted(gpuRow) + QLatin1Char('\n'));
    printText(QStringLiteral("  report clamp row (CPU): ") + quoted(cpuRow) + QLatin1Char('\n'));
    // Ties the row to this run's number: with 12 k clamps the text has to contain "k 12". This
    // last match is case-sensitive, unlike the two before it.
    check("report clamp-summary row (GPU SST) names SST + carries the k total + gpu source",
          contains(gpuRow, "SST") && contains(gpuRow, "gpu")
              && gpuRow.contains(QStringLiteral("k %1").arg(gpu.kClampedTotal)));
    check("report clamp-summary row (CPU SST) is cpu-march-total sourced",
          contains(cpuRow, "SST") && contains(cpuRow, "cpu-march-total"));
    check("report clamp-summary row (exclusion SST) discloses the excluded GPU clamps",
          contains(transientTurbulenceClampSummaryText(x), "excluded"));
    const QString gpuResidency = transientGpuResidencyRowText(gpu);
    const QString cpuResidency = transientGpuResidencyRowText(cpu);
    const QString xResidency = transientGpuResidencyRowText(x);
    printText(QStringLiteral("  residency row (exclusion): ") + quoted(xResidency) + QLatin1Char('\n'));
    check("residency row (GPU SST run) reports resident Metal GPU used",
          startsWith(gpuResidency, "yes") && contains(gpuResidency, "Metal"));
    check("residency row (CPU SST run) reports Serial CPU reference", contains(cpuResidency, "Serial CPU"));
    // Three conditions together: the row must not call the run a Serial CPU reference, must still
    // name Metal, and must state that no GPU step was accepted.
    check("residency row (exclusion: Metal ran, no step accepted) does NOT claim Serial CPU and discloses the failed GPU "
          "march",
          !contains(xResidency, "Serial CPU reference") && contains(xResidency, "Metal")
              && contains(xResidency, "no accepted GPU step"));

    const TransientSolveResult sg = gpuRun(coldFixed(dt, 8, 8, 2));
    const TransientSolveResult sc = cpuRun(coldFixed(dt, 8, 8, 2));
    printText(QStringLiteral("  per-step sentinel: gpu history=%1 cpu history=%2\n")
                  .arg(sg.stepHistory.size())
                  .arg(sc.stepHistory.size()));
    // The history must not be empty, since all_of is true for an empty range. The value -1 is
    // distinct from 0, which would claim that a step was tracked and had no clamps.
    check("GPU step records carry the -1 'not tracked per-step on GPU' clamp sentinel",
          sg.gpuResidentMarchUsed && sg.gpuFallbackCount == 0 && !sg.stepHistory.empty()
              && std::all_of(sg.stepHistory.begin(), sg.stepHistory.end(), [](const TransientStepRecord& r) {
                     return r.saClampsLow == -1 && r.saClampsHigh == -1 && r.kClamps == -1 && r.omegaClamps == -1;
                 }));
    check("CPU step records carry real (>= 0) per-step clamp counts (no -1 sentinel)",
          !sc.gpuResidentMarchUsed && !sc.stepHistory.empty()
              && std::all_of(sc.stepHistory.begin(), sc.stepHistory.end(), [](const TransientStepRecord& r) {
                     return r.saClampsLow >= 0 && r.saClampsHigh >= 0 && r.kClamps >= 0 && r.omegaClamps >= 0;
                 }));
    // Limited to one step from the same cold start, so the two dt values are derived from matching
    // states and not from marches that have already drifted apart.
    const TransientSolveResult cg = gpuRun(coldCfl(1, 1, 2));
    const TransientSolveResult cc = cpuRun(coldCfl(1, 1, 2));
    const bool cflRan = cg.valid && cc.valid && cg.minDtUsedS > 0.0 && cc.minDtUsedS > 0.0 && cg.gpuResidentMarchUsed
                        && !cc.gpuResidentMarchUsed;
    check("CFL-limited 1-step ran resident-GPU + CPU with positive dt", cflRan);
    if (cflRan) {
        // Relative to the CPU step: 1.02e-8 against 1.00e-8 gives 0.02 and passes. A device step
        // that ignored a diffusion limit which governs the CPU step would come out larger and show
        // up here.
        const double relDt = std::fabs(cg.minDtUsedS - cc.minDtUsedS) / std::max(cc.minDtUsedS, 1e-30);
        printText(QStringLiteral("  CFL dt: gpu=%1 cpu=%2 relDt=%3\n")
                      .arg(QString::number(cg.minDtUsedS, 'e', 4), QString::number(cc.minDtUsedS, 'e', 4),
                           QString::number(relDt, 'e', 2)));
        check("CFL-limited transient dt matches CPU<->GPU (GPU dt includes k/omega diffusion)", relDt < 0.05);
    }

    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
