/*
 * Evaluates the finite-volume right-hand side of an axisymmetric flow on the GPU through OpenCL,
 * and can check it against a double-precision CPU twin over the same face tables. Creation copies
 * the mesh faces into compact arrays, builds a cell-to-face index, then compiles kernels,
 * allocates buffers and binds arguments, in that order. A resident march uploads the conserved
 * state once and keeps it on the device: primitives are derived from it, the flux kernels fill the
 * residual and spectral sums, and the update kernel advances the state. The single-step entry
 * points instead write primitives directly and read the residual back. Without OpenCL support the
 * entry points return null, false, zero or a skipped result.
 */
#include "flowfield/metal/metal_flux_context.h"

#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_flux.h"
#include "flowfield/euler/euler_muscl.h"
#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/viscous_flux.h"
#include "flowfield/turbulence/viscous_gradients.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_flux_context_state.h"
#include "flowfield/metal/metal_kernel_sources.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace thlm {

#if THLM_HAVE_OPENCL
namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time comes from a steady clock, so a change of the system time cannot distort the CPU
// and GPU timings.
double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The byte count follows from the element type, so the host vector must already hold the type the
// kernel reads: float or int, not double. Doubles go through toFloat first. An empty vector would
// ask for zero bytes, which is why buildBuffers pads the per-face arrays and the face list.
template <typename T>
bool upload(ClBufferHandle& b, const std::vector<T>& host, QString& error)
{
    return flowfieldMetalMakeBuffer(b, host.size() * sizeof(T), host.empty() ? nullptr : host.data(), error);
}

// Narrows doubles to the single precision of the device buffers; entries that are already float
// pass through unchanged.
template <typename From>
std::vector<float> toFloat(const std::vector<From>& v)
{
    return std::vector<float>(v.begin(), v.end());
}

// The integer selects the program source and the name must match a kernel function in it. Success
// is judged by the handle alone, so callers can chain several builds with || or && and stop at the
// first that fails.
bool makeKernel(ClKernelHandle& k, const char* name, int source, QString& error)
{
    k.k = flowfieldMetalMakeKernel(name, flowfieldMetalKernelSource(source), error);
    return k.k != nullptr;
}

// Packs four floats per cell in the order density, axial velocity, radial velocity, pressure, so
// cell 3 occupies entries 12 to 15. The conversion from conserved variables is done in double and
// only the result is narrowed, which keeps rounding out of the pressure subtraction.
std::vector<float> primitiveFloats(const std::vector<EulerConservedState>& u, double gamma)
{
    std::vector<float> f(4 * u.size());
    for (std::size_t i = 0; i < u.size(); ++i) {
        const EulerPrimitiveState w = conservedToPrimitive(u[i], gamma);
        f[4 * i] = static_cast<float>(w.rho);
        f[4 * i + 1] = static_cast<float>(w.ux);
        f[4 * i + 2] = static_cast<float>(w.ur);
        f[4 * i + 3] = static_cast<float>(w.p);
    }
    return f;
}

// Every table the kernels index is checked here, so no kernel can read outside its buffers.
bool tablesInRange(const FlowfieldMetalFluxContext& c)
{
    const int n = c.cellCount;
    for (int f = 0; f < c.faceCount; ++f) {
        const int o = c.faceOwner[static_cast<std::size_t>(f)];
        const int nb = c.faceNeighbor[static_cast<std::size_t>(f)];
        // The owner must be a real cell, while the neighbour is tested only against the upper
        // bound because a negative neighbour marks a boundary face.
        if (o < 0 || o >= n || nb >= n)
            return false;
    }
    // The index needs one start per cell plus a closing entry: cell i owns the list entries from
    // start[i] up to, but not including, start[i + 1]. The first start is therefore 0 and the last
    // equals the length of the list.
    if (c.cellFaceStart.size() != static_cast<std::size_t>(n) + 1 || c.cellFaceStart.front() != 0
        || c.cellFaceStart.back() != static_cast<int>(c.cellFaceList.size()))
        return false;
    for (int e : c.cellFaceList)
        if (e < 0 || e >= c.faceCount)
            return false;
    return true;
}

// The viscous parameter record (13 four-byte fields) the viscous and turbulence kernels read.
struct ViscParamsHost {
    // The order and width of these fields are a contract with the kernel sources. A field added,
    // moved or widened here has to change there too.
    cl_float gamma, R, refT, refMu, pr, cp, omega;
    cl_int wallThermal;
    cl_float wallT;
    cl_uint nCells;
    // Raised for k-omega SST as well as for Spalart-Allmaras. It goes together with the size of
    // the eddy-viscosity buffer, which holds one float per cell when a turbulence model is active
    // and a single float otherwise.
    cl_int saActive;
    cl_float turbulentPrandtl;
    cl_int transient;
};
// The size also appears as the literal 52 where buildBuffers allocates the parameter buffer, so a
// change of the record has to be carried over there.
static_assert(sizeof(ViscParamsHost) == 52, "ViscParams is thirteen 32-bit fields");

bool writeViscParams(FlowfieldMetalFluxContext& c, QString& error)
{
    const EulerSolverSettings& s = c.settings;
    const ViscousTransportModel& t = s.transport;
    // An invalid transport model, or one with a non-finite exponent, is sent as zeros throughout
    // rather than as a mixture of usable and unusable numbers. A non-finite wall temperature is
    // likewise replaced by 0, so no NaN from these fields reaches the kernels.
    const bool valid = t.valid && std::isfinite(t.omega);
    const ViscParamsHost vp{static_cast<cl_float>(s.gamma),
                            static_cast<cl_float>(s.gasConstantJKgK),
                            static_cast<cl_float>(valid ? t.refTemperatureK : 0.0),
                            static_cast<cl_float>(valid ? t.refViscosityPaS : 0.0),
                            static_cast<cl_float>(valid ? t.prandtl : 0.0),
                            static_cast<cl_float>(valid ? t.cpJkgK : 0.0),
                            static_cast<cl_float>(valid ? t.omega : 0.0),
                            s.wallThermal,
                            static_cast<cl_float>(std::isfinite(s.wallTemperatureK) ? s.wallTemperatureK : 0.0),
                            static_cast<cl_uint>(c.cellCount),
                            (c.spalartAllmaras || c.kOmegaSst) ? 1 : 0,
                            static_cast<cl_float>(kTurbulentPrandtl),
                            c.transient ? 1 : 0};
    return flowfieldMetalWriteBuffer(c.viscParams, sizeof vp, &vp, error);
}

