#pragma once

// How a 3-D flow scene is drawn (field, palette, parts, sheet region, orbit camera, colour range,
// colours) as one plain record copied by value; the perspective camera of one picture; and the four
// named camera positions offered to the user.

#include "aero3d/aero3d_mesh.h"
#include "flowfield/mesh/flowfield_colormap.h"
#include "flowfield/mesh/flowfield_field.h"

#include <QColor>
#include <QSize>

#include <vector>

namespace thlm::aero3d {

struct ViewOptions {
    // Which cell layer a slice lying on a plane of nodes shows; anything but 0 reads as Decreasing.
    enum Side : int { Increasing = 0, Decreasing = 1 };

    FlowfieldField field = FlowfieldField::PressureCoefficient;
    FlowfieldColormap palette = FlowfieldColormap::BlueOrange;
    bool surfaceOn = true;
    bool sliceOn = true;
    double sliceAzimuthDeg = 0.0;
    int side = Increasing;
    bool crossSectionOn = false;
    double crossSectionX = 0.0;  // m from the nose tip
    double sheetOpacity = 0.88;
    double sheetRadius = 0.2;      // body lengths
    double sheetUpstream = 0.1;    // body lengths ahead of the nose tip
    double sheetDownstream = 0.3;  // body lengths behind the base
    double yawDeg = 35.0;
    double pitchDeg = 18.0;
    double distance = 1.45;  // body lengths
    double target = 0.5;     // body lengths along the axis
    double fovDeg = 30.0;
    bool autoRange = true;
    double rangeMin = 0.0;
    double rangeMax = 1.0;
    QColor background = QColor(247, 247, 245);
    QColor textColor = QColor(29, 29, 31);
    bool freeStreamBackground = false;
    bool legendShown = true;
    bool smoothShown = false;
    bool supportShown = true;
};

struct Camera {
    Vec3 eye;
    Vec3 forward;
    Vec3 right;
    Vec3 up;
    double focal = 1.0;
    double centreX = 0.0;
    double centreY = 0.0;
    double scale = 1.0;  // the body length it was made for

    static Camera make(double bodyLength, const ViewOptions& options, QSize imageSize);
    // False, with x and y untouched, for a point nearer than 0.001 body lengths along forward.
    bool project(const Vec3& p, double& x, double& y, double* depth) const;
    Vec3 unproject(double x, double y, double inverseDepth) const;
};

struct CameraPreset {
    const char* name = "";
    double yawDeg = 0.0;
    double pitchDeg = 0.0;
    double distance = 1.45;
    double target = 0.5;
};

const std::vector<CameraPreset>& cameraPresets();
void applyCamera(ViewOptions& options, const CameraPreset& preset);

}  // namespace thlm::aero3d
