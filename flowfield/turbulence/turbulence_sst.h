#pragma once

// The k-omega SST two-equation model (Menter 2003): constants, the blended closure of one cell,
// the initial fields of a steady solve, one steady pseudo-time step of the ρk and ρω equations
// with an implicit diagonal and clamps, the eddy viscosity rebuilt from a final state, and the
// self-test hooks.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <QString>

#include <cmath>
#include <vector>

namespace thlm {

struct SstConstants {
    double betaStar = 0.09;
    double kappa = 0.41;
    double a1 = 0.31;
    double sigmaK1 = 0.85;
    double sigmaW1 = 0.5;
    double beta1 = 0.075;
    double sigmaK2 = 1.0;
    double sigmaW2 = 0.856;
    double beta2 = 0.0828;
    // α = β/β* − σ_ω κ²/√β*, the value that makes the log layer consistent with κ.
    double alpha1 = beta1 / betaStar - sigmaW1 * kappa * kappa / std::sqrt(betaStar);
    double alpha2 = beta2 / betaStar - sigmaW2 * kappa * kappa / std::sqrt(betaStar);
    double turbulentPrandtl = 0.9;
    double productionLimiterFactor = 10.0;
    double ratioCap = 1e5;  // largest μ_t/μ
    double omegaFloor = 1e-6;
    double omegaCeiling = 1e10;
    double kCeilingFactor = 2.0;  // k ≤ max(factor·|u|², floor)
    double kCeilingFloor = 1e3;
};

// The closure of one cell; sources and linearisations are per unit volume.
struct SstClosure {
    double F1 = 0.0;
    double F2 = 0.0;
    double muT = 0.0;
    double sigmaK = 0.0;
    double sigmaW = 0.0;
    double prodK = 0.0;
    double dissK = 0.0;
    double prodW = 0.0;
    double dissW = 0.0;
    double crossW = 0.0;
    double kLin = 0.0;
    double wLin = 0.0;
    bool limiterActive = false;
};

struct SstStepResult {
    bool ok = true;
    QString message;
    double kResidualSquareSum = 0.0;
    double omegaResidualSquareSum = 0.0;
    int kClampedCells = 0;
    int omegaClampedCells = 0;
    int invalidCells = 0;
    double maxK = 0.0;
    double maxOmega = 0.0;
    double minOmega = 0.0;  // 0 when no cell set it
    double maxEddyViscosityRatio = 0.0;
    double minF1 = 1.0;
    double maxF1 = 0.0;
    double minF2 = 1.0;
    double maxF2 = 0.0;
    bool limiterActive = false;
};

// The per-cell work arrays of one step, kept by the caller across the steps of a march so that
// they are sized once rather than allocated on every step. Every entry a step reads it has first
// written in that step, so a workspace carried over from any earlier step (or mesh) gives the same
// result as a fresh one.
struct SstStepWorkspace {
    std::vector<double> mu;     // laminar viscosity
    std::vector<double> rhoC;   // floored density
    std::vector<double> sigK;   // blended diffusion coefficients
    std::vector<double> sigW;
    std::vector<SstClosure> closure;
    std::vector<double> Rk;     // residuals of ρk and ρω
    std::vector<double> Rw;
    std::vector<double> diagK;  // implicit diagonals
    std::vector<double> diagW;
    std::vector<char> wallCell;      // 1 where a wall face bounds the cell
    std::vector<double> wallOmega;   // the imposed near-wall ω, 0 where none
};

// ρ, μ the laminar viscosity, d the wall distance, S the strain-rate magnitude, crossKW = ∇k·∇ω.
void sstBlendedClosure(SstClosure& out, const SstConstants& c, double rho, double mu, double k, double omega, double d,
                       double S, double crossKW);

// √(2 S_ij S_ij) of the axisymmetric rate of strain, with the hoop term u_r/r (∂u_r/∂r on the
// axis); non-finite or ≥ 1e9 becomes 1e9.
double sstStrainRateMagnitude(const Vec2& gradUx, const Vec2& gradUr, double ur, double cellRadius);

// ω in a wall-adjacent cell: 60ν/(β1 d²) with d floored at 1e-9, at most 1e10; 0 without viscosity.
double sstWallOmega(double nu, double d);

// Green-Gauss gradients of k and ω (planar areas) from the face values the SST terms read: the
// mean of the two cells' k floored at 0 and ω floored at `omegaFloor` on an interior face; on a
// boundary face k = 0 at a wall, else the owner's floored k, and the owner's floored ω everywhere.
// Resized here; nothing is allocated once the vectors have the cell count.
void sstFaceGradients(const EulerConnectivity& connectivity, const std::vector<double>& k,
                      const std::vector<double>& omega, const std::vector<double>& areaPlanar, double omegaFloor,
                      std::vector<Vec2>& gradK, std::vector<Vec2>& gradOmega);

// The fields a steady solve starts from: 2 % turbulence intensity for k (within [1e-8, 1000]) and
// an eddy-to-laminar viscosity ratio of 10 for ω (within [1e-6, 1e7]). Resized here.
void sstInitialFields(const std::vector<EulerConservedState>& U, const EulerSolverSettings& settings,
                      std::vector<double>& k, std::vector<double>& omega, std::vector<double>& muT);

// One steady step; k and ω in and out, μ_t, ∇k and ∇ω out (each must already hold one entry per cell).
// `work` is scratch storage only (see SstStepWorkspace).
SstStepResult advanceKOmegaSstEquation(const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& W,
                                       const std::vector<Vec2>& gradUx, const std::vector<Vec2>& gradUr,
                                       const EulerSolverSettings& settings, const std::vector<double>& areaPlanar,
                                       const std::vector<double>& volume, double cflEff,
                                       const std::vector<double>& cellRadius, const std::vector<double>& wallDistance,
                                       const std::vector<double>& spectralSum, std::vector<double>& k,
                                       std::vector<double>& omega, std::vector<double>& muT,
                                       std::vector<Vec2>& gradK, std::vector<Vec2>& gradOmega,
                                       SstStepWorkspace& work, const std::vector<double>* invD = nullptr,
                                       const std::vector<double>* ex = nullptr,
                                       const std::vector<double>* er = nullptr);

// μ_t of a final state for export (no cross-diffusion term); n zeros when the inputs do not fit.
void recomputeSstExportMuT(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                           const std::vector<EulerPrimitiveState>& W, const EulerSolverSettings& settings,
                           double gasConstant, const std::vector<double>& areaPlanar,
                           const std::vector<double>& cellRadius, const std::vector<double>& wallDistance,
                           const std::vector<double>& k, const std::vector<double>& omega, std::vector<double>& muT);

QString flowfieldSstConstantsSummary();

// Hooks for the command-line self-tests.
struct SstClosureSample {
    double F1 = 0.0, F2 = 0.0, muT = 0.0, sigmaK = 0.0, sigmaW = 0.0;
    double prodK = 0.0, dissK = 0.0, prodW = 0.0, dissW = 0.0, crossW = 0.0;
    bool limiterActive = false;
    double betaStar = 0.0, a1 = 0.0, alpha1 = 0.0, alpha2 = 0.0;
    double prodKUnlimited = 0.0;  // μ_t S² before the production limiter
};
SstClosureSample sstClosureSample_testHook(double rho, double mu, double k, double omega, double d, double S,
                                           double crossKW);

struct SstStepProbe {
    bool ok = false;
    double maxDeltaK = 0.0;
    double maxDeltaOmega = 0.0;
    double maxMuT = 0.0;
    double maxK = 0.0;
    double minK = 0.0;
    double minOmega = 0.0;
    double minF1 = 0.0, maxF1 = 0.0, minF2 = 0.0, maxF2 = 0.0;
};
SstStepProbe sstStepProbe_testHook();

}  // namespace thlm
