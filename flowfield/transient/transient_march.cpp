/*
 * Marches an axisymmetric flow state in physical time with explicit forward Euler, on the CPU or
 * with the state resident on a Metal device, and collects frames, step records, warnings and
 * status in one result. Both public entries go through march, which does set-up in a fixed order,
 * where a refusal at one stage ends the run, then hands the shared March object to runLoop and
 * finishRun. A step forms the right-hand side, snapshots the state, tries an update, tests it, and
 * on an unphysical result rolls back and halves dt. The host copy of the state is the reference
 * for rollback and frames even on the device. A non-empty failureReason is what finishRun takes as
 * failure.
 */
#include "flowfield/transient/transient_march.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/gpu_resident_ops.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/mesh/wall_distance.h"
#include "flowfield/transient/transient_backend.h"
#include "flowfield/transient/transient_diagnostics.h"
#include "flowfield/transient/transient_eligibility.h"
#include "flowfield/transient/transient_gpu_ops.h"
#include "flowfield/transient/transient_gpu_start.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/turbulence/turbulence_time_accurate.h"
#include "project/sentence_join.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>

namespace thlm {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Eight halvings take dt down to dt0/256, about 0.0039 dt0, so a step gets at most nine tries.
// That is still above the 1e-4 dt0 floor in runLoop, so with this value the count is what normally
// ends the retries.
constexpr int kMaxReductions = 8;
// Used only in CFL mode with a final time and no positive step limit. There dt follows the flow
// and could shrink without bound, so the number of steps needed to reach the final time is not
// known beforehand.
constexpr std::int64_t kCflSafetyCap = 10000000;

// Scientific notation for messages: sci(0.00125, 2) gives 1.25e-03.
QString sci(double v, int decimals) { return QString::number(v, 'e', decimals); }

// Collects storage messages as one text. The flag is raised on each call, but a note whose text is
// already contained is not joined again, so a repeated cause does not lengthen the text.
void addStorageNote(TransientSolveResult& r, const QString& note)
{
    r.storageTruncated = true;
    if (r.storageNote.contains(note))
        return;
    r.storageNote = joinedSentences(r.storageNote, note);
}

// Keeps at most one record per physical step and never more than kTransientStepHistoryCap records.
// The newest record wins in both cases, so the history may have a gap before its last entry once
// the cap is reached.
void appendHistory(TransientSolveResult& r, const TransientStepRecord& record)
{
    // finishRun appends the last accepted step once more without knowing whether the stride
    // already stored it. The equal step number turns that second call into a replacement instead
    // of a duplicate.
    if (!r.stepHistory.empty() && r.stepHistory.back().physicalStep == record.physicalStep) {
        r.stepHistory.back() = record;
        return;
    }
    // At the cap the last slot is overwritten rather than the record dropped, so the final or
    // failing step stays visible whatever the length of the run.
    if (r.stepHistory.size() >= static_cast<std::size_t>(kTransientStepHistoryCap)) {
        addStorageNote(r, QStringLiteral("Step-history cap (%1 records) reached; the latest final/failure record was "
                                         "retained.")
                              .arg(kTransientStepHistoryCap));
        r.stepHistory.back() = record;
        return;
    }
    r.stepHistory.push_back(record);
}

// The working state of one run; built once, reused by every step.
struct March {
    // The mesh, the settings and the result are held by reference and must outlive this object.
    // What a helper writes through r is at once in the caller's result, which is why partial
    // results survive a failure.
    const FlowfieldMesh& mesh;
    const TransientSolveSettings& ts;
    // A copy, unlike its neighbours, because march adapts the boundary treatment in it. Code
    // working on the run must read m.s, since the caller's steady settings lack that change.
    EulerSolverSettings s;
    TransientSolveResult& r;
    FlowfieldTurbulenceModel model = FlowfieldTurbulenceModel::None;
    // At most one of sa and sst is true, as both are derived from the single model value. Both
    // false means an inviscid run, whose turbulence vectors stay empty.
    bool sa = false;
    bool sst = false;
    EulerConnectivity conn;
    TransientCellGeometry geo;
    // Filled only for a turbulent run, one entry per cell; setUpTurbulence refuses a field of
    // another size, so later loops can index it with the cell number.
    std::vector<double> wallDistance;
    // SST only: 1 for a cell that owns at least one wall face, else 0. It is passed to the SST
    // update together with the wall distances.
    std::vector<std::uint8_t> wallCell;
    // U is the committed state between steps and the tried state during one; U0 is the state to
    // roll back to. rhs holds rates integrated over the cell volume, so it must be divided by the
    // volume before it changes U. On a device run rhs is not filled.
    std::vector<EulerConservedState> U, U0, rhs;
    // Primitive form of U at the start of the step. tryStep does not refresh it, so during a try W
    // is older than U.
    std::vector<EulerPrimitiveState> W;
    std::vector<double> lambda;
    // The transported SA variable, its rollback copy and its right-hand side. On the device nu is
    // the downloaded host copy, and nuRhs is unused there.
    std::vector<double> nu, nu0, nuRhs;
    // The SST counterpart: fields, rollback copies and right-hand sides. kLin and wLin are filled
    // by the SST assembly and consumed by the SST update, so the two calls belong to the same
    // step.
    std::vector<double> k, omega, k0, omega0, kRhs, wRhs, kLin, wLin, muT;
    std::size_t n = 0;
    // Replaced by the user's cap, at least 1, before the first frame is stored.
    int frameCap = 1;
    // Set when a frame has been refused. It keeps the note from being added again and tells
    // finishRun not to offer the closing frame.
    bool frameCapHit = false;
    // The resident GPU march: the device layer's operations and the context, null on the CPU.
    const FlowfieldGpuResidentOps* ops = nullptr;
    // A non-null value is the test for a device run throughout the loop and the report. It is set
    // only after the start check has passed, and ResidentContextGuard owns the context, not this
    // struct.
    FlowfieldMetalFluxContext* gpu = nullptr;
    const FlowfieldGpuTransientOps* gpuTurbulence = nullptr;  // the turbulence operations of a resident run
    bool gpuFailed = false;        // a GPU runtime failure or exhaustion ended the run
    // Set together with gpuFailed when the retries ran out, so that the report can tell an
    // unstable step from a failed device call.
    bool gpuExhausted = false;

    March(const FlowfieldMesh& m, const TransientSolveSettings& t, const EulerSolverSettings& steady,
          TransientSolveResult& result)
        : mesh(m), ts(t), s(steady), r(result)
    {
    }

    double laminarViscosity(const EulerPrimitiveState& w) const
    {
        return s.transport.viscosity(eulerTemperature(w, s.gasConstantJKgK));
    }

    // Largest dt·λ/V over the cells, the inverse of the estimate in transientCflDt: a dt formed
    // there for a CFL of 0.4 gives 0.4 back here. With V = 2e-6, λ = 4e-3 and dt = 1e-4 a cell
    // counts 0.2. Cells whose λ is zero or not a number are passed over. It needs the λ of a host
    // assembly, so device runs use the device's own figure.
    double stepCfl(double dt) const
    {
        double c = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            if (lambda[i] > 0.0)
                c = std::max(c, dt * lambda[i] / geo.volume[i]);
        return c;
    }

    // Copies the current host state and its turbulence fields into a new frame. Unlike the step
    // history, a full frame list keeps its old entries and refuses the new one, so the saved
    // frames are the earliest ones.
    void storeFrame(std::int64_t step, double t, double dt, double cfl)
    {
        if (static_cast<int>(r.frames.size()) >= frameCap) {
            if (!frameCapHit)
                addStorageNote(r, QStringLiteral("Saved-frame cap (%1) reached; later frames were not stored. Increase "
                                                 "save-every-N or the cap.")
                                      .arg(frameCap));
            frameCapHit = true;
            return;
        }
        TransientFrame f;
        f.frameIndex = static_cast<int>(r.frames.size());
        f.physicalStep = step;
        f.physicalTimeS = t;
        f.dtS = dt;
        f.cfl = cfl;
        f.state = U;
        double minRho = std::numeric_limits<double>::infinity(), minP = minRho;
        // Tracked apart from the minima because std::min(minRho, NaN) returns minRho: a cell that
        // is not a number would leave no trace in the minimum density or pressure.
        bool finite = true;
        std::vector<EulerPrimitiveState> w(n);
        for (std::size_t i = 0; i < n; ++i) {
            w[i] = conservedToPrimitive(U[i], s.gamma);
            minRho = std::min(minRho, w[i].rho);
            minP = std::min(minP, w[i].p);
            finite = finite && std::isfinite(w[i].rho) && std::isfinite(w[i].p);
        }
        f.minDensity = minRho;
        f.minPressure = minP;
        f.finite = finite;
        if (sa) {
            // The transported field is stored as it is, while the eddy viscosity and the maxima
            // below use it clipped at zero, so a small negative value does not enter the derived
            // quantities.
            f.nuTilde = nu;
            f.muT.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const double v = std::max(nu[i], 0.0);
                f.muT[i] = flowfieldSaTurbulentViscosity(w[i].rho, laminarViscosity(w[i]), v);
                f.maxNuTilde = std::max(f.maxNuTilde, v);
                f.maxMuT = std::max(f.maxMuT, f.muT[i]);
            }
        } else if (sst) {
            f.k = k;
            f.omega = omega;
            // μ_t is computed afresh from the frame's own k and ω. m.muT would not match: the CPU
            // assembly filled it before the update of this step, and on the device it is not
            // refreshed.
            recomputeSstExportMuT(mesh, conn, w, s, s.gasConstantJKgK, geo.areaPlanar, geo.centroidR, wallDistance, k,
                                  omega, f.muT);
            // A result of the wrong length becomes zeros, so that the loop below and readers of
            // the frame can count on one value per cell.
            if (f.muT.size() != n)
                f.muT.assign(n, 0.0);
            for (std::size_t i = 0; i < n; ++i) {
                f.maxK = std::max(f.maxK, std::max(k[i], 0.0));
                f.maxOmega = std::max(f.maxOmega, omega[i]);
                f.maxMuT = std::max(f.maxMuT, f.muT[i]);
            }
        }
        r.frames.push_back(std::move(f));
    }
};

// Marks a run as failed. finishRun decides by the non-empty reason and sets valid and diverged
// anew from it, so the reason passed in must not be empty.
void failRun(TransientSolveResult& r, const QString& why)
{
    r.valid = false;
    r.diverged = true;
    r.failureReason = why;
}

// Memory that ran out is no divergence: the run is given up as such, with what it saved.
void failRunOutOfMemory(TransientSolveResult& r, std::int64_t steps)
{
    r.valid = false;
    r.diverged = false;
    // finishRun recomputes diverged as failed and not out of memory; without this flag the run
    // would be reported as diverged after all.
    r.outOfMemory = true;
    r.failureReason = QStringLiteral("Transient march ran out of memory after %1 physical step(s); the frames saved so "
                                     "far are kept.")
                          .arg(steps);
}

