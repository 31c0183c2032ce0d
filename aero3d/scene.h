#pragma once

// The picture of one solved 3-D flow: per-cell values of the fields the flight frames show (Mach
// number, pressure coefficient, exhaust mass fraction), their colour range and a drawing of the
// pitch plane. Frames of a run share it read-only.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_result.h"
#include "flowfield/mesh/flowfield_colormap.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace thlm::aero3d {

// The field-catalogue entries a scene holds.
inline constexpr int kSceneMach = 0;
inline constexpr int kSceneExhaustFraction = 12;
inline constexpr int kScenePressureCoefficient = 15;

struct ViewOptions {
    int field = kSceneMach;
    FlowfieldColormap palette = FlowfieldColormap::Turbo;
    double cameraAzimuthDeg = 35.0;
    double cameraElevationDeg = 20.0;
    double cameraDistance = 1.6;  // body lengths
    double cameraAim = 0.5;       // fraction of the body length
    bool autoRange = true;
    double rangeLow = 0.0;
    double rangeHigh = 1.0;
    QColor background = QColor(250, 250, 252);
    QColor textColour = QColor(29, 29, 31);
    bool showScale = true;
};

struct CameraPreset {
    QString name;
    double azimuthDeg = 0.0;
    double elevationDeg = 0.0;
    double distance = 1.6;
    double aim = 0.5;
};

void applyCamera(const CameraPreset& preset, ViewOptions& view);

struct PickBuffer;

class Scene {
public:
    Scene(std::shared_ptr<const Mesh> mesh, const FlowResult& result);

    // The picture at size; writes the colour range it used and may replace the text colour.
    QImage render(QSize size, const ViewOptions& view, double* low, double* high, QColor* textColour,
                  PickBuffer* pick, int scale) const;
    // The 2nd to 98th percentile of the field with autoRange, else the view's range; false when
    // the scene has nothing to show.
    bool valueRange(const ViewOptions& view, double& low, double& high) const;
    std::size_t bytes() const;

    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    const std::vector<float>* values(int field) const;

private:
    std::shared_ptr<const Mesh> mesh_;
    std::vector<CellState> states_;
    std::vector<float> mach_, cp_, exhaust_;
};

}  // namespace thlm::aero3d
