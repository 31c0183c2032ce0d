#pragma once

// The viscous face flux of the axisymmetric Navier-Stokes equations (stresses with the hoop term in
// the divergence, Fourier heat flux with laminar plus turbulent conductivity), its contribution to
// the local pseudo-time step, and the viscous hoop source of the radial momentum equation. All per
// radian: face areas are length × mid-point radius, volumes planar area × centroid radius.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_march_state.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <vector>

namespace thlm {

inline constexpr double kTurbulentPrandtl = 0.90;

// How the eddy viscosity enters the viscous terms.
enum class ViscousEddyCoupling {
    Laminar,    // μ only
    Rans,       // μ + μ_t, walls laminar, turbulent conductivity with Pr_t
    Algebraic,  // μ + μ_t (owner value at walls), laminar conductivity
};

// What the viscous loops read; the arrays stay owned by the caller.
struct ViscousFluxInputs {
    const std::vector<EulerFace>* faces = nullptr;
    const std::vector<EulerPrimitiveState>* W = nullptr;
    const std::vector<Vec2>* gradUx = nullptr;
    const std::vector<Vec2>* gradUr = nullptr;
    const std::vector<Vec2>* gradT = nullptr;
    const std::vector<FaceViscGeom>* faceViscGeom = nullptr;  // may be empty: no correction
    const std::vector<double>* cellVolume = nullptr;
    const std::vector<double>* eddyViscosity = nullptr;  // per cell; unused when Laminar
    const EulerSolverSettings* settings = nullptr;
    double gasConstant = 0.0;
    double gamma = 1.4;
    ViscousEddyCoupling coupling = ViscousEddyCoupling::Laminar;
};

// Adds face `f`'s viscous flux × area to its cells' residuals (+ on the owner) and its viscous
// spectral radius to their Σλ (skipped when null). Only interior and wall faces of positive area
// carry a flux.
void accumulateViscousFaceFlux(const ViscousFluxInputs& in, int f, EulerResidual4* residual, double* spectralSum);

// Subtracts the viscous hoop stress from the radial momentum residual of cells [begin, end).
void addViscousHoopSource(const ViscousFluxInputs& in, const std::vector<double>& areaPlanar,
                          const std::vector<double>& cellRadius, int begin, int end, EulerResidual4* residual);

}  // namespace thlm
