// The steady march resident on the GPU: the conserved state stays in device buffers, batches of 16
// explicit pseudo-time iterations at the fixed CFL cap run per command, and only the residual sums
// come back per batch. The CPU stays the reference: a start-of-run flux comparison, a start state
// check, optional periodic and final state checks against a CPU reference march, and a physical
// check of the final field decide whether the GPU field is taken over. Any failure hands the march
// to the CPU, from the last GPU state a check confirmed.

#include "flowfield/euler/euler_boundary_integrals.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_reference_step.h"
#include "flowfield/euler/euler_resident_sst.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/turbulence/march_turbulence_stage.h"
#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/viscous_march.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// This is the upper limit of one command: the last batch is shorter when the cap is no multiple of
// 16. With a cap of 100 the march runs six batches of 16 and one of 4.
constexpr int kBatch = 16;
// NaN stands for "not evaluated yet". A comparison such as M < tau is false for it, so a measure
// that has no value cannot pass a convergence test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What the checks share during one march. verified, verifiedNuTilde and lastVerified describe the
// same moment and must change together, because a fallback restores the fields and restarts the
// CPU at that iteration count. The context and the operations are held by reference and must
// outlive this object.
struct ResidentRun {
    EulerSolveContext& ctx;
    const FlowfieldGpuResidentOps& ops;
    FlowfieldMetalFluxContext* gpu = nullptr;
    // These two are the inviscid values; runEulerResidentMarch sets wider ones for a viscous
    // march.
    double stateTolerance = 0.05;
    double residualTolerance = 0.2;
    std::vector<EulerConservedState> verified{};  // the state at the last passed check
    std::vector<double> verifiedNuTilde{};         // and its ν̃ (Spalart-Allmaras)
    int lastVerified = 0;
    // Cleared by recordGpuFallback. The batch loop stops on it, and after the loop it selects the
    // hand-over to the CPU.
    bool active = true;
    // Filled once per march with pointers into the solve context and into a local vector of
    // runEulerResidentMarch, so it is usable only during that call. Each user copies it and sets
    // the iteration count, and the ν̃ pointer if needed, on the copy.
    CpuReferenceStepInputs reference{};
};

// A fallback through a failed check: counted, stated, warned, and the CPU restarts from the last
// verified state.
void recordGpuFallback(ResidentRun& run, const QString& text)
{
    EulerSolverResult& r = run.ctx.result;
    ++r.gpuFallbackCount;
    r.gpuFallbackReason = text;
    r.backendFallbackReason = text;
    r.gpuInviscidAccelerationStatus = text;
    appendEulerWarning(r, text, false);
    // Before the start check has passed nothing is verified. The host state is then left as it is,
    // which is still the start state, because the march writes to it only here and at take-over.
    if (!run.verified.empty())
        run.ctx.march.U = run.verified;
    if (!run.verifiedNuTilde.empty())
        run.ctx.turbulence.nuTilde = run.verifiedNuTilde;
    // The restart iteration has to match the state restored above. If the last check passed at
    // iteration 224 and the one at 336 failed, the CPU starts with the field of 224 and counts
    // from 224.
    run.ctx.cpuStartIteration = run.lastVerified;
    run.active = false;
}

// A fallback before or after the checks: counted and stated; the CPU starts from the beginning.
void recordPlainFallback(EulerSolverResult& r, const QString& text)
{
    // Unlike recordGpuFallback this touches neither the host state nor the CPU start iteration,
    // and it adds no warning. The host state still holds the start field at each place it is
    // called from.
    ++r.gpuFallbackCount;
    r.gpuFallbackReason = text;
    r.backendFallbackReason = text;
    r.gpuInviscidAccelerationStatus = text;
}

// Density, pressure and temperature of one cell, the three values a GPU and a CPU state are
// compared in. physical stays false until all of them have been tested.
struct PairValues {
    bool physical = false;
    double rho = 0.0, p = 0.0, t = 0.0;
};

// Pressure is the internal energy times gamma - 1. With gamma 1.4, density 1, axial momentum 100
// and total energy 255000, the kinetic part is 5000 and p = 0.4 * 250000 = 100000; a gas constant
// of 287 then gives a temperature of about 348.
PairValues cellValues(const EulerConservedState& u, double gamma, double gas)
{
    PairValues v;
    // A zero density would divide by zero here; the velocities become 0 instead, and the density
    // test below still marks the cell as non-physical.
    const double ux = u.rho != 0.0 ? u.rhoUx / u.rho : 0.0;
    const double ur = u.rho != 0.0 ? u.rhoUr / u.rho : 0.0;
    v.rho = u.rho;
    v.p = (gamma - 1.0) * (u.rhoE - 0.5 * u.rho * (ux * ux + ur * ur));
    // A gas constant or density that is not positive gives a temperature of 0, which fails the
    // test below. Without a valid gas constant every cell therefore counts as non-physical.
    v.t = (gas > 0.0 && u.rho > 0.0) ? v.p / (gas * u.rho) : 0.0;
    v.physical = std::isfinite(v.rho) && v.rho > 0.0 && std::isfinite(v.p) && v.p > 0.0 && std::isfinite(ux)
                 && std::isfinite(ur) && std::isfinite(v.t) && v.t > 0.0;
    return v;
}

// ν̃ compared relative to the field's largest value (it spans decades, and is 0 near walls).
double nuTildeMaxRel(const std::vector<double>& gpu, const std::vector<double>& cpu)
{
    // Fields of different length cannot be compared cell by cell. They count as a full difference
    // of 1.0, while two empty fields agree.
    if (gpu.size() != cpu.size())
        return gpu.empty() && cpu.empty() ? 0.0 : 1.0;
    // The tiny start value keeps the division defined for a CPU field that is zero everywhere.
    // With CPU values 0, 2e-4, 1e-3 and GPU values 1e-6, 2.1e-4, 1e-3 the worst difference is 1e-5
    // and the scale 1e-3, so the result is 0.01.
    double scale = 1e-300, worst = 0.0;
    for (size_t i = 0; i < cpu.size(); ++i) {
        scale = std::max(scale, std::fabs(cpu[i]));
        // A NaN difference would be dropped by std::max, which keeps its first argument when the
        // comparison is false. The huge substitute makes a non-finite GPU value show up in the
        // result.
        worst = std::max(worst, std::isfinite(gpu[i]) ? std::fabs(gpu[i] - cpu[i]) : 1e300);
    }
    return worst / scale;
}

