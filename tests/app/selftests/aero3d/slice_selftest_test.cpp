#include "app/selftests/aero3d/slice_selftest.h"
#include "app/selftests/aero3d/slice_selftest_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::sliceselftest;

namespace {

// A cone-cylinder with three fins, meshed small, carrying a made-up flow that differs by layer
// and along the body, so that a quad from the wrong cell shows.
SolvedCase smallCase(bool finInPitchPlane)
{
    BodyProfile body;
    const double rb = 0.3 * std::tan(0.2);
    body.x = {0.0, 0.3, 1.2};
    body.radius = {0.0, rb, rb};
    body.length = 1.2;
    body.referenceArea = 3.14159265358979 * rb * rb;
    body.joints = {0.3};
    VehicleFinPlaced fins;
    fins.count = 3;
    fins.rootChordM = 0.12;
    fins.tipChordM = 0.12;
    fins.spanM = 0.05;
    fins.rootLeadingEdgeM = 1.0;
    fins.bodyRadiusM = rb;
    MeshSettings s = fixtureMeshSettings(finInPitchPlane);
    s.bodyColumns = 24;
    s.aheadColumns = 4;
    s.wakeColumns = 4;
    s.radialCells = 16;
    s.finSpanCells = 6;
    s.wakeRadialCells = 4;
    s.azimuthalCells = 12;
    SolvedCase c;
    c.mesh = std::make_shared<const Mesh>(buildMesh(body, {fins}, s));
    auto flow = std::make_shared<FlowResult>();
    flow->ok = true;
    flow->pressurePa = 101325.0;
    flow->speedMS = 680.0;
    flow->dynamicPressurePa = 0.5 * 1.225 * 680.0 * 680.0;
    flow->gamma = 1.4;
    flow->gasConstant = 287.05;
    for (const Mesh::Cell& cell : c.mesh->cells)
        flow->cellStates.push_back({1.225, 680.0, 3.0 * cell.k, 0.0, 101325.0 * (1.0 + 0.1 * cell.centre.x + 0.02 * cell.k)});
    c.flow = flow;
    c.scene = std::make_shared<const Scene>(c.mesh, *flow);
    c.ok = c.mesh->ok && c.scene->ok;
    return c;
}

struct Seen {
    QString label;
    bool pass;
    QString detail;
};

}  // namespace

TEST(SliceSelftest, GeometryChecksPassOnSmallSolvedScenes)
{
    const SolvedCase between = smallCase(false);
    const SolvedCase inPlane = smallCase(true);
    ASSERT_TRUE(between.ok) << between.mesh->message.toStdString();
    ASSERT_TRUE(inPlane.ok) << inPlane.mesh->message.toStdString();
    std::vector<Seen> seen;
    runSliceGeometryChecks(between, inPlane, [&](const QString& l, bool p, const QString& d) { seen.push_back({l, p, d}); });
    ASSERT_EQ(seen.size(), 15u);
    for (const Seen& s : seen)
        EXPECT_TRUE(s.pass) << s.label.toStdString() << "  (" << s.detail.toStdString() << ")";
    EXPECT_TRUE(seen[0].detail.endsWith(QStringLiteral("same, pixels identical")));
    EXPECT_EQ(seen[10].detail, QStringLiteral("(0.29999999999999999, 0.5, 0.5)"));
}

