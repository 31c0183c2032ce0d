// --sst-selftest and --sst-gpu-selftest: the k-omega SST closure, its one-step transport and a steady
// SST solve on the CPU; and the same step on resident Metal compared with the CPU.
#include "app/selftests/flowfield/sst_selftest_modes.h"
#include "project/memory_outcome.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"

#include "engine/liquid_solver.h"
#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/metal/sst_gpu_parity.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>

namespace thlm {
namespace {

// Tests the k-omega SST model in two modes that share one nozzle case. The CPU mode works from
// small to large: closure values at four sample points, one transport step, then a full steady
// solve and a k-epsilon request that must fall back. The device mode first lets the CPU develop an
// SST field, then advances that same field one step on both sides and compares the results.
// SstSolveCase keeps the mesh, the start field and the settings together because they are derived
// from the same engine and have to match.
struct SstSolveCase {
    FlowfieldMesh mesh;
    FlowfieldSolution reference;
    EulerSolverSettings settings;
};

// The default mesh settings at 32 × 12 cells, the quasi-1D start field and the viscous SST settings
// on the serial CPU.
SstSolveCase sstSolveCase(const ProjectData& project, const EngineSolveResult& engine, int iterations)
{
    SstSolveCase c;
    // The one profile feeds both the mesh and the quasi-1D start field, so the two describe the
    // same contour.
    const EngineProfile profile = buildEngineProfile(project, engine);
    FlowfieldMeshSettings meshSettings;
    meshSettings.axialCells = 32;
    meshSettings.radialCells = 12;
    c.mesh = unlessOutOfMemory(generateAxisymmetricMesh(project, engine, profile, meshSettings));
    c.reference = generateQuasi1DFlowfield(project, engine, profile, FlowfieldVisualizationSettings{});
    // This assigns the whole settings object, so the overrides below must come after it or they
    // would be lost.
    c.settings = eulerSettingsFromQuasi1D(c.reference);
    c.settings.maxIterations = iterations;
    c.settings.viscous = true;
    // Whether the transport model came out valid is not tested here; both modes check it
    // themselves before they rely on the solve.
    c.settings.transport = buildViscousTransportModel(engine, 0.66);
    c.settings.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    c.settings.backend = EulerExecutionBackend::SerialCpu;
    return c;
}

bool within(double value, double lo, double hi)
{
    // Both ends are included, and a NaN fails because its comparisons are false.
    return value >= lo && value <= hi;
}

double maxOf(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

double minOf(const std::vector<double>& v)
{
    // An empty field gives 0, which passes a ">= 0" test and fails a "> 0" one. Callers that test
    // k therefore check separately that the field is not empty.
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

}  // namespace

int runSstSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[sst-selftest] (Menter k-omega SST closure + one-step transport, CPU reference)\n"));
    bool ok = true;
    auto check = [&ok](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };

    // B repeats A with the sixth argument lowered from 5e3 to 10, which takes it from high to low
    // shear. C is the near-wall point. D is the freestream point and the one sample with a
    // non-zero last argument, the cross-diffusion input.
    const SstClosureSample A = sstClosureSample_testHook(1.0, 1e-5, 1.0, 1e3, 0.01, 5e3, 0.0);
    const SstClosureSample B = sstClosureSample_testHook(1.0, 1e-5, 1.0, 1e3, 0.01, 10.0, 0.0);
    const SstClosureSample C = sstClosureSample_testHook(1.0, 1e-5, 1.0, 5e4, 1e-4, 1e4, 0.0);
    const SstClosureSample D = sstClosureSample_testHook(1.0, 1e-5, 1e-4, 50.0, 1.0, 100.0, 5.0);
    check("betaStar = 0.09, a1 = 0.31", std::abs(A.betaStar - 0.09) < 1e-9 && std::abs(A.a1 - 0.31) < 1e-9);
    // With the model constants this is 0.075/0.09 - 0.5·0.41²/0.3 = 0.8333 - 0.2802 = 0.5532. The
    // second set gives 0.0828/0.09 - 0.856·0.41²/0.3 = 0.92 - 0.4796 = 0.4404.
    check("alpha1 = beta1/betaStar - sigma_w1 kappa^2/sqrt(betaStar) ~ 0.5532", std::abs(A.alpha1 - 0.55316) < 0.001);
    check("alpha2 = beta2/betaStar - sigma_w2 kappa^2/sqrt(betaStar) ~ 0.4403", std::abs(A.alpha2 - 0.44036) < 0.001);
    check("F1 in [0,1] (high-shear)", within(A.F1, 0.0, 1.0));
    check("F2 in [0,1] (high-shear)", within(A.F2, 0.0, 1.0));
    // At sample A rho k/omega is 1·1/1000 = 0.001, so a value below that shows the limiter at
    // work, and the lower bound rules out a viscosity cut to zero.
    check("SST eddy-viscosity limiter binds (mu_t < unlimited rho k/omega)",
          A.limiterActive && A.muT > 0.0 && A.muT < 0.001);
    // The cap at sample A is 10·0.09·1·1·1000 = 900.
    check("production limiter caps Pk at 10 betaStar rho k omega",
          std::abs(A.prodK - 900.0) < 1.0 && A.prodKUnlimited > 0.0);
    check("limiter inactive at low shear, mu_t = rho k/omega", std::abs(B.muT - 0.001) < 1e-9 && !B.limiterActive);
    check("near-wall F1 -> 1 (k-omega branch)", C.F1 > 0.9 && C.F1 <= 1.0);
    // The two points are compared with each other instead of with fixed values, so what is tested
    // is the direction of the blend from wall to freestream.
    check("freestream F1 < near-wall F1 (k-epsilon branch engaged)", D.F1 >= 0.0 && D.F1 < C.F1);
    check("cross-diffusion source active when grad k . grad omega != 0", D.crossW > 0.0);
    // The limits are widened by 1e-9 because a blend that lies wholly on one branch may miss 0.85
    // or 1.0 by rounding.
    check("blended sigma_k in [sigma_k1, sigma_k2]=[0.85,1.0]", within(D.sigmaK, 0.849999999, 1.000000001));

    const SstStepProbe p = sstStepProbe_testHook();
    check("one-step march ran", p.ok);
    check("k is transported (max|delta k| > 0)", p.maxDeltaK > 0.0);
    check("omega is transported (max|delta omega| > 0)", p.maxDeltaOmega > 0.0);
    check("eddy viscosity is produced (max mu_t > 0)", p.maxMuT > 0.0);
    check("positivity held (k >= 0, omega > 0)", p.minK >= 0.0 && p.minOmega > 0.0);
    check("F1 in [0,1] over the field", p.minF1 >= 0.0 && p.maxF1 <= 1.0);
    check("F2 in [0,1] over the field", p.minF2 >= 0.0 && p.maxF2 <= 1.0);

    const ProjectData project;
    EngineSolveResult engine;
    // bad_alloc and system_error both derive from std::exception, so their handlers must stand
    // before the general one, which would otherwise swallow them. After any other exception the
    // engine keeps its default values and the mode goes on.
    try {
        engine = Solver().solve(project, nullptr);
    } catch (const std::bad_alloc&) {
        throw;  // memory that ran out is the mode's failure, not a refused engine
    } catch (const std::system_error&) {
        throw;  // so is a thread that could not start (the liquid solve starts none today)
    } catch (const std::exception&) {
        // The solve rows below fail on their own.
    }
    const SstSolveCase sc = sstSolveCase(project, engine, 400);
    check("test transport model is valid (prerequisite)", sc.settings.transport.valid);
    const EulerSolverResult r = unlessOutOfMemory(solveEuler(sc.mesh, sc.reference, sc.settings));
    const std::size_t n = r.cellStates.size();
    check("SST solve valid + marched", r.valid && r.marched);
    check("actual model is k-omega SST (not silently fallen back)",
          r.turbulenceModelUsed == FlowfieldTurbulenceModel::KOmegaSst && r.turbulenceFallbackReason.isEmpty());
    // The expected size is taken from the result's own cell states, so n > 0 is needed: with an
    // empty result the three sizes would agree at zero.
    check("SST produced transported k and omega fields", n > 0 && r.kField.size() == n && r.omegaField.size() == n);
    check("SST k >= 0, omega > 0, finite",
          !r.kField.empty() && minOf(r.kField) >= 0.0 && minOf(r.omegaField) > 0.0 && std::isfinite(maxOf(r.kField))
              && std::isfinite(maxOf(r.omegaField)) && maxOf(r.kField) > 0.0);
    check("SST produced eddy viscosity (max mu_t/mu > 0)",
          r.sstMaxTurbulentViscosityRatio > 0.0 && r.sstMaxTurbulentViscosityPaS > 0.0);
    check("SST coupled into the viscous fluxes", r.turbulenceCoupled && r.turbulentViscosityActive);
    check("SST k and omega residual channels populated",
          !r.residualHistory.kResidualHistory.empty() && !r.residualHistory.omegaResidualHistory.empty());
    check("SST blending F1/F2 in [0,1] over the solve",
          r.sstF1Min >= 0.0 && r.sstF1Max <= 1.0 && r.sstF2Min >= 0.0 && r.sstF2Max <= 1.0);
    check("SST has its own convergence verdict (separate from mean flow)",
          r.sstConvergenceReported && !r.sstConvergenceStatus.isEmpty());
    check("SST provenance names SST + preliminary/not-validated",
          flowfieldTurbulenceModelName(r.turbulenceModelUsed).contains(QLatin1String("SST"))
              && r.sstFormulationStatus.contains(QLatin1String("SST"))
              && r.sstFormulationStatus.contains(QLatin1String("preliminary"), Qt::CaseInsensitive));
    check("SST on the CPU backend did not engage the GPU resident march",
          !r.gpuResidentMarchUsed && !r.gpuSolveKernelsUsed && !r.gpuInviscidAccelerationUsed);
    // The copy changes the model alone, so the fallback to laminar can be put down to the
    // k-epsilon request and not to the mesh or the transport model.
    EulerSolverSettings kEpsilon = sc.settings;
    kEpsilon.turbulenceModel = FlowfieldTurbulenceModel::KEpsilon;
    const EulerSolverResult ke = unlessOutOfMemory(solveEuler(sc.mesh, sc.reference, kEpsilon));
    check("k-epsilon falls back to laminar with a reason (not faked)",
          ke.turbulenceModelUsed == FlowfieldTurbulenceModel::None && !ke.turbulenceFallbackReason.isEmpty());

    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

// Compares a single step instead of a whole march, so a difference comes from that step's
// arithmetic and not from drift built up over many iterations. The CPU solve exists to supply a
// developed field as the common starting point.
int runSstGpuSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[sst-gpu-selftest] (k-omega SST on resident Metal: real kernel execution,\n  k/omega/mu_t "
                             "advanced on-device, CPU<->GPU one-step parity)\n"));
    const FlowfieldMetalBackendInfo info = selftestMetalBackendInfo();
    if (!info.available) {
        printText(QStringLiteral("  [SKIP] No Metal device on this machine: ") + info.description + QLatin1Char('\n'));
        printText(QStringLiteral("  GPU SST execution is NOT claimed. Run with an OpenCL device (THLM_OPENCL_DEVICE=cpu "
                                 "allows a CPU device) to verify.\n"));
        printText(QStringLiteral("RESULT: SKIP (no Metal device)\n"));
        return 0;
    }
    printText(QStringLiteral("  Metal device: ") + info.deviceName + QLatin1Char('\n'));
    bool ok = true;
    auto check = [&ok](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    const ProjectData project;
    const EngineSolveResult engine = pinnedChamberSolve(project);
    const SstSolveCase sc = sstSolveCase(project, engine, 300);
    check("mesh + valid transport + Metal device",
          sc.mesh.valid && !sc.mesh.cells.empty() && sc.settings.transport.valid);
    const EulerSolverResult r = unlessOutOfMemory(solveEuler(sc.mesh, sc.reference, sc.settings));
    const std::size_t n = sc.mesh.cells.size();
    check("CPU developed an SST field (model = SST, k/omega populated)",
          r.valid && r.marched && r.turbulenceModelUsed == FlowfieldTurbulenceModel::KOmegaSst && r.kField.size() == n
              && r.omegaField.size() == n);
    // The parity step needs a state and a k value for each mesh cell, so the mode stops here
    // without them. The check above has already printed the failed row.
    if (!r.valid || r.kField.size() != n) {
        printText(QStringLiteral("RESULT: FAIL\n"));
        return 2;
    }
    const SstGpuParity p = sstGpuParityCheck_testHook(sc.mesh, r.cellStates, r.kField, r.omegaField, sc.settings);
    check("resident Metal SST kernels executed one step", p.compared && p.gpuRan);
    // If the step had changed nothing, both sides would still hold the input field and agree
    // trivially, so real movement of k and omega is required.
    check("CPU step actually transported k and omega (deltas > 0)", p.cpuMaxDeltaK > 0.0 && p.cpuMaxDeltaOmega > 0.0);
    // gpuRan is repeated in the parity checks because a relative difference has meaning only after
    // the device has taken its step.
    check("GPU advanced k within float32 parity (maxRel < 1e-2)", p.gpuRan && p.kRelDiff < 0.01);
    check("GPU advanced omega within float32 parity (maxRel < 1e-2)", p.gpuRan && p.omegaRelDiff < 0.01);
    // Two fields of zero viscosity would also show no difference; asking for a positive maximum on
    // at least one side excludes that.
    check("GPU computed eddy viscosity mu_t within float32 parity (maxRel < 1e-2, mu_t > 0)",
          p.gpuRan && p.muTRelDiff < 0.01 && std::max(p.cpuMaxMuT, p.gpuMaxMuT) > 0.0);
    printText(QStringLiteral("  parity maxRel: k=%1 omega=%2 muT=%3\n")
                  .arg(defaultNumber(p.kRelDiff), defaultNumber(p.omegaRelDiff), defaultNumber(p.muTRelDiff)));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
