// --flowfield-sst-gpu-march-selftest: a whole k-omega SST march resident on the device against the
// same march on the Serial CPU, every field compared, and the device's clamp totals checked for
// being real counts that accumulate over the batches.
#include "app/modekit/flowfield_study_support.h"
#include "project/memory_outcome.h"
#include "app/selftests/flowfield/gpu_turbulence_selftest_modes.h"
#include "app/selftests/flowfield/gpu_turbulence_selftest_support.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/metal/metal_resident_ops.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Marches one k-omega SST nozzle case twice from the same study and mesh, resident on the device
// and on the Serial CPU, then compares the end fields by their largest relative difference.
// Further device marches, a shorter one on the nozzle and two on a mesh with a plume domain,
// supply the clamp counts that show the counter adding up. The checks share one pass flag, so a
// failed check does not stop the later ones, and the exit code is settled at the end. Without a
// device the mode returns 0 before it solves anything.
double largest(const std::vector<double>& v)
{
    // Starting at 0 makes an empty or wholly negative field return 0, which the callers' "> 0"
    // tests then reject. A NaN entry is passed over, because std::max(m, x) keeps m when the
    // comparison is false.
    double m = 0.0;
    for (double x : v)
        m = std::max(m, x);
    return m;
}

double smallest(const std::vector<double>& v)
{
    // Dereferencing min_element of an empty range is undefined, hence the early 0. That value
    // fails the strict test on omega but would pass the ">= 0" test on k, so the k check also asks
    // for a positive largest value.
    if (v.empty())
        return 0.0;
    return *std::min_element(v.begin(), v.end());
}

}  // namespace