// Passes only if the sizes match, no cell is non-physical on either side, and the worst relative
// state error and, if asked for, the worst residual error are within their tolerances. On failure
// it records the fallback itself, so callers only have to return. The error figures in the result
// are maxima over all checks of the run, not those of the latest one.
bool verifyGpuStateAgainstCpu(ResidentRun& run, const QString& label, const std::vector<EulerConservedState>& gpu,
                              const std::vector<EulerConservedState>& cpu, bool compareResiduals,
                              const double gpuSums[3], const double cpuSums[3])
{
    EulerSolverResult& r = run.ctx.result;
    const EulerSolverSettings& s = run.ctx.settings;
    double maxAbs = 0.0, maxRel = 0.0, residualRel = 0.0;
    int nonPhysical = 0;
    // An empty or mismatched download skips the comparison, leaving the errors at 0; the verdict
    // below therefore has to test this flag too.
    const bool sized = !gpu.empty() && gpu.size() == cpu.size();
    if (sized) {
        for (size_t i = 0; i < gpu.size(); ++i) {
            const PairValues g = cellValues(gpu[i], s.gamma, s.gasConstantJKgK);
            const PairValues c = cellValues(cpu[i], s.gamma, s.gasConstantJKgK);
            // One such cell is enough to fail the check. It is left out of the error maxima
            // because its pressure or temperature may be NaN or meaningless.
            if (!g.physical || !c.physical) {
                ++nonPhysical;
                continue;
            }
            const double dr = std::fabs(g.rho - c.rho), dp = std::fabs(g.p - c.p), dt = std::fabs(g.t - c.t);
            maxAbs = std::max({maxAbs, dr, dp, dt});
            // The floors keep a near-vacuum cell from blowing up the relative error. A GPU
            // pressure of 103000 against 100000 gives 0.03, which passes a tolerance of 0.05.
            maxRel = std::max({maxRel, dr / std::max(c.rho, 1e-9), dp / std::max(c.p, 1.0), dt / std::max(c.t, 1.0)});
        }
        // The sums are sums of squares, so the tolerance is looser than it reads for the residual
        // norm itself: a sum 20 % too high is a norm only about 9.5 % too high.
        if (compareResiduals)
            for (int k = 0; k < 3; ++k)
                residualRel = std::max(residualRel, std::fabs(gpuSums[k] - cpuSums[k]) / std::max(std::fabs(cpuSums[k]), 1e-300));
    }
    // The setting drives the fallback path on purpose: 1.0 exceeds both the inviscid and the
    // viscous state tolerance. The start check is exempt, so the forced failure comes when a
    // verified state already exists.
    if (s.forceGpuCheckFailure && label != QLatin1String("start"))
        maxRel = std::max(maxRel, 1.0);
    // Counted whether or not the check passes, the start check included. The march compares this
    // count with the sample limit before each periodic and final check.
    ++r.gpuChecksDone;
    r.gpuStateMaxAbsError = std::max(r.gpuStateMaxAbsError, maxAbs);
    r.gpuStateMaxRelError = std::max(r.gpuStateMaxRelError, maxRel);
    r.gpuResidualMaxRelError = std::max(r.gpuResidualMaxRelError, residualRel);
    if (nonPhysical > 0)
        r.gpuChecksAllPhysical = false;
    const bool pass = sized && nonPhysical == 0 && maxRel <= run.stateTolerance
                      && (!compareResiduals || residualRel <= run.residualTolerance);
    // Runs before any change to lastVerified, so the text names the iteration the CPU really
    // restarts from.
    if (!pass)
        recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU GPU %1 verification failed (state max rel %2, residual "
                                                           "max rel %3; tolerances %4 / %5). Restarting the CPU from "
                                                           "iteration %6, the last GPU state that passed the check.")
                                                .arg(label, sciText(maxRel, 2), sciText(residualRel, 2),
                                                     sciText(run.stateTolerance, 2), sciText(run.residualTolerance, 2))
                                                .arg(run.lastVerified)));
    return pass;
}

// The ν̃ check of a periodic or final verification, after the mean-flow check passed.
bool verifyGpuSaField(ResidentRun& run, const QString& label, const std::vector<double>& gpu,
                      const std::vector<double>& cpu)
{
    constexpr double kTolerance = 0.05;
    // An empty field is refused here, although nuTildeMaxRel would take two empty fields as equal.
    if (gpu.empty() || gpu.size() != cpu.size()) {
        recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU %1 SA nu_tilde verification size mismatch.").arg(label)));
        return false;
    }
    // Zero is accepted, since ν̃ vanishes at walls; a negative or non-finite value in one cell
    // ends the check before any comparison.
    for (double v : gpu)
        if (!std::isfinite(v) || v < 0.0) {
            recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU %1 SA nu_tilde field is non-physical (non-finite "
                                                               "or negative).")
                                                    .arg(label)));
            return false;
        }
    // The forced value lies far above the tolerance, so the setting exercises the ν̃ fallback even
    // when the fields agree.
    const double difference = run.ctx.settings.forceGpuSaCheckFailure ? 1000.0 : nuTildeMaxRel(gpu, cpu);
    if (difference <= kTolerance)
        return true;
    recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU %1 SA nu_tilde field differs from the CPU (field-scale %2 > "
                                                       "tol %3). Restarting the CPU from iteration %4, the last GPU "
                                                       "state that passed the check.")
                                            .arg(label, sciText(difference, 2), sciText(kTolerance, 2))
                                            .arg(run.lastVerified)));
    return false;
}

// Copies the device state to the host and counts the copy for the status text. On false the vector
// may have been changed and must not be used.
bool downloadState(ResidentRun& run, std::vector<EulerConservedState>& u)
{
    if (!run.ops.downloadU(run.gpu, u) || u.size() != static_cast<size_t>(run.ctx.march.cells))
        return false;
    ++run.ctx.result.gpuFullFieldDownloads;
    return true;
}

// The CPU reference advanced from the last verified state to `it`, then the check with `label`.
// False ends the GPU march (the check has recorded its fallback).
bool checkAgainstReference(ResidentRun& run, const QString& label, int it, const double batchSums[3],
                           std::vector<EulerConservedState>& gpu)
{
    // The GPU field is fetched first, then the CPU repeats the same iterations from the last
    // verified state, and the two are compared. Each interval is thus tested on its own:
    // differences from before the last passed check are not held against the GPU again.
    if (!downloadState(run, gpu)) {
        recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU %1 verification download failed.")
                                                .arg(label == QLatin1String("final") ? QStringLiteral("final-state")
                                                                                      : label)));
        return false;
    }
    std::vector<double> gpuNuTilde;
    // The clamp totals are not asked for here; they are read once, at take-over.
    if (run.ctx.saActive && !run.ops.downloadNuTilde(run.gpu, gpuNuTilde, nullptr, nullptr)) {
        recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU %1 SA verification download failed.").arg(label)));
        return false;
    }
    // This is 0 when the final check follows a passed check at the same iteration. The reference
    // then does no iteration and has no residual sums, which is why the residual comparison is
    // made only for steps > 0.
    const int steps = it - run.lastVerified;
    // The reference advances copies in place. run.verified and run.verifiedNuTilde have to stay
    // intact, because a failed check restores the CPU march from them.
    std::vector<EulerConservedState> cpu = run.verified;
    std::vector<double> cpuNuTilde = run.verifiedNuTilde;
    CpuReferenceStepInputs in = run.reference;
    in.iterations = steps;
    if (run.ctx.saActive)
        in.nuTilde = &cpuNuTilde;
    const CpuReferenceStepResult step = advanceCpuReferenceStep(cpu, in);
    // A reference that leaves the physical range says nothing about the GPU field, but without it
    // the field cannot be confirmed, so it counts as a failed check.
    if (!step.ok) {
        recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU %1 CPU reference could not be advanced (%2).")
                                                .arg(label, step.message)));
        return false;
    }
    const double cpuSums[3] = {step.sumSqDensity, step.sumSqMomentum, step.sumSqEnergy};
    if (!verifyGpuStateAgainstCpu(run, label, gpu, cpu, steps > 0, batchSums, cpuSums))
        return false;
    if (run.ctx.saActive && !verifyGpuSaField(run, label, gpuNuTilde, cpuNuTilde))
        return false;
    // Reached only after both checks have passed. The GPU field, not the CPU one, becomes the new
    // base, so the next reference starts from exactly what the device holds. The state is copied
    // because the caller goes on using it; the local ν̃ can be moved.
    run.verified = gpu;
    run.verifiedNuTilde = std::move(gpuNuTilde);
    run.lastVerified = it;
    return true;
}

