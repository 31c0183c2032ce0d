/*
 * Builds star and X-shaped port outlines from their dimensions, and prepares outlines given as
 * points by looking up their unit's scale and dropping repeated points. The functions share no
 * state. cleanRicOutline does not scale, so its tolerance is in metres only when the points
 * already are.
 */
#include "motors/files/ric_port_outlines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

std::vector<QPointF> starPortOutline(int points, double pointWidthM, double pointLengthM)
{
    const double pi = std::numbers::pi;
    const int samples = 400 * points;
    const double halfWidth = pointWidthM / 2.0;
    std::vector<QPointF> outline;
    outline.reserve(size_t(std::max(samples, 0)));
    for (int k = 0; k < samples; ++k) {
        const double theta = 2.0 * pi * k / samples;
        // Angle from the nearest tip.
        const double phi = std::fmod(theta + pi / points, 2.0 * pi / points) - pi / points;
        // At a tip phi is 0 and r is the full length: width 0.01 and length 0.02 give 0.005 / 0.25
        // = 0.02. The radius falls as |sin(phi)| grows.
        const double r = halfWidth / (pointWidthM / (2.0 * pointLengthM) + std::fabs(std::sin(phi)));
        outline.emplace_back(r * std::cos(theta), r * std::sin(theta));
    }
    return outline;
}

std::vector<QPointF> xCorePortOutline(double slotWidthM, double slotLengthM)
{
    const double h = slotWidthM / 2.0;
    const double l = slotLengthM;
    return {{l, h},  {h, h},   {h, l},   {-h, l}, {-h, h}, {-l, h},
            {-l, -h}, {-h, -h}, {-h, -l}, {h, -l}, {h, -h}, {l, -h}};
}

std::optional<double> ricOutlineUnitScale(const QString& unit)
{
    static const std::pair<const char*, double> table[] = {
        {"m", 1.0}, {"cm", 0.01}, {"mm", 0.001}, {"in", 0.0254}, {"ft", 0.3048},
    };
    for (const auto& [name, scale] : table)
        if (unit == QLatin1String(name))
            return scale;
    return std::nullopt;
}

CleanedRicOutline cleanRicOutline(const std::vector<QPointF>& points)
{
    CleanedRicOutline out;
    if (points.empty()) {
        out.toleranceM = 1e-15;
        return out;
    }
    double largest = 0.0;
    for (const QPointF& p : points)
        largest = std::max({largest, std::fabs(p.x()), std::fabs(p.y())});
    // A largest coordinate of 0.05 gives a tolerance of 5e-8. The floor keeps it above zero when
    // all points are at the origin.
    const double tol = std::max(largest, 1e-9) * 1e-6;
    out.toleranceM = tol;
    auto apart = [tol](const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) > tol; };
    out.points.push_back(points.front());
    // Compares with the last point kept, not the last one read, so a run of tiny steps still
    // yields points once it adds up.
    for (size_t i = 1; i < points.size(); ++i)
        if (apart(points[i], out.points.back()))
            out.points.push_back(points[i]);
    while (out.points.size() >= 2 && !apart(out.points.back(), out.points.front()))
        out.points.pop_back();
    out.merged = int(points.size() - out.points.size());
    return out;
}

}  // namespace thlm
