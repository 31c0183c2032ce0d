// The grain's 45° hatch: the ink it lays is the lines' area, and the per-pixel coverage laid as
// one image matches the same lines drawn one by one.
#include "flight/pictures/hatch_lines.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

const QColor kInk(0, 0, 0, 128);  // text at alpha 0.5

QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Straight onto the image: the raster engine, which gets the coverage laid as one image.
QImage direct(QSize size, const QRectF& block, double spacing, double width)
{
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawHatchLines(painter, block, spacing, width, kInk);
    return image;
}

// Through a recording, which keeps the lines as lines, played back onto the image.
QImage replayed(QSize size, const QRectF& block, double spacing, double width)
{
    QPicture picture;
    {
        QPainter recorder(&picture);
        recorder.setRenderHint(QPainter::Antialiasing, true);
        drawHatchLines(recorder, block, spacing, width, kInk);
    }
    QImage image = blank(size);
    QPainter painter(&image);
    picture.play(&painter);
    return image;
}

double meanAlpha(const QImage& image, const QRect& area)
{
    double sum = 0.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum / (area.width() * area.height());
}

struct HatchCase {
    double scale;  // the drawing's scale s: lines 0.9 s wide every 5 s
    QRectF block;
};

// Blocks as a grain's section gives them at picture heights of 300 to 640 px, at whole and
// fractional pixel positions.
const HatchCase kCases[] = {
    {2.1333, QRectF(40.0, 20.0, 203.3, 34.6)},
    {2.1333, QRectF(40.37, 20.81, 180.25, 60.44)},
    {1.6, QRectF(12.5, 7.25, 150.0, 25.0)},
    {1.2, QRectF(5.0, 5.0, 90.6, 48.3)},
};

TEST(HatchLines, InkIsTheLinesArea)
{
    // Lines w wide every P along the block at 45° lie P/√2 apart, so they cover w√2/P of it;
    // at alpha 0.5 (128/255) that is the mean alpha away from the block's edges.
    for (const HatchCase& c : kCases) {
        const double spacing = 5.0 * c.scale;
        const double width = 0.9 * c.scale;
        const QImage image = direct({320, 120}, c.block, spacing, width);
        // Whole periods of the pattern along the block, clear of its rounded edges.
        const int left = int(std::ceil(c.block.left())) + 1;
        const int columns = int(std::floor((c.block.width() - 3.0) / spacing) * spacing);
        const QRect inner(left, int(std::ceil(c.block.top())) + 1, std::max(columns, 1),
                          int(c.block.height()) - 3);
        const double expected = 128.0 / 255.0 * width * std::sqrt(2.0) / spacing;
        EXPECT_NEAR(meanAlpha(image, inner), expected, 0.03 * expected) << c.scale;
    }
}

TEST(HatchLines, LaidImageMatchesTheLinesDrawnOneByOne)
{
    for (const HatchCase& c : kCases) {
        const QImage laid = direct({320, 120}, c.block, 5.0 * c.scale, 0.9 * c.scale);
        const QImage lines = replayed({320, 120}, c.block, 5.0 * c.scale, 0.9 * c.scale);
        int worst = 0;
        for (int y = 0; y < laid.height(); ++y)
            for (int x = 0; x < laid.width(); ++x)
                worst = std::max(worst, std::abs(qAlpha(laid.pixel(x, y)) - qAlpha(lines.pixel(x, y))));
        // Both follow the lines' area per pixel, caps included; they part by rounding only.
        EXPECT_LE(worst, 3) << c.scale;
    }
}

TEST(HatchLines, StaysInsideItsBlockUnderATranslation)
{
    // A painter moved by whole pixels draws the same hatch moved, and nothing outside the block.
    const QRectF block(10.4, 6.6, 80.0, 30.0);
    const QImage still = direct({160, 80}, block.translated(30.0, 20.0), 10.0, 1.8);
    QImage moved = blank({160, 80});
    {
        QPainter painter(&moved);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(30.0, 20.0);
        drawHatchLines(painter, block, 10.0, 1.8, kInk);
    }
    EXPECT_EQ(still, moved);
    for (int y = 0; y < moved.height(); ++y)
        for (int x = 0; x < moved.width(); ++x)
            if (x < 40 || x > 120 || y < 26 || y > 57)
                EXPECT_EQ(qAlpha(moved.pixel(x, y)), 0) << x << "," << y;
}

TEST(HatchLines, EmptyOrNotFiniteBlocksDrawNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QRectF blocks[] = {QRectF(10, 10, 0, 20), QRectF(10, 10, 20, 0), QRectF(10, 10, -5, 20),
                             QRectF(nan, 10, 20, 20), QRectF(10, 10, nan, 20)};
    for (const QRectF& block : blocks)
        EXPECT_EQ(direct({40, 40}, block, 10.0, 1.8), blank({40, 40}));
    EXPECT_EQ(direct({40, 40}, QRectF(5, 5, 20, 20), 0.0, 1.8), blank({40, 40}));
}

}  // namespace
}  // namespace thlm
