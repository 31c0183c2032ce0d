#pragma once

// The faces of an axisymmetric mesh, built once per mesh and read by every iteration: each
// interior face couples its owner and neighbour cells, each boundary face couples its owner with
// the ghost state of its label. Interior faces come first, then the boundary faces in the mesh's
// edge order. Areas are per radian: length × rMid.

#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

#include <vector>

namespace thlm {

struct EulerFace {
    int nodeA = 0;
    int nodeB = 0;
    int owner = 0;
    int neighbor = -1;  // -1 on a boundary face
    double nx = 0.0;    // unit normal, owner to neighbour (outward on a boundary); (0, 0) for zero length
    double nr = 0.0;
    double length = 0.0;  // m
    double rMid = 0.0;    // m
    FlowfieldBoundaryLabel label = FlowfieldBoundaryLabel::None;
};

struct EulerConnectivity {
    bool valid = false;
    QString message;  // the summary, or why the build stopped
    std::vector<EulerFace> faces;
    int interiorFaceCount = 0;
    int boundaryFaceCount = 0;
    bool singleBlock = true;
};

// Stops at the first inconsistency (bad node or cell index, a cell listing one edge twice, an
// unpaired edge without a boundary tag) with one sentence.
EulerConnectivity buildEulerConnectivity(const FlowfieldMesh& mesh);

}  // namespace thlm
