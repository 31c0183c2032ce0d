#pragma once

// Every cell's distance to the nearest solid wall of its mesh, measured in the meridian plane from
// the cell centroid to the nearest point of an edge labelled Wall. The turbulence models read it;
// it is computed once per mesh.

#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

#include <vector>

namespace thlm {

struct WallDistanceField {
    bool valid = false;
    QString statusText;
    std::vector<double> distances;  // one per cell, in cell order (m)
    double minDistanceM = 0.0;
    double maxDistanceM = 0.0;
    bool coarseWallNormalMesh = false;  // fewer than 16 radial cells
};

// The nearest wall segment of each cell is found through a bounding-box tree over the segments;
// the distances equal, bit for bit, those of the exhaustive search below.
WallDistanceField computeWallDistances(const FlowfieldMesh& mesh);

// The same field by testing every cell against every wall segment: the reference the indexed
// search is checked against.
WallDistanceField computeWallDistancesExhaustive(const FlowfieldMesh& mesh);

}  // namespace thlm
