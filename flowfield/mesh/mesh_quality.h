#pragma once

// Cell geometry and the quality pass shared by the single-block and multiblock meshes: areas and
// centroids, aspect ratios, neighbour growth ratios and the plume-band diagnostics.

#include "flowfield/mesh/flowfield_mesh.h"

#include <functional>
#include <vector>

namespace thlm {

// Fills the cell's signed shoelace area and its centroid (the mean of the four nodes when twice
// the area is within 1e-18 of zero) from the mesh's nodes.
void setCellGeometry(FlowfieldMeshCell& cell, const std::vector<FlowfieldMeshNode>& nodes);

// max(a, b) / max(min(a, b), 1e-15), with a and b the mean lengths of the two pairs of opposite
// sides.
double cellAspectRatio(const FlowfieldMeshCell& cell, const std::vector<FlowfieldMeshNode>& nodes);

// Cell count, positive-area extremes, inverted cells and the ok flag.
void measureCellAreas(FlowfieldMesh& mesh);

// Each cell's aspect ratio into `aspect` (0 for a skipped cell) and the mesh's largest with the
// first cell that reaches it, over every cell or over the cells of positive area only.
void measureAspectRatios(FlowfieldMesh& mesh, bool positiveAreaOnly, std::vector<double>& aspect);

// Every edge shared by two cells, as (first cell, second cell) in the order the second cell is met
// walking the cells and their four sides in order.
void forEachInteriorEdge(const FlowfieldMesh& mesh, const std::function<void(int first, int second)>& visit);

// The plume bands around a seam of radius a + flare * (x - exitX) beyond the exit, capped at cap.
// Resets the bands first; leaves them unavailable for a non-positive seam base, an empty mesh or a
// mesh no wider than 1.5 seam bases. `aspect` holds each cell's aspect ratio.
void computeBandDiagnostics(FlowfieldMesh& mesh, const std::vector<double>& aspect, double seamBase, double exitX,
                            double flare, double cap);

}  // namespace thlm
