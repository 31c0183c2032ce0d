/*
 * Exports a duct flowfield as a PNG, a snapshot or a metadata line and checks what comes back,
 * above all when the save fails. The export tests give a view a solution, call exportPng, then
 * read the error text and the file itself. Where a save is made to fail over an earlier picture,
 * that picture must be on disk first, or nothing could be shown as kept. The last two tests write
 * no file.
 */
#include "flowfield/views/flowfield_view.h"

#include "view_fixtures.h"
#include "tests/support/write_failures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(FlowfieldViewExport, DefaultSizeAndFailures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FlowfieldView view;
    QString error;
    EXPECT_FALSE(view.exportPng(dir.filePath(QStringLiteral("a.png")), error, 0, 0, true));
    EXPECT_EQ(error, QStringLiteral("There is no valid quasi-1D flowfield to export."));
    // Two stations, one of them with a negative wall radius, leave a single usable one. That is a
    // different error from having no solution at all.
    FlowfieldSolution single = test::ductSolution(1.0, 0.1, 2);
    single.stations[0].wallRadiusM = -1.0;
    view.setSolution(single);
    EXPECT_FALSE(view.exportPng(dir.filePath(QStringLiteral("a.png")), error, 0, 0, true));
    EXPECT_EQ(error, QStringLiteral("The quasi-1D flowfield has too few finite stations to render."));

    view.setSolution(test::ductSolution(1.0, 0.1));
    view.setMinimumSize(0, 0);
    // With 0 for width and height the size is left to the view. Its 300 x 200 is too small for an
    // export, so the picture is raised to 640 x 360.
    view.resize(300, 200);
    // A path with non-ASCII characters is written as given.
    const QString path = dir.filePath(QStringLiteral("düse-φ.png"));
    ASSERT_TRUE(view.exportPng(path, error, 0, 0, true)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(QImageReader(path).size(), QSize(640, 360));
}

TEST(FlowfieldViewExport, FailedSaveKeepsTheEarlierPicture)
{
    QTemporaryDir dir;
    FlowfieldView view;
    view.setSolution(test::ductSolution(1.0, 0.1));
    // A name so long that the file fits but a temporary file beside it does not: the save fails
    // for every user, root included, while the earlier picture is there.
    const QString path = dir.filePath(QString(248, QLatin1Char('p')) + QStringLiteral(".png"));
    // These bytes are no PNG, so even a partial rewrite would show in the comparison.
    const QByteArray earlier("an earlier picture");
    {
        // The inner scope closes the file, and so flushes it, before the export runs on the same
        // path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    QString error;
    EXPECT_FALSE(view.exportPng(path, error, 640, 400, true));
    EXPECT_EQ(error, QStringLiteral("Failed to save the flowfield PNG to: ") + path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.png"));
    EXPECT_FALSE(view.exportPng(missing, error, 320, 200, true));
    EXPECT_EQ(error, QStringLiteral("Failed to save the flowfield PNG to: ") + missing);
}

class FlowfieldViewPngFailure : public ::testing::TestWithParam<test::WriteFailure> {};

// A picture that cannot reach the disk whole (a full disk, a read-only folder, a size limit) fails
// the export and keeps the earlier picture, even where the encoder's writes all went to the buffer.
TEST_P(FlowfieldViewPngFailure, KeepsTheEarlierPicture)
{
    test::FailingFolder folder(GetParam());
    if (!folder.skipReason().isEmpty())
        GTEST_SKIP() << folder.skipReason().toStdString();
    FlowfieldView view;
    view.setSolution(test::ductSolution(1.0, 0.1));
    const QString path = folder.path(QStringLiteral("mach.png"));
    QString error;
    // Saved before the folder is armed, so there is a picture to lose. The second export has
    // another size, so that its bytes would differ.
    ASSERT_TRUE(view.exportPng(path, error, 160, 100, true)) << error.toStdString();
    const QByteArray earlier = test::fileBytesOf(path);
    folder.arm();
    // The result is held until the folder is disarmed, so the checks below read a folder that
    // works again.
    const bool saved = view.exportPng(path, error, 320, 200, true);
    folder.disarm();
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, QStringLiteral("Failed to save the flowfield PNG to: ") + path);
    EXPECT_EQ(test::fileBytesOf(path), earlier);
    // A temporary file left behind by the failed save would appear here as a second name.
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("mach.png")});
}

INSTANTIATE_TEST_SUITE_P(FlowfieldViewExport, FlowfieldViewPngFailure, ::testing::ValuesIn(test::kAllWriteFailures),
                         [](const auto& info) { return test::writeFailureTestName(info.param); });

TEST(FlowfieldViewExport, SnapshotBeforeLayoutAndTraceFrames)
{
    FlowfieldView view;
    const QImage small = view.snapshotImage(0, 0, true);
    EXPECT_GE(small.width(), 16);
    EXPECT_GE(small.height(), 16);
    view.setTraceAnimationSpeed(1.0);
    // The frame takes its phase from the argument and the view's own phase stays at 0, so
    // rendering frames does not move the live animation.
    const QImage frame = view.renderTraceFrame(2.25, 200, 120);
    EXPECT_EQ(frame.size(), QSize(200, 120));
    EXPECT_DOUBLE_EQ(view.currentTraceAnimationPhase(), 0.0);
}

TEST(FlowfieldViewExport, MetadataStatus)
{
    FlowfieldView view;
    view.setSolution(test::ductSolution(1.0, 0.1));
    EXPECT_TRUE(view.exportMetadataText().endsWith(QStringLiteral("| stations 21 | fresh/current")));
    view.setViewMode(FlowfieldViewMode::Field2D);
    view.setTransientFrameContext(3, 1e-9, 1e-12, 0.4, QStringLiteral("transient"), QStringLiteral("ok"));
    EXPECT_TRUE(view.exportMetadataText().endsWith(QStringLiteral("transient preview frame - not validated unsteady CFD")));
    // The frame context is still set here, so this also checks precedence: stale wins over
    // transient, as transient won over fresh.
    view.setStale(true);
    EXPECT_TRUE(view.exportMetadataText().endsWith(QStringLiteral("STALE - re-solve to refresh")));
}

}  // namespace
}  // namespace thlm
