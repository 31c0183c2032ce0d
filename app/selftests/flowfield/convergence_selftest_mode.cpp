// --flowfield-convergence-selftest: the steady solver's convergence verdict rests on its real gate —
// a converged run, an iteration-capped run, a viscous run with wall diagnostics and, on a Metal
// device, the disclosure of a substituted convergence metric.
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <cmath>

namespace thlm {
namespace {

// The settings every run starts from: the state-scaled update gate at 1e-4, CFL 0.6 ramped from
// 0.1 over 200 iterations.
EulerSolverSettings convergenceTestSettings(const FlowfieldStudyCase& study, EulerExecutionBackend backend, int cap,
                                            bool viscous)
{
    EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
    s.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    s.tolerance = 1e-4;
    // The ramp covers 200 iterations, so the run capped at 15 below ends while the CFL number is
    // still being raised.
    s.cfl = 0.6;
    s.startCfl = 0.1;
    s.cflRampIterations = 200;
    s.backend = backend;
    s.maxIterations = cap;
    // The transport model is built only for viscous runs; inviscid ones keep the default from the
    // quasi-1D settings.
    if (viscous) {
        s.viscous = true;
        s.transport = buildViscousTransportModel(study.result, 0.66);
    }
    return s;
}

// Meshes the study's nozzle with the given cell counts. A wall refinement of zero or less leaves
// the mesh default in place, which is how the callers passing 0.0 use it.
FlowfieldMesh meshOf(const FlowfieldStudyCase& study, int axial, int radial, double wallRefinement)
{
    FlowfieldMeshSettings m;
    m.axialCells = axial;
    m.radialCells = radial;
    if (wallRefinement > 0.0)
        m.wallRefinement = wallRefinement;
    return unlessOutOfMemory(generateAxisymmetricMesh(study.project, study.result, study.profile, m));
}

}  // namespace

// Runs three CPU solves and, where a Metal device exists, one on the GPU. The exit code separates
// three outcomes: 0 when everything passed, 2 when a check failed, and 3 when the CPU checks
// passed but the GPU part could not run.
int runFlowfieldConvergenceSelftestMode(const CliContext&)
{
    bool ok = true;
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-convergence-selftest] (multi-signal convergence + false-convergence "
                             "prevention)\n"));
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const auto printRun = [](const char* label, const EulerSolverResult& r) {
        // The strings go into one arg() call, which fills all their places in a single pass, so a
        // percent sign inside one of them is not taken for a placeholder.
        printText(QStringLiteral("    %1: iters=%2 reason=%3 massImb=%4 updMax=%5 state=%6\n")
                      .arg(QString::fromUtf8(label))
                      .arg(r.residualHistory.iterations)
                      .arg(eulerConvergenceReasonName(r.convergenceReason), defaultNumber(r.massImbalanceFraction),
                           defaultNumber(r.residualHistory.stateScaledUpdateFinal.max), r.resultState));
    };

    // This mesh serves both the converged and the capped run, so the iteration cap is the only
    // difference between them.
    const FlowfieldMesh meshA = meshOf(study, 90, 48, 0.0);
    const EulerSolverResult a =
        unlessOutOfMemory(solveEuler(meshA, study.reference,
                                     convergenceTestSettings(study, EulerExecutionBackend::SerialCpu, 20000, false)));
    printRun("converged", a);
    check("moderate mesh CONVERGES to the state-scaled-update gate (reason=Converged, converged=true)",
          a.valid && a.converged && a.convergenceReason == EulerConvergenceReason::Converged);
    check("converged run: boundary mass balance is acceptable (< 5%)",
          std::isfinite(a.massImbalanceFraction) && a.massImbalanceFraction < 0.05);
    // The finite test is essential: a NaN compares false with everything, so the negated
    // comparison alone would accept it. Written this way, a value equal to the tolerance also
    // passes.
    check("converged run: the ACTUAL convergence gate value is at/under its tolerance",
          std::isfinite(a.finalValue) && a.tolerance > 0.0 && !(a.finalValue > a.tolerance));
    check("converged run: the requested state-scaled-update metric was actually used (CPU, no substitution)",
          a.metricRequested == EulerConvergenceMetric::StateScaledUpdate
              && a.metricUsed == EulerConvergenceMetric::StateScaledUpdate);
    // Compares the whole text, because a search for the word would also accept a longer phrase
    // that merely contains it.
    check("converged run: resultState is exactly 'Converged'", a.resultState.trimmed() == QLatin1String("Converged"));

    // Fifteen iterations against 20000 above: the run must stay valid yet report the cap as its
    // reason, which shows that stopping is not mistaken for converging.
    const EulerSolverResult b =
        unlessOutOfMemory(solveEuler(meshA, study.reference,
                                     convergenceTestSettings(study, EulerExecutionBackend::SerialCpu, 15, false)));
    printRun("capped", b);
    check("iteration-capped run is NOT converged (reason=MaxIterations, converged=false)",
          b.valid && !b.converged && b.convergenceReason == EulerConvergenceReason::HitMaxIterations);
    check("iteration-capped run: resultState is NOT 'Converged'", b.resultState.trimmed() != QLatin1String("Converged"));

    // The cells are drawn towards the wall with a refinement of 6, since the y+ range reported by
    // this run describes the resolution at the wall.
    const FlowfieldMesh meshC = meshOf(study, 80, 40, 6.0);
    const EulerSolverResult c =
        unlessOutOfMemory(solveEuler(meshC, study.reference,
                                     convergenceTestSettings(study, EulerExecutionBackend::SerialCpu, 30000, true)));
    printText(QStringLiteral("    viscous: reason=%1 iters=%2 massImb=%3 state=%4 wallQuality=%5 y+=[%6, %7]\n")
                  .arg(eulerConvergenceReasonName(c.convergenceReason))
                  .arg(c.residualHistory.iterations)
                  .arg(defaultNumber(c.massImbalanceFraction), c.resultState, c.yPlusAvailable ? QStringLiteral("yes")
                                                                                               : QStringLiteral("no"),
                       defaultNumber(c.minYPlus), defaultNumber(c.maxYPlus)));
    // Asks for a finite, positive maximum y+, so a default zero left in the field does not count
    // as a diagnostic.
    check("viscous converged run exposes y+ wall-credibility diagnostics",
          c.valid && c.yPlusAvailable && std::isfinite(c.maxYPlus) && c.maxYPlus > 0.0);

    const FlowfieldMetalBackendInfo device = selftestMetalBackendInfo();
    // Without a device the metric substitution cannot be tested. That is reported as skipped and
    // not as a pass, while an earlier CPU failure still takes precedence and returns 2.
    if (!device.available) {
        printText(QStringLiteral("    [SKIP] SST/Metal metric-substitution (no Metal device)\n"));
        if (ok) {
            const QString skipped = QStringLiteral("RESULT: SKIPPED (CPU convergence verified; SST/Metal "
                                                   "metric-substitution coverage needs a Metal device)\n");
            printText(skipped);
            printFailureReason(skipped);
            return 3;
        }
        printText(QStringLiteral("RESULT: FAIL\n"));
        return 2;
    }
    // Sixty iterations are enough, as the check below looks at which metric was requested and
    // used, not at convergence.
    EulerSolverSettings ds = convergenceTestSettings(study, EulerExecutionBackend::MetalGpu, 60, true);
    ds.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    ds.cfl = 0.5;
    // With the device layer's resident operations, so that the request can march resident.
    const EulerSolverResult d =
        unlessOutOfMemory(solveEulerResident(meshOf(study, 60, 32, 0.0), study.reference, ds,
                                             flowfieldMetalResidentOps()));
    printText(QStringLiteral("    SST/Metal metric: requested=%1 used=%2 resident=%3\n")
                  .arg(eulerConvergenceMetricName(d.metricRequested), eulerConvergenceMetricName(d.metricUsed),
                       d.gpuResidentMarchUsed ? QStringLiteral("yes") : QStringLiteral("no")));
    // The resident march must have been used, otherwise the run says nothing about the
    // substitution. The request is for the state-scaled update, and the result has to state openly
    // that the raw right-hand side was the gate instead.
    check("SST resident-GPU run requested state-scaled-update but reports metricUsed=raw-RHS (the --converge ladder "
          "discloses this; no false state-scaled convergence claim)",
          d.valid && d.gpuResidentMarchUsed && d.metricRequested == EulerConvergenceMetric::StateScaledUpdate
              && d.metricUsed == EulerConvergenceMetric::RawRhsL2);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
