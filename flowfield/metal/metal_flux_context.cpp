#include "flowfield/metal/metal_flux_context.h"

#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_flux.h"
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

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

template <typename T>
bool upload(ClBufferHandle& b, const std::vector<T>& host, QString& error)
{
    return flowfieldMetalMakeBuffer(b, host.size() * sizeof(T), host.empty() ? nullptr : host.data(), error);
}

template <typename From>
std::vector<float> toFloat(const std::vector<From>& v)
{
    return std::vector<float>(v.begin(), v.end());
}

bool makeKernel(ClKernelHandle& k, const char* name, int source, QString& error)
{
    k.k = flowfieldMetalMakeKernel(name, flowfieldMetalKernelSource(source), error);
    return k.k != nullptr;
}

bool bindAll(cl_kernel k, std::initializer_list<const ClBufferHandle*> buffers, QString& error)
{
    cl_uint i = 0;
    for (const ClBufferHandle* b : buffers) {
        if (b != nullptr && !flowfieldMetalSetBufferArg(k, i, *b, error))
            return false;
        ++i;
    }
    return true;
}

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
        if (o < 0 || o >= n || nb >= n)
            return false;
    }
    if (c.cellFaceStart.size() != static_cast<std::size_t>(n) + 1 || c.cellFaceStart.front() != 0
        || c.cellFaceStart.back() != static_cast<int>(c.cellFaceList.size()))
        return false;
    for (int e : c.cellFaceList)
        if (e < 0 || e >= c.faceCount)
            return false;
    return true;
}

bool buildBuffers(FlowfieldMetalFluxContext& c, QString& error)
{
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    const std::size_t faces = static_cast<std::size_t>(std::max(c.faceCount, 1));
    auto perFace = [faces](std::vector<float> v) {
        v.resize(std::max(v.size(), faces), 0.0f);
        return v;
    };
    auto perFaceInt = [faces](std::vector<int> v) {
        v.resize(std::max(v.size(), faces), 0);
        return v;
    };
    std::vector<int> list = c.cellFaceList;
    if (list.empty())
        list.push_back(0);
    const EulerSolverSettings& s = c.settings;
    const float bc[8] = {static_cast<float>(s.gamma),
                         static_cast<float>(s.gasConstantJKgK),
                         static_cast<float>(s.chamberTotalPressurePa),
                         static_cast<float>(s.chamberTotalTemperatureK),
                         static_cast<float>(std::isfinite(s.ambientPressurePa) ? s.ambientPressurePa : 0.0),
                         static_cast<float>(std::isfinite(s.ambientTemperatureK) ? s.ambientTemperatureK : 0.0),
                         s.farfieldBc == 0 ? 1.0f : 0.0f,
                         s.characteristicOutlet ? 1.0f : 0.0f};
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
           && flowfieldMetalMakeBuffer(c.muT, 4, nullptr, error)
           && flowfieldMetalMakeBuffer(c.residualPartial,
                                       12 * static_cast<std::size_t>(std::max(c.reductionGroups, 1)), nullptr, error)
           && flowfieldMetalMakeBuffer(c.sstClampCounts, 8, nullptr, error)
           && flowfieldMetalMakeBuffer(c.saClampCounts, 8, nullptr, error);
}

// Binds the fixed arguments of the context's kernels once; only step parameters change later.
bool bindKernels(FlowfieldMetalFluxContext& c, QString& error)
{
    const cl_uint n = static_cast<cl_uint>(c.cellCount);
    return bindAll(c.inviscid.k,
                   {&c.prim, &c.faceOwnerBuf, &c.faceNeighborBuf, &c.faceNxBuf, &c.faceNrBuf, &c.faceAreaBuf,
                    &c.cellFaceStartBuf, &c.cellFaceListBuf, &c.faceLabelBuf, &c.rhs, &c.spec},
                   error)
           && flowfieldMetalSetArg(c.inviscid.k, 11, sizeof n, &n, error)
           && flowfieldMetalSetBufferArg(c.inviscid.k, 12, c.bcParams, error)
           && bindAll(c.explicitUpdate.k, {&c.state, &c.rhs, &c.spec}, error)
           && flowfieldMetalSetArg(c.explicitUpdate.k, 4, sizeof n, &n, error)
           && bindAll(c.physicalUpdate.k, {&c.state, &c.rhs, &c.volume}, error)
           && flowfieldMetalSetArg(c.physicalUpdate.k, 4, sizeof n, &n, error)
           && bindAll(c.consToPrim.k, {&c.state, &c.prim, &c.bcParams}, error)
           && flowfieldMetalSetArg(c.consToPrim.k, 3, sizeof n, &n, error)
           && bindAll(c.addSource.k, {&c.rhs, &c.prim, &c.areaPlanarBuf}, error)
           && flowfieldMetalSetArg(c.addSource.k, 3, sizeof n, &n, error)
           && bindAll(c.reduce.k, {&c.rhs, &c.residualPartial}, error)
           && flowfieldMetalSetArg(c.reduce.k, 2, sizeof n, &n, error);
}

}  // namespace