// Set-up steps 7 and 8: wall distances, seeds and the turbulence account. False ends the run.
bool setUpTurbulence(March& m, const TransientSolveSettings& ts)
{
    TransientSolveResult& r = m.r;
    // An inviscid run needs no wall distance and no seeds. It passes with its result texts
    // unchanged.
    if (!m.sa && !m.sst)
        return true;
    const WallDistanceField wd = computeWallDistances(m.mesh);
    // The size is checked as well as the flag, because the assembly and update calls take one
    // distance per cell.
    if (!wd.valid || wd.distances.size() != m.n) {
        r.valid = false;
        r.failureReason = (m.sa ? QStringLiteral("Transient SA-noft2 aborted before marching: wall-distance field "
                                                 "unavailable (")
                                : QStringLiteral("Transient k-omega SST aborted before marching: wall-distance field "
                                                 "unavailable ("))
                          + wd.statusText + QStringLiteral(").");
        r.status = r.failureReason;
        return false;
    }
    m.wallDistance = wd.distances;
    const QString mode = transientTimeStepModeName(ts.timeStepMode);
    // Set before any step has run. finishRun takes these flags back when no physical step was
    // accepted, so they describe the run only after it has finished.
    r.turbulenceActive = r.transportedInTime = r.coupledMomentum = r.coupledEnergy = true;
    r.wallDistanceValid = true;
    r.wallDistanceStatus = wd.statusText;
    if (m.sa) {
        m.nu.resize(m.n);
        // The seed depends on the local density and laminar viscosity of the start state, so U has
        // to be in place before this function is called. A warm start of the mean flow still gets
        // these cold turbulence seeds.
        for (std::size_t i = 0; i < m.n; ++i) {
            const EulerPrimitiveState w = conservedToPrimitive(m.U[i], m.s.gamma);
            m.nu[i] = transientSaSeed(w.rho, m.laminarViscosity(w));
        }
        r.actualTurbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
        r.turbulenceModelName = QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2), transient");
        r.saConstantsSummary = flowfieldSaConstantsSummary();
        r.turbulenceInitialConditionStatus =
            QStringLiteral("SA cold-start seed nu_tilde = 3 x nu_laminar (standard fully-turbulent freestream ratio). "
                           "This is an INITIAL CONDITION that is then transported in physical time each step — not a "
                           "frozen steady SA field and not a post-processed eddy-viscosity field.");
        r.saFormulation = QStringLiteral(
            "Transient SA-noft2 (fully turbulent, no trip terms): vorticity production with fv1/fv2 and the Spalart "
            "Stilde positivity limiter, the r/g/fw wall-destruction function, conservative (nu+nu_tilde)/sigma "
            "diffusion plus the cb2/sigma cross-diffusion source. nu_tilde is transported in physical time (advanced "
            "with the SAME global physical dt as the mean flow, explicit forward Euler); mu_t = rho*nu_tilde*fv1 is "
            "recomputed each step and coupled into the momentum flux (mu_eff = mu + mu_t) and the turbulent heat flux "
            "(k_t = mu_t*Cp/Pr_t). No-slip wall faces keep mu_t = 0 (nu_tilde = 0). Plain averaged face gradients (the "
            "CPU reference and the Metal kernels share this discretization, checked against each other). PRELIMINARY "
            "engineering preview — not validated unsteady CFD. Runs on the Serial CPU reference or the Metal GPU "
            "(float32); the backend used is recorded in the result.");
        r.turbulenceStatus = QStringLiteral("Transient Spalart-Allmaras (SA-noft2) transported in physical time on the "
                                            "CPU reference or the Metal GPU — preliminary engineering preview, not "
                                            "validated unsteady CFD.");
        r.sourceModel = QStringLiteral("Transient Spalart-Allmaras-based RANS (SA-noft2), explicit forward Euler (%1); "
                                       "mu_t transported + coupled into momentum and heat — preliminary engineering "
                                       "preview, not validated unsteady CFD.")
                            .arg(mode);
        return true;
    }
    // Marks the owner of each boundary face labelled Wall. A negative neighbour identifies a
    // boundary face; the bounds test on the owner keeps a bad index from writing outside the
    // vector. A corner cell with two wall faces is simply set twice.
    m.wallCell.assign(m.n, 0);
    for (const EulerFace& f : m.conn.faces)
        if (f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Wall && f.owner >= 0
            && static_cast<std::size_t>(f.owner) < m.n)
            m.wallCell[static_cast<std::size_t>(f.owner)] = 1;
    m.k.resize(m.n);
    m.omega.resize(m.n);
    m.muT.resize(m.n);
    // The order inside the loop matters: the ω seed is computed from the k seed, and μ_t from
    // both.
    for (std::size_t i = 0; i < m.n; ++i) {
        const EulerPrimitiveState w = conservedToPrimitive(m.U[i], m.s.gamma);
        const double mu = m.laminarViscosity(w);
        m.k[i] = transientSstSeedK(w);
        m.omega[i] = transientSstSeedOmega(w.rho, m.k[i], mu);
        // The start value is ρk/ω, limited to 1e5 times the laminar viscosity. With ρ = 1.2, k =
        // 6, ω = 4e4 and μ = 1.8e-5 it is 1.8e-4, ten times μ and far below the limit of 1.8. The
        // small floors keep a vanishing μ or ρ from making either side zero.
        m.muT[i] = std::min(1e5 * std::max(mu, 1e-300), std::max(w.rho, 1e-12) * m.k[i] / m.omega[i]);
    }
    r.actualTurbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    r.sstFieldsPresent = true;
    r.turbulenceModelName = QStringLiteral("k-omega SST RANS, transient");
    r.sstConstantsSummary = flowfieldSstConstantsSummary();
    r.turbulenceInitialConditionStatus =
        QStringLiteral("SST cold-start seed: k from 2% local turbulence intensity, omega from a seed mu_t/mu ratio ~ 10 "
                       "(both clamped). INITIAL CONDITIONS transported in physical time each step — not a frozen steady "
                       "SST field and not a post-processed eddy-viscosity field.");
    r.sstFormulation = QStringLiteral(
        "Transient k-omega SST (Menter 2003): two transported scalars rho*k and rho*omega with F1/F2 blending, the "
        "eddy-viscosity limiter mu_t = rho*a1*k/max(a1*omega, S*F2), the production limiter, cross-diffusion, and the "
        "Menter near-wall omega = 60 nu/(beta1 d^2). k and omega are advanced in physical time with the SAME global dt "
        "as the mean flow (explicit forward Euler for transport stability; the stiff destruction is point-implicit so "
        "the near-wall omega does not collapse the dt). mu_t is recomputed each step and coupled into the momentum "
        "flux (mu_eff = mu + mu_t) and turbulent heat flux (k_t = mu_t*Cp/Pr_t=0.90). No-slip wall faces keep mu_t = "
        "0. Plain averaged face gradients (the CPU reference and the Metal kernels share this discretization; the GPU "
        "is checked against the CPU at the start of each run). Runs on the Serial CPU reference or the Metal GPU "
        "(float32); the backend used is recorded in the result. PRELIMINARY engineering preview — not validated "
        "unsteady CFD.");
    r.turbulenceStatus = QStringLiteral("Transient k-omega SST transported in physical time on the CPU reference or the "
                                        "Metal GPU — preliminary engineering preview, not validated unsteady CFD.");
    r.sourceModel = QStringLiteral("Transient k-omega SST RANS, explicit forward Euler (%1); k/omega transported + mu_t "
                                   "coupled into momentum and heat — preliminary engineering preview, not validated "
                                   "unsteady CFD.")
                        .arg(mode);
    return true;
}

// Step 2: the right-hand side of the state at the start of the step. False with the failure set.
bool assembleStep(March& m, std::int64_t s)
{
    // Host path only; a device run dispatches its flux instead. It runs once per step, not once
    // per try: after a rollback U is again the state this right-hand side was formed from, so it
    // holds for a smaller dt too.
    TransientSolveResult& r = m.r;
    // The three assembly paths below read W, so it is refreshed first from the committed state.
    for (std::size_t i = 0; i < m.n; ++i)
        m.W[i] = conservedToPrimitive(m.U[i], m.s.gamma);
    if (m.sa) {
        const TransientSaRhsResult a = assembleTransientSaCoupledRhs(m.mesh, m.conn, m.W, m.nu, m.s, m.geo.areaPlanar,
                                                                     m.geo.volume, m.wallDistance, m.rhs, m.nuRhs,
                                                                     m.lambda, m.muT);
        if (!a.ok) {
            // s counts accepted steps, so the step being attempted is s + 1. The same offset is
            // used wherever a failure is recorded inside the step.
            r.firstBadStep = s + 1;
            failRun(r, QStringLiteral("Transient SA-noft2 RHS assembly failed at physical step %1: ").arg(s + 1) + a.message);
            return false;
        }
        // Running maxima over the whole run. They describe the state at the start of the step,
        // because the assembly precedes the update.
        r.maxNuTilde = std::max(r.maxNuTilde, a.maxNuTilde);
        r.saMaxMuTRatio = std::max(r.saMaxMuTRatio, a.maxEddyViscosityRatio);
        r.saMaxWallFaceMuT = std::max(r.saMaxWallFaceMuT, a.wallFaceEddyViscosity);
        r.saMaxInteriorFaceMuT = std::max(r.saMaxInteriorFaceMuT, a.maxFaceEddyViscosity);
        r.diffusiveDtLimited = true;
        return true;
    }
    if (m.sst) {
        const TransientSstRhsResult a = assembleTransientSstCoupledRhs(
            m.mesh, m.conn, m.W, m.k, m.omega, m.s, m.geo.areaPlanar, m.geo.volume, m.wallDistance, m.rhs, m.kRhs,
            m.wRhs, m.lambda, m.muT, m.kLin, m.wLin);
        if (!a.ok) {
            r.firstBadStep = s + 1;
            failRun(r, QStringLiteral("Transient k-omega SST RHS assembly failed at physical step %1: ").arg(s + 1)
                           + a.message);
            return false;
        }
        r.sstMaxMuTRatio = std::max(r.sstMaxMuTRatio, a.maxEddyViscosityRatio);
        r.sstMaxInteriorFaceMuT = std::max(r.sstMaxInteriorFaceMuT, a.maxFaceEddyViscosity);
        r.sstMaxWallFaceMuT = std::max(r.sstMaxWallFaceMuT, a.wallFaceEddyViscosity);
        r.diffusiveDtLimited = true;
        return true;
    }
    // Uses m.s, not the caller's settings, so that the adapted outlet treatment takes part. It
    // leaves both the net inflow in rhs and the spectral radius in lambda, which the CFL step and
    // stepCfl need.
    assembleTransientInviscidRhs(m.conn.faces, m.W, m.geo.areaPlanar, m.s, m.s.gamma, m.rhs, m.lambda);
    return true;
}

