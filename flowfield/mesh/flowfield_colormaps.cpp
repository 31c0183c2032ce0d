/*
 * Turns a normalised value into a colour by finding the colormap's stop table and interpolating
 * linearly between the two stops around the value. The packed RGB form goes through the same
 * QColor path, so both forms agree for the same colormap, value and direction.
 */
#include "flowfield/mesh/flowfield_colormaps.h"

#include "flowfield/mesh/flowfield_colormap_data.h"

#include <cmath>

namespace thlm {

QString flowfieldColormapName(FlowfieldColormap colormap)
{
    switch (colormap) {
    case FlowfieldColormap::Viridis: return QStringLiteral("Viridis (perceptual)");
    case FlowfieldColormap::Rainbow: return QStringLiteral("Rainbow (jet)");
    case FlowfieldColormap::BlueRed: return QStringLiteral("Blue-Red (diverging)");
    case FlowfieldColormap::Grayscale: return QStringLiteral("Grayscale");
    case FlowfieldColormap::Blues: return QStringLiteral("Blues (single hue)");
    case FlowfieldColormap::PlumeFire: return QStringLiteral("Plume Fire (temperature/energy)");
    case FlowfieldColormap::ShockXRay: return QStringLiteral("Shock X-Ray (schlieren)");
    case FlowfieldColormap::AeroViridis: return QStringLiteral("Aero Viridis (perceptual)");
    case FlowfieldColormap::BlueOrange: return QStringLiteral("Blue-Orange (diverging, signed)");
    case FlowfieldColormap::VorticityNeon: return QStringLiteral("Vorticity Neon (shear)");
    case FlowfieldColormap::Rs25Plume: return QStringLiteral("RS-25 Plume (presentation)");
    case FlowfieldColormap::Turbo:
    default: return QStringLiteral("Turbo (high-contrast)");
    }
}

bool flowfieldColormapIsDiverging(FlowfieldColormap colormap)
{
    return colormap == FlowfieldColormap::BlueRed || colormap == FlowfieldColormap::BlueOrange;
}

// The returned pointer refers to the shared static table, so callers must not free it; count is
// overwritten on each call.
const FlowfieldColorStop* flowfieldColormapStops(FlowfieldColormap colormap, int& count)
{
    // The range check has to precede the table access, because a stored setting cast to the
    // enumeration can hold any integer.
    int index = static_cast<int>(colormap);
    if (index < 0 || index >= kFlowfieldColormapCount)
        index = static_cast<int>(FlowfieldColormap::Blues);
    count = kFlowfieldColormapTables[index].count;
    return kFlowfieldColormapTables[index].stops;
}

QColor sampleColormapStops(const FlowfieldColorStop* stops, int count, double value)
{
    if (stops == nullptr || count < 1)
        return QColor(0, 0, 0);
    const FlowfieldColorStop& last = stops[count - 1];
    if (count == 1)
        return QColor(last.red, last.green, last.blue);
    if (value > 1.0)
        value = 1.0;
    else if (value < 0.0)
        value = 0.0;
    // Takes the first stop at or above the value, which relies on ascending positions. A value on
    // an inner stop ends its segment with t = 1, and 0 on a first stop at 0 gives t = 0. NaN fails
    // each comparison and leaves the loop.
    for (int k = 1; k < count; ++k) {
        if (stops[k].position >= value) {
            const FlowfieldColorStop& lo = stops[k - 1];
            const FlowfieldColorStop& hi = stops[k];
            const double span = hi.position - lo.position;
            // Stops at 0.25 and 0.75 with reds 10 and 20 give t = 0.3 and red 13 for the value
            // 0.4. The span test avoids dividing by zero if two positions coincide.
            const double t = span > 0.0 ? (value - lo.position) / span : 0.0;
            // std::lround rounds halves away from zero.
            const auto channel = [t](qint32 a, qint32 b) {
                const long v = std::lround(a + (b - a) * t);
                return static_cast<int>(v < 0 ? 0 : (v > 255 ? 255 : v));
            };
            return QColor(channel(lo.red, hi.red), channel(lo.green, hi.green), channel(lo.blue, hi.blue));
        }
    }
    return QColor(last.red, last.green, last.blue);  // a NaN or a value past the last position
}

QColor flowfieldColormapColor(FlowfieldColormap colormap, bool reversed, double value)
{
    // Mirrored before the clamp in sampleColormapStops, so 1.2 becomes -0.2 and ends at 0. NaN
    // stays NaN and gets the last stop in both directions.
    if (reversed)
        value = 1.0 - value;
    int count = 0;
    const FlowfieldColorStop* stops = flowfieldColormapStops(colormap, count);
    return sampleColormapStops(stops, count, value);
}

int flowfieldColormapSampleRgb(FlowfieldColormap colormap, double value, bool reversed)
{
    const QColor c = flowfieldColormapColor(colormap, reversed, value);
    // Red 255, green 128 and blue 0 pack to 0xFF8000; alpha is left out.
    return (c.red() << 16) | (c.green() << 8) | c.blue();
}

}  // namespace thlm
