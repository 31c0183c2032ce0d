/*
 * Checks that fitVideoFrame brings a picture to an exact width and height by padding or cutting at
 * the right and bottom, not by scaling. The pictures hold their own coordinates as colours, so
 * each fitted pixel tells which source pixel it came from.
 */
#include "export/video/frame_fit.h"

#include <gtest/gtest.h>

using namespace thlm;

namespace {

// A picture whose every pixel says where it is: red = x, green = y.
QImage coordinatePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x, y, 7));
    return picture;
}

} // namespace

TEST(FrameFit, PaddingRepeatsTheLastColumnAndRow)
{
    // A 3 x 2 source has last column 2 and last row 1, so the added pixel at (3, 3) must read red
    // 2 and green 1.
    const QImage fitted = fitVideoFrame(coordinatePicture(3, 2), 4, 4);
    ASSERT_EQ(fitted.size(), QSize(4, 4));
    EXPECT_EQ(fitted.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const QRgb pixel = fitted.pixel(x, y);
            EXPECT_EQ(qRed(pixel), std::min(x, 2)) << x << "," << y;
            EXPECT_EQ(qGreen(pixel), std::min(y, 1)) << x << "," << y;
            EXPECT_EQ(qAlpha(pixel), 255);
        }
    }
}

TEST(FrameFit, LargerPictureIsCutAtRightAndBottom)
{
    const QImage fitted = fitVideoFrame(coordinatePicture(10, 9), 4, 2);
    ASSERT_EQ(fitted.size(), QSize(4, 2));
    EXPECT_EQ(qRed(fitted.pixel(3, 1)), 3);
    EXPECT_EQ(qGreen(fitted.pixel(3, 1)), 1);
    // Wider but shorter: columns cut, rows repeated.
    const QImage mixed = fitVideoFrame(coordinatePicture(10, 1), 4, 3);
    EXPECT_EQ(qRed(mixed.pixel(3, 2)), 3);
    EXPECT_EQ(qGreen(mixed.pixel(3, 2)), 0);
}

TEST(FrameFit, RightSizeIsOnlyConvertedAndNullStaysNull)
{
    const QImage source = coordinatePicture(4, 4);
    EXPECT_EQ(fitVideoFrame(source, 4, 4), source.convertToFormat(QImage::Format_ARGB32));
    // A null source or a zero side gives a null image, which a caller must test for.
    EXPECT_TRUE(fitVideoFrame(QImage(), 4, 4).isNull());
    EXPECT_TRUE(fitVideoFrame(source, 0, 4).isNull());
}