// What one try of the step yields. When physical is false the minima and mass are incomplete,
// because the scan stops at the first bad cell. Minima start at infinity, so a value still
// infinite means that nothing was measured. The clamp counts are -1 for a device try.
struct TryOutcome {
    bool physical = true;
    double minDensity = std::numeric_limits<double>::infinity();
    double minPressure = std::numeric_limits<double>::infinity();
    double mass = 0.0;
    int saLow = 0, saHigh = 0, kClamps = 0, omegaClamps = 0;
    double maxNuTilde = 0.0, maxK = 0.0, maxOmega = 0.0, minOmega = std::numeric_limits<double>::infinity();
};

void checkTriedState(const March& m, TryOutcome& o);

// One try of the controller: the update with dt, then the physicality test with the committed
// minima and mass gathered in the same pass.
TryOutcome tryStep(March& m, double dt)
{
    // Expects U and the turbulence fields at the start of the step and rhs formed from them; it
    // changes them in place. The caller must therefore have taken a snapshot, and must restore it
    // before the next try.
    TryOutcome o;
    const std::size_t n = m.n;
    for (std::size_t i = 0; i < n; ++i) {
        // Turns the volume-integrated rate into a change per unit volume. With V = 2e-6 and dt =
        // 1e-7, f is 0.05, and a density rate of 4e-3 adds 2e-4 to the density.
        const double f = dt / m.geo.volume[i];
        EulerConservedState& u = m.U[i];
        const EulerConservedState& q = m.rhs[i];
        u.rho += f * q.rho;
        u.rhoUx += f * q.rhoUx;
        u.rhoUr += f * q.rhoUr;
        u.rhoE += f * q.rhoE;
    }
    // The turbulence update follows the mean flow, so it receives the new U next to the W of the
    // start of the step. Swapping the order would hand it the old conserved state.
    if (m.sa) {
        const TransientSaUpdateResult up = flowfieldTransientSaUpdate(m.U, m.W, m.nu, m.nuRhs, m.geo.volume, dt, m.s);
        o.saLow = up.lowClampedCells;
        o.saHigh = up.highClampedCells;
        o.maxNuTilde = up.maxNuTilde;
    } else if (m.sst) {
        const TransientSstUpdateResult up = flowfieldTransientSstUpdate(m.U, m.W, m.k, m.omega, m.kRhs, m.wRhs, m.kLin,
                                                                         m.wLin, m.geo.volume, m.wallDistance,
                                                                         m.wallCell, dt, m.s);
        o.kClamps = up.kClampedCells;
        o.omegaClamps = up.omegaClampedCells;
        o.maxK = up.maxK;
        o.maxOmega = up.maxOmega;
        o.minOmega = up.minOmega;
    }
    checkTriedState(m, o);
    return o;
}

// The physicality test of a tried state, with the committed minima and mass in the same pass.
void checkTriedState(const March& m, TryOutcome& o)
{
    // Stops at the first unphysical cell, since a single one rejects the step. Host and device
    // tries share this test, so both backends accept by the same rule.
    const std::size_t n = m.n;
    for (std::size_t i = 0; i < n; ++i) {
        const EulerPrimitiveState w = conservedToPrimitive(m.U[i], m.s.gamma);
        bool ok = eulerStatePhysical(w);
        // ν̃ only has to be finite here; its users in this code clip it at zero. For SST, k may be
        // zero, but ω must be strictly positive, as ρk/ω has it in the denominator.
        if (m.sa)
            ok = ok && std::isfinite(m.nu[i]);
        else if (m.sst)
            ok = ok && std::isfinite(m.k[i]) && m.k[i] >= 0.0 && std::isfinite(m.omega[i]) && m.omega[i] > 0.0;
        if (!ok) {
            o.physical = false;
            return;
        }
        o.minDensity = std::min(o.minDensity, w.rho);
        o.minPressure = std::min(o.minPressure, w.p);
        o.mass += w.rho * m.geo.volume[i];
    }
    // Volumes are per radian, so the sum is multiplied by 2π to give the mass of the full ring:
    // 0.01 per radian becomes about 0.0628. A rejected state returns before this and keeps an
    // unscaled partial sum.
    o.mass *= 2.0 * kPi;
}

// A GPU runtime failure ends the run with its sentence.
void failGpuRun(March& m, std::int64_t s, const QString& why)
{
    // Read by finishRun, which then names the device failure in the backend report. A failure by
    // exhausted retries comes through here as well, with gpuExhausted set beforehand.
    m.gpuFailed = true;
    m.r.gpuLastFailure = why;
    m.r.firstBadStep = s + 1;
    failRun(m.r, why);
}

// One try on the device: diagnostics at dt, the physical-time update, the download and the same
// physicality test as on the CPU. False after a runtime failure (the run has failed).
bool tryGpuStep(March& m, std::int64_t s, double dt, bool firstAttempt, TryOutcome& o, double& maxCfl, double& rms)
{
    // The order is diagnostics, mean-flow update, turbulence update, download, test. Once the
    // update has been dispatched the device no longer holds the start of the step, so the host
    // snapshot taken before the call is the only way back.
    const FlowfieldGpuResidentOps& ops = *m.ops;
    // Repeated in each try because the CFL figure depends on dt. After the retry loop maxCfl
    // therefore belongs to the dt that was accepted, or to the smallest one tried.
    if (!ops.diagnostics(m.gpu, dt, maxCfl, rms)) {
        failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: GPU diagnostics readback failed."));
        return false;
    }
    if (!ops.physicalUpdate(m.gpu, dt)) {
        failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: physical dt/volume update dispatch failed."));
        return false;
    }
    if (m.sa && !m.gpuTurbulence->saUpdate(m.gpu, dt)) {
        failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: GPU SA (nu_tilde) physical-dt update dispatch "
                                        "failed."));
        return false;
    }
    if (m.sst && !m.gpuTurbulence->sstUpdate(m.gpu, dt)) {
        failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: GPU k-omega SST (k/omega) physical-dt update "
                                        "dispatch failed."));
        return false;
    }
    // The length is checked too, because the physicality scan and the frame code index the
    // downloaded state up to the cell count.
    if (!ops.downloadU(m.gpu, m.U) || m.U.size() != m.n) {
        failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: GPU state download failed."));
        return false;
    }
    if (m.sst
        && (!m.gpuTurbulence->downloadSstK(m.gpu, m.k) || !m.gpuTurbulence->downloadSstOmega(m.gpu, m.omega)
            || m.k.size() != m.n || m.omega.size() != m.n)) {
        failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: GPU k-omega SST (k/omega) download failed."));
        return false;
    }
    // Without this download the host test and a later rollback snapshot would use a ν̃ of an
    // earlier step beside the new U.
    if (m.sa && (!m.gpuTurbulence->downloadSa(m.gpu, m.nu) || m.nu.size() != m.n)) {
        failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: GPU SA (nu_tilde) download failed."));
        return false;
    }
    // Test hook that spoils only the host copy, in the first try of the chosen step. The negative
    // density fails the test below, and the rollback uploads the clean snapshot, so the second try
    // at half dt runs without the fault. Step numbers count from 1, hence s + 1.
    if (m.ts.testInjectGpuFault && firstAttempt && s + 1 == m.ts.testInjectGpuFaultStep && !m.U.empty())
        m.U[0].rho = -1.0;
    o = TryOutcome{};
    // The device counts its clamps itself: the step records carry -1 in their place.
    o.saLow = o.saHigh = o.kClamps = o.omegaClamps = -1;
    // nu is empty unless SA is active, so the loop does nothing for the other models.
    for (double v : m.nu)
        o.maxNuTilde = std::max(o.maxNuTilde, v);
    // The model test sits in the loop condition: without SST, k and ω are empty and no pass is
    // made.
    for (std::size_t i = 0; m.sst && i < m.n; ++i) {
        o.maxK = std::max(o.maxK, m.k[i]);
        o.maxOmega = std::max(o.maxOmega, m.omega[i]);
        o.minOmega = std::min(o.minOmega, m.omega[i]);
    }
    checkTriedState(m, o);
    return true;
}

// The coupling maxima of an accepted device step, from the downloaded state and ν̃.
void recordGpuSaStep(March& m)
{
    // On the CPU the assembly returns these maxima. The device run does not return them here, so
    // they are rebuilt on the host from the downloaded fields, which means from the state after
    // the step and not before it.
    TransientSolveResult& r = m.r;
    std::vector<double> muT(m.n, 0.0);
    double maxNu = 0.0, maxRatio = 0.0;
    for (std::size_t i = 0; i < m.n; ++i) {
        const EulerPrimitiveState w = conservedToPrimitive(m.U[i], m.s.gamma);
        const double mu = m.laminarViscosity(w);
        const double nu = std::max(m.nu[i], 0.0);
        muT[i] = flowfieldSaTurbulentViscosity(w.rho, mu, nu);
        maxNu = std::max(maxNu, nu);
        // A cell without laminar viscosity has no meaningful ratio and is left out rather than
        // divided by zero.
        if (mu > 0.0)
            maxRatio = std::max(maxRatio, muT[i] / mu);
    }
    double maxFace = 0.0;
    // An interior face takes the mean of its two cells, so 2e-4 and 4e-4 give 3e-4. Boundary faces
    // have a negative neighbour and are skipped, since there is no second cell to index.
    for (const EulerFace& f : m.conn.faces)
        if (f.neighbor >= 0 && f.owner >= 0)
            maxFace = std::max(maxFace, 0.5 * (muT[static_cast<std::size_t>(f.owner)]
                                               + muT[static_cast<std::size_t>(f.neighbor)]));
    r.maxNuTilde = std::max(r.maxNuTilde, maxNu);
    r.saMaxMuTRatio = std::max(r.saMaxMuTRatio, maxRatio);
    r.saMaxInteriorFaceMuT = std::max(r.saMaxInteriorFaceMuT, maxFace);
    r.diffusiveDtLimited = true;
}

