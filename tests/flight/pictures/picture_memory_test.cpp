// The drawing helpers that lay a picture of their own draw through the engine where that picture
// cannot have its memory: the drawing is the engine's own, and nothing is written through a
// picture that is not there.
#include "flight/pictures/filled_rectangle.h"
#include "flight/pictures/hatch_lines.h"
#include "flight/pictures/vertical_line.h"

#include "tests/support/memory_limits.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>


namespace thlm {
namespace {

using test::requireUnderLimit;

QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage drawn(QSize size, const std::function<void(QPainter&)>& draw)
{
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter);
    return image;
}

int worstAlphaDifference(const QImage& a, const QImage& b)
{
    int worst = a.size() == b.size() ? 0 : 255;
    for (int y = 0; worst < 255 && y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            worst = std::max(worst, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
    return worst;
}

struct HelperCase {
    const char* what;
    QSize canvas;
    std::uint64_t room;  // less than the helper's own picture takes
    std::function<void(QPainter&)> draw;
    std::function<void(QPainter&)> engine;  // the same drawing as the engine makes it
};

const QRectF kBlock(40.37, 20.81, 1400.0, 900.0);
const QColor kHatchInk(0, 0, 0, 128);
const QPen kLinePen(QBrush(QColor(20, 40, 200, 140)), 2.13, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);

// Each helper's own picture is some 5 MB here, or a megabyte for the line, against the room the
// limit leaves; the canvas is had before the limit.
const HelperCase kCases[] = {
    {"a see-through rectangle", QSize(1500, 1000), 2 << 20,
     [](QPainter& p) { fillRectangle(p, QRectF(50.3, 50.6, 1400.0, 900.0), QColor(30, 60, 200, 90)); },
     [](QPainter& p) { p.fillRect(QRectF(50.3, 50.6, 1400.0, 900.0), QColor(30, 60, 200, 90)); }},
    {"hatch lines across a block", QSize(1500, 1000), 2 << 20,
     [](QPainter& p) { drawHatchLines(p, kBlock, 10.7, 1.9, kHatchInk); },
     [](QPainter& p) {
         // The lines one by one in the block, as a painter that is no raster engine gets them.
         p.setClipRect(kBlock, Qt::IntersectClip);
         p.setPen(QPen(QBrush(kHatchInk), 1.9, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
         for (double x = kBlock.left() - kBlock.height(); x < kBlock.right(); x += 10.7)
             p.drawLine(QPointF(x, kBlock.bottom()), QPointF(x + kBlock.height(), kBlock.top()));
     }},
    {"a long see-through line", QSize(16, 40010), 512 << 10,
     [](QPainter& p) {
         p.setPen(kLinePen);
         drawVerticalLine(p, 8.3, 2.25, 40000.6);
     },
     [](QPainter& p) {
         p.setPen(kLinePen);
         p.drawLine(QPointF(8.3, 2.25), QPointF(8.3, 40000.6));
     }},
};

// In a process of its own, whose limits it may lower.
TEST(PictureHelpersMemoryDeathTest, APieceThatCannotBeHadIsDrawnByTheEngine)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        test::allocateAsUnderALimit();
        test::keepOnePaintingThread();
        for (const HelperCase& c : kCases) {
            // The engine's drawing first, with room.
            const QImage engine = drawn(c.canvas, c.engine);
            // With room the helper lays its own picture, which parts from the engine's by rounding only.
            requireUnderLimit(worstAlphaDifference(drawn(c.canvas, c.draw), engine) <= 4, "no limit", c.what);
            for (const test::MemoryLimit& limit : test::kMemoryLimits) {
                QImage canvas = blank(c.canvas);
                test::withRoomUnderLimit(limit, c.room, [&] {
                    QPainter painter(&canvas);
                    painter.setRenderHint(QPainter::Antialiasing, true);
                    c.draw(painter);
                });
                requireUnderLimit(worstAlphaDifference(canvas, engine) == 0, limit.held, c.what);
            }
        }
        std::fprintf(stderr, "drawn by the engine\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "drawn by the engine");
}

}  // namespace
}  // namespace thlm
