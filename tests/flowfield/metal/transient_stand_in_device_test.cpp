// The resident branch of the turbulent time-accurate march driven through a stand-in device:
// a table of resident operations that does the double CPU arithmetic itself, so the march's own
// order of operations can be checked exactly, and its start check, runtime failures and clamp
// readback can be made to fail on purpose. The march picks the resident branch only when the
// process has a device, so these tests skip without one.
#include "tests/flowfield/metal/transient_sa_cases.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/gpu_resident_ops.h"
#include "flowfield/transient/transient_gpu_ops.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/turbulence_time_accurate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

#define REQUIRE_DEVICE()                                                                                     \
    do {                                                                                                     \
        if (!flowfieldMetalBackendInfo().available)                                                          \
            GTEST_SKIP() << "no OpenCL device: the march keeps an explicit GPU request on its blocked path";  \
    } while (0)

struct StandInDevice {
    const FlowfieldMesh* mesh = nullptr;
    EulerConnectivity conn;
    EulerSolverSettings settings;
    std::vector<double> area, volume, wall, nu, nuRhs, lambda;
    std::vector<double> k, omega, kRhs, wRhs, kLin, wLin;
    std::vector<std::uint8_t> wallCell;
    std::vector<EulerConservedState> U, rhs;
    std::vector<EulerPrimitiveState> W;
    std::uint64_t low = 0, high = 0;
    // What to break: the ν̃ reported back is scaled; the n-th SA update (1 = the start check) or
    // ν̃ download fails; the clamp readback fails.
    double nuScale = 1.0;
    int failSaUpdateCall = 0, failDownloadSaCall = 0;
    bool failReadback = false;
    int saUpdateCalls = 0, downloadSaCalls = 0, created = 0, destroyed = 0;
};

StandInDevice* device = nullptr;  // the one the table's create hands out

StandInDevice& of(FlowfieldMetalFluxContext* c) { return *reinterpret_cast<StandInDevice*>(c); }

FlowfieldGpuTransientOps transientOps()
{
    FlowfieldGpuTransientOps t;
    t.uploadSa = [](FlowfieldMetalFluxContext* c, const std::vector<double>& nu) {
        of(c).nu = nu;
        return true;
    };
    t.downloadSa = [](FlowfieldMetalFluxContext* c, std::vector<double>& nu) {
        StandInDevice& d = of(c);
        if (++d.downloadSaCalls == d.failDownloadSaCall)
            return false;
        nu = d.nu;
        for (double& v : nu)
            v *= d.nuScale;
        return true;
    };
    t.saUpdate = [](FlowfieldMetalFluxContext* c, double dt) {
        StandInDevice& d = of(c);
        if (++d.saUpdateCalls == d.failSaUpdateCall)
            return false;
        const TransientSaUpdateResult r = flowfieldTransientSaUpdate(d.U, d.W, d.nu, d.nuRhs, d.volume, dt, d.settings);
        d.low += static_cast<std::uint64_t>(r.lowClampedCells);
        d.high += static_cast<std::uint64_t>(r.highClampedCells);
        return true;
    };
    t.setWallDistance = [](FlowfieldMetalFluxContext* c, const std::vector<double>& wall) {
        of(c).wall = wall;
        return true;
    };
    t.uploadSstK = [](FlowfieldMetalFluxContext* c, const std::vector<double>& k) {
        of(c).k = k;
        return true;
    };
    t.uploadSstOmega = [](FlowfieldMetalFluxContext* c, const std::vector<double>& w) {
        of(c).omega = w;
        return true;
    };
    t.downloadSstK = [](FlowfieldMetalFluxContext* c, std::vector<double>& k) {
        k = of(c).k;
        return true;
    };
    t.downloadSstOmega = [](FlowfieldMetalFluxContext* c, std::vector<double>& w) {
        w = of(c).omega;
        return true;
    };
    t.sstUpdate = [](FlowfieldMetalFluxContext* c, double dt) {
        StandInDevice& d = of(c);
        const TransientSstUpdateResult r = flowfieldTransientSstUpdate(d.U, d.W, d.k, d.omega, d.kRhs, d.wRhs, d.kLin,
                                                                       d.wLin, d.volume, d.wall, d.wallCell, dt,
                                                                       d.settings);
        d.low += static_cast<std::uint64_t>(r.kClampedCells);
        d.high += static_cast<std::uint64_t>(r.omegaClampedCells);
        return true;
    };
    t.totalSstClamps = [](FlowfieldMetalFluxContext* c, std::uint64_t& k, std::uint64_t& omega) {
        k = of(c).low;
        omega = of(c).high;
        return !of(c).failReadback;
    };
    t.resetClampCounts = [](FlowfieldMetalFluxContext* c) { of(c).low = of(c).high = 0; };
    t.totalSaClamps = [](FlowfieldMetalFluxContext* c, std::uint64_t& low, std::uint64_t& high) {
        low = of(c).low;
        high = of(c).high;
        return !of(c).failReadback;
    };
    return t;
}

