// The large-solve preflight: refusals in their order, warnings, and the memory a march needs
// against the memory the machine has.
#include "flowfield/euler/euler_preflight.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/transient/transient_frame_storage.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// The ull suffix keeps the shift in 64 bits, since 16 << 30 is 2^34 and does not fit a 32-bit int.
// The preflight's texts count in MB of 2^20 bytes, so this value reads as 16384 MB there.
constexpr std::uint64_t k16GiB = 16ull << 30;

// Fields other than the two counts keep their defaults, so a mesh built here has no plume; the
// limits message below prints it as "plume 0".
FlowfieldMeshSettings cells(int axial, int radial)
{
    FlowfieldMeshSettings s;
    s.axialCells = axial;
    s.radialCells = radial;
    return s;
}

// Fixes the flags, the frame count of 1 and 16 GiB of memory, so a test varies just the mesh, the
// model and the backend. A test that needs other flags or another memory size has to call the
// preflight directly.
FlowfieldLargeSolvePreflightResult steady(const FlowfieldMeshSettings& s,
                                          FlowfieldTurbulenceModel model = FlowfieldTurbulenceModel::None,
                                          EulerExecutionBackend backend = EulerExecutionBackend::SerialCpu)
{
    return flowfieldLargeSolvePreflight(s, model, backend, false, false, false, 1, k16GiB, 8);
}

TEST(EulerPreflight, MillionCellLaminarSolveIsNotRefused)
{
    // 1200 x 1000 gives 1200000 cells and an estimate of 2404400 faces. That is slightly above the
    // 2402200 faces of a plain structured grid (2·a·r + a + r), so the figure is an estimate and
    // not a count of built faces.
    const auto p = steady(cells(1200, 1000));
    EXPECT_NE(p.readiness, FlowfieldSolveReadiness::Refused) << p.message.toStdString();
    EXPECT_EQ(p.estimatedCells, 1200000);
    EXPECT_EQ(p.estimatedFaces, 2 * 1200000 + 2 * 1200 + 2 * 1000);
    EXPECT_EQ(p.readinessName, QStringLiteral("Ready with warnings"));
    EXPECT_TRUE(p.message.startsWith(QStringLiteral("Large mesh (1200000 cells)")));
}

TEST(EulerPreflight, GeneratorLimits)
{
    // The limit is inclusive: 20000 axial cells pass and 20001 are refused. Four radial cells keep
    // the total near 80000, so the first request gets no large-mesh warning and is plainly Ready.
    EXPECT_EQ(steady(cells(20000, 4)).readiness, FlowfieldSolveReadiness::Ready);
    const auto p = steady(cells(20001, 4));
    EXPECT_EQ(p.readiness, FlowfieldSolveReadiness::Refused);
    EXPECT_EQ(p.message, QStringLiteral("Mesh exceeds the generator limits (axial <= 20000, radial <= 5000, plume <= "
                                        "20000): 20001 axial x 4 radial, plume 0. Reduce the cell counts."));
}

TEST(EulerPreflight, PlumeClampWarning)
{
    FlowfieldMeshSettings s = cells(120, 32);
    s.includePlume = true;
    // One more than the clamp of 2000, yet far below the generator limit of 20000, so the request
    // is warned about and not refused. The prefix comparison leaves room for text after this
    // sentence.
    s.plumeAxialCells = 2001;
    const auto p = steady(s);
    EXPECT_EQ(p.readinessName, QStringLiteral("Ready with warnings"));
    EXPECT_TRUE(p.message.startsWith(QStringLiteral(
        "Plume axial cells requested 2001 but the generator clamps the effective plume axial resolution to 2000.")));
}

TEST(EulerPreflight, UnbuiltModelIsRefusedByName)
{
    // Just the sentence is compared here. It has to carry the model's display name and list the
    // models that can be chosen instead.
    const auto p = steady(cells(120, 32), FlowfieldTurbulenceModel::KEpsilon);
    EXPECT_EQ(p.message, QStringLiteral("Turbulence model \"k-epsilon RANS\" is not implemented in this build; choose "
                                        "laminar, SA-noft2, or k-omega SST."));
}

TEST(EulerPreflight, ParallelTransientIsRefused)
{
    // 120 x 32 is 3840 cells, so neither the generator limits nor the memory can be the reason for
    // the answer.
    const auto p = flowfieldLargeSolvePreflight(cells(120, 32), FlowfieldTurbulenceModel::None,
                                                EulerExecutionBackend::ParallelCpu, false, true, true, 10, k16GiB, 8);
    EXPECT_EQ(p.message, QStringLiteral("Transient solves do not support the Parallel CPU backend; use Auto (Serial CPU) "
                                        "or Metal."));
}

// Without a GPU budget the machine's own memory is the limit: 1e8 cells need tens of gigabytes.
TEST(EulerPreflight, HundredMillionCellsDoNotFitSixteenGigabytes)
{
    // Both counts sit exactly on the generator limits, so the mesh itself is accepted and the
    // memory check decides. 16 GiB over 1e8 cells leaves about 172 bytes a cell.
    const auto p = steady(cells(20000, 5000));
    EXPECT_EQ(p.readiness, FlowfieldSolveReadiness::Refused);
    EXPECT_TRUE(p.message.startsWith(QStringLiteral("Estimated working set ")));
    EXPECT_TRUE(p.message.contains(QStringLiteral("exceeds this machine's ~16384 MB memory budget")));
    EXPECT_GT(p.cpuWorkingSetMB, 16384.0);
    // The same request on a machine whose memory is unknown: without a device it is judged by
    // nothing and passes; with one, the device's budget is the machine's memory reading.
    const auto unknown = flowfieldLargeSolvePreflight(cells(20000, 5000), FlowfieldTurbulenceModel::None,
                                                      EulerExecutionBackend::SerialCpu, false, false, false, 1, 0, 8);
    if (!flowfieldMetalBackendInfo().available) {
        EXPECT_EQ(unknown.machineMemoryMB, 0.0);
        EXPECT_NE(unknown.readiness, FlowfieldSolveReadiness::Refused);
    } else {
        // The device's budget is taken as three quarters of the memory, so the reading is undone
        // with 4/3: a budget of 12288 MB stands for 16384 MB.
        EXPECT_DOUBLE_EQ(unknown.machineMemoryMB, unknown.gpuBudgetMB * 4.0 / 3.0);
        // The size of the test machine is unknown, so the refusal is tied to the comparison itself
        // and not to a fixed outcome.
        EXPECT_EQ(unknown.readiness == FlowfieldSolveReadiness::Refused,
                  unknown.cpuWorkingSetMB > unknown.machineMemoryMB);
    }
}

// The ceiling is half the memory in MB, held between 4096 and 131072. Unknown memory (0) lands on
// the lower bound, and half of 1024 GiB would be 524288 MB, so the upper bound takes over.
TEST(TransientFrameStorage, CeilingIsHalfTheMemoryWithinBounds)
{
    EXPECT_EQ(transientFrameStorageCeilingMBFor(0), 4096.0);
    EXPECT_EQ(transientFrameStorageCeilingMBFor(4ull << 30), 4096.0);      // 2 GiB, raised
    EXPECT_EQ(transientFrameStorageCeilingMBFor(64ull << 30), 32768.0);    // 32 GiB
    EXPECT_EQ(transientFrameStorageCeilingMBFor(1024ull << 30), 131072.0);  // capped
}

}  // namespace
}  // namespace thlm
