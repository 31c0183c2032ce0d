#pragma once

// The state of a flight: 12 numbers in the order the integrator steps them. The order is not the
// obvious one (east, up, east velocity, up velocity, north, north velocity, then the body axis and
// the angular velocity as east, north, up), so code reads and writes it through the accessors here.

#include <array>
#include <cmath>

namespace thlm {

using FlightState = std::array<double, 12>;

// A vector in flight axes: x east, y north, z up.
struct Vec3 {
    double e = 0.0;
    double n = 0.0;
    double u = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.e + b.e, a.n + b.n, a.u + b.u}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.e - b.e, a.n - b.n, a.u - b.u}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.e, s * a.n, s * a.u}; }
inline double dot(Vec3 a, Vec3 b) { return a.e * b.e + a.n * b.n + a.u * b.u; }
inline Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.n * b.u - a.u * b.n, a.u * b.e - a.e * b.u, a.e * b.n - a.n * b.e};
}
inline double norm(Vec3 a) { return std::sqrt(dot(a, a)); }

namespace state_index {
inline constexpr int kEast = 0;
inline constexpr int kUp = 1;
inline constexpr int kVelocityEast = 2;
inline constexpr int kVelocityUp = 3;
inline constexpr int kNorth = 4;
inline constexpr int kVelocityNorth = 5;
inline constexpr int kAxis = 6;   // 6, 7, 8: east, north, up
inline constexpr int kOmega = 9;  // 9, 10, 11: east, north, up
}  // namespace state_index

inline double eastOf(const FlightState& s) { return s[state_index::kEast]; }
inline double northOf(const FlightState& s) { return s[state_index::kNorth]; }
inline double heightOf(const FlightState& s) { return s[state_index::kUp]; }
inline double verticalVelocityOf(const FlightState& s) { return s[state_index::kVelocityUp]; }
inline Vec3 positionOf(const FlightState& s)
{
    return {s[state_index::kEast], s[state_index::kNorth], s[state_index::kUp]};
}
inline Vec3 velocityOf(const FlightState& s)
{
    return {s[state_index::kVelocityEast], s[state_index::kVelocityNorth], s[state_index::kVelocityUp]};
}
inline Vec3 axisOf(const FlightState& s)
{
    return {s[state_index::kAxis], s[state_index::kAxis + 1], s[state_index::kAxis + 2]};
}
inline Vec3 omegaOf(const FlightState& s)
{
    return {s[state_index::kOmega], s[state_index::kOmega + 1], s[state_index::kOmega + 2]};
}

inline void setPosition(FlightState& s, Vec3 v)
{
    s[state_index::kEast] = v.e;
    s[state_index::kNorth] = v.n;
    s[state_index::kUp] = v.u;
}
inline void setVelocity(FlightState& s, Vec3 v)
{
    s[state_index::kVelocityEast] = v.e;
    s[state_index::kVelocityNorth] = v.n;
    s[state_index::kVelocityUp] = v.u;
}
inline void setAxis(FlightState& s, Vec3 v)
{
    s[state_index::kAxis] = v.e;
    s[state_index::kAxis + 1] = v.n;
    s[state_index::kAxis + 2] = v.u;
}
inline void setOmega(FlightState& s, Vec3 v)
{
    s[state_index::kOmega] = v.e;
    s[state_index::kOmega + 1] = v.n;
    s[state_index::kOmega + 2] = v.u;
}

// The unit vector of the axis; straight up when the axis has no length.
inline Vec3 unitAxisOf(const FlightState& s)
{
    const Vec3 a = axisOf(s);
    const double length = norm(a);
    return length > 0.0 ? (1.0 / length) * a : Vec3{0.0, 0.0, 1.0};
}

}  // namespace thlm