// Allocates the buffers the active modes need and fills those whose contents are already known.
// The mode flags, face tables and reduction group counts must be set beforehand because they
// decide the sizes. Sizes are in bytes: 16 * n is four floats per cell, so 1000 cells take 16000
// bytes, and 8 * n is a two-component gradient. The && chain stops at the first failure with its
// reason in error.
bool buildBuffers(FlowfieldMetalFluxContext& c, QString& error)
{
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    // Counting at least one face keeps the per-face buffers from being empty on a mesh without
    // usable faces, such as a single cell with none.
    const std::size_t faces = static_cast<std::size_t>(std::max(c.faceCount, 1));
    // The resize can only lengthen. That matters for the reconstruction weights, which pass
    // through here with two values per face: ten faces bring 20 floats, and the larger of 20 and
    // 10 leaves them whole.
    auto perFace = [faces](std::vector<float> v) {
        v.resize(std::max(v.size(), faces), 0.0f);
        return v;
    };
    // Viscous face geometry has three floats per face, so its minimum length is three times the
    // face count.
    auto perFace3 = [faces](std::vector<float> v) {
        v.resize(std::max(v.size(), 3 * faces), 0.0f);
        return v;
    };
    auto perFaceInt = [faces](std::vector<int> v) {
        v.resize(std::max(v.size(), faces), 0);
        return v;
    };
    // With no faces the list is empty and gets one dummy entry for the allocation. No cell's range
    // reaches it, since all the start offsets are 0 in that case.
    std::vector<int> list = c.cellFaceList;
    if (list.empty())
        list.push_back(0);
    const EulerSolverSettings& s = c.settings;
    // The boundary record is eight floats, with its two switches coded as 1.0 or 0.0. Ambient
    // values that are not finite become 0, so an unset ambient state does not carry NaN into the
    // kernels. The position of each value is what the kernels index by.
    const float bc[8] = {static_cast<float>(s.gamma),
                         static_cast<float>(s.gasConstantJKgK),
                         static_cast<float>(s.chamberTotalPressurePa),
                         static_cast<float>(s.chamberTotalTemperatureK),
                         static_cast<float>(std::isfinite(s.ambientPressurePa) ? s.ambientPressurePa : 0.0),
                         static_cast<float>(std::isfinite(s.ambientTemperatureK) ? s.ambientTemperatureK : 0.0),
                         s.farfieldBc == 0 ? 1.0f : 0.0f,
                         s.characteristicOutlet ? 1.0f : 0.0f};
    // Buffers created with a null source receive their contents later: the state, geometry and
    // turbulence fields from the setter functions, the rest from kernels. The partial-sum buffer
    // takes 12 bytes per work group, three floats, which is the layout
    // flowfieldMetalFinishReduction reads back.
    return flowfieldMetalMakeBuffer(c.prim, 16 * n, nullptr, error)
           && upload(c.faceOwnerBuf, perFaceInt(c.faceOwner), error)
           && upload(c.faceNeighborBuf, perFaceInt(c.faceNeighbor), error)
           && upload(c.faceNxBuf, perFace(toFloat(c.faceNx)), error)
           && upload(c.faceNrBuf, perFace(toFloat(c.faceNr)), error)
           && upload(c.faceAreaBuf, perFace(toFloat(c.faceArea)), error)
           && upload(c.cellFaceStartBuf, c.cellFaceStart, error) && upload(c.cellFaceListBuf, list, error)
           && upload(c.faceLabelBuf, perFaceInt(c.faceLabel), error)
           && flowfieldMetalMakeBuffer(c.rhs, 16 * n, nullptr, error)
           && flowfieldMetalMakeBuffer(c.spec, 4 * n, nullptr, error)
           && flowfieldMetalMakeBuffer(c.bcParams, sizeof bc, bc, error)
           && flowfieldMetalMakeBuffer(c.state, 16 * n, nullptr, error)
           && flowfieldMetalMakeBuffer(c.volume, 4 * n, nullptr, error)
           && flowfieldMetalMakeBuffer(c.areaPlanarBuf, 4 * n, nullptr, error)
           && upload(c.faceLengthBuf, perFace(toFloat(c.faceLength)), error)
           && upload(c.faceRmidBuf, perFace(toFloat(c.faceRmid)), error)
           && flowfieldMetalMakeBuffer(c.cellRadiusBuf, 4 * n, nullptr, error)
           && flowfieldMetalMakeBuffer(c.gradUx, 8 * n, nullptr, error)
           && flowfieldMetalMakeBuffer(c.gradUr, 8 * n, nullptr, error)
           && flowfieldMetalMakeBuffer(c.gradT, 8 * n, nullptr, error)
           && flowfieldMetalMakeBuffer(c.viscParams, 52, nullptr, error)
           && flowfieldMetalMakeBuffer(c.muT, (c.spalartAllmaras || c.kOmegaSst) ? 4 * n : 4, nullptr, error)
           && flowfieldMetalMakeBuffer(c.residualPartial,
                                       12 * static_cast<std::size_t>(std::max(c.reductionGroups, 1)), nullptr, error)
           && flowfieldMetalMakeBuffer(c.sstClampCounts, 8, nullptr, error)
           && flowfieldMetalMakeBuffer(c.saClampCounts, 8, nullptr, error)
           && (!c.secondOrder
               || (flowfieldMetalMakeBuffer(c.slopeIBuf, 16 * n, nullptr, error)
                   && flowfieldMetalMakeBuffer(c.slopeJBuf, 16 * n, nullptr, error)
                   && upload(c.reconDistBuf, c.reconDist, error) && upload(c.faceReconTBuf, perFace(c.faceReconT), error)))
           && (!c.viscous || upload(c.faceViscGeomBuf, perFace3(c.faceViscGeom), error)) && (!c.viscous || writeViscParams(c, error))
           && (!c.spalartAllmaras
               || (flowfieldMetalMakeBuffer(c.saBuf, 4 * n, nullptr, error)
                   && flowfieldMetalMakeBuffer(c.saNewBuf, 4 * n, nullptr, error)
                   && flowfieldMetalMakeBuffer(c.saRhsBuf, 4 * n, nullptr, error)
                   && flowfieldMetalMakeBuffer(c.gradSaBuf, 8 * n, nullptr, error)
                   && flowfieldMetalMakeBuffer(c.wallDistanceBuf, 4 * n, nullptr, error)
                   && flowfieldMetalMakeBuffer(c.saPartial, 4 * static_cast<std::size_t>(std::max(c.saReductionGroups, 1)),
                                               nullptr, error)));
}

// The second-order record the slope and flux kernels take by value (20 bytes, no padding).
struct SoParams {
    // This record is handed over by value with its own size, so the field order and the total of
    // 20 bytes must agree with the kernel's declaration. The cell counts per direction let a
    // kernel turn a flat cell index into axial and radial positions.
    cl_uint nCells;
    cl_int nAxial;
    cl_int nRadial;
    cl_int limiter;
    cl_float slopeScale;
};
static_assert(sizeof(SoParams) == 20, "SOParams is five 32-bit fields");

bool bindViscous(FlowfieldMetalFluxContext& c, QString& error)
{
    // The place of a buffer in each list is its kernel argument number, so inserting or reordering
    // entries shifts the rest. The gradient kernel's outputs are inputs of the hoop and flux
    // kernels, and the eddy viscosity is shared by both of those; this is why encodeViscousStage
    // has to run them in a fixed order.
    return flowfieldMetalSetBufferArgs(c.viscGradients.k,
                   {&c.prim, &c.faceOwnerBuf, &c.faceNeighborBuf, &c.faceNxBuf, &c.faceNrBuf, &c.faceLengthBuf,
                    &c.cellFaceStartBuf, &c.cellFaceListBuf, &c.faceLabelBuf, &c.areaPlanarBuf, &c.gradUx, &c.gradUr,
                    &c.gradT, &c.viscParams},
                   error)
           && flowfieldMetalSetBufferArgs(c.viscHoop.k,
                      {&c.prim, &c.gradUx, &c.gradUr, &c.areaPlanarBuf, &c.cellRadiusBuf, &c.rhs, &c.viscParams, &c.muT},
                      error)
           && flowfieldMetalSetBufferArgs(c.viscFlux.k,
                      {&c.prim, &c.faceOwnerBuf, &c.faceNeighborBuf, &c.faceNxBuf, &c.faceNrBuf, &c.faceAreaBuf,
                       &c.faceRmidBuf, &c.cellFaceStartBuf, &c.cellFaceListBuf, &c.faceLabelBuf, &c.gradUx, &c.gradUr,
                       &c.gradT, &c.areaPlanarBuf, &c.cellRadiusBuf, &c.rhs, &c.spec, &c.viscParams, &c.muT,
                       &c.faceViscGeomBuf},
                      error);
}

// Binds the four Spalart-Allmaras kernels. The update reads the working field from saBuf and
// writes to saNewBuf, so neighbouring cells cannot see each other's half-finished update;
// flowfieldMetalEncodeSaUpdate copies the result back afterwards.
bool bindSa(FlowfieldMetalFluxContext& c, QString& error)
{
    const cl_uint n = static_cast<cl_uint>(c.cellCount);
    // The null entry in the update kernel's list holds place 18 for a scalar, the CFL number. Zero
    // is a placeholder there until flowfieldMetalEncodeSaUpdate sets the real value before each
    // run.
    const float zero = 0.0f;
    return flowfieldMetalSetBufferArgs(c.saMuT.k, {&c.prim, &c.saBuf, &c.muT, &c.viscParams}, error)
           && flowfieldMetalSetBufferArgs(c.saGradients.k,
                      {&c.saBuf, &c.faceOwnerBuf, &c.faceNeighborBuf, &c.faceNxBuf, &c.faceNrBuf, &c.faceLengthBuf,
                       &c.cellFaceStartBuf, &c.cellFaceListBuf, &c.faceLabelBuf, &c.areaPlanarBuf, &c.gradSaBuf,
                       &c.viscParams},
                      error)
           && flowfieldMetalSetBufferArgs(c.saUpdate.k,
                      {&c.prim, &c.saBuf, &c.saRhsBuf, &c.faceOwnerBuf, &c.faceNeighborBuf, &c.faceNxBuf, &c.faceNrBuf,
                       &c.faceAreaBuf, &c.cellFaceStartBuf, &c.cellFaceListBuf, &c.faceLabelBuf, &c.gradUx, &c.gradUr,
                       &c.gradSaBuf, &c.wallDistanceBuf, &c.cellRadiusBuf, &c.areaPlanarBuf, &c.spec, nullptr,
                       &c.viscParams, &c.faceViscGeomBuf, &c.saNewBuf, &c.saClampCounts},
                      error)
           && flowfieldMetalSetArg(c.saUpdate.k, 18, sizeof zero, &zero, error)
           && flowfieldMetalSetBufferArgs(c.saReduce.k, {&c.saRhsBuf, &c.saPartial}, error)
           && flowfieldMetalSetArg(c.saReduce.k, 2, sizeof n, &n, error);
}

bool bindSecondOrder(FlowfieldMetalFluxContext& c, QString& error)
{
    // The same record goes to both kernels, at argument 3 of the slope kernel and argument 15 of
    // the flux kernel, so both use one limiter and one cell layout. The flux kernel's first
    // thirteen arguments match those of the first-order kernel bound in bindKernels; the slopes,
    // this record and the face weights follow them.
    const SoParams so{static_cast<cl_uint>(c.cellCount), c.axialCells, c.radialCells, c.limiter, c.slopeScale};
    const cl_uint n = static_cast<cl_uint>(c.cellCount);
    return flowfieldMetalSetBufferArgs(c.slopes.k, {&c.prim, &c.slopeIBuf, &c.slopeJBuf}, error)
           && flowfieldMetalSetArg(c.slopes.k, 3, sizeof so, &so, error)
           && flowfieldMetalSetBufferArg(c.slopes.k, 4, c.reconDistBuf, error)
           && flowfieldMetalSetBufferArgs(c.inviscidMuscl.k,
                      {&c.prim, &c.faceOwnerBuf, &c.faceNeighborBuf, &c.faceNxBuf, &c.faceNrBuf, &c.faceAreaBuf,
                       &c.cellFaceStartBuf, &c.cellFaceListBuf, &c.faceLabelBuf, &c.rhs, &c.spec},
                      error)
           && flowfieldMetalSetArg(c.inviscidMuscl.k, 11, sizeof n, &n, error)
           && flowfieldMetalSetBufferArg(c.inviscidMuscl.k, 12, c.bcParams, error)
           && flowfieldMetalSetBufferArg(c.inviscidMuscl.k, 13, c.slopeIBuf, error)
           && flowfieldMetalSetBufferArg(c.inviscidMuscl.k, 14, c.slopeJBuf, error)
           && flowfieldMetalSetArg(c.inviscidMuscl.k, 15, sizeof so, &so, error)
           && flowfieldMetalSetBufferArg(c.inviscidMuscl.k, 16, c.faceReconTBuf, error);
}

