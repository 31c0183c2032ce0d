#pragma once

// An independent reference for drag-free vertical flight: a point mass on a piecewise-linear
// thrust curve, its propellant burnt in proportion to the impulse delivered, under inverse-square
// gravity. The burn is integrated by fine fourth-order steps, the coast to apogee in closed form
// from the conservation of energy.

#include <vector>

namespace thlm::test {

struct PointMassMotor {
    std::vector<double> timeS;
    std::vector<double> thrustN;
    double propellantKg = 0.0;
};

// Apogee above the pad (m) of a vehicle of lift-off mass liftoffKg whose thrust is scaled by
// thrustScale (same burn time, same propellant), launched straight up from sea level.
double dragFreeApogeeM(const PointMassMotor& motor, double liftoffKg, double thrustScale);

}  // namespace thlm::test