// Where inside a step batch the CPU march would have stopped: at the first step whose normalised
// density residual meets the tolerance (keeping that step's update), or whose stagnation test ends
// the march (before that step's update). The bests are kept step by step, as the CPU march keeps
// them, so that both marches see the same window. With a plume domain the mass-balance hold needs the
// state of that step, so the batch's end decides convergence there.
struct StepStop {
    // The index is counted within the batch, from 0, not from the start of the march.
    int step = -1;  // -1: the batch runs through
    bool stagnation = false;
};

// sums holds three values per step in the order density, momentum, energy, so step k starts at 3k.
// For 100 cells a density sum of 0.04 gives a norm of 0.02, and with a normaliser of 2 a
// normalised residual of 0.01. The function only reads the sums; the caller brings the device back
// to the stopping step.
StepStop scanStepBatch(const std::vector<double>& sums, int firstIteration, const EulerResidualNormalisers& nz,
                       double cells, const EulerMarchParameters& p, EulerMarchOutcome& o, EulerSolverResult& r)
{
    StepStop stop;
    const int steps = static_cast<int>(sums.size() / 3);
    for (int k = 0; k < steps; ++k) {
        const int i = firstIteration + k;
        const double* x = &sums[3 * static_cast<std::size_t>(k)];
        const double rhoN = std::sqrt(x[0] / cells) / nz.density;
        const double totalN = std::sqrt((x[0] + x[1] + x[2]) / cells) / nz.total;
        // The stop is still unset here, so the caller takes the batch as run through and looks at
        // its last step.
        if (!std::isfinite(rhoN) || !std::isfinite(totalN))
            return stop;  // the batch's own test ends the march
        // The index is that of the iteration itself, counted from 0. The batch path records it - 1
        // for the same reason, so that window lengths mean the same on both paths.
        updateEulerBest(o.measure, rhoN, i, p.improvementFactor);
        updateEulerBest(o.density, rhoN, i, p.improvementFactor);
        updateEulerBest(o.total, totalN, i, p.improvementFactor);
        if (rhoN < p.tolerance) {
            if (!p.plumeDomain && !p.ransFullConvergence) {
                stop.step = k;
                return stop;
            }
            // With a plume domain or the full RANS test the tolerance alone does not end the march
            // here. The stagnation test is skipped too, as a residual that meets its tolerance is
            // not stagnating.
            continue;
        }
        // Stagnation means no new density best for a whole window. With a window of 5000 and the
        // best at iteration 1200 it sets in at 6200. A residual already below the near-tolerance
        // floor is allowed to go on, if that floor is set.
        const bool stagnates = o.density.set && i - o.density.iteration >= p.window
                               && !(p.nearToleranceFloor > 0.0 && rhoN < p.nearToleranceFloor);
        // The response decides whether stagnation ends the march: on false the scan simply
        // continues. It gets i + 1, the iteration count including this step, which is also what
        // the march reports after such a stop.
        if (stagnates && respondToEulerStagnation(p, o, r, i + 1)) {
            stop.step = k;
            stop.stagnation = true;
            return stop;
        }
    }
    return stop;
}

// Stops at the first bad cell. An empty field passes, so the caller has to test the size first.
bool fieldPhysical(const std::vector<EulerConservedState>& u, double gamma)
{
    for (const EulerConservedState& s : u) {
        const EulerPrimitiveState w = conservedToPrimitive(s, gamma);
        if (!(std::isfinite(w.rho) && w.rho > 0.0 && std::isfinite(w.p) && w.p > 0.0 && std::isfinite(w.ux)
              && std::isfinite(w.ur)))
            return false;
    }
    return true;
}

}  // namespace

