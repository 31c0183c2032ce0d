#pragma once

// The point and vector type of the studio's scene and viewport: metres in the vehicle frame, x aft
// from the nose tip, y up, z across.

#include <cmath>

namespace thlm::studio {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return a * s; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
// The unit vector along a, or the fallback when a has no length.
inline Vec3 normalized(Vec3 a, Vec3 fallback = {1.0, 0.0, 0.0})
{
    const double n = length(a);
    return n > 0.0 ? a * (1.0 / n) : fallback;
}

}  // namespace thlm::studio