// Binds the fixed arguments of the context's kernels once; only step parameters change later.
bool bindKernels(FlowfieldMetalFluxContext& c, QString& error)
{
    // Argument 3 of the explicit and the physical-time update is left open here because it changes
    // between calls. Their buffers take places 0 to 2 and the cell count place 4. The explicit
    // update must have its CFL number set before its first run, which flowfieldMetalResidentUpdate
    // and flowfieldMetalResidentMarchBatch do.
    const cl_uint n = static_cast<cl_uint>(c.cellCount);
    return flowfieldMetalSetBufferArgs(c.inviscid.k,
                   {&c.prim, &c.faceOwnerBuf, &c.faceNeighborBuf, &c.faceNxBuf, &c.faceNrBuf, &c.faceAreaBuf,
                    &c.cellFaceStartBuf, &c.cellFaceListBuf, &c.faceLabelBuf, &c.rhs, &c.spec},
                   error)
           && flowfieldMetalSetArg(c.inviscid.k, 11, sizeof n, &n, error)
           && flowfieldMetalSetBufferArg(c.inviscid.k, 12, c.bcParams, error)
           && flowfieldMetalSetBufferArgs(c.explicitUpdate.k, {&c.state, &c.rhs, &c.spec}, error)
           && flowfieldMetalSetArg(c.explicitUpdate.k, 4, sizeof n, &n, error)
           && flowfieldMetalSetBufferArgs(c.physicalUpdate.k, {&c.state, &c.rhs, &c.volume}, error)
           && flowfieldMetalSetArg(c.physicalUpdate.k, 4, sizeof n, &n, error)
           && flowfieldMetalSetBufferArgs(c.consToPrim.k, {&c.state, &c.prim, &c.bcParams}, error)
           && flowfieldMetalSetArg(c.consToPrim.k, 3, sizeof n, &n, error)
           && flowfieldMetalSetBufferArgs(c.addSource.k, {&c.rhs, &c.prim, &c.areaPlanarBuf}, error)
           && flowfieldMetalSetArg(c.addSource.k, 3, sizeof n, &n, error)
           && flowfieldMetalSetBufferArgs(c.reduce.k, {&c.rhs, &c.residualPartial}, error)
           && flowfieldMetalSetArg(c.reduce.k, 2, sizeof n, &n, error) && (!c.secondOrder || bindSecondOrder(c, error))
           && (!c.viscous || bindViscous(c, error)) && (!c.spalartAllmaras || bindSa(c, error));
}

// The CPU's laminar viscous terms (gradients, hoop source, face fluxes) over the context's faces.
void addCpuViscousReference(const FlowfieldMetalFluxContext& c, const std::vector<EulerPrimitiveState>& w,
                            const std::vector<double>& nuTilde, std::vector<EulerConservedState>& reference,
                            std::vector<double>& referenceSpec)
{
    // Adds to the residual and spectral sums already in reference, so the inviscid part must be
    // complete first. With a turbulence model active the eddy viscosity is included too. The
    // planar areas and cell radii must have been set, one value per cell, since they are indexed
    // without a further check.
    const std::size_t n = w.size();
    const EulerSolverSettings& s = c.settings;
    std::vector<FlowfieldMeshCell> cells(n);  // the gradients read only the count
    std::vector<Vec2> gradUx, gradUr, gradT;
    greenGaussViscousGradients(cells, c.viscousFaces, w, s, c.areaPlanar, s.gasConstantJKgK, gradUx, gradUr, gradT);
    // The face geometry comes from the same floats that were uploaded, so a difference from the
    // GPU result reflects the arithmetic and not differently rounded input.
    std::vector<FaceViscGeom> geom(c.viscousFaces.faces.size());
    for (std::size_t f = 0; f < geom.size(); ++f)
        geom[f] = {c.faceViscGeom[3 * f], c.faceViscGeom[3 * f + 1], c.faceViscGeom[3 * f + 2]};
    // Planar area times centroid radius is the cell volume per radian of revolution, matching the
    // per-radian face areas. The floor of 1e-30 keeps a cell of zero area or on the axis from
    // giving a zero divisor.
    std::vector<double> volume(n);
    for (std::size_t i = 0; i < n; ++i)
        volume[i] = std::max(c.areaPlanar[i] * c.cellRadius[i], 1e-30);
    ViscousFluxInputs in;
    in.faces = &c.viscousFaces.faces;
    in.W = &w;
    in.gradUx = &gradUx;
    in.gradUr = &gradUr;
    in.gradT = &gradT;
    in.faceViscGeom = &geom;
    in.cellVolume = &volume;
    in.settings = &s;
    in.gasConstant = s.gasConstantJKgK;
    in.gamma = c.gamma;
    in.coupling = ViscousEddyCoupling::Laminar;
    std::vector<double> muT;
    // The eddy viscosity is worked out per cell from the supplied Spalart-Allmaras field and the
    // laminar viscosity at the cell's temperature. A negative working variable gives zero eddy
    // viscosity, and density is held at 1e-12 or above. Switching the coupling to Rans is what
    // makes the flux routines use the array.
    if (c.spalartAllmaras) {
        muT.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            const double mu = s.transport.viscosity(eulerCellTemperature(w[i], s.gasConstantJKgK));
            muT[i] = nuTilde[i] < 0.0 ? 0.0 : flowfieldSaTurbulentViscosity(std::max(w[i].rho, 1e-12), mu, nuTilde[i]);
        }
        in.eddyViscosity = &muT;
        in.coupling = ViscousEddyCoupling::Rans;
    } else if (c.kOmegaSst) {
        // The SST eddy viscosity depends on the velocity gradients, so they must have been
        // computed by this point.
        muT = flowfieldMetalSstReferenceMuT(c, w, gradUx, gradUr);
        in.eddyViscosity = &muT;
        in.coupling = ViscousEddyCoupling::Rans;
    }
    // The viscous terms are gathered in their own zeroed array: first the hoop source cell by
    // cell, then the face fluxes. The faces also add their viscous share to the spectral sums.
    std::vector<EulerResidual4> rv(n);
    addViscousHoopSource(in, c.areaPlanar, c.cellRadius, 0, static_cast<int>(n), rv.data());
    for (int f = 0; f < static_cast<int>(c.viscousFaces.faces.size()); ++f)
        accumulateViscousFaceFlux(in, f, rv.data(), referenceSpec.data());
    // Only momentum and energy are carried over, because viscous stresses and heat conduction move
    // no mass.
    for (std::size_t i = 0; i < n; ++i) {
        reference[i].rhoUx += rv[i].mx;
        reference[i].rhoUr += rv[i].mr;
        reference[i].rhoE += rv[i].e;
    }
}

