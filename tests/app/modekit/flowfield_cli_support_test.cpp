// The mesh of a plume-domain preset as the flowfield modes build it.
#include "app/modekit/flowfield_cli_support.h"

#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

const EngineSolveResult& reference()
{
    static const EngineSolveResult result = Solver().solve(ProjectData(), nullptr);
    return result;
}

TEST(FlowfieldCliSupport, PresetMeshes)
{
    const ProjectData project;
    const FlowfieldMesh mesh = meshForPlumePreset(project, reference(), nozzleContourSpec(project, reference()),
                                                  FlowfieldPlumeDomainPreset::StandardPlume);
    ASSERT_TRUE(mesh.valid) << mesh.statusText.toStdString();
    EXPECT_EQ(mesh.domainPreset, QStringLiteral("Standard plume"));
    EXPECT_EQ(mesh.axialCells, 120 + 140);
}

}  // namespace
}  // namespace thlm
