// --flowfield-radial-velocity-selftest and --flowfield-extreme-preset-selftest: the sign and size of
// the solved radial velocity in a plume, and the Extreme plume-domain preset's mesh and a steady
// solve on it.
#include "app/modekit/flowfield_cli_support.h"
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "project/memory_outcome.h"
#include "app/selftests/selftest_report.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace thlm {

// Solves flow fields for the default project and turns the results into printed checks and an exit
// code. The first mode marches a plume mesh on the serial CPU backend and reduces the cell states
// to sign counts and extremes of the radial velocity. The second builds two preset meshes from one
// contour, compares their cell counts, and marches the larger one through the resident Metal
// operations. In both, the study case must be solved first, because its reference supplies the
// solver settings and is passed to the solver. The lambda named check hands every outcome to one
// local flag, which decides the result.
int runFlowfieldRadialVelocitySelftestMode(const CliContext&)
{
    bool ok = true;
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-radial-velocity-selftest] (signed u_r in the solved plume)\n"));
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    FlowfieldMeshSettings m;
    m.axialCells = 80;
    m.radialCells = 40;
    m.includePlume = true;
    m.plumeLengthExitDiam = 8.0;
    m.plumeRadiusExitDiam = 5.0;
    m.plumeAxialCells = 80;
    const FlowfieldMesh mesh = unlessOutOfMemory(
        generateAxisymmetricMesh(study.project, study.result, study.profile, m));
    EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
    s.backend = EulerExecutionBackend::SerialCpu;
    s.maxIterations = 500;
    s.tolerance = 1e-4;
    const EulerSolverResult r = unlessOutOfMemory(solveEuler(mesh, study.reference, s));
    // The loop below pairs state c with cell c by index, so the sizes must agree. The emptiness
    // test is separate because two empty arrays would also agree.
    check("plume solve produced a valid field", r.valid && r.cellStates.size() == mesh.cells.size() && !mesh.cells.empty());

    // Near the axis: within a tenth of the exit radius.
    const double exitRadius = study.reference.stations.empty() ? 0.0 : study.reference.stations.back().wallRadiusM;
    // With no stations the exit radius is 0, and the band shrinks to cells with r at or below 0.
    // For an exit radius of 0.05 m it reaches 0.005 m.
    const double nearAxis = 0.1 * exitRadius;
    double maxUr = 0.0;
    double maxUx = 0.0;
    double maxUrNearAxis = 0.0;
    int inward = 0;
    int outward = 0;
    // The shorter length keeps both lookups in range. If the solve returned no states, n is 0, the
    // counters and maxima stay 0, and the sign and size checks below fail.
    const size_t n = std::min(r.cellStates.size(), mesh.cells.size());
    for (size_t c = 0; c < n; ++c) {
        const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[c], r.gamma);
        // States that are not physical are left out of the maxima and the counts but remain in n,
        // so inward plus outward can be less than the printed cell count.
        if (!eulerStatePhysical(w))
            continue;
        maxUr = std::max(maxUr, std::fabs(w.ur));
        maxUx = std::max(maxUx, std::fabs(w.ux));
        // The sign is read from the raw value, not from the magnitude used above. A cell with
        // exactly zero radial velocity counts in neither direction.
        if (w.ur < 0.0)
            ++inward;
        else if (w.ur > 0.0)
            ++outward;
        // This maximum is only printed; no check depends on it.
        if (mesh.cells[c].r <= nearAxis)
            maxUrNearAxis = std::max(maxUrNearAxis, std::fabs(w.ur));
    }
    printText(QStringLiteral("  measured: cells=%1 max|u_r|=%2 m/s max|u_x|=%3 m/s inward(u_r<0)=%4 outward(u_r>0)=%5\n")
                  .arg(n)
                  .arg(defaultNumber(maxUr), defaultNumber(maxUx))
                  .arg(inward)
                  .arg(outward));
    printText(QStringLiteral("  near-axis (r<=%1 m): max|u_r|=%2 m/s  (on-axis shock / Mach-disk structure can make "
                             "this legitimately large;\n   the TRUE axis r=0 has u_r=0 by symmetry, enforced by the "
                             "zero-area axis face)\n")
                  .arg(defaultNumber(nearAxis), defaultNumber(maxUrNearAxis)));
    check("u_r is SIGNED: both inward(-) and outward(+) cells exist (not canceled/zeroed)", inward > 0 && outward > 0);
    check("u_r has real magnitude somewhere (max|u_r| > 1 m/s; not suppressed to zero)", maxUr > 1.0);
    // The two maxima may come from different cells. Requiring a positive axial maximum stops a
    // field at rest from passing as 0 <= 0.
    check("u_r stays a sane fraction of u_x (max|u_r| <= max|u_x|; not blown up/fabricated)",
          maxUx > 0.0 && maxUr <= maxUx);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