// The double CPU twin of the context's inviscid right-hand side, over the context's own face
// tables: the HLL flux with the CPU ghost states and, in second order, the CPU's limited slopes
// and face reconstruction from the same single-precision geometry.
void cpuReferenceRhs(const FlowfieldMetalFluxContext& c, const std::vector<EulerPrimitiveState>& w,
                     const std::vector<double>& nuTilde, std::vector<EulerConservedState>& reference,
                     std::vector<double>& referenceSpec, bool withViscous = true)
{
    // Both outputs are reset here, so the caller may pass vectors of any size. Geometry is read
    // from the context's float arrays and widened, while all the flux arithmetic stays in double.
    const std::size_t n = w.size();
    reference.assign(n, EulerConservedState{0.0, 0.0, 0.0, 0.0});
    referenceSpec.assign(n, 0.0);
    const int ni = c.axialCells;
    const int nj = c.radialCells;
    std::vector<EulerSlope4> slopeI, slopeJ;
    // Cells are numbered with the radial index running fastest: cell = i * nj + j. With nj = 4,
    // cell 6 has i = 1 and j = 2, its axial neighbours are cells 2 and 10 and its radial
    // neighbours 5 and 7.
    if (c.secondOrder) {
        slopeI.assign(n, EulerSlope4{0, 0, 0, 0});
        slopeJ.assign(n, EulerSlope4{0, 0, 0, 0});
        auto diff = [&w](std::size_t hi, std::size_t lo, double h) {
            return EulerSlope4{(w[hi].rho - w[lo].rho) / h, (w[hi].ux - w[lo].ux) / h, (w[hi].ur - w[lo].ur) / h,
                               (w[hi].p - w[lo].p) / h};
        };
        for (int cell = 0; cell < static_cast<int>(n); ++cell) {
            const int i = cell / nj;
            const int j = cell % nj;
            const std::size_t ci = static_cast<std::size_t>(cell);
            // The four distances per cell are those to the previous and next cell in the axial
            // direction, then to the previous and next in the radial direction.
            const double dPi = c.reconDist[4 * ci], dNi = c.reconDist[4 * ci + 1];
            const double dPj = c.reconDist[4 * ci + 2], dNj = c.reconDist[4 * ci + 3];
            // A slope needs a neighbour on both sides at a positive distance. Cells at either end
            // of a row keep the zero slope set above. The distance test also protects the division
            // inside diff.
            if (i > 0 && i < ni - 1 && dPi > 0.0 && dNi > 0.0)
                slopeI[ci] = limitedSlope4(c.limiter, c.slopeScale, diff(ci, ci - static_cast<std::size_t>(nj), dPi),
                                           diff(ci + static_cast<std::size_t>(nj), ci, dNi));
            if (j > 0 && j < nj - 1 && dPj > 0.0 && dNj > 0.0)
                slopeJ[ci] = limitedSlope4(c.limiter, c.slopeScale, diff(ci, ci - 1, dPj), diff(ci + 1, ci, dNj));
        }
    }
    for (int f = 0; f < c.faceCount; ++f) {
        const std::size_t fi = static_cast<std::size_t>(f);
        const int owner = c.faceOwner[fi];
        const std::size_t o = static_cast<std::size_t>(owner);
        const int nb = c.faceNeighbor[fi];
        const double nx = c.faceNx[fi], nr = c.faceNr[fi], a = c.faceArea[fi];
        EulerFlux flux;
        if (nb >= 0) {
            EulerPrimitiveState left = w[o];
            EulerPrimitiveState right = w[static_cast<std::size_t>(nb)];
            // The reconstruction direction is recognised from the index offset: nj is an axial
            // neighbour, 1 a radial one. The test on oj matters because consecutive numbers can
            // belong to different axial stations: with nj = 4, cells 3 and 4 differ by one but are
            // not radial neighbours. A face that fits neither pattern keeps kind 255 and uses the
            // plain cell states.
            if (c.secondOrder) {
                const int oi = owner / nj;
                const int oj = owner % nj;
                unsigned kind = 255;
                if (oi < ni - 1 && nb == owner + nj)
                    kind = 0;
                else if (oj < nj - 1 && nb == owner + 1)
                    kind = 1;
                if (kind <= 1) {
                    const std::size_t b = static_cast<std::size_t>(nb);
                    reconstructFaceStates(kind, c.faceReconT[2 * fi], c.faceReconT[2 * fi + 1], w[o], w[b],
                                          kind == 0 ? slopeI[o] : slopeJ[o], kind == 0 ? slopeI[b] : slopeJ[b], nx, nr,
                                          c.gamma, left, right);
                }
            }
            flux = eulerHllFlux(left, right, nx, nr, c.gamma);
        } else {
            // A boundary face takes the owner's cell value without reconstruction, in second order
            // too, and pairs it with a ghost state chosen by the face label.
            const EulerPrimitiveState ghost =
                eulerBoundaryGhost(static_cast<FlowfieldBoundaryLabel>(c.faceLabel[fi]), w[o], nx, nr, c.settings);
            flux = eulerHllFlux(w[o], ghost, nx, nr, c.gamma);
        }
        // The normal points out of the owner, so a positive flux leaves the owner and enters the
        // neighbour. Subtracting and adding the same product makes interior faces cancel in the
        // sum over all cells, which is what conserves mass, momentum and energy.
        reference[o].rho -= a * flux[0];
        reference[o].rhoUx -= a * flux[1];
        reference[o].rhoUr -= a * flux[2];
        reference[o].rhoE -= a * flux[3];
        // Each side adds face area times the sum of its normal speed and its sound speed, taken
        // from its own cell state and not from the reconstructed one. These sums set the local
        // time step, so both cells of a face must receive their share.
        referenceSpec[o] += a * (std::fabs(w[o].ux * nx + w[o].ur * nr) + eulerSoundSpeed(w[o], c.gamma));
        if (nb >= 0) {
            const std::size_t b = static_cast<std::size_t>(nb);
            reference[b].rho += a * flux[0];
            reference[b].rhoUx += a * flux[1];
            reference[b].rhoUr += a * flux[2];
            reference[b].rhoE += a * flux[3];
            referenceSpec[b] += a * (std::fabs(w[b].ux * nx + w[b].ur * nr) + eulerSoundSpeed(w[b], c.gamma));
        }
    }
    // The inviscid-only step passes false here, so that a viscous context can still be checked on
    // its inviscid part alone.
    if (c.viscous && withViscous)
        addCpuViscousReference(c, w, nuTilde, reference, referenceSpec);
}

// The largest absolute, largest component-relative and RMS component-relative differences of a GPU
// right-hand side from its CPU reference; each component is scaled by its largest CPU magnitude.
void compareRhs(const std::vector<EulerConservedState>& gpu, const std::vector<EulerConservedState>& reference,
                FlowfieldMetalFluxStepResult& r)
{
    // Both vectors must have the same length and r should be fresh, because the maxima are
    // combined with what it already holds. For example, if a component peaks at 50 in the
    // reference and the worst difference is 0.01, its relative error is 0.01 / 50 = 0.0002.
    const std::size_t n = gpu.size();
    double sq = 0.0;
    for (int q = 0; q < 4; ++q) {
        auto comp = [q](const EulerConservedState& s) { return q == 0 ? s.rho : q == 1 ? s.rhoUx : q == 2 ? s.rhoUr : s.rhoE; };
        // The tiny starting scale stands in for a component that is zero in every reference cell,
        // such as radial momentum in a purely axial flow, so that equal zeros give an error of 0
        // and not 0 / 0.
        double scale = 1e-300, worst = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            scale = std::max(scale, std::fabs(comp(reference[i])));
        for (std::size_t i = 0; i < n; ++i) {
            const double e = std::fabs(comp(gpu[i]) - comp(reference[i]));
            worst = std::max(worst, e);
            sq += (e / scale) * (e / scale);
        }
        r.maxAbsError = std::max(r.maxAbsError, worst);
        r.maxRelError = std::max(r.maxRelError, worst / scale);
    }
    // The mean runs over all four components of every cell, so the divisor is 4n; it is kept at 1
    // or more for an empty input.
    r.rmsRelError = std::sqrt(sq / std::max(4.0 * static_cast<double>(n), 1.0));
}

// Runs the encoded right-hand side and reads it back with its spectral sums.
bool readRhs(FlowfieldMetalFluxContext& c, std::vector<EulerConservedState>& gpu, std::vector<double>& spectral)
{
    // The outputs are touched only after both reads succeed, so on failure the caller's vectors
    // keep their old contents and the reason is in lastError.
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    std::vector<float> rhs(4 * n), spec(n);
    if (!flowfieldMetalReadBuffer(c.rhs, rhs.size() * sizeof(float), rhs.data(), c.lastError)
        || !flowfieldMetalReadBuffer(c.spec, spec.size() * sizeof(float), spec.data(), c.lastError))
        return false;
    gpu.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        gpu[i] = {rhs[4 * i], rhs[4 * i + 1], rhs[4 * i + 2], rhs[4 * i + 3]};
    spectral.assign(spec.begin(), spec.end());
    return true;
}

}  // namespace

// Expects current primitives in the prim buffer. In second order the slopes must be queued before
// the flux kernel, which reads them for the owner and the neighbour of a face. Both paths write
// the same residual and spectral buffers, so later stages need not know the order of accuracy.
bool flowfieldMetalEncodeInviscid(FlowfieldMetalFluxContext& c)
{
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    if (c.secondOrder)
        return flowfieldMetalEnqueue(c.slopes.k, n, c.cellGroup, c.lastError)
               && flowfieldMetalEnqueue(c.inviscidMuscl.k, n, c.cellGroup, c.lastError);
    return flowfieldMetalEnqueue(c.inviscid.k, n, c.cellGroup, c.lastError);
}

namespace {

// The viscous stage in the CPU march's order: velocity and temperature gradients, the eddy
// viscosity of the turbulence fields as they stand, then (with `cflEff`) the turbulence update,
// which reads the inviscid spectral radii alone, and last the hoop stress and the viscous face
// fluxes with the eddy viscosity from before the update.
bool encodeViscousStage(FlowfieldMetalFluxContext& c, const float* cflEff)
{
    // An inviscid context has nothing to do here and reports success, which lets callers chain
    // this stage unconditionally.
    if (!c.viscous)
        return true;
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    // The gradients come first because the later kernels, among them the Spalart-Allmaras update,
    // take them as inputs.
    if (!flowfieldMetalEnqueue(c.viscGradients.k, n, c.cellGroup, c.lastError))
        return false;
    // This has to precede the turbulence update below: the update changes saBuf but not muT, so
    // the hoop and flux kernels still see the eddy viscosity of the old field.
    if (c.spalartAllmaras && !flowfieldMetalEnqueue(c.saMuT.k, n, c.cellGroup, c.lastError))
        return false;
    if (c.kOmegaSst && !flowfieldMetalEncodeSstTurbulence(c, cflEff))
        return false;
    // A null CFL pointer means the turbulence field is held fixed and only the right-hand side is
    // wanted. The update sits before the viscous flux kernel because that kernel also has the
    // spectral buffer bound, and the update must see the inviscid sums.
    if (c.spalartAllmaras && cflEff != nullptr && !flowfieldMetalEncodeSaUpdate(c, *cflEff))
        return false;
    return flowfieldMetalEnqueue(c.viscHoop.k, n, c.cellGroup, c.lastError)
           && flowfieldMetalEnqueue(c.viscFlux.k, n, c.cellGroup, c.lastError);
}

// Rebuilds the primitives from the resident conserved state, runs the inviscid flux and then
// applies the source kernel to the same residual, so the flux has to be queued before the source.
// The single-step functions skip this head and its source term, as does the CPU reference they
// compare with.
bool encodeRhsHead(FlowfieldMetalFluxContext& c)
{
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    return flowfieldMetalEnqueue(c.consToPrim.k, n, c.cellGroup, c.lastError) && flowfieldMetalEncodeInviscid(c)
           && flowfieldMetalEnqueue(c.addSource.k, n, c.cellGroup, c.lastError);
}

}  // namespace

