// --flowfield-large-solve-ladder-selftest: what the large-solve ladder relies on, at three cell
// targets, and the two GPU questions of a large solve: where a Spalart-Allmaras Metal request
// marches, and whether an over-budget request is refused with a neutral reason.
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/gpu_selftest_modes.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "project/memory_outcome.h"
#include "app/selftests/selftest_report.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <cmath>
#include <cstdint>

namespace thlm {
namespace {

QString yes(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

int runFlowfieldLargeSolveLadderSelftestMode(const CliContext&)
{
    bool ok = true;
    auto check = [&](const char* label, bool pass, const QString& reason = QString()) {
        reportCheck(ok, QString::fromUtf8(label), pass, reason);
    };
    printText(QStringLiteral("[flowfield-large-solve-ladder-selftest]\n"));
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    auto meshOf = [&study](int axial, int radial) {
        FlowfieldMeshSettings m;
        m.axialCells = axial;
        m.radialCells = radial;
        return unlessOutOfMemory(generateAxisymmetricMesh(study.project, study.result, study.profile, m));
    };
    // Asked before the rungs, whose Auto marches go where the device is.
    const FlowfieldMetalBackendInfo device = selftestMetalBackendInfo();
    bool targeting = true, indexSafe = true, increasing = true, allValid = true, allMarched = true;
    // Why the first rung that failed a check failed, in the solve's own words. A mesh or a march
    // refused the memory it needed ends the mode at once, in its memory failure: no verdict on the
    // solver paths.
    QString invalidReason, notMarchedReason;
    std::uint64_t previous = 0;
    for (const int target : {20000, 80000, 200000}) {
        const int radial = std::max(8, static_cast<int>(std::lround(std::sqrt(target / 2.5))));
        const int axial = std::max(8, static_cast<int>(std::lround(static_cast<double>(target) / radial)));
        const FlowfieldMesh mesh = meshOf(axial, radial);
        if (!mesh.valid) {
            allValid = false;
            if (invalidReason.isEmpty())
                invalidReason = QStringLiteral("rung target=%1: %2").arg(target).arg(mesh.statusText);
            continue;
        }
        const int cells = static_cast<int>(mesh.cells.size());
        const int faces = static_cast<int>(buildEulerConnectivity(mesh).faces.size());
        const std::uint64_t estimate = flowfieldMetalEstimateResidentBytes(cells, faces, false, false, false, false);
        EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
        s.backend = EulerExecutionBackend::Auto;
        s.maxIterations = 12;
        s.cfl = 0.5;
        const EulerSolverResult r =
            unlessOutOfMemory(solveEulerResident(mesh, study.reference, s, flowfieldMetalResidentOps()));
        printText(QStringLiteral("    rung target=%1 cells=%2 faces=%3 est=%4MB backend=%5%6\n")
                      .arg(target)
                      .arg(cells)
                      .arg(faces)
                      .arg(estimate >> 20)
                      .arg(eulerExecutionBackendName(r.backendUsed),
                           r.gpuResidentMarchUsed ? QStringLiteral("/gpu") : QStringLiteral("/cpu")));
        targeting = targeting && cells >= target - target * 3 / 100 && cells <= target + target * 3 / 100;
        indexSafe = indexSafe && cells > 0 && faces > cells;
        increasing = increasing && estimate > previous;
        previous = estimate;
        const QString why = QStringLiteral("rung target=%1: %2").arg(target).arg(r.status);
        if (!r.valid && invalidReason.isEmpty())
            invalidReason = why;
        if (r.convergenceReason == static_cast<EulerConvergenceReason>(0) && notMarchedReason.isEmpty())
            notMarchedReason = why;
        allValid = allValid && r.valid;
        allMarched = allMarched && r.convergenceReason != static_cast<EulerConvergenceReason>(0);
    }
    check("cell-count targeting is accurate (within 3% of target)", targeting);
    check("connectivity is index-safe (faces > cells > 0 on every rung)", indexSafe);
    check("resident-GPU memory estimate is strictly increasing with cell count", increasing);
    check("every rung produced a valid physical steady result", allValid, invalidReason);
    check("the steady march actually ran on every rung (not NotMarched)", allMarched, notMarchedReason);

    {
        const FlowfieldMesh mesh = meshOf(200, 100);
        EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
        s.viscous = true;
        s.transport = buildViscousTransportModel(study.result, 0.66);
        s.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
        s.backend = EulerExecutionBackend::MetalGpu;
        s.maxIterations = 10;
        s.cfl = 0.5;
        const EulerSolverResult r =
            unlessOutOfMemory(solveEulerResident(mesh, study.reference, s, flowfieldMetalResidentOps()));
        const bool eligible = r.executionSummary.gpuEligible;
        const QString why = r.valid ? QString() : r.status;
        if (device.available)
            check("SA steady requested on Metal runs on the resident GPU march (SA-noft2, GPU-eligible)",
                  r.valid && r.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras
                      && r.gpuResidentMarchUsed && eligible,
                  why);
        else
            check("SA steady on a non-Metal machine runs on CPU (no device, honest)", r.valid && !r.gpuResidentMarchUsed,
                  why);
        printText(QStringLiteral("    SA steady on Metal request: gpuResidentMarchUsed=%1 gpuEligible=%2 backend=%3\n")
                      .arg(yes(r.gpuResidentMarchUsed), yes(eligible), eulerExecutionBackendName(r.backendUsed)));
    }
    const std::uint64_t sst = flowfieldMetalEstimateResidentBytes(5000000, 10000000, false, true, false, true);
    check("a 5,000,000-cell SST estimate is positive and non-overflowing", sst != 0);
    printText(QStringLiteral("    5,000,000-cell SST working-set estimate = %1 MB\n").arg(sst >> 20));
    if (!device.available) {
        printText(QStringLiteral("    [SKIP] over-budget refusal check (no Metal device; the device-memory budget-guard "
                                 "behavior cannot be exercised here)\n"));
        if (ok) {
            const QString skipped = QStringLiteral("RESULT: SKIPPED (no Metal device; over-budget refusal gate NOT exercised)\n");
            printText(skipped);
            printFailureReason(skipped);
            return 3;
        }
        printText(QStringLiteral("RESULT: FAIL\n"));
        return 2;
    }
    std::uint64_t estimate = 0, budget = 0;
    QString reason;
    const bool within = flowfieldMetalResidentMemoryWithinBudget(900000000, 1800000000, false, true, false, true,
                                                                 estimate, budget, reason);
    check("an over-budget 900M-cell request is REFUSED (within=false) with a non-empty, disposition-neutral reason "
          "(states the budget problem; asserts no CPU fallback)",
          !within && !reason.isEmpty() && reason.contains(QLatin1String("cannot run"))
              && !reason.contains(QLatin1String("Serial CPU")));
    printText(QStringLiteral("    over-budget refusal reason: %1\n").arg(reason));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
