// --flowfield-transient-sa-gpu-selftest: transient SA-noft2 on the resident device march.
#include "app/selftests/flowfield/transient_gpu_selftest_modes.h"

#include "app/selftests/flowfield/transient_selftest_runs.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "export/transient_result_json.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/metal/metal_transient_ops.h"
#include "flowfield/metal/metal_transient_sa.h"
#include "flowfield/mesh/wall_distance.h"
#include "flowfield/transient/transient_diagnostics.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/turbulence_time_accurate.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// max |a − b| over max |b| (at least 1e-30), for one component.
template <typename Get>
double fieldScaleDifference(std::size_t n, Get get)
{
    // The scale is the largest CPU magnitude over the whole field, so cells near zero do not
    // inflate the result. CPU values 2 and 100 against device values 2.1 and 100 give 0.1 / 100 =
    // 0.001.
    double worst = 0.0, scale = 1e-30;
    for (std::size_t i = 0; i < n; ++i) {
        const auto [gpu, cpu] = get(i);
        scale = std::max(scale, std::fabs(cpu));
        const double d = std::fabs(gpu - cpu);
        // A NaN passed to std::max as the second argument would be dropped unnoticed. Turning a
        // non-finite difference into infinity makes it stick, because later finite cells cannot
        // lower it.
        worst = std::isfinite(d) ? std::max(worst, d) : std::numeric_limits<double>::infinity();
    }
    return worst / scale;
}

// Frees the device context on whichever path leaves the function. Keep it a single local: a copy
// would hold the same pointer and destroy the context a second time.
struct ContextOwner {
    FlowfieldMetalFluxContext* c = nullptr;
    ~ContextOwner() { flowfieldMetalDestroyFluxContext(c); }
};

// Low and high clamps are added, so the checks below react to the number of clamp events and not
// to which limit was hit.
std::int64_t saTotal(const TransientSolveResult& r) { return r.saClampedLowTotal + r.saClampedHighTotal; }

bool contains(const QString& s, const char* part) { return s.contains(QLatin1String(part), Qt::CaseInsensitive); }

}  // namespace

