/*
 * Runs the viscous part of a march iteration on arrays kept between iterations. Preparation comes
 * first, since it stores the mesh pointers and face geometry; then each iteration computes
 * gradients from the current state, and the flux stage reads them. The flux stage adds to the
 * residual and spectral sums and never clears them, so what the march has already gathered there
 * is kept.
 */
#include "flowfield/turbulence/viscous_march.h"

#include "flowfield/turbulence/algebraic_eddy_viscosity.h"
#include "flowfield/euler/euler_march_state.h"

#include <algorithm>

namespace thlm {

// Stores addresses, not copies, of the cells and the connectivity: both must outlive v and stay
// where they are. The coupling fields are left alone, so the eddy-viscosity set-up may run before
// or after.
void prepareViscousMarchArrays(ViscousMarchArrays& v, const FlowfieldMesh& mesh, const EulerConnectivity& connectivity)
{
    v.active = true;
    v.cells = &mesh.cells;
    v.connectivity = &connectivity;
    v.faceViscGeom = buildFaceViscGeom(mesh, connectivity);
    v.degenerateFaces = 0;
    for (std::size_t f = 0; f < connectivity.faces.size(); ++f)
        if (connectivity.faces[f].neighbor >= 0 && !(v.faceViscGeom[f].invD > 0.0))
            ++v.degenerateFaces;
    const std::size_t n = mesh.cells.size();
    v.gradUx.assign(n, Vec2{});
    v.gradUr.assign(n, Vec2{});
    v.gradT.assign(n, Vec2{});
}

void computeViscousMarchGradients(EulerMarchState& m, ViscousMarchArrays& v, EulerFanOut& fan)
{
    const double R = m.settings.gasConstantJKgK;
    // Serial by design: the gradient scatter writes two cells per face.
    greenGaussViscousGradients(*v.cells, *v.connectivity, m.W, m.settings, m.areaPlanar, R, v.gradUx, v.gradUr,
                               v.gradT);
    if (v.coupling == ViscousEddyCoupling::Algebraic) {
        // The mixing-length model needs the velocity gradients just computed, so this cannot move
        // ahead of them.
        const AlgebraicEddyInputs eddy{&m.W, &v.gradUx, &v.gradUr, &v.wallDistances, &m.cellRadius,
                                       &m.settings.transport, R, v.mixingLengthCap};
        v.couplingFallbacks = algebraicEddyViscosity(eddy, v.eddyViscosity, fan);
    }
}

void addViscousMarchFluxes(EulerMarchState& m, ViscousMarchArrays& v, EulerFanOut& fan)
{
    const double R = m.settings.gasConstantJKgK;
    ViscousFluxInputs in;
    in.faces = &v.connectivity->faces;
    in.W = &m.W;
    in.gradUx = &v.gradUx;
    in.gradUr = &v.gradUr;
    in.gradT = &v.gradT;
    in.faceViscGeom = &v.faceViscGeom;
    in.cellVolume = &m.cellVolume;
    in.eddyViscosity = &v.eddyViscosity;
    in.settings = &m.settings;
    in.gasConstant = R;
    in.gamma = m.gamma;
    in.coupling = v.coupling;

    // The hoop source touches only the cell itself, so the workers can write straight into m.R
    // without slices.
    fan.parallelForCells(m.cells, [&](int, int first, int last) {
        addViscousHoopSource(in, m.areaPlanar, m.cellRadius, first, last, m.R.data());
    });

    const int faceCount = static_cast<int>(in.faces->size());
    if (!m.sliced) {
        for (int f = 0; f < faceCount; ++f)
            accumulateViscousFaceFlux(in, f, m.R.data(), m.spec.data());
        return;
    }
    const std::size_t N = static_cast<std::size_t>(m.cells);
    fan.parallelForCells(m.threads * m.cells, [&](int, int first, int last) {
        // The slices are reused, so old contents must be cleared or they would be added again in
        // the merge below.
        std::fill(m.sliceR.begin() + first, m.sliceR.begin() + last, EulerResidual4{});
        std::fill(m.sliceSpec.begin() + first, m.sliceSpec.begin() + last, 0.0);
    });
    fan.parallelForCells(faceCount, [&](int k, int first, int last) {
        // Slice k starts at k·N: with N = 1000, cell 5 of slice 2 is entry 2005. Two workers
        // sharing a cell thus write to different entries.
        const std::size_t base = static_cast<std::size_t>(k) * N;
        for (int f = first; f < last; ++f)
            accumulateViscousFaceFlux(in, f, m.sliceR.data() + base, m.sliceSpec.data() + base);
    });
    const int T = m.threads;
    fan.parallelForCells(m.cells, [&](int, int first, int last) {
        for (int c = first; c < last; ++c) {
            EulerResidual4& r = m.R[static_cast<std::size_t>(c)];
            double s = 0.0;
            for (int k = 0; k < T; ++k) {
                const std::size_t idx = static_cast<std::size_t>(k) * N + static_cast<std::size_t>(c);
                // Viscous stress and heat conduction move no mass, so only momentum and energy are
                // merged.
                r.mx += m.sliceR[idx].mx;
                r.mr += m.sliceR[idx].mr;
                r.e += m.sliceR[idx].e;
                s += m.sliceSpec[idx];
            }
            m.spec[static_cast<std::size_t>(c)] += s;
        }
    });
}

}  // namespace thlm
