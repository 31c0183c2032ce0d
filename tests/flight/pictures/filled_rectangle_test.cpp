// A rectangle laid from a repeated piece is the engine's own fill, pixel for pixel, and lays the
// ink of its area.
#include "flight/pictures/filled_rectangle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace thlm {
namespace {

QImage blank()
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

struct RectCase {
    QRectF rect;
    int alpha;
    bool antialiased;
    QPointF shift;  // the painter's translation
};

// Grain blocks, an oxidizer column and a label's backing at whole and fractional places; opaque
// fills and slivers are the engine's by choice, a rectangle off the image is cut by it.
const RectCase kCases[] = {
    {QRectF(40.37, 20.81, 203.3, 34.6), 18, true, {}},
    {QRectF(10.0, 10.0, 120.0, 60.0), 41, true, {}},
    {QRectF(60.5, 100.25, 80.6, 14.9), 217, true, {}},
    {QRectF(5.7, 30.2, 150.45, 90.1), 90, false, {}},
    {QRectF(20.6, 15.3, 100.0, 50.0), 18, true, {12.0, -7.0}},
    {QRectF(30.0, 30.0, 4.5, 80.0), 18, true, {}},
    {QRectF(30.2, 40.4, 100.0, 40.0), 255, true, {}},
    {QRectF(-20.3, 150.6, 120.0, 80.0), 90, true, {}},
    {QRectF(140.0, 90.0, -60.4, -40.7), 90, true, {}},
};

TEST(FilledRectangle, SameAsTheEnginesFill)
{
    for (const RectCase& c : kCases) {
        const QColor colour(30, 60, 200, c.alpha);
        QImage laid = blank();
        QImage filled = blank();
        for (QImage* image : {&laid, &filled}) {
            QPainter painter(image);
            painter.setRenderHint(QPainter::Antialiasing, c.antialiased);
            painter.translate(c.shift);
            if (image == &laid)
                fillRectangle(painter, c.rect, colour);
            else
                painter.fillRect(c.rect, colour);
        }
        EXPECT_EQ(laid, filled) << c.rect.x() << "," << c.rect.y();
    }
}

TEST(FilledRectangle, InkIsTheArea)
{
    const QRectF rect(40.37, 20.81, 203.3, 34.6);
    QImage image = blank();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        fillRectangle(painter, rect, QColor(0, 0, 0, 128));
    }
    double ink = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) / 255.0;
    const double area = rect.width() * rect.height();
    EXPECT_NEAR(ink, 128.0 / 255.0 * area, 0.005 * area);
}

}  // namespace
}  // namespace thlm
