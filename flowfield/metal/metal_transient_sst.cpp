#include "flowfield/metal/metal_transient_sst.h"

#include "flowfield/metal/metal_flux_context_state.h"
#include "flowfield/metal/metal_kernel_sources.h"

#include <cmath>

namespace thlm {

#if THLM_HAVE_OPENCL
namespace {

constexpr int kSstSource = 14;
constexpr cl_uint kDtArgument = 13;

bool timeAccurateSst(const FlowfieldMetalFluxContext* c)
{
    return c != nullptr && c->kOmegaSst && c->transient && c->sstTransientUpdate.k != nullptr
           && c->sstK.m != nullptr && c->sstOmega.m != nullptr;
}

}  // namespace

bool flowfieldMetalPrepareSstTransient(FlowfieldMetalFluxContext& c, QString& error)
{
    c.sstTransientUpdate.k = flowfieldMetalMakeKernel("sst_transient_update", flowfieldMetalKernelSource(kSstSource), error);
    if (c.sstTransientUpdate.k == nullptr)
        return false;
    c.sstTransientGroup = flowfieldMetalCellGroup(c.sstTransientUpdate.k);
    // The primitive buffer still holds the state the flux was formed from; the state buffer holds
    // the mean flow after its update.
    return flowfieldMetalSetBufferArgs(c.sstTransientUpdate.k,
                                       {&c.sstK, &c.sstOmega, &c.sstKRhs, &c.sstOmegaRhs, &c.sstF1, &c.prim, &c.state,
                                        &c.volume, &c.wallDistanceBuf, &c.faceNeighborBuf, &c.cellFaceStartBuf,
                                        &c.cellFaceListBuf, &c.faceLabelBuf, nullptr, &c.viscParams,
                                        &c.sstClampCounts},
                                       error);
}

bool flowfieldMetalEncodeSstTransientRhs(FlowfieldMetalFluxContext& c)
{
    if (!c.sstKUploaded || !c.sstOmegaUploaded || !c.wallDistanceUploaded) {
        c.lastError = QStringLiteral("the k-omega SST fields are not on the device");
        return false;
    }
    return flowfieldMetalEnqueue(c.sstRhs.k, static_cast<std::size_t>(c.cellCount), c.cellGroup, c.lastError);
}
#endif

bool flowfieldMetalResidentTransientSstUpdate(FlowfieldMetalFluxContext* context, double dt)
{
#if THLM_HAVE_OPENCL
    if (!timeAccurateSst(context) || !context->volumeUploaded || !std::isfinite(dt) || !(dt > 0.0))
        return false;
    FlowfieldMetalFluxContext& c = *context;
    const float step = static_cast<float>(dt);
    if (!(step > 0.0f) || !std::isfinite(step))  // a dt beyond single precision
        return false;
    return flowfieldMetalSetArg(c.sstTransientUpdate.k, kDtArgument, sizeof step, &step, c.lastError)
           && flowfieldMetalEnqueue(c.sstTransientUpdate.k, static_cast<std::size_t>(c.cellCount), c.sstTransientGroup,
                                    c.lastError)
           && flowfieldMetalFinish(c.lastError) && flowfieldMetalDrainSstClamps(c);
#else
    (void)context;
    (void)dt;
    return false;
#endif
}

}  // namespace thlm