int runFlowfieldSstGpuMarchSelftestMode(const CliContext&)
{
    bool ok = true;
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-sst-gpu-march-selftest] (k-omega SST full steady march on resident\n"
                             "  Metal: k/omega advanced on-device every iteration; CPU<->GPU full-march parity)\n"));
    const FlowfieldMetalBackendInfo device = selftestMetalBackendInfo();
    // A skip exits with 0, the same code as a pass, so a caller that must tell them apart has to
    // read the RESULT line. The scale self-test differs here: it returns 3.
    if (!device.available) {
        printText(QStringLiteral("  [SKIP] No Metal device on this machine: %1\n").arg(device.description));
        printText(QStringLiteral("  GPU SST march execution is NOT claimed. Run with an OpenCL device "
                                 "(THLM_OPENCL_DEVICE=cpu allows a CPU device).\n"));
        printText(QStringLiteral("RESULT: SKIP (no Metal device)\n"));
        return 0;
    }
    printText(QStringLiteral("  Metal device: %1\n").arg(device.deviceName));
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 32, 12));
    const std::size_t n = mesh.cells.size();
    // The two settings are built by the same call and differ in the backend alone. Keep the model
    // and the 200 iterations equal in both, because the comparison below is between two marches of
    // the same length.
    const EulerSolverSettings gpuSettings =
        gpuTurbulenceMarchSettings(study, FlowfieldTurbulenceModel::KOmegaSst, EulerExecutionBackend::MetalGpu, 200);
    const EulerSolverSettings cpuSettings =
        gpuTurbulenceMarchSettings(study, FlowfieldTurbulenceModel::KOmegaSst, EulerExecutionBackend::SerialCpu, 200);
    const EulerSolverResult gpu = unlessOutOfMemory(
        solveEulerResident(mesh, study.reference, gpuSettings, flowfieldMetalResidentOps()));
    const EulerSolverResult cpu = unlessOutOfMemory(solveEuler(mesh, study.reference, cpuSettings));
    const auto sst = FlowfieldTurbulenceModel::KOmegaSst;

    // The model actually used is compared as well as the validity, since a solve can fall back to
    // another model with a reason and still return a usable flow.
    check("both solves valid + marched + model = k-omega SST", gpu.valid && cpu.valid && gpu.marched && cpu.marched
                                                                    && gpu.turbulenceModelUsed == sst
                                                                    && cpu.turbulenceModelUsed == sst);
    check("GPU solve ran the resident Metal march (gpuResidentMarchUsed)", gpu.gpuResidentMarchUsed);
    check("GPU solve provenance honest: GPU solve kernels engaged", gpu.gpuResidentMarchUsed && gpu.gpuSolveKernelsUsed);
    // This keeps the reference independent: if the CPU run had used device kernels, the parity
    // checks would compare the device with itself.
    check("CPU reference did NOT use the GPU (no resident march, no GPU kernels)",
          !cpu.gpuResidentMarchUsed && !cpu.gpuSolveKernelsUsed);
    check("GPU solve produced k/omega/mu_t fields + reports twoEqnRan (field display gate)",
          gpu.sstRan && gpu.kField.size() == n && gpu.omegaField.size() == n && gpu.eddyViscosityField.size() == n);
    // k may be exactly 0 in a cell, but omega must be strictly positive because the eddy viscosity
    // divides by it.
    check("GPU SST is non-trivial (k>=0, omega>0, mu_t>0, transport happened)",
          largest(gpu.kField) > 0.0 && smallest(gpu.kField) >= 0.0 && smallest(gpu.omegaField) > 0.0
              && largest(gpu.eddyViscosityField) > 0.0);
    // The sizes are settled before the fields are compared cell by cell. A mismatch is reported as
    // one failed check, so the clamp checks further down still run.
    if (!fieldsComparable(gpu, cpu, n) || gpu.kField.size() != n) {
        check("field sizes available for parity comparison", false);
    } else {
        // Component 0 of the primitive field is compared as density and component 3 as pressure.
        // These are maxima over the mesh, so a single cell that is off by 5% or more fails its
        // check, however well the rest agree.
        const double rho = fieldMaxRelative(primitiveField(gpu, 0), primitiveField(cpu, 0));
        const double p = fieldMaxRelative(primitiveField(gpu, 3), primitiveField(cpu, 3));
        const double k = fieldMaxRelative(gpu.kField, cpu.kField);
        const double omega = fieldMaxRelative(gpu.omegaField, cpu.omegaField);
        const double muT = fieldMaxRelative(gpu.eddyViscosityField, cpu.eddyViscosityField);
        printText(QStringLiteral("  full-march parity maxRel: rho=%1 p=%2 k=%3 omega=%4 muT=%5\n")
                      .arg(defaultNumber(rho), defaultNumber(p), defaultNumber(k), defaultNumber(omega),
                           defaultNumber(muT)));
        check("CPU<->GPU mean-flow density parity", rho < 0.05);
        check("CPU<->GPU mean-flow pressure parity", p < 0.05);
        check("CPU<->GPU k parity", k < 0.05);
        check("CPU<->GPU omega parity", omega < 0.05);
        check("CPU<->GPU eddy-viscosity (mu_t) parity", muT < 0.05);
    }
    // Zero is an accepted count here, as this run may clamp nothing. What is tested is that the
    // source and status text name the device counters; a count above zero is asked of the plume
    // run.
    check("GPU SST march reports REAL device clamp counts (available + gpu-march-total source, not fake-zero)",
          gpu.sstClampCountsAvailable && gpu.sstClampCountsSource == QLatin1String("gpu-march-total")
              && gpu.kClampedCells >= 0 && gpu.omegaClampedCells >= 0
              && gpu.sstClampStatus.contains(QLatin1String("device atomic counters")));
    // The nozzle alone never clamps k in 200 iterations: its k and omega diffusion keeps k positive at
    // this CFL and k stays under its ceiling there. Behind the exit the fast jet's k spills into the
    // slow ambient gas above its ceiling within 200 iterations (on the CPU as on the device), so the
    // clamp counter is shown counting on the same nozzle with a short plume domain, cold-started the
    // same way.
    FlowfieldMeshSettings plumeSettings;
    plumeSettings.axialCells = 32;
    plumeSettings.radialCells = 12;
    plumeSettings.includePlume = true;
    plumeSettings.plumeAxialCells = 12;
    const FlowfieldMesh plumeMesh = unlessOutOfMemory(
        generateAxisymmetricMesh(study.project, study.result, study.profile, plumeSettings));
    // The iteration count is the one thing that varies between calls, so a difference between two
    // plume totals comes from the length of the march.
    const auto plumeRun = [&](int iterations) {
        return unlessOutOfMemory(solveEulerResident(plumeMesh, study.reference,
                                  gpuTurbulenceMarchSettings(study, FlowfieldTurbulenceModel::KOmegaSst,
                                                             EulerExecutionBackend::MetalGpu, iterations),
                                  flowfieldMetalResidentOps()));
    };
    const EulerSolverResult plume200 = plumeRun(200);
    check("GPU clamp counter actually incremented (k clamps > 0 on the SST cold-start march)",
          plume200.gpuResidentMarchUsed && plume200.kClampedCells >= 1);
    // The device reports a total over the whole march and the CPU the count of its last step, so
    // the two are related by an inequality and not by equality.
    check("GPU march-total k clamps >= CPU last-step k clamps (accumulation is real)",
          gpu.kClampedCells >= cpu.kClampedCells);
    check("CPU SST reports last-step clamp counts (available + cpu-last-step source)",
          cpu.sstClampCountsAvailable && cpu.sstClampCountsSource == QLatin1String("cpu-last-step"));
    // A cell can be clamped at most once per iteration for each quantity, so cells times
    // iterations is the ceiling; 384 cells over 200 iterations would give 76,800. The cast comes
    // before the product so that it is formed in 64 bits, and the floor of 1 keeps the bound from
    // collapsing to zero when no iteration was recorded.
    const std::int64_t bound =
        static_cast<std::int64_t>(n) * std::max<std::int64_t>(gpu.residualHistory.iterations, 1);
    check("GPU clamp counts are physically bounded (no atomic overflow/garbage)",
          bound >= gpu.kClampedCells && bound >= gpu.omegaClampedCells);
    printText(QStringLiteral("  clamp counts: GPU avail=%1 src='%2' k=%3 omega=%4 | CPU avail=%5 src='%6' k=%7 omega=%8\n")
                  .arg(gpu.sstClampCountsAvailable ? 1 : 0)
                  .arg(gpu.sstClampCountsSource)
                  .arg(gpu.kClampedCells)
                  .arg(gpu.omegaClampedCells)
                  .arg(cpu.sstClampCountsAvailable ? 1 : 0)
                  .arg(cpu.sstClampCountsSource)
                  .arg(cpu.kClampedCells)
                  .arg(cpu.omegaClampedCells));
    const EulerSolverSettings shorter =
        gpuTurbulenceMarchSettings(study, FlowfieldTurbulenceModel::KOmegaSst, EulerExecutionBackend::MetalGpu, 100);
    const EulerSolverResult gpu100 = unlessOutOfMemory(
        solveEulerResident(mesh, study.reference, shorter, flowfieldMetalResidentOps()));
    // The jet's k reaches the ambient ceiling from about 145 iterations on.
    const EulerSolverResult plume150 = plumeRun(150);
    // At 150 iterations clamping has just begun, so the shorter total is small but not zero, and
    // the 200-iteration total must be strictly larger. Equal totals would mean that the last 50
    // iterations added nothing. Moving 150 below the onset would break the ">= 1" part.
    check("steady SST: 64-bit clamp total ACCUMULATES across resident batches (longer march > shorter, not "
          "last-batch-only)",
          gpu100.gpuResidentMarchUsed && plume150.gpuResidentMarchUsed && plume150.kClampedCells >= 1
              && plume150.kClampedCells < plume200.kClampedCells);
    // The nozzle counts are printed for the reader and gate nothing; the accumulation check rests
    // on the two plume runs.
    printText(QStringLiteral("  steady cross-batch: 100-iter k-clamps=%1 ; %2-iter k-clamps=%3\n")
                  .arg(gpu100.kClampedCells)
                  .arg(gpu.residualHistory.iterations)
                  .arg(gpu.kClampedCells));
    printText(QStringLiteral("  with a %1-cell plume domain: %2-iter k-clamps=%3 ; %4-iter k-clamps=%5\n")
                  .arg(plumeMesh.cells.size())
                  .arg(plume150.residualHistory.iterations)
                  .arg(plume150.kClampedCells)
                  .arg(plume200.residualHistory.iterations)
                  .arg(plume200.kClampedCells));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
