#pragma once

// A small steady solver for the inviscid axisymmetric Euler equations on a structured or
// unstructured FlowfieldMesh: implicit LU-SGS pseudo-time marching with exact 4x4 diagonal blocks,
// MUSCL reconstruction under the Venkatakrishnan limiter and the HLLC flux. It knows nothing of
// motors or vehicles: the caller maps mesh labels to boundary kinds and gives the gas, the wall
// injection and the free stream.
//
// Areas, volumes and fluxes are per radian of azimuth; totals over the revolution carry 2π.

#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace thlm::axisym {

// Conserved ρ, ρu_x, ρu_r, ρE; or primitive ρ, u_x, u_r, p where a function says so.
using State = std::array<double, 4>;

enum class Boundary : int {
    None = 0,       // interior face
    Axis = 1,
    Wall = 2,       // slip wall
    Injection = 3,  // wall through which gas enters at the conditions' mass flux and temperature
    Outlet = 4,     // outflow from the cell, counted in the outlet mass flow
    Farfield = 5,   // Riemann flux against the free stream
};

struct Face {
    int owner = 0;
    int neighbour = -1;  // -1 on a boundary face
    double nx = 0.0;     // unit normal pointing away from the owner
    double nr = 0.0;
    double x = 0.0;  // midpoint
    double r = 0.0;
    double length = 0.0;  // meridional
    double area = 0.0;    // r · length
    Boundary boundary = Boundary::None;
};

struct Geometry {
    bool valid = false;
    QString message;
    std::vector<Face> faces;
    // Per cell: (face index, +1 where the cell owns the face, -1 where it is the neighbour).
    std::vector<std::vector<std::pair<int, double>>> cellFaces;
    std::vector<double> cellArea;  // planar meridional area
    std::vector<double> cellX;
    std::vector<double> cellR;
    double axialExtent = 1e-12;
};

struct Conditions {
    double gamma = 1.4;
    double gasConstant = 287.0;
    double injectionMassFlux = 0.0;     // kg/(m²·s) through Injection faces
    double injectionTemperature = 0.0;  // total temperature of the injected gas, K
    State farfield{0.0, 0.0, 0.0, 0.0};  // primitive ρ, u_x, u_r, p
};

struct MarchSettings {
    int maxIterations = 20000;
    double tolerance = 1e-6;
    double maxCfl = 20.0;
    std::function<bool(int, double)> progress;  // (iteration, update); false stops
    double freezeLimiterBelow = 0.0;            // 0 or less: never freeze
};

struct MarchResult {
    bool ok = true;
    bool converged = false;
    int iterations = 0;
    double update = 0.0;
    double outletMassFlow = 0.0;  // kg/s over the revolution
    bool stopped = false;
    int limiterFrozenAt = -1;
    double updateAtFreeze = 0.0;
    QString message;
};

// No guard against ρ = 0.
State toPrimitive(const State& conserved, double gamma);
State toConserved(const State& primitive, double gamma);

using BoundaryMapping = std::function<Boundary(FlowfieldBoundaryLabel, const Face&)>;

// Called once per boundary face, in face order, with every other field of the face filled.
Geometry buildGeometry(const FlowfieldMesh& mesh, const BoundaryMapping& boundaryOf);

// Marches `state` (one conserved state per cell) in place. `accept(update, outletMassFlow)`, when
// set, is a further condition for convergence. A state of the wrong size is refused untouched.
MarchResult march(const Geometry& geometry, const Conditions& conditions, const MarchSettings& settings,
                  std::vector<State>& state, const std::function<bool(double, double)>& accept);

} // namespace thlm::axisym
