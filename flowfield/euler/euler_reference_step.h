#pragma once

// The CPU march that checks a GPU state: a given conserved state advanced by a given number of
// pseudo-time iterations at one fixed CFL number, serially, with the numerics of the steady march
// (second order from the single-precision geometry the GPU uses), reporting the residual sums and
// state-scaled update norms of its last iteration. No candidate check and no positivity recovery:
// a non-physical state is a failure, reported, not a stop.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"

#include <QString>

#include <vector>

namespace thlm {

struct CpuReferenceStepResult {
    bool ok = true;
    QString message;
    int nonPhysicalCells = 0;
    double sumSqDensity = 0.0;
    double sumSqMomentum = 0.0;
    double sumSqEnergy = 0.0;
    double saResidualSumSq = 0.0;
    double scaledUpdateDensity = 0.0;
    double scaledUpdateMomentum = 0.0;
    double scaledUpdateEnergy = 0.0;
    double scaledUpdateMax = 0.0;
};

struct CpuReferenceStepInputs {
    const EulerConnectivity* connectivity = nullptr;
    const EulerSolverSettings* settings = nullptr;
    const std::vector<double>* areaPlanar = nullptr;
    const std::vector<double>* cellVolume = nullptr;
    const std::vector<double>* cellRadius = nullptr;
    int axialCells = 0;
    int radialCells = 0;
    double cfl = 0.5;
    int iterations = 0;
    std::vector<double>* nuTilde = nullptr;                  // Spalart-Allmaras only
    const std::vector<double>* wallDistance = nullptr;       // Spalart-Allmaras only
    const std::vector<float>* reconDist = nullptr;           // 4 per cell, second order
    const std::vector<float>* faceReconT = nullptr;          // 2 per face, second order
    const std::vector<float>* faceCorrection = nullptr;      // viscous face-normal correction: ex, er, 1/d per face
};

// Advances U in place; on a failure U holds the state after the last completed iteration.
CpuReferenceStepResult advanceCpuReferenceStep(std::vector<EulerConservedState>& U, const CpuReferenceStepInputs& in);

}  // namespace thlm
