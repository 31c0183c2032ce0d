#pragma once

// Small cases of the time-accurate march tests: gas settings, the Sod strip at large radius (so the
// axisymmetric terms vanish and the flow stays one-dimensional), warm-start settings, and the exact
// solution of the Riemann problem to compare with.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/transient/transient_settings.h"
#include "tests/flowfield/euler/euler_test_meshes.h"

#include <cmath>
#include <vector>

namespace thlm::test {

inline EulerSolverSettings transientAirSettings()
{
    EulerSolverSettings s;
    s.gamma = 1.4;
    s.gasConstantJKgK = 287.0;
    s.chamberTotalPressurePa = 2.0e5;
    s.chamberTotalTemperatureK = 300.0;
    s.ambientPressurePa = 101325.0;
    s.ambientTemperatureK = 288.15;
    return s;
}

inline RectangleLabels closedLabels()
{
    RectangleLabels l;
    l.upstream = l.downstream = l.top = FlowfieldBoundaryLabel::Wall;
    l.bottom = FlowfieldBoundaryLabel::Wall;
    return l;
}

// 200 × 2 cells over x in [0, 1] m at radii 100 to 100.01 m, walled on every side.
inline FlowfieldMesh sodStripMesh(int cells = 200)
{
    return rectangleMesh(cells, 2, 0.0, 1.0, 100.0, 100.01, closedLabels());
}

inline std::vector<EulerConservedState> sodState(const FlowfieldMesh& mesh, double gamma)
{
    std::vector<EulerConservedState> u;
    for (const FlowfieldMeshCell& c : mesh.cells)
        u.push_back(primitiveToConserved(c.x < 0.5 ? EulerPrimitiveState{1.0, 0.0, 0.0, 1.0}
                                                   : EulerPrimitiveState{0.125, 0.0, 0.0, 0.1},
                                         gamma));
    return u;
}

inline EulerSolverSettings sodSettings(const FlowfieldMesh& mesh)
{
    EulerSolverSettings s;
    s.gamma = 1.4;
    s.gasConstantJKgK = 1.0;
    s.initialState = sodState(mesh, s.gamma);
    return s;
}

inline TransientSolveSettings warmCfl(double cfl, double finalTime, int steps = 0)
{
    TransientSolveSettings t;
    t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.targetCfl = cfl;
    t.finalTimeS = finalTime;
    t.maxPhysicalSteps = steps;
    return t;
}

// The exact solution of the one-dimensional Riemann problem of a perfect gas (two-rarefaction /
// two-shock star state by Newton iteration on the pressure function).
struct RiemannSide {
    double rho, u, p;
};

struct ExactRiemann {
    RiemannSide left, right;
    double gamma = 1.4;
    double pStar = 0.0, uStar = 0.0;

    double f(double p, const RiemannSide& s, double& df) const
    {
        const double a = std::sqrt(gamma * s.p / s.rho);
        if (p > s.p) {
            const double A = 2.0 / ((gamma + 1.0) * s.rho), B = (gamma - 1.0) / (gamma + 1.0) * s.p;
            const double q = std::sqrt(A / (p + B));
            df = q * (1.0 - 0.5 * (p - s.p) / (p + B));
            return (p - s.p) * q;
        }
        const double e = (gamma - 1.0) / (2.0 * gamma);
        df = std::pow(p / s.p, -(gamma + 1.0) / (2.0 * gamma)) / (s.rho * a);
        return 2.0 * a / (gamma - 1.0) * (std::pow(p / s.p, e) - 1.0);
    }

    ExactRiemann(RiemannSide l, RiemannSide r, double g) : left(l), right(r), gamma(g)
    {
        double p = 0.5 * (l.p + r.p);
        for (int it = 0; it < 100; ++it) {
            double dl = 0.0, dr = 0.0;
            const double F = f(p, l, dl) + f(p, r, dr) + (r.u - l.u);
            const double next = std::max(p - F / (dl + dr), 1e-12);
            if (std::abs(next - p) < 1e-14 * p) {
                p = next;
                break;
            }
            p = next;
        }
        pStar = p;
        double dl = 0.0, dr = 0.0;
        uStar = 0.5 * (l.u + r.u) + 0.5 * (f(p, r, dr) - f(p, l, dl));
    }

    // Right-facing shock speed (the Sod case has its shock on the right).
    double rightShockSpeed() const
    {
        const double a = std::sqrt(gamma * right.p / right.rho);
        return right.u + a * std::sqrt((gamma + 1.0) / (2.0 * gamma) * pStar / right.p + (gamma - 1.0) / (2.0 * gamma));
    }

    double rightStarDensity() const
    {
        const double q = pStar / right.p, g = (gamma - 1.0) / (gamma + 1.0);
        return right.rho * (q + g) / (g * q + 1.0);
    }

    double leftStarDensity() const { return left.rho * std::pow(pStar / left.p, 1.0 / gamma); }
};

}  // namespace thlm::test
