#pragma once

// The two-dimensional axisymmetric quadrilateral mesh a flowfield is computed on, in the meridian
// plane: x along the axis (m, increasing from the chamber towards the exit), r the radius (m, 0 on
// the axis).
//
// Layout, for the solvers that read it:
// - nodes: (x, r) with structured indices (i, j): axial station, radial row;
// - cells: four node indices counter-clockwise in (x, r) (lower-upstream, lower-downstream,
//   upper-downstream, upper-upstream), structured indices, signed shoelace area and centroid.
//   A single block numbers its cells axial-major, cell = i * radialCells + j, and its nodes
//   i * (radialCells + 1) + j;
// - boundaryEdges: every edge that belongs to one cell, with its label and owner cell. Every other
//   edge is shared by exactly two cells.
// A mesh that failed to generate has valid false, its reason in statusText and as the last,
// blocking advisory, and empty node, cell and edge lists.

#include "flowfield/mesh/mesh_settings.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace thlm {

struct NozzleContourSpec;
struct EngineProfile;
struct ProjectData;
struct EngineSolveResult;

enum class FlowfieldBoundaryLabel : qint32 {
    None = 0,
    Inlet = 1,     // chamber inlet plane
    Outlet = 2,    // downstream outlet plane
    Wall = 3,      // solid nozzle or chamber wall
    Axis = 4,      // symmetry axis
    Farfield = 5,  // open ambient boundary of a plume domain
};

// Display name; a value outside 1..5 shows as "None".
QString flowfieldBoundaryLabelName(FlowfieldBoundaryLabel label);

struct FlowfieldMeshNode {
    double x = 0.0;
    double r = 0.0;  // never negative
    int i = 0;
    int j = 0;
};

struct FlowfieldMeshCell {
    std::array<int, 4> nodes{};  // counter-clockwise from the lower-upstream node
    int i = 0;
    int j = 0;
    double area = 0.0;  // m², positive for a valid cell
    double x = 0.0;     // centroid
    double r = 0.0;
};

struct FlowfieldBoundaryEdge {
    int node0 = 0;
    int node1 = 0;
    FlowfieldBoundaryLabel label = FlowfieldBoundaryLabel::None;
    int cell = 0;  // the one cell that owns the edge
};

struct FlowfieldMeshAdvisory {
    QString text;
    bool blocking = false;  // only the message that made the mesh invalid
};

struct FlowfieldMeshBandStats {
    int cellCount = 0;
    double maxAspectRatio = 0.0;
    double maxGrowthRatio = 0.0;
    int worstAspectCell = -1;
    int worstGrowthCell = -1;
};

// The plume bands, by distance from the jet seam.
enum class FlowfieldMeshBand { Core = 0, Shear = 1, Transition = 2, Farfield = 3 };

struct FlowfieldMesh {
    bool valid = false;
    bool outOfMemory = false;  // not built because memory ran out (`statusText` says so)
    QString statusText;
    QString description;
    int axialCells = 0;
    int radialCells = 0;
    int axialNodes = 0;   // 0 for the multiblock
    int radialNodes = 0;  // 0 for the multiblock
    double throatX = 0.0;
    FlowfieldFarfieldBoundaryShape farfieldShape = FlowfieldFarfieldBoundaryShape::Rectangular;
    QString farfieldShapeName;
    double farfieldClearanceExitDiam = 0.0;
    QString farfieldForcingRisk;  // "low", "moderate" or "high"
    QString farfieldAdvice;
    QString domainPreset;
    bool singleBlock = true;
    bool fullExternalAmbientDomain = false;
    bool fullUpstreamAmbientBoundaryBehindExit = false;
    double upstreamAmbientOffsetExitDiam = 0.0;
    bool upstreamOffsetApplied = false;
    double downstreamFarfieldLengthExitDiam = 0.0;
    double radialFarfieldHeightExitDiam = 0.0;
    double nozzleLipClearanceExitDiam = 0.0;
    double plumeSeamFlareTangent = 0.0;
    QString upstreamBoundaryPlacement;
    QString externalBoundaryShape;
    std::vector<FlowfieldMeshNode> nodes;
    std::vector<FlowfieldMeshCell> cells;
    std::vector<FlowfieldBoundaryEdge> boundaryEdges;
    // Quality
    bool qualityOk = false;
    int cellCount = 0;
    int invertedCells = 0;
    double minAreaM2 = 0.0;
    double maxAreaM2 = 0.0;
    double maxAspectRatio = 0.0;
    double maxGrowthRatio = 0.0;
    int worstAspectCell = -1;
    int worstGrowthCell = -1;
    bool aspectThresholdExceeded = false;
    bool growthThresholdExceeded = false;
    bool growthRatioAvailable = true;
    int throatAxialCells = 0;
    int throatRadialCells = 0;
    bool throatResolutionLow = false;
    std::array<FlowfieldMeshBandStats, 4> plumeBands{};  // indexed by FlowfieldMeshBand
    bool bandDiagnosticsAvailable = false;
    std::vector<FlowfieldMeshAdvisory> advisories;  // in the order raised
};

// Builds the contour specification of the project and its solve and meshes it with the profile.
FlowfieldMesh generateAxisymmetricMesh(const ProjectData& project, const EngineSolveResult& result,
                                       const EngineProfile& profile, const FlowfieldMeshSettings& settings);
// The generator proper: a single block (nozzle, or nozzle and plume), or the three-block external
// domain when a plume is asked for with a permitted upstream offset. Never throws.
FlowfieldMesh generateAxisymmetricMesh(const NozzleContourSpec& contour, const EngineProfile& profile,
                                       const FlowfieldMeshSettings& settings);

}  // namespace thlm