// The eddy-viscosity maxima of an accepted device SST step: the device's μ_t, or the CPU's export
// formula on the downloaded state when that cannot be read. The wall-face μ_t is not measured.
void recordGpuSstStep(March& m)
{
    // Called after a step is accepted, when U, k and ω on the host match the device. That lets the
    // host formula stand in for a missing device value without another transfer.
    TransientSolveResult& r = m.r;
    std::vector<double> muT;
    const FlowfieldGpuTransientOps* t = m.gpuTurbulence;
    std::vector<EulerPrimitiveState> w(m.n);
    for (std::size_t i = 0; i < m.n; ++i)
        w[i] = conservedToPrimitive(m.U[i], m.s.gamma);
    // The null test comes first because downloadSstMuT is optional: the start sequence requires
    // the other SST operations but not this one.
    if (t->downloadSstMuT == nullptr || !t->downloadSstMuT(m.gpu, muT) || muT.size() != m.n)
        recomputeSstExportMuT(m.mesh, m.conn, w, m.s, m.s.gasConstantJKgK, m.geo.areaPlanar, m.geo.centroidR,
                              m.wallDistance, m.k, m.omega, muT);
    // Last resort when both sources give the wrong length: zeros keep the loops below within
    // bounds and leave the maxima unchanged.
    if (muT.size() != m.n)
        muT.assign(m.n, 0.0);
    double maxRatio = 0.0, maxFace = 0.0;
    for (std::size_t i = 0; i < m.n; ++i) {
        const double mu = m.laminarViscosity(w[i]);
        if (mu > 0.0)
            maxRatio = std::max(maxRatio, muT[i] / mu);
    }
    for (const EulerFace& f : m.conn.faces)
        if (f.neighbor >= 0 && f.owner >= 0)
            maxFace = std::max(maxFace, 0.5 * (muT[static_cast<std::size_t>(f.owner)]
                                               + muT[static_cast<std::size_t>(f.neighbor)]));
    r.sstMaxMuTRatio = std::max(r.sstMaxMuTRatio, maxRatio);
    r.sstMaxInteriorFaceMuT = std::max(r.sstMaxInteriorFaceMuT, maxFace);
    r.wallFaceMuTMeasured = false;
    r.diffusiveDtLimited = true;
}

// Saves what a try overwrites. It has to run after the right-hand side is formed and before the
// first try of the step. The vectors keep their size from step to step, so after the first step
// the copies reuse their storage.
void snapshot(March& m)
{
    m.U0 = m.U;
    if (m.sa)
        m.nu0 = m.nu;
    if (m.sst) {
        m.k0 = m.k;
        m.omega0 = m.omega;
    }
}

// Copies back instead of swapping or moving, because the same snapshot may have to serve up to
// eight further tries. It restores only the host; for a device run the caller must upload the
// fields again.
void restore(March& m)
{
    m.U = m.U0;
    if (m.sa)
        m.nu = m.nu0;
    if (m.sst) {
        m.k = m.k0;
        m.omega = m.omega0;
    }
}

// The time loop. s, t and last are references owned by march and advance only when a step is
// accepted, so after a failure, a cancel or a thrown bad_alloc they still describe the last good
// step. Failures are reported through the result, not by a return value.
void runLoop(March& m, const TransientStepCallback& onStep, const std::function<bool()>& cancelRequested,
             std::int64_t& s, double& t, TransientStepRecord& last)
{
    TransientSolveResult& r = m.r;
    const TransientSolveSettings& ts = m.ts;
    const bool cflMode = ts.timeStepMode == TransientTimeStepMode::CflLimited;
    // A final time that is zero, negative or not finite counts as none; the march is then bounded
    // by steps, by a cancel or by a failure.
    const bool hasT = std::isfinite(ts.finalTimeS) && ts.finalTimeS > 0.0;
    const double T = hasT ? ts.finalTimeS : 0.0;
    // The user's positive step limit wins. Without one, CFL mode with a final time gets the safety
    // cap, and the other cases get no practical limit here, so a fixed-dt run to a final time ends
    // by reaching T.
    const std::int64_t L = ts.maxPhysicalSteps > 0 ? std::int64_t{ts.maxPhysicalSteps}
                                                   : (cflMode && hasT ? kCflSafetyCap
                                                                      : std::numeric_limits<std::int64_t>::max());
    const int N = std::max(1, ts.saveEveryN);
    // A positive interval switches frame storage from step counts to physical time, and saveEveryN
    // then plays no part in the loop. Zero selects the step count.
    const double interval = (std::isfinite(ts.frameIntervalS) && ts.frameIntervalS > 0.0) ? ts.frameIntervalS : 0.0;
    const std::int64_t stride = transientStepHistoryStride(ts);
    double nextFrameTime = interval;
    // Divisor of the mean square; the lower bound of 1 avoids a division by zero on an empty mesh.
    const double residualCount = m.n < 2 ? 1.0 : static_cast<double>(m.n);
    const bool onGpu = m.gpu != nullptr;
    if (onGpu && m.gpuTurbulence != nullptr && m.gpuTurbulence->resetClampCounts != nullptr)
        m.gpuTurbulence->resetClampCounts(m.gpu);  // the start check's trial update is not counted

    while (s < L && (!hasT || t < T)) {
        double dt0 = 0.0;
        bool reachesT = false;
        if (!cflMode) {
            dt0 = ts.fixedDtS;
            // The last step is cut, or stretched by rounding, to land on T. With T = 2.5e-4 and dt
            // = 1e-4 the third step becomes 5e-5. The relative margin of 1e-12 handles accumulated
            // rounding: ten steps of 1e-4 towards 1e-3 could otherwise end a hair short and cost
            // one more minute step.
            if (hasT && t + dt0 >= T * (1.0 - 1e-12)) {
                dt0 = T - t;
                reachesT = true;
            }
            // Written as a negation so that a dt that is not a number ends the loop too. This exit
            // sets no failure.
            if (!(dt0 > 0.0))
                break;
        }
        // Started before the flux dispatch, so the device time booked for an accepted step
        // includes its rejected tries and rollbacks.
        const auto stepStart = std::chrono::steady_clock::now();
        // On the device the right-hand side stays there: the host state is only the last verified one.
        if (onGpu) {
            if (!m.ops->flux(m.gpu)) {
                failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: GPU flux dispatch failed."));
                return;
            }
        } else if (!assembleStep(m, s)) {
            return;
        }
        if (cflMode && onGpu) {
            if (!m.ops->stableDt(m.gpu, ts.targetCfl, dt0)) {
                failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: CFL-limited dt could not be computed "
                                                "from the GPU spectral-radius data."));
                return;
            }
            // The same landing on T as with a fixed dt, but applied after the device has supplied
            // its stable step, which can only be known once the flux has been computed.
            if (hasT && t + dt0 >= T * (1.0 - 1e-12)) {
                dt0 = T - t;
                reachesT = true;
                if (!(dt0 > 0.0)) {
                    r.firstBadStep = s + 1;
                    failRun(r, QStringLiteral("CFL-limited transient could not advance because the remaining final-time "
                                              "interval is not positive."));
                    return;
                }
            }
            // Also catches a dt that is not a number: such a value fails the comparison with T
            // above, passes through unchanged and is stopped here.
            if (!(dt0 > 0.0)) {
                failGpuRun(m, s, QStringLiteral("Metal CFL-limited transient could not compute a positive stable dt from "
                                                "the GPU spectral-radius data."));
                return;
            }
        } else if (cflMode) {
            // Returns 0 when no cell has a finite positive V/λ, which the positivity test below
            // turns into a failure. Outside the last step dt0 is thus the largest step allowed by
            // the most restrictive cell at the target CFL.
            dt0 = transientCflDt(m.geo.volume, m.lambda, ts.targetCfl);
            if (hasT && t + dt0 >= T * (1.0 - 1e-12)) {
                dt0 = T - t;
                reachesT = true;
            }
            if (!(dt0 > 0.0)) {
                r.firstBadStep = s + 1;
                failRun(r, QStringLiteral("CFL-limited transient could not compute a positive stable dt from the current "
                                          "spectral-radius field."));
                return;
            }
        }
        double residualRms = 0.0;  // on the device, from the diagnostics of each try
        // Root mean square of the density rate per unit volume. It comes from the right-hand side
        // alone, so it is the same for each dt tried. A cell with rate 4e-6 and volume 2e-6
        // contributes 2 squared, which is 4.
        if (!onGpu) {
            double sum = 0.0;
            for (std::size_t i = 0; i < m.n; ++i) {
                const double q = m.rhs[i].rho / m.geo.volume[i];
                sum += q * q;
            }
            residualRms = std::sqrt(sum / residualCount);
        }
        // On the device too this is a host copy: after an accepted step the host fields are what
        // was downloaded, and before the first step they are the uploaded start state.
        snapshot(m);
        double gpuCfl = 0.0;

        // dt0 stays fixed as the reference for the lower bound, while dt is halved: 1e-6, 5e-7,
        // 2.5e-7 and so on.
        double dt = dt0;
        int reductions = 0;
        bool exhausted = false;
        TryOutcome o;
        // Leaves in one of three ways: a physical state, exhausted retries, or a return on cancel
        // or device failure. A rollback happens only when another try follows.
        while (true) {
            if (onGpu) {
                if (!tryGpuStep(m, s, dt, reductions == 0, o, gpuCfl, residualRms))
                    return;
            } else {
                o = tryStep(m, dt);
            }
            if (o.physical)
                break;
            // On exhaustion the loop stops before restore, so the rejected state stays in m.U. The
            // diagnosis below needs it there to locate the bad cell.
            if (reductions == kMaxReductions) {
                exhausted = true;
                break;
            }
            const double half = 0.5 * dt;
            // The first test catches a dt that has underflowed or is not a number; the second
            // keeps the step from falling below a ten-thousandth of the one first proposed.
            if (!(half > 0.0) || half < dt0 * 1e-4) {
                exhausted = true;
                break;
            }
            restore(m);
            if (onGpu) {
                // The update has already advanced the device fields, so the restored host copies
                // are sent back. All fields of the active model must go together, or the next try
                // would mix two time levels.
                if (!m.ops->uploadU(m.gpu, m.U) || (m.sa && !m.gpuTurbulence->uploadSa(m.gpu, m.nu))
                    || (m.sst
                        && (!m.gpuTurbulence->uploadSstK(m.gpu, m.k) || !m.gpuTurbulence->uploadSstOmega(m.gpu, m.omega)))) {
                    failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: GPU state re-upload on rollback "
                                                    "failed."));
                    return;
                }
                // Unlike the CPU path, which still holds its right-hand side, the device computes
                // it again from the uploaded state before the next try.
                if (!m.ops->flux(m.gpu)) {
                    failGpuRun(m, s, QStringLiteral("Metal transient runtime failure: GPU flux re-dispatch on rollback "
                                                    "failed."));
                    return;
                }
            }
            // A single try on a large turbulent mesh takes seconds: honour a Stop between tries.
            if (cancelRequested && cancelRequested()) {
                // The state has just been restored here and s and t have not moved, so a canceled
                // run ends on its last accepted step and finishRun can store that state as the
                // closing frame.
                r.canceled = true;
                return;
            }
            ++reductions;
            dt = half;
            // A halved step no longer ends at the final time. If the flag stayed set, the accepted
            // step would put t at T although only part of the interval had been marched.
            reachesT = false;
        }
        if (exhausted) {
            r.worstStepRetries = std::max(r.worstStepRetries, reductions);
            r.firstBadStep = s + 1;
            // Looks at the rejected state still held in m.U and the turbulence fields. It has to
            // precede the messages below, which quote the cell region it records.
            diagnoseNonPhysicalCell(r, m.mesh, m.U, m.nu, m.k, m.omega);
            // CFL number at the smallest dt attempted. The device value comes from the last try;
            // the host value is computed now from the λ of this step.
            const double cMin = onGpu ? gpuCfl : m.stepCfl(dt);
            r.maxCflObserved = std::max(r.maxCflObserved, cMin);
            if (onGpu) {
                // Has to be set before finishRun builds the backend text, where it selects the
                // exhaustion wording over the general device failure.
                m.gpuExhausted = true;
                failGpuRun(m, s,
                           QStringLiteral("Metal transient positivity/rollback exhaustion: the GPU step controller "
                                          "rejected physical step %1 (t = %2 s) after %3 dt reduction(s); even the "
                                          "smallest attempted dt (%4 s) produced a non-physical state (first non-physical "
                                          "cell %5). Lower the target CFL, use a steady warm-start, or a less aggressive "
                                          "startup.")
                               .arg(s + 1)
                               .arg(sci(t, 4))
                               .arg(reductions)
                               .arg(sci(dt, 3))
                               .arg(r.firstBadCellRegion.isEmpty() ? QStringLiteral("location not captured")
                                                                   : r.firstBadCellRegion));
            } else
            failRun(r, QStringLiteral("Transient CFL instability: the time step is too large for this mesh/flowfield "
                                      "(first non-physical cell %5; CFL at the smallest attempted dt = %6). The step "
                                      "controller rejected physical step %1 (t = %2 s) after %3 dt reduction(s); even the "
                                      "smallest attempted dt (%4 s) produced a non-physical state. This is the local "
                                      "stability limit (turbulence-source / acoustic) — %7.")
                           .arg(s + 1)
                           .arg(sci(t, 4))
                           .arg(reductions)
                           .arg(sci(dt, 3))
                           .arg(r.firstBadCellRegion.isEmpty() ? QStringLiteral("location not captured")
                                                               : r.firstBadCellRegion)
                           .arg(cMin, 0, 'f', 3)
                           .arg(cflMode ? QStringLiteral("lower the target CFL, use a steady warm-start, or a finer / "
                                                         "less aggressive startup")
                                        : QStringLiteral("use CFL-limited mode, a steady warm-start, or a less "
                                                         "aggressive startup")));
            // The failing step is recorded under number s + 1 but with the time t at which it
            // began, because time has not advanced. dt is the last one tried, and physical = false
            // tells it apart from accepted steps. It bypasses the history stride.
            if (ts.recordStepHistory) {
                TransientStepRecord f;
                f.physicalStep = s + 1;
                f.physicalTimeS = t;
                f.dtS = dt;
                f.maxCfl = cMin;
                f.densityResidualRms = residualRms;
                f.physical = false;
                f.retriesThisStep = 0;
                f.retriesTotal = r.stepRetriesTotal;
                f.maxNuTilde = o.maxNuTilde;
                f.maxMuTRatio = m.sa ? r.saMaxMuTRatio : (m.sst ? r.sstMaxMuTRatio : 0.0);
                f.maxK = o.maxK;
                f.maxOmega = o.maxOmega;
                if (onGpu)
                    f.saClampsLow = f.saClampsHigh = f.kClamps = f.omegaClamps = -1;
                appendHistory(r, f);
            }
            return;
        }
        // Accepted.
        r.stepRetriesTotal += reductions;
        // Counts steps, while stepRetriesTotal counts reductions: one step halved three times adds
        // 1 here and 3 there.
        if (reductions > 0)
            ++r.stepsWithRetry;
        r.worstStepRetries = std::max(r.worstStepRetries, reductions);
        // A device try carries -1 in these counts, so adding them would falsify the totals. Device
        // runs take their totals once, at the end, through addDeviceClampTotals.
        if (!onGpu) {
            r.saClampedLowTotal += o.saLow;
            r.saClampedHighTotal += o.saHigh;
            r.kClampedTotal += o.kClamps;
            r.omegaClampedTotal += o.omegaClamps;
        }
        if (m.sa)
            r.maxNuTilde = std::max(r.maxNuTilde, o.maxNuTilde);
        if (m.sst) {
            r.maxK = std::max(r.maxK, o.maxK);
            r.maxOmega = std::max(r.maxOmega, o.maxOmega);
            // An infinite minimum means that none was measured and is ignored. A stored value of
            // zero or less means not yet set, so the first 500 is taken as it is and a later 300
            // replaces it through the minimum.
            if (std::isfinite(o.minOmega))
                r.minOmega = r.minOmega <= 0.0 ? o.minOmega : std::min(r.minOmega, o.minOmega);
        }
        const double cfl = onGpu ? gpuCfl : m.stepCfl(dt);
        // Done only after acceptance, so a rejected state does not leave its viscosity in the
        // run's maxima.
        if (onGpu) {
            if (m.sa)
                recordGpuSaStep(m);
            if (m.sst)
                recordGpuSstStep(m);
            r.gpuStartCheckPassed = true;
            r.gpuResidentMarchUsed = true;
            ++r.gpuStepsAccepted;
            r.gpuMarchMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count();
        }
        // Only accepted steps count, with the dt they finally used. minDtUsedS starts at the
        // largest double, so the first accepted step sets it.
        r.minDtUsedS = std::min(r.minDtUsedS, dt);
        r.maxDtUsedS = std::max(r.maxDtUsedS, dt);
        r.maxCflObserved = std::max(r.maxCflObserved, cfl);

        s += 1;
        // Assigns T itself instead of the sum, because t + (T − t) can round to just below T and
        // the loop condition would then admit another step.
        t = reachesT ? T : t + dt;
        TransientStepRecord rec;
        rec.physicalStep = s;
        rec.physicalTimeS = t;
        rec.dtS = dt;
        rec.maxCfl = cfl;
        rec.densityResidualRms = residualRms;
        // Accepted steps store the values gathered by the last try. The μ_t ratio is the
        // exception: it is the running maximum of the run so far, not the value of this step.
        rec.physical = o.physical;
        rec.retriesThisStep = reductions;
        rec.retriesTotal = r.stepRetriesTotal;
        rec.minDensity = o.minDensity;
        rec.minPressure = o.minPressure;
        rec.domainMass = o.mass;
        rec.maxNuTilde = m.sa ? o.maxNuTilde : 0.0;
        rec.maxMuTRatio = m.sa ? r.saMaxMuTRatio : (m.sst ? r.sstMaxMuTRatio : 0.0);
        rec.saClampsLow = o.saLow;
        rec.saClampsHigh = o.saHigh;
        rec.maxK = o.maxK;
        rec.maxOmega = o.maxOmega;
        rec.kClamps = o.kClamps;
        rec.omegaClamps = o.omegaClamps;
        // Kept for each accepted step regardless of the stride, so that finishRun can add the last
        // step to the history and has its dt and CFL for the closing frame.
        last = rec;
        if (ts.recordStepHistory && s % stride == 0)
            appendHistory(r, rec);

        if (interval > 0.0) {
            // Stores at most one frame per step, at the time of the step, which is not shortened
            // to meet the frame time. With an interval of 1e-5 and a step ending at 2.5e-5 one
            // frame is stored and the next is due at 3e-5. The margins of 1e-12 absorb rounding in
            // the accumulated times.
            if (nextFrameTime * (1.0 - 1e-12) <= t) {
                m.storeFrame(s, t, dt, cfl);
                while (nextFrameTime <= t * (1.0 + 1e-12))
                    nextFrameTime += interval;
            }
        } else if (s % N == 0) {
            m.storeFrame(s, t, dt, cfl);
        }
        // Called last, when the step is already committed, recorded and offered as a frame.
        // Returning false therefore keeps this step and stops before the next one.
        if (onStep && !onStep(rec)) {
            r.canceled = true;
            return;
        }
    }
    // Separates a stop at the safety cap from a normal end: a run that meets the user's own step
    // limit, or reaches T on its last allowed step, is no failure. The step recorded is the last
    // accepted one, since no further step was tried.
    if (cflMode && hasT && ts.maxPhysicalSteps <= 0 && s >= kCflSafetyCap && t < T) {
        r.firstBadStep = s;
        failRun(r, QStringLiteral("CFL-limited transient stopped at the safety cap of %1 physical steps before reaching "
                                  "final time (t = %2 s, target final time %3 s). Reduce final time, lower mesh cost, or "
                                  "use a step-count stop condition.")
                       .arg(kCflSafetyCap)
                       .arg(sci(t, 4), sci(T, 4)));
    }
}

