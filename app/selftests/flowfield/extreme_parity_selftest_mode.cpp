// --flowfield-extreme-parity-selftest: the resident GPU march and the Serial CPU march agree on the
// Extreme plume mesh (about 729k cells) to float32 precision over a bounded march.
#include "app/modekit/flowfield_cli_support.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/gpu_selftest_modes.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "project/memory_outcome.h"
#include "app/selftests/selftest_report.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// An empty field answers false explicitly, because all_of on an empty range is true and would let
// a solve without cells pass as physical.
bool fieldPhysical(const std::vector<EulerConservedState>& u, double gamma)
{
    return !u.empty() && std::all_of(u.begin(), u.end(), [gamma](const EulerConservedState& s) {
        return eulerStatePhysical(conservedToPrimitive(s, gamma));
    });
}

// Dimensionless ratios, one for each compared quantity; 0 means that no difference was found.
struct FieldParity {
    double rho = 0.0;
    double p = 0.0;
    double momentum = 0.0;
};

// The largest difference of each quantity over the largest CPU magnitude of it.
FieldParity fieldScaleParity(const std::vector<EulerConservedState>& gpu, const std::vector<EulerConservedState>& cpu,
                             double gamma)
{
    // The scales start at a tiny positive number instead of zero, so an all-zero CPU field gives 0
    // / 1e-300 = 0 when the GPU agrees, rather than 0 / 0.
    double dRho = 0.0, dP = 0.0, dMom = 0.0, sRho = 1e-300, sP = 1e-300, sMom = 1e-300;
    // Fields of different length are compared over their common part only, so the caller has to
    // test the sizes as well.
    for (size_t i = 0; i < std::min(gpu.size(), cpu.size()); ++i) {
        const EulerPrimitiveState g = conservedToPrimitive(gpu[i], gamma);
        const EulerPrimitiveState c = conservedToPrimitive(cpu[i], gamma);
        dRho = std::max(dRho, std::fabs(g.rho - c.rho));
        dP = std::max(dP, std::fabs(g.p - c.p));
        // The difference is taken for each momentum component, but the scale below is the length
        // of the CPU vector. With CPU (3, 4) and GPU (3.1, 4) the difference is 0.1, the scale 5
        // and the ratio 0.02.
        dMom = std::max({dMom, std::fabs(gpu[i].rhoUx - cpu[i].rhoUx), std::fabs(gpu[i].rhoUr - cpu[i].rhoUr)});
        sRho = std::max(sRho, std::fabs(c.rho));
        sP = std::max(sP, std::fabs(c.p));
        sMom = std::max(sMom, std::hypot(cpu[i].rhoUx, cpu[i].rhoUr));
    }
    // Each ratio uses the largest value of the whole field, not the cell's own. A density error of
    // 0.002 in a cell of density 0.001 counts as 2e-4 when the densest cell holds 10, so thin
    // plume cells do not dominate the result.
    return {dRho / sRho, dP / sP, dMom / sMom};
}

}  // namespace

int runFlowfieldExtremeParitySelftestMode(const CliContext&)
{
    bool ok = true;
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-extreme-parity-selftest] (~729k-cell Extreme mesh: CPU<->GPU field-scale "
                             "parity of the resident march)\n"));
    const FlowfieldMetalBackendInfo device = selftestMetalBackendInfo();
    printText(QStringLiteral("  Metal device: %1\n").arg(device.description));
    // Without a device the mode leaves before any check or solve and exits 0, so a caller has to
    // read the RESULT line to tell a skip from a pass.
    if (!device.available) {
        printText(QStringLiteral("  [SKIP] No Metal device on this machine: %1\n").arg(device.description));
        printText(QStringLiteral("Extreme-size CPU<->GPU parity is NOT claimed. Run with an OpenCL device "
                                 "(THLM_OPENCL_DEVICE=cpu allows a CPU device).\n"));
        printText(QStringLiteral("RESULT: SKIP (no Metal device)\n"));
        return 0;
    }
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const NozzleContourSpec contour = nozzleContourSpec(study.project, study.result);
    const FlowfieldMesh mesh = unlessOutOfMemory(
        meshForPlumePreset(study.project, study.result, contour, FlowfieldPlumeDomainPreset::ExtremePlumeDetail));
    const size_t cells = mesh.cells.size();
    check("Extreme mesh valid + single-block strip + in the 400k-900k offline budget",
          mesh.valid && mesh.singleBlock && cells >= 400000 && cells <= 900000);

    EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
    // The short limit bounds the run time, and the tolerance below is so tight that the iteration
    // limit is what should end both marches.
    s.maxIterations = 25;
    s.cfl = 0.4;
    s.tolerance = 1e-14;
    QElapsedTimer timer;
    timer.start();
    // Both solves share the settings object and only the backend changes between them. Any other
    // setting altered between the two calls would make the comparison meaningless.
    s.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult gpu =
        unlessOutOfMemory(solveEulerResident(mesh, study.reference, s, flowfieldMetalResidentOps()));
    s.backend = EulerExecutionBackend::SerialCpu;
    const EulerSolverResult cpu = unlessOutOfMemory(solveEuler(mesh, study.reference, s));
    const qint64 ms = timer.elapsed();
    // Equal iteration counts matter because two marches stopped at different steps would differ
    // for reasons other than floating-point precision.
    check("both extreme solves valid + same cell count + same iteration count",
          gpu.valid && cpu.valid && gpu.cellStates.size() == cpu.cellStates.size() && gpu.cellStates.size() == cells
              && gpu.residualHistory.iterations == cpu.residualHistory.iterations);
    // If the GPU solve had fallen back to the CPU, the parity below would compare the CPU with
    // itself and pass without showing anything about the GPU.
    check("extreme GPU solve stayed RESIDENT (no size or parity-gate fallback)",
          gpu.gpuResidentMarchUsed && gpu.gpuFallbackCount == 0);
    check("extreme CPU reference did NOT use the GPU (true independent reference)",
          !cpu.gpuResidentMarchUsed && !cpu.gpuInviscidAccelerationUsed);
    const double gamma = s.gamma;
    const FieldParity parity = fieldScaleParity(gpu.cellStates, cpu.cellStates, gamma);
    printText(QStringLiteral("  extreme parity (%1 cells, %2 iters, %3 ms both backends): relRho=%4 relP=%5 relMom=%6\n")
                  .arg(cells)
                  .arg(gpu.residualHistory.iterations)
                  .arg(ms)
                  .arg(sciText(parity.rho, 3), sciText(parity.p, 3), sciText(parity.momentum, 3)));
    check("both extreme fields stayed physical over the bounded march",
          fieldPhysical(gpu.cellStates, gamma) && fieldPhysical(cpu.cellStates, gamma));
    // The size test is repeated because the ratios cover only the common part of the two fields.
    // Each of the three ratios must stay strictly below 1e-3.
    check("extreme-mesh CPU<->GPU field-scale parity within float32 tolerance (rho/p/momentum)",
          gpu.cellStates.size() == cpu.cellStates.size() && parity.rho < 1e-3 && parity.p < 1e-3
              && parity.momentum < 1e-3);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    // Failure exits with 2 here, while a pass and a skip both exit with 0.
    return ok ? 0 : 2;
}

}  // namespace thlm
