#pragma once

// The resident GPU state of one march: its pipelines and device buffers, created once and driven by
// batches of pseudo-time iterations. Without a Metal device no context can be created: creation
// returns null and every operation on a null context refuses, which sends the caller to its CPU path.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

struct FlowfieldMetalFluxContext;  // opaque

struct FlowfieldMetalFluxStepResult {
    bool valid = false;
    QString message;
    std::vector<EulerConservedState> residual;
    std::vector<double> spectralSum;
    double maxAbsError = 0.0;
    double maxRelError = 0.0;
    double rmsRelError = 0.0;
    double gpuMs = 0.0;
    double cpuMs = 0.0;
};

// Null when no Metal device is usable (always, in this build).
FlowfieldMetalFluxContext* flowfieldMetalCreateFluxContext(const EulerConnectivity& connectivity, int cells,
                                                           const EulerSolverSettings& settings, int axialCells,
                                                           int radialCells, int mode, const float* reconDist,
                                                           const float* faceReconT, const float* faceViscousGeometry);
void flowfieldMetalDestroyFluxContext(FlowfieldMetalFluxContext* context);
std::uint64_t flowfieldMetalResidentContextBytes(const FlowfieldMetalFluxContext* context);

bool flowfieldMetalResidentSetAreaPlanar(FlowfieldMetalFluxContext* context, const std::vector<double>& areaPlanar,
                                         const std::vector<double>& cellRadius);
bool flowfieldMetalResidentUploadU(FlowfieldMetalFluxContext* context, const std::vector<EulerConservedState>& u);
bool flowfieldMetalResidentDownloadU(FlowfieldMetalFluxContext* context, std::vector<EulerConservedState>& u);
bool flowfieldMetalResidentMarchBatch(FlowfieldMetalFluxContext* context, double cfl, int iterations,
                                      double& densitySum, double& momentumSum, double& energySum, double* nuTildeSum);
FlowfieldMetalFluxStepResult flowfieldMetalFluxContextStep(FlowfieldMetalFluxContext* context,
                                                           const std::vector<EulerConservedState>& u, bool compare,
                                                           const std::vector<double>& nuTilde,
                                                           const std::vector<double>& second);

}  // namespace thlm
