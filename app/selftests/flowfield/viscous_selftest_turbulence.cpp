// --viscous-selftest, its turbulence half: the refusals, the algebraic eddy-viscosity preview, the
// Spalart-Allmaras closure through its hooks, the Spalart-Allmaras march and its refusals, the
// Metal requests and the coupled preview.
#include "app/modekit/flowfield_study_support.h"
#include "project/memory_outcome.h"
#include "app/selftests/flowfield/flowfield_view_labels.h"
#include "app/selftests/flowfield/viscous_selftest.h"

#include "export/flowfield_result_json.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

bool refused(const EulerSolverResult& r)
{
    return !r.valid && r.cellStates.empty() && !r.status.isEmpty();
}

bool bitwiseSameField(const EulerSolverResult& a, const EulerSolverResult& b)
{
    if (a.cellStates.size() != b.cellStates.size() || a.cellStates.empty())
        return false;
    for (std::size_t c = 0; c < a.cellStates.size(); ++c) {
        const EulerConservedState& u = a.cellStates[c];
        const EulerConservedState& v = b.cellStates[c];
        if (u.rho != v.rho || u.rhoUx != v.rhoUx || u.rhoUr != v.rhoUr || u.rhoE != v.rhoE)
            return false;
    }
    return true;
}

double laminarViscosity(const EulerSolverResult& r, const ViscousTransportModel& m, std::size_t c)
{
    const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[c], r.gamma);
    return m.viscosity(eulerTemperature(w, r.gasConstantJKgK));
}

void refusalAndPreviewChecks(EulerSelftestReport& t, ViscousSelftestFixture& fx, EulerSolverResult& preview)
{
    EulerSolverSettings none = fx.inviscid;
    none.viscous = true;
    none.transport = ViscousTransportModel{};
    t.check("viscous without transport fails cleanly",
            refused(unlessOutOfMemory(solveEuler(fx.mesh, fx.reference, none))));
    EulerSolverSettings cold = fx.laminar;
    cold.wallThermal = 1;
    cold.wallTemperatureK = 0.0;
    const EulerSolverResult c = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, cold, flowfieldMetalResidentOps()));
    t.check("fixed wall temperature requires finite positive T",
            refused(c) && c.status.contains(QLatin1String("Fixed-temperature wall")));
    t.check("turbulence None -> no eddy preview",
            !fx.inviscidResult.turbulencePreviewAvailable && fx.inviscidResult.eddyViscosityField.empty());
    EulerSolverSettings eddy = fx.inviscid;
    eddy.turbulenceModel = FlowfieldTurbulenceModel::AlgebraicEddyViscosity;
    eddy.transport = fx.transport;
    preview = unlessOutOfMemory(solveEulerResident(fx.mesh, fx.reference, eddy, flowfieldMetalResidentOps()));
    const std::size_t n = fx.mesh.cells.size();
    t.check("eddy preview keeps the marched field unchanged (visualization-only)",
            preview.valid && bitwiseSameField(preview, fx.inviscidResult));
    t.check("eddy preview available with transport (fields sized to cells)",
            preview.turbulencePreviewAvailable && preview.eddyViscosityField.size() == n
                && preview.viscosityRatioField.size() == n && preview.effectiveViscosityField.size() == n);
    t.check("eddy preview is labeled an unvalidated preview",
            containsText(preview.eddyViscosityStatus, "not a validated") && containsText(preview.turbulenceStatus, "preview"));
    t.check("eddy preview UI/export wording does not imply coupled turbulence physics",
            containsText(preview.turbulenceStatus, "not coupled") && !preview.turbulenceCoupled);
    const QJsonObject j = eulerSolverResultToJson(preview);
    const QJsonObject turb = j.value(QStringLiteral("turbulence")).toObject();
    t.check("flowfield JSON exports structured turbulence diagnostics",
            turb.contains(QStringLiteral("requested")) && turb.contains(QStringLiteral("preview_available"))
                && turb.contains(QStringLiteral("max_turbulent_viscosity_ratio")));
    t.check("flowfield JSON exports structured backend diagnostics",
            j.value(QStringLiteral("execution_backend")).isObject()
                && j.value(QStringLiteral("execution_backend")).toObject().contains(QStringLiteral("physics_model")));
    t.check("flowfield JSON exports structured backend decision",
            j.value(QStringLiteral("backend_decision")).isObject()
                && j.value(QStringLiteral("backend_decision")).toObject().contains(QStringLiteral("gpu_eligible")));
    const FlowfieldViewLabels labels = flowfieldViewLabels(fx.reference, preview, fx.mesh);
    t.check("flowfield JSON exports viewer backend provenance",
            labels.metadata.contains(QStringLiteral("compute path requested %1 -> used")
                                         .arg(eulerExecutionBackendName(preview.backendRequested)))
                && labels.metadata.contains(QLatin1String("turbulence req"))
                && labels.rendererName.contains(QLatin1String("CPU"))
                && !labels.rendererName.contains(QLatin1String("GPU")));
}

