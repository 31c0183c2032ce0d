#pragma once

// The structure-of-arrays layout the GPU kernels work on, in double precision: one array per cell
// quantity and one per face quantity, indexed like the mesh cells and the connectivity faces, with
// the face normals, lengths, areas and labels precomputed; and a validator that proves the layout
// complete and consistent. A reference and self-test artefact: building it moves no work to a GPU.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

#include <vector>

namespace thlm {

struct FlowfieldGpuBuffers {
    bool valid = false;
    QString message;
    int cellCount = 0;
    int faceCount = 0;
    int interiorFaceCount = 0;
    int boundaryFaceCount = 0;
    std::vector<double> rho, ux, ur, p, rhoUx, rhoUr, rhoE;
    std::vector<double> areaPlanar;
    std::vector<double> volume;
    std::vector<int> faceOwner, faceNeighbor;
    std::vector<double> faceNx, faceNr, faceLength, faceRmid, faceArea;
    std::vector<int> faceLabel;
    std::vector<double> rhsRho, rhsMomX, rhsMomR, rhsEnergy, spectralSum;
};

struct FlowfieldGpuBufferValidation {
    bool passed = false;
    QString message;
    bool sizesOk = false;
    bool indicesOk = false;
    bool normalsOk = false;
    bool areasOk = false;
    bool reconstructionOk = false;
    double maxReconstructionError = 0.0;
};

FlowfieldGpuBuffers buildFlowfieldGpuBuffers(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                             const std::vector<EulerCellState>& cells, double gamma);

FlowfieldGpuBufferValidation validateFlowfieldGpuBuffers(const FlowfieldGpuBuffers& buffers, const FlowfieldMesh& mesh,
                                                         const EulerConnectivity& connectivity,
                                                         const std::vector<EulerCellState>& cells, double gamma);

}  // namespace thlm
