// Kept wind-tunnel solves: a hostile file's counts are refused before anything is meshed, a study
// read back places its fins as it was solved, and record texts are escaped.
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

TEST(KeptStudy, CellCountOfTheHalfModel)
{
    const aero3d::MeshSettings m = recordedStudy().meshSettings;
    // 18 x (30 x 80 + 6 x 8) with the real base; the sting has no wake core.
    EXPECT_EQ(keptStudyCells(m, false), 18 * (30 * 80 + 6 * 8));
    EXPECT_EQ(keptStudyCells(m, true), 18 * 30 * 80);
    aero3d::MeshSettings huge = m;
    huge.bodyColumns = 2000000000;
    huge.radialCells = 2000000000;
    huge.azimuthalCells = 2;
    EXPECT_GT(keptStudyCells(huge, true), 0);  // no 32-bit overflow
}

TEST(KeptStudy, SolveAgainRefusesWhatCannotOrShouldNotBeMeshed)
{
    const std::uint64_t gib = 1024ull * 1024 * 1024;
    EXPECT_TRUE(keptStudySolveProblem(recordedStudy(), 8 * gib).isEmpty());
    struct Case {
        void (*change)(WindTunnelStudy&);
        const char* start;
    } const cases[] = {
        {[](WindTunnelStudy& s) { s.vehicleRecorded = false; }, "this kept solve did not record its vehicle"},
        {[](WindTunnelStudy& s) { s.settingsKnown = false; }, "this kept solve did not record its mesh"},
        {[](WindTunnelStudy& s) { s.meshSettings.bodyColumns = 15; }, "The body or the mesh settings are not usable."},
        {[](WindTunnelStudy& s) { s.meshSettings.azimuthalCells = -4; }, "The body or the mesh settings"},
        {[](WindTunnelStudy& s) {
             s.meshSettings.bodyColumns = 100000;
             s.meshSettings.radialCells = 100000;
             s.meshSettings.azimuthalCells = 100000;
         },
         "This kept solve asks for 1,000,"},
    };
    for (const Case& c : cases) {
        WindTunnelStudy study = recordedStudy();
        c.change(study);
        const QString problem = keptStudySolveProblem(study, 8 * gib);
        EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.start))) << problem.toStdString();
    }
    WindTunnelStudy big = recordedStudy();
    big.meshSettings.azimuthalCells = 100000;
    const QString problem = keptStudySolveProblem(big, gib);
    EXPECT_TRUE(problem.endsWith("more than this computer can hold: about 131,072 cells in 1.0 GiB of memory."))
        << problem.toStdString();
}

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

TEST(KeptStudy, LinesEscapeRecordTexts)
{
    WindTunnelStudy study = recordedStudy();
    study.name = QStringLiteral("<img src=x> & co");
    const QString line = keptStudyLine(study);
    EXPECT_TRUE(line.contains("&lt;img src=x&gt; &amp; co"));
    EXPECT_FALSE(line.contains("<img"));
    study.vehicleRecorded = false;
    EXPECT_FALSE(keptStudyRecreatable(study));
}