void hookChecks(EulerSelftestReport& t)
{
    EulerSolverSettings kEps;
    kEps.turbulenceModel = FlowfieldTurbulenceModel::KEpsilon;
    t.check("SA is implemented; k-epsilon stays gated/blocked",
            flowfieldTurbulenceModelName(FlowfieldTurbulenceModel::SpalartAllmaras).contains(QLatin1String("SA-noft2"))
                && flowfieldTurbulenceModelName(kEps.turbulenceModel).contains(QLatin1String("k-epsilon")));
    double gx = 2.0, gr = 5.0;
    faceNormalCorrectGradient(gx, gr, 0.0, 3.0, 0.5, 1.0, 0.0);
    t.check("face-normal correction sets along-line component to compact diff",
            std::fabs(gx - 1.5) < 1e-12 && std::fabs(gr - 5.0) < 1e-12 && std::fabs(gx - 2.0) > 1e-6);
    gx = 2.0;
    gr = 5.0;
    faceNormalCorrectGradient(gx, gr, 0.0, 4.0, 0.5, 1.0, 0.0);
    t.check("face-normal correction is a no-op when the average already matches",
            std::fabs(gx - 2.0) < 1e-14 && std::fabs(gr - 5.0) < 1e-14);
    gx = 1.0;
    gr = 1.0;
    faceNormalCorrectGradient(gx, gr, 0.0, 2.0, 1.0, 0.6, 0.8);
    t.check("face-normal correction matches analytic over-relaxed value (skewed)",
            std::fabs(gx - 1.36) < 1e-12 && std::fabs(gr - 1.48) < 1e-12 && std::fabs(gx * 0.6 + gr * 0.8 - 2.0) < 1e-12);
    t.check("SA fw(0) == 0 and fw(1) == 1 (standard destruction function)",
            std::fabs(saFw_testHook(0.0)) < 1e-12 && std::fabs(saFw_testHook(1.0) - 1.0) < 1e-12);
    t.check("SA fw(0.5) matches the analytic value (~0.35560)", std::fabs(saFw_testHook(0.5) - 0.355604) < 0.001);
    t.check("SA fw saturates to (1+cw3^6)^(1/6) ~ 2.0052 for large r", std::fabs(saFw_testHook(10.0) - 2.005169) < 0.002);
    t.check("SA fw is monotone increasing (fw(0.5) < fw(1) < fw(2))",
            saFw_testHook(0.5) < saFw_testHook(1.0) && saFw_testHook(1.0) < saFw_testHook(2.0)
                && saFw_testHook(2.0) <= saFw_testHook(10.0) + 1e-9);
    const SaClosureSample a = saClosureSample_testHook(1.0, 7.1, 1.0, 1.0, 0.0);
    t.check("SA fv1(chi=cv1) == 0.5 (standard fv1)", std::fabs(a.chi - 7.1) < 1e-9 && std::fabs(a.fv1 - 0.5) < 1e-9);
    t.check("SA fv2(chi=cv1) == 1 - chi/(1+chi*fv1) ~ -0.56044", std::fabs(a.fv2 + 0.56044) < 1e-4);
    const SaClosureSample b = saClosureSample_testHook(0.1, 5.0, 0.1, 1.0, 0.0);
    t.check("SA Stilde positivity limiter keeps Stilde > 0 with strongly negative Sbar",
            b.fv2 < 0.0 && b.sTilde > 0.0 && std::fabs(b.sTilde - 0.01) < 0.001);
    const double kappa = 0.41;
    const SaClosureSample l = saClosureSample_testHook(1.0 / kappa, kappa, 1.0, 1e-9, kappa * kappa);
    t.check("SA log-layer is an equilibrium (r~1, fw~1, source balance ~0)",
            std::fabs(l.kappa - 0.41) < 1e-12 && std::fabs(l.r - 1.0) < 0.005 && std::fabs(l.fw - 1.0) < 0.005
                && std::fabs(kappa * kappa / l.sigma + l.production + l.crossDiffusion - l.destruction) < 0.001);
    t.check("SA wall-face eddy viscosity is 0; open boundary keeps owner mu_t (wall-flux invariant)",
            saBoundaryFaceMuT_testHook(true, 5.0) == 0.0 && saBoundaryFaceMuT_testHook(true, 0.0) == 0.0
                && saBoundaryFaceMuT_testHook(false, 5.0) == 5.0 && saBoundaryFaceMuT_testHook(false, -1.0) == 0.0);
}

