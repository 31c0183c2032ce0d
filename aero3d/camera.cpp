/*
 * Turns a view given by angles, distance and target into an eye point, three axes and a focal
 * length in pixels, then maps points to the picture and back. Distance and target count in body
 * lengths, so one set of options suits a body of any size. make() comes first, because project()
 * and unproject() work from the values it stores. A camera preset overwrites four of the view
 * options and shows in the next camera made from them.
 */
#include "aero3d/view_options.h"

#include <cmath>
#include <numbers>

namespace thlm::aero3d {

namespace {

double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit length, or the vector unchanged when it has none. A length at rounding level counts as
// none, so that a camera straight above the target (cos 90° is 6e-17, not 0) has no right vector.
Vec3 unit(const Vec3& v)
{
    const double n = std::sqrt(dot(v, v));
    return n > 1e-12 ? Vec3{v.x / n, v.y / n, v.z / n} : v;
}

}  // namespace

Camera Camera::make(double bodyLength, const ViewOptions& options, QSize imageSize)
{
    Camera c;
    // A zero, negative or non-finite length becomes 1e-6, which keeps scale, and so the nearest
    // depth project() accepts, above 0.
    const double length = bodyLength < 1e-6 || !std::isfinite(bodyLength) ? 1e-6 : bodyLength;
    c.scale = length;
    const Vec3 target{length * options.target, 0.0, 0.0};
    const double a = options.yawDeg * std::numbers::pi / 180.0;
    const double b = options.pitchDeg * std::numbers::pi / 180.0;
    const double reach = length * options.distance;
    // At yaw 0 and pitch 0 the eye sits on the +z side: length 2, distance 1.5 and target 0.5 give
    // the target (1, 0, 0) and the eye (1, 0, 3).
    c.eye = {target.x + reach * std::sin(a) * std::cos(b), target.y + reach * std::sin(b),
             target.z + reach * std::cos(a) * std::cos(b)};
    c.forward = unit({target.x - c.eye.x, target.y - c.eye.y, target.z - c.eye.z});
    c.right = unit(cross(c.forward, Vec3{0.0, 1.0, 0.0}));
    c.up = cross(c.right, c.forward);
    // The field of view is the full vertical angle; dividing by 360 halves it while converting to
    // radians. 90 degrees on a picture 1000 pixels high gives 500.
    c.focal = (imageSize.height() / 2.0) / std::tan(options.fovDeg * std::numbers::pi / 360.0);
    c.centreX = imageSize.width() / 2.0;
    c.centreY = imageSize.height() / 2.0;
    return c;
}

bool Camera::project(const Vec3& p, double& x, double& y, double* depth) const
{
    const Vec3 d{p.x - eye.x, p.y - eye.y, p.z - eye.z};
    const double z = dot(d, forward);
    if (depth)
        *depth = z;
    // Written as a negation so that a NaN depth is refused too. The depth is already handed out by
    // then, while x and y stay as the caller left them.
    if (!(z >= 0.001 * scale))
        return false;
    x = centreX + focal * dot(d, right) / z;
    // Pixel rows count downwards, hence the minus; unproject() turns it back.
    y = centreY - focal * dot(d, up) / z;
    return true;
}

Vec3 Camera::unproject(double x, double y, double inverseDepth) const
{
    // An inverse depth of 0 or less gives the eye itself.
    const double z = inverseDepth > 0.0 ? 1.0 / inverseDepth : 0.0;
    const double a = (x - centreX) / focal;
    const double b = -(y - centreY) / focal;
    return {eye.x + z * (forward.x + a * right.x + b * up.x), eye.y + z * (forward.y + a * right.y + b * up.y),
            eye.z + z * (forward.z + a * right.z + b * up.z)};
}

const std::vector<CameraPreset>& cameraPresets()
{
    static const std::vector<CameraPreset> presets{
        {"Three-quarter", 35.0, 18.0, 1.45, 0.5},
        {"Side-on, with the wake", 0.0, 0.0, 1.75, 0.7},
        {"Base and jet, side-on", 0.0, 0.0, 0.42, 1.08},
        {"Base, three-quarter", 36.0, 10.0, 0.44, 0.93},
    };
    return presets;
}

void applyCamera(ViewOptions& options, const CameraPreset& preset)
{
    options.yawDeg = preset.yawDeg;
    options.pitchDeg = preset.pitchDeg;
    options.distance = preset.distance;
    options.target = preset.target;
}

}  // namespace thlm::aero3d
