// --flowfield-sst-gpu-scale-selftest: the k-omega SST march resident on the device on a moderate
// mesh (parity with the Serial CPU) and on a production mesh past one million cells, where the
// start-of-run check is the field-wide RMS of the flux difference and the field must still match
// the CPU's.
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/gpu_turbulence_selftest_modes.h"
#include "app/selftests/flowfield/gpu_turbulence_selftest_support.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "project/memory_outcome.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Runs the k-omega SST march resident on the device at two mesh sizes and holds each against a CPU
// solve of the same mesh and iteration count. On the moderate mesh it compares two integral
// results, the exit Mach number and the mass imbalance; on the large one it compares the density
// and k fields by RMS, after testing that the device's k and omega are physical. The large run
// also reports the solver's own flux comparison, of which the RMS gates the result and the worst
// cell is just printed. Without a device the mode ends early with its own exit code.
bool fieldPhysical(const EulerSolverResult& r, std::size_t cells)
{
    // The sizes are tested first because the loop indexes both fields by the cell count. An
    // invalid solve is refused here too, so callers need not test that separately.
    if (!r.valid || r.kField.size() != cells || r.omegaField.size() != cells)
        return false;
    for (std::size_t i = 0; i < cells; ++i)
        if (!std::isfinite(r.kField[i]) || r.kField[i] < 0.0 || !std::isfinite(r.omegaField[i]) || !(r.omegaField[i] > 0.0))
            return false;
    return true;
}

