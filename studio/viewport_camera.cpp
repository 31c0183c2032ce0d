/*
 * Derives an eye, view axes and pixel scale from an orbit camera, and does the arithmetic that
 * fits, orbits, pans and zooms it. Fitting and panning take their axes from the same basis as
 * projection, so they agree with the picture. Fitting and zooming return a half height, which the
 * caller has to store.
 */
#include "studio/viewport_camera.h"

#include <algorithm>
#include <cmath>

namespace thlm::studio {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

}  // namespace

const std::vector<StandardView>& standardViews()
{
    static const std::vector<StandardView> kViews = {{"Three-quarter", 28.0, 16.0, false},
                                                     {"Side", 0.0, 0.0, true},
                                                     {"Top", 0.0, 90.0, true},
                                                     {"From the nose", -90.0, 0.0, true},
                                                     {"From the tail", 90.0, 0.0, true}};
    return kViews;
}

ViewBasis viewBasis(const Camera& camera, QSize size)
{
    const double a = camera.azimuthDeg * kDegree;
    const double e = camera.elevationDeg * kDegree;
    ViewBasis basis;
    basis.forward = {-std::sin(a) * std::cos(e), -std::sin(e), -std::cos(a) * std::cos(e)};
    // Right ignores elevation, so the axes stay defined even looking straight down.
    basis.right = {std::cos(a), 0.0, -std::sin(a)};
    basis.up = cross(basis.right, basis.forward);
    const double h = std::max(camera.halfHeight, 1e-9);
    const double t = std::tan(camera.fovDeg * kDegree / 2.0);
    // In perspective, halfHeight is half the height visible at the target's depth. The
    // orthographic scale ignores distance, so the eye can stand further back.
    const double distance = camera.orthographic ? std::max(h / t, 50.0 * h) : h / t;
    basis.eye = camera.target - basis.forward * distance;
    basis.cx = size.width() / 2.0;
    basis.cy = size.height() / 2.0;
    basis.scale = camera.orthographic ? (size.height() / 2.0) / h : (size.height() / 2.0) / t;
    basis.orthographic = camera.orthographic;
    return basis;
}

double fitHalfHeight(const Camera& camera, Vec3 lo, Vec3 hi, QSize size)
{
    const ViewBasis basis = viewBasis(camera, size);
    const Vec3 centre = (lo + hi) * 0.5;
    double v = 0.0;
    double u = 0.0;
    for (int k = 0; k < 8; ++k) {
        const Vec3 c{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
        v = std::max(v, std::fabs(dot(c - centre, basis.up)));
        u = std::max(u, std::fabs(dot(c - centre, basis.right)));
    }
    const double aspect = std::max(size.width() / static_cast<double>(std::max(size.height(), 1)), 0.1);
    const double margin = camera.orthographic ? 1.18 : 1.3;
    // The larger demand wins: v = 2, u = 6 and aspect 2 give 3, or 3.54 with the orthographic
    // margin. The floor keeps a single-point box above zero.
    return margin * std::max({v, u / aspect, 1e-6});
}

void orbitCamera(Camera& camera, double dx, double dy)
{
    // Wraps past 180: azimuth 170 with dx -50 gives fmod(730, 360) - 180 = -170.
    camera.azimuthDeg = std::fmod(camera.azimuthDeg - 0.4 * dx + 540.0, 360.0) - 180.0;
    camera.elevationDeg = std::clamp(camera.elevationDeg + 0.4 * dy, -90.0, 90.0);
}

void panCamera(Camera& camera, double dx, double dy, int widgetHeight)
{
    // Only the axes are used, so the size is arbitrary.
    const ViewBasis basis = viewBasis(camera, {1, 1});
    const double perPixel = camera.halfHeight / std::max(widgetHeight / 2.0, 1.0);
    camera.target = camera.target + (basis.right * (-dx) + basis.up * dy) * perPixel;
}

double zoomedHalfHeight(double halfHeight, double steps)
{
    // Steps multiply, so opposite steps cancel unless a limit was hit.
    return std::clamp(halfHeight * std::pow(0.88, steps), 1e-4, 1e4);
}

}  // namespace thlm::studio
