#pragma once

// The exact counts of the mesh the generator would build for given settings, found without
// building it, and the memory that mesh takes, so that callers can judge a size first.

#include "flowfield/mesh/mesh_settings.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>

namespace thlm {

struct AxisymmetricMeshSizeEstimate {
    int axialCells = 0;
    int radialCells = 0;
    qint64 nodeCount = 0;
    qint64 cellCount = 0;
    qint64 boundaryEdgeCount = 0;
};

// The counts of the single block or the multiblock the settings select; the generator's bounds and
// validity checks are not applied.
AxisymmetricMeshSizeEstimate estimateAxisymmetricMeshSize(const FlowfieldMeshSettings& settings);

// The plume axial cells the generator uses: the request kept within [2, 2000], raised to the
// shock-cell target; 0 without a plume.
int effectivePlumeAxialCells(const FlowfieldMeshSettings& settings);

// Bytes of the node, cell and edge lists of a mesh of that size, with the generator's working
// arrays.
std::uint64_t estimateAxisymmetricMeshBytes(const AxisymmetricMeshSizeEstimate& estimate);

// The refusal of settings whose mesh would not fit in `availableBytes` of memory, as one sentence
// with the cells and megabytes; empty when it fits or when the memory is not known (0).
QString axisymmetricMeshMemoryRefusal(const FlowfieldMeshSettings& settings, std::uint64_t availableBytes);

}  // namespace thlm
