#pragma once

// Where a drawing put its ink: the rows of an image strip that hold a pixel other than the
// background, for the tests that check what a picture shows, not how it was drawn.

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

namespace thlm::test {

struct InkRows {
    int first = -1;  // -1: no ink
    int last = -1;
    int span() const { return first < 0 ? 0 : last - first + 1; }
};

// The first and last row of `strip` (clipped to the image) that hold a pixel differing from
// `background` by more than `tolerance` in a channel.
inline InkRows inkRows(const QImage& image, const QRect& strip, const QColor& background, int tolerance = 24)
{
    InkRows rows;
    const QRect area = strip.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) > tolerance || std::abs(c.green() - background.green()) > tolerance ||
                std::abs(c.blue() - background.blue()) > tolerance) {
                if (rows.first < 0)
                    rows.first = y;
                rows.last = y;
                break;
            }
        }
    return rows;
}

}  // namespace thlm::test