// Reads the device clamp totals of a resident turbulent run (while its context exists) into the
// result and returns their source text.
QString addDeviceClampTotals(March& m, std::int64_t steps)
{
    // Must be called while the context is alive, and once per run, because it adds to the totals.
    // runLoop added nothing for device steps, so nothing is counted twice.
    TransientSolveResult& r = m.r;
    const FlowfieldGpuTransientOps* t = m.gpuTurbulence;
    // The two counters mean low and high clamps for SA, but k and ω clamps for SST. Both stay zero
    // if the operation is absent or the reading fails.
    std::uint64_t a = 0, b = 0;
    bool readback = false;
    if (t != nullptr && m.sa && t->totalSaClamps != nullptr)
        readback = t->totalSaClamps(m.gpu, a, b);
    else if (t != nullptr && m.sst && t->totalSstClamps != nullptr)
        readback = t->totalSstClamps(m.gpu, a, b);
    // Without an accepted step the totals are left alone and still count as complete. With one, a
    // failed reading marks them incomplete, so a total of 0 is not mistaken for no clamping.
    const std::int64_t gpuSteps = r.gpuStepsAccepted;
    if (gpuSteps >= 1 && readback) {
        (m.sa ? r.saClampedLowTotal : r.kClampedTotal) += static_cast<std::int64_t>(a);
        (m.sa ? r.saClampedHighTotal : r.omegaClampedTotal) += static_cast<std::int64_t>(b);
    }
    (m.sa ? r.saClampCountsComplete : r.sstClampCountsComplete) = gpuSteps == 0 || readback;
    return transientGpuClampSource(gpuSteps, steps - gpuSteps, readback, a + b);
}

