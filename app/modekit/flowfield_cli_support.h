#pragma once

// The mesh of a plume-domain preset, as the flowfield modes of the command line build it.

#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/plume_domain_presets.h"

namespace thlm {

struct ProjectData;
struct EngineSolveResult;
struct NozzleContourSpec;

// The mesh of the preset's settings at exit Mach 3 and an unknown Pe/Pa.
FlowfieldMesh meshForPlumePreset(const ProjectData& project, const EngineSolveResult& result,
                                 const NozzleContourSpec& contour, FlowfieldPlumeDomainPreset preset);

}  // namespace thlm
