#include "point_mass_reference.h"

#include <cmath>

namespace thlm::test {

namespace {

// The 1976 standard atmosphere's Earth radius and standard gravity.
constexpr double kRadiusM = 6356766.0;
constexpr double kG0 = 9.80665;

double gravity(double heightM)
{
    const double ratio = kRadiusM / (kRadiusM + heightM);
    return kG0 * ratio * ratio;
}

struct Curve {
    const PointMassMotor& motor;
    double totalImpulse = 0.0;
    std::vector<double> impulseAt;  // at each curve point

    explicit Curve(const PointMassMotor& m) : motor(m)
    {
        impulseAt.assign(m.timeS.size(), 0.0);
        for (size_t i = 1; i < m.timeS.size(); ++i)
            impulseAt[i] = impulseAt[i - 1] + 0.5 * (m.thrustN[i] + m.thrustN[i - 1]) * (m.timeS[i] - m.timeS[i - 1]);
        totalImpulse = impulseAt.back();
    }

    size_t interval(double t) const
    {
        size_t i = 1;
        while (i + 1 < motor.timeS.size() && t > motor.timeS[i])
            ++i;
        return i;
    }

    double thrust(double t) const
    {
        const size_t i = interval(t);
        const double t0 = motor.timeS[i - 1], t1 = motor.timeS[i];
        return motor.thrustN[i - 1] + (motor.thrustN[i] - motor.thrustN[i - 1]) * (t - t0) / (t1 - t0);
    }

    // Exact integral of the linear thrust from the start of the curve.
    double impulse(double t) const
    {
        const size_t i = interval(t);
        const double t0 = motor.timeS[i - 1], t1 = motor.timeS[i];
        const double dt = t - t0;
        const double slope = (motor.thrustN[i] - motor.thrustN[i - 1]) / (t1 - t0);
        return impulseAt[i - 1] + motor.thrustN[i - 1] * dt + 0.5 * slope * dt * dt;
    }
};

}  // namespace

double dragFreeApogeeM(const PointMassMotor& motor, double liftoffKg, double thrustScale)
{
    const Curve curve(motor);
    const auto mass = [&](double t) { return liftoffKg - motor.propellantKg * curve.impulse(t) / curve.totalImpulse; };
    const auto excess = [&](double t) { return thrustScale * curve.thrust(t) - mass(t) * kG0; };

    // Lift-off: the first time the thrust exceeds the weight on the pad.
    double liftoff = motor.timeS.back();
    for (size_t i = 1; i < motor.timeS.size(); ++i) {
        if (excess(motor.timeS[i]) <= 0.0)
            continue;
        double lo = motor.timeS[i - 1], hi = motor.timeS[i];
        if (excess(lo) > 0.0) {
            liftoff = lo;
            break;
        }
        for (int k = 0; k < 200; ++k) {
            const double mid = 0.5 * (lo + hi);
            (excess(mid) > 0.0 ? hi : lo) = mid;
        }
        liftoff = hi;
        break;
    }

    // The burn from lift-off, with the steps meeting every corner of the curve.
    double h = 0.0, v = 0.0;
    const auto accel = [&](double t, double height) {
        return thrustScale * curve.thrust(t) / mass(t) - gravity(height);
    };
    double t = liftoff;
    for (size_t i = 1; i < motor.timeS.size(); ++i) {
        const double end = motor.timeS[i];
        if (end <= t)
            continue;
        const int steps = 4000;
        const double dt = (end - t) / steps;
        for (int s = 0; s < steps; ++s) {
            const double k1v = accel(t, h), k1h = v;
            const double k2v = accel(t + dt / 2, h + dt / 2 * k1h), k2h = v + dt / 2 * k1v;
            const double k3v = accel(t + dt / 2, h + dt / 2 * k2h), k3h = v + dt / 2 * k2v;
            const double k4v = accel(t + dt, h + dt * k3h), k4h = v + dt * k3v;
            v += dt / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
            h += dt / 6 * (k1h + 2 * k2h + 2 * k3h + k4h);
            t += dt;
        }
    }
    // Coast: v²/2 − μ/r is conserved with μ = g0·R².
    const double mu = kG0 * kRadiusM * kRadiusM;
    const double r = kRadiusM + h;
    return 1.0 / (1.0 / r - v * v / (2.0 * mu)) - kRadiusM;
}

}  // namespace thlm::test
