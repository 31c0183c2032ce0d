#pragma once

// Small pieces the mesh, plume and viewer self-tests print or compare beside their checks: where a
// cell sits relative to the nozzle exit, the boundary faces of a mesh by label, and the part of a
// picture's metadata text that does not name the view itself.

#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

#include <vector>

namespace thlm {

// "(x-xE)/De=%1 r/rE=%2" for the centroid of cell `cellIndex`, two decimals each; "?" for an index
// outside the list or an exit radius that is not positive.
QString plumeProbeText(const std::vector<FlowfieldMeshCell>& cells, int cellIndex, double exitX, double exitDiameter,
                       double exitRadius);

// The faces without a neighbour cell, by label, as the solver's connectivity sees them; all zero
// when the connectivity is refused.
struct BoundaryFaceCounts {
    int inlet = 0;
    int outlet = 0;
    int wall = 0;
    int axis = 0;
    int farfield = 0;
    int other = 0;  // any other label, None included
};
BoundaryFaceCounts countBoundaryFaces(const FlowfieldMesh& mesh);

// The text from the first " | " on, the separator included; the whole text without one.
QString textAfterSeparator(const QString& text);

}  // namespace thlm
