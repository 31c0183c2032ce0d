#pragma once

// The working memory of one software render, kept by a caller that draws frame after frame (the
// 3-D view while the user turns it), so that a frame neither allocates nor faults in fresh pages:
// the picture, the depth buffer and the lists of projected polygons. A scene stays cache-free: the
// buffers belong to the caller and to one thread at a time.

#include "aero3d/scene.h"

#include <QImage>

#include <array>
#include <vector>

namespace thlm::aero3d {

struct ProjectedPolygon {
    std::array<double, 4> x{}, y{}, s{};
    double meanDepth = 0.0;
    int index = 0;
};

struct RenderBuffers {
    // Threads that fill bands of rows at once; the picture is the same for any count.
    // 1 for renders that already run beside others (the video frames).
    int threads = 1;
    QImage image;  // the picture of the last render, at device pixel ratio 1
    std::vector<float> depth;
    std::vector<float> drawn;
    std::vector<ProjectedPolygon> solids;
    std::vector<ProjectedPolygon> sheets;
    std::vector<QRgb> table;
    std::vector<QRgb> colours;
    // The polygons each band of rows draws when several threads fill the picture.
    std::vector<int> bandStarts;
    std::vector<int> bandEntries;
};

// Scene::renderPolygons into buffers.image, reusing every buffer that is large enough. A pick
// buffer handed in keeps its own storage too. Where the picture's memory ran out, buffers.image is
// null and the pick buffer empty.
void renderPolygonsInto(const Scene& scene, const std::vector<Scene::Polygon>& polygons, QSize size, const ViewOptions& options,
                        double* lo, double* hi, QColor* textColor, PickBuffer* pick, int step, RenderBuffers& buffers);

}  // namespace thlm::aero3d
