// --flowfield-transient-turbulence-selftest: transient SA-noft2 on the Serial CPU reference path.
#include "app/selftests/flowfield/transient_march_selftest_modes.h"

#include "app/selftests/flowfield/transient_selftest_runs.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "export/transient_result_json.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/mesh/wall_distance.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/turbulence_time_accurate.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Marches the transient Spalart-Allmaras model on one selftest case and checks that nu_tilde
// really evolves, feeds the momentum balance and is reported truthfully. A serial CPU run is the
// reference for most checks: the helpers scan its saved frames, and couplingProof rebuilds the
// right-hand side from its last frame with and without nu_tilde. Further runs change only the
// backend, to test the Metal and Auto choices and repeatability. The time-step estimates and the
// JSON export are checked last, the JSON from the same reference run. Failures accumulate in one
// flag that sets the exit code.
bool framesCarrySaFields(const TransientSolveResult& r, std::size_t cells)
{
    // The emptiness test comes first because all_of is true on an empty range, and a run without
    // frames would pass.
    return !r.frames.empty() && std::all_of(r.frames.begin(), r.frames.end(), [&](const TransientFrame& f) {
        return f.nuTilde.size() == cells && f.muT.size() == cells;
    });
}

// Mixes two sources: the finite flag and the minima of density and pressure stored with each
// frame, and a direct scan of the nu_tilde and mu_t arrays.
bool framesStable(const TransientSolveResult& r)
{
    // The sign test alone would already reject NaN, but positive infinity passes it, so isfinite
    // is needed as well.
    auto finiteNonNegative = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x) && x >= 0.0; });
    };
    return !r.frames.empty() && std::all_of(r.frames.begin(), r.frames.end(), [&](const TransientFrame& f) {
        return f.finite && f.minDensity > 0.0 && f.minPressure > 0.0 && finiteNonNegative(f.nuTilde)
               && finiteNonNegative(f.muT);
    });
}

// Compares the first and last saved frames cell by cell. One cell that moved by more than rounding
// is enough, since a frozen field would leave them all equal.
bool nuTildeTransported(const TransientSolveResult& r)
{
    // With a single frame, front and back are the same object and no change could show.
    if (r.frames.size() < 2)
        return false;
    const std::vector<double>& first = r.frames.front().nuTilde;
    const std::vector<double>& last = r.frames.back().nuTilde;
    // Equal sizes keep the loop in range, and a non-empty last frame is needed before max_element
    // is dereferenced below.
    if (first.size() != last.size() || last.empty())
        return false;
    bool changed = false;
    // The threshold is relative for values above 1 and absolute below: a cell starting at 50 must
    // move by more than 5e-11, one starting at 1e-5 by more than 1e-12. The loop stops at the
    // first cell that qualifies.
    for (std::size_t i = 0; i < first.size() && !changed; ++i)
        changed = std::abs(last[i] - first[i]) > 1e-12 * std::max(std::abs(first[i]), 1.0);
    // A field that merely dropped to zero everywhere would count as changed, so some cell must
    // still be positive at the end.
    return changed && *std::max_element(last.begin(), last.end()) > 0.0;
}

// Exact equality with no tolerance on rho, rhoE and nu_tilde: a last-digit difference in one cell
// fails, and so does a NaN, which never equals itself. Two runs without frames count as identical,
// so the result means something only once the reference is known to have saved frames.
bool framesIdentical(const TransientSolveResult& a, const TransientSolveResult& b)
{
    if (a.frames.size() != b.frames.size())
        return false;
    for (std::size_t f = 0; f < a.frames.size(); ++f) {
        const TransientFrame& x = a.frames[f];
        const TransientFrame& y = b.frames[f];
        // The state sizes must agree before the inner loop indexes both arrays; comparing the
        // nu_tilde vectors covers their size as well as their values.
        if (x.state.size() != y.state.size() || x.nuTilde != y.nuTilde)
            return false;
        for (std::size_t i = 0; i < x.state.size(); ++i)
            if (x.state[i].rho != y.state[i].rho || x.state[i].rhoE != y.state[i].rhoE)
                return false;
    }
    return true;
}

