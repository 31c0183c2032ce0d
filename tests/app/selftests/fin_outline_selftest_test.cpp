// The fast parts of the fin outline self-test: the recorded mesh digests against the mesher, what
// a digest sees, and the pictures. The whole run solves two 3-D flows and stays a command-line mode.
#include "aero3d/aero3d_mesh.h"
#include "app/selftests/studio/fin_outline_selftest_digests.h"
#include "app/selftests/studio/fin_outline_selftest_support.h"
#include "project/project_json.h"
#include "smallflow/body_flow.h"
#include "studio/fin_outline_editor.h"
#include "tests/support/working_folder_scope.h"
#include "vehicle/vehicle_build.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace thlm;
using InFolder = WorkingFolderScope;

aero3d::Mesh exampleMesh(int setting)
{
    const VehicleBuild build =
        buildVehicle(projectFromJson(finoutline::readProjectObject(QStringLiteral("examples/solid_rocket_knsb.json"))));
    return aero3d::buildMesh(bodyProfileOf(build.geometry, 200),
                             std::vector<VehicleFinPlaced>(build.geometry.fins.begin(), build.geometry.fins.end()),
                             finoutline::meshDigestSettings(setting));
}

// Every setting of the solid example and the first setting of each other vehicle; the mode meshes
// all fifty rows.
TEST(FinOutlineMeshDigests, RecordedMeshesAreBuiltAgainBitForBit)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    std::set<std::uint64_t> vehicles;
    for (const finoutline::MeshDigestRow& row : finoutline::recordedMeshDigests()) {
        const bool solid = QString::fromUtf8(row.path).contains(QLatin1String("solid_rocket_knsb"));
        if (!solid && (row.setting != 0 || !vehicles.insert(row.digest).second))
            continue;
        EXPECT_EQ(finoutline::meshDigestOfProject(QString::fromUtf8(row.path), row.setting), row.digest)
            << row.path << " setting " << row.setting;
    }
}

TEST(FinOutlineMeshDigests, ProjectsOfOneVehicleShareTheirDigestsAndSettingsDiffer)
{
    const auto& rows = finoutline::recordedMeshDigests();
    auto digestOf = [&](const char* stem, int setting) {
        for (const auto& row : rows)
            if (QString::fromUtf8(row.path).contains(QLatin1String(stem)) && row.setting == setting)
                return row.digest;
        return std::uint64_t{0};
    };
    for (int setting = 0; setting < 5; ++setting) {
        // The two-stage example is the vehicle of cases 149 and 253; case 104's cone is that of 200 and 201.
        EXPECT_EQ(digestOf("two_stage_rocket", setting), digestOf("149_", setting));
        EXPECT_EQ(digestOf("two_stage_rocket", setting), digestOf("253_", setting));
        EXPECT_EQ(digestOf("104_", setting), digestOf("200_", setting));
        EXPECT_EQ(digestOf("104_", setting), digestOf("201_", setting));
    }
    // The roll, the sting and the first cell each change the solid example's mesh.
    std::set<std::uint64_t> distinct;
    for (int setting = 0; setting < 5; ++setting)
        distinct.insert(digestOf("solid_rocket_knsb", setting));
    EXPECT_EQ(distinct.size(), 5u);
}

TEST(FinOutlineMeshDigests, OneUlpOfOneNodeOrOneFaceTagChangesTheDigest)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    const aero3d::Mesh mesh = exampleMesh(0);
    ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();
    const std::uint64_t digest = finoutline::meshDigest(mesh);

    aero3d::Mesh moved = mesh;
    moved.nodes[moved.nodes.size() / 2].y = std::nextafter(moved.nodes[moved.nodes.size() / 2].y, 1.0);
    EXPECT_NE(finoutline::meshDigest(moved), digest);

    aero3d::Mesh retagged = mesh;
    retagged.faces.back().tag += 1;
    EXPECT_NE(finoutline::meshDigest(retagged), digest);

    aero3d::Mesh turned = mesh;
    turned.finAzimuths.front() = std::nextafter(turned.finAzimuths.front(), 10.0);
    EXPECT_NE(finoutline::meshDigest(turned), digest);
}

TEST(FinOutlinePictures, ThreeOutlinesGiveNineDrawnPictures)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    const ProjectData fixture =
        projectFromJson(finoutline::readProjectObject(QStringLiteral("examples/solid_rocket_knsb.json")));
    ASSERT_FALSE(fixture.flight.vehicle.fins.isEmpty());
    const VehicleFinSet& set = fixture.flight.vehicle.fins.front();
    finoutline::PresetTable presets{{QStringLiteral("Notched trailing edge"), studio::finOutlineShape(3, set)},
                                    {QStringLiteral("Cranked leading edge"), studio::finOutlineShape(4, set)},
                                    {QStringLiteral("Root cut-out (aft)"), studio::finOutlineShape(6, set)}};
    QTemporaryDir folder;
    finoutline::writePictures(folder.path(), fixture, presets);
    const QStringList written = QDir(folder.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(written.size(), 9);
    for (const QString& name : {QStringLiteral("studio_notched_side.png"), QStringLiteral("cutaway_root_cut_out.png")}) {
        const QImage image(QDir(folder.path()).filePath(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // Drawn, not one flat colour: the corner's background differs from some pixel of the middle row.
        bool drawn = false;
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixel(x, image.height() / 2) != image.pixel(0, 0);
        EXPECT_TRUE(drawn) << name.toStdString();
    }
}

}  // namespace
