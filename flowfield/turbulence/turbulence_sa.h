#pragma once

// The Spalart-Allmaras one-equation model in its SA-noft2 form (no trip terms, fully turbulent):
// constants, the closure of one cell, the eddy viscosity of ν̃, and one steady pseudo-time step of
// the ρν̃ equation with an implicit diagonal and clamps.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace thlm {

struct SaConstants {
    double cb1 = 0.1355;
    double cb2 = 0.622;
    double sigma = 2.0 / 3.0;
    double kappa = 0.41;
    double cv1 = 7.1;
    double cv2 = 0.7;
    double cv3 = 0.9;
    double cw2 = 0.3;
    double cw3 = 2.0;
    double rLimit = 10.0;
    double cw1 = 0.1355 / (0.41 * 0.41) + (1.0 + 0.622) / (2.0 / 3.0);
    double turbulentPrandtl = 0.9;
    double ratioCap = 1e5;        // largest μ_t/μ
    double nuTildeCeiling = 1e6;  // largest ν̃ as a multiple of the laminar ν
};

struct SaClosure {
    double chi = 0.0;
    double fv1 = 0.0;
    double fv2 = 0.0;
    double sTilde = 0.0;
    double r = 0.0;
    double fw = 0.0;
    double production = 0.0;
    double crossDiffusion = 0.0;
    double destruction = 0.0;
    double productionLin = 0.0;
    double destructionLin = 0.0;
};

struct SaStepResult {
    bool ok = true;
    QString message;
    double residualSquareSum = 0.0;
    int clampedCells = 0;
    int lowClampedCells = 0;
    int highClampedCells = 0;
    int invalidCells = 0;
    int correctedFaces = 0;
    double maxNuTilde = 0.0;
    double maxEddyViscosityRatio = 0.0;
};

// The per-cell work arrays of one step, kept by the caller across the steps of a march so that
// they are sized once rather than allocated on every step. Every entry a step reads it has first
// written in that step, so a workspace carried over from any earlier step (or mesh) gives the same
// result as a fresh one.
struct SaStepWorkspace {
    std::vector<double> mu;     // laminar viscosity
    std::vector<double> R;      // residual of ρν̃
    std::vector<double> diag;   // implicit diagonal
    std::vector<double> rhoC;   // floored density
    std::vector<double> nuLam;  // laminar kinematic viscosity
};

// Ω the vorticity magnitude, d the wall distance, ν the laminar kinematic viscosity, gradSq = |∇ν̃|².
void saClosureTerms(SaClosure& out, const SaConstants& c, double omega, double nuTilde, double d, double nu,
                    double gradSq);

// One cell's source as the steady and the time-accurate march both take it: ρ floored at 1e-12,
// ν = μ/ρ, Ω = |∂u_x/∂r − ∂u_r/∂x|, d floored at 1e-9; `source` = ρ(P + cross-diffusion − D) and
// `diagonal` = the linearised production and destruction, both per unit volume. A vorticity,
// |∇ν̃|² or source that is not finite counts as zero and marks the cell invalid. Every member is
// written, so one record serves a whole loop of cells. Inline: both marches call it once a cell
// in their hottest loop.
struct SaCellSource {
    SaClosure closure;
    double rho = 0.0;  // floored density
    double nu = 0.0;   // laminar kinematic viscosity; 0 without viscosity
    double source = 0.0;
    double diagonal = 0.0;
    bool invalid = false;
};

inline void saCellSource(SaCellSource& out, const SaConstants& c, double rho, double mu, const Vec2& gradUx,
                         const Vec2& gradUr, double nuTilde, double wallDistance, const Vec2& gradNuTilde)
{
    out.invalid = false;
    out.rho = std::max(rho, 1e-12);
    out.nu = mu > 0.0 ? mu / out.rho : 0.0;
    double omega = std::abs(gradUx.r - gradUr.x);
    if (!std::isfinite(omega)) {
        omega = 0.0;
        out.invalid = true;
    }
    const double d = std::max(wallDistance, 1e-9);
    double gradSq = gradNuTilde.x * gradNuTilde.x + gradNuTilde.r * gradNuTilde.r;
    if (!std::isfinite(gradSq)) {
        gradSq = 0.0;
        out.invalid = true;
    }
    const SaClosure& cl = out.closure;
    saClosureTerms(out.closure, c, omega, nuTilde, d, out.nu, gradSq);
    out.source = out.rho * (cl.production + cl.crossDiffusion - cl.destruction);
    if (!std::isfinite(out.source)) {
        out.source = 0.0;
        out.invalid = true;
    }
    out.diagonal = cl.productionLin + cl.destructionLin;
}

// μ_t = ρ ν̃ fv1, capped at 1e5·μ; 0 without density, viscosity or positive ν̃.
double flowfieldSaTurbulentViscosity(double rho, double mu, double nuTilde);

// One steady step; the three correction arrays are used only when all are given with one entry
// per face. `work` is scratch storage only (see SaStepWorkspace).
SaStepResult advanceSaEquation(const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& W,
                               const std::vector<Vec2>& gradUx, const std::vector<Vec2>& gradUr,
                               const EulerSolverSettings& settings, const std::vector<double>& areaPlanar,
                               const std::vector<double>& volume, const std::vector<double>& wallDistance,
                               const std::vector<double>& spectralSum, double cflEff, std::vector<double>& nuTilde,
                               std::vector<double>& muT, std::vector<Vec2>& gradNuTilde, SaStepWorkspace& work,
                               const std::vector<double>* invD = nullptr, const std::vector<double>* ex = nullptr,
                               const std::vector<double>* er = nullptr);

QString flowfieldSaConstantsSummary();

// Hooks for the command-line self-tests.
struct SaClosureSample {
    double chi = 0.0, fv1 = 0.0, fv2 = 0.0, sTilde = 0.0, r = 0.0, fw = 0.0;
    double production = 0.0, crossDiffusion = 0.0, destruction = 0.0;
    double cb1 = 0.0, cb2 = 0.0, sigma = 0.0, kappa = 0.0, cw1 = 0.0;
};
SaClosureSample saClosureSample_testHook(double omega, double nuTilde, double d, double nu, double gradSq);
double saFw_testHook(double r);
double saBoundaryFaceMuT_testHook(bool wallFace, double muT);
double saFaceCorrectionFieldDelta_testHook();

}  // namespace thlm
