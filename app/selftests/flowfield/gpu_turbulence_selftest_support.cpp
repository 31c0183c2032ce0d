#include "app/selftests/flowfield/gpu_turbulence_selftest_support.h"

#include "flowfield/turbulence/viscous_transport.h"

#include <algorithm>
#include <cmath>

namespace thlm {

EulerSolverSettings gpuTurbulenceMarchSettings(const FlowfieldStudyCase& study, FlowfieldTurbulenceModel model,
                                               EulerExecutionBackend backend, int iterations)
{
    EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
    s.transport = buildViscousTransportModel(study.result, 0.66);
    s.viscous = true;
    s.turbulenceModel = model;
    s.adaptiveCfl = false;
    s.cfl = 0.5;
    s.startCfl = 0.0;
    s.cflRampIterations = 0;
    s.maxIterations = iterations;
    s.tolerance = 1e-12;
    s.backend = backend;
    return s;
}

std::vector<double> primitiveField(const EulerSolverResult& r, int which)
{
    std::vector<double> v;
    v.reserve(r.cellStates.size());
    for (const EulerConservedState& u : r.cellStates) {
        const EulerPrimitiveState w = conservedToPrimitive(u, r.gamma);
        v.push_back(which == 0 ? w.rho : which == 1 ? w.ux : which == 2 ? w.ur : w.p);
    }
    return v;
}

double fieldMaxRelative(const std::vector<double>& gpu, const std::vector<double>& cpu)
{
    if (gpu.size() != cpu.size() || cpu.empty())
        return 1.0;
    double worst = 0.0, scale = 0.0;
    for (std::size_t i = 0; i < cpu.size(); ++i) {
        worst = std::max(worst, std::isfinite(gpu[i]) ? std::fabs(gpu[i] - cpu[i]) : 1e300);
        scale = std::max(scale, std::fabs(cpu[i]));
    }
    return worst / std::max(scale, 1e-30);
}

double fieldRms(const std::vector<double>& gpu, const std::vector<double>& cpu)
{
    if (gpu.size() != cpu.size() || cpu.empty())
        return 1.0;
    double scale = 1e-300;
    for (double c : cpu)
        scale = std::max(scale, std::fabs(c));
    double sum = 0.0;
    for (std::size_t i = 0; i < cpu.size(); ++i) {
        const double d = (gpu[i] - cpu[i]) / scale;
        sum += std::isfinite(d) ? d * d : 1.0;
    }
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(cpu.size(), 1)));
}

bool fieldsComparable(const EulerSolverResult& gpu, const EulerSolverResult& cpu, std::size_t cells)
{
    if (!gpu.valid || !cpu.valid || gpu.cellStates.size() != cells || cpu.cellStates.size() != cells)
        return false;
    if (gpu.sstRan || cpu.sstRan)
        return gpu.kField.size() == cells && cpu.kField.size() == cells && gpu.omegaField.size() == cells
               && cpu.omegaField.size() == cells && gpu.eddyViscosityField.size() == cells
               && cpu.eddyViscosityField.size() == cells;
    return true;
}

}  // namespace thlm