// Runs the mesh checks first and then one capped solve on the extreme mesh. It returns 0 if all
// checks held and 2 otherwise.
int runFlowfieldExtremePresetSelftestMode(const CliContext&)
{
    bool ok = true;
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-extreme-preset-selftest] (Extreme plume detail mesh + GPU solve)\n"));
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const NozzleContourSpec contour = nozzleContourSpec(study.project, study.result);
    // This mesh is never solved; only its cell count is used, as the lower tier for comparison.
    const FlowfieldMesh high = unlessOutOfMemory(
        meshForPlumePreset(study.project, study.result, contour, FlowfieldPlumeDomainPreset::FineMeshPlume));
    const FlowfieldMesh extreme = unlessOutOfMemory(
        meshForPlumePreset(study.project, study.result, contour, FlowfieldPlumeDomainPreset::ExtremePlumeDetail));
    const size_t highCells = high.cells.size();
    const size_t extremeCells = extreme.cells.size();
    printText(QStringLiteral("  High-fidelity cells = %1\n").arg(highCells));
    printText(QStringLiteral("  Extreme cells = %1\n").arg(extremeCells));
    printText(QStringLiteral("  ratio Extreme/High-fidelity = %1\n")
                  .arg(defaultNumber(highCells > 0 ? static_cast<double>(extremeCells) / highCells : 0.0)));
    // Four conserved doubles per cell.
    printText(QStringLiteral("  conserved-state memory = %1 MB\n")
                  .arg(defaultNumber(static_cast<double>(extremeCells) * 4.0 * sizeof(double) / (1024.0 * 1024.0))));
    check("Extreme preset mesh is valid + single-block strip", extreme.valid && extreme.singleBlock);
    // Both limits are inclusive, and the count must also exceed that of the fine mesh.
    check("Extreme cell count is in the 400k-900k offline budget and is the top tier (not silently reduced)",
          extremeCells > highCells && extremeCells >= 400000 && extremeCells <= 900000);

    EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
    // The cap bounds the cost on a mesh of this size. Convergence is not required, since the
    // checks after the solve look at validity, state count and backend.
    s.maxIterations = 300;
    s.tolerance = 1e-10;
    s.backend = EulerExecutionBackend::MetalGpu;
    // Asked before the solve: a device withheld for memory ends the mode before it marches.
    const FlowfieldMetalBackendInfo device = selftestMetalBackendInfo();
    QElapsedTimer timer;
    // Started after meshing and the device query, so the printed time covers the solve alone.
    timer.start();
    const EulerSolverResult r =
        unlessOutOfMemory(solveEulerResident(extreme, study.reference, s, flowfieldMetalResidentOps()));
    const qint64 ms = timer.elapsed();
    // One fallback is enough to make this false, even if the resident march was used.
    const bool resident = r.gpuResidentMarchUsed && r.gpuFallbackCount == 0;
    printText(QStringLiteral("  solve: %1 iters in %2 ms, backend %3, GPU fallbacks %4, metal device %5\n")
                  .arg(r.residualHistory.iterations)
                  .arg(ms)
                  .arg(resident ? QStringLiteral("Metal resident GPU") : eulerExecutionBackendName(r.backendUsed))
                  .arg(r.gpuFallbackCount)
                  .arg(device.available ? QStringLiteral("yes") : QStringLiteral("no")));
    check("Extreme solve produced a valid field", r.valid && r.cellStates.size() == extremeCells && extremeCells > 0);
    // Residency is judged only where a device is available. Without one a note is printed instead,
    // but the validity check above still counts.
    if (device.available)
        check("Extreme solve STAYS on the resident Metal GPU (no size fallback)", resident);
    else
        printText(QStringLiteral("  [note] no Metal device here \u2014 GPU-residency check skipped (CPU build)\n"));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
