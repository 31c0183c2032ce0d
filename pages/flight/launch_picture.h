#pragma once

// The camera of one launch picture and the one painter every launch picture goes through: the
// replay widget, its still images and the launch video.

class QPainter;
class QPalette;
class QRectF;

namespace thlm {

struct LaunchScene;

struct LaunchCamera {
    double centreRangeM = 0.0;
    double centreAltitudeM = 0.0;
    double pixelsPerMetre = 1.0;
};

// One frame of the launch at `nowS` into `rect`; draws nothing outside it and leaves the painter
// as it found it. False where a flow layer was left out because its picture's memory ran out.
bool paintLaunchFrame(QPainter& painter, const QRectF& rect, const LaunchScene& scene, const LaunchCamera& camera,
                      double nowS, const QPalette& palette);

}  // namespace thlm
