#pragma once

// The viscous stage of one steady CPU march iteration: gradients, hoop source and the viscous face
// fluxes into the march's residual and spectral arrays, serial or over the thread slices.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_parallel.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/turbulence/viscous_flux.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <vector>

namespace thlm {

struct EulerMarchState;

// The viscous working arrays of one march, sized once.
struct ViscousMarchArrays {
    bool active = false;
    const std::vector<FlowfieldMeshCell>* cells = nullptr;
    const EulerConnectivity* connectivity = nullptr;
    std::vector<FaceViscGeom> faceViscGeom;
    std::int64_t degenerateFaces = 0;  // interior faces left uncorrected
    std::vector<Vec2> gradUx;
    std::vector<Vec2> gradUr;
    std::vector<Vec2> gradT;
    std::vector<double> eddyViscosity;  // per cell; empty while laminar
    ViscousEddyCoupling coupling = ViscousEddyCoupling::Laminar;
    // The coupled algebraic preview.
    std::vector<double> wallDistances;
    double mixingLengthCap = 0.0;
    std::int64_t couplingFallbacks = 0;  // of the last iteration
};

// Builds the face geometry and counts the interior faces whose centroid distance is degenerate.
void prepareViscousMarchArrays(ViscousMarchArrays& v, const FlowfieldMesh& mesh, const EulerConnectivity& connectivity);

// The velocity and temperature gradients of W, and the coupled algebraic eddy viscosity when on.
void computeViscousMarchGradients(EulerMarchState& m, ViscousMarchArrays& v, EulerFanOut& fan);
// Adds the hoop source and the viscous face fluxes of the current gradients to m.R and m.spec.
void addViscousMarchFluxes(EulerMarchState& m, ViscousMarchArrays& v, EulerFanOut& fan);
// Both of the above, with nothing between them.
void addViscousMarchTerms(EulerMarchState& m, ViscousMarchArrays& v, EulerFanOut& fan);

}  // namespace thlm
