/*
 * Sums numerical fluxes over the boundary faces of a state that is still being marched, closing
 * each face with the ghost state for its label. The two imbalance entry points share one template
 * and differ only in how a cell's primitive state is obtained. The outlet monitors repeat the same
 * face sum for outlet faces, then scan the cells for the peak Mach number.
 */
#include "flowfield/euler/euler_boundary_integrals.h"

#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_flux.h"

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Turns rMid * length into the area of the face revolved about the axis.
constexpr double kTwoPi = 6.283185307179586;

// Taking the state through a callable lets conserved input be converted cell by cell, with no
// temporary array.
template <typename StateOf>
double imbalance(const EulerConnectivity& c, size_t cellCount, StateOf stateOf, double gamma,
                 const EulerSolverSettings& settings)
{
    double inflow = 0.0;
    double outflow = 0.0;
    for (const EulerFace& f : c.faces) {
        if (f.neighbor >= 0)
            continue;
        const double w = f.rMid * f.length;
        if (w < 0.0 || f.owner < 0 || static_cast<size_t>(f.owner) >= cellCount)
            continue;
        const EulerPrimitiveState interior = stateOf(static_cast<size_t>(f.owner));
        const EulerPrimitiveState ghost = eulerBoundaryGhost(f.label, interior, f.nx, f.nr, settings);
        const double m = kTwoPi * w * eulerHllFlux(interior, ghost, f.nx, f.nr, gamma)[0];
        // A negative flux enters the domain, so the inlet sum is negated. Every other label counts
        // as outflow, and entrainment through a farfield lowers that sum. Inlet fluxes totalling
        // -2.0 and others totalling 1.9 give 0.1 / 2.0 = 0.05.
        if (f.label == FlowfieldBoundaryLabel::Inlet)
            inflow -= m;
        else
            outflow += m;
    }
    // The negated test also catches a NaN inflow, which a plain <= would let through.
    if (!(std::fabs(inflow) > 1e-12))
        return std::numeric_limits<double>::quiet_NaN();
    return std::fabs(outflow - inflow) / std::fabs(inflow);
}

}  // namespace

double boundaryMassImbalanceFraction(const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& w,
                                     double gamma, const EulerSolverSettings& settings)
{
    return imbalance(
        connectivity, w.size(), [&](size_t k) { return w[k]; }, gamma, settings);
}

double boundaryMassImbalanceFractionU(const EulerConnectivity& connectivity, const std::vector<EulerConservedState>& u,
                                      double gamma, const EulerSolverSettings& settings)
{
    return imbalance(
        connectivity, u.size(), [&](size_t k) { return conservedToPrimitive(u[k], gamma); }, gamma, settings);
}

EulerOutletMonitors computeEulerLiveOutletMonitors(const EulerConnectivity& connectivity,
                                                   const std::vector<EulerPrimitiveState>& w, double gamma,
                                                   const EulerSolverSettings& settings)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    double mass = 0.0;
    double momentum = 0.0;
    double pressure = 0.0;
    double weight = 0.0;
    for (const EulerFace& f : connectivity.faces) {
        if (f.neighbor >= 0 || f.label != FlowfieldBoundaryLabel::Outlet || f.owner < 0
            || static_cast<size_t>(f.owner) >= w.size())
            continue;
        const double a = f.rMid * f.length;
        if (a < 0.0)
            continue;
        const EulerPrimitiveState& interior = w[static_cast<size_t>(f.owner)];
        const EulerPrimitiveState ghost = eulerBoundaryGhost(f.label, interior, f.nx, f.nr, settings);
        const EulerFlux flux = eulerHllFlux(interior, ghost, f.nx, f.nr, gamma);
        mass += kTwoPi * a * flux[0];
        momentum += kTwoPi * a * flux[1];
        // The factor 2*pi is left out of both sums because it cancels in the mean.
        pressure += interior.p * a;
        weight += a;
    }
    EulerOutletMonitors m;
    if (weight > 0.0) {
        m.outletMassFlowKgS = mass;
        m.outletMomentumFluxN = momentum;
        m.outletMeanPressurePa = pressure / weight;
    } else {
        m.outletMassFlowKgS = m.outletMomentumFluxN = m.outletMeanPressurePa = nan;
    }
    // Starting below zero keeps a field at rest (peak 0) apart from one with no usable cell (NaN).
    double peak = -1.0;
    for (const EulerPrimitiveState& s : w) {
        if (!(s.rho > 0.0) || !(s.p > 0.0))
            continue;
        const double mach = std::hypot(s.ux, s.ur) / std::sqrt(gamma * s.p / s.rho);
        if (std::isfinite(mach) && mach > peak)
            peak = mach;
    }
    m.peakMach = peak >= 0.0 ? peak : nan;
    return m;
}

int meshAwareStagnationWindowFloor(int cellCount)
{
    if (cellCount <= 0)
        return 2000;
    const long a = std::lround(15.0 * std::sqrt(static_cast<double>(cellCount)));
    if (a < 2000)
        return 2000;
    // The cap is applied while the value is still long. 10000 cells give 1500, raised to 2000;
    // 40000 give 3000.
    return static_cast<int>(std::min<long>(a, 120000));
}

}  // namespace thlm