// Turns the raw outcome of the loop into the final report. It also runs for failed and canceled
// runs, so their saved frames get counts, diagnostics and texts. Memory can run out in here too,
// which is why march calls it in a try block of its own.
void finishRun(March& m, const FlowfieldSolution& reference, std::int64_t s, double t, const TransientStepRecord& last,
               bool hadLast, const FlowfieldMetalBackendInfo& device)
{
    TransientSolveResult& r = m.r;
    const TransientSolveSettings& ts = m.ts;
    // Taken once at the start; the sections below rely on it for the closing frame, the warnings
    // and the final status.
    const bool failed = !r.failureReason.isEmpty();
    if (!failed) {
        // Adds the end state when the save cadence missed it: saving every 10 steps over 25 leaves
        // frames at 10 and 20, and 25 is added here. Nothing is added when no frame was saved
        // before, when the end state is already stored, or when the cap has refused a frame.
        if (!r.frames.empty() && s > 0 && r.frames.back().physicalStep != s && !m.frameCapHit)
            m.storeFrame(s, t, last.dtS, last.maxCfl);
        if (ts.recordStepHistory && hadLast)
            appendHistory(r, last);
    }
    r.physicalStepsCompleted = s;
    r.finalPhysicalTimeS = t;
    r.diverged = failed && !r.outOfMemory;
    // Without an accepted step the minimum still holds the largest double it was initialised with;
    // zero is reported instead.
    if (s == 0 || r.maxDtUsedS <= 0.0) {
        r.minDtUsedS = 0.0;
        r.maxDtUsedS = 0.0;
    }
    // setUpTurbulence set these flags in advance. With no accepted step nothing was transported,
    // so they are withdrawn and the status text is replaced.
    if (s == 0 && (m.sa || m.sst)) {
        r.sstFieldsPresent = false;
        r.turbulenceActive = r.transportedInTime = r.coupledMomentum = r.coupledEnergy = false;
        r.turbulenceStatus = QStringLiteral("%1 was configured for this transient run, but NO physical step was accepted "
                                            "(the march failed/diverged before committing any step) — nothing was "
                                            "transported in physical time and nothing was coupled. See the failure "
                                            "reason.")
                                 .arg(m.sa ? QStringLiteral("SA-noft2 RANS") : QStringLiteral("k-omega SST RANS"));
    }
    // Retries are worded by outcome: a finished run was rescued by smaller steps, while a failed
    // one only mentions the steps before the end. The count covers accepted steps; the reductions
    // of the failing step are not in it.
    if (r.stepRetriesTotal > 0) {
        if (!failed)
            r.warnings.push_back(
                QStringLiteral("Transient step controller engaged: %1 physical step(s) required dt reduction "
                               "(sub-stepping), %2 dt-reduction(s) total, worst %3 on a single step. The run stayed "
                               "physical by sub-stepping below the requested dt — treat it as a stable transient with "
                               "active timestep safeguards, not a clean fixed-dt solve. Frequent sub-stepping means the "
                               "requested dt / startup is too aggressive for this mesh/model (consider a steady "
                               "warm-start).")
                    .arg(r.stepsWithRetry)
                    .arg(r.stepRetriesTotal)
                    .arg(r.worstStepRetries));
        else if (r.outOfMemory)
            r.warnings.push_back(QStringLiteral("Transient step controller engaged: %1 earlier physical step(s) used dt "
                                                "reduction (%2 total) before the memory ran out.")
                                     .arg(r.stepsWithRetry)
                                     .arg(r.stepRetriesTotal));
        else
            r.warnings.push_back(QStringLiteral("Transient step controller engaged: %1 earlier physical step(s) used dt "
                                                "reduction (%2 total) before the run diverged. The sub-stepping did not "
                                                "rescue the solve — see the failure reason.")
                                     .arg(r.stepsWithRetry)
                                     .arg(r.stepRetriesTotal));
    }
    r.savedFrameCount = static_cast<int>(r.frames.size());
    // An estimate from counts, not a measurement. At, say, 40 bytes per cell, 50 frames of 20000
    // cells make 4e7 bytes, about 38.1 MB, to which the step records are added. The product is
    // formed in double, so large runs do not overflow an integer.
    r.estimatedMemoryMb = (static_cast<double>(r.frames.size()) * static_cast<double>(m.n)
                               * transientFrameBytesPerCell(r.actualTurbulenceModel)
                           + static_cast<double>(r.stepHistory.size()) * kTransientStepRecordBytes)
                          / 1048576.0;
    // The default text describes a CPU run and is replaced only for a turbulent device run. The
    // device totals must be fetched before the warnings below, which print them.
    QString source = transientCpuClampSource(s);
    if (m.gpu != nullptr && (m.sa || m.sst))
        source = addDeviceClampTotals(m, s);
    if (m.sa) {
        r.saClampCountsSource = source;
        const std::int64_t total = r.saClampedLowTotal + r.saClampedHighTotal;
        // An incomplete count takes precedence over the total, because a sum that lacks the device
        // steps must not be presented as the number of clamps.
        if (!r.saClampCountsComplete)
            r.warnings.push_back(QStringLiteral("Transient SA-noft2: the Metal GPU clamp-count readback failed, so the "
                                                "reported nu_tilde clamp totals (low %1, high %2) cover CPU steps only — "
                                                "do not read 0 as 'no clamping'.")
                                     .arg(r.saClampedLowTotal)
                                     .arg(r.saClampedHighTotal));
        else if (total > 0)
            r.warnings.push_back(QStringLiteral("Transient SA-noft2: nu_tilde positivity/ceiling clamps fired %1 time(s) "
                                                "over the run (low %2, high %3; %4). Clamping is a robustness guard, not "
                                                "validated physics; if it fires often, treat the eddy viscosity as "
                                                "preliminary and refine dt/mesh.")
                                     .arg(total)
                                     .arg(r.saClampedLowTotal)
                                     .arg(r.saClampedHighTotal)
                                     .arg(source));
    }
    if (m.sst) {
        r.sstClampCountsSource = source;
        const std::int64_t total = r.kClampedTotal + r.omegaClampedTotal;
        if (!r.sstClampCountsComplete)
            r.warnings.push_back(QStringLiteral("Transient k-omega SST: the Metal GPU clamp-count readback failed, so the "
                                                "reported k/omega clamp totals (k %1, omega %2) cover CPU steps only — do "
                                                "not read 0 as 'no clamping'.")
                                     .arg(r.kClampedTotal)
                                     .arg(r.omegaClampedTotal));
        else if (total > 0)
            r.warnings.push_back(QStringLiteral("Transient k-omega SST: k/omega positivity/ceiling clamps fired %1 "
                                                "time(s) over the run (k %2, omega %3; %4). Clamping is a robustness "
                                                "guard, not validated physics (the Menter near-wall omega BC is NOT "
                                                "counted here); if it fires often, treat the eddy viscosity as "
                                                "preliminary and refine dt/mesh.")
                                     .arg(total)
                                     .arg(r.kClampedTotal)
                                     .arg(r.omegaClampedTotal)
                                     .arg(source));
    }
    checkTransientFrameZero(r);
    boundaryReflectionHeuristic(r, m.mesh, reference);
    const QString reflection = boundaryReflectionWarning(r);
    if (!reflection.isEmpty())
        r.warnings.push_back(reflection);
    // Uses the largest CFL seen in the whole run, including the smallest attempt of a failing
    // step. It only warns and does not change the outcome.
    if (r.maxCflObserved > 1.0)
        r.warnings.push_back(QStringLiteral("Max CFL estimate reached %1 (> 1). For an explicit first-order scheme this "
                                            "time step is at or beyond the stability limit; reduce dt/target CFL if the "
                                            "solution shows oscillations or diverges.")
                                 .arg(r.maxCflObserved, 0, 'f', 3));
    // Backend texts of a run that marched on the CPU.
    fillTransientBackendReport(r.backend, r.backendRequested, r.backendUsed, device, false, false, {});
    // Overwrites the CPU texts just written. The start check counts as passed here if at least one
    // step was accepted or no device failure occurred.
    if (m.gpu != nullptr) {
        r.backendUsed = EulerExecutionBackend::MetalGpu;
        if (r.gpuStepsAccepted > 0)
            r.gpuVerificationStatus += QStringLiteral(" The Metal GPU advanced %1 physical step(s); per-step CPU downloads "
                                                      "verified physicality/frame state.")
                                           .arg(r.gpuStepsAccepted);
        fillTransientBackendReport(r.backend, r.backendRequested, r.backendUsed, device, r.gpuStepsAccepted > 0 || !m.gpuFailed,
                                   false, {});
        if (m.gpuFailed) {
            r.backend.actual = m.gpuExhausted ? QStringLiteral("Metal GPU transient failed (positivity/rollback exhaustion)")
                                              : QStringLiteral("Metal GPU transient failed");
        } else if (r.gpuResidentMarchUsed) {
            r.warnings.push_back(QStringLiteral("The Metal GPU transient ran with step rollback/retry: a non-physical step "
                                                "is rolled back and repeated at a smaller dt (sub-stepping), and only a "
                                                "step that cannot recover fails, with diagnostics. Serial CPU remains the "
                                                "reference path."));
        }
    }
    // Runs after both report calls, because they write the backend texts anew; the model name and
    // the replaced phrases would be lost if this came first.
    if (m.sa || m.sst) {
        const QString physics = m.sa ? QStringLiteral("transient SA-noft2") : QStringLiteral("transient k-omega SST RANS");
        if (r.transportedInTime)
            r.backend.physicsModel = m.sa ? QStringLiteral("transient SA-noft2 (laminar viscous + Spalart-Allmaras RANS)")
                                          : QStringLiteral("transient k-omega SST RANS (laminar viscous + k/omega "
                                                           "transport)");
        else
            r.backend.physicsModel = physics + QStringLiteral(" attempted — NO physical step accepted (nothing "
                                                              "transported)");
        if (!r.turbulenceModelName.isEmpty())
            r.backend.turbulenceModel = r.turbulenceModelName;
        // The shared report speaks of an inviscid run. The phrase is exchanged for the active
        // model, without regard to case, since it may open a sentence.
        r.backend.fallbackReason.replace(QStringLiteral("first-order inviscid transient"), physics, Qt::CaseInsensitive);
        r.backend.note.replace(QStringLiteral("first-order inviscid Metal GPU transient"),
                               m.sa ? QStringLiteral("Metal GPU transient SA-noft2")
                                    : QStringLiteral("Metal GPU transient k-omega SST RANS"));
    }
    // A canceled run has no failure reason and therefore counts as valid; only its status text
    // says that it stopped early.
    r.valid = !failed;
    if (failed)
        r.status = r.failureReason;
    else if (r.canceled)
        r.status = QStringLiteral("Transient march canceled after %1 physical step(s) (t = %2 s, %3 frame(s) saved).")
                       .arg(s)
                       .arg(sci(t, 4))
                       .arg(r.savedFrameCount);
    else
        r.status = QStringLiteral("Transient march completed: %1 physical step(s) to t = %2 s, %3 frame(s) saved (%4).")
                       .arg(s)
                       .arg(sci(t, 4))
                       .arg(r.savedFrameCount)
                       .arg(r.savePhysicalTimeIntervalS > 0.0
                                ? QStringLiteral("frame every %1 s of physical time").arg(sci(r.savePhysicalTimeIntervalS, 2))
                                : QStringLiteral("save every %1 step(s)").arg(r.saveCadenceUsed));
}

