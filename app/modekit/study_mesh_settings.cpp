/*
 * Builds one rung's mesh settings in layers, each later assignment replacing what an earlier one
 * set. The order of the steps therefore decides the result.
 */
#include "app/modekit/study_mesh_settings.h"

#include "app/modekit/cli_name_tables.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <algorithm>

namespace thlm {

FlowfieldMeshSettings ladderMeshSettings(int axialCells, int radialCells, const StudyMeshOptions& options)
{
    FlowfieldMeshSettings s;
    s.axialCells = axialCells;
    s.radialCells = radialCells;
    if (options.plume) {
        s.includePlume = true;
        // 90 axial cells give 30 plume cells; 45 would give 15 and are raised to 20.
        s.plumeAxialCells = std::max(20, axialCells / 3);
    }
    if (options.rectangularFarfield)
        s.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::Rectangular;
    if (options.fullExternal) {
        s.upstreamBoundaryOffsetExitDiam = 1.5;
        s.allowUpstreamBoundaryExtension = true;
        s.nozzleLipClearanceExitDiam = 0.75;
    }
    if (!options.domainPreset.isEmpty()) {
        const double ambient = options.project.ambientPressurePa;
        // The test keeps a zero ambient pressure out of the division.
        const double ratio = ambient > 0.0 ? options.result.performance.exitPressurePa / ambient : 1.0;
        // Assigns the whole structure, so this must stay ahead of the overrides below or they
        // would be lost.
        s = flowfieldPlumeDomainPresetConfig(plumeDomainPresetFromWord(options.domainPreset),
                                             options.result.performance.exitMach, ratio)
                .settings;
    }
    // Zero, a negative number or NaN fails this comparison and leaves the setting as it was.
    if (options.plumeLengthExitDiam > 0.0)
        s.plumeLengthExitDiam = options.plumeLengthExitDiam;
    if (options.plumeRadiusExitDiam > 0.0)
        s.plumeRadiusExitDiam = options.plumeRadiusExitDiam;
    if (options.wallRefinement > 0.0)
        s.wallRefinement = options.wallRefinement;
    if (options.exitRefinement > 0.0)
        s.exitRefinement = options.exitRefinement;
    return s;
}

} // namespace thlm