bool saRequestRecorded(const EulerSolverResult& r)
{
    const QString requested =
        eulerSolverResultToJson(r).value(QStringLiteral("turbulence")).toObject().value(QStringLiteral("requested")).toString();
    return !r.valid && r.turbulenceModelRequested == FlowfieldTurbulenceModel::SpalartAllmaras
           && r.turbulenceModelUsed == FlowfieldTurbulenceModel::None && !r.turbulenceStatus.isEmpty()
           && requested.contains(QLatin1String("Spalart")) && !requested.contains(QLatin1String("None"));
}

void saChecks(EulerSelftestReport& t, ViscousSelftestFixture& fx, EulerSolverResult& sa)
{
    EulerSolverSettings s = fx.laminar;
    s.backend = EulerExecutionBackend::SerialCpu;
    s.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    s.maxIterations = 192;
    sa = unlessOutOfMemory(solveEulerResident(fx.mesh, fx.reference, s, flowfieldMetalResidentOps()));
    const std::size_t n = fx.mesh.cells.size();
    t.check("SA CPU path runs on internal/nozzle case",
            sa.valid && sa.physical && sa.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras
                && sa.turbulentViscosityActive && sa.turbulenceCoupled);
    bool fields = sa.nuTildeField.size() == n && sa.eddyViscosityField.size() == n;
    for (std::size_t c = 0; fields && c < n; ++c)
        fields = std::isfinite(sa.nuTildeField[c]) && sa.nuTildeField[c] >= 0.0 && std::isfinite(sa.eddyViscosityField[c])
                 && sa.eddyViscosityField[c] >= 0.0;
    t.check("SA CPU nu_tilde and mu_t are finite/nonnegative", fields);
    t.check("SA residual/convergence diagnostics are present",
            sa.residualHistory.nuTildeResidualHistory.size() == sa.residualHistory.densityResidualHistory.size()
                && sa.saConvergenceReported && !sa.saConvergenceStatus.isEmpty());
    const QJsonObject j = eulerSolverResultToJson(sa);
    const QJsonObject turb = j.value(QStringLiteral("turbulence")).toObject();
    t.check("SA JSON exports model, variable, coupling, residual",
            containsText(turb.value(QStringLiteral("used")).toString(), "Spalart")
                && turb.value(QStringLiteral("turbulence_variable")).toString() == QLatin1String("nu_tilde")
                && turb.value(QStringLiteral("coupled_to_momentum")).toBool() && turb.contains(QStringLiteral("sa_final_residual")));
    t.check("SA formulation status discloses the SA-noft2 closure (fv2 + fw) and remaining deviations",
            sa.saFormulationStatus.contains(QLatin1String("SA-noft2")) && sa.saFormulationStatus.contains(QLatin1String("fv2"))
                && sa.saFormulationStatus.contains(QLatin1String("fw"))
                && containsText(sa.saFormulationStatus, "Remaining deviations"));
    t.check("SA did not silently fall back to laminar",
            sa.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras && sa.turbulenceFallbackReason.isEmpty()
                && containsText(sa.sourceModel, "Spalart-Allmaras"));
    t.check("SA wall-distance field validated (finite, positive)",
            sa.wallDistanceValid && sa.zeroWallDistanceCells == 0 && sa.wallDistanceMinM > 0.0
                && std::isfinite(sa.wallDistanceMaxM));
    t.check("SA clamp/invalid counts tracked (CPU)", sa.saClampCountsAvailable && !sa.saClampStatus.isEmpty());
    t.check("SA provenance scopes the face-normal correction to the diffusion FLUX and discloses the cross-diffusion caveat",
            sa.viscousGradientMethod.contains(QLatin1String("nu_tilde diffusion FLUX"))
                && sa.viscousGradientMethod.contains(QLatin1String("cross-diffusion")));
    const double delta = saFaceCorrectionFieldDelta_testHook();
    t.check("SA diffusion-flux face-normal correction measurably changes the solved nu_tilde",
            std::isfinite(delta) && delta / 4e-5 > 1e-12 && delta / 4e-5 < 0.01);
    t.check("SA production march applied the diffusion-flux correction (call-site wiring live)",
            sa.saDiffusionFacesCorrected > 0);
    t.check("SA formulation labeled preliminary with documented simplifications",
            containsText(sa.saFormulationStatus, "preliminary") && containsText(sa.saFormulationStatus, "omitted"));
    bool raised = false;
    for (std::size_t c = 0; c < sa.effectiveViscosityField.size() && c < sa.cellStates.size(); ++c)
        raised = raised || sa.effectiveViscosityField[c] > laminarViscosity(sa, fx.transport, c) * (1.0 + 1e-12);
    t.check("SA turbulent viscosity changes effective viscous flux (mu_eff > laminar mu)", raised);
    t.check("SA JSON exports hardening diagnostics",
            turb.contains(QStringLiteral("sa_clamp_status")) && turb.contains(QStringLiteral("sa_wall_distance_valid"))
                && turb.contains(QStringLiteral("sa_diffusion_faces_corrected")));
    t.check("SA convergence reported separately from mean flow",
            sa.saConvergenceReported && sa.saConvergenceTol > 0.0 && std::isfinite(sa.saFinalResidual));
    t.check("converged mean flow with unconverged SA is not labeled plain Converged",
            !(sa.converged && !sa.saConverged) || sa.resultState != QLatin1String("Converged"));
    t.check("SA JSON exports turbulence convergence honestly",
            turb.value(QStringLiteral("sa_converged")).toBool(!sa.saConverged) == sa.saConverged
                && turb.value(QStringLiteral("sa_convergence_reported")).toBool());

    FlowfieldMesh noWall = fx.mesh;
    for (FlowfieldBoundaryEdge& e : noWall.boundaryEdges)
        if (e.label == FlowfieldBoundaryLabel::Wall)
            e.label = FlowfieldBoundaryLabel::None;
    const EulerSolverResult nw = unlessOutOfMemory(
        solveEulerResident(noWall, fx.reference, s, flowfieldMetalResidentOps()));
    t.check("SA blocked on missing wall distance (not silently laminar)",
            !nw.valid && nw.turbulenceModelUsed != FlowfieldTurbulenceModel::SpalartAllmaras
                && (containsText(nw.turbulenceStatus, "wall") || containsText(nw.status, "wall")));
    EulerSolverSettings badTransport = s;
    badTransport.transport.valid = false;
    t.check("SA blocked on invalid transport still records SA as requested (provenance survives block)",
            saRequestRecorded(unlessOutOfMemory(solveEuler(fx.mesh, fx.reference, badTransport))));
    EulerSolverSettings badChamber = s;
    badChamber.chamberTotalPressurePa = -1.0;
    t.check("SA early pre-march block still records SA as requested (provenance seeded at init)",
            saRequestRecorded(unlessOutOfMemory(solveEuler(fx.mesh, fx.reference, badChamber))));

    EulerSolverSettings metal = s;
    metal.backend = EulerExecutionBackend::MetalGpu;
    metal.gpuFinalCheck = true;
    metal.gpuCheckSamples = 4;
    const EulerSolverResult g = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, metal, flowfieldMetalResidentOps()));
    const ViscousFieldParity p = compareViscousFields(g, sa);
    double maxVel = 0.0, maxMutRel = 0.0, maxMutAbs = 0.0, maxMut = 0.0;
    if (p.compared && g.eddyViscosityField.size() == sa.eddyViscosityField.size()) {
        for (std::size_t c = 0; c < sa.cellStates.size(); ++c) {
            const EulerPrimitiveState wa = conservedToPrimitive(g.cellStates[c], g.gamma);
            const EulerPrimitiveState wb = conservedToPrimitive(sa.cellStates[c], sa.gamma);
            const double va = std::hypot(wa.ux, wa.ur);
            const double vb = std::hypot(wb.ux, wb.ur);
            maxVel = std::max(maxVel, std::fabs(va - vb) / std::max(vb, 1.0));
            const double d = std::fabs(g.eddyViscosityField[c] - sa.eddyViscosityField[c]);
            maxMutRel = std::max(maxMutRel, d / std::max(std::fabs(sa.eddyViscosityField[c]), 1e-12));
            maxMutAbs = std::max(maxMutAbs, d);
            maxMut = std::max(maxMut, std::fabs(sa.eddyViscosityField[c]));
        }
    }
    const double resRel = std::fabs(g.saFinalResidual - sa.saFinalResidual) / std::max(std::fabs(sa.saFinalResidual), 1e-30);
    const double massDiff = std::fabs(g.massImbalanceFraction - sa.massImbalanceFraction);
    if (fx.device) {
        t.check("SA Metal request runs on the resident GPU march (SA-noft2 RANS, GPU-eligible)",
                g.valid && g.gpuResidentMarchUsed && g.executionSummary.gpuEligible
                    && g.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras
                    && containsText(g.executionSummary.physicsModel, "RANS")
                    && containsText(g.executionSummary.turbulenceModel, "Spalart"));
        t.check("SA Metal<->CPU mean-flow field parity within float32 tolerance (rho/p/vel < 5e-6)",
                p.compared && p.maxRelRho < 5e-6 && p.maxRelP < 5e-6 && maxVel < 5e-6);
        t.check("SA Metal<->CPU eddy-viscosity mu_t FIELD-scale parity (cold-start) < 5%",
                maxMut > 0.0 && maxMutAbs / std::max(maxMut, 1e-30) < 0.05);
        t.check("SA Metal<->CPU integrated boundary mass imbalance agrees within tolerance", massDiff < 0.005);
        t.check("SA resident-GPU march is NOT reported as a CPU-only fallback",
                !g.executionSummary.unsupportedFeatureReason.contains(QLatin1String("CPU-only")));
        printText(QStringLiteral("    SA Metal<->CPU: maxRel rho=%1 p=%2 vel=%3 muT(cell-rel=%4, field-scale=%5) saResRel=%6 "
                                 "massImbDiff=%7 gpuMarch=%8\n")
                      .arg(defaultNumber(p.maxRelRho), defaultNumber(p.maxRelP), defaultNumber(maxVel),
                           defaultNumber(maxMutRel), defaultNumber(maxMutAbs / std::max(maxMut, 1e-30)),
                           defaultNumber(resRel), defaultNumber(massDiff),
                           g.gpuResidentMarchUsed ? QStringLiteral("yes") : QStringLiteral("no")));
    } else {
        t.check("SA Metal request falls back for missing device",
                g.valid && !g.gpuResidentMarchUsed && !g.executionSummary.gpuEligible);
    }
    printText(QStringLiteral("  SA internal Metal parity: resident=%1 maxRelRho=%2 maxRelP=%3 maxRelVel=%4 maxRelMuT=%5 "
                             "saResidualRel=%6 massImbDiff=%7 saResidual=%8\n")
                  .arg(g.gpuResidentMarchUsed ? 1 : 0)
                  .arg(defaultNumber(p.maxRelRho), defaultNumber(p.maxRelP), defaultNumber(maxVel),
                       defaultNumber(maxMutRel), defaultNumber(resRel), defaultNumber(massDiff),
                       defaultNumber(sa.saFinalResidual)));
}

