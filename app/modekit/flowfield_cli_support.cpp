#include "app/modekit/flowfield_cli_support.h"

#include "engine/engine_profile.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <limits>

namespace thlm {

FlowfieldMesh meshForPlumePreset(const ProjectData& project, const EngineSolveResult& result,
                                 const NozzleContourSpec& contour, FlowfieldPlumeDomainPreset preset)
{
    const FlowfieldPlumeDomainPresetConfig config =
        flowfieldPlumeDomainPresetConfig(preset, 3.0, std::numeric_limits<double>::quiet_NaN());
    return generateAxisymmetricMesh(contour, buildEngineProfile(project, result), config.settings);
}

}  // namespace thlm
