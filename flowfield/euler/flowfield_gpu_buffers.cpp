/*
 * Copies the mesh, the connectivity and the cell states into flat arrays, and checks such a set of
 * arrays against the same sources. The builder refuses unusable input, then appends cell and face
 * values in source order, so an index means the same cell or face on both sides. The validator
 * needs buffers marked valid and the very inputs they were built from, since it compares conserved
 * values exactly and recomputes the primitives with the gamma it is given. Neither function
 * changes its inputs or starts any device work.
 */
#include "flowfield/euler/flowfield_gpu_buffers.h"

#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>

namespace thlm {

FlowfieldGpuBuffers buildFlowfieldGpuBuffers(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                             const std::vector<EulerCellState>& cells, double gamma)
{
    FlowfieldGpuBuffers b;
    const size_t n = mesh.cells.size();
    // Written as a negated comparison so that a NaN gamma is refused along with values of 1 or
    // less. The early return leaves valid false, which the validator tests first.
    if (n == 0 || cells.size() != n || !(gamma > 1.0) || !connectivity.valid) {
        b.message = QStringLiteral("GPU buffers not built: invalid mesh/cells/connectivity or gamma.");
        return b;
    }
    b.cellCount = static_cast<int>(n);
    // Each pass appends one value to every cell array, so all of them end with n entries and share
    // the index c. A new cell quantity must be appended here unconditionally to keep that.
    for (size_t c = 0; c < n; ++c) {
        const EulerConservedState& u = cells[c];
        const EulerPrimitiveState w = conservedToPrimitive(u, gamma);
        b.rho.push_back(u.rho);
        b.rhoUx.push_back(u.rhoUx);
        b.rhoUr.push_back(u.rhoUr);
        b.rhoE.push_back(u.rhoE);
        b.ux.push_back(w.ux);
        b.ur.push_back(w.ur);
        b.p.push_back(w.p);
        b.areaPlanar.push_back(mesh.cells[c].area);
        // Planar area times radius is the volume swept per radian, with no factor of 2 pi: area
        // 2e-6 at r = 0.5 gives 1e-6. The floor keeps a cell of zero area or radius from storing a
        // zero volume.
        b.volume.push_back(std::max(mesh.cells[c].area * mesh.cells[c].r, 1e-30));
    }
    for (const EulerFace& f : connectivity.faces) {
        b.faceOwner.push_back(f.owner);
        b.faceNeighbor.push_back(f.neighbor);
        b.faceNx.push_back(f.nx);
        b.faceNr.push_back(f.nr);
        b.faceLength.push_back(f.length);
        b.faceRmid.push_back(f.rMid);
        // Per radian again, matching the cell volumes. A face lying on the axis has rMid = 0 and
        // so area 0, which the validator accepts.
        b.faceArea.push_back(f.rMid * f.length);
        b.faceLabel.push_back(static_cast<int>(f.label));
        // A negative neighbour marks a boundary face, so the two counters add up to the face
        // count.
        if (f.neighbor >= 0)
            ++b.interiorFaceCount;
        else
            ++b.boundaryFaceCount;
    }
    b.faceCount = static_cast<int>(connectivity.faces.size());
    // The result arrays are sized here although nothing is computed into them; the validator
    // counts a missing or short one as a size failure.
    for (auto* v : {&b.rhsRho, &b.rhsMomX, &b.rhsMomR, &b.rhsEnergy, &b.spectralSum})
        v->assign(n, 0.0);
    b.valid = true;
    b.message = QStringLiteral("GPU buffers prepared: %1 cells, %2 faces (%3 interior, %4 boundary). Layout only — solver "
                               "still runs on CPU.")
                    .arg(b.cellCount)
                    .arg(b.faceCount)
                    .arg(b.interiorFaceCount)
                    .arg(b.boundaryFaceCount);
    return b;
}

// Runs the checks in dependency order, sizes first, and collects them as separate flags, so a
// failure message shows which groups failed. Only buffers that were never built return early.
FlowfieldGpuBufferValidation validateFlowfieldGpuBuffers(const FlowfieldGpuBuffers& b, const FlowfieldMesh& mesh,
                                                         const EulerConnectivity& connectivity,
                                                         const std::vector<EulerCellState>& cells, double gamma)
{
    FlowfieldGpuBufferValidation v;
    if (!b.valid) {
        v.message = QStringLiteral("GPU buffer validation skipped: buffers were not built.");
        return v;
    }
    const size_t n = static_cast<size_t>(b.cellCount);
    const size_t f = static_cast<size_t>(b.faceCount);
    v.sizesOk = b.cellCount == static_cast<int>(mesh.cells.size()) && b.cellCount == static_cast<int>(cells.size())
                && b.faceCount == static_cast<int>(connectivity.faces.size());
    // Iterates over pointers so that the arrays are not copied into the list.
    for (const std::vector<double>* a : {&b.rho, &b.ux, &b.ur, &b.p, &b.rhoUx, &b.rhoUr, &b.rhoE, &b.areaPlanar, &b.volume,
                                         &b.rhsRho, &b.rhsMomX, &b.rhsMomR, &b.rhsEnergy, &b.spectralSum})
        v.sizesOk = v.sizesOk && a->size() == n;
    for (const std::vector<double>* a : {&b.faceNx, &b.faceNr, &b.faceLength, &b.faceRmid, &b.faceArea})
        v.sizesOk = v.sizesOk && a->size() == f;
    v.sizesOk = v.sizesOk && b.faceOwner.size() == f && b.faceNeighbor.size() == f && b.faceLabel.size() == f;
    // The loops below index the arrays by cell and face count without bounds checks, so they run
    // only when every size agrees.
    if (!v.sizesOk) {
        v.normalsOk = v.areasOk = true;
    } else {
        v.indicesOk = true;
        for (size_t k = 0; k < f; ++k) {
            const int o = b.faceOwner[k];
            const int nb = b.faceNeighbor[k];
            // The owner must be a real cell; the neighbour may also be -1 for a boundary face.
            // With 10 cells, owners 0 to 9 and neighbours -1 to 9 pass.
            if (o < 0 || o >= b.cellCount || nb < -1 || nb >= b.cellCount)
                v.indicesOk = false;
        }
        v.normalsOk = true;
        for (size_t k = 0; k < f; ++k) {
            const double nx = b.faceNx[k];
            const double nr = b.faceNr[k];
            const double len = std::hypot(nx, nr);
            // A normal must have unit length within 1e-6, or be practically zero as for a
            // degenerate face. (0.6, 0.8) passes with length 1, while (0.5, 0.5) fails with about
            // 0.707.
            if (!std::isfinite(nx) || !std::isfinite(nr) || !(len <= 1e-9 || std::fabs(len - 1.0) <= 1e-6))
                v.normalsOk = false;
        }
        v.areasOk = true;
        auto nonNegativeFinite = [](double a) { return std::isfinite(a) && a >= 0.0; };
        for (double a : b.faceArea)
            v.areasOk = v.areasOk && nonNegativeFinite(a);
        for (double a : b.areaPlanar)
            v.areasOk = v.areasOk && nonNegativeFinite(a);
        for (double a : b.volume)
            v.areasOk = v.areasOk && positiveFinite(a);
        // Gamma is tested again because it is this call's own argument, not a value stored in the
        // buffers. When it is unusable the loop is skipped and the flag stays false.
        v.reconstructionOk = gamma > 1.0 && n > 0;
        for (size_t c = 0; c < n && gamma > 1.0; ++c) {
            const EulerCellState& u = cells[c];
            const double e = std::max({std::fabs(b.rho[c] - u.rho), std::fabs(b.rhoUx[c] - u.rhoUx),
                                       std::fabs(b.rhoUr[c] - u.rhoUr), std::fabs(b.rhoE[c] - u.rhoE)});
            // The builder stores the conserved values unchanged, so no tolerance is allowed here.
            // The negated form also fails when e is NaN.
            if (!(e == 0.0))
                v.reconstructionOk = false;
            // A NaN difference counts as 0 in the reported maximum only; the flag has already been
            // cleared for it.
            v.maxReconstructionError = std::max(v.maxReconstructionError, std::isnan(e) ? 0.0 : e);
            const EulerPrimitiveState w = conservedToPrimitive(u, gamma);
            // Primitives are recomputed, so they get a relative tolerance of 1e-9 with an absolute
            // floor near zero. A pressure of 101325 may differ by about 1e-4, a velocity of 0 by
            // 1e-9. A NaN on either side fails the negated comparison.
            if (!(std::fabs(b.ux[c] - w.ux) <= (std::fabs(w.ux) + 1.0) * 1e-9)
                || !(std::fabs(b.ur[c] - w.ur) <= (std::fabs(w.ur) + 1.0) * 1e-9)
                || !(std::fabs(b.p[c] - w.p) <= std::max(std::fabs(w.p), 1.0) * 1e-9))
                v.reconstructionOk = false;
        }
    }
    v.passed = v.sizesOk && v.indicesOk && v.normalsOk && v.areasOk && v.reconstructionOk;
    v.message = v.passed ? QStringLiteral("GPU buffer validation passed (%1 cells, %2 faces; max reconstruction error %3).")
                               .arg(b.cellCount)
                               .arg(b.faceCount)
                               .arg(sciText(v.maxReconstructionError))
                         : QStringLiteral("GPU buffer validation FAILED (sizes=%1 indices=%2 normals=%3 areas=%4 "
                                          "reconstruction=%5).")
                               .arg(v.sizesOk ? 1 : 0)
                               .arg(v.indicesOk ? 1 : 0)
                               .arg(v.normalsOk ? 1 : 0)
                               .arg(v.areasOk ? 1 : 0)
                               .arg(v.reconstructionOk ? 1 : 0);
    return v;
}

}  // namespace thlm