bool flowfieldMetalEncodeResidentRhs(FlowfieldMetalFluxContext& c)
{
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    return flowfieldMetalEnqueue(c.consToPrim.k, n, c.cellGroup, c.lastError)
           && flowfieldMetalEnqueue(c.inviscid.k, n, c.cellGroup, c.lastError)
           && flowfieldMetalEnqueue(c.addSource.k, n, c.cellGroup, c.lastError);
}

bool flowfieldMetalEncodeResidualReduce(FlowfieldMetalFluxContext& c)
{
    return flowfieldMetalEnqueue(c.reduce.k, static_cast<std::size_t>(c.cellCount), c.reductionGroup, c.lastError);
}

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

int flowfieldMetalReductionGroupCount(int entries, int groupSize)
{
    if (entries <= 0 || groupSize <= 0)
        return 0;
    return (entries + groupSize - 1) / groupSize;
}

FlowfieldMetalFluxContext* flowfieldMetalCreateFluxContext(const EulerConnectivity& connectivity, int cells,
                                                           const EulerSolverSettings& settings, int axialCells,
                                                           int radialCells, int mode, const float* reconDist,
                                                           const float* faceReconT, const float* faceViscousGeometry)
{
    (void)reconDist;
    (void)faceReconT;
    (void)faceViscousGeometry;
#if THLM_HAVE_OPENCL
    if (cells < 1 || !connectivity.valid || !(settings.gamma > 1.0))
        return nullptr;
    if (!flowfieldMetalBackendInfo().available || !flowfieldOpenClRuntime().ready)
        return nullptr;
    const auto model = settings.turbulenceModel;
    const bool sa = model == FlowfieldTurbulenceModel::SpalartAllmaras;
    const bool sst = model == FlowfieldTurbulenceModel::KOmegaSst;
    const bool viscous = settings.viscous || sa || sst;
    const bool secondOrder = settings.accuracy == EulerAccuracy::SecondOrderMuscl;
    // This backend carries the first-order inviscid kernels; the other configurations run on the CPU.
    if (viscous || secondOrder)
        return nullptr;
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
    for (const EulerFace& f : connectivity.faces) {
        if (!(f.length > 0.0))
            continue;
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
        c->faceArea.push_back(f.length * f.rMid);
        c->faceLength.push_back(f.length);
        c->faceRmid.push_back(f.rMid);
    }
    c->faceCount = static_cast<int>(c->faceOwner.size());
    c->cellFaceStart.assign(static_cast<std::size_t>(cells) + 1, 0);
    for (int f = 0; f < c->faceCount; ++f) {
        const int o = c->faceOwner[static_cast<std::size_t>(f)];
        const int nb = c->faceNeighbor[static_cast<std::size_t>(f)];
        if (o < 0 || o >= cells || nb >= cells)
            return nullptr;
        ++c->cellFaceStart[static_cast<std::size_t>(o) + 1];
        if (nb >= 0)
            ++c->cellFaceStart[static_cast<std::size_t>(nb) + 1];
    }
    for (int i = 0; i < cells; ++i)
        c->cellFaceStart[static_cast<std::size_t>(i) + 1] += c->cellFaceStart[static_cast<std::size_t>(i)];
    c->cellFaceList.assign(static_cast<std::size_t>(c->cellFaceStart.back()), 0);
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
    c->cellGroup = flowfieldMetalCellGroup(c->inviscid.k);
    c->reductionGroup = flowfieldMetalReductionGroup(c->reduce.k);
    c->reductionGroups = flowfieldMetalReductionGroupCount(cells, static_cast<int>(c->reductionGroup));
    if (!buildBuffers(*c, error) || !bindKernels(*c, error))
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

void flowfieldMetalDestroyFluxContext(FlowfieldMetalFluxContext* context)
{
    delete context;
}

std::uint64_t flowfieldMetalResidentContextBytes(const FlowfieldMetalFluxContext* context)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr)
        return 0;
    const ClBufferHandle* all[] = {&context->prim, &context->faceOwnerBuf, &context->faceNeighborBuf,
                                   &context->faceNxBuf, &context->faceNrBuf, &context->faceAreaBuf,
                                   &context->cellFaceStartBuf, &context->cellFaceListBuf, &context->faceLabelBuf,
                                   &context->rhs, &context->spec, &context->bcParams, &context->state,
                                   &context->volume, &context->areaPlanarBuf, &context->faceLengthBuf,
                                   &context->faceRmidBuf, &context->cellRadiusBuf, &context->gradUx, &context->gradUr,
                                   &context->gradT, &context->viscParams, &context->muT, &context->residualPartial,
                                   &context->sstClampCounts, &context->saClampCounts};
    std::uint64_t total = 0;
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

bool flowfieldMetalResidentDownloadRhs(FlowfieldMetalFluxContext* context, std::vector<EulerConservedState>& rhs)
{
#if THLM_HAVE_OPENCL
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
    if (context == nullptr || !context->geometryUploaded)
        return false;
    return flowfieldMetalEncodeResidentRhs(*context) && flowfieldMetalFinish(context->lastError);
#else
    (void)context;
    return false;
#endif
}

