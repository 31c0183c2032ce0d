// What the studio self-tests share: the fixture reader, the check line, the byte fingerprints of
// vehicles and projects, the scan of a view's visible parts and the progress hooks.

#include "aero3d/flow_result.h"
#include "app/selftests/studio/studio_selftest_support.h"
#include "app/selftests/studio/studio_selftest_window_support.h"
#include "app/window/main_window.h"
#include "pages/flight/flight_pages.h"
#include "project/project_json.h"
#include "studio/scene_mesh.h"
#include "studio/studio_document.h"
#include "studio/vehicle_studio.h"
#include "studio/viewport.h"
#include "tests/studio/studio_test_projects.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace thlm;
using namespace thlm::studioselftest;

// Calls the studio self-tests' shared helpers directly and compares what they return or print with
// exact values. Projects are compared as JSON text, so two count as equal when everything
// projectToJson writes for them is equal. Where a helper needs a file, a rendered view or a
// window, the test makes its own, with files in a temporary folder.
QByteArray projectBytes(const ProjectData& project)
{
    return QJsonDocument(projectToJson(project)).toJson(QJsonDocument::Compact);
}

// A failed ASSERT leaves only this function, and the calling test goes on. The file is closed when
// the function returns, so its bytes are on disk before the caller reads it back.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(StudioSelftestSupport, AProjectFileAndItsBareProjectReadAlike)
{
    const ProjectData example = studio::fixtures::exampleProject();
    // Without fins in the example, the comparisons below could pass on a vehicle with little in it
    // to lose.
    ASSERT_FALSE(example.flight.vehicle.fins.isEmpty());
    QTemporaryDir dir;
    const QJsonObject body = projectToJson(example);
    QJsonObject wrapped;
    wrapped.insert(QStringLiteral("format"), QStringLiteral("project-file"));
    wrapped.insert(QStringLiteral("project"), body);
    writeFile(dir.filePath(QStringLiteral("bare.json")), QJsonDocument(body).toJson());
    writeFile(dir.filePath(QStringLiteral("wrapped.json")), QJsonDocument(wrapped).toJson());

    const ProjectData bare = readProjectFixture(dir.filePath(QStringLiteral("bare.json")));
    EXPECT_EQ(projectBytes(bare), projectBytes(readProjectFixture(dir.filePath(QStringLiteral("wrapped.json")))));
    // The two files agreeing is not enough, since both could be read as the same empty project;
    // this holds the result against the vehicle that was written.
    EXPECT_EQ(vehicleJsonText(bare.flight.vehicle), vehicleJsonText(example.flight.vehicle));
}

TEST(StudioSelftestSupport, AMissingOrBrokenFileGivesAProjectWithoutAVehicle)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("broken.json")), QByteArrayLiteral("{ not json"));
    // One path that does not exist and one file that opens but does not parse must both end in a
    // vehicle with zero sizes and empty lists.
    for (const QString& path : {dir.filePath(QStringLiteral("absent.json")), dir.filePath(QStringLiteral("broken.json"))}) {
        const VehicleInputs v = readProjectFixture(path).flight.vehicle;
        EXPECT_EQ(v.bodyDiameterM, 0.0) << path.toStdString();
        EXPECT_EQ(v.nose.lengthM, 0.0);
        EXPECT_TRUE(v.body.isEmpty() && v.fins.isEmpty() && v.masses.isEmpty());
    }
    // A file that cannot be opened is the default project, the liquid reference case.
    EXPECT_EQ(readProjectFixture(dir.filePath(QStringLiteral("absent.json"))).engineType, EngineType::Liquid);
}

TEST(StudioSelftestSupport, TheCheckLineIsTheLabelAloneAndAFailureSticks)
{
    // The failure comes first and the pass second, so the later failed() and finish() show that a
    // pass does not clear an earlier failure.
    Checks c(false);
    testing::internal::CaptureStdout();
    c.check(QStringLiteral("first"), false, QStringLiteral("a detail the studio run does not print"));
    c.check(QStringLiteral("second — ünïcode"), true);
    // The capture ends before the comparison, so a failure message of the test itself is not
    // swallowed.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "  [FAIL] first\n  [PASS] second — ünïcode\n");
    EXPECT_TRUE(c.failed());
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.finish(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "RESULT: FAIL\n");
}

TEST(StudioSelftestSupport, FingerprintsFollowTheVehicleAndOnlyTheVehicle)
{
    const ProjectData example = studio::fixtures::exampleProject();
    ProjectData longerNose = example;
    // A nanometre on the nose must already change the vehicle's text, so the fingerprint may not
    // round lengths that coarsely. The text without the vehicle must stay the same.
    longerNose.flight.vehicle.nose.lengthM += 1e-9;
    EXPECT_EQ(vehicleJsonText(example.flight.vehicle), vehicleJsonText(ProjectData(example).flight.vehicle));
    EXPECT_NE(vehicleJsonText(example.flight.vehicle), vehicleJsonText(longerNose.flight.vehicle));
    EXPECT_EQ(projectJsonWithoutVehicle(example), projectJsonWithoutVehicle(longerNose));

    ProjectData longerRail = example;
    // The rail length lies outside the vehicle, so this change must show in the text that leaves
    // the vehicle out.
    longerRail.flight.railLengthM += 0.5;
    EXPECT_NE(projectJsonWithoutVehicle(example), projectJsonWithoutVehicle(longerRail));
}