// Adds the viscous terms to a residual that flowfieldMetalEncodeInviscid has already queued,
// leaving the turbulence field unadvanced.
bool flowfieldMetalEncodeViscous(FlowfieldMetalFluxContext& c)
{
    return encodeViscousStage(c, nullptr);
}

// Advances the Spalart-Allmaras field by one step. The CFL number is set before the kernel is
// queued, since OpenCL takes argument values at that moment. The gradients of the working variable
// are refreshed next, then the new field is computed into its own buffer and copied over the old
// one, 4 bytes per cell. The velocity gradients and spectral sums must be current.
bool flowfieldMetalEncodeSaUpdate(FlowfieldMetalFluxContext& c, float cflEff)
{
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    return flowfieldMetalSetArg(c.saUpdate.k, 18, sizeof cflEff, &cflEff, c.lastError)
           && flowfieldMetalEnqueue(c.saGradients.k, n, c.cellGroup, c.lastError)
           && flowfieldMetalEnqueue(c.saUpdate.k, n, c.cellGroup, c.lastError)
           && flowfieldMetalCopyBuffer(c.saNewBuf, c.saBuf, 4 * n, c.lastError);
}

// Forms the complete right-hand side from the resident state without advancing either the mean
// flow or a turbulence field.
bool flowfieldMetalEncodeResidentRhs(FlowfieldMetalFluxContext& c)
{
    return encodeRhsHead(c) && encodeViscousStage(c, nullptr);
}

// Differs from flowfieldMetalEncodeResidentRhs in passing a CFL number, which makes the viscous
// stage advance the turbulence field as well. The mean-flow update remains with the caller, who
// must queue it afterwards.
bool flowfieldMetalEncodeResidentSteadyStep(FlowfieldMetalFluxContext& c, float cflEff)
{
    return encodeRhsHead(c) && encodeViscousStage(c, &cflEff);
}

// Uses the reduction group size rather than the cell group size, because the number of partial
// sums, and so the size of their buffer, was derived from it.
bool flowfieldMetalEncodeResidualReduce(FlowfieldMetalFluxContext& c)
{
    return flowfieldMetalEnqueue(c.reduce.k, static_cast<std::size_t>(c.cellCount), c.reductionGroup, c.lastError);
}

// Reads three floats per work group and adds them in double, so the final summation loses little
// accuracy however many groups there are. Group g starts at entry 3g: with two groups, density is
// entry 0 plus entry 3. The outputs stay unchanged if the read fails.
bool flowfieldMetalFinishReduction(FlowfieldMetalFluxContext& c, double& density, double& momentum, double& energy)
{
    std::vector<float> partial(3 * static_cast<std::size_t>(c.reductionGroups), 0.0f);
    if (!flowfieldMetalReadBuffer(c.residualPartial, partial.size() * sizeof(float), partial.data(), c.lastError))
        return false;
    double sums[3] = {0.0, 0.0, 0.0};
    for (std::size_t g = 0; g < static_cast<std::size_t>(c.reductionGroups); ++g)
        for (std::size_t k = 0; k < 3; ++k)
            sums[k] += partial[3 * g + k];
    density = sums[0];
    momentum = sums[1];
    energy = sums[2];
    return true;
}
#endif

// Rounds up so that a partly filled last group is counted: 1000 entries in groups of 256 give 1255
// / 256 = 4, the last group holding 232. A count or size of zero or less gives 0, which callers
// raise to 1 when they size buffers.
int flowfieldMetalReductionGroupCount(int entries, int groupSize)
{
    if (entries <= 0 || groupSize <= 0)
        return 0;
    return (entries + groupSize - 1) / groupSize;
}

// Returns a context the caller owns and must release with flowfieldMetalDestroyFluxContext, or
// null when any check or device step fails. The pointer arguments carry no lengths: reconDist must
// hold 4 floats per cell, faceReconT 2 and faceViscousGeometry 3 per connectivity face. A nonzero
// mode selects the time-accurate variant.
FlowfieldMetalFluxContext* flowfieldMetalCreateFluxContext(const EulerConnectivity& connectivity, int cells,
                                                           const EulerSolverSettings& settings, int axialCells,
                                                           int radialCells, int mode, const float* reconDist,
                                                           const float* faceReconT, const float* faceViscousGeometry)
{
#if THLM_HAVE_OPENCL
    // Written as a negated comparison so that a NaN gamma is rejected along with values of 1 or
    // less.
    if (cells < 1 || !connectivity.valid || !(settings.gamma > 1.0))
        return nullptr;
    if (!flowfieldMetalBackendInfo().available || !flowfieldOpenClRuntime().ready)
        return nullptr;
    const auto model = settings.turbulenceModel;
    const bool sa = model == FlowfieldTurbulenceModel::SpalartAllmaras;
    const bool sst = model == FlowfieldTurbulenceModel::KOmegaSst;
    // Either turbulence model switches the viscous terms on, even when the viscous setting itself
    // is off, because both need its gradients and fluxes.
    const bool viscous = settings.viscous || sa || sst;
    const bool secondOrder = settings.accuracy == EulerAccuracy::SecondOrderMuscl;
    // This backend carries the inviscid, laminar viscous, Spalart-Allmaras and k-omega SST kernels,
    // first and second order. Second order needs the structured layout and its geometry, viscous
    // terms a valid transport model.
    if (viscous && !settings.transport.valid)
        return nullptr;
    // Second order finds neighbours by index arithmetic, so the cells must form a full axial by
    // radial block: 40 by 25 fits 1000 cells and nothing else. The product is taken in 64 bits to
    // keep large counts from overflowing.
    if (secondOrder
        && (reconDist == nullptr || faceReconT == nullptr || axialCells < 1 || radialCells < 1
            || static_cast<long long>(axialCells) * radialCells != cells))
        return nullptr;
    // The unique pointer releases the half-built context on each of the early returns below.
    auto c = std::make_unique<FlowfieldMetalFluxContext>();
    c->cellCount = cells;
    c->axialCells = axialCells;
    c->radialCells = radialCells;
    c->gamma = settings.gamma;
    c->secondOrder = secondOrder;
    c->viscous = viscous;
    c->spalartAllmaras = sa;
    c->kOmegaSst = sst;
    c->transient = mode != 0;
    c->settings = settings;
    c->limiter = static_cast<int>(settings.limiter);
    // A scale that is not finite or lies outside the range above 0 up to 1 falls back to 1, so 0.5
    // is kept while 0 and 1.5 both become 1.
    c->slopeScale = (std::isfinite(settings.slopeScale) && settings.slopeScale > 0.0 && settings.slopeScale <= 1.0)
                        ? static_cast<float>(settings.slopeScale)
                        : 1.0f;
    if (secondOrder)
        c->reconDist.assign(reconDist, reconDist + 4 * static_cast<std::size_t>(cells));
    // Compacts the faces. All per-face arrays grow together, so one compact index addresses them
    // all, while the caller's arrays are still read with the original index fi. If face 2 of five
    // is dropped, original face 3 becomes compact face 2 and its weights move from entries 6 and 7
    // to entries 4 and 5.
    for (std::size_t fi = 0; fi < connectivity.faces.size(); ++fi) {
        const EulerFace& f = connectivity.faces[fi];
        // Drops faces of zero length, such as collapsed edges, and NaN lengths too, since the
        // comparison is negated.
        if (!(f.length > 0.0))
            continue;
        if (secondOrder) {
            c->faceReconT.push_back(faceReconT[2 * fi]);
            c->faceReconT.push_back(faceReconT[2 * fi + 1]);
        }
        // The whole face is kept for the CPU reference. Missing viscous geometry is stored as
        // zeros so that three entries per face still hold.
        if (viscous) {
            c->viscousFaces.faces.push_back(f);
            for (std::size_t k = 0; k < 3; ++k)
                c->faceViscGeom.push_back(faceViscousGeometry != nullptr ? faceViscousGeometry[3 * fi + k] : 0.0f);
        }
        // A negative neighbour means a boundary face, whose label selects the ghost state. A label
        // outside 1 to 5 refuses the whole context; labels of interior faces are not examined.
        if (f.neighbor < 0) {
            const auto label = static_cast<int>(f.label);
            if (label < 1 || label > 5)
                return nullptr;
            c->hasBoundaryFaces = true;
        }
        c->faceOwner.push_back(f.owner);
        c->faceNeighbor.push_back(f.neighbor);
        c->faceLabel.push_back(static_cast<int>(f.label));
        c->faceNx.push_back(f.nx);
        c->faceNr.push_back(f.nr);
        // Length times mid-radius is the face area per radian. The factor 2 pi is left out here
        // and in the cell volumes alike, so it cancels in the update.
        c->faceArea.push_back(f.length * f.rMid);
        c->faceLength.push_back(f.length);
        c->faceRmid.push_back(f.rMid);
    }
    c->faceCount = static_cast<int>(c->faceOwner.size());
    // Builds the cell-to-face index in three passes: count, running sum, fill. Counts are stored
    // one place to the right so that the sum turns them directly into starts. Take two cells with
    // face 0 between them and faces 1 and 2 on the boundaries of cells 0 and 1: the counts 0, 2, 2
    // become the starts 0, 2, 4.
    c->cellFaceStart.assign(static_cast<std::size_t>(cells) + 1, 0);
    for (int f = 0; f < c->faceCount; ++f) {
        const int o = c->faceOwner[static_cast<std::size_t>(f)];
        const int nb = c->faceNeighbor[static_cast<std::size_t>(f)];
        // The check must come before the counting, because the cell numbers index cellFaceStart on
        // the next lines.
        if (o < 0 || o >= cells || nb >= cells)
            return nullptr;
        ++c->cellFaceStart[static_cast<std::size_t>(o) + 1];
        if (nb >= 0)
            ++c->cellFaceStart[static_cast<std::size_t>(nb) + 1];
    }
    for (int i = 0; i < cells; ++i)
        c->cellFaceStart[static_cast<std::size_t>(i) + 1] += c->cellFaceStart[static_cast<std::size_t>(i)];
    c->cellFaceList.assign(static_cast<std::size_t>(c->cellFaceStart.back()), 0);
    // Holds the next free place of each cell, starting from a copy of the starts so that these
    // stay intact. An interior face is entered twice, once for each of its cells. In the two-cell
    // example the list becomes 0, 1, 0, 2, with each cell's faces in ascending order.
    std::vector<int> fill(c->cellFaceStart.begin(), c->cellFaceStart.end() - 1);
    for (int f = 0; f < c->faceCount; ++f) {
        c->cellFaceList[static_cast<std::size_t>(fill[static_cast<std::size_t>(c->faceOwner[static_cast<std::size_t>(f)])]++)] = f;
        const int nb = c->faceNeighbor[static_cast<std::size_t>(f)];
        if (nb >= 0)
            c->cellFaceList[static_cast<std::size_t>(fill[static_cast<std::size_t>(nb)]++)] = f;
    }
    if (!tablesInRange(*c))
        return nullptr;
    QString error;
    if (!makeKernel(c->inviscid, "inviscid_rhs_bc", 7, error) || !makeKernel(c->explicitUpdate, "explicit_update", 8, error)
        || !makeKernel(c->physicalUpdate, "physical_dt_update", 8, error)
        || !makeKernel(c->consToPrim, "cons_to_prim", 9, error) || !makeKernel(c->addSource, "add_source", 10, error)
        || !makeKernel(c->reduce, "residual_reduce", 11, error))
        return nullptr;
    if (secondOrder
        && (!makeKernel(c->slopes, "muscl_slopes", 7, error) || !makeKernel(c->inviscidMuscl, "inviscid_rhs_bc_muscl", 7, error)))
        return nullptr;
    if (viscous
        && (!makeKernel(c->viscGradients, "visc_gradients", 12, error) || !makeKernel(c->viscHoop, "visc_hoop_source", 12, error)
            || !makeKernel(c->viscFlux, "viscous_flux", 12, error)))
        return nullptr;
    // Marks the CPU's own copy of the faces as usable; it was filled above only for a viscous
    // context.
    c->viscousFaces.valid = viscous;
    if (sa
        && (!makeKernel(c->saMuT, "sa_mu_t", 13, error) || !makeKernel(c->saGradients, "sa_gradients", 13, error)
            || !makeKernel(c->saUpdate, "sa_update", 13, error) || !makeKernel(c->saReduce, "sa_residual_reduce", 13, error)))
        return nullptr;
    // Group sizes are asked of the compiled kernels, so this has to follow their creation. The
    // size found for the first-order inviscid kernel is then used for the other per-cell kernels
    // too.
    c->cellGroup = flowfieldMetalCellGroup(c->inviscid.k);
    c->reductionGroup = flowfieldMetalReductionGroup(c->reduce.k);
    // Must be known before buildBuffers, which sizes the partial sums by it.
    c->reductionGroups = flowfieldMetalReductionGroupCount(cells, static_cast<int>(c->reductionGroup));
    // The turbulence reduction runs with the group size of the mean-flow reduction, so its count
    // has to be derived from that same size.
    if (sa)
        c->saReductionGroups = flowfieldMetalReductionGroupCount(cells, static_cast<int>(c->reductionGroup));
    // Arguments can only be bound to existing buffers, and the SST preparation comes after the
    // shared buffers and kernels are in place, with its time-accurate part last.
    if (!buildBuffers(*c, error) || !bindKernels(*c, error) || (sst && !flowfieldMetalPrepareSst(*c, error))
        || (sst && c->transient && !flowfieldMetalPrepareSstTransient(*c, error)))
        return nullptr;
    return c.release();
#else
    (void)connectivity;
    (void)cells;
    (void)settings;
    (void)axialCells;
    (void)radialCells;
    (void)mode;
    return nullptr;
#endif
}

