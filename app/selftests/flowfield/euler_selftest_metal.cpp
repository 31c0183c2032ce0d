// --euler-selftest, the Metal section: backend selection, the one-shot kernels, the GPU buffer
// layout and the persistent flux context. Without a Metal device the rows that need one are not
// reported and their no-device rows check that every request fell back to the CPU cleanly.
#include "app/selftests/flowfield/euler_selftest.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/selftest_device.h"

#include "export/flowfield_result_json.h"
#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_flux.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/flowfield_gpu_buffers.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_one_shot_kernels.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/euler/metal_device_info.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Works on a copy of the fixture's settings and overrides just the four values passed in, so two
// calls that differ in the backend solve the same problem and their fields can be compared. The
// fixture stays unchanged for the rows that follow.
EulerSolverResult run(const EulerSelftestFixture& fx, EulerExecutionBackend backend, int cap,
                      EulerConvergenceMetric metric = EulerConvergenceMetric::RawRhsL2,
                      EulerAccuracy accuracy = EulerAccuracy::FirstOrder)
{
    EulerSolverSettings s = fx.settings1;
    s.backend = backend;
    s.maxIterations = cap;
    s.convergenceMetric = metric;
    s.accuracy = accuracy;
    // With the device layer's resident operations, so that a device request can march resident.
    return unlessOutOfMemory(solveEulerResident(fx.mesh1, fx.reference, s, flowfieldMetalResidentOps()));
}

// Variant of run for the R8 rows. The backend is always Metal, metric and accuracy stay as the
// fixture has them, and the caller sets when the resident march is verified against the CPU and
// whether that verification is made to fail.
EulerSolverResult runWith(const EulerSelftestFixture& fx, int cap, int interval, bool finalCheck, bool forceFailure)
{
    EulerSolverSettings s = fx.settings1;
    s.backend = EulerExecutionBackend::MetalGpu;
    s.maxIterations = cap;
    s.gpuCheckInterval = interval;
    s.gpuFinalCheck = finalCheck;
    s.forceGpuCheckFailure = forceFailure;
    return unlessOutOfMemory(solveEulerResident(fx.mesh1, fx.reference, s, flowfieldMetalResidentOps()));
}

// The CPU's inviscid right-hand side of a field with every boundary's ghost state and the
// axisymmetric pressure source: the reference of the resident flux.
std::vector<EulerConservedState> cpuResidentRhs(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                                const std::vector<EulerConservedState>& u, const EulerSolverSettings& s)
{
    // All cells are converted before the face loop, because an interior face reads the states on
    // both its sides and a cell is read again by each of its other faces.
    std::vector<EulerPrimitiveState> w(u.size());
    for (size_t c = 0; c < u.size(); ++c)
        w[c] = conservedToPrimitive(u[c], s.gamma);
    std::vector<EulerConservedState> rhs(u.size(), EulerConservedState{0.0, 0.0, 0.0, 0.0});
    // Adds a flux, scaled by a signed area, to one cell. The flux components have to stay in the
    // order mass, axial momentum, radial momentum, energy.
    auto add = [&rhs](size_t c, const EulerFlux& f, double scale) {
        rhs[c].rho += scale * f[0];
        rhs[c].rhoUx += scale * f[1];
        rhs[c].rhoUr += scale * f[2];
        rhs[c].rhoE += scale * f[3];
    };
    // The flux through a face is weighted with length times mid radius, its area per radian of
    // revolution. The result is a net rate per cell that is not divided by the cell volume, and
    // the GPU values compared with it must follow the same convention.
    for (const EulerFace& f : connectivity.faces) {
        const double area = f.length * f.rMid;
        // Skips faces on the axis, where rMid is 0 and nothing can flow through. Written as a
        // negation, the test also skips a face whose area is NaN, which a plain area <= 0.0 would
        // let through.
        if (!(area > 0.0))
            continue;
        const size_t o = static_cast<size_t>(f.owner);
        // A negative neighbor marks a boundary face. An interior face is evaluated once, with its
        // normal pointing from owner to neighbor, and applied with opposite signs so that nothing
        // is created between cells: a mass flux of 2 through area 0.5 takes 1 from the owner and
        // gives 1 to the neighbor.
        if (f.neighbor >= 0) {
            const EulerFlux flux = eulerHllFlux(w[o], w[static_cast<size_t>(f.neighbor)], f.nx, f.nr, s.gamma);
            add(o, flux, -area);
            add(static_cast<size_t>(f.neighbor), flux, area);
        } else {
            // The missing outer state is built from the owner's own state, the face label and the
            // normal. The owner is the one cell that receives this flux.
            add(o, eulerHllFlux(w[o], eulerBoundaryGhost(f.label, w[o], f.nx, f.nr, s), f.nx, f.nr, s.gamma), -area);
        }
    }
    // The source takes the planar cell area, not the radius-weighted one. With gas at rest at p =
    // 10 in a cell of axial length 1 between r = 1 and r = 2, the outer face takes 20 and the
    // inner face returns 10. The source adds the missing 10; without it the resting gas would
    // accelerate radially.
    for (size_t c = 0; c < u.size() && c < mesh.cells.size(); ++c)
        rhs[c].rhoUr += w[c].p * mesh.cells[c].area;
    return rhs;
}

// Gives index access to a state in the same order as the flux components. The callers loop k from
// 0 to 3; a value outside that range would read the energy.
double component(const EulerConservedState& q, int k)
{
    return k == 0 ? q.rho : k == 1 ? q.rhoUx : k == 2 ? q.rhoUr : q.rhoE;
}