TEST(SliceSelftest, SideRuleAndUntouchedFlowOnSmallSolvedScenes)
{
    const SolvedCase between = smallCase(false);
    const SolvedCase inPlane = smallCase(true);
    std::vector<Seen> seen;
    // A project without a vehicle gives T4 no region near the fins: it reports 0 and fails.
    runSliceSideChecks(ProjectData{}, between, inPlane, [&](const QString& l, bool p, const QString& d) { seen.push_back({l, p, d}); });
    // Between fins the half model holds the plane at 60° (two reports); with a fin in the pitch
    // plane, the plane at 120° (two reports); then T6.
    ASSERT_EQ(seen.size(), 2u + 2u + 2u + 1u);
    EXPECT_FALSE(seen[0].pass);
    EXPECT_EQ(seen[0].detail, QStringLiteral("largest |dC_p| 0: "));
    for (size_t k = 2; k < seen.size(); ++k)
        EXPECT_TRUE(seen[k].pass) << seen[k].label.toStdString() << "  (" << seen[k].detail.toStdString() << ")";
    EXPECT_TRUE(seen[2].label.contains(QStringLiteral("plane at 60.0° on half 0 (slice 60.0°)")));
    EXPECT_TRUE(seen[3].label.contains(QStringLiteral("on half 1 (slice 120.0°)")));
    // The checksum sees a single bit of a cell state, and not the iteration count.
    FlowResult changed = *between.flow;
    const std::uint64_t before = flowChecksum(changed);
    changed.iterations += 5;
    EXPECT_EQ(flowChecksum(changed), before);
    changed.cellStates[7][2] = std::nextafter(changed.cellStates[7][2], 1e9);
    EXPECT_NE(flowChecksum(changed), before);
}

TEST(SliceSelftest, PanelChecksPassOnASmallSolvedScene)
{
    const SolvedCase between = smallCase(false);
    ASSERT_TRUE(between.ok);
    std::vector<Seen> seen;
    testing::internal::CaptureStdout();
    runSlicePanelChecks(between, [&](const QString& l, bool p, const QString& d) { seen.push_back({l, p, d}); });
    const std::string out = testing::internal::GetCapturedStdout();
    // The slice, the camera turn, the snapshot, then the video frame and the video's moving camera.
    ASSERT_EQ(seen.size(), 4u);
    for (const Seen& s : seen)
        EXPECT_TRUE(s.pass) << s.label.toStdString() << "  (" << s.detail.toStdString() << ")";
    EXPECT_EQ(seen[0].detail, QStringLiteral("azimuth 60, side decreasing"));
    EXPECT_EQ(seen[3].label,
              QStringLiteral("T8 a video frame (renderFlightFrame) and the video's moving camera (videoViewAt) carry the slice"));
    // The readout follows, as information.
    EXPECT_EQ(out.rfind("  readout: ", 0), 0u) << out;
    EXPECT_NE(out.find("\n  tooltip: "), std::string::npos);
}

TEST(SliceSelftest, APictureFolderThatCannotBeMadeFailsItsCheckWithoutStopping)
{
    // The folder would lie under a plain file. A project without a vehicle does not solve, so the
    // pictures are drawn from the small case; every stage still runs and the last check fails.
    const SolvedCase between = smallCase(false);
    ASSERT_TRUE(between.ok);
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir.filePath(QStringLiteral("blocker/pictures"));
    std::vector<Seen> seen;
    testing::internal::CaptureStdout();
    writeSlicePictures(folder, ProjectData{}, between, [&](const QString& l, bool p, const QString& d) { seen.push_back({l, p, d}); });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().label.startsWith(QStringLiteral("pictures written to "))) << seen.back().label.toStdString();
    EXPECT_FALSE(seen.back().pass);
    EXPECT_NE(out.find("the small one (vehicle does not build"), std::string::npos) << out;
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(SliceSelftest, RefusesWithoutTheExample)
{
    QTemporaryDir dir;
    const QString back = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    CliContext context;
    context.arguments = {QStringLiteral("thrustloom"), QStringLiteral("--slice-selftest"), QStringLiteral("--other")};
    context.mode = QStringLiteral("--slice-selftest");
    testing::internal::CaptureStdout();
    const int code = runSliceSelftestMode(context);
    const std::string out = testing::internal::GetCapturedStdout();
    QDir::setCurrent(back);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out, "[slice-selftest]\n  [FAIL] examples/solid_rocket_knsb.json not read (run from the app's source directory)\n"
                   "RESULT: FAIL\n");
}
