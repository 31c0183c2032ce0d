#pragma once

// The second-order reconstruction of the steady march: limited one-sided gradients on the physical
// centroid spacing of the structured mesh, extrapolated over the centroid-to-face distance, with a
// shock sensor and a positivity test that send a face back to the cell states. Boundary faces are
// never reconstructed. Inline: the face loop calls these once per interior face per iteration.

#include "flowfield/euler/euler_state.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace thlm {

using EulerSlope4 = std::array<double, 4>;  // (rho, ux, ur, p) per metre

// One component: minmod (0 and any other value), van Albada (1), van Leer (2).
inline double limitedSlopeOne(int limiter, double a, double b)
{
    if (limiter == 1)
        return a * b > 0.0 ? a * b * (a + b) / (a * a + b * b) : 0.0;
    if (limiter == 2)
        return a * b > 0.0 ? 2.0 * a * b / (a + b) : 0.0;
    if (a > 0.0 && b > 0.0)
        return std::min(a, b);
    if (a < 0.0 && b < 0.0)
        return std::max(a, b);
    return 0.0;
}

inline EulerSlope4 limitedSlope4(int limiter, double scale, const EulerSlope4& back, const EulerSlope4& ahead)
{
    EulerSlope4 s;
    for (size_t k = 0; k < 4; ++k)
        s[k] = limitedSlopeOne(limiter, back[k], ahead[k]) * scale;
    return s;
}

// A face is sent to first order when the pressure jumps by more than 18 % at a normal Mach number
// above 0.35 on either side, and the jump is large (> 45 %) or the flow compresses across it. Only
// between two physical states with positive sound speeds; false otherwise.
inline bool strongCompression(const EulerPrimitiveState& o, const EulerPrimitiveState& b, double nx, double nr,
                              double gamma)
{
    const auto physical = [](const EulerPrimitiveState& w) { return eulerStatePhysical(w); };
    if (!physical(o) || !physical(b))
        return false;
    const double a2o = gamma * o.p / o.rho;
    const double a2b = gamma * b.p / b.rho;
    if (!(a2o > 0.0) || !(a2b > 0.0))
        return false;
    const double ao = std::sqrt(a2o);
    const double ab = std::sqrt(a2b);
    const double pmax = std::max(o.p, b.p);
    const double jump = (pmax - std::min(o.p, b.p)) / pmax;
    const double uno = o.ux * nx + o.ur * nr;
    const double unb = b.ux * nx + b.ur * nr;
    const double mach = std::max(std::fabs(uno) / ao, std::fabs(unb) / ab);
    return jump > 0.18 && mach > 0.35 && (jump > 0.45 || unb - uno < -0.08 * std::max(ao, ab));
}

// Whether the sensor can judge the pair: both sides physical with positive sound speeds.
inline bool strongCompressionApplies(const EulerPrimitiveState& o, const EulerPrimitiveState& b, double gamma)
{
    return eulerStatePhysical(o) && eulerStatePhysical(b) && gamma * o.p / o.rho > 0.0 && gamma * b.p / b.rho > 0.0;
}

inline EulerPrimitiveState extrapolated(const EulerPrimitiveState& w, double t, const EulerSlope4& s)
{
    return {w.rho + t * s[0], w.ux + t * s[1], w.ur + t * s[2], w.p + t * s[3]};
}

enum class EulerFaceOrder { Second, FirstNoGeometry, FirstShockSensor, FirstRejected };

// The left and right states of an interior face and why it fell back, if it did.
inline EulerFaceOrder reconstructFaceStates(unsigned kind, double tOwner, double tNeighbor,
                                            const EulerPrimitiveState& wo, const EulerPrimitiveState& wb,
                                            const EulerSlope4& so, const EulerSlope4& sb, double nx, double nr,
                                            double gamma, EulerPrimitiveState& left, EulerPrimitiveState& right)
{
    left = wo;
    right = wb;
    if (kind > 1)
        return EulerFaceOrder::FirstNoGeometry;
    if (strongCompressionApplies(wo, wb, gamma) && strongCompression(wo, wb, nx, nr, gamma))
        return EulerFaceOrder::FirstShockSensor;
    const EulerPrimitiveState l = extrapolated(wo, tOwner, so);
    const EulerPrimitiveState r = extrapolated(wb, tNeighbor, sb);
    if (!eulerStatePhysical(l) || !eulerStatePhysical(r))
        return EulerFaceOrder::FirstRejected;
    left = l;
    right = r;
    return EulerFaceOrder::Second;
}

}  // namespace thlm