FlowfieldGpuResidentOps residentOps(const FlowfieldGpuTransientOps& t)
{
    FlowfieldGpuResidentOps ops;
    ops.create = [](const EulerConnectivity& conn, int cells, const EulerSolverSettings& s, bool) {
        device->conn = conn;
        device->settings = s;
        device->wallCell.assign(static_cast<std::size_t>(cells), 0);
        for (const EulerFace& f : conn.faces)
            if (f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Wall)
                device->wallCell[static_cast<std::size_t>(f.owner)] = 1;
        ++device->created;
        return reinterpret_cast<FlowfieldMetalFluxContext*>(device);
    };
    ops.destroy = [](FlowfieldMetalFluxContext* c) { ++of(c).destroyed; };
    ops.setGeometry = [](FlowfieldMetalFluxContext* c, const std::vector<double>& a, const std::vector<double>&) {
        of(c).area = a;
        return true;
    };
    ops.setVolume = [](FlowfieldMetalFluxContext* c, const std::vector<double>& v) {
        of(c).volume = v;
        return true;
    };
    ops.setTurbulence = [](FlowfieldMetalFluxContext* c, const std::vector<double>& wall, const std::vector<double>& nu) {
        of(c).wall = wall;
        of(c).nu = nu;
        return true;
    };
    ops.uploadU = [](FlowfieldMetalFluxContext* c, const std::vector<EulerConservedState>& u) {
        of(c).U = u;
        return true;
    };
    ops.downloadU = [](FlowfieldMetalFluxContext* c, std::vector<EulerConservedState>& u) {
        u = of(c).U;
        return true;
    };
    ops.flux = [](FlowfieldMetalFluxContext* c) {
        StandInDevice& d = of(c);
        d.W.resize(d.U.size());
        for (std::size_t i = 0; i < d.U.size(); ++i)
            d.W[i] = conservedToPrimitive(d.U[i], d.settings.gamma);
        std::vector<double> muT;
        if (d.settings.turbulenceModel == FlowfieldTurbulenceModel::KOmegaSst)
            return assembleTransientSstCoupledRhs(*d.mesh, d.conn, d.W, d.k, d.omega, d.settings, d.area, d.volume, d.wall,
                                                  d.rhs, d.kRhs, d.wRhs, d.lambda, muT, d.kLin, d.wLin)
                .ok;
        return assembleTransientSaCoupledRhs(*d.mesh, d.conn, d.W, d.nu, d.settings, d.area, d.volume, d.wall, d.rhs,
                                             d.nuRhs, d.lambda, muT)
            .ok;
    };
    ops.stableDt = [](FlowfieldMetalFluxContext* c, double cfl, double& dt) {
        dt = 0.0;
        for (std::size_t i = 0; i < of(c).volume.size(); ++i)
            if (of(c).lambda[i] > 0.0)
                dt = dt == 0.0 ? of(c).volume[i] / of(c).lambda[i] : std::min(dt, of(c).volume[i] / of(c).lambda[i]);
        dt *= cfl;
        return dt > 0.0;
    };
    ops.diagnostics = [](FlowfieldMetalFluxContext* c, double dt, double& maxCfl, double& rms) {
        const StandInDevice& d = of(c);
        maxCfl = 0.0;
        double sum = 0.0;
        for (std::size_t i = 0; i < d.volume.size(); ++i) {
            if (d.lambda[i] > 0.0)
                maxCfl = std::max(maxCfl, dt * d.lambda[i] / d.volume[i]);
            const double q = d.rhs[i].rho / d.volume[i];
            sum += q * q;
        }
        rms = std::sqrt(sum / static_cast<double>(d.volume.size()));
        return true;
    };
    ops.physicalUpdate = [](FlowfieldMetalFluxContext* c, double dt) {
        StandInDevice& d = of(c);
        for (std::size_t i = 0; i < d.U.size(); ++i) {
            const double f = dt / d.volume[i];
            d.U[i].rho += f * d.rhs[i].rho;
            d.U[i].rhoUx += f * d.rhs[i].rhoUx;
            d.U[i].rhoUr += f * d.rhs[i].rhoUr;
            d.U[i].rhoE += f * d.rhs[i].rhoE;
        }
        return true;
    };
    ops.transient = &t;
    return ops;
}

