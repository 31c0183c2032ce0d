#pragma once

// The right-hand sides a time-accurate RANS march needs once per physical time step: the complete
// first-order mean-flow right-hand side (inviscid HLL fluxes, pressure and viscous hoop sources,
// laminar plus eddy viscous fluxes) together with the right-hand side of the transported turbulence
// variables, and the explicit (SA) or point-implicit (SST) update of those variables once the mean
// flow has been advanced. Spalart-Allmaras SA-noft2 and k-omega SST, serial.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

struct TransientSaRhsResult {
    bool ok = false;
    QString message;
    double maxEddyViscosityRatio = 0.0;
    double maxNuTilde = 0.0;
    double maxFaceEddyViscosity = 0.0;
    double wallFaceEddyViscosity = 0.0;
};

struct TransientSstRhsResult {
    bool ok = false;
    QString message;
    double maxEddyViscosityRatio = 0.0;
    double maxK = 0.0;
    double maxOmega = 0.0;
    double minOmega = 1e300;
    double maxFaceEddyViscosity = 0.0;
    double wallFaceEddyViscosity = 0.0;
    int invalidCount = 0;
    double minF1 = 1.0;
    double maxF1 = 0.0;
    double minF2 = 1.0;
    double maxF2 = 0.0;
    bool limiterActive = false;
};

struct TransientSaUpdateResult {
    int lowClampedCells = 0;
    int highClampedCells = 0;
    double maxNuTilde = 0.0;
};

struct TransientSstUpdateResult {
    int kClampedCells = 0;
    int omegaClampedCells = 0;
    double maxK = 0.0;
    double maxOmega = 0.0;
    double minOmega = 1e300;
};

// Right-hand sides are cell integrals (per radian): dU/dt = rhs/V. Outputs are resized and zeroed
// on success and left alone on failure.
TransientSaRhsResult assembleTransientSaCoupledRhs(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                                   const std::vector<EulerPrimitiveState>& W,
                                                   const std::vector<double>& nuTilde,
                                                   const EulerSolverSettings& settings,
                                                   const std::vector<double>& areaPlanar,
                                                   const std::vector<double>& volume,
                                                   const std::vector<double>& wallDistance,
                                                   std::vector<EulerConservedState>& meanFlowRhs,
                                                   std::vector<double>& nuTildeRhs, std::vector<double>& spectralSum,
                                                   std::vector<double>& muT);

// Explicit: ρν̃ += Δt·rhs/V, then ν̃ of the new density, within [0, 1e6·ν].
TransientSaUpdateResult flowfieldTransientSaUpdate(const std::vector<EulerConservedState>& U,
                                                   const std::vector<EulerPrimitiveState>& startW,
                                                   std::vector<double>& nuTilde, const std::vector<double>& nuTildeRhs,
                                                   const std::vector<double>& volume, double dt,
                                                   const EulerSolverSettings& settings);

TransientSstRhsResult assembleTransientSstCoupledRhs(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                                     const std::vector<EulerPrimitiveState>& W,
                                                     const std::vector<double>& k, const std::vector<double>& omega,
                                                     const EulerSolverSettings& settings,
                                                     const std::vector<double>& areaPlanar,
                                                     const std::vector<double>& volume,
                                                     const std::vector<double>& wallDistance,
                                                     std::vector<EulerConservedState>& meanFlowRhs,
                                                     std::vector<double>& kRhs, std::vector<double>& omegaRhs,
                                                     std::vector<double>& spectralSum, std::vector<double>& muT,
                                                     std::vector<double>& kLin, std::vector<double>& wLin);

// Destruction treated point-implicitly through kLin and wLin; the steady step's bounds, and the
// near-wall ω in every cell the mask marks.
TransientSstUpdateResult flowfieldTransientSstUpdate(const std::vector<EulerConservedState>& U,
                                                     const std::vector<EulerPrimitiveState>& startW,
                                                     std::vector<double>& k, std::vector<double>& omega,
                                                     const std::vector<double>& kRhs,
                                                     const std::vector<double>& omegaRhs,
                                                     const std::vector<double>& kLin, const std::vector<double>& wLin,
                                                     const std::vector<double>& volume,
                                                     const std::vector<double>& wallDistance,
                                                     const std::vector<std::uint8_t>& wallCellMask, double dt,
                                                     const EulerSolverSettings& settings);

}  // namespace thlm
