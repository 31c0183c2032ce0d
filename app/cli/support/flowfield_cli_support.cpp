/*
 * Turns command-line words and numbers into mesh settings and, for a preset, straight into a mesh.
 * The settings are built in layers, where a later layer wins: cell counts, switches, preset, then
 * single overrides. Both mesh helpers take their preset values from
 * flowfieldPlumeDomainPresetConfig; one feeds it the solved exit state, the other fixed inputs.
 * Nothing is kept between calls.
 */
#include "app/cli/support/flowfield_cli_support.h"

#include "engine/engine_profile.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <algorithm>
#include <limits>

namespace thlm {
namespace {

FlowfieldPlumeDomainPreset presetFromWord(const QString& word)
{
    if (word == QLatin1String("compact"))
        return FlowfieldPlumeDomainPreset::CompactPlume;
    if (word == QLatin1String("custom"))
        return FlowfieldPlumeDomainPreset::CustomPlume;
    if (word == QLatin1String("highfidelity"))
        return FlowfieldPlumeDomainPreset::FineMeshPlume;
    if (word == QLatin1String("shockcell"))
        return FlowfieldPlumeDomainPreset::ShockCellStudy;
    if (word == QLatin1String("stability"))
        return FlowfieldPlumeDomainPreset::NearOptimalStability;
    if (word == QLatin1String("extreme"))
        return FlowfieldPlumeDomainPreset::ExtremePlumeDetail;
    if (word == QLatin1String("flare"))
        return FlowfieldPlumeDomainPreset::ShearLayerPlume;
    // An unknown or misspelled word is no error and ends here. The comparisons are case-sensitive,
    // so "Compact" also gives the standard plume.
    return FlowfieldPlumeDomainPreset::StandardPlume;
}

}  // namespace

FlowfieldMeshSettings plumeDomainPresetFromName(bool plume, bool rectangularFarfield, bool fullExternal,
                                                const QString& presetWord, const EngineSolveResult& result,
                                                const ProjectData& project, double plumeLengthExitDiam,
                                                double plumeRadiusExitDiam, double wallRefinement,
                                                double exitRefinement, int axialCells, int radialCells)
{
    FlowfieldMeshSettings s;
    s.axialCells = axialCells;
    s.radialCells = radialCells;
    if (plume) {
        s.includePlume = true;
        // 240 axial cells give 80 plume cells; 30 would give 10 and are raised to 20.
        s.plumeAxialCells = std::max(20, axialCells / 3);
    }
    if (rectangularFarfield)
        s.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::Rectangular;
    if (fullExternal) {
        s.upstreamBoundaryOffsetExitDiam = 1.5;
        s.allowUpstreamBoundaryExtension = true;
        s.nozzleLipClearanceExitDiam = 0.75;
    }
    if (!presetWord.isEmpty()) {
        const double ambient = project.ambientPressurePa;
        // With no ambient pressure the quotient has no finite value, so the preset gets a neutral
        // ratio of 1.
        const double ratio = ambient > 0.0 ? result.performance.exitPressurePa / ambient : 1.0;
        // The whole struct is replaced, cell counts included, so the overrides must stay below
        // this line to have an effect.
        s = flowfieldPlumeDomainPresetConfig(presetFromWord(presetWord), result.performance.exitMach, ratio).settings;
    }
    // Zero, a negative number or NaN fails this test and leaves the layer below in place.
    if (plumeLengthExitDiam > 0.0)
        s.plumeLengthExitDiam = plumeLengthExitDiam;
    if (plumeRadiusExitDiam > 0.0)
        s.plumeRadiusExitDiam = plumeRadiusExitDiam;
    if (wallRefinement > 0.0)
        s.wallRefinement = wallRefinement;
    if (exitRefinement > 0.0)
        s.exitRefinement = exitRefinement;
    return s;
}

QString engineTypeText(EngineType type)
{
    switch (type) {
    case EngineType::Liquid:
        return QStringLiteral("liquid");
    case EngineType::Solid:
        return QStringLiteral("solid");
    case EngineType::Hybrid:
        return QStringLiteral("hybrid");
    default:
        return QStringLiteral("unrecognized");
    }
}

FlowfieldMesh meshForPlumePreset(const ProjectData& project, const EngineSolveResult& result,
                                 const NozzleContourSpec& contour, FlowfieldPlumeDomainPreset preset)
{
    // The preset inputs are constants here, so the engine result affects the mesh through its
    // profile and not through the settings.
    const FlowfieldPlumeDomainPresetConfig config =
        flowfieldPlumeDomainPresetConfig(preset, 3.0, std::numeric_limits<double>::quiet_NaN());
    return generateAxisymmetricMesh(contour, buildEngineProfile(project, result), config.settings);
}

}  // namespace thlm
