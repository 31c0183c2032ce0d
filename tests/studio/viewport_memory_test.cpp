// The studio viewport whose frame cannot have its memory: its own paint leaves the background and
// says it went without the picture, where the exception would have ended the window; a picture
// asked of it for a capture ends as the allocation that failed.
#include "studio/scene_mesh.h"
#include "studio/studio_document.h"
#include "studio/viewport.h"
#include "studio_test_projects.h"

#include "tests/support/memory_limits.h"
#include "ui/widget_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <new>

using namespace thlm;
using namespace thlm::studio;

namespace {

using test::requireUnderLimit;

// In a process of its own, whose limits it may lower. The window's picture of 1000 x 1000 pixels
// fits the room left; the frame's pixels, depth and part codes, some 12 MB, do not.
TEST(StudioViewportMemoryDeathTest, AFrameThatCannotBeHadLeavesTheBackground)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        test::allocateAsUnderALimit();
        test::keepOnePaintingThread();
        Document doc;
        doc.reset(fixtures::exampleProject());
        const auto mesh = std::make_shared<const SceneMesh>(buildSceneMesh(doc.build, doc.vehicle(), {}));
        Viewport warm;
        warm.resize(1000, 1000);
        warm.setMesh(mesh, QString());
        requireUnderLimit(!widgetPicture(warm).isNull(), "no limit", "the first picture");
        for (const test::MemoryLimit& limit : test::kMemoryLimits) {
            Viewport view;
            view.resize(1000, 1000);
            view.setMesh(mesh, QString());
            QImage painted;
            bool thrown = false;
            test::withRoomUnderLimit(limit, 6 << 20, [&] {
                painted = widgetPicture(view);
                try {
                    view.renderImage(QSize(1000, 1000), 1.0);
                } catch (const std::bad_alloc&) {
                    thrown = true;
                }
            });
            requireUnderLimit(painted.isNull() && paintedWithoutLayer(view), limit.held, "the paint went on as if whole");
            requireUnderLimit(view.lastFrame().partCodes.empty(), limit.held, "parts left to pick in no picture");
            requireUnderLimit(thrown, limit.held, "the picture asked for was not refused as memory");
            requireUnderLimit(!widgetPicture(view).isNull() && !paintedWithoutLayer(view), limit.held, "the paint with room");
        }
        std::fprintf(stderr, "drawn without the frame\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "drawn without the frame");
}

}  // namespace
