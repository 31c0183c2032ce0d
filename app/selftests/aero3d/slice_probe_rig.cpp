/*
 * Reads probes from an offscreen view and finds widget points that are sure to lie over a chosen
 * polygon. A scene point is projected through the camera of the view's current pick buffer, and
 * the id picked there is compared with the polygon's index. The view must therefore already have
 * the options that the polygon list was built from.
 */
#include "app/selftests/aero3d/slice_probe_rig.h"

#include "aero3d/viewer/view_probe.h"

#include <cmath>

namespace thlm::sliceselftest {

using aero3d::Scene;
using aero3d::Vec3;
using aero3d::View;

// The view is declared before the bar, so it exists when the bar receives its address and outlives
// it.
ProbeRig::ProbeRig(std::shared_ptr<const Scene> scene, QSize size) : bar(&view)
{
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    // The view gets a copy of the pointer first; moving it into the bar earlier would leave
    // nothing for the view.
    view.setScene(scene);
    bar.setScene(std::move(scene));
}

bool ProbeRig::readAt(const QPoint& p, aero3d::Probe& probe) const { return aero3d::readProbeAt(view, p, probe); }

std::vector<Scene::Polygon> scenePolygons(const Scene& scene, const aero3d::ViewOptions& options)
{
    std::vector<Scene::Polygon> list;
    scene.polygons(options, list);
    return list;
}

bool projectToWidget(const View& view, const Vec3& point, QPoint& out)
{
    double x = 0.0, y = 0.0;
    if (!view.pickBuffer().camera.project(point, x, y, nullptr))
        return false;
    const double dpr = view.devicePixelRatioF();
    // Render pixels are halved and divided by the device pixel ratio, so 401 gives 200 at a ratio
    // of 1. Rounding down turns -1 into -1, which is rejected below; a plain cast would give 0 and
    // accept it.
    out = QPoint(static_cast<int>(std::floor(x / (2.0 * dpr))), static_cast<int>(std::floor(y / (2.0 * dpr))));
    return out.x() >= 0 && out.x() < view.width() && out.y() >= 0 && out.y() < view.height();
}

int pickAt(const View& view, const QPoint& p)
{
    const QPointF at = view.renderPixel(p);
    return view.pickBuffer().at(at.x(), at.y(), nullptr);
}

int findVisiblePolygon(const View& view, const std::vector<Scene::Polygon>& polygons,
                       const std::function<bool(const Scene::Polygon&)>& want, QPoint& out)
{
    for (size_t i = 0; i < polygons.size(); ++i) {
        const Scene::Polygon& p = polygons[i];
        if (!want(p))
            continue;
        Vec3 c;
        for (int n = 0; n < p.count; ++n) {
            c.x += p.points[static_cast<size_t>(n)].x / p.count;
            c.y += p.points[static_cast<size_t>(n)].y / p.count;
            c.z += p.points[static_cast<size_t>(n)].z / p.count;
        }
        QPoint w;
        // Comparing the id with the index rejects a polygon that is covered by another at its
        // centre.
        if (projectToWidget(view, c, w) && pickAt(view, w) == static_cast<int>(i)) {
            out = w;
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace thlm::sliceselftest