void couplingChecks(EulerSelftestReport& t, ViscousSelftestFixture& fx, const EulerSolverResult& preview)
{
    EulerSolverSettings eddy = fx.inviscid;
    eddy.turbulenceModel = FlowfieldTurbulenceModel::AlgebraicEddyViscosity;
    eddy.transport = fx.transport;
    EulerSolverSettings onMetal = eddy;
    onMetal.backend = EulerExecutionBackend::MetalGpu;
    onMetal.maxIterations = 96;
    const EulerSolverResult pm = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, onMetal, flowfieldMetalResidentOps()));
    t.check("algebraic preview does not block eligible Metal resident march",
            pm.valid && pm.turbulencePreviewAvailable && pm.gpuResidentMarchUsed == fx.device);
    EulerSolverSettings viscousMetal = eddy;
    viscousMetal.viscous = true;
    viscousMetal.eddyCoupled = false;
    viscousMetal.backend = EulerExecutionBackend::MetalGpu;
    viscousMetal.maxIterations = 64;
    const EulerSolverResult vm = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, viscousMetal, flowfieldMetalResidentOps()));
    const QString reason = !vm.backendFallbackReason.isEmpty() ? vm.backendFallbackReason : vm.gpuFallbackReason;
    printText(QStringLiteral("    viscous uncoupled algebraic + Metal: residentUsed=%1 reason=\"%2\"\n")
                  .arg(vm.gpuResidentMarchUsed ? QStringLiteral("true") : QStringLiteral("false"), reason));
    t.check("viscous uncoupled algebraic eddy-viscosity + Metal falls back to CPU (only the inviscid algebraic preview is "
            "resident-eligible)",
            vm.valid && !vm.gpuResidentMarchUsed && (!fx.device || reason.contains(QLatin1String("CPU-only"))));
    bool finite = !preview.eddyViscosityField.empty();
    bool bounded = finite;
    bool effective = finite;
    for (std::size_t c = 0; c < preview.eddyViscosityField.size() && c < preview.cellStates.size(); ++c) {
        const double mut = preview.eddyViscosityField[c];
        const double ratio = c < preview.viscosityRatioField.size() ? preview.viscosityRatioField[c] : -1.0;
        const double eff = c < preview.effectiveViscosityField.size() ? preview.effectiveViscosityField[c] : -1.0;
        finite = finite && std::isfinite(mut) && mut >= 0.0;
        bounded = bounded && std::isfinite(ratio) && ratio >= 0.0 && ratio <= 100010.0;
        effective = effective && std::isfinite(eff)
                    && eff >= std::max(laminarViscosity(preview, fx.transport, c), mut) - 1e-12;
    }
    t.check("eddy viscosity finite and nonnegative", finite);
    t.check("turbulent viscosity ratio finite and bounded", bounded);
    t.check("effective viscosity >= laminar viscosity (and >= mu_t)", effective);
    t.check("eddy preview field stays physical (no negative rho/p/T)", solutionIsPhysical(preview));
    EulerSolverSettings noTransport = fx.inviscid;
    noTransport.turbulenceModel = FlowfieldTurbulenceModel::AlgebraicEddyViscosity;
    const EulerSolverResult nt = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, noTransport, flowfieldMetalResidentOps()));
    t.check("eddy preview requires transport (blocked cleanly; solve still valid)",
            nt.valid && nt.physical && !nt.turbulencePreviewAvailable && !nt.eddyViscosityStatus.isEmpty()
                && nt.eddyViscosityField.empty());
    EulerSolverSettings off = fx.laminar;
    off.turbulenceModel = FlowfieldTurbulenceModel::AlgebraicEddyViscosity;
    off.eddyCoupled = false;
    const EulerSolverResult uncoupled = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, off, flowfieldMetalResidentOps()));
    t.check("coupling OFF reproduces the laminar viscous field exactly",
            bitwiseSameField(uncoupled, fx.laminarResult) && !uncoupled.turbulenceCoupled);
    EulerSolverSettings on = off;
    on.eddyCoupled = true;
    const EulerSolverResult coupled = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, on, flowfieldMetalResidentOps()));
    t.check("coupled mode valid + marched", coupled.valid && coupled.marched);
    t.check("coupled mode recorded as coupled (momentum), honestly labeled",
            coupled.turbulenceCoupled && containsText(coupled.turbulenceStatus, "coupled")
                && containsText(coupled.turbulenceStatus, "not validated"));
    t.check("coupled mode stays physical (no negative rho/p/T)", solutionIsPhysical(coupled));
    bool atLeastLaminar = !coupled.effectiveViscosityField.empty();
    for (std::size_t c = 0; c < coupled.effectiveViscosityField.size() && c < coupled.cellStates.size(); ++c)
        atLeastLaminar = atLeastLaminar
                         && coupled.effectiveViscosityField[c] >= laminarViscosity(coupled, fx.transport, c) - 1e-12;
    t.check("coupled mode effective viscosity >= laminar viscosity", atLeastLaminar);
    t.check("coupled mode changes the laminar field (mu_eff applied)",
            coupled.valid && !bitwiseSameField(coupled, fx.laminarResult));
    t.check("coupled mode fallback count finite/nonnegative", coupled.couplingFallbacks >= 0);
}

}  // namespace

void runViscousTurbulenceSections(EulerSelftestReport& t, ViscousSelftestFixture& fx)
{
    EulerSolverResult preview;
    refusalAndPreviewChecks(t, fx, preview);
    hookChecks(t);
    EulerSolverResult sa;
    saChecks(t, fx, sa);
    couplingChecks(t, fx, preview);
}

}  // namespace thlm
