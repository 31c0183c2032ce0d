/*
 * Fills the table of function pointers through which the solvers drive a device march without
 * depending on this layer. Entries whose signatures already fit point straight at the context
 * functions. The wrappers here fix arguments the solvers don't choose, chain several transfers
 * into one call, or copy a kernel's own result struct into a FlowfieldGpuAssistOutcome. They keep
 * no state of their own: what lasts between calls lives in the context, so a caller creates one
 * and uploads to it before marching. conversionCheck, reductionCheck and fluxCheck work on host
 * data and take no context.
 */
#include "flowfield/metal/metal_resident_ops.h"

#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_one_shot_kernels.h"
#include "flowfield/metal/metal_resident_step_batch.h"
#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/metal/metal_transient_ops.h"
#include "flowfield/metal/metal_transient_sa.h"
#include "flowfield/metal/metal_transient_ops_table.h"

namespace thlm {
namespace {

FlowfieldMetalFluxContext* createContext(const EulerConnectivity& connectivity, int cells,
                                         const EulerSolverSettings& settings, bool transient)
{
    // The transient choice travels as the integer 1 or 0. The two zeros and the three null
    // pointers are the same for every context made through this entry.
    return flowfieldMetalCreateFluxContext(connectivity, cells, settings, 0, 0, transient ? 1 : 0, nullptr, nullptr,
                                           nullptr);
}

// Runs one context step on u with the third argument true and keeps only the largest relative
// error. The error and the message are written before the return, so the message can be read after
// a false result too, while the error describes a device run only when the result is true.
bool checkFlux(FlowfieldMetalFluxContext* context, const std::vector<EulerConservedState>& u, double& maxRelError,
               QString& message)
{
    const FlowfieldMetalFluxStepResult r = flowfieldMetalFluxContextStep(context, u, true, {}, {});
    maxRelError = r.maxRelError;
    message = r.message;
    return r.usedGpu;
}

// The same step as checkFlux, with the root-mean-square relative error handed out as well, for
// callers that judge the whole field and not just its worst cell.
bool checkFluxErrors(FlowfieldMetalFluxContext* context, const std::vector<EulerConservedState>& u,
                     double& maxRelError, double& rmsRelError, QString& message)
{
    const FlowfieldMetalFluxStepResult r = flowfieldMetalFluxContextStep(context, u, true, {}, {});
    maxRelError = r.maxRelError;
    rmsRelError = r.rmsRelError;
    message = r.message;
    return r.usedGpu;
}

// Passes null for the turbulence sum, which leaves the three mean-flow sums as the only residual
// outputs.
bool marchBatch(FlowfieldMetalFluxContext* context, double cfl, int iterations, double& densitySum,
                double& momentumSum, double& energySum)
{
    return flowfieldMetalResidentMarchBatch(context, cfl, iterations, densitySum, momentumSum, energySum, nullptr);
}

// Shares its batch function with marchBatch; the address of turbulenceSum is the only difference,
// so a change to that function reaches both entries.
bool marchBatchTurbulent(FlowfieldMetalFluxContext* context, double cfl, int iterations, double& densitySum,
                         double& momentumSum, double& energySum, double& turbulenceSum)
{
    return flowfieldMetalResidentMarchBatch(context, cfl, iterations, densitySum, momentumSum, energySum,
                                            &turbulenceSum);
}

// The wall distance goes through the same upload as the Spalart-Allmaras start. The && chain stops
// at the first failure: if the k upload fails, omega is not sent and the new wall distances are
// already in place, so after false the caller must not march on these fields.
bool setSst(FlowfieldMetalFluxContext* context, const std::vector<double>& wallDistance, const std::vector<double>& k,
            const std::vector<double>& omega)
{
    return flowfieldMetalResidentSetSaWallDistance(context, wallDistance) && flowfieldMetalResidentUploadSstK(context, k)
           && flowfieldMetalResidentUploadSstOmega(context, omega);
}

// The steady Spalart-Allmaras start: the wall distances, then ν̃, with the clamp counters from zero.
bool setSa(FlowfieldMetalFluxContext* context, const std::vector<double>& wallDistance,
           const std::vector<double>& nuTilde)
{
    if (!flowfieldMetalResidentSetSaWallDistance(context, wallDistance)
        || !flowfieldMetalResidentUploadSa(context, nuTilde))
        return false;
    // Reached only when both uploads succeeded, so a failed start leaves the clamp counters as
    // they were.
    flowfieldMetalResidentResetTurbulenceClampCounts(context);
    return true;
}

// Fetches k, then omega, then the clamp totals, and stops at the first failure. After false some
// outputs may be new and others old, so use none of them.
bool downloadSst(FlowfieldMetalFluxContext* context, std::vector<double>& k, std::vector<double>& omega,
                 std::uint64_t& kClamps, std::uint64_t& omegaClamps)
{
    return flowfieldMetalResidentDownloadSstK(context, k) && flowfieldMetalResidentDownloadSstOmega(context, omega)
           && flowfieldMetalResidentTotalSstClampCounts(context, kClamps, omegaClamps);
}

// The flux pass has to come first because the reduction sums the residual that pass leaves on the
// device. If the flux fails, no reduction is tried. No update is requested here, so this measures
// the current state and does not advance it.
bool residualSums(FlowfieldMetalFluxContext* context, double& densitySum, double& momentumSum, double& energySum)
{
    return flowfieldMetalResidentFlux(context)
           && flowfieldMetalResidentResidual(context, densitySum, momentumSum, energySum);
}

// Copies the step's result into the solvers' outcome type, with usedGpu becoming ran. A caller
// must look at ran before taking the residual as the device's work.
void inviscidFluxStep(FlowfieldMetalFluxContext* context, const std::vector<EulerConservedState>& u, bool compare,
                      FlowfieldGpuAssistOutcome& out)
{
    // Not const, unlike the results in the check functions below, so that the residual and the
    // spectral sums can be moved out and not copied cell by cell.
    FlowfieldMetalFluxStepResult r = flowfieldMetalInviscidFluxStep(context, u, compare);
    // Resetting first keeps figures from an earlier call out of an outcome object that is used
    // again.
    out = FlowfieldGpuAssistOutcome{};
    out.ran = r.usedGpu;
    out.message = r.message;
    out.residual = std::move(r.residual);
    out.spectralSum = std::move(r.spectralSum);
    out.maxAbsError = r.maxAbsError;
    out.maxRelError = r.maxRelError;
    out.rmsRelError = r.rmsRelError;
    out.gpuMs = r.gpuMs;
    out.cpuMs = r.cpuMs;
}

// Only the error figures, timings and message are passed on; the primitive arrays in the result
// are dropped. Without a device the call still returns, with ran false and the no-device message.
void conversionCheck(const std::vector<EulerConservedState>& u, double gamma, FlowfieldGpuAssistOutcome& out)
{
    const FlowfieldMetalPrimitiveResult r = flowfieldMetalConservedToPrimitive(u, gamma);
    out = FlowfieldGpuAssistOutcome{};
    out.ran = r.usedGpu;
    out.message = r.message;
    out.maxAbsError = r.maxAbsError;
    out.maxRelError = r.maxRelError;
    out.gpuMs = r.gpuMs;
    out.cpuMs = r.cpuMs;
}

// The reduction result has no absolute error, so maxAbsError keeps the default it gets from the
// reset. The sums themselves are not passed on.
void reductionCheck(const std::vector<EulerConservedState>& residual, FlowfieldGpuAssistOutcome& out)
{
    const FlowfieldMetalResidualResult r = flowfieldMetalResidualReduction(residual);
    out = FlowfieldGpuAssistOutcome{};
    out.ran = r.usedGpu;
    out.message = r.message;
    out.maxRelError = r.maxRelError;
    out.gpuMs = r.gpuMs;
    out.cpuMs = r.cpuMs;
}

void fluxCheck(const std::vector<EulerConservedState>& u, const EulerConnectivity& connectivity, double gamma,
               FlowfieldGpuAssistOutcome& out)
{
    // The last argument asks for the CPU reference, which the error figures need as the other side
    // of the comparison.
    const FlowfieldMetalFluxPrototypeResult r = flowfieldMetalInviscidFluxPrototype(u, connectivity, gamma, true);
    out = FlowfieldGpuAssistOutcome{};
    out.ran = r.usedGpu;
    out.message = r.message;
    out.maxAbsError = r.maxAbsError;
    out.maxRelError = r.maxRelError;
    out.rmsRelError = r.rmsError;
    out.gpuMs = r.gpuMs;
    out.cpuMs = r.cpuMs;
}

// Every entry is assigned by name, so the order of the lines does not matter. A new operation has
// to be added both to the struct and here.
FlowfieldGpuResidentOps makeOps()
{
    FlowfieldGpuResidentOps ops;
    ops.create = createContext;
    ops.createWithGeometry = flowfieldMetalCreateFluxContextWithGeometry;
    ops.destroy = flowfieldMetalDestroyFluxContext;
    ops.setGeometry = flowfieldMetalResidentSetAreaPlanar;
    ops.setVolume = flowfieldMetalResidentSetCellVolume;
    ops.uploadU = flowfieldMetalResidentUploadU;
    ops.downloadU = flowfieldMetalResidentDownloadU;
    ops.checkFlux = checkFlux;
    ops.flux = flowfieldMetalResidentFlux;
    ops.stableDt = flowfieldMetalResidentTransientStableDt;
    ops.diagnostics = flowfieldMetalResidentTransientDiagnostics;
    ops.physicalUpdate = flowfieldMetalResidentTransientUpdate;
    // Stored as a pointer, so the transient table must live at least as long as this one.
    ops.transient = &flowfieldMetalTransientOps();
    ops.checkFluxErrors = checkFluxErrors;
    ops.marchBatch = marchBatch;
    // The general turbulence entry is the Spalart-Allmaras start; the two-equation model has its
    // own entry, setSst.
    ops.setTurbulence = setSa;
    ops.marchBatchTurbulent = marchBatchTurbulent;
    ops.downloadNuTilde = flowfieldMetalResidentDownloadNuTilde;
    ops.residualSums = residualSums;
    ops.setSst = setSst;
    ops.downloadSst = downloadSst;
    ops.downloadSstRhs = flowfieldMetalResidentDownloadSstRhs;
    ops.prepareStepBatch = flowfieldMetalResidentPrepareStepBatch;
    ops.marchStepBatch = flowfieldMetalResidentMarchStepBatch;
    ops.rewindStepBatch = flowfieldMetalResidentRewindStepBatch;
    ops.inviscidFluxStep = inviscidFluxStep;
    ops.conversionCheck = conversionCheck;
    ops.reductionCheck = reductionCheck;
    ops.fluxCheck = fluxCheck;
    ops.relaxPassiveScalar = flowfieldMetalRelaxPassiveScalar;
    return ops;
}

}  // namespace

// The table is built on the first call, and the language guarantees a single initialisation even
// when threads arrive together. Later calls return the same object, so callers may keep the
// reference.
const FlowfieldGpuResidentOps& flowfieldMetalResidentOps()
{
    static const FlowfieldGpuResidentOps ops = makeOps();
    return ops;
}

}  // namespace thlm
