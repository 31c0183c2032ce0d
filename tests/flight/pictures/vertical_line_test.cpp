// A vertical line laid from a repeated piece is the line the engine draws, pixel for pixel, and
// lays the ink of its pen's area.
#include "flight/pictures/vertical_line.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace thlm {
namespace {

QImage blank()
{
    QImage image(160, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

struct LineCase {
    double width;
    double alpha;
    double x, from, to;
    bool antialiased;
};

// Pens of the map's grid and of the vehicle's joints and burning faces at picture heights of
// 300 to 640 px, at whole and fractional places, drawn down and up; opaque ones are the
// engine's lines by choice.
const LineCase kCases[] = {
    {1.0, 0.12, 70.3, 10.0, 230.0, true},   {1.0, 0.55, 40.5, 12.25, 200.6, true},
    {2.1333, 0.55, 80.37, 20.81, 180.2, true}, {4.2667, 1.0, 100.0, 180.6, 30.3, true},
    {1.6, 0.55, 55.81, 5.5, 225.5, true},   {0.8, 1.0, 20.2, 40.0, 100.7, true},
    {3.4, 0.3, 120.6, 15.1, 210.9, false},
};

QPen casePen(const LineCase& c)
{
    QColor colour(20, 40, 200);
    colour.setAlphaF(c.alpha);
    return QPen(QBrush(colour), c.width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

TEST(VerticalLine, SameAsTheEnginesLine)
{
    for (const LineCase& c : kCases) {
        QImage laid = blank();
        QImage drawn = blank();
        for (QImage* image : {&laid, &drawn}) {
            QPainter painter(image);
            painter.setRenderHint(QPainter::Antialiasing, c.antialiased);
            painter.setPen(casePen(c));
            if (image == &laid)
                drawVerticalLine(painter, c.x, c.from, c.to);
            else
                painter.drawLine(QPointF(c.x, c.from), QPointF(c.x, c.to));
        }
        EXPECT_EQ(laid, drawn) << c.width << " at " << c.x;
    }
}

TEST(VerticalLine, SameUnderATranslationAndAtTheDevicesEdge)
{
    const LineCase c = kCases[2];
    QImage moved = blank();
    QImage still = blank();
    {
        QPainter painter(&moved);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(casePen(c));
        painter.translate(-30.0, 5.0);
        drawVerticalLine(painter, c.x, c.from, c.to);
    }
    {
        QPainter painter(&still);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(casePen(c));
        painter.drawLine(QPointF(c.x - 30.0, c.from + 5.0), QPointF(c.x - 30.0, c.to + 5.0));
    }
    EXPECT_EQ(moved, still);

    // Running off the image: the engine's own line, cut at the edge.
    QImage cut = blank();
    QImage engine = blank();
    for (QImage* image : {&cut, &engine}) {
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(casePen(c));
        if (image == &cut)
            drawVerticalLine(painter, 1.5, -20.0, 300.0);
        else
            painter.drawLine(QPointF(1.5, -20.0), QPointF(1.5, 300.0));
    }
    EXPECT_EQ(cut, engine);
}

TEST(VerticalLine, InkIsThePensArea)
{
    // Square caps: the pen covers width × (length + width); ink of alpha 128 sums to 128/255 of it.
    for (double width : {1.0, 2.1333, 4.2667}) {
        QImage image = blank();
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(QBrush(QColor(0, 0, 0, 128)), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            drawVerticalLine(painter, 60.37, 20.25, 220.25);
        }
        double ink = 0.0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qAlpha(image.pixel(x, y)) / 255.0;
        const double area = width * (200.0 + width);
        EXPECT_NEAR(ink, 128.0 / 255.0 * area, 0.01 * area) << width;
    }
}

}  // namespace
}  // namespace thlm
