/*
 * Maps a view position to a render pixel, looks up its pick cell and unprojects that cell's depth;
 * probe is written only on success.
 */
#include "aero3d/viewer/view_probe.h"

#include <cmath>

namespace thlm::aero3d {

bool readProbeAt(const View& view, const QPoint& pos, Probe& probe)
{
    const std::shared_ptr<const Scene>& scene = view.scene();
    if (!scene || !scene->ok)
        return false;
    const PickBuffer& pick = view.pickBuffer();
    const QPointF at = view.renderPixel(pos);
    float inverseDepth = 0.0f;
    const int index = pick.at(at.x(), at.y(), &inverseDepth);
    if (index < 0 || index >= static_cast<int>(pick.items.size()) || !(inverseDepth > 0.0f))
        return false;
    const int s = pick.step;
    // With step 4, x = 9.2 falls in cell 2, sampled at 8 + 2 + 0.5 = 10.5.
    const double cx = s * std::floor(at.x() / s) + s / 2 + 0.5;
    const double cy = s * std::floor(at.y() / s) + s / 2 + 0.5;
    const Vec3 point = pick.camera.unproject(cx, cy, inverseDepth);
    probe = makeProbe(scene, pick.items[static_cast<size_t>(index)], point, view.options());
    return true;
}

}  // namespace thlm::aero3d
