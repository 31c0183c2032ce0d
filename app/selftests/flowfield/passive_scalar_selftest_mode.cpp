// --flowfield-passive-scalar-selftest: the passive exhaust/air tracer on a plume domain, from the
// Serial CPU march and from the Metal-requested march (resident on the device when there is one).
#include "app/modekit/flowfield_study_support.h"
#include "project/memory_outcome.h"
#include "app/selftests/flowfield/gpu_selftest_modes.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/metal/metal_resident_ops.h"

#include <algorithm>
#include <cmath>

namespace thlm {

int runFlowfieldPassiveScalarSelftestMode(const CliContext&)
{
    bool ok = true;
    // Captures ok by reference, so the checks made through it reach the verdict line and the exit
    // code.
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral(
        "[flowfield-passive-scalar-selftest] (passive exhaust/air tracer; CPU ref + resident-Metal GPU parity)\n"));
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    FlowfieldMeshSettings m;
    m.axialCells = 90;
    m.radialCells = 44;
    m.includePlume = true;
    m.plumeLengthExitDiam = 10.0;
    m.plumeRadiusExitDiam = 6.0;
    m.plumeAxialCells = 100;
    m.upstreamBoundaryOffsetExitDiam = 2.0;
    m.allowUpstreamBoundaryExtension = true;
    const FlowfieldMesh mesh = unlessOutOfMemory(
        generateAxisymmetricMesh(study.project, study.result, study.profile, m));
    EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
    s.backend = EulerExecutionBackend::SerialCpu;
    // The march may end on the iteration cap or on the tolerance. The checks below ask for a valid
    // result and do not require convergence.
    s.maxIterations = 4000;
    s.tolerance = 1e-4;
    s.passiveScalar = true;
    const EulerSolverResult cpu = unlessOutOfMemory(solveEuler(mesh, study.reference, s));
    printText(QStringLiteral("  backend: %1\n").arg(cpu.executionSummary.actualBackend));
    const std::vector<double>& phi = cpu.passiveScalarField;
    int finite = 0, outOfRange = 0, exhaust = 0, ambient = 0, mixing = 0;
    // Both start outside [0, 1] on the wrong side, so the first finite value replaces them. With
    // no finite value the printed range stays inverted at [2, -1].
    double lo = 2.0, hi = -1.0;
    for (double v : phi) {
        // A non-finite value enters no bin, so the printed cell count is the number of finite
        // values and can be smaller than the field.
        if (!std::isfinite(v))
            continue;
        ++finite;
        // Allows 1e-9 of rounding beyond either bound before a cell counts as out of range.
        if (v < -1e-9 || v > 1.000000001)
            ++outOfRange;
        if (v > 0.9)
            ++exhaust;
        if (v < 0.1)
            ++ambient;
        // The bins are strict on both sides: 0.95 is exhaust, 0.05 ambient and 0.5 mixing, while
        // exactly 0.1 or 0.9 belongs to none.
        if (v > 0.1 && v < 0.9)
            ++mixing;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    printText(QStringLiteral("  measured: cells=%1  phi range [%2, %3]  exhaust(>0.9)=%4  ambient(<0.1)=%5  "
                             "mixing(0.1..0.9)=%6\n")
                  .arg(finite)
                  .arg(defaultNumber(lo), defaultNumber(hi))
                  .arg(exhaust)
                  .arg(ambient)
                  .arg(mixing));
    // One value per mesh cell is required, and the separate emptiness test keeps an empty field on
    // an empty mesh from passing.
    check("plume solve valid + passive scalar produced",
          cpu.valid && cpu.passiveScalarAvailable && phi.size() == mesh.cells.size() && !phi.empty());
    check("phi is bounded in [0,1] (no out-of-range cells)", outOfRange == 0);
    check("exhaust core injects toward 1 (some phi > 0.9)", exhaust > 0);
    check("far ambient stays near 0 (some phi < 0.1)", ambient > 0);
    check("shear/mixing layer shows intermediate phi (0.1..0.9)", mixing > 0);

    // Asked before the GPU run: a device withheld for memory ends the mode before it marches.
    const bool device = selftestMetalBackendInfo().available;
    // Only the backend changes; mesh, iteration cap, tolerance and tracer switch stay as in the
    // CPU run, so the fields can be compared cell by cell.
    s.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult gpu = unlessOutOfMemory(
        solveEulerResident(mesh, study.reference, s, flowfieldMetalResidentOps()));
    printText(QStringLiteral("  gpu backend: %1\n").arg(gpu.executionSummary.actualBackend));
    double worst = 0.0;
    // Bounded by the shorter field, so a missing GPU field is never indexed. In that case the
    // worst difference stays 0, which is why the agreement check below also requires the field to
    // have been produced.
    for (size_t i = 0; i < std::min(phi.size(), gpu.passiveScalarField.size()); ++i)
        if (std::isfinite(phi[i]) && std::isfinite(gpu.passiveScalarField[i]))
            worst = std::max(worst, std::fabs(gpu.passiveScalarField[i] - phi[i]));
    printText(QStringLiteral("  CPU<->GPU max |dphi| = %1  (Metal device %2)\n")
                  .arg(defaultNumber(worst), device ? QStringLiteral("present") : QStringLiteral("absent")));
    const bool produced = gpu.valid && gpu.passiveScalarAvailable && gpu.passiveScalarField.size() == phi.size();
    check("GPU-backend solve produced the passive scalar", produced);
    check("CPU<->GPU passive-scalar fields agree within 5e-3", produced && worst <= 5e-3);
    // Without a device the run must still deliver the tracer and agree with the CPU, but where it
    // ran is not judged.
    if (device)
        check("Metal device present -> transport ran on the resident Metal GPU",
              gpu.executionSummary.actualBackend.startsWith(QStringLiteral("Metal GPU")));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
