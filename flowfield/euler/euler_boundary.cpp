/*
 * Builds the state placed outside a boundary face so that the ordinary flux between two states
 * enforces the boundary condition. Inlet and wall ghosts follow directly from the interior state.
 * Open boundaries try a chain: supersonic outflow first, then the characteristic ghost, then
 * simpler ambient or pressure states, so a ghost is returned even when the characteristic one does
 * not apply.
 */
#include "flowfield/euler/euler_boundary.h"

#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// The interior state with the ambient pressure and the density that keeps its entropy.
EulerPrimitiveState pressureOutletState(const EulerPrimitiveState& w, double ambientPressure, double gamma)
{
    EulerPrimitiveState g = w;
    g.p = ambientPressure;
    // Without a positive interior pressure the ratio has no meaning and the density is kept.
    // Velocity is kept in both cases. At gamma 1.4, halving the pressure scales the density by
    // 0.5^(1/1.4), about 0.61.
    if (w.p > 0.0)
        g.rho = w.rho * std::pow(ambientPressure / w.p, 1.0 / gamma);
    return g;
}

EulerPrimitiveState inletGhost(const EulerPrimitiveState& w, double nx, double nr, const EulerSolverSettings& s)
{
    const double gamma = s.gamma;
    const double p0 = s.chamberTotalPressurePa;
    const double t0 = s.chamberTotalTemperatureK;
    // The upper limit keeps the static pressure below p0, so tb stays below t0 and some inflow
    // remains. p0 must be positive for the limits to be in order.
    const double pb = std::clamp(w.p, 0.05 * p0, 0.999 * p0);
    const double tb = t0 * std::pow(pb / p0, (gamma - 1.0) / gamma);
    const double v = std::sqrt(std::max(0.0, 2.0 * gamma * s.gasConstantJKgK / (gamma - 1.0) * (t0 - tb)));
    // The normal points out of the domain, so the minus signs send the flow inwards, square to the
    // face.
    return {pb / (s.gasConstantJKgK * tb), -v * nx, -v * nr, pb};
}

}  // namespace

bool eulerAmbientAvailable(const EulerSolverSettings& settings)
{
    return positiveFinite(settings.ambientPressurePa) && positiveFinite(settings.ambientTemperatureK)
           && settings.gasConstantJKgK > 0.0;
}

bool characteristicFarfieldGhost(const EulerPrimitiveState& interior, double nx, double nr, double gamma,
                                 double ambientPressure, double ambientDensity, EulerPrimitiveState& ghost)
{
    if (!positiveFinite(ambientPressure) || !positiveFinite(ambientDensity) || !(gamma > 1.0) || !(interior.rho > 0.0)
        || !(interior.p > 0.0))
        return false;
    const double ca = std::sqrt(gamma * ambientPressure / ambientDensity);
    const double c = std::sqrt(gamma * interior.p / interior.rho);
    if (!std::isfinite(ca) || !std::isfinite(c))
        return false;
    const double un = interior.ux * nx + interior.ur * nr;
    const double rPlus = un + 2.0 * c / (gamma - 1.0);
    // The outgoing invariant comes from the interior and the incoming one from the ambient, whose
    // normal velocity is 0. Interior gas at rest with the ambient sound speed gives cb equal to
    // that speed and ub = 0.
    const double rMinus = -2.0 * ca / (gamma - 1.0);
    const double cb = 0.25 * (gamma - 1.0) * (rPlus - rMinus);
    if (!positiveFinite(cb))
        return false;
    const double ub = 0.5 * (rPlus + rMinus);
    if (ub <= -cb) {
        ghost = {ambientDensity, 0.0, 0.0, ambientPressure};
        return true;
    }
    double entropy = 0.0;
    double tx = 0.0;
    double tr = 0.0;
    // Entropy and tangential velocity travel with the flow: outflow takes them from the interior,
    // inflow from the ambient at rest.
    if (ub >= 0.0) {
        entropy = interior.p / std::pow(interior.rho, gamma);
        tx = interior.ux - un * nx;
        tr = interior.ur - un * nr;
    } else {
        entropy = ambientPressure / std::pow(ambientDensity, gamma);
    }
    if (!positiveFinite(entropy))
        return false;
    // Solves c² = gamma · entropy · rho^(gamma - 1) for the density.
    const double rhoB = std::pow(cb * cb / (gamma * entropy), 1.0 / (gamma - 1.0));
    if (!positiveFinite(rhoB))
        return false;
    const double pB = rhoB * cb * cb / gamma;
    if (!positiveFinite(pB))
        return false;
    ghost = {rhoB, tx + ub * nx, tr + ub * nr, pB};
    return true;
}

EulerPrimitiveState eulerBoundaryGhost(FlowfieldBoundaryLabel label, const EulerPrimitiveState& interior, double nx,
                                       double nr, const EulerSolverSettings& s)
{
    switch (label) {
    case FlowfieldBoundaryLabel::Inlet:
        return inletGhost(interior, nx, nr, s);
    case FlowfieldBoundaryLabel::Wall: {
        const double un = interior.ux * nx + interior.ur * nr;
        // Reversing the normal velocity makes the two sides cancel: with normal (0, 1), ur = 5
        // becomes -5 and ux is kept.
        return {interior.rho, interior.ux - 2.0 * un * nx, interior.ur - 2.0 * un * nr, interior.p};
    }
    case FlowfieldBoundaryLabel::Outlet:
    case FlowfieldBoundaryLabel::Farfield: {
        const double un = interior.ux * nx + interior.ur * nr;
        const double c = eulerSoundSpeed(interior, s.gamma);
        if (un >= c)
            return interior;
        const bool ambient = eulerAmbientAvailable(s);
        const double rhoA = ambient ? s.ambientPressurePa / (s.gasConstantJKgK * s.ambientTemperatureK) : 0.0;
        const bool characteristic = label == FlowfieldBoundaryLabel::Outlet ? s.characteristicOutlet : s.farfieldBc == 0;
        if (ambient && characteristic) {
            EulerPrimitiveState ghost;
            if (characteristicFarfieldGhost(interior, nx, nr, s.gamma, s.ambientPressurePa, rhoA, ghost))
                return ghost;
        }
        if (label == FlowfieldBoundaryLabel::Farfield && ambient) {
            if (un < 0.0)
                return {rhoA, 0.0, 0.0, s.ambientPressurePa};
            return pressureOutletState(interior, s.ambientPressurePa, s.gamma);
        }
        // Reached by an outlet, or by a farfield without a full ambient state; a pressure alone is
        // enough here.
        if (s.ambientPressurePa > 0.0)
            return pressureOutletState(interior, s.ambientPressurePa, s.gamma);
        return interior;
    }
    default:
        return interior;
    }
}

}  // namespace thlm