// Destroys the resident context on every path out of the march.
struct ResidentContextGuard {
    const FlowfieldGpuResidentOps* ops = nullptr;
    FlowfieldMetalFluxContext* context = nullptr;
    ~ResidentContextGuard()
    {
        // Nothing happens on a CPU run, where no context is created. When a start is refused, the
        // context has been destroyed and the pointer cleared already, so it is not released twice.
        if (ops != nullptr && context != nullptr)
            ops->destroy(context);
    }
};

// The start of a turbulent run, on a context that holds the geometry: the wall distances and start
// fields, one step checked against the CPU, and the start state again. False with the run blocked.
constexpr double kTransientGpuTolerance = 0.01;

// SA-noft2: wall distances, ν̃ and U up, the checked step, the start state again.
template <typename Block>
bool startSaOnGpu(March& m, const FlowfieldGpuResidentOps& ops, FlowfieldMetalFluxContext* c, Block& block)
{
    // The operations are tested for null from left to right before the first upload is attempted,
    // so an incomplete operation set ends in a refusal and not in a call through a null pointer.
    const FlowfieldGpuTransientOps* t = ops.transient;
    if (t == nullptr || t->uploadSa == nullptr || t->downloadSa == nullptr || t->saUpdate == nullptr
        || ops.setTurbulence == nullptr || !ops.setTurbulence(c, m.wallDistance, m.nu) || !ops.uploadU(c, m.U))
        return block(QStringLiteral("Metal transient SA requested but CPU fallback used: SA state / wall-distance upload "
                                    "to the GPU failed."));
    // Compares one step on the device with one on the CPU from the same start state. It leaves the
    // device fields unfit as a start state, which is why U and ν̃ are uploaded again below.
    const TransientGpuStartCheck check =
        checkTransientSaStartOnGpu(m.mesh, m.conn, m.U, m.nu, m.s, m.geo, m.wallDistance, ops, c);
    if (!check.referenceFormed)
        return block(QStringLiteral("Metal transient SA start check: a CPU reference step could not be formed; CPU "
                                    "fallback used."));
    if (!check.gpuStepRan)
        return block(QStringLiteral("Metal transient SA start check: the GPU step did not execute; CPU fallback used."));
    // The finite test is needed beside the limit: an error that is not a number compares false
    // with the tolerance and would pass. An error of 0.012 is refused, one of 0.008 is accepted.
    if (!std::isfinite(check.error) || check.error > kTransientGpuTolerance)
        return block(QStringLiteral("Metal transient SA start check exceeded tolerance (field-scale rel %1, tol %2); CPU "
                                    "fallback used.")
                         .arg(sci(check.error, 2), sci(kTransientGpuTolerance, 2)));
    // Without this second upload the march would begin from the result of the check step while
    // time still stands at zero.
    if (!ops.uploadU(c, m.U) || !t->uploadSa(c, m.nu))
        return block(QStringLiteral("Metal transient SA start check passed but the GPU state reset failed; CPU fallback "
                                    "used."));
    m.r.gpuStartCheckError = check.error;
    return true;
}

// k-omega SST: wall distances, k, ω and U up, the checked step, the start state again.
template <typename Block>
bool startSstOnGpu(March& m, const FlowfieldGpuResidentOps& ops, FlowfieldMetalFluxContext* c, Block& block)
{
    const FlowfieldGpuTransientOps* t = ops.transient;
    // Lists the operations a resident SST run calls without testing them again. downloadSstMuT,
    // the clamp totals and the clamp reset are not required, since their users test for null
    // themselves.
    const bool carried = t != nullptr && t->setWallDistance != nullptr && t->uploadSstK != nullptr
                         && t->uploadSstOmega != nullptr && t->downloadSstK != nullptr && t->downloadSstOmega != nullptr
                         && t->sstUpdate != nullptr;
    // Evaluated from left to right, so nothing is uploaded unless the whole set is present, and
    // the first failing upload skips the others.
    if (!carried || !t->setWallDistance(c, m.wallDistance) || !t->uploadSstK(c, m.k) || !t->uploadSstOmega(c, m.omega)
        || !ops.uploadU(c, m.U))
        return block(QStringLiteral("Metal transient SST requested but CPU fallback used: k/omega state / wall-distance "
                                    "upload to the GPU failed."));
    // Also receives the wall-cell marks, which the SST update needs beside the wall distances.
    // setUpTurbulence must therefore have run first.
    const TransientGpuStartCheck check =
        checkTransientSstStartOnGpu(m.mesh, m.conn, m.U, m.k, m.omega, m.s, m.geo, m.wallDistance, m.wallCell, ops, c);
    if (!check.referenceFormed)
        return block(QStringLiteral("Metal transient SST start check: a CPU reference step could not be formed; CPU "
                                    "fallback used."));
    if (!check.gpuStepRan)
        return block(QStringLiteral("Metal transient SST start check: the GPU step did not execute; CPU fallback used."));
    if (!std::isfinite(check.error) || check.error > kTransientGpuTolerance)
        return block(QStringLiteral("Metal transient SST start check exceeded tolerance (field-scale rel %1, tol %2); "
                                    "CPU fallback used.")
                         .arg(sci(check.error, 2), sci(kTransientGpuTolerance, 2)));
    // The check has advanced the device state, so all three fields are set back to the start of
    // the run. Resetting only U would pair it with k and ω of another time.
    if (!ops.uploadU(c, m.U) || !t->uploadSstK(c, m.k) || !t->uploadSstOmega(c, m.omega))
        return block(QStringLiteral("Metal transient SST start check passed but the GPU state reset failed; CPU fallback "
                                    "used."));
    m.r.gpuStartCheckError = check.error;
    return true;
}

// Runs the start sequence of the active model and, only if it passes, hands the context to the
// March object. A refusal has already gone through block, so the caller just passes false on.
template <typename Block>
bool startTurbulentOnGpu(March& m, const FlowfieldGpuResidentOps& ops, ResidentContextGuard& guard,
                         const FlowfieldMetalBackendInfo& device, Block& block)
{
    TransientSolveResult& r = m.r;
    FlowfieldMetalFluxContext* c = guard.context;
    const FlowfieldGpuTransientOps* t = ops.transient;
    if (m.sst && !startSstOnGpu(m, ops, c, block))
        return false;
    if (m.sa && !startSaOnGpu(m, ops, c, block))
        return false;
    // From here on the loop takes the device path, because it tests m.gpu. The pointers are set
    // after the last check, so a refused start cannot leave a half-prepared device run behind.
    m.ops = &ops;
    m.gpu = c;
    m.gpuTurbulence = t;
    r.gpuStartCheckPassed = true;
    r.backendUsed = EulerExecutionBackend::MetalGpu;
    fillTransientBackendReport(r.backend, r.backendRequested, r.backendUsed, device, true, false, {});
    if (m.sa) {
        r.gpuVerificationStatus = QStringLiteral("Metal transient SA-noft2 start check passed: one GPU step matched the "
                                                 "CPU reference within field-scale rel %1 (tol %2). Per-step CPU downloads "
                                                 "verify physicality and feed frames.")
                                      .arg(sci(r.gpuStartCheckError, 2), sci(kTransientGpuTolerance, 2));
        r.warnings.push_back(QStringLiteral("Transient SA-noft2 runs on the Metal GPU (float32): the inviscid + viscous + "
                                            "SA RHS, the physical-dt Euler update, and the SA nu_tilde update execute "
                                            "on-device; CPU downloads verify physicality and store frames. Preliminary, "
                                            "not validated CFD."));
    } else {
        r.gpuVerificationStatus = QStringLiteral("Metal transient k-omega SST start check passed: one GPU step matched the "
                                                 "CPU reference within field-scale rel %1 (tol %2) for "
                                                 "rho/momentum/energy/k/omega. Per-step CPU downloads verify physicality "
                                                 "and feed frames.")
                                      .arg(sci(r.gpuStartCheckError, 2), sci(kTransientGpuTolerance, 2));
        r.warnings.push_back(QStringLiteral("Transient k-omega SST runs on the Metal GPU (float32): the inviscid + viscous "
                                            "+ k/omega RHS, the physical-dt Euler update, and the point-implicit k/omega "
                                            "update execute on-device; CPU downloads verify physicality and store frames. "
                                            "Preliminary, not validated CFD."));
    }
    return true;
}

// The GPU start sequence of an inviscid run: context, geometry, the checked flux step against the
// CPU and the resident start state. False with the run blocked before launch.
bool startOnGpu(March& m, const FlowfieldGpuResidentOps* ops, ResidentContextGuard& guard,
                const FlowfieldMetalBackendInfo& device)
{
    TransientSolveResult& r = m.r;
    // The one way out for a refused start: it releases the context, clears the pointers, writes
    // the reason into the result and returns false, so callers can write return block(...).
    auto block = [&](const QString& reason) {
        if (guard.context != nullptr) {
            ops->destroy(guard.context);
            // Cleared so that the guard's destructor does not destroy the same context again.
            guard.context = nullptr;
        }
        m.gpu = nullptr;
        blockTransientRunOnGpu(r, device, reason);
        return false;
    };
    const QString fallback = QStringLiteral("Metal transient requested but CPU fallback used: ");
    // ops is null when the run comes through solveEulerTransient. A Metal run requested that way
    // is refused here before any device call.
    if (ops == nullptr || ops->create == nullptr)
        return block(fallback + QStringLiteral("GPU flux context could not be created."));
    // The last argument is true for a turbulent run. The settings passed are the adapted ones, so
    // m.s must not change after this point.
    guard.context = ops->create(m.conn, static_cast<int>(m.n), m.s, m.sa || m.sst);
    if (guard.context == nullptr)
        return block(fallback + QStringLiteral("GPU flux context could not be created."));
    if (!ops->setGeometry(guard.context, m.geo.areaPlanar, m.geo.centroidR)
        || !ops->setVolume(guard.context, m.geo.volume))
        return block(fallback + QStringLiteral("cell geometry upload to the GPU failed."));
    constexpr double kTolerance = 0.01;
    // Turbulent runs branch off here with only the geometry uploaded. They have their own check
    // over a whole step, in place of the flux comparison below.
    if (m.sa || m.sst)
        return startTurbulentOnGpu(m, *ops, guard, device, block);
    double maxRel = 0.0;
    QString message;
    if (!ops->checkFlux(guard.context, m.U, maxRel, message))
        return block(fallback + message);
    // The negated form also refuses a deviation that is not a number, which a plain test for
    // greater than the tolerance would let through.
    if (!(maxRel <= kTolerance))
        return block(fallback + QStringLiteral("GPU flux start check exceeded tolerance (max rel %1, tol %2).")
                                    .arg(sci(maxRel, 2), sci(kTolerance, 2)));
    // Sets the resident start state after the comparison, as the last action that can fail; the
    // device is declared in use only afterwards.
    if (!ops->uploadU(guard.context, m.U))
        return block(fallback + QStringLiteral("conserved-state upload to the GPU failed."));
    m.ops = ops;
    m.gpu = guard.context;
    r.gpuStartCheckPassed = true;
    r.gpuStartCheckError = maxRel;
    r.backendUsed = EulerExecutionBackend::MetalGpu;
    fillTransientBackendReport(r.backend, r.backendRequested, r.backendUsed, device, true, false, {});
    r.gpuVerificationStatus = QStringLiteral("Metal transient start check passed: first-order inviscid flux max relative "
                                             "error %1 (tol %2). CPU downloads verify each step.")
                                  .arg(sci(maxRel, 2), sci(kTolerance, 2));
    r.warnings.push_back(QStringLiteral("Metal transient (engineering preview): RHS and physical dt/volume updates run on "
                                        "float32 state kept on the GPU; CPU downloads verify physicality and store "
                                        "frames."));
    return true;
}

