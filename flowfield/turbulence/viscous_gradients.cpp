/*
 * Sums face value times face vector around each cell and divides by the planar cell area to get
 * Green-Gauss gradients, and precomputes the centroid directions that correct averaged face
 * gradients. Both gradient routines clear their output, scatter each face of positive length to
 * its owner and, with opposite sign, to its neighbour, then scale the cells. The face radius does
 * not enter, so the results are plain x and r derivatives and hoop terms are left to the code that
 * uses them.
 */
#include "flowfield/turbulence/viscous_gradients.h"

#include <algorithm>
#include <cmath>

namespace thlm {

// The result is indexed like connectivity.faces, so it has to be rebuilt whenever the mesh or the
// face list changes. An entry left at zero has invD = 0, which faceNormalCorrectGradient takes as
// no correction.
std::vector<FaceViscGeom> buildFaceViscGeom(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity)
{
    std::vector<FaceViscGeom> geom(connectivity.faces.size());
    const int cellCount = static_cast<int>(mesh.cells.size());
    for (std::size_t f = 0; f < connectivity.faces.size(); ++f) {
        const EulerFace& face = connectivity.faces[f];
        if (face.neighbor < 0 || face.owner < 0 || face.owner >= cellCount || face.neighbor >= cellCount)
            continue;
        const FlowfieldMeshCell& p = mesh.cells[face.owner];
        const FlowfieldMeshCell& n = mesh.cells[face.neighbor];
        const double dx = n.x - p.x;
        const double dr = n.r - p.r;
        const double d = std::hypot(dx, dr);
        if (!std::isfinite(d) || d <= 1e-12)
            continue;
        // For dx = 3 and dr = 4 the distance is 5, giving e = (0.6, 0.8) and invD = 0.2.
        geom[f] = {dx / d, dr / d, 1.0 / d};
    }
    return geom;
}

void greenGaussViscousGradients(const std::vector<FlowfieldMeshCell>& cells, const EulerConnectivity& connectivity,
                                const std::vector<EulerPrimitiveState>& W, const EulerSolverSettings& settings,
                                const std::vector<double>& areaPlanar, double gasConstant,
                                std::vector<Vec2>& gradUx, std::vector<Vec2>& gradUr, std::vector<Vec2>& gradT)
{
    const std::size_t n = cells.size();
    gradUx.assign(n, Vec2{});
    gradUr.assign(n, Vec2{});
    gradT.assign(n, Vec2{});
    for (const EulerFace& face : connectivity.faces) {
        if (!(face.length > 0.0))
            continue;
        const EulerPrimitiveState& wp = W[face.owner];
        const double tP = eulerCellTemperature(wp, gasConstant);
        double ux = wp.ux;
        double ur = wp.ur;
        double t = tP;
        if (face.neighbor >= 0) {
            const EulerPrimitiveState& wn = W[face.neighbor];
            ux = 0.5 * (wp.ux + wn.ux);
            ur = 0.5 * (wp.ur + wn.ur);
            t = 0.5 * (tP + eulerCellTemperature(wn, gasConstant));
        } else if (face.label == FlowfieldBoundaryLabel::Wall) {
            // No slip: the gas velocity is zero on the wall face, which is what gives the wall
            // cell its shear.
            ux = 0.0;
            ur = 0.0;
            t = viscousWallTemperature(settings, tP);
        } else if (face.label == FlowfieldBoundaryLabel::Axis) {
            // Nothing crosses the axis, so the radial velocity vanishes there; u_x and T keep the
            // owner's value, as they do on open boundaries.
            ur = 0.0;
        }
        const double sx = face.nx * face.length;
        const double sr = face.nr * face.length;
        gradUx[face.owner].x += ux * sx;
        gradUx[face.owner].r += ux * sr;
        gradUr[face.owner].x += ur * sx;
        gradUr[face.owner].r += ur * sr;
        gradT[face.owner].x += t * sx;
        gradT[face.owner].r += t * sr;
        if (face.neighbor >= 0) {
            // The normal points out of the owner and so into the neighbour, hence the minus sign.
            gradUx[face.neighbor].x -= ux * sx;
            gradUx[face.neighbor].r -= ux * sr;
            gradUr[face.neighbor].x -= ur * sx;
            gradUr[face.neighbor].r -= ur * sr;
            gradT[face.neighbor].x -= t * sx;
            gradT[face.neighbor].r -= t * sr;
        }
    }
    for (std::size_t c = 0; c < n; ++c) {
        // The floor keeps a zero planar area from dividing by zero.
        const double inv = 1.0 / std::max(areaPlanar[c], 1e-30);
        gradUx[c].x *= inv;
        gradUx[c].r *= inv;
        gradUr[c].x *= inv;
        gradUr[c].r *= inv;
        gradT[c].x *= inv;
        gradT[c].r *= inv;
    }
}

void greenGaussScalarGradient(const EulerConnectivity& connectivity, const std::vector<double>& phi,
                              const std::vector<double>& areaPlanar, std::vector<Vec2>& gradient,
                              const std::function<double(const EulerFace&)>& boundaryValue)
{
    gradient.assign(phi.size(), Vec2{});
    for (const EulerFace& face : connectivity.faces) {
        if (!(face.length > 0.0))
            continue;
        // Take a unit square cell with φ = 2 between x neighbours holding 1 and 3: the face values
        // are 1.5 and 2.5, and 2.5·1 − 1.5·1 over area 1 gives dφ/dx = 1.
        double value = phi[face.owner];
        if (face.neighbor >= 0)
            value = 0.5 * (phi[face.owner] + phi[face.neighbor]);
        else if (boundaryValue)
            value = boundaryValue(face);
        const double sx = face.nx * face.length * value;
        const double sr = face.nr * face.length * value;
        gradient[face.owner].x += sx;
        gradient[face.owner].r += sr;
        if (face.neighbor >= 0) {
            gradient[face.neighbor].x -= sx;
            gradient[face.neighbor].r -= sr;
        }
    }
    for (std::size_t c = 0; c < gradient.size(); ++c) {
        const double inv = 1.0 / std::max(areaPlanar[c], 1e-30);
        gradient[c].x *= inv;
        gradient[c].r *= inv;
    }
}

}  // namespace thlm
