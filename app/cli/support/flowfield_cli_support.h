#pragma once

// Helpers the flowfield modes of the command line share: mesh settings from the mode switches or a
// preset word, the lower-case engine-type word, and the mesh of a plume-domain preset.

#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "project/project_keys.h"

#include <QString>

namespace thlm {

struct ProjectData;
struct EngineSolveResult;
struct NozzleContourSpec;

// The default settings with the given cell counts, changed by the switches: the plume domain with
// max(20, axial / 3) plume cells, the rectangular farfield, the full external domain (offset
// 1.5 De with its permission, lip clearance 0.75). A non-empty preset word ("compact", "custom",
// "highfidelity", "shockcell", "stability", "extreme", "flare"; anything else the standard plume)
// replaces all of that by the preset at the engine's exit Mach number and Pe/Pa. Each positive
// override replaces its field last.
FlowfieldMeshSettings plumeDomainPresetFromName(bool plume, bool rectangularFarfield, bool fullExternal,
                                                const QString& presetWord, const EngineSolveResult& result,
                                                const ProjectData& project, double plumeLengthExitDiam,
                                                double plumeRadiusExitDiam, double wallRefinement,
                                                double exitRefinement, int axialCells, int radialCells);

// "liquid", "solid", "hybrid" or "unrecognized".
QString engineTypeText(EngineType type);

// The mesh of the preset's settings at exit Mach 3 and an unknown Pe/Pa.
FlowfieldMesh meshForPlumePreset(const ProjectData& project, const EngineSolveResult& result,
                                 const NozzleContourSpec& contour, FlowfieldPlumeDomainPreset preset);

}  // namespace thlm