// Row 11's two assemblies on the last frame: with its nu_tilde and with nu_tilde 0.
struct CouplingProof {
    // Stays false until both assemblies have succeeded, so read it before the other fields.
    bool valid = false;
    double maxMomentumChange = 0.0;
    double interiorMuTLive = 0.0;
    // The values expected to be exactly 0 start at -1, so a proof that returned early cannot
    // satisfy the == 0.0 checks.
    double interiorMuTZero = -1.0;
    double wallMuTLive = -1.0;
    double wallMuTZero = -1.0;
};

// Assembles the coupled right-hand side twice from the same flow state, mesh and settings,
// changing only nu_tilde. Any difference between the two results therefore comes from the
// turbulence variable alone.
CouplingProof couplingProof(const FlowfieldMesh& mesh, const EulerSolverSettings& sa, const TransientSolveResult& r)
{
    CouplingProof p;
    // Both arrays are used as one entry per mesh cell, so a missing or mismatched frame returns
    // the default proof, whose valid flag is false.
    if (r.frames.empty() || r.frames.back().state.size() != mesh.cells.size()
        || r.frames.back().nuTilde.size() != mesh.cells.size())
        return p;
    const TransientFrame& last = r.frames.back();
    std::vector<EulerPrimitiveState> w(last.state.size());
    // The frame stores conserved variables while the assembly takes primitive ones; the conversion
    // uses the gamma recorded with the run.
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = conservedToPrimitive(last.state[i], r.gamma);
    const EulerConnectivity connectivity = buildEulerConnectivity(mesh);
    const WallDistanceField wd = computeWallDistances(mesh);
    const TransientCellGeometry geo = transientCellGeometry(mesh);
    std::vector<EulerConservedState> rhsLive, rhsZero;
    // Output buffers handed to both calls and not read afterwards. Only the two right-hand sides
    // need separate vectors, since they are compared.
    std::vector<double> nuRhs, spectral, muT;
    const TransientSaRhsResult live = assembleTransientSaCoupledRhs(mesh, connectivity, w, last.nuTilde, sa, geo.areaPlanar,
                                                                    geo.volume, wd.distances, rhsLive, nuRhs, spectral, muT);
    const std::vector<double> zero(w.size(), 0.0);
    const TransientSaRhsResult none = assembleTransientSaCoupledRhs(mesh, connectivity, w, zero, sa, geo.areaPlanar,
                                                                    geo.volume, wd.distances, rhsZero, nuRhs, spectral, muT);
    p.valid = connectivity.valid && live.ok && none.ok && rhsLive.size() == rhsZero.size();
    if (!p.valid)
        return p;
    // Takes the largest change over the cells, adding the axial and radial parts as absolute
    // values so that they cannot cancel: differences of 0.3 and -0.2 give 0.5.
    for (std::size_t i = 0; i < rhsLive.size(); ++i)
        p.maxMomentumChange = std::max(p.maxMomentumChange, std::abs(rhsLive[i].rhoUx - rhsZero[i].rhoUx)
                                                                + std::abs(rhsLive[i].rhoUr - rhsZero[i].rhoUr));
    p.interiorMuTLive = live.maxFaceEddyViscosity;
    p.interiorMuTZero = none.maxFaceEddyViscosity;
    p.wallMuTLive = live.wallFaceEddyViscosity;
    p.wallMuTZero = none.wallFaceEddyViscosity;
    return p;
}

}  // namespace

int runTransientTurbulenceSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-transient-turbulence-selftest] (transient SA-noft2: transported\n  nu_tilde, mu_t "
                             "coupling, wall invariant, CPU reference, honest provenance)\n"));
    printText(QStringLiteral("  NOTE: CPU reference path. GPU-resident transient SA is the next increment\n  and is NOT "
                             "claimed here. Preliminary engineering preview, not validated CFD.\n"));
    bool ok = true;
    const TransientSelftestCase c = transientSelftestCase();
    const FlowfieldSolution& field = c.study.reference;
    const std::size_t cells = c.mesh.cells.size();
    const EulerSolverSettings sa = transientTurbulenceSettings(c.inviscid, c.study.result);
    // Decides which outcome the explicit Metal run below must show, so the selftest can pass on
    // machines with and without a device.
    const bool device = selftestMetalBackendInfo().available;

    TransientSolveSettings t;
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.targetCfl = 0.4;
    t.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    t.maxPhysicalSteps = 500;
    // 500 steps saved every 50 give about ten frames, well under the limit of 50, so the first and
    // last frames lie far apart in time.
    t.saveEveryN = 50;
    t.maxSavedFrames = 50;
    // Works on a copy of the SA settings, so the runs differ in nothing but the backend and their
    // results can be compared.
    auto run = [&](EulerExecutionBackend backend) {
        EulerSolverSettings s = sa;
        s.backend = backend;
        return unlessOutOfMemory(solveEulerTransientResident(c.mesh, field, s, t, {}, {}, flowfieldMetalResidentOps()));
    };
    const TransientSolveResult r = run(EulerExecutionBackend::SerialCpu);
    constexpr auto SA = FlowfieldTurbulenceModel::SpalartAllmaras;

    reportCheck(ok, QStringLiteral("mesh + valid transport model available"),
                c.mesh.valid && cells > 0 && sa.transport.valid);
    // At least two frames are required here because nuTildeTransported compares the first with the
    // last.
    reportCheck(ok, QStringLiteral("transient SA run valid + marched (>=2 saved frames)"),
                r.valid && !r.diverged && r.physicalStepsCompleted >= 1 && r.savedFrameCount > 1);
    reportCheck(ok, QStringLiteral("actual model = Spalart-Allmaras, transported in physical time"),
                r.actualTurbulenceModel == SA && r.requestedTurbulenceModel == SA && r.turbulenceActive
                    && r.transportedInTime);
    reportCheck(ok, QStringLiteral("mu_t coupled into momentum AND energy fluxes"), r.coupledMomentum && r.coupledEnergy);
    // The GPU counters and flags must be untouched as well, so a CPU result cannot carry traces of
    // a resident march.
    reportCheck(ok, QStringLiteral("actual backend = Serial CPU; no GPU resident march claimed"),
                r.backendUsed == EulerExecutionBackend::SerialCpu && !r.gpuResidentMarchUsed && r.gpuStepsAccepted == 0
                    && !r.gpuStartCheckPassed);
    reportCheck(ok, QStringLiteral("every saved frame carries nu_tilde + mu_t parallel to cells"), framesCarrySaFields(r, cells));
    reportCheck(ok, QStringLiteral("nu_tilde is transported in time (final field != seed; NOT a frozen field)"),
                nuTildeTransported(r));
    reportCheck(ok, QStringLiteral("multi-step stability: finite, rho>0, p>0, nu_tilde>=0, mu_t>=0 in all frames"),
                framesStable(r));
    // Compared with exactly 0 and no tolerance: any eddy viscosity on a wall face, however small,
    // breaks the invariant.
    reportCheck(ok, QStringLiteral("wall invariant: wall-face mu_t == 0 during transient coupling"), r.saMaxWallFaceMuT == 0.0);
    reportCheck(ok, QStringLiteral("coupling is live: interior-face mu_t > 0 and mu_t/mu ratio > 0 during the run"),
                r.saMaxInteriorFaceMuT > 0.0 && r.saMaxMuTRatio > 0.0);
    const CouplingProof proof = couplingProof(c.mesh, sa, r);
    // The zero assembly must give exactly 0 on interior faces, which shows that mu_t has no other
    // source than nu_tilde. The positive live value then explains the momentum change.
    reportCheck(ok, QStringLiteral("coupling proof: mu_t (from nu_tilde) changes the momentum flux vs nu_tilde=0"),
                proof.valid && proof.maxMomentumChange > 0.0 && proof.interiorMuTLive > 0.0 && proof.interiorMuTZero == 0.0);
    reportCheck(ok, QStringLiteral("coupling proof: wall-face mu_t == 0 in both assemblies (wall invariant)"),
                proof.valid && proof.wallMuTLive == 0.0 && proof.wallMuTZero == 0.0);
    reportCheck(ok, QStringLiteral("provenance: source model names SA-noft2 + preliminary/not validated"),
                r.sourceModel.contains(QLatin1String("Spalart"), Qt::CaseInsensitive)
                    && r.sourceModel.contains(QLatin1String("SA-noft2"), Qt::CaseInsensitive)
                    && (r.sourceModel.contains(QLatin1String("preliminary"), Qt::CaseInsensitive)
                        || r.sourceModel.contains(QLatin1String("not validated"), Qt::CaseInsensitive)));
    reportCheck(ok, QStringLiteral("provenance: SA formulation status discloses SA-noft2 + transport + mu_eff coupling"),
                r.saFormulation.contains(QLatin1String("SA-noft2"), Qt::CaseInsensitive)
                    && r.saFormulation.contains(QLatin1String("transport"), Qt::CaseInsensitive)
                    && r.saFormulation.contains(QLatin1String("mu_eff"), Qt::CaseInsensitive));
    reportCheck(ok, QStringLiteral("provenance: seed labeled an initial condition that is transported (NOT frozen)"),
                r.turbulenceInitialConditionStatus.contains(QLatin1String("transported"), Qt::CaseInsensitive)
                    && r.turbulenceInitialConditionStatus.contains(QLatin1String("not a frozen"), Qt::CaseInsensitive));
    reportCheck(ok, QStringLiteral("provenance: wall distance valid + SA constants summary present"),
                r.wallDistanceValid && r.saConstantsSummary.contains(QLatin1String("cb1"), Qt::CaseInsensitive));

    const TransientSolveResult metal = run(EulerExecutionBackend::MetalGpu);
    // With a device the run must really have marched on the GPU. Without one it must be refused
    // before launch with UnsupportedExecutionPath; a valid CPU result would be a silent fallback
    // and fails.
    reportCheck(ok, QStringLiteral("SA + explicit Metal: GPU-resident with a device, blocked without (no silent fallback)"),
                device ? metal.valid && metal.backendUsed == EulerExecutionBackend::MetalGpu && metal.gpuResidentMarchUsed
                       : metal.blockedBeforeLaunch && !metal.valid
                             && metal.eligibility.reason == TransientBlockReason::UnsupportedExecutionPath
                             && metal.backendUsed != EulerExecutionBackend::MetalGpu);
    // The expected result does not depend on device: Auto must land on the serial CPU even where
    // Metal is available.
    const TransientSolveResult autoRun = run(EulerExecutionBackend::Auto);
    reportCheck(ok,
                QStringLiteral("SA + Auto: resolves to Serial CPU (verified reference; Metal transient is rollback-equipped)"),
                autoRun.valid && autoRun.backendUsed == EulerExecutionBackend::SerialCpu && !autoRun.gpuResidentMarchUsed);
    // Same settings and backend as r, so every saved frame must match exactly.
    const TransientSolveResult repeat = run(EulerExecutionBackend::SerialCpu);
    reportCheck(ok, QStringLiteral("CPU reference is deterministic (identical frames on a repeat run)"),
                framesIdentical(r, repeat));
    reportCheck(ok, QStringLiteral("provenance: run-level saMaxNuTilde > 0 (populated, not stuck at 0)"),
                r.maxNuTilde > 0.0 && std::isfinite(r.maxNuTilde));
    // Presence of the SA name is not enough; the text must also be free of "inviscid", so a
    // description mixing both fails.
    reportCheck(ok, QStringLiteral("provenance: backend decision names SA (not 'inviscid'/'None')"),
                r.backend.physicsModel.contains(QLatin1String("SA-noft2"), Qt::CaseInsensitive)
                    && !r.backend.physicsModel.contains(QLatin1String("inviscid"), Qt::CaseInsensitive)
                    && r.backend.turbulenceModel.contains(QLatin1String("Spalart"), Qt::CaseInsensitive));

    // Turbulence and viscosity are both switched off explicitly, so this estimate has no diffusion
    // limit and can act as the upper bound for the SA one.
    EulerSolverSettings inviscid = c.inviscid;
    inviscid.turbulenceModel = FlowfieldTurbulenceModel::None;
    inviscid.viscous = false;
    const double dtSa = transientStableDtEstimate(c.mesh, field, sa, 0.4);
    const double dtInv = transientStableDtEstimate(c.mesh, field, inviscid, 0.4);
    // Diffusion can only shorten the stable step. The factor 1 + 1e-9 lets the two estimates be
    // equal up to rounding when convection sets the limit in both.
    reportCheck(ok, QStringLiteral("dt estimate: SA estimate positive, finite, and <= inviscid (diffusion counted)"),
                dtSa > 0.0 && std::isfinite(dtSa) && dtInv > 0.0 && dtSa <= dtInv * (1.0 + 1e-9));
    EulerSolverSettings saNoViscous = sa;
    saNoViscous.viscous = false;
    // 0 is the value for "no estimate", so an exact comparison is right; any positive step would
    // mean the missing viscous terms were passed over.
    reportCheck(ok, QStringLiteral("dt estimate: SA model lacking viscous returns no estimate (no inviscid fallback)"),
                transientStableDtEstimate(c.mesh, field, saNoViscous, 0.4) == 0.0);

    const QJsonObject json = transientSolveResultToJson(r);
    const QJsonObject turbulence = json.value(QLatin1String("turbulence")).toObject();
    const QJsonArray frames = json.value(QLatin1String("frames")).toArray();
    // The emptiness test must come first, since last() needs a non-empty array.
    const bool lastFrameHasNu = !frames.isEmpty() && frames.last().toObject().contains(QLatin1String("max_nu_tilde"));
    reportCheck(ok, QStringLiteral("JSON: turbulence block = SA requested/actual, transported + coupled, wall mu_t 0"),
                lastFrameHasNu
                    && turbulence.value(QLatin1String("requested_model")).toString().contains(QLatin1String("Spalart"), Qt::CaseInsensitive)
                    && turbulence.value(QLatin1String("actual_model")).toString().contains(QLatin1String("Spalart"), Qt::CaseInsensitive)
                    && turbulence.value(QLatin1String("transported_in_time")).toBool()
                    && turbulence.value(QLatin1String("coupled_momentum")).toBool()
                    && turbulence.value(QLatin1String("coupled_energy")).toBool()
                    && turbulence.contains(QLatin1String("max_wall_face_mu_t"))
                    && turbulence.value(QLatin1String("max_wall_face_mu_t")).toDouble(-1.0) == 0.0);
    // A missing key gives an empty string, which fails the SA-noft2 test before the absence of
    // "inviscid" could count in its favour.
    const QString physics = json.value(QLatin1String("backend_physics_model")).toString();
    reportCheck(ok, QStringLiteral("JSON: backend physics model names SA-noft2 (not inviscid)"),
                physics.contains(QLatin1String("SA-noft2"), Qt::CaseInsensitive)
                    && !physics.contains(QLatin1String("inviscid"), Qt::CaseInsensitive));

    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