FlowfieldMetalFluxContext* flowfieldMetalCreateFluxContextWithGeometry(const EulerConnectivity& connectivity, int cells,
                                                                       const EulerSolverSettings& settings,
                                                                       int axialCells, int radialCells,
                                                                       const std::vector<float>& reconDist,
                                                                       const std::vector<float>& faceReconT,
                                                                       const std::vector<float>& faceViscGeom,
                                                                       bool transient)
{
    // Checks the lengths that the pointer version cannot see. They are counted over all
    // connectivity faces, including those of zero length that are dropped later, because the
    // lookup there uses the original face index. Empty viscous geometry is accepted and becomes
    // zeros.
    const bool second = settings.accuracy == EulerAccuracy::SecondOrderMuscl;
    if (cells < 1
        || (second
            && (reconDist.size() != 4 * static_cast<std::size_t>(cells) || faceReconT.size() != 2 * connectivity.faces.size()))
        || (!faceViscGeom.empty() && faceViscGeom.size() != 3 * connectivity.faces.size()))
        return nullptr;
    // For first order the reconstruction arrays are withheld even if the caller supplied them, so
    // their lengths do not matter then.
    return flowfieldMetalCreateFluxContext(connectivity, cells, settings, axialCells, radialCells, transient ? 1 : 0,
                                           second ? reconDist.data() : nullptr, second ? faceReconT.data() : nullptr,
                                           faceViscGeom.empty() ? nullptr : faceViscGeom.data());
}

void flowfieldMetalDestroyFluxContext(FlowfieldMetalFluxContext* context)
{
    // Deleting null does nothing, so a context that failed to be created may be passed here too.
    delete context;
}

std::uint64_t flowfieldMetalResidentContextBytes(const FlowfieldMetalFluxContext* context)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr)
        return 0;
    // The list is kept by hand: a buffer added to the context is counted only once it is named
    // here as well.
    const ClBufferHandle* all[] = {&context->prim, &context->faceOwnerBuf, &context->faceNeighborBuf,
                                   &context->faceNxBuf, &context->faceNrBuf, &context->faceAreaBuf,
                                   &context->cellFaceStartBuf, &context->cellFaceListBuf, &context->faceLabelBuf,
                                   &context->rhs, &context->spec, &context->bcParams, &context->state,
                                   &context->volume, &context->areaPlanarBuf, &context->faceLengthBuf,
                                   &context->faceRmidBuf, &context->cellRadiusBuf, &context->gradUx, &context->gradUr,
                                   &context->gradT, &context->viscParams, &context->muT, &context->residualPartial,
                                   &context->sstClampCounts, &context->saClampCounts, &context->slopeIBuf,
                                   &context->slopeJBuf, &context->reconDistBuf, &context->faceReconTBuf,
                                   &context->faceViscGeomBuf, &context->saBuf, &context->saNewBuf,
                                   &context->saRhsBuf, &context->gradSaBuf, &context->wallDistanceBuf,
                                   &context->saPartial, &context->sstK, &context->sstOmega, &context->sstGradK,
                                   &context->sstGradOmega, &context->sstF1, &context->sstKRhs,
                                   &context->sstOmegaRhs, &context->sstKSpec, &context->sstOmegaSpec,
                                   &context->batchStartState, &context->stepPartials};
    std::uint64_t total = 0;
    // Buffers the active modes did not need have no memory object and count as 0, so a first-order
    // inviscid context reports less than an SST one.
    for (const ClBufferHandle* b : all)
        total += b->m != nullptr ? b->bytes : 0;
    return total;
#else
    (void)context;
    return 0;
#endif
}

bool flowfieldMetalResidentSetAreaPlanar(FlowfieldMetalFluxContext* context, const std::vector<double>& areaPlanar,
                                         const std::vector<double>& cellRadius)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr)
        return false;
    const std::size_t n = static_cast<std::size_t>(context->cellCount);
    // The radius may be left out only for an inviscid context, since the viscous terms need it for
    // volumes and hoop stress.
    if (areaPlanar.size() != n || (!cellRadius.empty() && cellRadius.size() != n) || (context->viscous && cellRadius.empty()))
        return false;
    const std::vector<float> a = toFloat(areaPlanar);
    if (!flowfieldMetalWriteBuffer(context->areaPlanarBuf, 4 * n, a.data(), context->lastError))
        return false;
    if (!cellRadius.empty()) {
        const std::vector<float> r = toFloat(cellRadius);
        if (!flowfieldMetalWriteBuffer(context->cellRadiusBuf, 4 * n, r.data(), context->lastError))
            return false;
    }
    // The doubles are kept on the host for the CPU reference. These members change only after the
    // uploads succeed, and the flag is what the flux and march functions test before they run.
    context->areaPlanar = areaPlanar;
    context->cellRadius = cellRadius;
    context->geometryUploaded = true;
    return true;
