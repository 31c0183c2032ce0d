// --flowfield-benchmark: the steady solver timed on every execution backend on the reference engine,
// with a consistency verdict: every run valid, serial and parallel agreeing, and every Metal run
// either resident on the GPU or saying why not.
#include "app/cli/flowfield_modes.h"
#include "app/modekit/flowfield_study_support.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/metal/metal_one_shot_kernels.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Carries what stays the same while a case is solved on one backend after another. The mesh and
// the reference are borrowed: whoever builds the context must keep both alive until its last
// solve, and neither pointer may be null, because solveOn dereferences them without a check.
struct BenchmarkContext {
    // Held by value, so a copied context can change its settings without touching the context it
    // came from; the StateScaledUpdate run below relies on this.
    EulerSolverSettings settings;
    const FlowfieldMesh* mesh = nullptr;
    const FlowfieldSolution* reference = nullptr;
};

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// Formats a speedup as the baseline's time over the other run's time: 1200 ms against 300 ms gives
// 4, and a value below 1 means slower than the baseline. A divisor that is zero, negative or NaN
// fails the comparison and gives 0, so a run without a time never prints as infinitely fast.
QString ratio(double numerator, double divisor)
{
    return defaultNumber(divisor > 0.0 ? numerator / divisor : 0.0);
}

// Prefers the backend named in the execution summary and falls back to the profile's name when the
// summary left it empty. It knows nothing of the resident march, so callers that want that named
// test gpuResidentMarchUsed first.
QString computePath(const EulerSolverResult& r)
{
    return r.executionSummary.actualBackend.isEmpty() ? r.profile.executedBackend : r.executionSummary.actualBackend;
}

// Builds the second line under a timing, indented two columns deeper than the timing line it
// belongs to: 6 for the first case, 8 for the later ones. The last figure is a sum of two timings,
// visualization extraction and wall output.
QString sectionsLine(const EulerSolverResult& r, int indent)
{
    const EulerSolveProfile& p = r.profile;
    return QString(indent, QLatin1Char(' '))
           + QStringLiteral("sections: faceFlux %1 ms, RHS/source %2 ms, residual %3 ms, gradient %4 ms, primitive %5 ms, "
                            "postproc %6 ms\n")
                 .arg(defaultNumber(p.faceFluxLoopMs), defaultNumber(p.rhsAccumulationMs),
                      defaultNumber(p.residualCalculationMs), defaultNumber(p.gradientReconstructionMs),
                      defaultNumber(p.primitiveConversionMs),
                      defaultNumber(p.visualizationExtractionMs + p.wallOutputMs));
}

// Solves the context's case on one backend. The backend is set on a local copy of the settings, so
// the same context can be passed again for the next backend with nothing to restore.
EulerSolverResult solveOn(const BenchmarkContext& c, EulerExecutionBackend backend)
{
    EulerSolverSettings s = c.settings;
    s.backend = backend;
    // The device layer's operations let a Metal GPU run march resident; CPU runs are unchanged.
    return solveEulerResident(*c.mesh, *c.reference, s, flowfieldMetalResidentOps());
}

// Solves and reports one backend of the opening case. The path shown is computePath alone; whether
// the Metal run marched resident is told by later lines of the mode. The whole result is returned
// because those lines and the verdict read many of its fields.
EulerSolverResult runBenchmarkBackend(const BenchmarkContext& c, const QString& label, EulerExecutionBackend backend)
{
    const EulerSolverResult r = solveOn(c, backend);
    // Successive arg calls fill the lowest-numbered markers still left, so the calls must stay in
    // the order of %1 to %6.
    printText(QStringLiteral("  %1: total %2 ms (%3 iters, converged %4, %5 threads, %6)\n")
                  .arg(label, defaultNumber(r.profile.totalSolveMs))
                  .arg(r.residualHistory.iterations)
                  .arg(yesNo(r.converged))
                  .arg(r.profile.threadCount)
                  .arg(computePath(r)));
    printText(sectionsLine(r, 6));
    return r;
}

