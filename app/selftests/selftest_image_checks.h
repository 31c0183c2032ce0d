#pragma once

#include <QString>

class QImage;

namespace thlm {

// "%1 paints (pixel diversity: %2 distinct colours, more than %3 expected)".
QString pixelDiversityMessage(const QString& chartName, int count, int expectedMinimum);
// Distinct pixel values at every fourth pixel in both directions, from (0, 0).
int countDistinctColours(const QImage& image);
// The first row from the top with, in a column of [firstColumn, endColumn), a strong red pixel
// (red > 180, green < 120, blue < 120); -1 when there is none.
int firstRowWithRedPixel(const QImage& image, int firstColumn, int endColumn);
// The same for a steel-blue series pixel (|r - 70| < 30, |g - 130| < 30, |b - 180| < 40).
int firstRowWithSeriesBlue(const QImage& image, int firstColumn, int endColumn);

} // namespace thlm