#else
    (void)context;
    (void)areaPlanar;
    (void)cellRadius;
    return false;
#endif
}

bool flowfieldMetalResidentUploadU(FlowfieldMetalFluxContext* context, const std::vector<EulerConservedState>& u)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || u.size() != static_cast<std::size_t>(context->cellCount))
        return false;
    // Only the conserved state is written. The primitives on the device remain those of the
    // previous state until the next resident flux or march step derives them again. Values are
    // narrowed to float, so a later download does not return the exact doubles.
    std::vector<float> f(4 * u.size());
    for (std::size_t i = 0; i < u.size(); ++i) {
        f[4 * i] = static_cast<float>(u[i].rho);
        f[4 * i + 1] = static_cast<float>(u[i].rhoUx);
        f[4 * i + 2] = static_cast<float>(u[i].rhoUr);
        f[4 * i + 3] = static_cast<float>(u[i].rhoE);
    }
    return flowfieldMetalWriteBuffer(context->state, f.size() * sizeof(float), f.data(), context->lastError);
#else
    (void)context;
    (void)u;
    return false;
#endif
}

bool flowfieldMetalResidentDownloadU(FlowfieldMetalFluxContext* context, std::vector<EulerConservedState>& u)
{
#if THLM_HAVE_OPENCL
    // Reads the state as the last update left it, widened from single precision. The caller's
    // vector is resized and filled only after the read succeeds.
    if (context == nullptr)
        return false;
    const std::size_t n = static_cast<std::size_t>(context->cellCount);
    std::vector<float> f(4 * n);
    if (!flowfieldMetalReadBuffer(context->state, f.size() * sizeof(float), f.data(), context->lastError))
        return false;
    u.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        u[i] = {f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]};
    return true;
#else
    (void)context;
    (void)u;
    return false;
#endif
}

bool flowfieldMetalResidentSetTurbulence(FlowfieldMetalFluxContext* context, const std::vector<double>& wallDistance,
                                         const std::vector<double>& nuTilde)
{
#if THLM_HAVE_OPENCL
    // Applies to Spalart-Allmaras contexts only and must succeed before
    // flowfieldMetalResidentMarchBatch will run one.
    if (context == nullptr || !context->spalartAllmaras)
        return false;
    const std::size_t n = static_cast<std::size_t>(context->cellCount);
    if (wallDistance.size() != n || nuTilde.size() != n)
        return false;
    const std::vector<float> d(wallDistance.begin(), wallDistance.end());
    const std::vector<float> nt(nuTilde.begin(), nuTilde.end());
    // Clearing the two clamp counters with the new field makes later counts refer to this field
    // and not to an earlier one.
    const cl_uint zero[2] = {0, 0};
    if (!flowfieldMetalWriteBuffer(context->wallDistanceBuf, 4 * n, d.data(), context->lastError)
        || !flowfieldMetalWriteBuffer(context->saBuf, 4 * n, nt.data(), context->lastError)
        || !flowfieldMetalWriteBuffer(context->saClampCounts, sizeof zero, zero, context->lastError))
        return false;
    context->wallDistanceHost = wallDistance;
    // The host copy is the fallback field of flowfieldMetalFluxContextStep. It stays at the values
    // given here and does not follow the device field as the march advances it.
    context->nuTilde = nuTilde;
    context->turbulenceUploaded = true;
    return true;
#else
    (void)context;
    (void)wallDistance;
    (void)nuTilde;
    return false;
#endif
}

bool flowfieldMetalResidentDownloadNuTilde(FlowfieldMetalFluxContext* context, std::vector<double>& nuTilde,
                                           std::uint64_t* lowClamps, std::uint64_t* highClamps)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || !context->spalartAllmaras || !context->turbulenceUploaded)
        return false;
    const std::size_t n = static_cast<std::size_t>(context->cellCount);
    std::vector<float> f(n);
    // The first counter is the low clamps, the second the high ones. Reading does not reset them;
    // they start again from zero in flowfieldMetalResidentSetTurbulence. Either output pointer may
    // be null.
    cl_uint counts[2] = {0, 0};
    if (!flowfieldMetalReadBuffer(context->saBuf, 4 * n, f.data(), context->lastError)
        || !flowfieldMetalReadBuffer(context->saClampCounts, sizeof counts, counts, context->lastError))
        return false;
    nuTilde.assign(f.begin(), f.end());
    if (lowClamps != nullptr)
        *lowClamps = counts[0];
    if (highClamps != nullptr)
        *highClamps = counts[1];
    return true;
#else
    (void)context;
    (void)nuTilde;
    (void)lowClamps;
    (void)highClamps;
    return false;
#endif
}

bool flowfieldMetalResidentDownloadRhs(FlowfieldMetalFluxContext* context, std::vector<EulerConservedState>& rhs)
{
#if THLM_HAVE_OPENCL
    // Returns whatever residual was computed last, so a flux evaluation should come first. After a
    // march batch it is the residual from before the final update.
    if (context == nullptr)
        return false;
    const std::size_t n = static_cast<std::size_t>(context->cellCount);
    std::vector<float> f(4 * n);
    if (!flowfieldMetalReadBuffer(context->rhs, f.size() * sizeof(float), f.data(), context->lastError))
        return false;
    rhs.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        rhs[i] = {f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]};
    return true;
#else
    (void)context;
    (void)rhs;
    return false;
#endif
}

bool flowfieldMetalResidentFlux(FlowfieldMetalFluxContext* context)
{
#if THLM_HAVE_OPENCL
    // The cell geometry is required even for inviscid flow, because the source kernel in the
    // resident path reads the planar areas.
    if (context == nullptr || !context->geometryUploaded)
        return false;
    // A time-accurate turbulent context also forms the right-hand sides its physical-time update reads.
    return flowfieldMetalEncodeResidentRhs(*context)
           && (!context->transient || !context->spalartAllmaras || flowfieldMetalEncodeSaTransientRhs(*context))
           && (!context->transient || !context->kOmegaSst || flowfieldMetalEncodeSstTransientRhs(*context))
           && flowfieldMetalFinish(context->lastError);
#else
    (void)context;
    return false;
#endif
}

bool flowfieldMetalResidentUpdate(FlowfieldMetalFluxContext* context, double cflEff)
{
#if THLM_HAVE_OPENCL
    // Advances the state with the residual and spectral sums already on the device, so
    // flowfieldMetalResidentFlux has to run first for the current state. A second update without a
    // new flux would apply the old residual again. A CFL number that is NaN, infinite, zero or
    // negative is refused.
    if (context == nullptr || !std::isfinite(cflEff) || !(cflEff > 0.0))
        return false;
    const float cfl = static_cast<float>(cflEff);
    return flowfieldMetalSetArg(context->explicitUpdate.k, 3, sizeof cfl, &cfl, context->lastError)
           && flowfieldMetalEnqueue(context->explicitUpdate.k, static_cast<std::size_t>(context->cellCount),
                                    context->cellGroup, context->lastError)
           && flowfieldMetalFinish(context->lastError);
#else
    (void)context;
    (void)cflEff;
    return false;
#endif
}

bool flowfieldMetalResidentResidual(FlowfieldMetalFluxContext* context, double& densitySum, double& momentumSum,
                                    double& energySum)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr)
        return false;
    // Local sums keep the caller's values unchanged if queuing or reading fails. The sums describe
    // the residual now on the device, so this belongs between the flux and the update.
    double d = 0.0, m = 0.0, e = 0.0;
    if (!flowfieldMetalEncodeResidualReduce(*context) || !flowfieldMetalFinishReduction(*context, d, m, e))
        return false;
    densitySum = d;
    momentumSum = m;
    energySum = e;
    return true;
#else
    (void)context;
    (void)densitySum;
    (void)momentumSum;
    (void)energySum;
    return false;
#endif
}

