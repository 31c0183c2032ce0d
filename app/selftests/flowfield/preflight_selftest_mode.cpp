// --flowfield-preflight-selftest: the large-solve readiness classifier against fifteen requests it
// must let through or refuse with a recognizable reason.
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_preflight.h"
#include "flowfield/euler/metal_device_info.h"

#include <cmath>

namespace thlm {
namespace {

using Model = FlowfieldTurbulenceModel;
using Backend = EulerExecutionBackend;

// Only the two cell counts are set here, so every other mesh setting keeps its default and two
// calls differ in nothing but their arguments. The trailing defaults describe an inviscid,
// first-order, steady request with one frame.
FlowfieldLargeSolvePreflightResult ask(int axial, int radial, Model model, Backend backend, bool viscous = false,
                                       bool secondOrder = false, bool transient = false, int frames = 1)
{
    FlowfieldMeshSettings s;
    s.axialCells = axial;
    s.radialCells = radial;
    return flowfieldLargeSolvePreflight(s, model, backend, viscous, secondOrder, transient, frames);
}

// Both halves must hold: a refusal for another reason fails the check, and so does the right text
// on a request that was let through. The match is case-sensitive, so rewording a classifier
// message means changing the text here too.
bool refusedFor(const FlowfieldLargeSolvePreflightResult& p, const char* text)
{
    return p.readiness == FlowfieldSolveReadiness::Refused && p.message.contains(QString::fromUtf8(text));
}

// Prints the estimates beside a check for the reader of the log; it takes no part in the verdict.
void describe(const char* what, const FlowfieldLargeSolvePreflightResult& p)
{
    printText(QStringLiteral("    %1: cells=%2 faces=%3 gpuMB=%4 cpuMB=%5 hostMB=%6 readiness=%7\n")
                  .arg(QString::fromUtf8(what))
                  .arg(p.estimatedCells)
                  .arg(p.estimatedFaces)
                  .arg(defaultNumber(p.gpuMemoryMB), defaultNumber(p.cpuWorkingSetMB), defaultNumber(p.machineMemoryMB),
                       p.readinessName));
}

}  // namespace

int runFlowfieldPreflightSelftestMode(const CliContext&)
{
    // Handed to reportCheck with each result; it decides the last line and the exit code, 0 for a
    // pass and 2 for a failure.
    bool ok = true;
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-preflight-selftest] (large-solve readiness classifier)\n"));
    // 1200 x 1000 is 1.2 million cells, which clears the one-million bound below while the radial
    // count sits far above 400.
    const auto big = ask(1200, 1000, Model::None, Backend::Auto);
    describe("1200x1000 laminar Auto", big);
    check("radial 1000 (> old 400 cap) laminar is not Refused (the cap was cosmetic)",
          big.readiness != FlowfieldSolveReadiness::Refused && big.estimatedCells > 1000000);
    const auto near5 = ask(2500, 2000, Model::None, Backend::SerialCpu);
    describe("2500x2000 laminar Serial CPU", near5);
    // 2500 x 2000 is 5 million cells, and a structured grid that size has about 10 million faces,
    // so a face count at or below the cell count shows a wrong estimate.
    check("near-5M mesh: cell/face counts positive and index-safe (no overflow)",
          near5.estimatedCells > 3999999 && near5.estimatedFaces > near5.estimatedCells);
    check("near-5M laminar on CPU is not Refused (Ready or Ready-with-warnings)",
          near5.readiness != FlowfieldSolveReadiness::Refused);
    // 50000 x 5000 is 250 million cells. Either wording is accepted, so the check does not depend
    // on which limit is tested first, but the cell estimate must be filled in even on a refusal.
    const auto huge = ask(50000, 5000, Model::None, Backend::SerialCpu);
    check("an over-large mesh (250M cells) is Refused with a size/generator reason",
          (refusedFor(huge, "generator") || refusedFor(huge, "index-safe")) && huge.estimatedCells > 200000000);
    check("k-epsilon (unimplemented) is Refused, reason says 'not implemented'",
          refusedFor(ask(200, 100, Model::KEpsilon, Backend::Auto, true), "not implemented"));
    // This throws when the driver was withheld for memory, so the skip below does mean no device.
    // A skip leaves the verdict as it was.
    const FlowfieldMetalBackendInfo device = selftestMetalBackendInfo();
    if (device.available) {
        // 12000 axial cells stay under the generator's limit of 20000 and a single frame keeps
        // frame storage small, which leaves the memory of 60 million cells as the reason to
        // refuse.
        const auto over = ask(12000, 5000, Model::KOmegaSst, Backend::MetalGpu, true, false, true, 1);
        describe("12000x5000 SST Metal transient", over);
        check("over-budget explicit-Metal transient is Refused with a memory-budget reason", refusedFor(over, "budget"));
    } else {
        printText(QStringLiteral("    [SKIP] over-budget Metal transient refusal (no Metal device)\n"));
    }
    const auto sa = ask(300, 150, Model::SpalartAllmaras, Backend::MetalGpu, true);
    check("SA steady + Metal is not Refused and not flagged CPU-only (SA runs resident on GPU)",
          sa.readiness != FlowfieldSolveReadiness::Refused && !sa.message.contains(QLatin1String("CPU-only")));
    // 20,000 against 2,000,000 cells. Both ask for the serial CPU, yet the GPU estimate has to be
    // filled in for them as well.
    const auto small = ask(200, 100, Model::KOmegaSst, Backend::SerialCpu, true);
    const auto large = ask(2000, 1000, Model::KOmegaSst, Backend::SerialCpu, true);
    check("GPU working-set estimate grows with cell count and stays finite",
          large.estimatedCells > small.estimatedCells && large.gpuMemoryMB > small.gpuMemoryMB && small.gpuMemoryMB > 0.0
              && std::isfinite(large.gpuMemoryMB));
    // One past the limit in axial cells but only 80,004 cells in total, so size cannot be what
    // refuses it.
    check("axial > 20000 is Refused (generator dimension limit)",
          refusedFor(ask(20001, 4, Model::None, Backend::SerialCpu), "generator"));
    // This request and the next two share a small 200 x 60 mesh and 50 frames, and each adds one
    // unsupported choice: the backend, viscous terms or second order.
    check("transient Parallel CPU is Refused (unsupported transient backend)",
          refusedFor(ask(200, 60, Model::None, Backend::ParallelCpu, false, false, true, 50), "Parallel CPU"));
    check("transient laminar-viscous is Refused (not available in this release)",
          refusedFor(ask(200, 60, Model::None, Backend::SerialCpu, true, false, true, 50), "viscous"));
    check("transient second-order is Refused (not available in this release)",
          refusedFor(ask(200, 60, Model::None, Backend::SerialCpu, false, true, true, 50), "Second-order transient"));
    // 20,000 cells times 100,000 frames is 2 billion cell records, from a mesh that is small in
    // itself.
    const auto frames = ask(200, 100, Model::KOmegaSst, Backend::SerialCpu, true, false, true, 100000);
    describe("200x100 SST transient 100000 frames", frames);
    check("transient frame storage over the ceiling is Refused",
          refusedFor(frames, "frame storage") || refusedFor(frames, "ceiling") || refusedFor(frames, "budget"));
    // The two requests differ only in the viscous flag. The test for a positive estimate keeps two
    // zeros from passing as a match.
    const auto plain = ask(800, 400, Model::KOmegaSst, Backend::SerialCpu, false);
    const auto forced = ask(800, 400, Model::KOmegaSst, Backend::SerialCpu, true);
    check("SST preflight ignores the raw viscous checkbox (forced-viscous matches the solver)",
          plain.gpuMemoryMB > 0.0 && std::fabs(plain.gpuMemoryMB - forced.gpuMemoryMB) < 1e-6);
    const auto hugeCpu = ask(20000, 5000, Model::KOmegaSst, Backend::SerialCpu, true);
    describe("20000x5000 SST Serial CPU", hugeCpu);
    // 20000 axial cells are at the generator's limit, not past it, so the refusal must speak of
    // memory. Where no positive host memory is reported there is nothing to compare with, and the
    // check passes.
    check("huge mesh on the CPU backend is Refused (host-memory guard, not just a warning)",
          hugeCpu.machineMemoryMB > 0.0 ? refusedFor(hugeCpu, "memory") : true);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
