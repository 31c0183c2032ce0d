#pragma once

// The inside of a resident GPU context, shared by the files that operate on it (flux context,
// transfers, time-accurate operations). Not for use beyond flowfield/metal/.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/metal/opencl_runtime.h"
#include "flowfield/turbulence/viscous_gradients.h"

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
    // Second order: the structured layout, the single-precision reconstruction geometry (4 spacings
    // per cell, 2 signed distances per context face) and the limiter the CPU uses.
    std::vector<float> reconDist, faceReconT;
    int limiter = 0;
    float slopeScale = 1.0f;
    // Viscous: the context's faces as the CPU viscous loops read them, and per face the unit
    // centroid-to-centroid vector and inverse distance (3 floats; zeros mean no correction).
    EulerConnectivity viscousFaces;
    std::vector<float> faceViscGeom;
    // Spalart-Allmaras: the host copies of the last uploaded ν̃ and wall distances.
    std::vector<double> nuTilde, wallDistanceHost;
    bool turbulenceUploaded = false;
    int saReductionGroups = 0;
    bool hasBoundaryFaces = false;
    bool geometryUploaded = false;
    bool volumeUploaded = false;

    std::size_t cellGroup = 1;       // work-group size of the per-cell kernels
    std::size_t reductionGroup = 1;  // work-group size of the reduction (a power of two <= 256)
    int reductionGroups = 0;

    // One kernel object per context: argument setting is not shared between threads.
    ClKernelHandle inviscid, explicitUpdate, physicalUpdate, consToPrim, addSource, reduce, slopes, inviscidMuscl, viscGradients,
        viscHoop, viscFlux, saMuT, saGradients, saUpdate, saReduce;

    ClBufferHandle prim, faceOwnerBuf, faceNeighborBuf, faceNxBuf, faceNrBuf, faceAreaBuf, cellFaceStartBuf,
        cellFaceListBuf, faceLabelBuf, rhs, spec, bcParams, state, volume, areaPlanarBuf, faceLengthBuf, faceRmidBuf,
        cellRadiusBuf, gradUx, gradUr, gradT, viscParams, muT, residualPartial, sstClampCounts, saClampCounts,
        slopeIBuf, slopeJBuf, reconDistBuf, faceReconTBuf, faceViscGeomBuf, saBuf,
        saNewBuf, saRhsBuf, gradSaBuf, wallDistanceBuf, saPartial;
    // The physical-time turbulence updates, made on first use by a time-accurate context.
    ClKernelHandle saTransientUpdate;

    // k-omega SST (metal_sst_resident.cpp): its kernels and buffers, the host copies of the last
    // uploaded k, ω and wall distances, and which of them are on the device.
    ClKernelHandle sstGradients, sstBlend, sstRhs, sstUpdate;
    // Time-accurate SST contexts: the physical-time k and ω update (metal_transient_sst.cpp).
    ClKernelHandle sstTransientUpdate;
    std::size_t sstTransientGroup = 1;
    ClBufferHandle sstK, sstOmega, sstGradK, sstGradOmega, sstF1, sstKRhs, sstOmegaRhs, sstKSpec, sstOmegaSpec;
    std::vector<double> sstKHost, sstOmegaHost;
    bool sstKUploaded = false, sstOmegaUploaded = false, wallDistanceUploaded = false;

    // The steady march's per-step residual batch (metal_resident_step_batch.cpp): the state at the
    // start of the last such batch and the residual partials of each of its steps, made on first use.
    ClBufferHandle batchStartState, stepPartials;
    bool batchStartSaved = false;

    std::uint64_t sstKClampTotal = 0, sstOmegaClampTotal = 0, saLowClampTotal = 0, saHighClampTotal = 0;
    QString lastError;  // the last OpenCL failure, for the callers' texts
};

// Encodes one right-hand-side evaluation of the resident state: cons_to_prim, the inviscid kernel
// (with the slopes before it in second order), the axisymmetric source and, in a viscous context,
// the gradients, the hoop stress and the viscous face fluxes.
bool flowfieldMetalEncodeResidentRhs(FlowfieldMetalFluxContext& c);
// Encodes the inviscid right-hand side of the primitive state already in `prim`.
bool flowfieldMetalEncodeInviscid(FlowfieldMetalFluxContext& c);
// Encodes the viscous stage of the primitive state in `prim` (with the SA eddy viscosity first).
bool flowfieldMetalEncodeViscous(FlowfieldMetalFluxContext& c);
// Encodes the SA gradient and update with the given pseudo-time factor, then takes the new field.
bool flowfieldMetalEncodeSaUpdate(FlowfieldMetalFluxContext& c, float cflEff);
// Time-accurate SA contexts: encodes the ν̃ gradient and right-hand side of the state in `prim`,
// adding its stiffness to the spectral radii (no steady update).
bool flowfieldMetalEncodeSaTransientRhs(FlowfieldMetalFluxContext& c);
// Encodes one steady pseudo-time step's right-hand side with the turbulence update inside it (the
// mean-flow update is the caller's).
bool flowfieldMetalEncodeResidentSteadyStep(FlowfieldMetalFluxContext& c, float cflEff);
// k-omega SST: the k and ω gradients and the blended eddy viscosity; with `cflEff` also the
// right-hand sides and the steady update of k and ω (metal_sst_resident.cpp).
bool flowfieldMetalEncodeSstTurbulence(FlowfieldMetalFluxContext& c, const float* cflEff);
// Makes the SST kernels and buffers of a new context and binds them (after the shared buffers).
bool flowfieldMetalPrepareSst(FlowfieldMetalFluxContext& c, QString& error);
// Adds the device clamp counters to the context's 64-bit totals and zeroes them.
bool flowfieldMetalDrainSstClamps(FlowfieldMetalFluxContext& c);
// The double CPU eddy viscosity of the SST fields last set, for the flux check's reference.
std::vector<double> flowfieldMetalSstReferenceMuT(const FlowfieldMetalFluxContext& c,
                                                  const std::vector<EulerPrimitiveState>& w,
                                                  const std::vector<Vec2>& gradUx, const std::vector<Vec2>& gradUr);
// Time-accurate SST contexts: makes the physical-time update and binds it (after flowfieldMetalPrepareSst).
bool flowfieldMetalPrepareSstTransient(FlowfieldMetalFluxContext& c, QString& error);
// Time-accurate SST contexts: encodes the k and ω right-hand sides of the state in `prim` (after the
// viscous stage), adding their diffusive bound to the spectral radii (no steady update).
bool flowfieldMetalEncodeSstTransientRhs(FlowfieldMetalFluxContext& c);
// Enqueues the reduction of the current right-hand side; `finishReduction` waits and adds the partials.
bool flowfieldMetalEncodeResidualReduce(FlowfieldMetalFluxContext& c);
bool flowfieldMetalFinishReduction(FlowfieldMetalFluxContext& c, double& density, double& momentum, double& energy);
#else
struct FlowfieldMetalFluxContext {
};
#endif

}  // namespace thlm
