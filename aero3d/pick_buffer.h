#pragma once

// What a pick of a drawn 3-D flow polygon hit, and the per-cell record of the polygon seen at each
// sample pixel of a picture with its inverse depth, so that a click becomes a 3-D point and a probe.

#include "aero3d/view_options.h"

#include <QRectF>
#include <QSize>

#include <cstdint>
#include <vector>

namespace thlm::aero3d {

struct PickItem {
    enum Kind : std::uint8_t { None = 0, WallFace = 1, SupportFace = 2, NozzleExitFace = 3, SliceQuad = 4, CrossSectionQuad = 5 };

    std::uint8_t kind = None;
    bool mirrored = false;
    int half = -1;
    int face = -1;
    int wallSample = -1;
    int cell = -1;
};

struct PickBuffer {
    QSize imageSize = QSize(-1, -1);
    int step = 1;
    int columns = -1;
    int rows = -1;
    std::vector<int> ids;
    std::vector<float> inverseDepths;
    std::vector<PickItem> items;
    Camera camera;

    // The polygon index of the cell holding image point (x, y); -1 outside or when inconsistent.
    int at(double x, double y, float* inverseDepth = nullptr) const;
    // Empties the cells under an image rectangle, so that clicks there pick nothing.
    void mask(const QRectF& r);
    bool consistent() const;
};

}  // namespace thlm::aero3d
