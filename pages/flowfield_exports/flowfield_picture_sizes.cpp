/*
 * Works out pixel sizes for exported pictures from the size of the view, and names the numbered
 * trace frames.
 */
#include "pages/flowfield_exports/flowfield_picture_sizes.h"

#include <algorithm>
#include <cmath>

namespace thlm {

QSize flowfieldCurrentViewPngSize(int viewerWidth, int viewerHeight)
{
    const int w = std::max(viewerWidth, 100);
    const int h = std::max(viewerHeight, 100);
    const int width = viewerWidth < 400 ? 1200 : std::min(3 * w, 6000);
    // A 2500 by 1000 viewer gives width 6000 and height 2400; 300 by 100 gives 1200 and 400,
    // raised to 800. Capping before the conversion keeps the value within int.
    const double proportional = std::round(static_cast<double>(h) * width / w);
    const int height = std::max(static_cast<int>(std::min(proportional, 6000.0)), 800);
    return {width, height};
}

QSize flowfieldFullscreenPngSize(int viewWidth, int viewHeight)
{
    const int width = viewWidth < 500 ? 1000 : std::min(2 * viewWidth, 5000);
    const double proportional = std::round(static_cast<double>(width) * std::max(viewHeight, 1) / std::max(viewWidth, 1));
    const int height = std::max(static_cast<int>(std::min(proportional, 5000.0)), 700);
    return {width, height};
}

QString flowfieldTraceFrameFileName(int index)
{
    return QStringLiteral("frame_%1.png").arg(index, 4, 10, QLatin1Char('0'));
}

}  // namespace thlm
