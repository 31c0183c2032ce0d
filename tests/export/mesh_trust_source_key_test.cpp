// The source key of a flowfield solve: what splits it and what must not.
#include "export/mesh_trust_source_key.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/mesh_settings.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <functional>

namespace thlm {
namespace {

// The four arguments of one key computation, held together so that a Change can alter any of them
// through a single reference.
struct Inputs {
    ProjectData project;
    FlowfieldMeshSettings mesh;
    EulerSolverResult result;
    EulerSolverSettings settings;
};

// Gives the gas and chamber settings nonzero numbers and leaves the rest at its defaults. The
// plume is off by default, which the inactivePlumeLength row of kChanges relies on.
Inputs base()
{
    Inputs in;
    in.settings.gamma = 1.2;
    in.settings.gasConstantJKgK = 350.0;
    in.settings.chamberTotalPressurePa = 5e6;
    in.settings.chamberTotalTemperatureK = 3000.0;
    in.result.limiterName = QStringLiteral("none");
    return in;
}

QString keyOf(const Inputs& in)
{
    return meshTrustSourceKey(in.project, in.mesh, in.result, in.settings);
}

// One row of the table: apply edits a fresh base() in place, and splits says whether the key must
// then differ. The name ends up in the gtest test name, so keep it unique and made of letters and
// digits.
struct Change {
    const char* name;
    bool splits;
    std::function<void(Inputs&)> apply;
};

class MeshTrustSourceKey : public ::testing::TestWithParam<Change> {};

TEST_P(MeshTrustSourceKey, ChangeSplitsTheKeyOrNot)
{
    const Inputs a = base();
    // Both inputs start equal, so a difference between the keys can come only from the applied
    // change.
    Inputs b = base();
    GetParam().apply(b);
    EXPECT_EQ(keyOf(a) != keyOf(b), GetParam().splits) << keyOf(b).toStdString();
}

// Some inputs count only under a condition and so appear twice: prandtl 0.5 alone must leave the
// key as it was, but together with viscousUsed it must split it.
const Change kChanges[] = {
    {"cellCounts", false, [](Inputs& in) { in.mesh.axialCells = 240; in.mesh.radialCells = 64; in.mesh.plumeAxialCells = 9; }},
    {"aspectAdvisory", false, [](Inputs& in) { in.mesh.maxAspectRatio = 90.0; }},
    {"refinement", true, [](Inputs& in) { in.mesh.throatRefinement = 2.0; }},
    {"plumeToggle", true, [](Inputs& in) { in.mesh.includePlume = true; }},
    {"inactivePlumeLength", false, [](Inputs& in) { in.mesh.plumeLengthExitDiam = 9.0; in.mesh.nozzleLipClearanceExitDiam = 2.0; }},
    {"limiter", true, [](Inputs& in) { in.result.limiterName = QStringLiteral("van Leer"); }},
    {"backend", true, [](Inputs& in) { in.result.backendUsed = EulerExecutionBackend::ParallelCpu; }},
    {"residentMarch", true, [](Inputs& in) { in.result.gpuResidentMarchUsed = true; }},
    {"tolerance", true, [](Inputs& in) { in.settings.tolerance = 1e-6; }},
    {"farfieldMode", true, [](Inputs& in) { in.settings.farfieldBc = 1; }},
    {"ambient", true, [](Inputs& in) { in.settings.ambientPressurePa = 101325.0; }},
    {"inactiveViscousInputs", false, [](Inputs& in) { in.settings.wallTemperatureK = 500.0; in.settings.powerLawOmega = 0.7; in.settings.transport.prandtl = 0.5; }},
    {"viscousPrandtl", true, [](Inputs& in) { in.result.viscousUsed = true; in.settings.transport.prandtl = 0.5; }},
    {"turbulence", true, [](Inputs& in) { in.result.turbulenceModelUsed = FlowfieldTurbulenceModel::KOmegaSst; }},
    {"projectName", false, [](Inputs& in) { in.project.projectName = QStringLiteral("renamed"); in.project.notes = QStringLiteral("n"); }},
};

INSTANTIATE_TEST_SUITE_P(Changes, MeshTrustSourceKey, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// With the plume off, a length of 9.0 changes nothing (the inactivePlumeLength row). Here the
// plume is on in both inputs, so the same 9.0 must split the key.
TEST(MeshTrustSourceKeyText, PlumeControlsSplitOnlyWithThePlume)
{
    Inputs a = base();
    a.mesh.includePlume = true;
    Inputs b = a;
    b.mesh.plumeLengthExitDiam = 9.0;
    EXPECT_NE(keyOf(a), keyOf(b));
    // Going back to a first leaves the boundary shape as the one difference.
    b = a;
    b.mesh.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::StraightCone;
    EXPECT_NE(keyOf(a), keyOf(b));
}

TEST(MeshTrustSourceKeyText, PlumeMembersOnlyWithThePlume)
{
    Inputs in = base();
    EXPECT_FALSE(keyOf(in).contains(QStringLiteral("plumeLengthExitDiam")));
    in.mesh.includePlume = true;
    // The length is not set in this test, so the 6 is its default, and changing that default
    // breaks this line.
    EXPECT_TRUE(keyOf(in).contains(QStringLiteral("\"plumeLengthExitDiam\":6")));
    EXPECT_FALSE(keyOf(in).contains(QLatin1Char(' ')) && keyOf(in).contains(QStringLiteral(": ")));
}

}  // namespace
}  // namespace thlm
