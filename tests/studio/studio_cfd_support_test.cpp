// What the 3-D flow models of the studio's vehicle: the half-model mesh is made with the settings
// given and measured, and the vehicle's parts are sorted into the flow or the build-up.
#include "studio/studio_document.h"

#include "aero3d/aero3d_mesh.h"
#include "tests/studio/studio_test_projects.h"

#include <gtest/gtest.h>

using namespace thlm;
using namespace thlm::studio;

namespace {

// A small mesh, so that each case meshes in a moment.
aero3d::MeshSettings smallMesh()
{
    aero3d::MeshSettings s;
    s.bodyColumns = 48;
    s.aheadColumns = 6;
    s.wakeColumns = 8;
    s.radialCells = 16;
    s.finSpanCells = 8;
    s.wakeRadialCells = 4;
    s.azimuthalCells = 12;
    return s;
}

Document exampleDocument()
{
    Document doc;
    doc.reset(fixtures::exampleProject());
    return doc;
}

bool holdsStart(const QStringList& lines, const QString& start)
{
    for (const QString& line : lines)
        if (line.startsWith(start))
            return true;
    return false;
}

}  // namespace

TEST(CfdSupport, TheExampleMeshesAsTheSolveWouldAndSaysWhatIsLeftOut)
{
    const Document doc = exampleDocument();
    ASSERT_TRUE(doc.build.ok);
    for (bool sting : {false, true}) {
        aero3d::MeshSettings settings = smallMesh();
        settings.sting = sting;
        const CfdSupport support = doc.cfdSupport(settings);
        EXPECT_TRUE(support.meshable) << support.summary.toStdString();
        // The half model: N_phi (N_r N_x + N_c N_b), the wake core only behind a real base.
        const qint64 columns = 6 + 48 + 8;
        EXPECT_EQ(support.cells, 12 * (16 * columns + (sting ? 0 : 4 * 8)));
        EXPECT_TRUE(support.problems.isEmpty());
        ASSERT_EQ(support.modelled.size(), 5) << support.modelled.join('\n').toStdString();
        EXPECT_TRUE(support.modelled[0].startsWith("The outer surface as a body of revolution: the nose and 1 body "
                                                   "section(s), "));
        EXPECT_EQ(support.modelled[1], "Fin set 1: 3 fins as flat plates of no thickness, on their planform.");
        EXPECT_EQ(support.modelled[2], "Roll: the pitch plane half-way between two fins of each set.");
        EXPECT_EQ(support.modelled[3], sting ? "Behind the base: a sting of the base's radius (inviscid flow has no "
                                               "meaningful base pressure)."
                                             : "Behind the base: the real base and its wake.");
        // The example's 3 mm fins, rough surface and masses are the build-up's.
        EXPECT_TRUE(holdsStart(support.leftOut, "Fin thickness and edge shape:"));
        EXPECT_TRUE(holdsStart(support.leftOut, "Surface roughness:"));
        EXPECT_TRUE(holdsStart(support.leftOut, "Masses and the motor inside the body:"));
    }
    aero3d::MeshSettings roll = smallMesh();
    roll.finInPitchPlane = false;
    EXPECT_EQ(doc.cfdSupport(roll).modelled[2], "Roll: one fin of each set in the pitch plane.");
}

TEST(CfdSupport, AVehicleThatDoesNotBuildIsNotMeshed)
{
    Document doc = exampleDocument();
    ASSERT_TRUE(doc.setProperty({2, 0}, QStringLiteral("lengthM"), 0.0, nullptr) || !doc.build.ok);
    ASSERT_FALSE(doc.build.ok);
    const CfdSupport support = doc.cfdSupport(smallMesh());
    EXPECT_FALSE(support.meshable);
    EXPECT_EQ(support.summary, "The vehicle does not build, so there is nothing to mesh.");
    EXPECT_EQ(support.problems, QStringList(doc.build.errors));
    EXPECT_EQ(support.cells, 0);
    EXPECT_TRUE(support.modelled.isEmpty());
    EXPECT_TRUE(support.leftOut.isEmpty());
}

TEST(CfdSupport, MeshRefusalsAndWhatIsLeftOutByCondition)
{
    // A duplicated fin set stands on the same stations: the mesher refuses, the lists stay filled.
    Document doc = exampleDocument();
    PartId added;
    ASSERT_TRUE(doc.duplicate({3, 0}, &added, nullptr));
    const CfdSupport twice = doc.cfdSupport(smallMesh());
    EXPECT_FALSE(twice.meshable);
    ASSERT_EQ(twice.problems.size(), 1);
    EXPECT_EQ(twice.problems.front(), twice.summary);
    EXPECT_EQ(twice.cells, 0);
    EXPECT_EQ(twice.modelled.count(QStringLiteral("Fin set 2: 3 fins as flat plates of no thickness, on their "
                                                  "planform.")),
              1);

    // Too few cells around the body for its fins.
    aero3d::MeshSettings coarse = smallMesh();
    coarse.azimuthalCells = 2;
    const CfdSupport few = exampleDocument().cfdSupport(coarse);
    EXPECT_FALSE(few.meshable);
    EXPECT_EQ(few.problems, QStringList{few.summary});
    EXPECT_FALSE(few.modelled.isEmpty());

    // A smooth vehicle without fin thickness, guides or masses leaves nothing out but the motor.
    Document smooth = exampleDocument();
    smooth.vehicle().surfaceRoughnessM = 0.0;
    smooth.vehicle().fins[0].thicknessM = 0.0;
    smooth.vehicle().masses.clear();
    smooth.vehicle().launchGuides.kind = LaunchGuideKind::None;
    smooth.rebuild();
    ASSERT_TRUE(smooth.build.ok);
    const CfdSupport bare = smooth.cfdSupport(smallMesh());
    EXPECT_FALSE(holdsStart(bare.leftOut, "Fin thickness"));
    EXPECT_FALSE(holdsStart(bare.leftOut, "Surface roughness"));
    EXPECT_FALSE(holdsStart(bare.leftOut, "Launch guides"));
    EXPECT_EQ(bare.leftOut.size(), smooth.build.hasMotor ? 1 : 0);
    VehicleLaunchGuides& buttons = smooth.vehicle().launchGuides;
    buttons.kind = LaunchGuideKind::Button;
    buttons.count = 2;
    buttons.widthM = 0.01;
    buttons.heightM = 0.006;
    smooth.rebuild();
    ASSERT_TRUE(smooth.build.ok) << QStringList(smooth.build.errors).join(' ').toStdString();
    EXPECT_TRUE(holdsStart(smooth.cfdSupport(smallMesh()).leftOut, "Launch guides: their drag is in the build-up only."));
}