// Runs one transient from checks to report. It works directly in the caller's r, so what has been
// recorded is still there if an allocation throws during set-up. The set-up stages depend on each
// other: geometry and connectivity feed turbulence, and all three feed the device start.
TransientSolveResult march(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                           const EulerSolverSettings& steady, const TransientSolveSettings& ts,
                           const TransientStepCallback& onStep, const std::vector<BcProfileBinding>& bindings,
                           const std::function<bool()>& cancelRequested, const FlowfieldGpuResidentOps* ops,
                           TransientSolveResult& r)
{
    // 1. Provenance.
    r.timeIntegration = ts.timeIntegration;
    r.timeStepMode = ts.timeStepMode;
    r.requestedFixedDtS = ts.fixedDtS;
    // Zero in fixed-step mode, so a target that had no influence is not reported as if it had been
    // used.
    r.targetCfl = ts.timeStepMode == TransientTimeStepMode::CflLimited ? ts.targetCfl : 0.0;
    r.initialConditionMode = ts.initialConditionMode;
    r.initialConditionKey = transientInitialConditionModeKey(ts.initialConditionMode);
    r.initialConditionLabel = transientInitialConditionModeName(ts.initialConditionMode);
    r.gamma = steady.gamma;
    r.gasConstant = steady.gasConstantJKgK;
    r.requestedTurbulenceModel = steady.turbulenceModel;
    r.sourceModel = QStringLiteral("First-order inviscid transient (explicit forward Euler, %1) — preliminary, not "
                                   "validated unsteady CFD")
                        .arg(transientTimeStepModeName(ts.timeStepMode));
    // 2. Backend.
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    r.backendRequested = steady.backend;
    // The requested and the resolved backend are stored apart, so the report can explain a
    // difference between them. Only the resolved one decides below whether the device start is
    // attempted.
    r.backendUsed = resolveTransientBackend(steady.backend, device);
    fillTransientBackendReport(r.backend, r.backendRequested, r.backendUsed, device, false, false, {});
    // 3. Eligibility.
    r.eligibility = checkTransientEligibility(steady, ts, mesh, bindings);
    // A refusal before launch is told apart from a failed run by blockedBeforeLaunch, and the
    // backend texts are rewritten to say that nothing was started.
    if (!r.eligibility.eligible) {
        r.valid = false;
        r.blockedBeforeLaunch = true;
        r.failureReason = r.eligibility.message;
        r.status = QStringLiteral("Transient solve blocked before launch: ") + r.eligibility.message;
        markTransientBackendNotStarted(r, device, r.eligibility.message);
        return r;
    }
    if (steady.backend == EulerExecutionBackend::Auto && steady.turbulenceModel != FlowfieldTurbulenceModel::SpalartAllmaras)
        r.warnings.push_back(r.backend.fallbackReason);
    // 4. Initial state.
    const TransientInitialState init = initializeTransientState(mesh, reference, steady, ts.initialConditionMode);
    // The size is compared because U is later indexed by cell; a state of another length is
    // refused just like a failed initialisation.
    if (!init.ok || init.state.size() != mesh.cells.size()) {
        r.valid = false;
        r.blockedBeforeLaunch = true;
        r.eligibility = {false, TransientBlockReason::UnsupportedInitialCondition, init.status};
        r.failureReason = init.status;
        r.status = QStringLiteral("Transient initialization blocked: ") + init.status;
        markTransientBackendNotStarted(r, device, init.status);
        return r;
    }
    r.initialConditionStatus = init.status;
    r.warmStartUsed = init.warmStartUsed;
    r.warmStartSource = init.warmStartSource;
    for (const QString& note : init.notes)
        r.warnings.push_back(note);

    March m(mesh, ts, steady, r);
    // Changes only the copy in m.s and must come before the connectivity, turbulence and device
    // set-up, so that the CPU and the device work with the same boundary treatment.
    applyTransientBoundaryTreatment(m.s, mesh);
    m.model = steady.turbulenceModel;
    m.sa = m.model == FlowfieldTurbulenceModel::SpalartAllmaras;
    m.sst = m.model == FlowfieldTurbulenceModel::KOmegaSst;
    m.n = mesh.cells.size();
    m.U = init.state;
    m.W.resize(m.n);
    // 5. Connectivity.
    m.conn = buildEulerConnectivity(mesh);
    if (!m.conn.valid) {
        r.valid = false;
        r.failureReason = m.conn.message;
        r.status = QStringLiteral("Transient connectivity failed: ") + m.conn.message;
        return r;
    }
    // 6. Geometry.
    m.geo = transientCellGeometry(mesh);
    // 7, 8. Turbulence.
    if (!setUpTurbulence(m, ts))
        return r;
    // 9. The GPU-resident start: the device layer's operations come from the caller; without them
    // (or without a context) an explicit Metal request is refused rather than moved to the CPU.
    ResidentContextGuard guard{ops, nullptr};
    // The memory estimate is checked before a context is created. It needs the face count, hence
    // its place after the connectivity.
    if (r.backendUsed == EulerExecutionBackend::MetalGpu) {
        std::uint64_t estimate = 0, budget = 0;
        QString budgetMessage;
        const bool viscousStorage = m.sa || m.sst || steady.viscous;
        const bool fits = flowfieldMetalResidentMemoryWithinBudget(static_cast<int>(m.n),
                                                                   static_cast<int>(m.conn.faces.size()), false, m.sst,
                                                                   m.sa, viscousStorage, estimate, budget, budgetMessage);
        if (!fits || ts.testForceGpuBudgetTrip) {
            if (budgetMessage.isEmpty())
                budgetMessage = QStringLiteral("a forced device-memory budget guard (test) tripped");
            blockTransientRunOnGpu(r, device,
                                   QStringLiteral("GPU transient march cannot run: ") + budgetMessage
                                       + QStringLiteral(". Explicit Metal was requested, so the transient solve is "
                                                        "BLOCKED before launch (not downgraded to the Serial CPU path)."));
            return r;
        }
        if (!startOnGpu(m, ops, guard, device))
            return r;
    }

    // Run parameters.
    m.frameCap = std::max(1, ts.maxSavedFrames);
    r.saveCadenceUsed = std::max(1, ts.saveEveryN);
    r.savePhysicalTimeIntervalS = (std::isfinite(ts.frameIntervalS) && ts.frameIntervalS > 0.0) ? ts.frameIntervalS : 0.0;
    const std::int64_t stride = transientStepHistoryStride(ts);
    // A stride other than the save cadence means that the history was thinned to stay within its
    // cap. The note is written before the march, so it is present even if the run fails.
    if (stride != r.saveCadenceUsed && ts.recordStepHistory)
        addStorageNote(r, QStringLiteral("Step history was downsampled to every %1 physical step(s) (cap %2 records); "
                                         "final/failure step metadata is retained.")
                              .arg(stride)
                              .arg(kTransientStepHistoryCap));
    r.rollbackControllerActive = true;
    // Start value for the running minimum; finishRun replaces it by zero if no step is accepted.
    r.minDtUsedS = std::numeric_limits<double>::max();
    r.maxDtUsedS = 0.0;

    // Declared outside the try blocks, so that the handlers and finishRun still know the last
    // accepted step and time after an exception.
    std::int64_t s = 0;
    double t = 0.0;
    TransientStepRecord last;
    try {
        // The frame at t = 0 is stored before the loop and counts against the frame cap. Its dt
        // and CFL are zero because no step has led to it.
        if (ts.saveInitialFrame)
            m.storeFrame(0, 0.0, 0.0, 0.0);
        runLoop(m, onStep, cancelRequested, s, t, last);
    } catch (const std::bad_alloc&) {
        m.U0 = {};
        failRunOutOfMemory(r, s);
    }
    try {
        // Runs after a failure as well, to complete the report on what was saved. s > 0 tells it
        // whether last holds a real step or is still default-constructed.
        finishRun(m, reference, s, t, last, s > 0, device);
    } catch (const std::bad_alloc&) {
        failRunOutOfMemory(r, s);
        // finishRun may have stopped before it set the status, so the reason is copied here.
        r.status = r.failureReason;
    }
    return r;
}

}  // namespace

// Entry without device operations. It passes null for them, so a backend resolved to Metal is
// refused at the start and the march itself runs on the CPU only.
TransientSolveResult solveEulerTransient(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                         const EulerSolverSettings& steady, const TransientSolveSettings& transient,
                                         const TransientStepCallback& onStep,
                                         const std::vector<BcProfileBinding>& bindings,
                                         const std::function<bool()>& cancelRequested)
{
    TransientSolveResult r;
    try {
        // The result is taken from r, not from the return value, so the handler below can add its
        // failure to whatever march had recorded. It covers allocations outside march's own try
        // blocks, above all the set-up.
        march(mesh, reference, steady, transient, onStep, bindings, cancelRequested, nullptr, r);
    } catch (const std::bad_alloc&) {
        failRunOutOfMemory(r, r.physicalStepsCompleted);
        r.status = r.failureReason;
    }
    return r;
}

// Entry for a caller that supplies the device operations. ops is used through a pointer until the
// context has been destroyed, so it must stay valid during the call. The operations take effect
// only when the backend resolves to Metal; otherwise the march runs on the CPU as in the entry
// above.
TransientSolveResult solveEulerTransientResident(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                                 const EulerSolverSettings& steady,
                                                 const TransientSolveSettings& transient,
                                                 const TransientStepCallback& onStep,
                                                 const std::vector<BcProfileBinding>& bindings,
                                                 const FlowfieldGpuResidentOps& ops,
                                                 const std::function<bool()>& cancelRequested)
{
    TransientSolveResult r;
    try {
        march(mesh, reference, steady, transient, onStep, bindings, cancelRequested, &ops, r);
    } catch (const std::bad_alloc&) {
        failRunOutOfMemory(r, r.physicalStepsCompleted);
        r.status = r.failureReason;
    }
    return r;
}

}  // namespace thlm
