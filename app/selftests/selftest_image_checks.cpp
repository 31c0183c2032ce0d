/*
 * Reads rendered chart images pixel by pixel, so that a self-test can tell whether something was
 * drawn and in which row it starts. The two colour searches share one row scan and differ only in
 * the colour test they hand it, while the diversity count samples a coarse grid.
 */
#include "app/selftests/selftest_image_checks.h"

#include <QImage>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace thlm {

namespace {

int firstRowWhere(const QImage& image, int firstColumn, int endColumn, const std::function<bool(QRgb)>& matches)
{
    // Both ends are clipped to the image, so pixel() is not asked for a column outside it; an
    // empty range gives -1.
    const int from = std::max(firstColumn, 0);
    const int to = std::min(endColumn, image.width());
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < to; ++x)
            if (matches(image.pixel(x, y)))
                return y;
    return -1;
}

} // namespace

QString pixelDiversityMessage(const QString& chartName, int count, int expectedMinimum)
{
    return QStringLiteral("%1 paints (pixel diversity: %2 distinct colours, more than %3 expected)")
        .arg(chartName)
        .arg(count)
        .arg(expectedMinimum);
}

int countDistinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    // A line thinner than four pixels can fall between samples, so the count may be below the
    // image's true number.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

int firstRowWithRedPixel(const QImage& image, int firstColumn, int endColumn)
{
    return firstRowWhere(image, firstColumn, endColumn,
                         [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 120 && qBlue(c) < 120; });
}

int firstRowWithSeriesBlue(const QImage& image, int firstColumn, int endColumn)
{
    return firstRowWhere(image, firstColumn, endColumn, [](QRgb c) {
        return std::abs(qRed(c) - 70) < 30 && std::abs(qGreen(c) - 130) < 30 && std::abs(qBlue(c) - 180) < 40;
    });
}

} // namespace thlm