// The largest per-component error norm over the reference's norm (floor 1e-300).
double componentNormError(const std::vector<EulerConservedState>& a, const std::vector<EulerConservedState>& b)
{
    // A size mismatch or an empty field counts as infinitely wrong. Returning 0 here would let a
    // download that delivered nothing pass the tolerance test.
    if (a.size() != b.size() || a.empty())
        return std::numeric_limits<double>::infinity();
    double worst = 0.0;
    // Each component is measured against its own norm, so a large energy cannot hide an error in
    // the density. With reference norms 1 and 1e6 and error norms 0.02 and 100, the ratios are
    // 0.02 and 0.0001, and the result is 0.02.
    for (int k = 0; k < 4; ++k) {
        double err = 0.0, norm = 0.0;
        for (size_t c = 0; c < a.size(); ++c) {
            const double d = component(a[c], k) - component(b[c], k);
            err += d * d;
            norm += component(b[c], k) * component(b[c], k);
        }
        // The floor keeps a component that is zero in both fields at 0 / 1e-300 = 0 instead of
        // NaN. If just the reference is zero, an error of ordinary size gives a huge ratio and
        // fails the row.
        worst = std::max(worst, std::sqrt(err) / std::max(std::sqrt(norm), 1e-300));
    }
    return worst;
}

// The persistent flux context with its resident buffers (checks 171 to 177).
void runFluxContextRows(EulerSelftestReport& t, const EulerSelftestFixture& fx, const EulerSolverResult& serial5,
                        FlowfieldMetalFluxContext* context)
{
    // The rows below share the state held in the context and depend on their order: the steps
    // leave a right-hand side for the update, the update changes the resident field, and the
    // reduction reads what the resident flux wrote. Moving one row changes the input of the next.
    const size_t n = fx.mesh1.cells.size();
    const std::vector<EulerConservedState>& u = serial5.cellStates;
    t.check("G9: persistent flux context created", context != nullptr);
    const FlowfieldMetalFluxStepResult first = flowfieldMetalFluxContextStep(context, u, true, {}, {});
    t.check("G9: context step matches CPU within tolerance",
            first.usedGpu && first.maxRelError < 1e-2 && first.residual.size() == n);
    // Feeds in the same field as the first step, so the reported error may move by no more than
    // 1e-6. Data left over in a reused buffer would show up as a larger change, even while both
    // errors stay under 1e-2.
    const FlowfieldMetalFluxStepResult second = flowfieldMetalFluxContextStep(context, u, true, {}, {});
    t.check("G9: repeated context step (reused buffers) stays correct",
            second.usedGpu && second.maxRelError < 1e-2 && std::fabs(second.maxRelError - first.maxRelError) <= 1e-6);
    std::vector<EulerConservedState> back;
    // The chain stops at the first failure, and the size comparison comes last so that the loop
    // below never indexes a download that is too short.
    bool roundTrip = flowfieldMetalResidentUploadU(context, u) && flowfieldMetalResidentDownloadU(context, back)
                     && back.size() == u.size();
    // The allowed difference is 1e-4 of the value, with the value counted as at least 1. A
    // component of 250000 may be off by 25, one of 0.5 by 0.0001, and a zero radial momentum does
    // not demand an exact match.
    for (size_t c = 0; roundTrip && c < n; ++c)
        for (int k = 0; k < 4; ++k)
            roundTrip = roundTrip
                        && std::fabs(component(back[c], k) - component(u[c], k))
                               < 1e-4 * std::max(std::fabs(component(u[c], k)), 1.0);
    t.check("R2: resident U upload/download round-trips within float32", roundTrip);
    // The explicit pseudo-time update at CFL 0.5 from the context step's right-hand side: U += 0.5·R/Λ.
    std::vector<EulerConservedState> updated;
    // The update works on the field uploaded for R2 and on the right-hand side of the second step,
    // which is why the reference below reads second.residual and second.spectralSum. Another step
    // or upload with different data in between would break the comparison.
    bool update = flowfieldMetalResidentUpdate(context, 0.5) && flowfieldMetalResidentDownloadU(context, updated)
                  && updated.size() == n && second.residual.size() == n && second.spectralSum.size() == n;
    for (size_t c = 0; update && c < n; ++c) {
        // Repeats the update for one cell in double precision. With a spectral sum of 200, k is
        // 0.5 / 200 = 0.0025, and a density residual of 4 raises the density by 0.01. The floor
        // avoids a division by zero. Density and energy are compared, the momenta are not.
        const double k = 0.5 / std::max(second.spectralSum[c], 1e-30);
        const double rho = u[c].rho + k * second.residual[c].rho;
        const double energy = u[c].rhoE + k * second.residual[c].rhoE;
        update = std::fabs(updated[c].rho - rho) <= 1e-3 * std::max(std::fabs(rho), 1e-9)
                 && std::fabs(updated[c].rhoE - energy) <= 1e-3 * std::max(std::fabs(energy), 1.0);
    }
    t.check("R3: GPU explicit update matches CPU update within float32 tolerance", update);
    std::vector<double> area, radius;
    // Area and radius are collected in mesh cell order, the order of the states, because the GPU
    // matches them by index.
    for (const FlowfieldMeshCell& cell : fx.mesh1.cells) {
        area.push_back(cell.area);
        radius.push_back(cell.r);
    }
    std::vector<EulerConservedState> rhs;
    // The field has to be uploaded again because the R3 update overwrote the resident copy. The
    // areas must be in place before the flux runs, since its pressure source needs them.
    const bool fluxed = flowfieldMetalResidentUploadU(context, u) && flowfieldMetalResidentSetAreaPlanar(context, area, radius)
                        && flowfieldMetalResidentFlux(context) && flowfieldMetalResidentDownloadRhs(context, rhs);
    // If a GPU call failed, rhs holds nothing to compare, so the error is set to infinity. The
    // info line then prints that instead of a figure that looks good.
    const double r4 = fluxed ? componentNormError(rhs, cpuResidentRhs(fx.mesh1, fx.connectivity1, u, fx.settings1))
                             : std::numeric_limits<double>::infinity();
    t.check("R4: resident flux (prim-from-U + pressure source) matches CPU", fluxed && r4 < 1e-2);
    t.info(QStringLiteral("r4 resident flux maxRel=%1").arg(defaultNumber(r4)));
    double sums[3] = {0.0, 0.0, 0.0};
    double cpuSums[3] = {0.0, 0.0, 0.0};
    // These sums are taken over the downloaded GPU right-hand side, not over the CPU's own flux,
    // so R5 judges the reduction alone and not the flux error already measured by R4. Both
    // momentum components share one sum: a pair of 3 and 4 adds 25.
    for (const EulerConservedState& q : rhs) {
        cpuSums[0] += q.rho * q.rho;
        cpuSums[1] += q.rhoUx * q.rhoUx + q.rhoUr * q.rhoUr;
        cpuSums[2] += q.rhoE * q.rhoE;
    }
    // Reduces the right-hand side that the R4 flux left on the device, so nothing may overwrite it
    // in between. If that flux failed, the reduction is not attempted and the row fails.
    bool reduced = fluxed && flowfieldMetalResidentResidual(context, sums[0], sums[1], sums[2]);
    for (int k = 0; reduced && k < 3; ++k)
        reduced = std::fabs(sums[k] - cpuSums[k]) / std::max(std::fabs(cpuSums[k]), 1e-9) <= 1e-2;
    t.check("R5: GPU residual reduction matches CPU sum-of-squares", reduced);
}

