/*
 * Answers which polygon lies under an image point and blanks the cells under a rectangle, on a
 * grid of step-pixel cells stored row by row, where both operations first require consistent() so
 * that their indices fit the arrays.
 */
#include "aero3d/pick_buffer.h"

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

bool PickBuffer::consistent() const
{
    return columns >= 1 && rows >= 1 && step >= 1 && ids.size() == static_cast<size_t>(columns) * rows &&
           inverseDepths.size() == ids.size();
}

int PickBuffer::at(double x, double y, float* inverseDepth) const
{
    if (!consistent() || !std::isfinite(x) || !std::isfinite(y))
        return -1;
    // With step 4, point (9, 5) falls in column 2, row 1. Flooring keeps -0.5 outside the grid,
    // where a plain cast would give 0.
    const double cx = std::floor(x / step);
    const double cy = std::floor(y / step);
    if (cx < 0.0 || cy < 0.0 || cx >= columns || cy >= rows)
        return -1;
    const size_t index = static_cast<size_t>(cy) * columns + static_cast<size_t>(cx);
    if (inverseDepth)
        *inverseDepth = inverseDepths[index];
    return ids[index];
}

void PickBuffer::mask(const QRectF& r)
{
    if (!consistent() || !(r.width() > 0.0) || !(r.height() > 0.0))
        return;
    // The range is shifted by half a step and rounded outwards: step 4, x = 10 and width 8 clear
    // columns 1 to 4. A rectangle off the image leaves an empty range.
    const int h = step / 2;
    const double c0 = std::max(0.0, std::floor((r.x() - h - 1) / step));
    const double c1 = std::min(columns - 1.0, std::ceil((r.x() + r.width() - h) / step));
    const double r0 = std::max(0.0, std::floor((r.y() - h - 1) / step));
    const double r1 = std::min(rows - 1.0, std::ceil((r.y() + r.height() - h) / step));
    for (int y = static_cast<int>(r0); y <= static_cast<int>(r1); ++y)
        for (int x = static_cast<int>(c0); x <= static_cast<int>(c1); ++x) {
            const size_t index = static_cast<size_t>(y) * columns + x;
            ids[index] = -1;
            inverseDepths[index] = 0.0f;
        }
}

}  // namespace thlm::aero3d