// The counterpart of runBenchmarkBackend for the cases of runBenchmarkCase: deeper indentation,
// and a resident Metal march is named as such in place of the computePath text.
EulerSolverResult printBenchmarkTiming(const BenchmarkContext& c, const QString& label, EulerExecutionBackend backend)
{
    const EulerSolverResult r = solveOn(c, backend);
    printText(QStringLiteral("    %1: total %2 ms (%3 iters, converged %4, actual %5, threads %6)\n")
                  .arg(label, defaultNumber(r.profile.totalSolveMs))
                  .arg(r.residualHistory.iterations)
                  .arg(yesNo(r.converged), r.gpuResidentMarchUsed ? QStringLiteral("Metal resident GPU") : computePath(r))
                  .arg(r.profile.threadCount));
    printText(sectionsLine(r, 8));
    return r;
}

// Compares the final density residuals relative to the first argument, so the serial run goes
// first. With a serial residual of 1e-4 the two may differ by 1e-10. The 1e-12 floor keeps the
// tolerance above zero when the serial residual is zero, and a residual that is NaN or infinite
// counts as disagreement.
bool densityResidualsAgree(const EulerSolverResult& a, const EulerSolverResult& b)
{
    const double rs = a.residualHistory.finalDensity;
    const double rp = b.residualHistory.finalDensity;
    return std::isfinite(rs) && std::isfinite(rp) && std::fabs(rs - rp) <= 1e-6 * std::max(std::fabs(rs), 1e-12);
}

// The resident flag takes precedence over the recorded backend names. It is read from the result,
// not from the request, so an Auto run that ended up resident gets the same label as a Metal one.
QString actualBackend(const EulerSolverResult& r)
{
    return r.gpuResidentMarchUsed ? QStringLiteral("Metal resident GPU") : computePath(r);
}

// How far the Metal run's Spalart-Allmaras field is from the serial one, cell by cell, up to the first
// cell that is not physical in either; complete only when every cell was reached.
struct SaParity {
    // Largest relative differences met so far, as fractions: 0.3 means 30 percent of the serial
    // value.
    double rho = 0.0, p = 0.0, muT = 0.0;
    // Stays false on each early way out, so zero differences without this flag mean that nothing
    // was compared, not that the fields match.
    bool complete = false;
};

// Walks both results in step and keeps the worst relative difference of density, pressure and eddy
// viscosity, with the serial run as the reference. Each result is converted with its own gamma.
SaParity saParity(const EulerSolverResult& metal, const EulerSolverResult& serial)
{
    SaParity out;
    const std::size_t n = serial.cellStates.size();
    // Cells are compared by index, so the sizes must match before the loop may index both results.
    // Returning the untouched struct leaves it incomplete, which the caller counts as failed
    // parity.
    if (n == 0 || metal.cellStates.size() != n || metal.eddyViscosityField.size() != serial.eddyViscosityField.size())
        return out;
    // Declared outside the loop because its final value tells whether the walk reached the end.
    std::size_t c = 0;
    for (; c < n; ++c) {
        const EulerPrimitiveState a = conservedToPrimitive(metal.cellStates[c], metal.gamma);
        const EulerPrimitiveState b = conservedToPrimitive(serial.cellStates[c], serial.gamma);
        // A serial density of 2.0 against 1.5 gives 0.25. The floors under the divisors here and
        // below keep a serial value near zero from dividing by zero or inflating the ratio; each
        // is set for the size of its own quantity.
        out.rho = std::max(out.rho, std::fabs(a.rho - b.rho) / std::max(std::fabs(b.rho), 1e-9));
        out.p = std::max(out.p, std::fabs(a.p - b.p) / std::max(std::fabs(b.p), 1.0));
        // The eddy viscosity fields are known to equal each other in size, but not to cover every
        // cell: they may be empty. Cells beyond their end are compared by density and pressure
        // alone.
        if (c < serial.eddyViscosityField.size()) {
            const double mb = serial.eddyViscosityField[c];
            out.muT = std::max(out.muT, std::fabs(metal.eddyViscosityField[c] - mb) / std::max(std::fabs(mb), 1e-12));
        }
        // Tested after the maxima are updated, so the unphysical cell still counts in the printed
        // differences. Leaving here keeps c below n even at the last cell: with 5000 cells, a
        // break at index 4999 still makes the comparison incomplete.
        if (!eulerStatePhysical(a) || !eulerStatePhysical(b))
            break;
    }
    out.complete = c == n;
    return out;
}

