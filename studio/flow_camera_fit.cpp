#include "studio/flow_camera_fit.h"

#include <array>
#include <cmath>
#include <numbers>

namespace thlm::studio {

namespace {

struct V {
    double x, y, z;
};

double dot(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

FlowCameraFit fitFlowCamera(double aspect, double sheetAhead, double sheetBehind, double sheetRadius, double fovDeg)
{
    FlowCameraFit best;
    const double a = aspect > 0.0 && std::isfinite(aspect) ? aspect : 2.0;
    const double e = sheetBehind, f = sheetAhead, r = sheetRadius;
    std::array<V, 12> points{};
    int n = 0;
    for (double x : {-0.03, 1.0 + e})
        for (double y : {-0.1, 0.1})
            for (double z : {-0.1, 0.1})
                points[size_t(n++)] = {x, y, z};
    points[size_t(n++)] = {-f, r, 0.0};
    points[size_t(n++)] = {-f, -r, 0.0};
    points[size_t(n++)] = {1.0 + e, r, 0.0};
    points[size_t(n++)] = {1.0 + e, -r, 0.0};

    const double az = 35.0 * std::numbers::pi / 180.0, el = 18.0 * std::numbers::pi / 180.0;
    // From the eye towards the target; right is horizontal and normal to it, up completes the frame.
    const V back{std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
    const V forward{-back.x, -back.y, -back.z};
    const double h = std::hypot(forward.x, forward.z);
    const V right{-forward.z / h, 0.0, forward.x / h};
    const V up{right.y * forward.z - right.z * forward.y, right.z * forward.x - right.x * forward.z,
               right.x * forward.y - right.y * forward.x};
    const double t = std::tan(fovDeg * std::numbers::pi / 360.0);

    const auto fits = [&](double tx, double d) {
        const V eye{tx + d * back.x, d * back.y, d * back.z};
        for (const V& p : points) {
            const V rel{p.x - eye.x, p.y - eye.y, p.z - eye.z};
            const double depth = dot(rel, forward);
            if (!(depth >= 0.05))
                return false;
            if (std::fabs(dot(rel, up)) > 0.84 * t * depth || std::fabs(dot(rel, right)) > 0.92 * t * a * depth)
                return false;
        }
        return true;
    };
    for (int i = 0; i <= 50; ++i) {
        const double tx = 0.25 + 0.01 * i;
        if (!fits(tx, 6.0))
            continue;
        double lo = 0.2, hi = 6.0;
        for (int step = 0; step < 40; ++step) {
            const double mid = 0.5 * (lo + hi);
            (fits(tx, mid) ? hi : lo) = mid;
        }
        if (!best.fits || hi < best.distance) {
            best.distance = hi;
            best.targetX = tx;
            best.fits = true;
        }
    }
    return best;
}

}  // namespace thlm::studio
