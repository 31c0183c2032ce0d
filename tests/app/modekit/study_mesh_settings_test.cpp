// The mesh of a ladder rung from the study's switches, a preset word and the overrides.
#include "app/modekit/study_mesh_settings.h"

#include "engine/liquid_solver.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

const EngineSolveResult& reference()
{
    static const EngineSolveResult result = Solver().solve(ProjectData(), nullptr);
    return result;
}

StudyMeshOptions options(const ProjectData& project, bool plume = false, bool rectangular = false,
                         bool fullExternal = false, const char* preset = "")
{
    return StudyMeshOptions{.plume = plume,
                            .rectangularFarfield = rectangular,
                            .fullExternal = fullExternal,
                            .domainPreset = QString::fromLatin1(preset),
                            .result = reference(),
                            .project = project};
}

TEST(StudyMeshSettings, SwitchesShapeTheDefaultMesh)
{
    const ProjectData project;
    const FlowfieldMeshSettings plain = ladderMeshSettings(64, 24, options(project));
    EXPECT_EQ(plain.axialCells, 64);
    EXPECT_EQ(plain.radialCells, 24);
    EXPECT_FALSE(plain.includePlume);
    EXPECT_EQ(plain.upstreamBoundaryOffsetExitDiam, FlowfieldMeshSettings().upstreamBoundaryOffsetExitDiam);

    // max(20, axial / 3) plume cells, integer division.
    for (const auto& [axial, plumeCells] : {std::pair{50, 20}, std::pair{90, 30}, std::pair{61, 20}, std::pair{65, 21}}) {
        const FlowfieldMeshSettings s = ladderMeshSettings(axial, 24, options(project, true));
        EXPECT_TRUE(s.includePlume);
        EXPECT_EQ(s.plumeAxialCells, plumeCells) << axial;
    }

    const FlowfieldMeshSettings external = ladderMeshSettings(90, 24, options(project, true, true, true));
    EXPECT_EQ(external.farfieldBoundaryShape, FlowfieldFarfieldBoundaryShape::Rectangular);
    EXPECT_EQ(external.upstreamBoundaryOffsetExitDiam, 1.5);
    EXPECT_TRUE(external.allowUpstreamBoundaryExtension);
    EXPECT_EQ(external.nozzleLipClearanceExitDiam, 0.75);
}

TEST(StudyMeshSettings, APresetReplacesEverythingButTheOverrides)
{
    const ProjectData project;
    const double ratio = reference().performance.exitPressurePa / project.ambientPressurePa;
    const FlowfieldMeshSettings compact =
        flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::CompactPlume, reference().performance.exitMach, ratio)
            .settings;
    const FlowfieldMeshSettings s = ladderMeshSettings(500, 200, options(project, true, true, true, "compact"));
    EXPECT_EQ(s.presetName, compact.presetName);
    EXPECT_EQ(s.axialCells, compact.axialCells);
    EXPECT_EQ(s.plumeAxialCells, compact.plumeAxialCells);
    EXPECT_EQ(s.upstreamBoundaryOffsetExitDiam, compact.upstreamBoundaryOffsetExitDiam);
    EXPECT_NE(s.upstreamBoundaryOffsetExitDiam, 1.5);

    // An unknown word is the standard plume; the word is matched exactly.
    EXPECT_EQ(ladderMeshSettings(64, 24, options(project, false, false, false, "Compact")).presetName,
              QStringLiteral("Standard plume"));

    StudyMeshOptions overridden = options(project, false, false, false, "compact");
    overridden.plumeLengthExitDiam = 7.5;
    overridden.plumeRadiusExitDiam = 5.5;
    overridden.wallRefinement = 2.0;
    overridden.exitRefinement = 4.0;
    const FlowfieldMeshSettings o = ladderMeshSettings(64, 24, overridden);
    EXPECT_EQ(o.plumeLengthExitDiam, 7.5);
    EXPECT_EQ(o.plumeRadiusExitDiam, 5.5);
    EXPECT_EQ(o.wallRefinement, 2.0);
    EXPECT_EQ(o.exitRefinement, 4.0);

    // A zero or negative override changes nothing.
    StudyMeshOptions ignored = options(project, false, false, false, "compact");
    ignored.plumeLengthExitDiam = 0.0;
    ignored.plumeRadiusExitDiam = -1.0;
    ignored.wallRefinement = 0.0;
    ignored.exitRefinement = -3.0;
    const FlowfieldMeshSettings i = ladderMeshSettings(64, 24, ignored);
    EXPECT_EQ(i.plumeLengthExitDiam, compact.plumeLengthExitDiam);
    EXPECT_EQ(i.plumeRadiusExitDiam, compact.plumeRadiusExitDiam);
    EXPECT_EQ(i.wallRefinement, compact.wallRefinement);
    EXPECT_EQ(i.exitRefinement, compact.exitRefinement);
}

TEST(StudyMeshSettings, WithoutAPositiveAmbientThePresetSeesMatchedExpansion)
{
    ProjectData vacuum;
    vacuum.ambientPressurePa = 0.0;
    const FlowfieldMeshSettings flare = ladderMeshSettings(64, 24, options(vacuum, false, false, false, "flare"));
    const FlowfieldMeshSettings expected =
        flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::ShearLayerPlume, reference().performance.exitMach, 1.0)
            .settings;
    EXPECT_EQ(flare.plumeSeamFlareTangentOverride, expected.plumeSeamFlareTangentOverride);
}

} // namespace
} // namespace thlm
