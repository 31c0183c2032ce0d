#include "flowfield/views/flowfield_view.h"

#include "tests/support/memory_limits.h"
#include "ui/widget_picture.h"
#include "view_fixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <string>

namespace thlm {
namespace {

using test::requireUnderLimit;

// Wider than Qt makes any picture: its bytes per line would pass what an int holds.
constexpr int kRefusedWidth = 70'000'000;

const QString kPngMemorySentence =
    QStringLiteral("The flowfield PNG could not be drawn: the memory this process may use ran out.");

// A picture or an export whose own picture cannot be had is said as memory, never written.
TEST(FlowfieldViewMemory, APictureQtCannotMakeIsMemoryThatRanOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FlowfieldView view;
    view.resize(640, 360);
    view.setSolution(test::ductSolution(1.0, 0.1));
    EXPECT_TRUE(view.snapshotImage(kRefusedWidth, 360, true).isNull());
    EXPECT_TRUE(view.renderTraceFrame(0.5, kRefusedWidth, 360).isNull());
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    QString error;
    bool outOfMemory = false;
    EXPECT_FALSE(view.exportPng(path, error, kRefusedWidth, 360, true, &outOfMemory));
    EXPECT_TRUE(outOfMemory);
    EXPECT_EQ(error, kPngMemorySentence);
    EXPECT_FALSE(QFileInfo::exists(path));
    // The next picture of a size Qt makes is whole, and says nothing of memory.
    EXPECT_FALSE(view.snapshotImage(640, 360, true).isNull());
    EXPECT_TRUE(view.exportPng(path, error, 640, 360, true, &outOfMemory)) << error.toStdString();
    EXPECT_FALSE(outOfMemory);
}

// Under either memory limit, with room for a picture but not for the 1600 x 1200 field raster of a
// tall duct: the widget paints without the field and says so, the snapshot and the PNG fail as
// memory, and with the room back the same view draws its field again. In a process of its own,
// whose limits it may lower.
TEST(FlowfieldViewMemoryDeathTest, AFieldRasterThatCannotBeHadIsLeftOutAndSaidAsMemory)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        test::allocateAsUnderALimit();
        test::keepOnePaintingThread();
        QTemporaryDir dir;
        requireUnderLimit(dir.isValid(), "no limit", "no temporary folder");
        // A first view with its raster: the fonts and glyphs every picture draws are had with room.
        FlowfieldView warm;
        warm.resize(640, 360);
        warm.setSolution(test::ductSolution(0.2, 0.1));
        requireUnderLimit(!warm.snapshotImage(640, 360, true).isNull(), "no limit", "the first picture");
        requireUnderLimit(warm.rendererDiagnostics().layerHeight == 1200, "no limit", "a raster of 1200 rows");
        for (const test::MemoryLimit& limit : test::kMemoryLimits) {
            FlowfieldView view;
            view.resize(640, 360);
            view.setSolution(test::ductSolution(0.2, 0.1));
            QImage snapshot;
            QImage painted;
            bool exported = true;
            bool outOfMemory = false;
            QString error;
            FlowfieldRendererDiagnostics drawn;
            test::withRoomUnderLimit(limit, 3 << 20, [&] {
                snapshot = view.snapshotImage(640, 360, true);
                drawn = view.rendererDiagnostics();
                exported = view.exportPng(dir.filePath(QStringLiteral("tight.png")), error, 640, 360, true, &outOfMemory);
                painted = widgetPicture(view);
            });
            requireUnderLimit(snapshot.isNull(), limit.held, "the snapshot came back without its field");
            requireUnderLimit(drawn.rasterOutOfMemory && !drawn.rasterCached && drawn.layerWidth == 0, limit.held,
                    "the raster's memory running out was not recorded");
            requireUnderLimit(!exported && outOfMemory && error == kPngMemorySentence, limit.held, "the PNG export");
            requireUnderLimit(!QFileInfo::exists(dir.filePath(QStringLiteral("tight.png"))), limit.held, "a PNG was written");
            requireUnderLimit(painted.isNull() && paintedWithoutLayer(view), limit.held, "the widget's own paint");
            // With the room back the view is whole again: nothing of it was lost.
            requireUnderLimit(!view.snapshotImage(640, 360, true).isNull() && !view.rendererDiagnostics().rasterOutOfMemory,
                    limit.held, "the snapshot with room");
            requireUnderLimit(!widgetPicture(view).isNull() && !paintedWithoutLayer(view), limit.held, "the paint with room");
        }
        std::fprintf(stderr, "drawn without the field\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "drawn without the field");
}

}  // namespace
}  // namespace thlm
