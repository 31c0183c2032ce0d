/*
 * Converts a cell's gas state between conserved and primitive form and derives temperature, sound
 * speed and a validity verdict from the primitive one.
 */
#include "flowfield/euler/euler_state.h"

#include <cmath>

namespace thlm {

EulerConservedState primitiveToConserved(const EulerPrimitiveState& w, double gamma)
{
    return {w.rho, w.rho * w.ux, w.rho * w.ur, 0.5 * w.rho * (w.ux * w.ux + w.ur * w.ur) + w.p / (gamma - 1.0)};
}

EulerPrimitiveState conservedToPrimitive(const EulerConservedState& u, double gamma)
{
    EulerPrimitiveState w;
    w.rho = u.rho;
    // With zero density the velocities keep their default of 0, so the pressure below becomes
    // (gamma - 1)·rhoE.
    if (u.rho != 0.0) {
        w.ux = u.rhoUx / u.rho;
        w.ur = u.rhoUr / u.rho;
    }
    w.p = (gamma - 1.0) * (u.rhoE - 0.5 * u.rho * (w.ux * w.ux + w.ur * w.ur));
    return w;
}

double eulerTemperature(const EulerPrimitiveState& w, double gasConstant)
{
    // Written as negated comparisons so that a NaN, which fails every comparison, also returns 0.
    if (!(gasConstant > 0.0) || !(w.rho > 0.0))
        return 0.0;
    return w.p / (w.rho * gasConstant);
}

double eulerSoundSpeed(const EulerPrimitiveState& w, double gamma)
{
    if (!(w.rho > 0.0) || !(w.p > 0.0))
        return 0.0;
    return std::sqrt(gamma * w.p / w.rho);
}

bool eulerStatePhysical(const EulerPrimitiveState& w)
{
    return std::isfinite(w.rho) && w.rho > 0.0 && std::isfinite(w.p) && w.p > 0.0 && std::isfinite(w.ux)
           && std::isfinite(w.ur);
}

}  // namespace thlm
