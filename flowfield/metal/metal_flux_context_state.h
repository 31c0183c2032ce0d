#pragma once

// The inside of a resident GPU context, shared by the files that operate on it (flux context,
// transfers, time-accurate operations). Not for use beyond flowfield/metal/.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/metal/opencl_runtime.h"

#include <cstdint>
#include <vector>

namespace thlm {

#if THLM_HAVE_OPENCL
struct FlowfieldMetalFluxContext {
    int cellCount = 0;
    int faceCount = 0;
    int axialCells = 0;
    int radialCells = 0;
    double gamma = 0.0;
    bool secondOrder = false;
    bool viscous = false;
    bool spalartAllmaras = false;
    bool kOmegaSst = false;
    bool transient = false;
    EulerSolverSettings settings;

    std::vector<int> faceOwner, faceNeighbor, faceLabel;
    std::vector<double> faceNx, faceNr, faceArea, faceLength, faceRmid;
    std::vector<double> areaPlanar, cellRadius, cellVolume, wallDistance;
    std::vector<int> cellFaceStart, cellFaceList;
    bool hasBoundaryFaces = false;
    bool geometryUploaded = false;
    bool volumeUploaded = false;

    std::size_t cellGroup = 1;       // work-group size of the per-cell kernels
    std::size_t reductionGroup = 1;  // work-group size of the reduction (a power of two <= 256)
    int reductionGroups = 0;

    // One kernel object per context: argument setting is not shared between threads.
    ClKernelHandle inviscid, explicitUpdate, physicalUpdate, consToPrim, addSource, reduce;

    ClBufferHandle prim, faceOwnerBuf, faceNeighborBuf, faceNxBuf, faceNrBuf, faceAreaBuf, cellFaceStartBuf,
        cellFaceListBuf, faceLabelBuf, rhs, spec, bcParams, state, volume, areaPlanarBuf, faceLengthBuf, faceRmidBuf,
        cellRadiusBuf, gradUx, gradUr, gradT, viscParams, muT, residualPartial, sstClampCounts, saClampCounts;

    std::uint64_t sstKClampTotal = 0, sstOmegaClampTotal = 0, saLowClampTotal = 0, saHighClampTotal = 0;
    QString lastError;  // the last OpenCL failure, for the callers' texts
};

// Encodes one right-hand-side evaluation of the resident state: cons_to_prim, the inviscid kernel
// and the axisymmetric source.
bool flowfieldMetalEncodeResidentRhs(FlowfieldMetalFluxContext& c);
// Enqueues the reduction of the current right-hand side; `finishReduction` waits and adds the partials.
bool flowfieldMetalEncodeResidualReduce(FlowfieldMetalFluxContext& c);
bool flowfieldMetalFinishReduction(FlowfieldMetalFluxContext& c, double& density, double& momentum, double& energy);
#else
struct FlowfieldMetalFluxContext {
};
#endif

}  // namespace thlm