struct Harness {
    test::SaChannel channel{EulerExecutionBackend::MetalGpu};
    explicit Harness(FlowfieldTurbulenceModel model) : Harness() { channel.settings.turbulenceModel = model; }
    StandInDevice stand;
    FlowfieldGpuTransientOps t = transientOps();
    FlowfieldGpuResidentOps ops = residentOps(t);
    Harness()
    {
        stand.mesh = &channel.mesh;
        device = &stand;
    }
    ~Harness() { device = nullptr; }
    TransientSolveResult run(const TransientSolveSettings& ts)
    {
        ops.transient = &t;
        return solveEulerTransientResident(channel.mesh, {}, channel.settings, ts, {}, {}, ops);
    }
};

double firstStableStep()
{
    const test::SaChannel cpu(EulerExecutionBackend::SerialCpu);
    TransientSolveSettings probe = test::saFixedSteps(0.0, 1);
    probe.timeStepMode = TransientTimeStepMode::CflLimited;
    probe.targetCfl = 0.4;
    return solveEulerTransient(cpu.mesh, {}, cpu.settings, probe, {}, {}).minDtUsedS;
}

// A device with the CPU's own arithmetic must give the CPU's march to the last bit: the resident
// branch updates the mean flow first and ν̃ from the start density, as the CPU does.
TEST(TransientStandInDevice, ResidentBranchReproducesTheCpuMarchExactly)
{
    REQUIRE_DEVICE();
    const double dt = firstStableStep();
    ASSERT_GT(dt, 0.0);
    TransientSolveSettings t = test::saFixedSteps(dt, 6);
    t.saveEveryN = 2;
    for (TransientTimeStepMode mode : {TransientTimeStepMode::FixedDt, TransientTimeStepMode::CflLimited}) {
        SCOPED_TRACE(static_cast<int>(mode));
        t.timeStepMode = mode;
        t.targetCfl = 0.4;
        Harness h;
        const TransientSolveResult gpu = h.run(t);
        const test::SaChannel cpuCase(EulerExecutionBackend::SerialCpu);
        const TransientSolveResult cpu = solveEulerTransient(cpuCase.mesh, {}, cpuCase.settings, t, {}, {});
        ASSERT_TRUE(gpu.valid) << gpu.status.toStdString();
        ASSERT_TRUE(cpu.valid) << cpu.status.toStdString();
        EXPECT_EQ(gpu.gpuStartCheckError, 0.0);
        EXPECT_EQ(gpu.gpuStepsAccepted, 6);
        ASSERT_EQ(gpu.frames.size(), cpu.frames.size());
        for (std::size_t f = 0; f < cpu.frames.size(); ++f) {
            EXPECT_EQ(gpu.frames[f].physicalTimeS, cpu.frames[f].physicalTimeS);
            EXPECT_EQ(gpu.frames[f].nuTilde, cpu.frames[f].nuTilde);
            for (std::size_t i = 0; i < cpu.frames[f].state.size(); ++i) {
                EXPECT_EQ(gpu.frames[f].state[i].rho, cpu.frames[f].state[i].rho);
                EXPECT_EQ(gpu.frames[f].state[i].rhoE, cpu.frames[f].state[i].rhoE);
            }
        }
        EXPECT_EQ(gpu.maxCflObserved, cpu.maxCflObserved);
        EXPECT_EQ(h.stand.created, 1);
        EXPECT_EQ(h.stand.destroyed, 1);
    }
}

// The same for k-omega SST: k and ω advance after the mean flow, and the step's μ_t is read back.
TEST(TransientStandInDevice, SstResidentBranchReproducesTheCpuMarchExactly)
{
    REQUIRE_DEVICE();
    const double dt = firstStableStep();
    TransientSolveSettings t = test::saFixedSteps(dt, 6);
    t.saveEveryN = 3;
    Harness h(FlowfieldTurbulenceModel::KOmegaSst);
    const TransientSolveResult gpu = h.run(t);
    test::SaChannel cpuCase(EulerExecutionBackend::SerialCpu);
    cpuCase.settings.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    const TransientSolveResult cpu = solveEulerTransient(cpuCase.mesh, {}, cpuCase.settings, t, {}, {});
    ASSERT_TRUE(gpu.valid) << gpu.status.toStdString();
    ASSERT_TRUE(cpu.valid) << cpu.status.toStdString();
    EXPECT_EQ(gpu.gpuStartCheckError, 0.0);
    EXPECT_EQ(gpu.gpuStepsAccepted, 6);
    EXPECT_TRUE(gpu.gpuVerificationStatus.startsWith(
        QStringLiteral("Metal transient k-omega SST start check passed: one GPU step matched the CPU reference")));
    EXPECT_FALSE(gpu.wallFaceMuTMeasured);
    EXPECT_TRUE(cpu.wallFaceMuTMeasured);
    EXPECT_GT(gpu.sstMaxMuTRatio, 0.0);
    EXPECT_EQ(gpu.kClampedTotal, cpu.kClampedTotal);
    EXPECT_EQ(gpu.omegaClampedTotal, cpu.omegaClampedTotal);
    EXPECT_TRUE(gpu.sstClampCountsSource.startsWith(QStringLiteral("gpu-march-total")));
    ASSERT_EQ(gpu.frames.size(), cpu.frames.size());
    for (std::size_t f = 0; f < cpu.frames.size(); ++f) {
        EXPECT_EQ(gpu.frames[f].k, cpu.frames[f].k);
        EXPECT_EQ(gpu.frames[f].omega, cpu.frames[f].omega);
        EXPECT_EQ(gpu.frames[f].muT, cpu.frames[f].muT);
        for (std::size_t i = 0; i < cpu.frames[f].state.size(); ++i)
            EXPECT_EQ(gpu.frames[f].state[i].rhoUx, cpu.frames[f].state[i].rhoUx);
    }
}