// The test works from the inside out. A CPU march develops a field, one step from that field is
// taken on both sides and compared, and the device context then marches on by itself. Complete
// solves follow: a normal one, some with a step large enough to force clamping, and one too large
// to be accepted. The dt of the parity step is also the unit for those forced steps.
int runTransientSaGpuSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-transient-sa-gpu-selftest] (transient SA-noft2 on resident Metal:\n  CPU<->GPU "
                             "parity, real kernel execution, on-device transport, stability)\n"));
    const FlowfieldMetalBackendInfo info = selftestMetalBackendInfo();
    if (!info.available) {
        printText(QStringLiteral("  [SKIP] No Metal device on this machine: ") + info.description + QLatin1Char('\n'));
        printText(QStringLiteral("  GPU execution is NOT claimed. Run with an OpenCL device (THLM_OPENCL_DEVICE=cpu "
                                 "allows a CPU device) to verify.\n"));
        printText(QStringLiteral("RESULT: SKIP (no Metal device)\n"));
        return 0;
    }
    printText(QStringLiteral("  Metal device: ") + info.deviceName + QLatin1Char('\n'));
    bool ok = true;
    auto check = [&ok](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };

    const TransientSelftestCase c = transientSelftestCase();
    const FlowfieldSolution& field = c.study.reference;
    const std::size_t n = c.mesh.cells.size();
    EulerSolverSettings sa = transientTurbulenceSettings(c.inviscid, c.study.result);
    sa.backend = EulerExecutionBackend::SerialCpu;
    // Taken after the serial settings are complete, so both solves share model, transport and
    // ambient values and differ in the backend.
    EulerSolverSettings metal = sa;
    metal.backend = EulerExecutionBackend::MetalGpu;
    check("mesh + valid transport + Metal device", c.mesh.valid && n > 0 && sa.transport.valid);

    // These time settings serve twice, for the CPU reference here and for the end-to-end device
    // solve further down. Saving at step 400 of 400 puts the developed field in the last frame.
    TransientSolveSettings ref;
    ref.timeStepMode = TransientTimeStepMode::CflLimited;
    ref.targetCfl = 0.4;
    ref.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    ref.maxPhysicalSteps = 400;
    ref.saveEveryN = 400;
    ref.maxSavedFrames = 4;
    const TransientSolveResult cpuRef = unlessOutOfMemory(solveEulerTransient(c.mesh, field, sa, ref, {}, {}));
    // The order matters: back() may be called only once the list is known not to be empty. The
    // size test also protects the loops below, which index nu0 up to n.
    const bool developed = cpuRef.valid && !cpuRef.frames.empty() && cpuRef.frames.back().nuTilde.size() == n;
    check("CPU developed an SA field to parity-check against", developed);
    if (!developed) {
        printText(QStringLiteral("RESULT: FAIL\n"));
        return 2;
    }
    // Both sides start the parity step from these copies, so a difference afterwards comes from
    // the step itself.
    const std::vector<EulerConservedState> U0 = cpuRef.frames.back().state;
    const std::vector<double> nu0 = cpuRef.frames.back().nuTilde;

    // The CPU step.
    const EulerConnectivity conn = buildEulerConnectivity(c.mesh);
    const TransientCellGeometry geo = transientCellGeometry(c.mesh);
    const std::vector<double> wall = computeWallDistances(c.mesh).distances;
    // The primitive state of the old time level. It feeds the residual assembly and is handed
    // again to the SA update after the conserved state has moved on.
    std::vector<EulerPrimitiveState> W(n);
    for (std::size_t i = 0; i < n; ++i)
        W[i] = conservedToPrimitive(U0[i], sa.gamma);
    std::vector<EulerConservedState> rhs;
    std::vector<double> nuRhs, lambda, muT;
    // One call yields the flow residual, the nu_tilde residual and the lambda values that limit
    // the step, all from the same old state.
    assembleTransientSaCoupledRhs(c.mesh, conn, W, nu0, sa, geo.areaPlanar, geo.volume, wall, rhs, nuRhs, lambda, muT);
    // The tightest cell sets the step. Zero, subnormal and non-finite lambda values are passed
    // over, so they cannot spoil the division. A volume of 2e-6 with a lambda of 4 gives 5e-7, and
    // the factor 0.3 then makes dt 1.5e-7.
    double ratio = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < lambda.size() && i < n; ++i)
        if (std::isnormal(lambda[i]) && lambda[i] > 0.0)
            ratio = std::min(ratio, geo.volume[i] / lambda[i]);
    const double dt = 0.3 * ratio;
    check("parity dt is positive/finite", dt > 0.0 && std::isfinite(dt));
    std::vector<EulerConservedState> cpuU = U0;
    if (rhs.size() == n)
        for (std::size_t i = 0; i < n; ++i) {
            // The residual is a total for the cell, so it is divided by the volume to become a
            // change per unit volume. With dt 1.5e-7 and volume 2e-6 the factor is 0.075, and a
            // residual of 4 adds 0.3.
            const double f = dt / geo.volume[i];
            cpuU[i] = {cpuU[i].rho + f * rhs[i].rho, cpuU[i].rhoUx + f * rhs[i].rhoUx, cpuU[i].rhoUr + f * rhs[i].rhoUr,
                       cpuU[i].rhoE + f * rhs[i].rhoE};
        }
    std::vector<double> cpuNu = nu0;
    // Runs after the flow update because it takes the new conserved state along with the old
    // primitives. The device chain below keeps the same order, which the comparison depends on.
    flowfieldTransientSaUpdate(cpuU, W, cpuNu, nuRhs, geo.volume, dt, sa);

    // The same step on the device, one resident operation at a time.
    ContextOwner ctx;
    ctx.c = flowfieldMetalCreateFluxContext(conn, static_cast<int>(n), sa, 0, 0, 1, nullptr, nullptr, nullptr);
    // The chain stops at the first failure, so nothing is uploaded to a context that was not
    // created. The state and nu_tilde are the same arrays the CPU step started from.
    const bool uploaded = ctx.c != nullptr && flowfieldMetalResidentSetAreaPlanar(ctx.c, geo.areaPlanar, geo.centroidR)
                          && flowfieldMetalResidentSetCellVolume(ctx.c, geo.volume)
                          && flowfieldMetalResidentSetTurbulence(ctx.c, wall, nu0)
                          && flowfieldMetalResidentUploadU(ctx.c, U0) && flowfieldMetalResidentUploadSa(ctx.c, nu0);
    check("resident Metal SA context created + geometry/wall/state uploaded", uploaded);
    std::vector<EulerConservedState> gpuU;
    std::vector<double> gpuNu;
    // The flux pass comes first, then the flow update, then the SA update, as on the CPU. The
    // downloads follow, and the size tests make it valid to index both arrays up to n.
    const bool stepped = uploaded && flowfieldMetalResidentFlux(ctx.c) && flowfieldMetalResidentTransientUpdate(ctx.c, dt)
                         && flowfieldMetalResidentTransientSaUpdate(ctx.c, dt) && flowfieldMetalResidentDownloadU(ctx.c, gpuU)
                         && flowfieldMetalResidentDownloadSa(ctx.c, gpuNu) && gpuU.size() == n && gpuNu.size() == n;
    check("Metal SA kernels executed one resident transient step", stepped);
    // These stay zero when the device step failed, which would look like perfect agreement. The
    // checks below therefore also require stepped.
    double dRho = 0.0, dMx = 0.0, dMr = 0.0, dE = 0.0, dNu = 0.0;
    if (stepped) {
        dRho = fieldScaleDifference(n, [&](std::size_t i) { return std::pair{gpuU[i].rho, cpuU[i].rho}; });
        dMx = fieldScaleDifference(n, [&](std::size_t i) { return std::pair{gpuU[i].rhoUx, cpuU[i].rhoUx}; });
        dMr = fieldScaleDifference(n, [&](std::size_t i) { return std::pair{gpuU[i].rhoUr, cpuU[i].rhoUr}; });
        dE = fieldScaleDifference(n, [&](std::size_t i) { return std::pair{gpuU[i].rhoE, cpuU[i].rhoE}; });
        dNu = fieldScaleDifference(n, [&](std::size_t i) { return std::pair{gpuNu[i], cpuNu[i]}; });
    }
    auto e = [](double v) { return QString::number(v, 'e', 2); };
    printText(QStringLiteral("  one-step parity (field-scale rel): rho=%1 mom_x=%2 mom_r=%3 E=%4 nu_tilde=%5\n")
                  .arg(e(dRho), e(dMx), e(dMr), e(dE), e(dNu)));
    // The tolerance is relative to the largest CPU value of a component, not to the value in the
    // cell. If the largest is 200, a difference just under 2 passes anywhere in the field.
    check("CPU<->GPU one-step parity within float32 tolerance (conserved state U)",
          stepped && std::max({dRho, dMx, dMr, dE}) < 0.01);
    check("CPU<->GPU one-step parity within float32 tolerance (nu_tilde)", stepped && dNu < 0.01);
    // Parity alone could be met by a field that hardly changes, so this looks for a cell whose
    // value differs from the upload. When the step failed the loop does not run, because gpuNu may
    // then be empty.
    double moved = 0.0;
    for (std::size_t i = 0; stepped && i < n; ++i)
        moved = std::max(moved, std::fabs(gpuNu[i] - nu0[i]));
    check("nu_tilde was transported on the GPU (changed from the uploaded field)", stepped && moved > 0.0);
    bool marched = stepped;
    // Continues from the state the parity step left on the device, without a new upload. The flux
    // pass is repeated before the step size is asked for and the updates are made, so both work
    // from the current state.
    for (int step = 0; marched && step < 20; ++step) {
        // Reset in each pass, so a value from the previous step cannot stand in for one that was
        // not delivered.
        double stable = 0.0;
        marched = flowfieldMetalResidentFlux(ctx.c) && flowfieldMetalResidentTransientStableDt(ctx.c, 0.4, stable)
                  && stable > 0.0 && flowfieldMetalResidentTransientUpdate(ctx.c, stable)
                  && flowfieldMetalResidentTransientSaUpdate(ctx.c, stable);
    }
    // The host arrays still hold the result of the first step and must be refreshed before the
    // state is judged.
    marched = marched && flowfieldMetalResidentDownloadU(ctx.c, gpuU) && flowfieldMetalResidentDownloadSa(ctx.c, gpuNu);
    for (std::size_t i = 0; marched && i < n; ++i)
        marched = eulerStatePhysical(conservedToPrimitive(gpuU[i], sa.gamma)) && std::isfinite(gpuNu[i]) && gpuNu[i] >= 0.0;
    check("multi-step resident GPU march stays finite, positive, nu_tilde>=0", marched);
    // Released before the complete solves begin. The pointer is cleared so that the owner's
    // destructor does not destroy the same context again.
    flowfieldMetalDestroyFluxContext(ctx.c);
    ctx.c = nullptr;

    auto runMetal = [&](const TransientSolveSettings& t) {
        return unlessOutOfMemory(
            solveEulerTransientResident(c.mesh, field, metal, t, {}, {}, flowfieldMetalResidentOps()));
    };
    // Same time settings as the CPU reference, now through the whole resident solver instead of
    // single operations.
    const TransientSolveResult e2e = runMetal(ref);
    constexpr auto SA = FlowfieldTurbulenceModel::SpalartAllmaras;
    // A valid result alone could also come from a fallback, so the accepted device steps, the zero
    // fallback count and the model actually used are tested with it.
    check("end-to-end SA+Metal solve runs GPU-resident (backend=Metal, no fallback)",
          e2e.valid && !e2e.blockedBeforeLaunch && e2e.backendUsed == EulerExecutionBackend::MetalGpu
              && e2e.gpuResidentMarchUsed && e2e.gpuStepsAccepted >= 1 && e2e.gpuFallbackCount == 0
              && e2e.actualTurbulenceModel == SA && e2e.transportedInTime);
    // The empty list is ruled out first, because all_of would accept it.
    check("GPU transient frames carry transported nu_tilde/mu_t (not laminar)",
          !e2e.frames.empty() && std::all_of(e2e.frames.begin(), e2e.frames.end(), [&](const TransientFrame& f) {
              return f.nuTilde.size() == n;
          }));
    // The wall value is compared with exactly zero, not with a tolerance, while the interior
    // values must be positive. Together they rule out a report in which everything was left at
    // zero.
    check("GPU run reports REAL coupling diagnostics (not stale zeros) + wall mu_t 0",
          e2e.maxNuTilde > 0.0 && e2e.saMaxMuTRatio > 0.0 && e2e.saMaxInteriorFaceMuT > 0.0 && e2e.saMaxWallFaceMuT == 0.0);
    printText(QStringLiteral("  SA clamp provenance: complete=%1 low=%2 high=%3 source=%4\n")
                  .arg(flag(e2e.saClampCountsComplete))
                  .arg(e2e.saClampedLowTotal)
                  .arg(e2e.saClampedHighTotal)
                  .arg(quoted(e2e.saClampCountsSource)));
    check("GPU SA clamp counts are COMPLETE (device atomics read back, not CPU-only)", e2e.saClampCountsComplete);
    // A source text that begins with "cpu" and mentions the GPU later would pass the first test,
    // so the start of the text is tested too.
    check("GPU SA clamp-count source names the GPU march (not cpu-march-total)",
          contains(e2e.saClampCountsSource, "gpu") && !e2e.saClampCountsSource.startsWith(QLatin1String("cpu"), Qt::CaseInsensitive));
    // Qt returns false, an empty string or an empty object for an absent key, so a field dropped
    // from the export fails this check.
    const QJsonObject json = transientSolveResultToJson(e2e);
    const QJsonObject turbulence = json.value(QLatin1String("turbulence")).toObject();
    check("JSON reports GPU backend + transported SA turbulence + clamp source",
          contains(json.value(QLatin1String("backend_used")).toString(), "Metal")
              && json.value(QLatin1String("gpu_resident_march_used")).toBool()
              && turbulence.value(QLatin1String("transported_in_time")).toBool()
              && turbulence.value(QLatin1String("clamp_counts_complete")).toBool()
              && contains(turbulence.value(QLatin1String("actual_model")).toString(), "Spalart")
              && contains(turbulence.value(QLatin1String("clamp_counts_source")).toString(), "gpu"));
    check("clean GPU SA run reports 0 clamps (consistent with the post-gate counter reset)", saTotal(e2e) == 0);

    // The parity dt was 0.3 of the tightest volume-to-lambda ratio, so 150 dt is 45 times that
    // ratio. The step is meant to push nu_tilde into its limits while the march still accepts
    // steps.
    TransientSolveSettings forced;
    forced.timeStepMode = TransientTimeStepMode::FixedDt;
    forced.fixedDtS = 150.0 * dt;
    forced.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    forced.maxPhysicalSteps = 4;
    forced.saveEveryN = 4;
    forced.maxSavedFrames = 2;
    const TransientSolveResult f1 = runMetal(forced);
    // Repeats the solve with identical settings; the two clamp totals must agree exactly.
    const TransientSolveResult f2 = runMetal(forced);
    printText(QStringLiteral("  forced-clamp GPU SA: gpuSteps=%1 accepted, clampTotal=%2 (rerun %3) complete=%4 source=%5\n")
                  .arg(f1.gpuStepsAccepted)
                  .arg(saTotal(f1))
                  .arg(saTotal(f2))
                  .arg(flag(f1.saClampCountsComplete))
                  .arg(quoted(f1.saClampCountsSource)));
    check("forced-clamp GPU SA: accepted >=1 GPU step (so device counts contribute)", f1.gpuStepsAccepted >= 1);
    check("forced-clamp GPU SA: device clamp counter is NON-ZERO (counts real clamp events)", saTotal(f1) > 0);
    check("forced-clamp GPU SA: clamp total is deterministic across identical solves", saTotal(f1) == saTotal(f2));
    check("forced-clamp GPU SA: counts COMPLETE + gpu-sourced",
          f1.saClampCountsComplete && contains(f1.saClampCountsSource, "gpu"));
    // Differs from the forced run in the step budget and save interval alone, so a larger total
    // can be put down to the extra steps.
    TransientSolveSettings longer = forced;
    longer.maxPhysicalSteps = 8;
    longer.saveEveryN = 8;
    const TransientSolveResult f8 = runMetal(longer);
    printText(QStringLiteral("  cross-drain accumulation (SA): %1 steps -> %2 clamps ; %3 steps -> %4 clamps\n")
                  .arg(f1.gpuStepsAccepted)
                  .arg(saTotal(f1))
                  .arg(f8.gpuStepsAccepted)
                  .arg(saTotal(f8)));
    // A budget of 8 does not prove that more steps were accepted, so the accepted counts are
    // compared as well as the totals.
    check("forced-clamp GPU SA: 64-bit total ACCUMULATES across drain intervals (more accepted steps -> strictly larger "
          "total, not last-drain-only)",
          f8.gpuStepsAccepted > f1.gpuStepsAccepted && saTotal(f8) > saTotal(f1) && saTotal(f1) > 0);
    // Uses the end-to-end run, whose clamp total should be zero, so the row has to name its model
    // and source even with nothing to count.
    const QString clampRow = transientTurbulenceClampSummaryText(e2e);
    printText(QStringLiteral("  report clamp row (GPU SA): ") + quoted(clampRow) + QLatin1Char('\n'));
    check("report clamp-summary row (GPU SA) names SA + carries the gpu source",
          contains(clampRow, "SA-noft2") && contains(clampRow, "gpu"));
    const QString residency = transientGpuResidencyRowText(e2e);
    check("residency row (GPU SA run) reports resident Metal GPU used",
          residency.startsWith(QLatin1String("yes"), Qt::CaseInsensitive) && contains(residency, "Metal"));

    // Starts from the forced settings but with a step of 1e8 dt, which would still be about 3.9e5
    // dt after eight halvings. The purpose is a solve that reaches the device and has no step
    // accepted, to see how such a run is reported.
    TransientSolveSettings exclusion = forced;
    exclusion.fixedDtS = 1e8 * dt;
    exclusion.maxPhysicalSteps = 2;
    exclusion.saveEveryN = 2;
    const TransientSolveResult x = runMetal(exclusion);
    const QString xResidency = transientGpuResidencyRowText(x);
    printText(QStringLiteral("  SA exclusion: gpuSteps=%1 low=%2 high=%3 source=%4 residency=%5\n")
                  .arg(x.gpuStepsAccepted)
                  .arg(x.saClampedLowTotal)
                  .arg(x.saClampedHighTotal)
                  .arg(quoted(x.saClampCountsSource), quoted(xResidency)));
    check("SA exclusion: no GPU step accepted + run total excludes device clamps", x.gpuStepsAccepted == 0 && saTotal(x) == 0);
    // The counts still have to be marked complete: leaving out the clamps of rejected steps is
    // disclosed in the source text and does not make the total partial.
    check("SA exclusion: source discloses excluded GPU clamps, not a GPU march total",
          x.saClampCountsComplete && contains(x.saClampCountsSource, "excluded")
              && !x.saClampCountsSource.startsWith(QLatin1String("gpu"), Qt::CaseInsensitive));
    // The backend names what was attempted, even though no step was accepted. Reporting the serial
    // CPU here would credit a march that did not take place.
    check("SA exclusion: backend is Metal-failed + residency row is not Serial CPU",
          x.backendUsed == EulerExecutionBackend::MetalGpu && !contains(xResidency, "Serial CPU reference")
              && contains(xResidency, "no accepted GPU step"));
    check("SA exclusion: decision flags reflect no accepted GPU solve (!gpuResidentSolve && !gpuEligible)",
          !x.backend.gpuResident && !x.backend.gpuPathEngaged && !x.gpuResidentMarchUsed);
    check("SA exclusion: ALL past-tense flags downgraded (not active/transported/coupled)",
          !x.turbulenceActive && !x.transportedInTime && !x.coupledMomentum && !x.coupledEnergy);
    // Read from the exported JSON, so the wording in the export must agree with the downgraded
    // flags in the result itself.
    const QString xPhysics = transientSolveResultToJson(x).value(QLatin1String("backend_physics_model")).toString();
    check("SA exclusion: backend physics-model label says ATTEMPTED/nothing transported",
          contains(xPhysics, "attempted") && contains(xPhysics, "nothing transported"));
    check("SA exclusion: transport/coupling flags downgraded (nothing transported)",
          !x.transportedInTime && !x.coupledMomentum && !x.coupledEnergy);

    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