// Runs one case on the four backends, prints the comparison and adds its outcome to the shared
// verdict. The flag is only ever lowered, so a good case cannot hide an earlier bad one, and the
// caller must start it at true.
void runBenchmarkCase(bool& allCasesOk, const FlowfieldSolution& reference, const QString& label, const FlowfieldMesh& mesh,
                      const EulerSolverSettings& settings)
{
    printText(QStringLiteral("\n  Case: %1\n").arg(label));
    // Built here for the face count and the validity check; the solver is not given it.
    const EulerConnectivity connectivity = buildEulerConnectivity(mesh);
    printText(QStringLiteral("    mesh: %1 cells, %2 faces\n").arg(mesh.cells.size()).arg(connectivity.faces.size()));
    // A bad mesh fails the case before any solve, and the return lets the caller go on with the
    // next case. The mesh's own text is shown first, since the connectivity's message matters only
    // when the mesh itself is valid.
    if (!mesh.valid || !connectivity.valid) {
        printText(QStringLiteral("    mesh invalid: %1\n").arg(mesh.valid ? connectivity.message : mesh.statusText));
        allCasesOk = false;
        return;
    }
    // Points at the caller's arguments. Some callers pass a temporary mesh, which lives until this
    // call returns, so the context must not outlive the function.
    const BenchmarkContext c{settings, &mesh, &reference};
    const EulerSolverResult serial = printBenchmarkTiming(c, QStringLiteral("Serial CPU  "), EulerExecutionBackend::SerialCpu);
    const EulerSolverResult parallel =
        printBenchmarkTiming(c, QStringLiteral("Parallel CPU"), EulerExecutionBackend::ParallelCpu);
    const EulerSolverResult metal = printBenchmarkTiming(c, QStringLiteral("Metal GPU   "), EulerExecutionBackend::MetalGpu);
    const EulerSolverResult autoRun = printBenchmarkTiming(c, QStringLiteral("Auto        "), EulerExecutionBackend::Auto);
    // The first candidate stands until a later one with a positive, smaller time replaces it.
    const std::pair<QString, double> candidates[] = {
        {QStringLiteral("Serial CPU"), serial.profile.totalSolveMs},
        {QStringLiteral("Parallel CPU"), parallel.profile.totalSolveMs},
        {actualBackend(metal), metal.profile.totalSolveMs},
        {QStringLiteral("Auto (") + actualBackend(autoRun) + QLatin1Char(')'), autoRun.profile.totalSolveMs},
    };
    // Ties keep the earlier entry, and times of zero are passed over: 900, 300, 0 and 300 ms
    // choose Parallel CPU.
    const std::pair<QString, double>* fastest = &candidates[0];
    // The loop variable must be a reference, because its address is kept: a copy would leave the
    // pointer dangling once the loop ends.
    for (const auto& candidate : candidates)
        if (candidate.second > 0.0 && candidate.second < fastest->second)
            fastest = &candidate;
    printText(QStringLiteral("    fastest observed: %1 (%2 ms)\n").arg(fastest->first, defaultNumber(fastest->second)));
    printText(QStringLiteral("    expected fastest: %1; Auto actual %2\n")
                  .arg(eulerExecutionBackendName(autoRun.backendExpectedFastest), actualBackend(autoRun)));
    // Collects one reason why the Metal run did not march resident, from the backend choice first
    // and the GPU's own reason second. The verdict below needs it, not just the printed line.
    QString fallback = metal.backendFallbackReason;
    if (fallback.isEmpty())
        fallback = metal.gpuFallbackReason;
    // The acceleration status is a last resort, and is taken only for a run that was not resident;
    // a resident run needs no reason.
    if (fallback.isEmpty() && !metal.gpuResidentMarchUsed)
        fallback = metal.gpuInviscidAccelerationStatus;
    // The yes or no tells whether this run marched resident, not whether a Metal device is
    // present.
    printText(QStringLiteral("    GPU supported: %1; fallback reason: %2\n")
                  .arg(yesNo(metal.gpuResidentMarchUsed), fallback.isEmpty() ? QStringLiteral("--") : fallback));
    const double s = serial.profile.totalSolveMs;
    const double p = parallel.profile.totalSolveMs;
    printText(QStringLiteral("    speedup vs Serial CPU: parallel %1x, metal %2x, auto %3x\n")
                  .arg(ratio(s, p), ratio(s, metal.profile.totalSolveMs), ratio(s, autoRun.profile.totalSolveMs)));
    printText(QStringLiteral("    speedup vs Parallel CPU: metal %1x, auto %2x\n")
                  .arg(ratio(p, metal.profile.totalSolveMs), ratio(p, autoRun.profile.totalSolveMs)));
    if (metal.gpuResidentMarchUsed)
        printText(QStringLiteral("    Metal resident march: %1 ms, iters %2, gate maxRel %3\n")
                      .arg(defaultNumber(metal.gpuResidentMarchMs))
                      .arg(metal.gpuInviscidAccelerationIterations)
                      .arg(defaultNumber(metal.inviscidFluxMaxRelError)));
    // Stays true for cases with another turbulence model, which have no field comparison in their
    // verdict.
    bool parityOk = true;
    if (settings.turbulenceModel == FlowfieldTurbulenceModel::SpalartAllmaras) {
        const SaParity parity = saParity(metal, serial);
        printText(QStringLiteral("    SA parity vs Serial CPU: maxRelRho %1, maxRelP %2, maxRelMuT %3, SA residual %4\n")
                      .arg(defaultNumber(parity.rho), defaultNumber(parity.p), defaultNumber(parity.muT),
                           defaultNumber(metal.residualHistory.finalTurbulence)));
        // These bounds are wide and strict: a density difference of 0.25 passes and 0.3 fails.
        // Completeness is required as well, because a comparison that stopped early may have seen
        // only small differences.
        parityOk = parity.complete && parity.muT < 0.75 && parity.p < 0.3 && parity.rho < 0.3;
    }
    // A Metal run on the CPU is acceptable as long as it explains itself; falling back with no
    // reason fails the case.
    const bool metalAccounted = metal.gpuResidentMarchUsed || !fallback.isEmpty();
    // Convergence has to match between the serial and the parallel run, but is not required: two
    // runs that both stop at the iteration limit agree. The Metal and Auto runs must be valid,
    // while their convergence is printed and not judged.
    if (!parityOk || !(serial.valid && parallel.valid && metal.valid && autoRun.valid)
        || serial.converged != parallel.converged || !metalAccounted)
        allCasesOk = false;
}

}  // namespace

