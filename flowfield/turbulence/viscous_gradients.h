#pragma once

// Green-Gauss cell gradients for the viscous terms of the axisymmetric equations: the velocity and
// temperature gradients with their wall, axis and thermal face values, the gradient of one scalar
// with face values supplied by the caller, and the correction that replaces the owner-to-neighbour
// component of an averaged face gradient by the two-point difference.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <functional>
#include <vector>

namespace thlm {

// d/dx and d/dr of one field in one cell.
struct Vec2 {
    double x = 0.0;
    double r = 0.0;
};

// Per face: the unit vector from the owner's centroid to the neighbour's and the inverse of that
// distance; all zero on boundary faces and where the distance is not finite or at most 1e-12.
struct FaceViscGeom {
    double ex = 0.0;
    double er = 0.0;
    double invD = 0.0;
};

std::vector<FaceViscGeom> buildFaceViscGeom(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity);

// T = p/(ρR); 0 when ρ or R is not positive.
inline double eulerCellTemperature(const EulerPrimitiveState& w, double gasConstant)
{
    return (w.rho > 0.0 && gasConstant > 0.0) ? w.p / (w.rho * gasConstant) : 0.0;
}

// The wall face temperature: T_w for a fixed-temperature wall with T_w > 0, else the owner's.
inline double viscousWallTemperature(const EulerSolverSettings& settings, double ownerTemperature)
{
    return (settings.wallThermal == 1 && settings.wallTemperatureK > 0.0) ? settings.wallTemperatureK
                                                                           : ownerTemperature;
}

// Fills ∇u_x, ∇u_r and ∇T (one entry per cell, resized here). Only the cell count of `cells` is used.
void greenGaussViscousGradients(const std::vector<FlowfieldMeshCell>& cells, const EulerConnectivity& connectivity,
                                const std::vector<EulerPrimitiveState>& W, const EulerSolverSettings& settings,
                                const std::vector<double>& areaPlanar, double gasConstant,
                                std::vector<Vec2>& gradUx, std::vector<Vec2>& gradUr, std::vector<Vec2>& gradT);

// The gradient of φ; `boundaryValue` gives φ on each boundary face of positive length. Without a
// function the owner's value stands in (a zero-gradient boundary).
void greenGaussScalarGradient(const EulerConnectivity& connectivity, const std::vector<double>& phi,
                              const std::vector<double>& areaPlanar, std::vector<Vec2>& gradient,
                              const std::function<double(const EulerFace&)>& boundaryValue);

// g ← g + ((φ_N − φ_P)·invD − g·e)·e, only when invD > 0.
inline void faceNormalCorrectGradient(double& gx, double& gr, double phiP, double phiN, double invD, double ex,
                                      double er)
{
    if (!(invD > 0.0))
        return;
    const double jump = (phiN - phiP) * invD - (gx * ex + gr * er);
    gx += jump * ex;
    gr += jump * er;
}

}  // namespace thlm
