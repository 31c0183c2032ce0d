/*
 * Predicts the mesh counts by arithmetic alone, turns them into bytes and words a refusal when
 * those exceed the memory given. The plume cell count comes first, since both the single-block and
 * the multiblock formulas need it. The limits and block formulas here have to stay in step with
 * the generator, or the estimate drifts from the mesh it stands for.
 */
#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include "platform/physical_memory.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <algorithm>
#include <cmath>

namespace thlm {
int effectivePlumeAxialCells(const FlowfieldMeshSettings& settings)
{
    if (!settings.includePlume)
        return 0;
    int cells = std::max(std::min(settings.plumeAxialCells, 2000), 2);
    const double spacing = settings.shockCellSpacingEstimateExitDiam;
    if (positiveFinite(spacing) && settings.minCellsPerShockCellSpacing > 0 && settings.plumeLengthExitDiam > 0.0) {
        // A plume of 6 diameters with spacing 0.5 and 8 cells per spacing needs 6 / 0.5 * 8 = 96
        // cells, which raises a request of 60.
        const double target = std::ceil(settings.plumeLengthExitDiam / spacing * settings.minCellsPerShockCellSpacing);
        if (target > cells)
            cells = static_cast<int>(std::min(target, 2000.0));
    }
    return std::min(cells, 2000);
}

AxisymmetricMeshSizeEstimate estimateAxisymmetricMeshSize(const FlowfieldMeshSettings& settings)
{
    AxisymmetricMeshSizeEstimate estimate;
    // The counts are widened to 64 bits before they are multiplied, as the products can exceed an
    // int.
    const qint64 nx = std::max(settings.axialCells, 2);
    const qint64 ny = std::max(settings.radialCells, 1);
    const qint64 np = effectivePlumeAxialCells(settings);
    const double offset = settings.upstreamBoundaryOffsetExitDiam;
    if (settings.includePlume && settings.allowUpstreamBoundaryExtension && offset > 0.0) {
        const qint64 nu = static_cast<qint64>(std::clamp(std::ceil(std::max(12.0 * offset, 4.0)), 4.0, 2000.0));
        // The outer band gets three quarters of the nozzle's radial cells, at most 400: 32 gives
        // 24. Small meshes fall back to 4.
        qint64 nb = std::min<qint64>(3 * ny / 4, 400);
        if (settings.radialCells <= 6 || nb < 5)
            nb = 4;
        estimate.axialCells = static_cast<int>(nx + np + nu);
        estimate.radialCells = static_cast<int>(ny + nb);
        // The plume block owns the exit column, so the upstream block gives up its shared column
        // of nb + 1 nodes and the nozzle adds nx columns rather than nx + 1. With nx = 120, ny =
        // 32, np = 60, nu = 6 and nb = 24 this is 7587 nodes.
        estimate.nodeCount = (np + 1) * (ny + nb + 1) + (nu + 1) * (nb + 1) - (nb + 1) + (ny + 1) * nx;
        estimate.cellCount = nu * nb + nx * ny + np * (ny + nb);
    } else {
        estimate.axialCells = static_cast<int>(nx + np);
        estimate.radialCells = static_cast<int>(ny);
        estimate.nodeCount = (nx + np + 1) * (ny + 1);
        estimate.cellCount = (nx + np) * ny;
    }
    estimate.boundaryEdgeCount = 2 * qint64(estimate.axialCells) + 2 * qint64(estimate.radialCells);
    return estimate;
}

std::uint64_t estimateAxisymmetricMeshBytes(const AxisymmetricMeshSizeEstimate& estimate)
{
    // A negative count becomes 0 instead of wrapping to a huge unsigned number.
    const auto count = [](qint64 n) { return static_cast<std::uint64_t>(std::max<qint64>(n, 0)); };
    // Besides the lists: one radial distribution and its density integral per station, and the
    // per-cell aspect ratios of the quality pass.
    const std::uint64_t radialPoints = count(estimate.radialCells) + 1;
    // The 2001 and 20 * points + 1 mirror the integral array of distributeByDensity.
    const std::uint64_t scratch = (radialPoints + std::max<std::uint64_t>(2001, 20 * radialPoints + 1)) * sizeof(double);
    return count(estimate.nodeCount) * sizeof(FlowfieldMeshNode) + count(estimate.cellCount) * (sizeof(FlowfieldMeshCell) + sizeof(double))
           + count(estimate.boundaryEdgeCount) * sizeof(FlowfieldBoundaryEdge) + scratch;
}

QString axisymmetricMeshMemoryRefusal(const FlowfieldMeshSettings& settings, std::uint64_t availableBytes)
{
    if (availableBytes == 0)
        return {};
    const AxisymmetricMeshSizeEstimate size = estimateAxisymmetricMeshSize(settings);
    const std::uint64_t bytes = estimateAxisymmetricMeshBytes(size);
    if (bytes <= availableBytes)
        return {};
    return QStringLiteral("A mesh of %1 cells needs about %2 MB, more than the %3 MB of physical memory; mesh generation "
                          "is blocked.")
        .arg(size.cellCount)
        .arg(QString::number(mebibytesFromBytes(bytes), 'f', 0), QString::number(mebibytesFromBytes(availableBytes), 'f', 0));
}

}  // namespace thlm