// Solves an opening case in detail, tries two Metal kernels on its serial result, then runs six
// further cases through runBenchmarkCase. The verdict is formed once at the end, so a failure in
// one case does not cut short the report on the others.
int runFlowfieldBenchmarkMode(const CliContext&)
{
    // A default-constructed project is used, so the benchmark's geometry does not depend on any
    // input of the user.
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    FlowfieldMeshSettings first;
    first.axialCells = 160;
    first.radialCells = 80;
    first.wallRefinement = 6.0;
    const FlowfieldMesh mesh = generateAxisymmetricMesh(study.project, study.result, study.profile, first);
    EulerSolverSettings settings = eulerSettingsFromQuasi1D(study.reference);
    settings.maxIterations = 4000;
    settings.tolerance = 1e-4;
    printText(QStringLiteral("[flowfield-benchmark]\n  Case: internal first-order inviscid\n"));
    // Besides the face count, this connectivity serves the flux prototype further down, which
    // pairs it with the serial run's cell states; both must come from this same mesh.
    const EulerConnectivity connectivity = buildEulerConnectivity(mesh);
    printText(QStringLiteral("  mesh: %1 cells, %2 faces\n").arg(mesh.cells.size()).arg(connectivity.faces.size()));
    // Auto and serial are printed as a fixed 1; the parallel and Metal entries are asked for at
    // run time.
    printText(QStringLiteral("  backends: auto=1 serial=1 parallel=%1 metal=%2\n")
                  .arg(eulerExecutionBackendAvailable(EulerExecutionBackend::ParallelCpu) ? 1 : 0)
                  .arg(flowfieldMetalBackendInfo().available ? 1 : 0));
    // Holds the addresses of two locals of this function, which stay in place until it returns.
    const BenchmarkContext c{settings, &mesh, &study.reference};
    const EulerSolverResult autoRun = runBenchmarkBackend(c, QStringLiteral("Auto       "), EulerExecutionBackend::Auto);
    const EulerSolverResult serial = runBenchmarkBackend(c, QStringLiteral("Serial CPU  "), EulerExecutionBackend::SerialCpu);
    const EulerSolverResult parallel =
        runBenchmarkBackend(c, QStringLiteral("Parallel CPU"), EulerExecutionBackend::ParallelCpu);
    const EulerSolverResult metal = runBenchmarkBackend(c, QStringLiteral("Metal       "), EulerExecutionBackend::MetalGpu);
    // Copies the context to change the convergence metric alone; the mesh and reference pointers
    // are shared, and the settings in c stay as the four runs above used them.
    BenchmarkContext ui = c;
    ui.settings.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    // Solved for its timing line. Its validity does not enter the verdict.
    const EulerSolverResult uiRun = solveOn(ui, EulerExecutionBackend::MetalGpu);
    printText(QStringLiteral("  Metal (StateScaledUpdateRms, UI default): total %1 ms (%2 iters, resident march %3, CPU "
                             "update-gate full-field downloads %4, batch %5)\n")
                  .arg(defaultNumber(uiRun.profile.totalSolveMs))
                  .arg(uiRun.residualHistory.iterations)
                  .arg(yesNo(uiRun.gpuResidentMarchUsed))
                  .arg(uiRun.gpuFullFieldDownloads)
                  .arg(uiRun.gpuResidentBatchSize));
    const double S = serial.profile.totalSolveMs;
    const double P = parallel.profile.totalSolveMs;
    const double M = metal.profile.totalSolveMs;
    const double A = autoRun.profile.totalSolveMs;
    printText(QStringLiteral("  speedup vs Serial CPU:   parallel %1x, metal %2x\n").arg(ratio(S, P), ratio(S, M)));
    printText(QStringLiteral("  speedup vs Parallel CPU: metal %1x\n").arg(ratio(P, M)));
    printText(QStringLiteral("  Auto backend: expected fastest %1, actual %2, speedup vs Serial %3x, vs Parallel %4x\n")
                  .arg(eulerExecutionBackendName(autoRun.backendExpectedFastest),
                       autoRun.gpuResidentMarchUsed ? QStringLiteral("Metal resident GPU") : computePath(autoRun),
                       ratio(S, A), ratio(P, A)));
    if (!autoRun.backendSelectionStatus.isEmpty())
        printText(QStringLiteral("    auto selection: %1\n").arg(autoRun.backendSelectionStatus));
    if (!autoRun.backendFallbackReason.isEmpty())
        printText(QStringLiteral("    auto fallback reason: %1\n").arg(autoRun.backendFallbackReason));
    printText(QStringLiteral("  face-flux time: serial %1 ms, parallel %2 ms, metal %3 ms\n")
                  .arg(defaultNumber(serial.profile.faceFluxLoopMs), defaultNumber(parallel.profile.faceFluxLoopMs),
                       defaultNumber(metal.profile.faceFluxLoopMs)));
    printText(QStringLiteral("  Metal backend: requested %1, actual march %2\n")
                  .arg(eulerExecutionBackendName(metal.backendRequested),
                       metal.gpuResidentMarchUsed ? QStringLiteral("Metal resident GPU (flux+update+primitive+residual)")
                                                  : computePath(metal)));
    // The resident march is tested first, so a run that reports both flags is described as
    // resident. The same order picks the detail line that follows.
    QString path;
    if (metal.gpuResidentMarchUsed)
        path = QStringLiteral("RESIDENT GPU march (conserved state resident, batched, comparison-gated)");
    else if (metal.gpuInviscidAccelerationUsed)
        path = QStringLiteral("inviscid interior+boundary flux acceleration (per-iteration)");
    else
        path = QStringLiteral("CPU (verification/shadow only)");
    printText(QStringLiteral("  Metal solve path: %1\n").arg(path));
    if (metal.gpuResidentMarchUsed)
        printText(QStringLiteral("    resident march %1 ms (%2 iters, batch %3), gate flux maxRel %4; per-iteration host/GPU "
                                 "sync removed (CPU per-section timings are 0 — work is on the GPU).\n")
                      .arg(defaultNumber(metal.gpuResidentMarchMs))
                      .arg(metal.residualHistory.iterations)
                      .arg(metal.gpuResidentBatchSize)
                      .arg(defaultNumber(metal.inviscidFluxMaxRelError)));
    else if (metal.gpuInviscidAccelerationUsed)
        printText(QStringLiteral("    accel iters %1 (CPU-fallback iters %2), GPU kernel %3 ms, comparison maxAbs %4, maxRel "
                                 "%5\n")
                      .arg(metal.gpuInviscidAccelerationIterations)
                      .arg(std::max(0, metal.residualHistory.iterations - metal.gpuInviscidAccelerationIterations))
                      .arg(defaultNumber(metal.gpuInviscidAccelerationMs), defaultNumber(metal.inviscidFluxMaxAbsError),
                           defaultNumber(metal.inviscidFluxMaxRelError)));
    if (!metal.gpuInviscidAccelerationStatus.isEmpty())
        printText(QStringLiteral("    accel status: %1\n").arg(metal.gpuInviscidAccelerationStatus));
    printText(QStringLiteral("  GPU verification shadows: conversion %1 samples (maxRel %2), residual %3 samples (maxRel "
                             "%4)\n")
                  .arg(metal.conversionShadowRuns)
                  .arg(defaultNumber(metal.conversionShadowMaxRelError))
                  .arg(metal.reductionShadowRuns)
                  .arg(defaultNumber(metal.reductionShadowMaxRelError)));
    printText(QStringLiteral("  Resident GPU verification: mode %1, cadence %2, samples %3/%4, final %5, downloads %6, state "
                             "maxRel %7, residual maxRel %8, fallbacks %9\n")
                  .arg(metal.gpuCheckSchedule)
                  .arg(metal.gpuCheckInterval)
                  .arg(metal.gpuChecksDone)
                  .arg(metal.gpuCheckSampleLimit)
                  .arg(yesNo(metal.gpuFinalCheck))
                  .arg(metal.gpuFullFieldDownloads)
                  .arg(defaultNumber(metal.gpuStateMaxRelError), defaultNumber(metal.gpuResidualMaxRelError))
                  .arg(metal.gpuFallbackCount));
    if (!metal.gpuVerificationStatus.isEmpty())
        printText(QStringLiteral("    verification status: %1\n").arg(metal.gpuVerificationStatus));
    // Here the GPU's own reason comes before the backend's, the reverse of the order in
    // runBenchmarkCase, so the two places may quote different texts when a result carries both.
    const QString metalFallback = !metal.gpuFallbackReason.isEmpty() ? metal.gpuFallbackReason : metal.backendFallbackReason;
    if (!metalFallback.isEmpty())
        printText(QStringLiteral("    fallback reason: %1\n").arg(metalFallback));
    printText(QStringLiteral(
        "  Supported Metal mode: INVISCID and LAMINAR VISCOUS (each first- or second-order), plus k-omega SST and SA-noft2 "
        "RANS (both first-order only) interior + Inlet/Outlet/Wall/Farfield boundary flux on GPU (resident pressure/hoop "
        "source on GPU), using the same distance-aware MUSCL and face-normal-corrected viscous/nu_tilde gradients as the "
        "CPU (CPU<->GPU parity-gated) — a second-order SA/SST request, or any viscous algebraic eddy-viscosity solve, runs "
        "on the CPU; only an inviscid algebraic preview runs resident as post-processing; CPU fallback otherwise.\n"));
    // Feeds the finished serial states to a single flux evaluation, so the kernel is measured
    // without a march. This result and the Mach extraction after it are printed for information
    // and leave the verdict alone.
    const FlowfieldMetalFluxPrototypeResult flux =
        flowfieldMetalInviscidFluxPrototype(serial.cellStates, connectivity, serial.gamma, true);
    printText(QStringLiteral("  inviscid-flux prototype: usedGpu %1, GPU %2 ms / CPU %3 ms, maxRel %4\n")
                  .arg(flux.usedGpu ? 1 : 0)
                  .arg(defaultNumber(flux.gpuMs), defaultNumber(flux.cpuMs), defaultNumber(flux.maxRelError)));
    const FlowfieldMetalScalarResult mach =
        flowfieldMetalScalarField(serial.cellStates, serial.gamma, serial.gasConstantJKgK, FlowfieldField::Mach);
    printText(QStringLiteral("  field extraction (Mach): usedGpu %1, GPU %2 ms / CPU %3 ms, maxRel %4\n")
                  .arg(mach.usedGpu ? 1 : 0)
                  .arg(defaultNumber(mach.gpuMs), defaultNumber(mach.cpuMs), defaultNumber(mach.maxRelError)));

    // Starts true and is lowered by the cases below.
    bool allCasesOk = true;
    // The last station of the reference sets the ambient pressure of the further cases. The
    // emptiness test has to come first, because back() on an empty container is undefined; the
    // project's own ambient pressure then stands in.
    const double ambient = study.reference.stations.empty() ? study.project.ambientPressurePa
                                                            : study.reference.stations.back().pressurePa;
    // Returns a fresh set of settings per call, so what one case changes does not leak into the
    // next. The lambda reads study and ambient by reference and is used within this function only.
    auto caseSettings = [&](int iterations) {
        EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
        s.tolerance = 1e-4;
        s.ambientPressurePa = ambient;
        s.ambientTemperatureK = 288.15;
        s.maxIterations = iterations;
        return s;
    };
    // Gives the base mesh settings; cases that need a plume or an exit refinement add it to the
    // returned copy.
    auto caseMesh = [&](int axial, int radial, double wall) {
        FlowfieldMeshSettings m;
        m.axialCells = axial;
        m.radialCells = radial;
        m.wallRefinement = wall;
        return m;
    };
    FlowfieldMeshSettings plume1 = caseMesh(90, 24, 6.0);
    plume1.includePlume = true;
    plume1.plumeLengthExitDiam = 6.0;
    plume1.plumeRadiusExitDiam = 4.0;
    plume1.plumeAxialCells = 50;
    runBenchmarkCase(allCasesOk, study.reference, QStringLiteral("plume first-order inviscid"),
                     generateAxisymmetricMesh(study.project, study.result, study.profile, plume1), caseSettings(3000));
    FlowfieldMeshSettings plume2 = caseMesh(80, 24, 4.0);
    plume2.includePlume = true;
    plume2.plumeLengthExitDiam = 5.0;
    plume2.plumeRadiusExitDiam = 3.5;
    plume2.plumeAxialCells = 36;
    // Four hundred iterations keep the second-order case short. It can pass without converging,
    // since the case verdict asks only that serial and parallel end alike.
    EulerSolverSettings second = caseSettings(400);
    second.accuracy = EulerAccuracy::SecondOrderMuscl;
    second.limiter = EulerLimiter::Minmod;
    second.slopeScale = 0.5;
    runBenchmarkCase(allCasesOk, study.reference,
                     QStringLiteral("plume second-order inviscid (Metal resident GPU: distance-aware MUSCL, parity-gated)"),
                     generateAxisymmetricMesh(study.project, study.result, study.profile, plume2), second);
    // Kept in a variable because three cases share it: laminar, Spalart-Allmaras and coupled
    // algebraic. Their timings therefore differ by model and settings, not by mesh.
    const FlowfieldMesh viscousMesh =
        generateAxisymmetricMesh(study.project, study.result, study.profile, caseMesh(96, 32, 6.0));
    // The base of the two turbulence cases below, which copy it. A change to its wall or transport
    // settings changes all three.
    EulerSolverSettings laminar = caseSettings(1200);
    laminar.viscous = true;
    laminar.wallThermal = 0;
    laminar.transport = buildViscousTransportModel(study.result, 0.66);
    runBenchmarkCase(allCasesOk, study.reference,
                     QStringLiteral("laminar viscous (Metal resident GPU: face-normal-corrected gradients, parity-gated)"),
                     viscousMesh, laminar);
    // Choosing this model is what turns on the cell-by-cell parity check in runBenchmarkCase.
    EulerSolverSettings sa = laminar;
    sa.maxIterations = 900;
    sa.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    runBenchmarkCase(allCasesOk, study.reference,
                     QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) (Metal resident GPU: face-normal-corrected "
                                    "nu_tilde diffusion, parity-gated)"),
                     viscousMesh, sa);
    // Copied from the laminar settings and not from the Spalart-Allmaras ones, so it keeps the
    // limit of 1200 iterations. If its Metal run does not march resident, the case passes only
    // when the result gives a reason.
    EulerSolverSettings coupled = laminar;
    coupled.turbulenceModel = FlowfieldTurbulenceModel::AlgebraicEddyViscosity;
    coupled.eddyCoupled = true;
    runBenchmarkCase(allCasesOk, study.reference, QStringLiteral("viscous/turbulence fallback"), viscousMesh, coupled);
    // The finest mesh settings of the mode, 220 by 96 against 160 by 80 in the opening case.
    FlowfieldMeshSettings large = caseMesh(220, 96, 7.0);
    large.exitRefinement = 2.0;
    EulerSolverSettings largeSettings = caseSettings(1500);
    largeSettings.strategyLabel = QStringLiteral("large mesh high-fidelity benchmark");
    runBenchmarkCase(allCasesOk, study.reference, QStringLiteral("large mesh high-fidelity case"),
                     generateAxisymmetricMesh(study.project, study.result, study.profile, large), largeSettings);

    // The opening case is held to a check the others lack: its serial and parallel density
    // residuals must agree to about one part in a million. The further cases come in through
    // allCasesOk.
    const bool pass = allCasesOk && autoRun.valid && serial.valid && parallel.valid && metal.valid
                      && serial.converged == parallel.converged && densityResidualsAgree(serial, parallel);
    printText(pass ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    // The reason goes out apart from the RESULT line, and points the reader back to the printed
    // lines because it does not itself name the case that failed.
    if (!pass)
        printFailureReason(QStringLiteral("The flowfield benchmark failed: a case or a backend did not give a valid, "
                                          "matching result (see its lines on standard output)."));
    // A failed verdict ends with 2, the code failureExitCode gives the ResultLine form, so a
    // script sees the same code for both.
    return pass ? 0 : 2;
}

}  // namespace thlm
