#pragma once

// The key painted into every 3-D flow picture after its polygons: colour bar, range labels, field
// title, the hidden-support note and the slice captions, with their area cut out of the pick buffer.

#include "aero3d/scene.h"

#include <QImage>

namespace thlm::aero3d {

struct LegendInput {
    double lo = 0.0;
    double hi = 1.0;
    bool hasValues = true;      // false: nothing drawn had a value, and the labels say so
    bool cameraInside = false;  // the eye lies inside the body, so its walls all look away
    QColor text;
};

void paintSceneLegend(QImage& image, const Scene& scene, const ViewOptions& options, const LegendInput& input,
                      PickBuffer* pick);

// The legend's font sizes at an image height: the main font and the smaller one of notes and captions.
int legendFontPixels(int imageHeight);
int legendSmallFontPixels(int imageHeight);
// A range end as the legend writes it: three significant digits, four from 1000 up.
QString legendNumber(double value);

}  // namespace thlm::aero3d