// Runs whole steps without returning to the host in between: right-hand side, turbulence update,
// then state update. With iterations = 3 the state advances three times and the returned sums
// belong to the third right-hand side. The outputs are written only on full success, but a failure
// part way through can leave steps already queued, so the device state may have moved on.
bool flowfieldMetalResidentMarchBatch(FlowfieldMetalFluxContext* context, double cfl, int iterations,
                                      double& densitySum, double& momentumSum, double& energySum, double* nuTildeSum)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || iterations < 1 || !context->geometryUploaded || context->reductionGroups < 1
        || !std::isfinite(cfl) || !(cfl > 0.0))
        return false;
    FlowfieldMetalFluxContext& c = *context;
    // One CFL number serves both the mean-flow update, set here for all the steps, and the
    // turbulence update inside each step.
    const float cflEff = static_cast<float>(cfl);
    if (!flowfieldMetalSetArg(c.explicitUpdate.k, 3, sizeof cflEff, &cflEff, c.lastError))
        return false;
    // A turbulence model may not march on buffers that were never filled: Spalart-Allmaras needs
    // its field and wall distances, SST needs k, omega and the wall distance.
    if ((c.spalartAllmaras && !c.turbulenceUploaded)
        || (c.kOmegaSst && !(c.sstKUploaded && c.sstOmegaUploaded && c.wallDistanceUploaded)))
        return false;
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    for (int step = 0; step < iterations; ++step) {
        // The turbulence update inside reads this step's mean-flow state, gradients and
        // inviscid spectral radii, as the CPU march's does.
        if (!flowfieldMetalEncodeResidentSteadyStep(c, cflEff))
            return false;
        // The residual of the last step is taken at its state before the update.
        if (step == iterations - 1 && !flowfieldMetalEncodeResidualReduce(c))
            return false;
        // The turbulence residual is summed on the last step as well, so it belongs to the same
        // iteration as the mean-flow sums.
        if (step == iterations - 1 && c.spalartAllmaras
            && !flowfieldMetalEnqueue(c.saReduce.k, n, c.reductionGroup, c.lastError))
            return false;
        if (!flowfieldMetalEnqueue(c.explicitUpdate.k, n, c.cellGroup, c.lastError))
            return false;
    }
    // The partial sums are read first; the finish that follows covers the last state update, which
    // was queued after the reduction.
    double d = 0.0, m = 0.0, e = 0.0;
    if (!flowfieldMetalFinishReduction(c, d, m, e) || !flowfieldMetalFinish(c.lastError))
        return false;
    if (c.kOmegaSst && !flowfieldMetalDrainSstClamps(c))
        return false;
    // Stays at 0 for the other models, and that is what nuTildeSum receives for them.
    double saSum = 0.0;
    if (c.spalartAllmaras) {
        std::vector<float> partial(static_cast<std::size_t>(c.saReductionGroups), 0.0f);
        if (!flowfieldMetalReadBuffer(c.saPartial, partial.size() * sizeof(float), partial.data(), c.lastError))
            return false;
        for (float v : partial)
            saSum += v;
    }
    densitySum = d;
    momentumSum = m;
    energySum = e;
    if (nuTildeSum != nullptr)
        *nuTildeSum = saSum;
    return true;
#else
    (void)context;
    (void)cfl;
    (void)iterations;
    (void)densitySum;
    (void)momentumSum;
    (void)energySum;
    (void)nuTildeSum;
    return false;
#endif
}

// Evaluates one right-hand side for the given state and leaves the resident conserved state alone:
// the primitives go straight into the prim buffer. The residual, spectral sums and, for
// Spalart-Allmaras, the turbulence field on the device are overwritten. The planar source term is
// not part of the result. In the returned record, valid means the inputs were accepted and usedGpu
// that the device result is the one stored.
FlowfieldMetalFluxStepResult flowfieldMetalFluxContextStep(FlowfieldMetalFluxContext* context,
                                                           const std::vector<EulerConservedState>& u, bool compare,
                                                           const std::vector<double>& nuTilde,
                                                           const std::vector<double>& second)
{
    (void)second;
    FlowfieldMetalFluxStepResult r;
#if THLM_HAVE_OPENCL
    if (context == nullptr || u.size() != static_cast<std::size_t>(context->cellCount)) {
        r.message = QStringLiteral("Flux context step skipped: null context or size mismatch.");
        return r;
    }
    if (context->viscous && !context->geometryUploaded) {
        r.message = QStringLiteral("Flux context step skipped: the viscous terms need the cell geometry first.");
        return r;
    }
    // The SA eddy viscosity of the check comes from the given ν̃, else from the last one set.
    const std::vector<double>& saField = nuTilde.empty() ? context->nuTilde : nuTilde;
    if (context->spalartAllmaras) {
        if (saField.size() != u.size()) {
            r.message = QStringLiteral("Flux context step skipped: the Spalart-Allmaras field is missing.");
            return r;
        }
        // The field is written to the device on each call, so a field the march had advanced is
        // replaced by the supplied one or the last one set. GPU and CPU then work from the same
        // values.
        const std::vector<float> f(saField.begin(), saField.end());
        if (!flowfieldMetalWriteBuffer(context->saBuf, 4 * f.size(), f.data(), context->lastError)) {
            r.message = QStringLiteral("Flux context step: command encoder unavailable; CPU reference used.");
            return r;
        }
    }
    if (context->kOmegaSst && !(context->sstKUploaded && context->sstOmegaUploaded && context->wallDistanceUploaded)) {
        r.message = QStringLiteral("Flux context step skipped: the k-omega SST fields are missing.");
        return r;
    }
    FlowfieldMetalFluxContext& c = *context;
    const std::size_t n = u.size();
    r.valid = true;
    std::vector<EulerPrimitiveState> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = conservedToPrimitive(u[i], c.gamma);
    std::vector<EulerConservedState> reference;
    std::vector<double> referenceSpec;
    if (compare) {
        const auto t0 = Clock::now();
        cpuReferenceRhs(c, w, saField, reference, referenceSpec);
        r.cpuMs = msSince(t0);
        // The CPU result is stored first and replaced at the end by the GPU result. If the device
        // fails in between, a comparing call still hands back a usable residual.
        r.residual = reference;
        r.spectralSum = referenceSpec;
    }
    // The primitives are prepared before the clock starts, so the GPU time covers the upload, the
    // kernels and the readback but not this conversion.
    const std::vector<float> prim = primitiveFloats(u, c.gamma);
    const auto g0 = Clock::now();
    if (!flowfieldMetalWriteBuffer(c.prim, prim.size() * sizeof(float), prim.data(), c.lastError)
        || !flowfieldMetalEncodeInviscid(c) || !flowfieldMetalEncodeViscous(c)) {
        r.message = QStringLiteral("Flux context step: command encoder unavailable; CPU reference used.");
        return r;
    }
    std::vector<EulerConservedState> gpu;
    std::vector<double> gpuSpec;
    if (!readRhs(c, gpu, gpuSpec)) {
        r.message = QStringLiteral("Flux context step: command failed; CPU reference used.");
        return r;
    }
    r.gpuMs = msSince(g0);
    // The comparison has to come before the move below, which empties gpu.
    if (compare)
        compareRhs(gpu, reference, r);
    r.residual = std::move(gpu);
    r.spectralSum = std::move(gpuSpec);
    r.usedGpu = true;
    r.message = QStringLiteral("Metal %1 %2 %3 flux context step (persistent buffers).")
                    .arg(c.secondOrder ? QStringLiteral("second-order MUSCL") : QStringLiteral("first-order"),
                         c.viscous ? QStringLiteral("laminar viscous") : QStringLiteral("inviscid"),
                         c.hasBoundaryFaces ? QStringLiteral("interior+boundary") : QStringLiteral("interior"));
#else
    (void)context;
    (void)u;
    (void)compare;
    r.message = QStringLiteral("Flux context step skipped: null context or size mismatch.");
#endif
    return r;
}

// Evaluates only the inviscid fluxes, whatever else the context supports, so it needs neither cell
// geometry nor turbulence fields. Unlike flowfieldMetalFluxContextStep it does not store the CPU
// reference in the result: after a device failure the residual stays empty and the message gives
// the reason.
FlowfieldMetalFluxStepResult flowfieldMetalInviscidFluxStep(FlowfieldMetalFluxContext* context,
                                                             const std::vector<EulerConservedState>& u, bool compare)
{
    FlowfieldMetalFluxStepResult r;
#if THLM_HAVE_OPENCL
    if (context == nullptr || u.size() != static_cast<std::size_t>(context->cellCount)) {
        r.message = QStringLiteral("GPU inviscid flux step skipped: no flux context, or a state of another size.");
        return r;
    }
    FlowfieldMetalFluxContext& c = *context;
    r.valid = true;
    std::vector<EulerConservedState> reference;
    std::vector<double> referenceSpec;
    if (compare) {
        std::vector<EulerPrimitiveState> w(u.size());
        for (std::size_t i = 0; i < u.size(); ++i)
            w[i] = conservedToPrimitive(u[i], c.gamma);
        const auto t0 = Clock::now();
        // The empty turbulence field is harmless because the final false keeps the viscous
        // reference, its only reader, from running.
        cpuReferenceRhs(c, w, {}, reference, referenceSpec, false);
        r.cpuMs = msSince(t0);
    }
    const std::vector<float> prim = primitiveFloats(u, c.gamma);
    const auto g0 = Clock::now();
    std::vector<EulerConservedState> gpu;
    std::vector<double> gpuSpec;
    if (!flowfieldMetalWriteBuffer(c.prim, prim.size() * sizeof(float), prim.data(), c.lastError)
        || !flowfieldMetalEncodeInviscid(c) || !readRhs(c, gpu, gpuSpec)) {
        r.message = QStringLiteral("GPU inviscid flux step failed: %1.")
                        .arg(c.lastError.isEmpty() ? QStringLiteral("the command did not complete") : c.lastError);
        return r;
    }
    r.gpuMs = msSince(g0);
    if (compare)
        compareRhs(gpu, reference, r);
    r.residual = std::move(gpu);
    r.spectralSum = std::move(gpuSpec);
    r.usedGpu = true;
    r.message = QStringLiteral("GPU %1 inviscid interior+boundary flux step.")
                    .arg(c.secondOrder ? QStringLiteral("second-order MUSCL") : QStringLiteral("first-order"));
#else
    (void)context;
    (void)u;
    (void)compare;
    r.message = QStringLiteral("GPU inviscid flux step skipped: no flux context, or a state of another size.");
#endif
    return r;
}

}  // namespace thlm
