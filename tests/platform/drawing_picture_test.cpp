// Pictures made to draw on: a null one is memory that ran out, for a step that cannot go without
// it an allocation that failed.
#include "platform/drawing_picture.h"

#include <QColor>

#include <gtest/gtest.h>

#include <new>

namespace thlm {
namespace {

TEST(DrawingPicture, FilledWhereItsPixelsCouldBeHadAndNullWhereNot)
{
    struct Case {
        const char* what;
        QSize size;
        bool made;
    };
    const Case cases[] = {
        {"a picture", QSize(7, 5), true},
        {"one pixel", QSize(1, 1), true},
        {"no width", QSize(0, 5), false},
        {"no height", QSize(7, 0), false},
        {"a negative size", QSize(-3, 5), false},
        // Its bytes per line would pass what an int holds: Qt refuses it as it refuses memory.
        {"wider than Qt makes", QSize(70'000'000, 1), false},
    };
    const QColor background(10, 200, 30);
    for (const Case& c : cases) {
        const QImage filled = drawingPicture(c.size, QImage::Format_ARGB32_Premultiplied, background);
        const QImage bare = drawingPicture(c.size, QImage::Format_RGB32);
        EXPECT_EQ(!filled.isNull(), c.made) << c.what;
        EXPECT_EQ(!bare.isNull(), c.made) << c.what;
        if (!c.made)
            continue;
        EXPECT_EQ(filled.size(), c.size) << c.what;
        EXPECT_EQ(bare.format(), QImage::Format_RGB32) << c.what;
        for (int y = 0; y < filled.height(); ++y)
            for (int x = 0; x < filled.width(); ++x)
                EXPECT_EQ(filled.pixel(x, y), background.rgba()) << c.what << " at " << x << "," << y;
    }
}

TEST(DrawingPicture, ANeededPictureThatIsNullIsAnAllocationThatFailed)
{
    const QImage picture = drawingPicture(QSize(3, 2), QImage::Format_RGB32, Qt::black);
    EXPECT_EQ(neededPicture(picture), picture);
    EXPECT_THROW(neededPicture(QImage()), std::bad_alloc);
    EXPECT_THROW(neededPicture(drawingPicture(QSize(70'000'000, 1), QImage::Format_RGB32)), std::bad_alloc);
}

TEST(DrawingPicture, TheSentenceNamesWhatCouldNotBeDrawn)
{
    EXPECT_EQ(pictureMemorySentence(QStringLiteral("A frame")),
              QStringLiteral("A frame could not be drawn: the memory this process may use ran out."));
}

}  // namespace
}  // namespace thlm
