#pragma once

// The one colour function of every flow picture: a colormap's stop table sampled at a normalised
// value. Values outside [0, 1] give the end colours; a NaN gives the last stop's colour.

#include "flowfield/mesh/flowfield_colormap.h"

#include <QColor>
#include <QString>

namespace thlm {

struct FlowfieldColorStop {
    double position = 0.0;  // in [0, 1], strictly increasing within a table
    qint32 red = 0;
    qint32 green = 0;
    qint32 blue = 0;
};

// Any value outside 1..11 is called "Turbo (high-contrast)".
QString flowfieldColormapName(FlowfieldColormap colormap);
bool flowfieldColormapIsDiverging(FlowfieldColormap colormap);

// The stop table of a colormap; 5 and every value outside the enumeration give the Blues table.
const FlowfieldColorStop* flowfieldColormapStops(FlowfieldColormap colormap, int& count);

QColor sampleColormapStops(const FlowfieldColorStop* stops, int count, double value);
QColor flowfieldColormapColor(FlowfieldColormap colormap, bool reversed, double value);
// The same colour packed as 0xRRGGBB.
int flowfieldColormapSampleRgb(FlowfieldColormap colormap, double value, bool reversed);

}  // namespace thlm
