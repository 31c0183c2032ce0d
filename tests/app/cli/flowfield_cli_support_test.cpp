// Mesh settings from the flowfield modes' switches and preset words.
#include "app/cli/support/flowfield_cli_support.h"

#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Checks how a preset word, three switches, four overrides and two cell counts turn into flowfield
// mesh settings, and that a named preset builds a valid mesh. Both tests pair a default project
// with one default solve, held in a static local that is filled on the first call and reused
// afterwards. The const reference keeps one test from changing the result the other reads.
const EngineSolveResult& reference()
{
    static const EngineSolveResult result = Solver().solve(ProjectData(), nullptr);
    return result;
}

TEST(FlowfieldCliSupport, SwitchesPresetWordsAndOverrides)
{
    const ProjectData project;
    // With no preset word the switches decide, and the four zeros stand for overrides that are not
    // given, so the two cell counts at the end come through unchanged.
    const FlowfieldMeshSettings plain =
        plumeDomainPresetFromName(false, false, false, QString(), reference(), project, 0, 0, 0, 0, 64, 24);
    EXPECT_EQ(plain.axialCells, 64);
    EXPECT_EQ(plain.radialCells, 24);
    EXPECT_FALSE(plain.includePlume);

    const FlowfieldMeshSettings external =
        plumeDomainPresetFromName(true, true, true, QString(), reference(), project, 0, 0, 0, 0, 90, 24);
    EXPECT_TRUE(external.includePlume);
    EXPECT_EQ(external.plumeAxialCells, 30);
    EXPECT_EQ(external.upstreamBoundaryOffsetExitDiam, 1.5);
    EXPECT_TRUE(external.allowUpstreamBoundaryExtension);
    // The plume's axial count has a lower bound: 90 axial cells gave 30 above, a third, while 30
    // cells give 20 here and not 10.
    EXPECT_EQ(plumeDomainPresetFromName(true, false, false, QString(), reference(), project, 0, 0, 0, 0, 30, 8).plumeAxialCells, 20);

    struct Case {
        const char* word;
        const char* preset;
    };
    // Words are matched by exact case, so "Compact" lands on the standard plume just as an unknown
    // word does, without an error.
    for (const Case& c : {Case{"compact", "Compact plume domain"}, Case{"custom", "Custom plume domain"},
                          Case{"highfidelity", "Fine-mesh plume"}, Case{"shockcell", "Shock-cell study"},
                          Case{"stability", "Near-optimal expansion stability"},
                          Case{"extreme", "Extreme plume detail (offline)"},
                          Case{"flare", "Shear-layer plume (operating-point flare)"}, Case{"Compact", "Standard plume"},
                          Case{"anything", "Standard plume"}}) {
        const FlowfieldMeshSettings s =
            plumeDomainPresetFromName(false, false, false, QString::fromLatin1(c.word), reference(), project, 0, 0, 0, 0, 64, 24);
        EXPECT_EQ(s.presetName, QString::fromLatin1(c.preset)) << c.word;
    }
    // Non-zero overrides replace the preset's lengths and refinements, but the 64 and 24 passed
    // here do not replace its cell counts.
    const FlowfieldMeshSettings overridden =
        plumeDomainPresetFromName(false, false, false, QStringLiteral("compact"), reference(), project, 7.5, 5.5, 2.0, 4.0, 64, 24);
    EXPECT_EQ(overridden.plumeLengthExitDiam, 7.5);
    EXPECT_EQ(overridden.plumeRadiusExitDiam, 5.5);
    EXPECT_EQ(overridden.wallRefinement, 2.0);
    EXPECT_EQ(overridden.exitRefinement, 4.0);
    EXPECT_EQ(overridden.axialCells, 80);  // the preset's own counts
}

TEST(FlowfieldCliSupport, EngineTypeWordsAndPresetMeshes)
{
    EXPECT_EQ(engineTypeText(EngineType::Liquid), QStringLiteral("liquid"));
    EXPECT_EQ(engineTypeText(EngineType::Solid), QStringLiteral("solid"));
    EXPECT_EQ(engineTypeText(EngineType::Hybrid), QStringLiteral("hybrid"));
    EXPECT_EQ(engineTypeText(EngineType::Unrecognized), QStringLiteral("unrecognized"));

    const ProjectData project;
    const FlowfieldMesh mesh = meshForPlumePreset(project, reference(), nozzleContourSpec(project, reference()),
                                                  FlowfieldPlumeDomainPreset::StandardPlume);
    // An invalid mesh ends the test here with its status text, as the name and count below would
    // say nothing useful about it.
    ASSERT_TRUE(mesh.valid) << mesh.statusText.toStdString();
    EXPECT_EQ(mesh.domainPreset, QStringLiteral("Standard plume"));
    EXPECT_EQ(mesh.axialCells, 120 + 140);
}

}  // namespace
}  // namespace thlm