// Returns true only when the GPU field has been taken over into the context; on false the CPU has
// to march. The order is: context and uploads, flux comparison, start check, batches with their
// checks and convergence tests, final check, download and validation, and only then writes to the
// host fields. A fallback after a failed check leaves the last verified state as the CPU's start,
// other early exits leave the start state.
bool runEulerResidentMarch(EulerSolveContext& ctx, EulerFanOut& fan)
{
    if (!ctx.residentGatePassed || ctx.residentOps == nullptr)
        return false;
    const FlowfieldGpuResidentOps& ops = *ctx.residentOps;
    EulerSolverResult& r = ctx.result;
    EulerResidualHistory& h = r.residualHistory;
    EulerMarchState& m = ctx.march;
    const EulerMarchParameters& p = ctx.params;
    EulerMarchOutcome& o = ctx.outcome;
    const EulerSolverSettings& s = ctx.settings;
    const int cells = m.cells;
    const double C = p.cfl;
    const int N = p.iterationCap;
    const double tau = p.tolerance;
    // At least 1, so that the norms stay defined for an empty mesh.
    const double n = static_cast<double>(std::max(cells, 1));
    auto rms = [n](double sum) { return std::sqrt(sum / n); };

    // 1. Context and uploads.
    // The viscous face-normal correction in the single-precision form both the context and the CPU
    // reference march take.
    std::vector<float> faceCorrection;
    // The correction is used only if there is one geometry entry per face. Otherwise the vector
    // stays empty, which both the context and the reference march take as "no correction".
    if (ctx.viscousActive && ctx.viscous.faceViscGeom.size() == ctx.connectivity.faces.size()) {
        faceCorrection.reserve(3 * ctx.viscous.faceViscGeom.size());
        for (const FaceViscGeom& g : ctx.viscous.faceViscGeom) {
            faceCorrection.push_back(static_cast<float>(g.ex));
            faceCorrection.push_back(static_cast<float>(g.er));
            faceCorrection.push_back(static_cast<float>(g.invD));
        }
    }
    FlowfieldMetalFluxContext* made = nullptr;
    // The plain context serves only a first-order march without a correction. Everything else
    // needs the geometry variant; if the backend does not offer it, the pointer stays null and the
    // test below ends the attempt.
    if (!ctx.secondOrder && faceCorrection.empty())
        made = ops.create(ctx.connectivity, cells, s, false);
    else if (ops.createWithGeometry != nullptr)
        made = ops.createWithGeometry(ctx.connectivity, cells, s, ctx.recon.axialCells, ctx.recon.radialCells,
                                      ctx.recon.reconDistF, ctx.recon.faceReconTF, faceCorrection, false);
    // The context outlives this march: a CPU march that takes over may still use it for its fluxes.
    ctx.gpuContext.ops = &ops;
    ctx.gpuContext.context = made;
    FlowfieldMetalFluxContext* const context = made;
    if (context == nullptr) {
        // A reason that was recorded earlier is kept, since it says more than this general text.
        if (r.gpuInviscidAccelerationStatus.isEmpty()) {
            const QString text = eulerGpuFallbackText(QStringLiteral("GPU flux context could not be created."));
            r.gpuInviscidAccelerationStatus = text;
            r.backendFallbackReason = text;
        }
        return false;
    }
    ctx.residentContextMade = true;
    ResidentRun run{ctx, ops, context};
    // Both tolerances widen for a viscous march, the state from 5 % to 10 % and the residual sums
    // from 20 % to 30 %.
    run.stateTolerance = ctx.viscousActive ? 0.1 : 0.05;
    run.residualTolerance = ctx.viscousActive ? 0.3 : 0.2;
    // The reference march reads the same arrays the device was given. They must not be changed or
    // resized until the march has ended.
    run.reference.connectivity = &ctx.connectivity;
    run.reference.settings = &ctx.settings;
    run.reference.areaPlanar = &m.areaPlanar;
    run.reference.cellVolume = &m.cellVolume;
    run.reference.cellRadius = &m.cellRadius;
    run.reference.axialCells = ctx.recon.axialCells;
    run.reference.radialCells = ctx.recon.radialCells;
    run.reference.cfl = C;
    // A null pointer tells the reference march to do without the correction. Pointing to the local
    // vector is valid because every check runs inside this function.
    if (!faceCorrection.empty())
        run.reference.faceCorrection = &faceCorrection;
    // Left null for first order; these are the single-precision arrays the GPU context received,
    // so both marches reconstruct from the same geometry.
    if (ctx.secondOrder) {
        run.reference.reconDist = &ctx.recon.reconDistF;
        run.reference.faceReconT = &ctx.recon.faceReconTF;
    }
    if (!ops.setGeometry(context, m.areaPlanar, m.cellRadius)) {
        // Without a transported turbulence model nothing is recorded: the CPU march simply runs.
        return false;
    }
    if (ctx.sstActive) {
        // All three operations are required up front, because the later downloads of k, ω and
        // their right-hand sides call them without another null test.
        if (ops.setSst == nullptr || ops.downloadSst == nullptr || ops.downloadSstRhs == nullptr
            || !ops.setSst(context, ctx.turbulence.wallDistance, ctx.turbulence.k, ctx.turbulence.omega)) {
            recordPlainFallback(r, eulerGpuFallbackText(QStringLiteral("k-omega SST geometry/state upload to the GPU failed "
                                                               "(wall distance or k/omega buffer unavailable).")));
            return false;
        }
    }
    // 2. SST normalisers: the CPU step on the initial state, as the CPU march's first iteration.
    double sstNormaliser[2] = {1.0, 1.0};
    if (ctx.sstActive) {
        std::vector<double> probeMuT;
        // The eddy viscosity the probe writes is not used here; only its residual sums are. The
        // floor in the normalisers keeps the later division defined when a start residual is zero.
        const MarchTurbulenceStep probe = residentSstProbe(ctx, m.U, probeMuT);
        for (int k = 0; k < 2; ++k)
            sstNormaliser[k] = std::max(std::sqrt(probe.residualSquareSum[k] / n), 1e-300);
    }
    if (ctx.saActive) {
        run.reference.wallDistance = &ctx.turbulence.wallDistance;
        // As with SST, the batch and download operations are demanded here so that the loop and
        // the checks may call them without testing. The upload comes last in the condition and
        // runs only if the others hold.
        if (ops.setTurbulence == nullptr || ops.marchBatchTurbulent == nullptr || ops.downloadNuTilde == nullptr
            || !ops.setTurbulence(context, ctx.turbulence.wallDistance, ctx.turbulence.nuTilde)) {
            recordPlainFallback(r, eulerGpuFallbackText(QStringLiteral("the Spalart-Allmaras fields could not be placed on the "
                                                               "GPU.")));
            return false;
        }
    }

    // 3. Start-of-run flux comparison, then the state upload.
    const double fluxTolerance = ctx.viscousActive ? (ctx.secondOrder ? 0.1 : 0.05) : (ctx.secondOrder ? 0.05 : 0.01);
    double fluxMax = 0.0, fluxRms = 0.0;
    QString fluxMessage;
    const bool stepped = ops.checkFluxErrors != nullptr
                         && ops.checkFluxErrors(context, m.U, fluxMax, fluxRms, fluxMessage);
    // The worst-cell error keeps the largest value seen so far, while the RMS error is that of
    // this comparison.
    r.inviscidFluxMaxRelError = std::max(r.inviscidFluxMaxRelError, fluxMax);
    r.inviscidFluxRmsRelError = fluxRms;
    QString startReason;
    // For SST the field RMS decides and the worst cell only has a wide ceiling: an RMS of 0.003
    // with a worst cell of 0.2 passes, although 0.2 would fail every worst-cell tolerance used
    // without SST.
    constexpr double kSstRms = 0.005, kSstCeiling = 0.5;
    // The first failing condition gives the reason. The tests are written as "not within
    // tolerance", so a NaN error fails as well. Without SST a worst cell of 0.03 passes an
    // inviscid second-order march (0.05) but not a first-order one (0.01). The state upload is the
    // last condition and so happens only after the fluxes have been accepted.
    if (!stepped)
        startReason = fluxMessage.isEmpty() ? QStringLiteral("GPU flux kernel unavailable") : fluxMessage;
    else if (ctx.sstActive && !(fluxRms <= kSstRms && fluxMax <= kSstCeiling))
        startReason = QStringLiteral("start-of-run GPU flux differs from the CPU beyond tolerance (field RMS rel %1 vs "
                                     "tol %2; worst-cell max rel %3 vs ceiling %4)")
                          .arg(sciText(fluxRms, 2), sciText(kSstRms, 2), sciText(fluxMax, 2), sciText(kSstCeiling, 2));
    else if (!ctx.sstActive && !(fluxMax <= fluxTolerance))
        startReason = QStringLiteral("start-of-run GPU flux differs from the CPU beyond tolerance (worst-cell max rel "
                                     "%1 vs tol %2; field RMS rel %3)")
                          .arg(sciText(fluxMax, 2), sciText(fluxTolerance, 2), sciText(fluxRms, 2));
    else if (!ops.uploadU(context, m.U))
        startReason = QStringLiteral("state/geometry upload to the GPU failed");
    if (!startReason.isEmpty()) {
        // A step's own message may already end in a full stop.
        if (!startReason.endsWith(QLatin1Char('.')))
            startReason += QLatin1Char('.');
        recordPlainFallback(r, eulerGpuFallbackText(startReason));
        return false;
    }
    r.gpuSolveKernelsUsed = true;

    // 4. Start state check.
    const auto marchStart = std::chrono::steady_clock::now();
    std::vector<EulerConservedState> gpu;
    // Reads back the state just uploaded, before any iteration, and compares it with the host
    // state. Residuals are not compared because no iteration has produced any, hence the zero
    // sums.
    if (!downloadState(run, gpu)) {
        recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU start-state verification download failed.")));
        return false;
    }
    const double none[3] = {0.0, 0.0, 0.0};
    if (!verifyGpuStateAgainstCpu(run, QStringLiteral("start"), gpu, m.U, false, none, none))
        return false;
    // From here on a failed check restores this copy instead of leaving the host state alone.
    run.verified = gpu;
    // The host field is taken without a download; it is the one that was uploaded by
    // setTurbulence.
    if (ctx.saActive)
        run.verifiedNuTilde = ctx.turbulence.nuTilde;
    run.lastVerified = 0;

    // 5. Batch loop.
    h.densityResidualHistory.clear();
    h.momentumResidualHistory.clear();
    h.energyResidualHistory.clear();
    h.totalResidualHistory.clear();
    h.smoothedDensityHistory.clear();
    h.cflHistory.clear();
    h.iterationHistory.clear();
    // Clearing this also clears its set flag. The normalisers are then filled once, by the first
    // source that has them: the start residual below, the first step of the first step batch, or
    // the end of the first batch.
    ctx.normalisers = {};
    // The residuals are normalised by those of the start state, the CPU march's first iteration, so
    // that a tolerance asks the same convergence of both marches. (The first batch ends 16
    // iterations in, where the residual may already be several times smaller or larger.)
    double startSums[3] = {0.0, 0.0, 0.0};
    if (ops.residualSums != nullptr && ops.residualSums(context, startSums[0], startSums[1], startSums[2])
        && std::isfinite(startSums[0] + startSums[1] + startSums[2])) {
        EulerResidualNormalisers& nz = ctx.normalisers;
        const double total = startSums[0] + startSums[1] + startSums[2];
        // A sum of 400 over 100 cells gives a normaliser of 2. A component without any residual
        // gets 1.0, so that its later values are divided by something other than zero.
        nz.density = startSums[0] / n > 0.0 ? rms(startSums[0]) : 1.0;
        nz.momentum = startSums[1] / n > 0.0 ? rms(startSums[1]) : 1.0;
        nz.energy = startSums[2] / n > 0.0 ? rms(startSums[2]) : 1.0;
        nz.total = total / n > 0.0 ? rms(total) : 1.0;
        nz.set = true;
        // The initialiser is positional, with the total in seventh place; a change in the order of
        // the fields would silently move the values.
        h.rawInitialL2 = {nz.density, nz.momentum, nz.energy, 0.0, 0.0, 0.0, nz.total, 0.0, 0.0};
    }
    // The ν̃ residual is normalised by that of the start state too, the CPU march's first, so that the
    // RANS test asks the same of both marches.
    if (ctx.saActive && ctx.turbulenceRecords.model != nullptr) {
        const MarchTurbulenceStep probe = residentSaProbe(ctx, m.U);
        const double first = std::sqrt(probe.residualSquareSum[0] / n);
        MarchTurbulenceRecords& rec = ctx.turbulenceRecords;
        // A failed probe or a zero residual leaves the normaliser unset here instead of storing a
        // value that cannot be divided by.
        if (probe.ok && std::isfinite(first) && first > 0.0) {
            rec.normaliser[0] = first;
            rec.normaliserSet = true;
            h.rawInitialL2.turbulence = first;
        }
    }
    o.cflCurrent = C;
    const bool stateScaled = p.metric == EulerConvergenceMetric::StateScaledUpdate;
    int it = 0;
    // The start value makes the interval tests true right after the first batch: 16 - (-256) =
    // 272. The next state evaluation then comes at 272, the first batch end more than 255
    // iterations after 16.
    int lastEvaluation = -256;
    int lastMassCheck = -256;
    int lastSstCheck = -256;
    double sstT = kNaN;
    bool nonFinite = false;
    bool kernelFailed = false;
    bool updateEvaluated = false;
    double M = kNaN;
    double batchSums[3] = {0.0, 0.0, 0.0};
    EulerOutletMonitors monitors{kNaN, kNaN, kNaN, kNaN};
    std::vector<EulerConservedState> lastDownload;
    // Names the iteration lastDownload belongs to. The periodic check, the update norm, the mass
    // check and the take-over share one copy through it; whoever downloads has to set it, or an
    // old field would be taken for the present one.
    int lastDownloadIteration = -1;
    // The mean flow alone, stopped on its density residual: the batches keep every step's residual,
    // so the march stops at the iteration where the CPU march stops, not at the end of the batch.
    const bool stepMode = !ctx.saActive && !ctx.sstActive && !stateScaled && ops.prepareStepBatch != nullptr
                          && ops.marchStepBatch != nullptr && ops.rewindStepBatch != nullptr
                          && ops.prepareStepBatch(context);
    bool stagnationStop = false;  // the state stands before the update of the stopping iteration
    std::vector<double> stepSums;
    while (it < N && run.active) {
        int batch = std::min(N - it, kBatch);
        double d = 0.0, mo = 0.0, e = 0.0, turbulenceSum = 0.0;
        bool ran = false;
        // Stays NaN when the batch keeps no update, which the code further down uses to leave the
        // earlier sums in place.
        double lastUpdateSums[3] = {kNaN, kNaN, kNaN};
        // Step mode holds only for a mean flow tested on its density residual, and only if the
        // backend could prepare it; prepareStepBatch is called last, after the operations are
        // known to exist.
        if (stepMode) {
            ran = ops.marchStepBatch(context, C, batch, stepSums);
            if (ran) {
                EulerResidualNormalisers& nz = ctx.normalisers;
                // Needed when the start residual could not be read before the loop.
                if (!nz.set) {
                    // The first step's residual is the start state's, the CPU march's first.
                    const double* x = stepSums.data();
                    nz.density = x[0] / n > 0.0 ? rms(x[0]) : 1.0;
                    nz.momentum = x[1] / n > 0.0 ? rms(x[1]) : 1.0;
                    nz.energy = x[2] / n > 0.0 ? rms(x[2]) : 1.0;
                    nz.total = (x[0] + x[1] + x[2]) / n > 0.0 ? rms(x[0] + x[1] + x[2]) : 1.0;
                    nz.set = true;
                    h.rawInitialL2 = {nz.density, nz.momentum, nz.energy, 0.0, 0.0, 0.0, nz.total, 0.0, 0.0};
                }
                const StepStop stop = scanStepBatch(stepSums, it, nz, n, p, o, r);
                // The step whose residual is reported: the stopping step, or the last one of a
                // batch that ran through.
                const int last = stop.step >= 0 ? stop.step : batch - 1;
                if (stop.step >= 0) {
                    // If step 5 meets the tolerance, its update stays and 6 updates are kept. If
                    // step 5 stagnates, its update is dropped and the 5 updates of steps 0 to 4
                    // are kept.
                    const int keep = stop.stagnation ? stop.step : stop.step + 1;
                    double x0, x1, x2;
                    // The device has already run the whole batch. It is rewound and marched
                    // forward again by the updates to keep; with none to keep the rewind alone is
                    // enough. The sums of this second run are not used, since stepSums already has
                    // them. A failure clears ran and ends the loop below.
                    if (keep < batch)
                        ran = ops.rewindStepBatch(context)
                              && (keep == 0 || ops.marchBatch(context, C, keep, x0, x1, x2));
                    // The iteration count advances by the updates the device really holds, which
                    // may be 0 for a stagnation stop at the first step.
                    batch = keep;
                    stagnationStop = stop.stagnation;
                }
                // The residual of the last update kept, for the final check's comparison with the CPU.
                const int updated = stagnationStop ? last - 1 : last;
                if (updated >= 0)
                    for (int k = 0; k < 3; ++k)
                        lastUpdateSums[k] = stepSums[3 * static_cast<std::size_t>(updated) + k];
                // On a stagnation stop these are the residuals of the step whose update was
                // dropped, so the history shows the value that led to the stop.
                d = stepSums[3 * static_cast<std::size_t>(last)];
                mo = stepSums[3 * static_cast<std::size_t>(last) + 1];
                e = stepSums[3 * static_cast<std::size_t>(last) + 2];
            }
        } else {
            ran = ctx.saActive ? ops.marchBatchTurbulent(context, C, batch, d, mo, e, turbulenceSum)
                               : ops.marchBatch(context, C, batch, d, mo, e);
        }
        // Leaves before the iteration count moves. The device state is then not used, and the CPU
        // marches from the beginning.
        if (!ran) {
            kernelFailed = true;
            break;
        }
        it += batch;
        double turbulenceN = kNaN;
        if (ctx.saActive && ctx.turbulenceRecords.model != nullptr) {
            // The device returns only the ν̃ residual sum, so a fresh step record is filled with
            // that one value before the residual is recorded and normalised.
            ctx.turbulenceRecords.last = MarchTurbulenceStep{};
            ctx.turbulenceRecords.last.residualSquareSum[0] = turbulenceSum;
            ctx.turbulenceRecords.steps += batch;
            turbulenceN = recordMarchTurbulenceResiduals(ctx, it);
        }
        // batchSums has to hold the residuals of the last update kept, because a check compares
        // them with the last iteration of the CPU reference.
        if (!stepMode) {
            batchSums[0] = d;
            batchSums[1] = mo;
            batchSums[2] = e;
        } else if (std::isfinite(lastUpdateSums[0])) {
            // Skipped when no update of this batch was kept: the sums of the batch before then
            // still belong to the state on the device.
            for (int k = 0; k < 3; ++k)
                batchSums[k] = lastUpdateSums[k];
        }
        const double rhoRaw = rms(d), momRaw = rms(mo), eRaw = rms(e), totalRaw = rms(d + mo + e);
        // Tested before anything is stored, so a non-finite residual reaches neither the histories
        // nor the bests.
        if (!std::isfinite(rhoRaw) || !std::isfinite(totalRaw)) {
            nonFinite = true;
            break;
        }
        EulerResidualNormalisers& nz = ctx.normalisers;
        h.rawFinalL2.density = rhoRaw;
        h.rawFinalL2.momentum = momRaw;
        h.rawFinalL2.energy = eRaw;
        if (!ctx.saActive)
            h.rawFinalL2.turbulence = 0.0;
        h.rawFinalL2.total = totalRaw;
        // The last resort for the normalisers; the first batch's own end then defines 1.0.
        if (!nz.set) {
            nz.density = d / n > 0.0 ? rhoRaw : 1.0;
            nz.momentum = mo / n > 0.0 ? momRaw : 1.0;
            nz.energy = e / n > 0.0 ? eRaw : 1.0;
            nz.total = (d + mo + e) / n > 0.0 ? totalRaw : 1.0;
            nz.set = true;
            h.rawInitialL2 = {nz.density, nz.momentum, nz.energy, 0.0, 0.0, 0.0, nz.total, 0.0, 0.0};
        }
        const double rhoN = rhoRaw / nz.density;
        const double totalN = totalRaw / nz.total;
        h.densityResidualHistory.push_back(rhoN);
        h.momentumResidualHistory.push_back(momRaw / nz.momentum);
        h.energyResidualHistory.push_back(eRaw / nz.energy);
        h.totalResidualHistory.push_back(totalN);
        // The stagnating iteration counts although its update was dropped, so the history entry is
        // one above the number of updates applied.
        h.iterationHistory.push_back(stagnationStop ? it + 1 : it);
        h.cflHistory.push_back(C);
        h.smoothedDensityHistory.push_back(eulerSmoothedTail(h.densityResidualHistory));
        if (stagnationStop)
            break;  // the step batch found the stagnation stop and kept the bests step by step
        if (!stepMode) {
            // After the first batch it is 16 and the last iteration has index 15. Without step
            // mode a best can only be placed at the end of a batch.
            updateEulerBest(o.density, rhoN, it - 1, p.improvementFactor);
            updateEulerBest(o.total, totalN, it - 1, p.improvementFactor);
            // Stagnation, always on the normalised density residual.
            const double floorMeasure = (stateScaled && updateEvaluated) ? M : rhoN;
            // A density residual that meets the tolerance is not stagnation, even if the
            // state-scaled measure has not been met yet. The near-tolerance exemption uses that
            // measure once it exists, and the density residual until then.
            const bool stagnates = rhoN >= tau && o.density.set && (it - 1) - o.density.iteration >= p.window
                                   && !(p.nearToleranceFloor > 0.0 && floorMeasure < p.nearToleranceFloor);
            if (stagnates && respondToEulerStagnation(p, o, r, it))
                break;
        }

        // 6. Periodic check.
        if (s.gpuCheckInterval >= 1 && !ctx.sstActive && it - run.lastVerified >= s.gpuCheckInterval
            && r.gpuChecksDone < r.gpuCheckSampleLimit) {
            // The interval counts from the last passed check and is met at the end of a batch: an
            // interval of 100 gives checks at 112 and 224. SST marches are left out, as the
            // reference step has no inputs for k and ω.
            if (!checkAgainstReference(run, QStringLiteral("periodic"), it, batchSums, gpu))
                break;
            lastDownload = gpu;
            lastDownloadIteration = it;
        }

        // 7, 8. The convergence measure.
        bool evaluated = false;
        if (stateScaled && !ctx.sstActive) {
            // The state-scaled update needs a full download and a CPU step, so it is evaluated
            // only every 256 iterations with full batches, and once more at the iteration cap.
            if (it - lastEvaluation > 255 || it >= N) {
                if (lastDownloadIteration != it) {
                    if (!downloadState(run, lastDownload)) {
                        recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU state download for the update-norm "
                                                                           "check failed.")));
                        break;
                    }
                    lastDownloadIteration = it;
                }
                // One CPU iteration is made on a copy just to measure how far the state would
                // move. The result is thrown away: neither the device nor the downloaded field
                // changes.
                std::vector<EulerConservedState> probe = lastDownload;
                CpuReferenceStepInputs in = run.reference;
                in.iterations = 1;
                // The probe step of a Spalart-Allmaras march needs the device's present ν̃ beside
                // the state it was copied with.
                std::vector<double> probeNuTilde;
                if (ctx.saActive) {
                    // The device is at the same iteration as the downloaded state, so the two
                    // belong together. The size is tested because the reference step works on both
                    // fields side by side.
                    if (!run.ops.downloadNuTilde(run.gpu, probeNuTilde, nullptr, nullptr)
                        || probeNuTilde.size() != lastDownload.size()) {
                        recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU nu_tilde download for the "
                                                                           "update-norm check failed.")));
                        break;
                    }
                    in.nuTilde = &probeNuTilde;
                }
                const CpuReferenceStepResult step = advanceCpuReferenceStep(probe, in);
                if (!step.ok) {
                    recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU update-norm evaluation on the CPU failed "
                                                                       "(%1).")
                                                            .arg(step.message)));
                    break;
                }
                // M keeps this value until the next evaluation; the batches in between do not test
                // it for convergence.
                M = step.scaledUpdateMax;
                h.stateScaledUpdateFinal = {step.scaledUpdateDensity, step.scaledUpdateMomentum,
                                            step.scaledUpdateEnergy, step.scaledUpdateMax};
                if (!updateEvaluated)
                    h.stateScaledUpdateInitial = h.stateScaledUpdateFinal;
                h.updateDensityHistory.push_back(step.scaledUpdateDensity);
                h.updateMomentumHistory.push_back(step.scaledUpdateMomentum);
                h.updateEnergyHistory.push_back(step.scaledUpdateEnergy);
                h.updateNormHistory.push_back(step.scaledUpdateMax);
                if (p.plumeDomain) {
                    o.latestMassImbalance = boundaryMassImbalanceFractionU(ctx.connectivity, lastDownload, m.gamma, s);
                    // The mass-balance hold below measures its window from the iteration recorded
                    // here, so this has to come before the convergence test.
                    updateEulerBest(o.mass, o.latestMassImbalance, it - 1, 0.999);
                }
                // The outlet monitors take primitive variables, while the download holds conserved
                // ones.
                std::vector<EulerPrimitiveState> w(lastDownload.size());
                for (size_t i = 0; i < lastDownload.size(); ++i)
                    w[i] = conservedToPrimitive(lastDownload[i], m.gamma);
                monitors = computeEulerLiveOutletMonitors(ctx.connectivity, w, m.gamma, s);
                h.monitorIterations.push_back(it);
                h.monitorMassImbalance.push_back(o.latestMassImbalance);
                h.monitorOutletMomentumFluxN.push_back(monitors.outletMomentumFluxN);
                h.monitorOutletMassFlowKgS.push_back(monitors.outletMassFlowKgS);
                h.monitorOutletMeanPressurePa.push_back(monitors.outletMeanPressurePa);
                h.monitorPeakMach.push_back(monitors.peakMach);
                lastEvaluation = it;
                updateEvaluated = true;
                evaluated = true;
                updateEulerBest(o.measure, M, it - 1, p.improvementFactor);
            }
        } else {
            M = rhoN;
            evaluated = true;
            // In step mode scanStepBatch has already recorded this best step by step.
            if (!stepMode)
                updateEulerBest(o.measure, M, it - 1, p.improvementFactor);
        }

        // 9. Plume mass check.
        const bool measureMet = evaluated && std::isfinite(M) && M < tau;
        if (p.plumeDomain && (!stateScaled || ctx.sstActive)
            && (it - lastMassCheck >= 256 || it >= N || (measureMet && !std::isfinite(o.latestMassImbalance)))) {
            // The state-scaled path computes the imbalance with its own evaluation; here it needs
            // a separate download. Besides the 256-iteration rhythm and the cap, it is done when
            // the tolerance is met with no imbalance known yet, because the hold ignores an
            // imbalance that is not finite.
            if (!downloadState(run, lastDownload)) {
                recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU state download for the update-norm check "
                                                                   "failed.")));
                break;
            }
            lastDownloadIteration = it;
            o.latestMassImbalance = boundaryMassImbalanceFractionU(ctx.connectivity, lastDownload, m.gamma, s);
            updateEulerBest(o.mass, o.latestMassImbalance, it - 1, 0.999);
            lastMassCheck = it;
        }

        // 10. Callbacks.
        if (s.liveStatsCallback) {
            EulerLiveStats live;
            live.iteration = it;
            live.measure = M;
            live.tolerance = tau;
            live.cfl = C;
            live.updateDensity = h.stateScaledUpdateFinal.density;
            live.updateMomentum = h.stateScaledUpdateFinal.momentum;
            live.updateEnergy = h.stateScaledUpdateFinal.energy;
            live.updateMax = h.stateScaledUpdateFinal.max;
            live.densityResidual = rhoRaw;
            live.totalResidual = totalRaw;
            live.turbulenceResidual = turbulenceN;
            live.massImbalance = o.latestMassImbalance;
            live.outletMomentumFluxN = monitors.outletMomentumFluxN;
            live.outletMassFlowKgS = monitors.outletMassFlowKgS;
            live.outletMeanPressurePa = monitors.outletMeanPressurePa;
            live.peakMach = monitors.peakMach;
            // Tells the receiver whether the monitor values belong to this iteration or are left
            // from an earlier evaluation.
            live.monitorsFresh = evaluated && stateScaled;
            s.liveStatsCallback(live);
        }
        // A false return cancels the march, but not the GPU result: the loop ends with the run
        // still active, so the final check and the take-over follow as after any other stop. Until
        // a state-scaled value exists the callback gets the density residual.
        if (s.progressCallback && !s.progressCallback(it, std::isfinite(M) ? M : rhoN, totalN, C)) {
            o.cancelled = true;
            break;
        }

        // 11. Convergence test with the plume mass-balance hold.
        if (!evaluated)
            continue;
        bool testPassed = measureMet;
        // Keeps the first iteration at which the mean flow met its tolerance, even if the
        // turbulence residual or the mass hold lets the march go on.
        if (measureMet && o.meanFlowFirstMetCount == 0)
            o.meanFlowFirstMetCount = it;
        if (ctx.sstActive && p.ransFullConvergence) {
            // The k and ω residuals come back only at these points (and once the mean flow meets
            // its tolerance), not every batch.
            if (it - lastSstCheck > 255 || it >= N || measureMet || (std::isfinite(sstT) && sstT < tau)) {
                std::vector<double> kRhs, omegaRhs;
                // The residuals are also fetched in every batch that meets the mean-flow
                // tolerance, so the test below uses turbulence values of the same iteration. Once
                // they lie below the tolerance they are refreshed with every batch.
                if (!ops.downloadSstRhs(context, kRhs, omegaRhs)) {
                    recordGpuFallback(run, eulerGpuFallbackText(QStringLiteral("GPU SST turbulence RHS download for the "
                                                                       "convergence check failed.")));
                    break;
                }
                double sums[2];
                residentSstResidualSums(ctx, kRhs, omegaRhs, sums);
                // The slower of the two equations decides: normalised values of 1e-5 for k and
                // 3e-4 for ω give 3e-4.
                sstT = std::max(rms(sums[0]) / sstNormaliser[0], rms(sums[1]) / sstNormaliser[1]);
                lastSstCheck = it;
                updateEulerBest(o.turbulence, sstT, it - 1, p.improvementFactor);
            }
            testPassed = testPassed && std::isfinite(sstT) && sstT < tau;
        }
        // An imbalance above 1 % holds the march only while its best is recent. With an imbalance
        // of 0.03, a best at iteration 900 and a window of 500, the march is held at 1200 (299
        // since the best) and released at 1408 (507).
        if (measureMet && p.plumeDomain && std::isfinite(o.latestMassImbalance) && o.latestMassImbalance > 0.01
            && (it - 1) - o.mass.iteration < p.massBalanceWindow) {
            testPassed = false;
            if (o.holdFirstIteration < 0)
                o.holdFirstIteration = it;
            r.massHoldEngaged = true;
        }
        o.testMet = testPassed;
        if (testPassed)
            break;
    }
    // A stagnation stop counts its iteration, as the CPU march does, without its update.
    o.iterations = stagnationStop ? it + 1 : it;
    // A march that applied no update has no CFL number to report.
    o.cflRecorded = it > 0;
    o.cflMin = o.cflMax = o.cflLast = C;
    if (p.ransFullConvergence && it >= N)
        o.meanFlowMetAtStop = std::isfinite(M) && M < tau;

    // 6. Final check.
    if (!nonFinite && !kernelFailed && run.active && s.gpuFinalCheck && !ctx.sstActive
        && r.gpuChecksDone < r.gpuCheckSampleLimit) {
        // A failure clears run.active, which the test after handOver picks up. This check shares
        // the sample limit with the periodic ones and is skipped when they have used it up.
        if (checkAgainstReference(run, QStringLiteral("final"), it, batchSums, gpu)) {
            lastDownload = gpu;
            lastDownloadIteration = it;
        }
    }
    // The CPU march that takes over keeps only the warn-once note of the GPU march's records.
    auto handOver = [&o, &ctx]() {
        // Both records are set back to their defaults so that the CPU march starts its own windows
        // and bests; the pointer to the turbulence model is put back because the CPU march still
        // needs it. The lambda returns false so that each failure path can return its result
        // directly.
        const bool warned = o.stagnationWarned;
        o = EulerMarchOutcome{};
        o.stagnationWarned = warned;
        const MarchTurbulenceModel* model = ctx.turbulenceRecords.model;
        ctx.turbulenceRecords = MarchTurbulenceRecords{};
        ctx.turbulenceRecords.model = model;
        return false;
    };
    if (!run.active)
        return handOver();  // a check failed: the CPU march restarts from the verified state

    // 7. Take-over.
    if (nonFinite || kernelFailed) {
        recordPlainFallback(r, eulerGpuFallbackText(QStringLiteral("GPU GPU march kernel failed or produced a non-finite "
                                                           "residual.")));
        return handOver();
    }
    // The state is copied again only if no check or evaluation has fetched it at this very
    // iteration.
    if (lastDownloadIteration != it && !downloadState(run, lastDownload)) {
        recordPlainFallback(r, eulerGpuFallbackText(QStringLiteral("GPU GPU march kernel failed or produced a non-finite "
                                                           "residual.")));
        return handOver();
    }
    // The size comes first because fieldPhysical accepts an empty field.
    if (lastDownload.size() != static_cast<size_t>(cells) || !fieldPhysical(lastDownload, m.gamma)) {
        recordPlainFallback(r, eulerGpuFallbackText(QStringLiteral("GPU GPU march produced a non-physical state.")));
        return handOver();
    }
    std::vector<double> nuTilde;
    std::uint64_t lowClamps = 0, highClamps = 0;
    if (ctx.saActive) {
        // Here the clamp totals are taken along, as the march has ended.
        if (!ops.downloadNuTilde(context, nuTilde, &lowClamps, &highClamps)
            || nuTilde.size() != static_cast<size_t>(cells)) {
            recordPlainFallback(r, eulerGpuFallbackText(QStringLiteral("GPU GPU march kernel failed or produced a non-finite "
                                                               "residual.")));
            return handOver();
        }
    }
    std::vector<double> sstK, sstOmega;
    std::uint64_t kClamps = 0, omegaClamps = 0;
    if (ctx.sstActive) {
        bool physical = ops.downloadSst(context, sstK, sstOmega, kClamps, omegaClamps)
                        && sstK.size() == static_cast<size_t>(cells) && sstOmega.size() == static_cast<size_t>(cells);
        // The loop ends at the first bad cell. k may be zero, ω has to be positive.
        for (size_t c = 0; physical && c < sstK.size(); ++c)
            physical = std::isfinite(sstK[c]) && sstK[c] >= 0.0 && std::isfinite(sstOmega[c]) && sstOmega[c] > 0.0;
        if (!physical) {
            recordPlainFallback(r, eulerGpuFallbackText(QStringLiteral("GPU GPU march produced a non-physical state.")));
            return handOver();
        }
    }
    // All downloads have been validated by now. No host field may be written before this point,
    // since a failure above returns to the CPU march with the start state.
    m.U = std::move(lastDownload);
    // Has to follow the new conserved state and precede the turbulence work below, which reads the
    // primitives in m.W.
    recoverEulerPrimitives(m, fan);
    if (ctx.sstActive) {
        // The CPU's records of the fields the GPU left: k, ω, the clamps of every GPU step, the eddy
        // viscosity and blending ranges of the final state, and one k and ω residual entry.
        ctx.turbulence.k = std::move(sstK);
        ctx.turbulence.omega = std::move(sstOmega);
        MarchTurbulenceRecords& rec = ctx.turbulenceRecords;
        rec.kClampedCells += static_cast<std::int64_t>(kClamps);
        rec.omegaClampedCells += static_cast<std::int64_t>(omegaClamps);
        rec.gpuClampTotals = true;
        rec.steps += it;
        computeViscousMarchGradients(m, ctx.viscous, fan);
        std::vector<double> muT;
        // One probe step on the final state supplies the eddy viscosity. Its own residual sums are
        // replaced below by those of the device.
        MarchTurbulenceStep last = residentSstProbe(ctx, m.U, muT);
        ctx.viscous.eddyViscosity = std::move(muT);
        std::vector<double> kRhs, omegaRhs;
        if (ops.downloadSstRhs(context, kRhs, omegaRhs)) {
            residentSstResidualSums(ctx, kRhs, omegaRhs, last.residualSquareSum);
            rec.last = last;
            rec.normaliser[0] = sstNormaliser[0];
            rec.normaliser[1] = sstNormaliser[1];
            rec.normaliserSet = true;
            r.residualHistory.rawInitialL2.turbulenceK = sstNormaliser[0];
            r.residualHistory.rawInitialL2.turbulenceOmega = sstNormaliser[1];
            recordMarchTurbulenceResiduals(ctx, it);
        } else {
            // Without the device's right-hand sides no residual entry is recorded, and the probe's
            // own sums are cleared so that they are not taken for the march's.
            last.residualSquareSum[0] = last.residualSquareSum[1] = 0.0;
            rec.last = last;
        }
        // The device totals added above already cover the march; clamps of the probe step are not
        // part of it.
        rec.last.kClampedCells = 0;
        rec.last.omegaClampedCells = 0;
    }
    if (ctx.saActive) {
        // The CPU's records of the field the GPU left: ν̃, the clamps and the eddy viscosity of the
        // final state, with the gradients the wall and turbulence diagnostics read.
        ctx.turbulence.nuTilde = std::move(nuTilde);
        ctx.turbulenceRecords.lowClampedCells += static_cast<std::int64_t>(lowClamps);
        ctx.turbulenceRecords.highClampedCells += static_cast<std::int64_t>(highClamps);
        // Needs the primitives recovered above.
        computeViscousMarchGradients(m, ctx.viscous, fan);
        ctx.viscous.eddyViscosity.assign(static_cast<size_t>(cells), 0.0);
        for (int c = 0; c < cells; ++c) {
            const EulerPrimitiveState& w = m.W[static_cast<size_t>(c)];
            const double mu = s.transport.viscosity(eulerCellTemperature(w, s.gasConstantJKgK));
            // The density floor guards the viscosity formula, and a viscosity that is not positive
            // gives no eddy viscosity instead of a division by zero.
            ctx.viscous.eddyViscosity[static_cast<size_t>(c)] =
                mu > 0.0 ? flowfieldSaTurbulentViscosity(std::max(w.rho, 1e-12), mu, ctx.turbulence.nuTilde[static_cast<size_t>(c)])
                         : 0.0;
        }
    }
    // Set only after the fields have been taken over, so a hand-over to the CPU does not report a
    // GPU march.
    r.gpuResidentMarchUsed = true;
    // The SST march decides on the density residual: a state-scaled request was not evaluated, and
    // the result says which measure it was tested on.
    if (ctx.sstActive && stateScaled)
        r.metricUsed = EulerConvergenceMetric::RawRhsL2;
    r.backendUsed = EulerExecutionBackend::MetalGpu;  // the march ran on the device from here to the end
    r.gpuResidentBatchSize = kBatch;
    r.gpuResidentMarchMs = eulerElapsedMs(marchStart);
    r.gpuInviscidAccelerationUsed = true;
    // The number of updates applied; after a stagnation stop this is one less than o.iterations.
    r.gpuInviscidAccelerationIterations = it;
    r.gpuInviscidAccelerationMs = r.gpuResidentMarchMs;
    if (p.ransFullConvergence && o.meanFlowFirstMetCount > 0)
        r.meanFlowConvergedIteration = o.meanFlowFirstMetCount;
    // The two fixed numbers in this text repeat kSstRms and kSstCeiling from the start comparison
    // and have to be changed with them.
    if (ctx.sstActive)
        r.gpuVerificationStatus =
            QStringLiteral("Metal GPU accepted (k-omega SST): the start-of-run flux comparison with the CPU passed on "
                           "the field-wide RMS criterion (field RMS rel %1 <= tol %2; worst-cell max rel %3 <= ceiling "
                           "%4 — the worst-cell ceiling only catches divergence, it is not the acceptance "
                           "criterion). The periodic and final CPU checks do not cover SST; the whole-march agreement "
                           "with the CPU is checked by the app's own tests. %5 full-field download(s).")
                .arg(sciText(r.inviscidFluxRmsRelError, 2), sciText(0.005, 2), sciText(r.inviscidFluxMaxRelError, 2),
                     sciText(0.5, 2))
                .arg(r.gpuFullFieldDownloads);
    else
        r.gpuVerificationStatus = QStringLiteral("Metal GPU accepted: CPU checks %1, %2/%3 sample(s), %4 full-field "
                                                 "download(s), state max rel %5, residual max rel %6.")
                                      .arg(r.gpuCheckSchedule)
                                      .arg(r.gpuChecksDone)
                                      .arg(r.gpuCheckSampleLimit)
                                      .arg(r.gpuFullFieldDownloads)
                                      .arg(sciText(r.gpuStateMaxRelError, 2), sciText(r.gpuResidualMaxRelError, 2));
    r.profile.faceFluxLoopMs += r.gpuResidentMarchMs;
    // Only the successful path does this. After a hand-over the context stays, as the CPU march
    // may use it for its fluxes.
    ctx.gpuContext.reset();  // the field is taken over: nothing more runs on the device
    return true;
}

}  // namespace thlm
