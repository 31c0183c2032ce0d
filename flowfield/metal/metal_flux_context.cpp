#include "flowfield/metal/metal_flux_context.h"

#include "flowfield/euler/metal_device_info.h"

namespace thlm {

// Never defined beyond its name: a build without a Metal framework creates no context.
struct FlowfieldMetalFluxContext {
};

FlowfieldMetalFluxContext* flowfieldMetalCreateFluxContext(const EulerConnectivity&, int, const EulerSolverSettings&, int,
                                                           int, int, const float*, const float*, const float*)
{
    return nullptr;
}

void flowfieldMetalDestroyFluxContext(FlowfieldMetalFluxContext* context)
{
    delete context;
}

std::uint64_t flowfieldMetalResidentContextBytes(const FlowfieldMetalFluxContext*)
{
    return 0;
}

bool flowfieldMetalResidentSetAreaPlanar(FlowfieldMetalFluxContext*, const std::vector<double>&,
                                         const std::vector<double>&)
{
    return false;  // no context exists without a device
}

bool flowfieldMetalResidentUploadU(FlowfieldMetalFluxContext*, const std::vector<EulerConservedState>&)
{
    return false;  // no context exists without a device
}

bool flowfieldMetalResidentDownloadU(FlowfieldMetalFluxContext*, std::vector<EulerConservedState>&)
{
    return false;  // no context exists without a device
}

bool flowfieldMetalResidentMarchBatch(FlowfieldMetalFluxContext*, double, int, double&, double&, double&,
                                      double*)
{
    return false;  // no context exists without a device
}

FlowfieldMetalFluxStepResult flowfieldMetalFluxContextStep(FlowfieldMetalFluxContext* context,
                                                           const std::vector<EulerConservedState>&, bool,
                                                           const std::vector<double>&, const std::vector<double>&)
{
    FlowfieldMetalFluxStepResult r;
    if (context == nullptr)
        r.message = QStringLiteral("Flux context step skipped: null context or size mismatch.");
    return r;
}

}  // namespace thlm
