#pragma once

// The small k-omega SST case of the time-accurate device tests: the walled channel of the SA cases
// (8 × 4 cells, a sheared stream, air) with k and ω seeded as the march seeds them and then varied
// across the channel, so that production, destruction, cross diffusion, diffusion, convection and
// the blending are all active from the first step, and the wall cells take the near-wall ω.

#include "tests/flowfield/metal/transient_sa_cases.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/transient/transient_initial_state.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace thlm::test {

inline EulerSolverSettings sstChannelSettings(EulerExecutionBackend backend)
{
    EulerSolverSettings s = saChannelSettings(backend);
    s.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    return s;
}

struct SstChannel {
    FlowfieldMesh mesh = SaChannel(EulerExecutionBackend::SerialCpu).mesh;
    EulerSolverSettings settings;
    explicit SstChannel(EulerExecutionBackend backend) : settings(sstChannelSettings(backend))
    {
        settings.initialState = SaChannel(backend).settings.initialState;
    }

    // The march's seeds, varied by up to ±40 % across the cells so that ∇k·∇ω is not zero.
    void seeds(std::vector<double>& k, std::vector<double>& omega) const
    {
        k.clear();
        omega.clear();
        for (std::size_t i = 0; i < mesh.cells.size(); ++i) {
            const FlowfieldMeshCell& c = mesh.cells[i];
            const EulerPrimitiveState w = conservedToPrimitive(settings.initialState[i], settings.gamma);
            const double mu = settings.transport.viscosity(eulerTemperature(w, settings.gasConstantJKgK));
            const double ki = std::max(transientSstSeedK(w), 1e-2) * (1.0 + 0.4 * std::sin(60.0 * c.x + 90.0 * c.r));
            k.push_back(ki);
            omega.push_back(transientSstSeedOmega(w.rho, ki, mu) * (1.0 + 0.4 * std::cos(80.0 * c.x - 70.0 * c.r)));
        }
    }
};

// The cells with a wall face, as the march marks them.
inline std::vector<std::uint8_t> wallCells(const EulerConnectivity& conn, std::size_t cells)
{
    std::vector<std::uint8_t> mask(cells, 0);
    for (const EulerFace& f : conn.faces)
        if (f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Wall && f.owner >= 0)
            mask[static_cast<std::size_t>(f.owner)] = 1;
    return mask;
}

}  // namespace thlm::test
