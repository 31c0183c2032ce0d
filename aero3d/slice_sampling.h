#pragma once

// Which solved cell layer each half of a slice through the axis shows, in words for the slice
// readout, its tool tip and the picture's caption; and the fin planes as slice presets.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/view_options.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace thlm::aero3d {

struct SliceSampling {
    struct Half {
        double azimuthDeg = 0.0;
        double solvedAzimuthDeg = 0.0;
        bool mirrored = false;
        int layer = -1;
        int layerCount = 0;
        double layerFromDeg = 0.0;
        double layerToDeg = 0.0;
        int nodePlane = -1;
        bool onSymmetryPlane = false;
        bool onFinPlane = false;
        int finSet = -1;
        bool interiorPlane = false;
        int side = 0;
        double offsetDeg = 0.0;  // drawing aid only: a sheet on a fin plate is pushed into its layer
    };

    bool ok = false;
    double azimuthDeg = 0.0;
    Half first;
    Half second;

    QStringList lines() const;
    QString describe() const;
    QString shortText() const;
};

struct FinPreset {
    int finSet = 0;
    int fin = 1;
    int finCount = 0;
    double azimuthDeg = 0.0;
    double sliceAzimuthDeg = 0.0;
    bool onOtherHalf = false;
    bool sharesPlane = false;

    QString name() const;
    QString toolTip() const;
};

// Into [0, 180); any non-finite input gives 0.
double normalisedSliceAzimuthDeg(double deg);
// Where the segment a-b meets the plane through the axis at the azimuth (radians).
Vec3 sliceEdgePoint(const Vec3& a, const Vec3& b, double azimuthRad, double* fraction);

SliceSampling sampleSlice(const Mesh& mesh, const ViewOptions& options);
std::vector<FinPreset> meshFinPresets(const Mesh& mesh);

// One decimal and the degree sign, as every slice text writes angles.
QString sliceDegreesText(double deg);

}  // namespace thlm::aero3d
