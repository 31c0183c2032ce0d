/*
 * Maps a scalar to a packed colour by clamping it, finding the two neighbouring stops around it
 * and blending each channel linearly between them.
 */
#include "flowfield/views/flowfield_colormap.h"

#include <cmath>

namespace thlm {

namespace {

struct Stop {
    double position;
    int r, g, b;
};

// Positions must ascend, because the lookup takes the first stop at or above the value as the
// upper end.
constexpr Stop kBlueOrange[] = {{0.0, 0x0f, 0x52, 0xa8}, {0.25, 0x5b, 0x9b, 0xd5}, {0.5, 0xef, 0xef, 0xef},
                                {0.75, 0xf0, 0xa3, 0x5e}, {1.0, 0xc7, 0x5a, 0x12}};

int channel(int lower, int upper, double t)
{
    return int(std::round(lower + (upper - lower) * t));  // halves away from zero
}

} // namespace

int flowfieldColormapSampleRgb(FlowfieldColormap, double t, bool reversed)
{
    const Stop* stops = kBlueOrange;
    const int count = int(sizeof(kBlueOrange) / sizeof(kBlueOrange[0]));
    double v = reversed ? 1.0 - t : t;
    if (v > 1.0)
        v = 1.0;
    else if (v < 0.0)
        v = 0.0;
    // For v = 0.375 this stops at k = 2 with f = 0.5, so red is round(91 + 148 * 0.5) = 165. NaN
    // fails both clamps and each comparison here, and so leaves the loop.
    for (int k = 1; k < count; ++k) {
        if (stops[k].position >= v) {
            const Stop& lo = stops[k - 1];
            const Stop& hi = stops[k];
            const double span = hi.position - lo.position;
            const double f = span > 0.0 ? (v - lo.position) / span : 0.0;
            return (channel(lo.r, hi.r, f) << 16) | (channel(lo.g, hi.g, f) << 8) | channel(lo.b, hi.b, f);
        }
    }
    const Stop& last = stops[count - 1];
    return (last.r << 16) | (last.g << 8) | last.b;
}

} // namespace thlm