bool flowfieldMetalResidentUpdate(FlowfieldMetalFluxContext* context, double cflEff)
{
#if THLM_HAVE_OPENCL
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

bool flowfieldMetalResidentMarchBatch(FlowfieldMetalFluxContext* context, double cfl, int iterations,
                                      double& densitySum, double& momentumSum, double& energySum, double* nuTildeSum)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || iterations < 1 || !context->geometryUploaded || context->reductionGroups < 1
        || !std::isfinite(cfl) || !(cfl > 0.0))
        return false;
    FlowfieldMetalFluxContext& c = *context;
    const float cflEff = static_cast<float>(cfl);
    if (!flowfieldMetalSetArg(c.explicitUpdate.k, 3, sizeof cflEff, &cflEff, c.lastError))
        return false;
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    for (int step = 0; step < iterations; ++step) {
        if (!flowfieldMetalEncodeResidentRhs(c))
            return false;
        // The residual of the last step is taken at its state before the update.
        if (step == iterations - 1 && !flowfieldMetalEncodeResidualReduce(c))
            return false;
        if (!flowfieldMetalEnqueue(c.explicitUpdate.k, n, c.cellGroup, c.lastError))
            return false;
    }
    double d = 0.0, m = 0.0, e = 0.0;
    if (!flowfieldMetalFinishReduction(c, d, m, e) || !flowfieldMetalFinish(c.lastError))
        return false;
    densitySum = d;
    momentumSum = m;
    energySum = e;
    if (nuTildeSum != nullptr)
        *nuTildeSum = 0.0;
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

FlowfieldMetalFluxStepResult flowfieldMetalFluxContextStep(FlowfieldMetalFluxContext* context,
                                                           const std::vector<EulerConservedState>& u, bool compare,
                                                           const std::vector<double>& nuTilde,
                                                           const std::vector<double>& second)
{
    (void)nuTilde;
    (void)second;
    FlowfieldMetalFluxStepResult r;
#if THLM_HAVE_OPENCL
    if (context == nullptr || u.size() != static_cast<std::size_t>(context->cellCount)) {
        r.message = QStringLiteral("Flux context step skipped: null context or size mismatch.");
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
        reference.assign(n, EulerConservedState{0.0, 0.0, 0.0, 0.0});
        referenceSpec.assign(n, 0.0);
        for (int f = 0; f < c.faceCount; ++f) {
            const std::size_t fi = static_cast<std::size_t>(f);
            const std::size_t o = static_cast<std::size_t>(c.faceOwner[fi]);
            const int nb = c.faceNeighbor[fi];
            const double nx = c.faceNx[fi], nr = c.faceNr[fi], a = c.faceArea[fi];
            EulerFlux flux;
            if (nb >= 0) {
                flux = eulerHllFlux(w[o], w[static_cast<std::size_t>(nb)], nx, nr, c.gamma);
            } else {
                const EulerPrimitiveState ghost =
                    eulerBoundaryGhost(static_cast<FlowfieldBoundaryLabel>(c.faceLabel[fi]), w[o], nx, nr, c.settings);
                flux = eulerHllFlux(w[o], ghost, nx, nr, c.gamma);
            }
            reference[o].rho -= a * flux[0];
            reference[o].rhoUx -= a * flux[1];
            reference[o].rhoUr -= a * flux[2];
            reference[o].rhoE -= a * flux[3];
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
        r.cpuMs = msSince(t0);
        r.residual = reference;
        r.spectralSum = referenceSpec;
    }
    const std::vector<float> prim = primitiveFloats(u, c.gamma);
    const auto g0 = Clock::now();
    if (!flowfieldMetalWriteBuffer(c.prim, prim.size() * sizeof(float), prim.data(), c.lastError)
        || !flowfieldMetalEnqueue(c.inviscid.k, n, c.cellGroup, c.lastError)) {
        r.message = QStringLiteral("Flux context step: command encoder unavailable; CPU reference used.");
        return r;
    }
    std::vector<float> rhs(4 * n), spec(n);
    if (!flowfieldMetalReadBuffer(c.rhs, rhs.size() * sizeof(float), rhs.data(), c.lastError)
        || !flowfieldMetalReadBuffer(c.spec, spec.size() * sizeof(float), spec.data(), c.lastError)) {
        r.message = QStringLiteral("Flux context step: command failed; CPU reference used.");
        return r;
    }
    r.gpuMs = msSince(g0);
    std::vector<EulerConservedState> gpu(n);
    for (std::size_t i = 0; i < n; ++i)
        gpu[i] = {rhs[4 * i], rhs[4 * i + 1], rhs[4 * i + 2], rhs[4 * i + 3]};
    if (compare) {
        double sq = 0.0;
        for (int q = 0; q < 4; ++q) {
            auto comp = [q](const EulerConservedState& s) {
                return q == 0 ? s.rho : q == 1 ? s.rhoUx : q == 2 ? s.rhoUr : s.rhoE;
            };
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
        r.rmsRelError = std::sqrt(sq / std::max(4.0 * static_cast<double>(n), 1.0));
    }
    r.residual = std::move(gpu);
    r.spectralSum.assign(spec.begin(), spec.end());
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

}  // namespace thlm
