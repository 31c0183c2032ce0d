#pragma once

// The working arrays of one steady CPU march and the operations of one pseudo-time iteration on
// them: geometry, primitive recovery, the inviscid face fluxes (serial, or sliced over the worker
// group), the axisymmetric pressure source, the residual norms, the candidate check and the
// explicit update. Internal to the solver; sized once per march and reused every iteration.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_parallel.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <array>
#include <cstdint>
#include <vector>

namespace thlm {

// Four doubles in the order of the conserved state.
struct EulerResidual4 {
    double rho = 0.0;
    double mx = 0.0;
    double mr = 0.0;
    double e = 0.0;
};

// The ten residual sums of one iteration.
struct EulerResidualNorms {
    double sumSqDensity = 0.0;
    double sumSqMomentum = 0.0;
    double sumSqEnergy = 0.0;
    double maxAbsDensity = 0.0;
    double sumSqDensityPerVolume = 0.0;
    double sumSqMomentumPerVolume = 0.0;
    double sumSqEnergyPerVolume = 0.0;
    double sumSqScaledDensity = 0.0;
    double sumSqScaledMomentum = 0.0;
    double sumSqScaledEnergy = 0.0;
};

// The face record the loops read: what the flux needs, nothing else.
struct EulerMarchFace {
    int owner = 0;
    int neighbor = -1;
    double nx = 0.0;
    double nr = 0.0;
    double area = 0.0;  // length × rMid, per radian
    FlowfieldBoundaryLabel label = FlowfieldBoundaryLabel::None;
};

// The counters of the second-order reconstruction, summed over face-iterations.
struct EulerReconstructionCounts {
    std::int64_t firstOrderFaces = 0;
    std::int64_t shockSensorFaces = 0;
    std::int64_t rejectedReconstructions = 0;
};

// The geometry second order reads: four centroid spacings per cell (previous and next axial,
// previous and next radial; 0 where missing or degenerate) and per face a direction (0 axial,
// 1 radial, 255 not reconstructed) with the two signed extrapolation distances.
struct EulerReconstructionGeometry {
    int axialCells = 0;
    int radialCells = 0;
    std::vector<std::array<double, 4>> reconDist;
    std::vector<std::uint8_t> faceReconKind;
    std::vector<std::array<double, 2>> faceReconT;
    std::int64_t degenerateLocations = 0;
    // Single-precision copies, the form the GPU context and the CPU reference step take.
    std::vector<float> reconDistF;  // 4 per cell
    std::vector<float> faceReconTF;  // 2 per face
};

EulerReconstructionGeometry buildEulerReconstructionGeometry(const FlowfieldMesh& mesh,
                                                             const EulerConnectivity& connectivity);

struct EulerMarchState {
    int cells = 0;
    int threads = 1;
    bool sliced = false;  // Parallel CPU with more than one thread
    double gamma = 1.4;
    EulerSolverSettings settings;  // the working copy the ghost states read

    std::vector<EulerMarchFace> faces;
    std::vector<double> areaPlanar;
    std::vector<double> cellRadius;
    std::vector<double> cellVolume;

    std::vector<EulerConservedState> U;
    std::vector<EulerPrimitiveState> W;
    std::vector<double> soundSpeed;  // of W, 0 unless rho and p are positive
    std::vector<std::uint8_t> nonPhysical;
    std::vector<EulerResidual4> R;
    std::vector<double> spec;

    std::vector<EulerResidual4> sliceR;  // threads × cells
    std::vector<double> sliceSpec;
    std::vector<EulerReconstructionCounts> sliceCounts;
    std::vector<EulerResidualNorms> normPartials;
    std::vector<std::int64_t> countPartials;

    bool secondOrder = false;
    int limiter = 0;
    double slopeScale = 1.0;
    const EulerReconstructionGeometry* recon = nullptr;
    std::vector<std::array<double, 4>> slopeI;
    std::vector<std::array<double, 4>> slopeJ;
    EulerReconstructionCounts counts;  // march totals
};

// Sizes every array for the mesh and thread count; the faces come from the connectivity.
void prepareEulerMarchState(EulerMarchState& m, const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                            const EulerSolverSettings& settings, int threads, bool sliced, EulerFanOut& fan);

// W from U with the per-cell non-physical flags; true when any cell is flagged.
bool recoverEulerPrimitives(EulerMarchState& m, EulerFanOut& fan);
void clearEulerResidual(EulerMarchState& m, EulerFanOut& fan);
void computeMusclSlopes(EulerMarchState& m, EulerFanOut& fan);
void accumulateInviscidFaceFluxes(EulerMarchState& m, EulerFanOut& fan);
void addAxisymmetricPressureSource(EulerMarchState& m, EulerFanOut& fan);
EulerResidualNorms computeEulerResidualNorms(EulerMarchState& m, EulerFanOut& fan);
// The number of cells the update at this CFL would leave non-physical (flags in nonPhysical).
int checkCandidateUpdate(EulerMarchState& m, double cfl, EulerFanOut& fan);
void applyPseudoTimeUpdate(EulerMarchState& m, double cfl, EulerFanOut& fan);
int countNonPhysicalCells(const EulerMarchState& m, std::vector<std::int64_t>& partials, EulerFanOut& fan);

}  // namespace thlm
