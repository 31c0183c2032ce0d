#pragma once

// What the single-block and multiblock builders share once the settings and the contour have been
// checked: the cleaned wall, the reference positions and sizes, and the effective counts.

#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_spacing.h"

#include <QString>

namespace thlm {

struct EngineProfile;

struct MeshReference {
    WallContour wall;
    double x0 = 0.0;  // inlet plane
    double xe = 0.0;  // exit plane
    double throatX = 0.0;
    double throatFraction = 0.0;  // of the inlet-to-exit length
    double exitRadius = 0.0;
    double exitDiameter = 0.0;
    double plumeLength = 0.0;     // m
    double farfieldRadius = 0.0;  // m
    int nx = 0;
    int ny = 0;
    double throatRefinement = 1.0;
    double wallRefinement = 1.0;
    double exitRefinement = 1.0;
    double shockSpacing = 0.0;  // De; 0 when not targeted
    int shockCellsTarget = 0;
    int requestedPlumeCells = 0;
    int plumeCells = 0;
};

// exp(-0.5 (d / 0.18)^2): the refinement bump of the axial densities.
double refinementBump(double d);

// Appends a non-blocking advisory.
void addAdvisory(FlowfieldMesh& mesh, const QString& text);

// The failure form: invalid, the message as status and as the last advisory, blocking, and no
// nodes, cells or edges.
FlowfieldMesh& failMesh(FlowfieldMesh& mesh, const QString& message);

void buildSingleBlockMesh(FlowfieldMesh& mesh, const MeshReference& ref, const EngineProfile& profile,
                          const FlowfieldMeshSettings& settings);
void buildMultiblockMesh(FlowfieldMesh& mesh, const MeshReference& ref, const FlowfieldMeshSettings& settings);

}  // namespace thlm
