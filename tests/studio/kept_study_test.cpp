// Kept wind-tunnel solves in the studio: a study read back places its fins as it was solved, and
// the list escapes record texts and marks records of another shape.
#include "studio/kept_study.h"
#include "studio/scene_mesh.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;
using namespace thlm::studio;

namespace {

constexpr double kPi = 3.14159265358979323846;

WindTunnelStudy recordedStudy()
{
    WindTunnelStudy study;
    study.name = QStringLiteral("Baseline");
    study.model = QStringLiteral("inviscid");
    study.mach = 2.0;
    study.vehicleRecorded = true;
    study.settingsKnown = true;
    aero3d::MeshSettings& m = study.meshSettings;
    m.bodyColumns = 64;
    m.aheadColumns = 8;
    m.wakeColumns = 8;
    m.radialCells = 30;
    m.wakeRadialCells = 6;
    m.azimuthalCells = 18;
    m.finInPitchPlane = true;
    study.flowSettings.maxIterations = 1500;
    return study;
}

}  // namespace

TEST(KeptStudy, ReadBackPlacesTheFinsAsSolved)
{
    for (bool between : {true, false}) {
        WindTunnelStudy study = recordedStudy();
        study.meshSettings.finInPitchPlane = between;
        const QJsonObject json = windTunnelStudyToJson(study);
        WindTunnelStudy back;
        QList<QString> problems;
        ASSERT_TRUE(windTunnelStudyFromJson(QJsonValue(json), 0, back, problems));
        EXPECT_TRUE(problems.isEmpty()) << problems.join(" ").toStdString();
        EXPECT_EQ(back.meshSettings.finInPitchPlane, between);
        // The drawn fins stand where the solved mesh put them: pi/n off the pitch plane when between.
        VehicleBuild build;
        build.ok = true;
        VehicleSection tube;
        tube.lengthM = 1.0;
        tube.foreRadiusM = tube.aftRadiusM = 0.05;
        build.geometry.sections = {tube};
        build.geometry.lengthM = 1.0;
        build.geometry.referenceDiameterM = 0.1;
        VehicleFinPlaced fins;
        fins.count = 4;
        fins.rootChordM = 0.1;
        fins.spanM = 0.05;
        fins.rootLeadingEdgeM = 0.9;
        fins.bodyRadiusM = 0.05;
        build.geometry.fins = {fins};
        SceneOptions options;
        options.roll = sceneRollFor(back.meshSettings.finInPitchPlane);
        const SceneMesh mesh = buildSceneMesh(build, {}, options);
        ASSERT_EQ(mesh.finAngles.size(), 1u);
        EXPECT_NEAR(mesh.finAngles[0][0], between ? kPi / 4 : 0.0, 1e-15);
    }
}

TEST(KeptStudy, LinesEscapeRecordTextsAndMarkAnotherShape)
{
    WindTunnelStudy study = recordedStudy();
    study.name = QStringLiteral("<img src=x> & co");
    study.shapeKey = QStringLiteral("shape A");
    study.cn = 0.123456;
    study.xcpM = std::nan("");
    const QString line = keptStudyLine(study, QStringLiteral("shape A"));
    EXPECT_TRUE(line.startsWith("<b>&lt;img src=x&gt; &amp; co</b>: Mach 2.00, 0.0\u00b0, inviscid: C_N 0.1235"))
        << line.toStdString();
    EXPECT_FALSE(line.contains("<img"));
    EXPECT_TRUE(line.contains("centre of pressure not defined; NOT CONVERGED after 0 iterations, 0 cells."));
    EXPECT_TRUE(line.endsWith("For this vehicle.")) << line.toStdString();
    // The vehicle edited since: the record stays and is marked.
    EXPECT_TRUE(keptStudyLine(study, QStringLiteral("shape B"))
                    .endsWith("<span style='color:#8a4b00'>For another shape: the vehicle has changed since.</span>"));
    // Without a name the line starts at the conditions; an unknown model word reads inviscid.
    study.name = QStringLiteral("  ");
    study.model = QStringLiteral("<b>");
    EXPECT_TRUE(keptStudyLine(study, QString()).startsWith("Mach 2.00, 0.0\u00b0, inviscid:"));

    EXPECT_TRUE(keptStudyRecreatable(study));
    study.vehicleRecorded = false;
    EXPECT_FALSE(keptStudyRecreatable(study));
    study.vehicleRecorded = true;
    study.settingsKnown = false;
    EXPECT_FALSE(keptStudyRecreatable(study));
}