TEST(StudioSelftestSupport, VisiblePartsAreThoseOfTheLastRender)
{
    studio::Document doc;
    doc.reset(studio::fixtures::exampleProject());
    ASSERT_TRUE(doc.build.ok);
    // The view and the test share one mesh, so the part keys found in the view can be looked up in
    // the very mesh it drew.
    auto mesh = std::make_shared<const studio::SceneMesh>(studio::buildSceneMesh(doc.build, doc.vehicle(), {}));
    studio::Viewport view;
    view.resize(1100, 620);
    view.setMesh(mesh, QString());
    // A leftover key shows that the scan empties the set it is given and does not add to it.
    std::set<QString> keys{QStringLiteral("stale")};
    pickedPartKeys(keys, view);
    EXPECT_TRUE(keys.empty()) << "nothing is found before a render";

    // grab() renders the widget without showing it on screen, which gives the scan something to
    // read.
    view.grab();
    pickedPartKeys(keys, view);
    EXPECT_TRUE(keys.count(QStringLiteral("nose")));
    EXPECT_TRUE(keys.count(QStringLiteral("body:0")));
    // Each key must turn back into a part, and that part must be in the mesh: partIndex has to
    // give 0 or more.
    for (const QString& key : keys) {
        studio::PartId part;
        ASSERT_TRUE(studio::partFromKey(key, part)) << key.toStdString();
        EXPECT_GE(mesh->partIndex(part), 0) << key.toStdString();
    }

    // A view too small for the first grid point finds nothing.
    view.resize(4, 4);
    // Rendered again after the resize, because the scan answers for the last render and not for
    // the current size.
    view.grab();
    pickedPartKeys(keys, view);
    EXPECT_TRUE(keys.empty());
}

TEST(StudioSelftestSupport, ProgressHooksCancelOrChangeTheConditionsOnce)
{
    // Called twice, since the cancelling hook must answer false on every report and not only on
    // the first.
    EXPECT_FALSE(cancellingProgressHook()());
    EXPECT_FALSE(cancellingProgressHook()());

    QTemporaryDir dir;
    // The window's database lies in the temporary folder, which is declared first and so outlives
    // the window.
    MainWindow window(dir.filePath(QStringLiteral("hooks.sqlite3")));
    ASSERT_TRUE(window.flightPages && window.flightPages->aeroMachSpin && window.flightPages->aeroAngleSpin);
    studio::VehicleStudio page;
    studio::VehicleStudio* studio = &page;
    bool done = false;
    // The hook works through done: it is false here, and the first call sets it after changing the
    // conditions.
    const std::function<bool()> hook = conditionChangingProgressHook(done, studio, window);
    EXPECT_TRUE(hook());
    EXPECT_TRUE(done);
    // The first call gives the studio page and the flight page different values, Mach 3 at 5
    // degrees against Mach 1.5 at -4 degrees, so a mix-up between the two would show.
    const studio::TunnelRequest set = page.tunnelRequest();
    EXPECT_EQ(set.mach, 3.0);
    EXPECT_EQ(set.alphaDeg, 5.0);
    EXPECT_EQ(set.model, 1);
    EXPECT_EQ(window.flightPages->aeroMachSpin->value(), 1.5);
    EXPECT_EQ(window.flightPages->aeroAngleSpin->value(), -4.0);

    // A second report leaves whatever has been set since.
    page.setTunnelRequest({2.0, 1.0, 0});
    window.flightPages->aeroMachSpin->setValue(2.5);
    // With done already true the hook still answers true, so the solve goes on, but the values set
    // just above must stay.
    EXPECT_TRUE(hook());
    EXPECT_EQ(page.tunnelRequest().mach, 2.0);
    EXPECT_EQ(window.flightPages->aeroMachSpin->value(), 2.5);
}

// The kept solve solved again: the differences from the record where the solve ran, and where it
// did not, its reason alone, never the record's coefficients less a result that was never solved.
TEST(StudioSelftestSupport, ASolveAgainThatDidNotRunGivesItsReasonAndNoFigures)
{
    WindTunnelStudy record;
    record.cn = 0.508034;
    record.ca = 0.0606098;
    record.cm = -1.11842;
    record.xcpM = 0.924542;
    record.iterations = 193;
    aero3d::FlowResult again;
    again.cn = 0.508034;
    // The only figure that differs from the record: 0.0616098 - 0.0606098 = 0.001, the dC_A
    // expected in the first case, while the other differences print as 0.
    again.ca = 0.0616098;
    again.cm = -1.11842;
    again.xcpM = 0.924542;
    again.iterations = 193;
    const QString head = QStringLiteral("    solved again from the record: ");
    const QString memory = QStringLiteral(
        "the flow was not solved: The solve needs more memory than this machine could give it; use a coarser mesh.");
    // The second case pairs a full record with a default result; subtracting them would print a
    // dC_N of about -0.508, which must not appear. The third has no record either, and again only
    // the reason is printed.
    const struct {
        bool solved;
        QString error;
        aero3d::FlowResult again;
        WindTunnelStudy record;
        QString line;
    } cases[] = {
        {true, QString(), again, record,
         head + QStringLiteral(" dC_N 0, dC_A 0.001, dC_m 0, dx_cp 0 m; iterations 193 (recorded 193)")},
        {false, memory, aero3d::FlowResult{}, record, head + memory},
        {false, QStringLiteral("there is no such kept solve."), aero3d::FlowResult{}, WindTunnelStudy{},
         head + QStringLiteral("there is no such kept solve.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowgroup::solvedAgainLine(c.solved, c.error, c.again, c.record), c.line);
}

}  // namespace