// Searches the three texts that explain why a GPU request was declined. The second-order rows
// require that none of them names the order as the reason; solverOrder is left out on purpose,
// because there the words are expected.
bool mentionsSecondOrder(const EulerSolverResult& r)
{
    return containsText(r.backendFallbackReason, "second-order") || containsText(r.gpuFallbackReason, "second-order")
           || containsText(r.executionSummary.unsupportedFeatureReason, "second-order");
}

}  // namespace

// Expects fx.result1 to be solved already, since it is the reference solution and also the input
// of the one-shot kernels. Most rows come in two forms, chosen by whether a device exists, and the
// two flux contexts created here are also destroyed here.
void runEulerMetalSection(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    const FlowfieldMetalBackendInfo info = selftestMetalBackendInfo();
    const bool device = info.available;
    // Auto moves a march only onto a GPU-type device; with a CPU-type device (such as PoCL) the Auto
    // rows check that it stayed on the CPU and said so.
    const bool gpuDevice = device && info.deviceType == FlowfieldGpuDeviceType::Gpu;
    // The split matters to the Auto rows alone. Explicit Metal requests and the kernels go by
    // device, so a CPU-type device must still run them on Metal.
    const bool cpuDevice = device && !gpuDevice;
    const EulerSolverResult& r1 = fx.result1;
    // Availability is asked in two places, the device information and the solver's backend query.
    // The row fails if they disagree, and it wants a description even when there is no device.
    t.check("Metal GPU scaffold reports availability status",
            !info.description.isEmpty() && device == eulerExecutionBackendAvailable(EulerExecutionBackend::MetalGpu));
    const EulerSolverResult metal5 = run(fx, EulerExecutionBackend::MetalGpu, 5);
    bool advisory = false;
    // One warning is enough, but it must itself name Metal and also contain one of the four
    // phrases. The phrases are matched literally, so rewording the solver's warnings can break the
    // next row on a machine with a device.
    for (const EulerSolverWarning& w : metal5.warnings)
        advisory = advisory
                   || (w.message.contains(QLatin1String("Metal"))
                       && (w.message.contains(QLatin1String("Metal GPU chosen")) || w.message.contains(QLatin1String("preview"))
                           || w.message.contains(QLatin1String("was not run"))
                           || w.message.contains(QLatin1String("CPU fallback"))));
    // Comparing gpuResidentMarchUsed with device tests both directions: a device that is not used
    // fails, and so does a march reported as resident without one.
    t.check("Metal first-order inviscid solve uses resident GPU march (or clean CPU fallback)",
            metal5.valid && metal5.backendRequested == EulerExecutionBackend::MetalGpu
                && metal5.gpuResidentMarchUsed == device
                && (device ? metal5.backendStatus.contains(QLatin1String("whole march")) && advisory
                           : metal5.backendStatus.contains(QLatin1String("CPU")) && !metal5.backendFallbackReason.isEmpty()));
    const EulerSolverResult auto5 = run(fx, EulerExecutionBackend::Auto, 5);
    const EulerExecutionSummary& e5 = auto5.executionSummary;
    // The nested conditional picks one of three expectations. A GPU-type device must be selected
    // and used for the whole march. A CPU-type device must be passed over with a stated reason.
    // Without a device the run must also be reported as not eligible and carry a fallback reason.
    t.check("Auto backend chooses resident Metal for supported first-order inviscid solves",
            auto5.valid && auto5.backendRequested == EulerExecutionBackend::Auto
                && (gpuDevice ? auto5.backendExpectedFastest == EulerExecutionBackend::MetalGpu && e5.gpuEligible
                                    && e5.gpuSelected
                                    && auto5.backendSelectionStatus.contains(QLatin1String("Auto selected Metal"))
                                    && auto5.gpuResidentMarchUsed
                                    && auto5.backendStatus.contains(QLatin1String("whole march"))
                    : cpuDevice ? auto5.backendUsed == EulerExecutionBackend::ParallelCpu && !auto5.gpuResidentMarchUsed
                                      && auto5.backendSelectionStatus.contains(QLatin1String("Auto stays on the CPU"))
                                : auto5.backendExpectedFastest == EulerExecutionBackend::ParallelCpu
                                      && auto5.backendUsed == EulerExecutionBackend::ParallelCpu
                                      && !auto5.backendFallbackReason.isEmpty() && !e5.gpuEligible));
    const EulerSolverResult autoUpdate = run(fx, EulerExecutionBackend::Auto, 5, EulerConvergenceMetric::StateScaledUpdate);
    // Without a device it is enough that the run is valid and kept the requested metric. With a
    // GPU-type device the march must be resident, so asking for this metric may not push the run
    // back to the CPU.
    t.check("Auto + state-scaled update metric runs the resident Metal march (UI-default path)",
            autoUpdate.valid && autoUpdate.metricUsed == EulerConvergenceMetric::StateScaledUpdate
                && (!device || (cpuDevice && !autoUpdate.gpuResidentMarchUsed)
                    || (autoUpdate.gpuResidentMarchUsed && autoUpdate.executionSummary.gpuEligible
                        && autoUpdate.executionSummary.gpuSelected
                        && autoUpdate.backendStatus.contains(QLatin1String("whole march")))));
    const QJsonObject updateSummary =
        eulerSolverResultToJson(autoUpdate).value(QStringLiteral("residual_summary")).toObject();
    const std::vector<double>& updates = autoUpdate.residualHistory.updateNormHistory;
    const double updateFinal = autoUpdate.residualHistory.stateScaledUpdateFinal.max;
    // The JSON key is required on every machine. The numbers are tested after a resident march
    // only: the final value must be positive and equal the last history entry to 1e-12, and the
    // history is checked for being empty before back() is called.
    t.check("Resident update-metric run records the update norm everywhere (screen=file)",
            updateSummary.contains(QStringLiteral("state_scaled_update_final"))
                && (!device || !autoUpdate.gpuResidentMarchUsed
                    || (!updates.empty() && std::isfinite(updateFinal) && updateFinal > 0.0
                        && std::fabs(updateFinal - updates.back()) <= 1e-12 * std::max(updateFinal, 1.0))));
    const EulerSolverResult autoSecond =
        run(fx, EulerExecutionBackend::Auto, 5, EulerConvergenceMetric::RawRhsL2, EulerAccuracy::SecondOrderMuscl);
    // With a device this row asks for eligibility, not for a march that ran resident; that is
    // required later of the explicit Metal request, metalSecond.
    t.check("Auto backend selects Metal for second-order inviscid (distance-aware)",
            autoSecond.valid && autoSecond.gpuFallbackCount == 0 && !mentionsSecondOrder(autoSecond)
                && autoSecond.executionSummary.solverOrder.contains(QLatin1String("second-order"))
                && autoSecond.executionSummary.physicsModel.contains(QLatin1String("inviscid"))
                && (!device || autoSecond.executionSummary.gpuEligible)
                && autoSecond.reconstructionMethod.contains(QLatin1String("distance-aware")));
    // A missing key becomes an empty object here and an empty string or false below, so an
    // incomplete JSON fails the row instead of stopping the test.
    const QJsonObject decision = eulerSolverResultToJson(autoSecond).value(QStringLiteral("backend_decision")).toObject();
    t.check("Backend decision JSON reports second-order inviscid GPU-eligible",
            decision.value(QStringLiteral("solver_order")).toString().contains(QLatin1String("second-order"))
                && decision.value(QStringLiteral("physics_model")).toString().contains(QLatin1String("inviscid"))
                && (!device || decision.value(QStringLiteral("gpu_eligible")).toBool()));

    // The result must be valid and complete with or without a device, because the CPU computes the
    // field when the GPU cannot.
    const FlowfieldMetalPressureFieldResult pressure = flowfieldMetalPressureFieldKernel(r1.cellStates, r1.gamma);
    t.check("Metal GPU pressure-field kernel returns finite pressure field",
            pressure.valid && pressure.pressure.size() == r1.cellStates.size() && !pressure.message.isEmpty()
                && std::all_of(pressure.pressure.begin(), pressure.pressure.end(),
                               [](double p) { return std::isfinite(p) && p >= 0.0; }));
    if (device) {
        t.info(QStringLiteral("pressure kernel: usedGpu=%1 maxRel=%2 (vs float64 CPU reference)")
                   .arg(pressure.usedGpu ? 1 : 0)
                   .arg(defaultNumber(pressure.maxRelError)));
        // The limit of 2e-5 equals a few hundred float32 roundings of about 6e-8. Pressure comes
        // from total energy minus kinetic energy, and that subtraction magnifies rounding where
        // the two are close.
        t.check("Metal GPU pressure-field kernel matches CPU reference",
                pressure.usedGpu && pressure.message.contains(QLatin1String("pressure-field"))
                    && pressure.message.contains(QLatin1String("CPU reference")) && pressure.maxRelError < 2e-5);
    } else {
        t.check("Metal GPU pressure-field kernel falls back to CPU when unavailable", !pressure.usedGpu);
    }

    const FlowfieldGpuBuffers buffers = buildFlowfieldGpuBuffers(fx.mesh1, fx.connectivity1, r1.cellStates, r1.gamma);
    t.check("GPU buffers built from solved field",
            buffers.valid && buffers.cellCount == static_cast<int>(fx.mesh1.cells.size())
                && buffers.faceCount == static_cast<int>(fx.connectivity1.faces.size())
                && buffers.faceCount == buffers.interiorFaceCount + buffers.boundaryFaceCount);
    const FlowfieldGpuBufferValidation valid =
        validateFlowfieldGpuBuffers(buffers, fx.mesh1, fx.connectivity1, r1.cellStates, r1.gamma);
    t.check("GPU buffer validation passes (sizes/indices/normals/areas/reconstruction)",
            valid.passed && valid.sizesOk && valid.indicesOk && valid.normalsOk && valid.areasOk && valid.reconstructionOk);
    // The error is compared with exactly 0.0 and has no tolerance, so any deviation the validator
    // reports fails the row.
    t.check("GPU buffer reconstruction is exact (conserved copy)", valid.maxReconstructionError == 0.0);
    // Damages a copy, so the intact buffers remain usable. Valid owners run from 0 to cellCount -
    // 1: with 100 cells the last is 99 and the planted index is 105. The validator must report it
    // through indicesOk, not merely fail for some other reason.
    FlowfieldGpuBuffers corrupt = buffers;
    if (!corrupt.faceOwner.empty())
        corrupt.faceOwner[0] = corrupt.cellCount + 5;
    const FlowfieldGpuBufferValidation bad =
        validateFlowfieldGpuBuffers(corrupt, fx.mesh1, fx.connectivity1, r1.cellStates, r1.gamma);
    t.check("GPU buffer validation catches an invalid owner index", !bad.passed && !bad.indicesOk);
    t.info(QStringLiteral("gpu buffers: ") + buffers.message);

    const FlowfieldMetalPrimitiveResult conversion = flowfieldMetalConservedToPrimitive(r1.cellStates, r1.gamma);
    const size_t n = r1.cellStates.size();
    t.check("GPU conversion returns a primitive field sized to input",
            conversion.valid && conversion.rho.size() == n && conversion.ux.size() == n && conversion.ur.size() == n
                && conversion.p.size() == n);
    bool exact = conversion.rho.size() == n && n > 0;
    // The bounds are far below float32 precision, so the returned fields must be the
    // double-precision CPU values even when the GPU ran. The bound mixes absolute and relative
    // error: a pressure of 100000 may differ by about 0.0001. Density is held tighter because it
    // is copied, not computed.
    for (size_t c = 0; exact && c < n; ++c) {
        const EulerPrimitiveState w = conservedToPrimitive(r1.cellStates[c], r1.gamma);
        exact = std::fabs(conversion.rho[c] - w.rho) <= (1.0 + std::fabs(w.rho)) * 1e-12
                && std::fabs(conversion.ux[c] - w.ux) <= (1.0 + std::fabs(w.ux)) * 1e-9
                && std::fabs(conversion.ur[c] - w.ur) <= (1.0 + std::fabs(w.ur)) * 1e-9
                && std::fabs(conversion.p[c] - w.p) <= (1.0 + std::fabs(w.p)) * 1e-9;
    }
    t.check("GPU conversion CPU reference values are exact (authoritative)", exact);
    if (device)
        t.check("GPU conversion matches CPU within float32 tolerance",
                conversion.usedGpu && conversion.maxRelError < 2e-5
                    && conversion.message.contains(QLatin1String("verification")));
    else
        t.check("GPU conversion falls back to CPU when no device", !conversion.usedGpu);
    const EulerSolverResult metal = run(fx, EulerExecutionBackend::MetalGpu, fx.settings1.maxIterations);
    // The float32 march need not reproduce the density exactly, and 1% is allowed, but it must
    // stop for the same reason as the reference.
    t.check("Metal-selected solve converges like Serial CPU (float32-close, GPU flux accel)",
            metal.valid && metal.converged == r1.converged && metal.convergenceReason == r1.convergenceReason
                && maxRelativeDensityDifference(metal, r1, 1e-9) < 0.01);
    if (device)
        t.check("Metal-selected first-order solve uses the resident GPU march",
                metal.gpuResidentMarchUsed && metal.gpuSolveKernelsUsed && !metal.gpuInviscidAccelerationStatus.isEmpty());
    else
        t.check("Metal-selected solve is CPU-only when no device", !metal.gpuResidentMarchUsed && !metal.gpuSolveKernelsUsed);
    t.info(QStringLiteral("gpu conversion: usedGpu=%1 maxRel=%2 samples=%3")
               .arg(conversion.usedGpu ? 1 : 0)
               .arg(defaultNumber(conversion.maxRelError))
               .arg(n));
    bool eligible = true;
    bool close = true;
    // The numbers 0 to 4 are cast to FlowfieldField and stand for Mach number, pressure,
    // temperature, density and speed, as the expected values below spell out. Renumbering that
    // enum breaks these rows. With velocity components 300 and 400 and a sound speed of 250, field
    // 4 gives 500 and field 0 gives 2.
    for (int field = 0; field <= 4; ++field) {
        const FlowfieldMetalScalarResult s =
            flowfieldMetalScalarField(r1.cellStates, r1.gamma, r1.gasConstantJKgK, static_cast<FlowfieldField>(field));
        eligible = eligible && s.fieldSupported && s.values.size() == n;
        // The assignment to close does not combine with its old value. It works because the loop
        // condition stops at the first mismatch, and later fields then skip the loop, so a failure
        // is never overwritten.
        for (size_t c = 0; close && c < s.values.size() && c < n; ++c) {
            const EulerPrimitiveState w = conservedToPrimitive(r1.cellStates[c], r1.gamma);
            const double a = eulerSoundSpeed(w, r1.gamma);
            const double expected = field == 0   ? std::hypot(w.ux, w.ur) / a
                                    : field == 1 ? w.p
                                    : field == 2 ? eulerTemperature(w, r1.gasConstantJKgK)
                                    : field == 3 ? w.rho
                                                 : std::hypot(w.ux, w.ur);
            close = withinTolerance(s.values[c], expected, 1e-3);
        }
    }
    t.check("GPU scalar extraction: 5 basic fields eligible and sized", eligible);
    t.check("GPU scalar extraction matches CPU within display tolerance", close);
    // Field 6 lies outside the five supported ones. The kernel must return no values at all, so
    // that a caller can tell a declined field from a computed one.
    const FlowfieldMetalScalarResult declined =
        flowfieldMetalScalarField(r1.cellStates, r1.gamma, r1.gasConstantJKgK, static_cast<FlowfieldField>(6));
    t.check("GPU scalar extraction declines non-basic fields (CPU path)", declined.values.empty() && !declined.usedGpu);
    if (device) {
        const FlowfieldMetalScalarResult mach =
            flowfieldMetalScalarField(r1.cellStates, r1.gamma, r1.gasConstantJKgK, static_cast<FlowfieldField>(0));
        t.check("GPU scalar extraction runs on GPU when device present",
                mach.usedGpu && mach.maxRelError < 1e-3 && mach.message.contains(QLatin1String("GPU")));
        t.info(QStringLiteral("gpu field extraction: usedGpu=%1 maxRel=%2")
                   .arg(mach.usedGpu ? 1 : 0)
                   .arg(defaultNumber(mach.maxRelError)));
    }
    // The cell states stand in for a right-hand side here: the reduction just sums squares, so any
    // field of four components will do.
    std::vector<EulerConservedState> rhs = r1.cellStates;
    const FlowfieldMetalResidualResult reduction = flowfieldMetalResidualReduction(rhs);
    double sd = 0, sm = 0, se = 0;
    for (const EulerConservedState& q : rhs) {
        sd += q.rho * q.rho;
        sm += q.rhoUx * q.rhoUx + q.rhoUr * q.rhoUr;
        se += q.rhoE * q.rhoE;
    }
    // The kernel's own CPU sums are checked first, at 1e-9 against the sums above. The GPU sums
    // are then held against those at 1e-2, so agreement cannot rest on a wrong reference.
    t.check("GPU residual reduction CPU reference matches independent CPU sum",
            withinTolerance(reduction.cpuSums[0], sd, 1e-9) && withinTolerance(reduction.cpuSums[1], sm, 1e-9)
                && withinTolerance(reduction.cpuSums[2], se, 1e-9));
    if (device)
        t.check("GPU residual reduction matches CPU within float32 tolerance",
                reduction.usedGpu && withinTolerance(reduction.sums[0], reduction.cpuSums[0], 1e-2)
                    && withinTolerance(reduction.sums[1], reduction.cpuSums[1], 1e-2)
                    && withinTolerance(reduction.sums[2], reduction.cpuSums[2], 1e-2));
    else
        t.check("GPU residual reduction falls back to CPU when no device", !reduction.usedGpu);
    // Repeats the request made for metal with identical settings. The second solve in the same
    // process must end with the same classification and again run resident.
    const EulerSolverResult metalAgain = run(fx, EulerExecutionBackend::MetalGpu, fx.settings1.maxIterations);
    t.check("Metal-selected solve: convergence classification unchanged vs Serial CPU",
            metalAgain.valid && metalAgain.converged == r1.converged && metalAgain.convergenceReason == r1.convergenceReason);
    if (device)
        t.check("Metal-selected first-order solve uses the resident GPU march",
                metalAgain.gpuResidentMarchUsed && metalAgain.gpuSolveKernelsUsed);
    t.info(QStringLiteral("gpu residual reduction: usedGpu=%1 maxRel=%2 samples=%3")
               .arg(reduction.usedGpu ? 1 : 0)
               .arg(defaultNumber(reduction.maxRelError))
               .arg(rhs.size()));
    // The flux rows use a field stopped after five iterations. Near a steady state the fluxes of a
    // cell almost cancel, and a relative error against the small remainder would mostly measure
    // rounding.
    const EulerSolverResult serial5 = run(fx, EulerExecutionBackend::SerialCpu, 5);
    const FlowfieldMetalFluxPrototypeResult flux =
        flowfieldMetalInviscidFluxPrototype(serial5.cellStates, fx.connectivity1, serial5.gamma, true);
    t.check("inviscid flux prototype produced a CPU reference RHS sized to cells",
            flux.valid && flux.rhsRho.size() == serial5.cellStates.size());
    if (device)
        t.check("inviscid flux prototype: GPU interior RHS matches CPU within tolerance",
                flux.usedGpu && flux.maxRelError < 1e-2 && flux.message.contains(QLatin1String("PROTOTYPE")));
    else
        t.check("inviscid flux prototype falls back to CPU when no device", !flux.usedGpu);
    t.info(QStringLiteral("gpu flux prototype: usedGpu=%1 maxRel=%2").arg(flux.usedGpu ? 1 : 0).arg(defaultNumber(flux.maxRelError)));
    EulerSolverSettings contextSettings = fx.settings1;
    contextSettings.maxIterations = 5;
    // The context is tied to this mesh: connectivity, cell count and the axial and radial
    // dimensions must all come from fx.mesh1, and the states passed to it later must have the same
    // number of cells.
    FlowfieldMetalFluxContext* context = flowfieldMetalCreateFluxContext(
        fx.connectivity1, static_cast<int>(fx.mesh1.cells.size()), contextSettings, fx.mesh1.axialCells,
        fx.mesh1.radialCells, 0, nullptr, nullptr, nullptr);
    if (device)
        runFluxContextRows(t, fx, serial5, context);
    else
        t.check("G9: no Metal device -> context is null", context == nullptr);
    // Runs on both paths, after the last row that uses the context. Without a device it is handed
    // the null pointer checked just above.
    flowfieldMetalDestroyFluxContext(context);

    const EulerSolverResult metalSecond =
        run(fx, EulerExecutionBackend::MetalGpu, fx.settings1.maxIterations, EulerConvergenceMetric::RawRhsL2,
            EulerAccuracy::SecondOrderMuscl);
    // Same accuracy, metric and iteration cap as metalSecond, so the backend is the one difference
    // between the two fields.
    const EulerSolverResult serialSecond =
        run(fx, EulerExecutionBackend::SerialCpu, fx.settings1.maxIterations, EulerConvergenceMetric::RawRhsL2,
            EulerAccuracy::SecondOrderMuscl);
    t.check("Second-order inviscid Metal request runs on the resident Metal GPU (distance-aware, parity-gated)",
            metalSecond.valid && (!device || (metalSecond.executionSummary.gpuEligible && metalSecond.gpuResidentMarchUsed))
                && !mentionsSecondOrder(metalSecond)
                && metalSecond.executionSummary.solverOrder.contains(QLatin1String("second-order"))
                && metalSecond.reconstructionMethod.contains(QLatin1String("distance-aware")));
    double maxRho = 0.0, maxP = 0.0;
    // When this is false the loop is skipped and both maxima stay at 0, which would look like
    // perfect agreement. That is why the row below tests both before it tests the limits.
    const bool both = metalSecond.valid && serialSecond.valid && solutionIsPhysical(metalSecond)
                      && solutionIsPhysical(serialSecond) && metalSecond.cellStates.size() == serialSecond.cellStates.size();
    for (size_t c = 0; both && c < metalSecond.cellStates.size(); ++c) {
        const EulerPrimitiveState a = conservedToPrimitive(metalSecond.cellStates[c], metalSecond.gamma);
        const EulerPrimitiveState b = conservedToPrimitive(serialSecond.cellStates[c], serialSecond.gamma);
        // The differences are relative to the CPU field, with floors against tiny denominators. A
        // pressure of 100150 against 100000 gives 0.0015 and passes the 0.002 limit; 100250 gives
        // 0.0025 and fails.
        maxRho = std::max(maxRho, std::fabs(a.rho - b.rho) / std::max(std::fabs(b.rho), 1e-9));
        maxP = std::max(maxP, std::fabs(a.p - b.p) / std::max(std::fabs(b.p), 1.0));
    }
    t.info(QStringLiteral("second-order Metal vs Serial CPU field: maxRelRho=%1 maxRelP=%2")
               .arg(defaultNumber(maxRho), defaultNumber(maxP)));
    t.check("Second-order Metal-request field is float32-close to the CPU field", both && maxRho < 0.002 && maxP < 0.002);
    t.info(QStringLiteral("second-order inviscid Metal GPU parity (resident expected %1): resident=%2 maxRelRho=%3 maxRelP=%4 "
                          "gateMaxRel=%5")
               .arg(device ? 1 : 0)
               .arg(metalSecond.gpuResidentMarchUsed ? 1 : 0)
               .arg(defaultNumber(maxRho), defaultNumber(maxP), defaultNumber(metalSecond.inviscidFluxMaxRelError)));
    // Filled in the device branch only. The closing info line therefore recomputes the difference
    // from metal when there is no device, instead of printing this 0.
    double resident = 0.0;
    if (device) {
        const EulerSolverResult r6 = run(fx, EulerExecutionBackend::MetalGpu, fx.settings1.maxIterations);
        t.check("R6: first-order Metal solve uses the resident GPU march",
                r6.gpuResidentMarchUsed && r6.gpuInviscidAccelerationUsed && r6.gpuInviscidAccelerationIterations >= 1
                    && r6.gpuSolveKernelsUsed && r6.backendStatus.contains(QLatin1String("whole march")));
        resident = maxRelativeDensityDifference(r6, r1, 1e-9);
        t.check("R6: resident solve float32-close to Serial CPU; convergence unchanged",
                r6.valid && r6.converged == r1.converged && r6.convergenceReason == r1.convergenceReason && resident < 0.01
                    && std::fabs(r6.massImbalanceFraction - r1.massImbalanceFraction) < 0.01);
        t.check("G8: accelerated field stays physical (no negative rho/p/T)", solutionIsPhysical(r6));
        // The call to run leaves the verification settings as the fixture has them, so this row
        // depends on those giving a start-only schedule.
        t.check("R8: start-only resident verification passes",
                r6.gpuCheckSchedule.contains(QLatin1String("start-only")) && r6.gpuChecksDone >= 1
                    && r6.gpuFallbackCount == 0 && r6.gpuVerificationStatus.contains(QLatin1String("accepted")));
        // A cap of 128 with an interval of 64 leaves room for a check during the march. Requiring
        // two checks proves that at least one came after the one at the start.
        const EulerSolverResult periodic = runWith(fx, 128, 64, false, false);
        t.check("R8: periodic resident verification passes",
                periodic.gpuCheckSchedule.contains(QLatin1String("periodic")) && periodic.gpuChecksDone >= 2
                    && periodic.gpuStateMaxRelError < 0.05 && periodic.gpuFallbackCount == 0);
        // An interval of 0 with the final check switched on: the second required check has to come
        // from the end of the run, not from a periodic one.
        const EulerSolverResult finalRun = runWith(fx, 96, 0, true, false);
        t.check("R8: final resident verification passes",
                finalRun.gpuCheckSchedule.contains(QLatin1String("final")) && finalRun.gpuChecksDone >= 2
                    && finalRun.gpuFallbackCount == 0);
        // The mismatch is provoked by the setting, not by bad data. The solve must still deliver a
        // valid result from the CPU, count the fallback and name verification as its reason.
        const EulerSolverResult forced = runWith(fx, 64, 16, false, true);
        t.check("R8: forced resident verification mismatch falls back to CPU",
                forced.valid && !forced.gpuResidentMarchUsed && forced.gpuFallbackCount >= 1
                    && forced.gpuFallbackReason.contains(QLatin1String("verification"))
                    && forced.backendStatus.contains(QLatin1String("Metal")));
        // The CFL history must have as many entries as the density residual history. If 16 entries
        // of the rejected march stayed in front of 64 CPU entries, it would hold 80 against 64.
        const QJsonObject cfl = eulerSolverResultToJson(forced).value(QStringLiteral("cfl_history")).toObject();
        const qsizetype samples = static_cast<qsizetype>(forced.residualHistory.densityResidualHistory.size());
        // The default of -1 can never equal a history length, so a missing history_sample_count
        // fails the row even when the history is empty.
        t.check("R8: fallback clears rejected resident CFL history",
                static_cast<qsizetype>(forced.residualHistory.cflHistory.size()) == samples
                    && cfl.value(QStringLiteral("history_sample_count")).toInteger(-1) == samples);
    } else {
        t.check("G8: no Metal device -> CPU fallback, no acceleration", !metal.gpuInviscidAccelerationUsed);
    }
    t.info(QStringLiteral("g8 accel: used=%1 iters=%2 maxRelRho=%3 | second-order resident=%4")
               .arg(metal.gpuInviscidAccelerationUsed ? 1 : 0)
               .arg(metal.gpuInviscidAccelerationIterations)
               .arg(defaultNumber(device ? resident : maxRelativeDensityDifference(metal, r1, 1e-9)))
               .arg(metalSecond.gpuResidentMarchUsed ? 1 : 0));
    // The mesh with a plume is needed because the G11 rows exercise the farfield boundary
    // condition.
    FlowfieldMeshSettings plume;
    plume.includePlume = true;
    const FlowfieldMesh m3 = unlessOutOfMemory(generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, plume));
    const EulerConnectivity c3 = buildEulerConnectivity(m3);
    // Confirms that the mesh really has boundary faces labelled Farfield. Without this the G11
    // rows could pass without touching that boundary; it is required with and without a device.
    const bool farfield = std::any_of(c3.faces.begin(), c3.faces.end(), [](const EulerFace& f) {
        return f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Farfield;
    });
    EulerSolverSettings s3 = eulerSettingsFromQuasi1D(fx.reference);
    // Ambient pressure is taken from the last station of the quasi-1D reference, or 101325 Pa if
    // there are no stations, since back() on an empty list is undefined.
    s3.ambientPressurePa = fx.reference.stations.empty() ? 101325.0 : fx.reference.stations.back().pressurePa;
    s3.ambientTemperatureK = 288.15;
    // A context of its own, because the first was built for another mesh and is already destroyed.
    // It must be given the connectivity, cell count and dimensions of m3.
    FlowfieldMetalFluxContext* plumeContext = flowfieldMetalCreateFluxContext(
        c3, static_cast<int>(m3.cells.size()), s3, m3.axialCells, m3.radialCells, 0, nullptr, nullptr, nullptr);
    if (device) {
        t.check("G11: flux context supports plume/farfield boundary", plumeContext != nullptr && farfield);
        // The initial field is enough, as the row compares one flux evaluation and needs no
        // converged solution. Mesh and settings must be those the context was created with.
        const EulerSolverResult initialized = initializeEulerSolver(m3, fx.reference, s3);
        const FlowfieldMetalFluxStepResult step =
            flowfieldMetalFluxContextStep(plumeContext, initialized.cellStates, true, {}, {});
        t.check("G11: plume/farfield boundary flux matches CPU reference", step.usedGpu && step.maxRelError < 1e-2);
    } else {
        t.check("G11: no Metal device -> plume/farfield context is unavailable", plumeContext == nullptr && farfield);
    }
    // Must stay after both branches: the step above still uses the context, and no other code
    // releases it.
    flowfieldMetalDestroyFluxContext(plumeContext);
}

}  // namespace thlm
