/*
 * Paints the geometry widgets off screen and judges them by their images. Counting dark pixels
 * before, during and after a geometry is held shows whether walls were drawn and whether clearing
 * brings the placeholder back.
 */
#include "flowfield/views/geometry_sketch_widgets.h"

#include <QImage>

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

// Count of pixels of the wall colour: the sketch draws walls only once it holds a geometry.
int darkPixels(const QImage& image)
{
    // Blue is left unchecked, so dark blue counts too. The top and bottom 60 rows are skipped; an
    // image 360 high is read from row 60 to 299.
    int n = 0;
    for (int y = 60; y < image.height() - 60; ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qRed(image.pixel(x, y)) < 0x30 && qGreen(image.pixel(x, y)) < 0x30 ? 1 : 0;
    return n;
}

TEST(GeometrySketchWidgets, PlaceholderUntilGivenAGeometry)
{
    GeometrySketchWidget sketch;
    sketch.resize(600, 360);
    // Serves as the baseline instead of zero, since the placeholder may hold dark pixels of its
    // own.
    const int empty = darkPixels(sketch.grab().toImage());
    ProjectData project;
    EngineSolveResult result;
    result.geometry.chamberLengthM = 0.2;
    result.geometry.nozzleLengthM = 0.3;
    result.geometry.throatDiameterM = 0.05;
    result.geometry.exitDiameterM = 0.15;
    result.geometry.chamberDiameterM = 0.1;
    // Agrees with the diameters: (0.15 / 0.05)² = 9.
    result.geometry.expansionRatio = 9.0;
    sketch.setGeometryData(project, result);
    EXPECT_TRUE(sketch.holdsGeometry());
    EXPECT_GT(darkPixels(sketch.grab().toImage()), empty);
    sketch.clear();
    EXPECT_FALSE(sketch.holdsGeometry());
    EXPECT_EQ(darkPixels(sketch.grab().toImage()), empty);
}

TEST(GeometrySketchWidgets, DegenerateGeometryStaysFinite)
{
    GeometrySketchWidget sketch;
    sketch.resize(400, 320);
    EngineSolveResult zero;
    // The other dimensions keep their defaults, and grab() makes the widget paint with them.
    zero.geometry.chamberLengthM = std::numeric_limits<double>::quiet_NaN();
    sketch.setGeometryData(ProjectData(), zero);
    EXPECT_FALSE(sketch.grab().isNull());
    GeometryDefinitionWidget definition;
    definition.resize(300, 280);
    EXPECT_FALSE(definition.grab().isNull());
}

}  // namespace
}  // namespace thlm