TEST(TransientStandInDevice, StartCheckOverToleranceBlocksBeforeLaunch)
{
    REQUIRE_DEVICE();
    Harness h;
    h.stand.nuScale = 1.011;  // ν̃ 1.1 % off everywhere, the mean flow exact
    const TransientSolveResult r = h.run(test::saFixedSteps(firstStableStep(), 3));
    const QString reason = QStringLiteral("Metal transient SA start check exceeded tolerance (field-scale rel 1.10e-02, "
                                          "tol 1.00e-02); CPU fallback used.");
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.blockedBeforeLaunch);
    EXPECT_EQ(r.failureReason, reason);
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("Transient solve blocked before launch: ") + reason))
        << r.status.toStdString();
    EXPECT_EQ(r.backend.actual, QStringLiteral("None (solve not started)"));
    EXPECT_EQ(r.physicalStepsCompleted, 0);
    EXPECT_EQ(h.stand.destroyed, 1);
}

// A device call that fails mid-run ends the run with its own sentence at the step it happened;
// the accepted steps and their frames stay.
TEST(TransientStandInDevice, RuntimeFailuresEndTheRunWithTheirSentence)
{
    REQUIRE_DEVICE();
    const double dt = firstStableStep();
    struct Row {
        int saUpdate, downloadSa;
        const char* reason;
    };
    // Call 1 of each is the start check's; call 4 is physical step 3.
    const Row rows[] = {
        {4, 0, "Metal transient runtime failure: GPU SA (nu_tilde) physical-dt update dispatch failed."},
        {0, 4, "Metal transient runtime failure: GPU SA (nu_tilde) download failed."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        Harness h;
        h.stand.failSaUpdateCall = row.saUpdate;
        h.stand.failDownloadSaCall = row.downloadSa;
        TransientSolveSettings t = test::saFixedSteps(dt, 5);
        t.saveEveryN = 1;
        const TransientSolveResult r = h.run(t);
        EXPECT_FALSE(r.valid);
        EXPECT_EQ(r.failureReason, QString::fromUtf8(row.reason));
        EXPECT_EQ(r.gpuLastFailure, r.failureReason);
        EXPECT_EQ(r.firstBadStep, 3);
        EXPECT_EQ(r.physicalStepsCompleted, 2);
        EXPECT_EQ(r.gpuStepsAccepted, 2);
        EXPECT_EQ(r.frames.size(), 3u);  // steps 0, 1 and 2
        EXPECT_EQ(r.backend.actual, QStringLiteral("Metal GPU transient failed"));
        EXPECT_EQ(h.stand.destroyed, 1);
    }
}

TEST(TransientStandInDevice, FailedClampReadbackMakesTheCountsIncomplete)
{
    REQUIRE_DEVICE();
    Harness h;
    h.stand.failReadback = true;
    const TransientSolveResult r = h.run(test::saFixedSteps(firstStableStep(), 2));
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_FALSE(r.saClampCountsComplete);
    EXPECT_EQ(r.saClampCountsSource,
              QStringLiteral("cpu-march-total only (GPU device clamp readback failed — totals incomplete)"));
    EXPECT_TRUE(std::any_of(r.warnings.begin(), r.warnings.end(), [](const QString& w) {
        return w.startsWith(QStringLiteral("Transient SA-noft2: the Metal GPU clamp-count readback failed, so the "
                                           "reported nu_tilde clamp totals (low 0, high 0) cover CPU steps only"));
    }));
}

}  // namespace
}  // namespace thlm
