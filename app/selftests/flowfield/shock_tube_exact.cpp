/*
 * Solves the shock tube exactly for a left rarefaction and a right shock, and gives the jump
 * across a normal shock. The star pressure is found first, and the star states and shock speed
 * follow from it. Sampling at a speed xi = x/t reads those stored values, so the solution must be
 * computed before it is sampled.
 */
#include "app/selftests/flowfield/shock_tube_exact.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// The pressure function of one side and its derivative: shock branch above the side's pressure,
// rarefaction branch below it.
double sideFunction(double p, const ShockTubeState& s, double gamma, double& derivative)
{
    const double a = std::sqrt(gamma * s.p / s.rho);
    if (p > s.p) {
        const double A = 2.0 / ((gamma + 1.0) * s.rho);
        const double B = (gamma - 1.0) / (gamma + 1.0) * s.p;
        const double q = std::sqrt(A / (p + B));
        derivative = q * (1.0 - 0.5 * (p - s.p) / (p + B));
        return (p - s.p) * q;
    }
    derivative = std::pow(p / s.p, -(gamma + 1.0) / (2.0 * gamma)) / (s.rho * a);
    return 2.0 * a / (gamma - 1.0) * (std::pow(p / s.p, (gamma - 1.0) / (2.0 * gamma)) - 1.0);
}

}  // namespace

ShockTubeExact exactShockTubeSolution()
{
    ShockTubeExact e;
    const double g = e.gamma;
    // Newton iteration from the mean pressure, with a fixed 40 steps and no tolerance. The floor
    // of 1e-12 keeps the fractional powers in sideFunction defined if a step overshoots below
    // zero.
    double p = 0.5 * (e.left.p + e.right.p);
    for (int it = 0; it < 40; ++it) {
        double dl = 0.0;
        double dr = 0.0;
        const double f = sideFunction(p, e.left, g, dl) + sideFunction(p, e.right, g, dr) + (e.right.u - e.left.u);
        p = std::max(p - f / (dl + dr), 1e-12);
    }
    double dl = 0.0;
    double dr = 0.0;
    e.pStar = p;
    // Each side gives its own star velocity; averaging them evens out what is left of the
    // iteration error.
    e.uStar = 0.5 * (e.left.u + e.right.u) + 0.5 * (sideFunction(p, e.right, g, dr) - sideFunction(p, e.left, g, dl));
    e.rhoStarLeft = e.left.rho * std::pow(p / e.left.p, 1.0 / g);  // behind the left rarefaction
    const double q = p / e.right.p;
    const double gm = (g - 1.0) / (g + 1.0);
    e.rhoStarRight = e.right.rho * (q + gm) / (gm * q + 1.0);  // behind the right shock
    const double aR = std::sqrt(g * e.right.p / e.right.rho);
    e.shockSpeed = e.right.u + aR * std::sqrt((g + 1.0) / (2.0 * g) * q + (g - 1.0) / (2.0 * g));
    return e;
}

ShockTubeState shockTubeStateAt(const ShockTubeExact& e, double xi)
{
    const double g = e.gamma;
    // The regions are tested from the right: undisturbed gas, behind the shock, then past the
    // contact at uStar. What remains lies left of the contact.
    if (xi >= e.shockSpeed)
        return e.right;
    if (xi >= e.uStar)
        return {e.rhoStarRight, e.uStar, e.pStar};
    const double aL = std::sqrt(g * e.left.p / e.left.rho);
    const double aStar = aL * std::pow(e.pStar / e.left.p, (g - 1.0) / (2.0 * g));
    const double head = e.left.u - aL;
    const double tail = e.uStar - aStar;
    if (xi <= head)
        return e.left;
    if (xi >= tail)
        return {e.rhoStarLeft, e.uStar, e.pStar};
    // Inside the fan u - a equals xi; at the head a is aL, which joins the left state without a
    // jump.
    const double c = 2.0 / (g + 1.0);
    const double a = c * (aL + 0.5 * (g - 1.0) * (e.left.u - xi));
    const double ratio = a / aL;
    return {e.left.rho * std::pow(ratio, 2.0 / (g - 1.0)), c * (aL + 0.5 * (g - 1.0) * e.left.u + xi),
            e.left.p * std::pow(ratio, 2.0 * g / (g - 1.0))};
}

double shockTubeDensityAt(const ShockTubeExact& e, double xi)
{
    return shockTubeStateAt(e, xi).rho;
}

// Mach 2 with g = 1.4 gives pressure 4.5, density 2.667, temperature 1.6875 and downstream Mach
// 0.577; Mach 1 gives 1 throughout.
NormalShockJump normalShockJump(double m1, double g)
{
    NormalShockJump j;
    const double m2 = m1 * m1;
    j.pressureRatio = 1.0 + 2.0 * g / (g + 1.0) * (m2 - 1.0);
    j.densityRatio = (g + 1.0) * m2 / ((g - 1.0) * m2 + 2.0);
    j.temperatureRatio = j.pressureRatio / j.densityRatio;
    j.downstreamMach = std::sqrt((1.0 + 0.5 * (g - 1.0) * m2) / (g * m2 - 0.5 * (g - 1.0)));
    return j;
}

}  // namespace thlm