QString yesNo(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

int runFlowfieldSstGpuScaleSelftestMode(const CliContext&)
{
    bool ok = true;
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-sst-gpu-scale-selftest] (SST resident Metal march at production mesh:\n"
                             "  developed-field CPU<->GPU parity + resident march runs past the old ~1M gate)\n"));
    const FlowfieldMetalBackendInfo device = selftestMetalBackendInfo();
    // A skip returns 3, distinct from 0 for a pass and 2 for a failure, and the same line goes to
    // printFailureReason, so a run without a device does not count as a pass.
    if (!device.available) {
        printText(QStringLiteral("  [SKIP] No Metal device: %1\n").arg(device.description));
        printText(QStringLiteral("  GPU SST scaling is NOT claimed here. Run with an OpenCL device "
                                 "(THLM_OPENCL_DEVICE=cpu allows a CPU device).\n"));
        const QString skipped = QStringLiteral("RESULT: SKIPPED (no Metal device)\n");
        printText(skipped);
        printFailureReason(skipped);
        return 3;
    }
    printText(QStringLiteral("  Metal device: %1\n").arg(device.deviceName));
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const auto sst = FlowfieldTurbulenceModel::KOmegaSst;

    const FlowfieldMesh moderate = unlessOutOfMemory(flowfieldStudyMesh(study, 160, 64));
    const EulerSolverResult gpu = unlessOutOfMemory(solveEulerResident(
        moderate, study.reference, gpuTurbulenceMarchSettings(study, sst, EulerExecutionBackend::MetalGpu, 100),
        flowfieldMetalResidentOps()));
    const EulerSolverResult cpu = unlessOutOfMemory(
        solveEuler(moderate, study.reference, gpuTurbulenceMarchSettings(study, sst, EulerExecutionBackend::SerialCpu, 100)));
    check("moderate-mesh SST: Metal resident march ran on GPU (model = k-omega SST)",
          gpu.valid && gpu.gpuResidentMarchUsed && gpu.turbulenceModelUsed == sst);
    check("moderate-mesh SST: Serial CPU reference ran SST", cpu.valid && cpu.turbulenceModelUsed == sst);
    const double gpuMach = gpu.quasi1dReference.exitMach2d;
    const double cpuMach = cpu.quasi1dReference.exitMach2d;
    // The Mach difference is relative, with a floor of 1e-9 under the divisor in case the
    // reference is zero: 3.02 against 3.00 gives 0.0067 and passes the 1% limit. The mass
    // imbalance is itself a fraction that should be near zero, where a ratio would blow up, so its
    // difference stays absolute.
    const double dMach = std::fabs(gpuMach - cpuMach) / std::max(std::fabs(cpuMach), 1e-9);
    const double dMass = std::fabs(gpu.massImbalanceFraction - cpu.massImbalanceFraction);
    // Validity is repeated in both parity checks because two failed solves could carry equal
    // values, whose difference of zero would pass.
    check("moderate-mesh SST: Metal<->CPU exit-Mach parity < 1%", gpu.valid && cpu.valid && dMach < 0.01);
    check("moderate-mesh SST: Metal<->CPU mass-imbalance parity < 1e-2 (abs)", gpu.valid && cpu.valid && dMass < 0.01);
    printText(QStringLiteral("    moderate mesh: %1 cells, Metal exitM=%2 CPU exitM=%3  dMach=%4 dMass=%5\n")
                  .arg(moderate.cells.size())
                  .arg(defaultNumber(gpuMach), defaultNumber(cpuMach), defaultNumber(dMach), defaultNumber(dMass)));

    // 1450 × 720 is 1,044,000, little more than the million cells the check below demands.
    // Lowering either number slightly takes the mesh under that limit and fails the check.
    const FlowfieldMesh large = unlessOutOfMemory(flowfieldStudyMesh(study, 1450, 720));
    const std::size_t cells = large.cells.size();
    const EulerSolverResult bigGpu = unlessOutOfMemory(solveEulerResident(
        large, study.reference, gpuTurbulenceMarchSettings(study, sst, EulerExecutionBackend::MetalGpu, 12),
        flowfieldMetalResidentOps()));
    // The large reference uses the parallel CPU backend where there is one and the serial one
    // otherwise. Both sides take 12 iterations, and the fields are compared at that point of the
    // march, so the two counts must be changed together.
    const EulerExecutionBackend referenceBackend = eulerExecutionBackendAvailable(EulerExecutionBackend::ParallelCpu)
                                                       ? EulerExecutionBackend::ParallelCpu
                                                       : EulerExecutionBackend::SerialCpu;
    const EulerSolverResult bigCpu =
        unlessOutOfMemory(solveEuler(large, study.reference, gpuTurbulenceMarchSettings(study, sst, referenceBackend, 12)));
    check("large-mesh SST (>1M cells): resident Metal march RAN on GPU (old worst-cell gate fell back to CPU here)",
          cells > 1000000 && bigGpu.valid && bigGpu.gpuResidentMarchUsed && bigGpu.turbulenceModelUsed == sst);
    check("large-mesh SST: GPU-marched k/omega field is physical (finite, k>=0, omega>0)", fieldPhysical(bigGpu, cells));
    const bool sized = fieldsComparable(bigGpu, bigCpu, cells);
    // When the sizes do not match, the RMS values are set to 1.0 instead of being computed. That
    // is far above the 0.01 limit and still prints as an ordinary number.
    const double rmsRho = sized ? fieldRms(primitiveField(bigGpu, 0), primitiveField(bigCpu, 0)) : 1.0;
    const double rmsK = sized ? fieldRms(bigGpu.kField, bigCpu.kField) : 1.0;
    // An RMS weighs the whole field, so a few cells may differ by more than 1% here, unlike in the
    // march self-test, where the largest difference decides.
    check("large-mesh SST: Metal<->CPU field RMS parity (density & k) < 1e-2 — the relaxed gate accepted a field that "
          "MATCHES the CPU reference, not merely a physical one",
          sized && rmsRho < 0.01 && rmsK < 0.01);
    // Both figures come from the device run's inviscid flux comparison. A run with a worst cell of
    // 0.08 and an RMS of 0.003 prints "yes" in the line below and passes the RMS check after it.
    const double worstCell = bigGpu.inviscidFluxMaxRelError;
    const double gateRms = bigGpu.inviscidFluxRmsRelError;
    // Whether the worst cell exceeds the old gate depends on the device's arithmetic, not on the
    // march being right: reported, never gating.
    printText(QStringLiteral("  [INFO] large-mesh SST: accepted run EXCEEDS the old worst-cell gate (max rel > 5e-2) — "
                             "the relaxed RMS gate is what enabled the resident GPU march: %1 (worst-cell max rel=%2)\n")
                  .arg(bigGpu.gpuResidentMarchUsed && worstCell > 0.05 ? QStringLiteral("yes") : QStringLiteral("no"),
                       defaultNumber(worstCell)));
    // The lower bound is strict so that an RMS still at zero does not count as a criterion that
    // was met.
    check("large-mesh SST: accepted run MET the new field-wide RMS criterion (0 < RMS rel <= 5e-3)",
          bigGpu.gpuResidentMarchUsed && gateRms > 0.0 && gateRms <= 0.005);
    printText(QStringLiteral("    large mesh: %1 cells, gpuResidentMarchUsed=%2  Metal<->CPU field RMS: rho=%3 k=%4\n")
                  .arg(cells)
                  .arg(yesNo(bigGpu.gpuResidentMarchUsed), defaultNumber(rmsRho), defaultNumber(rmsK)));
    printText(QStringLiteral("    gate parity: worst-cell max rel=%1 (old tol 5e-2) ; field RMS rel=%2 (new tol 5e-3)\n")
                  .arg(defaultNumber(worstCell), defaultNumber(gateRms)));
    // The reason is printed just when the resident march was not used, to explain the checks above
    // that failed for it.
    if (!bigGpu.gpuResidentMarchUsed)
        printText(QStringLiteral("    fallback reason: %1\n").arg(bigGpu.gpuFallbackReason));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
