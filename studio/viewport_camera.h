#pragma once

// The studio viewport's camera, its standard views and the projection basis, apart from the
// widget so that they can be computed and tested without one.

#include "studio/studio_vec3.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <vector>

namespace thlm::studio {

struct Camera {
    double azimuthDeg = 28.0;
    double elevationDeg = 16.0;
    Vec3 target;
    double halfHeight = 1.0;
    bool orthographic = false;
    double fovDeg = 28.0;
};

struct StandardView {
    const char* name = "";
    double azimuthDeg = 0.0;
    double elevationDeg = 0.0;
    bool orthographic = false;
};

const std::vector<StandardView>& standardViews();

struct Marker {
    double x = 0.0;
    QString label;
    QColor color;
};

struct ViewBasis {
    Vec3 eye;
    Vec3 right;
    Vec3 up;
    Vec3 forward;
    double scale = 1.0;
    double cx = 0.0;
    double cy = 0.0;
    bool orthographic = false;
};

ViewBasis viewBasis(const Camera& camera, QSize size);

// The half height that fits a box in view for the size: the largest extent across the view of the
// box's corners about its centre, with a margin.
double fitHalfHeight(const Camera& camera, Vec3 lo, Vec3 hi, QSize size);

// The camera after an orbit or pan by a pointer movement in widget pixels.
void orbitCamera(Camera& camera, double dx, double dy);
void panCamera(Camera& camera, double dx, double dy, int widgetHeight);
// The half height after wheel steps (1/120 of the angle delta each), within 1e-4 .. 1e4.
double zoomedHalfHeight(double halfHeight, double steps);

}  // namespace thlm::studio
