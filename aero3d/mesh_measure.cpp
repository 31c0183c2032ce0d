/*
 * Sums a mesh's volume and wall areas and tests that its cells close, by gathering each cell's
 * face area vectors in one pass over the faces and reducing them to the worst relative gap.
 */
#include "aero3d/aero3d_mesh.h"

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

MeshMeasures measureMesh(const Mesh& mesh)
{
    MeshMeasures m;
    const size_t n = mesh.cells.size();
    for (const Mesh::Cell& c : mesh.cells) {
        m.volumeM3 += c.volume;
        // Written as a negated test so that zero and NaN volumes are counted too.
        if (!(c.volume > 0.0))
            ++m.negativeVolumes;
    }
    std::vector<Vec3> sums(n);
    std::vector<double> largest(n, 0.0);
    for (const Mesh::Face& f : mesh.faces) {
        Vec3& o = sums[static_cast<size_t>(f.owner)];
        o.x += f.area.x;
        o.y += f.area.y;
        o.z += f.area.z;
        largest[static_cast<size_t>(f.owner)] = std::max(largest[static_cast<size_t>(f.owner)], f.areaMagnitude);
        // The same area vector leaves the owner and enters the neighbour, hence the minus sign; a
        // closed cell sums to zero. A negative neighbour means the face has no second cell.
        if (f.neighbour >= 0) {
            Vec3& b = sums[static_cast<size_t>(f.neighbour)];
            b.x -= f.area.x;
            b.y -= f.area.y;
            b.z -= f.area.z;
            largest[static_cast<size_t>(f.neighbour)] =
                std::max(largest[static_cast<size_t>(f.neighbour)], f.areaMagnitude);
        }
        if (f.kind != FaceKind::Wall)
            continue;
        if (f.tag == kTagBody || f.tag == kTagBase)
            m.bodyWallAreaM2 += f.areaMagnitude;
        if (f.tag == kTagBase)
            m.baseWallAreaM2 += f.areaMagnitude;
        if (f.tag >= 2)
            m.finWallAreaM2 += f.areaMagnitude;
    }
    for (size_t c = 0; c < n; ++c) {
        // Skips cells without a face of positive area, which would divide by zero.
        if (!(largest[c] > 0.0))
            continue;
        const Vec3& s = sums[c];
        m.closureError = std::max(m.closureError, std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z) / largest[c]);
    }
    return m;
}

}  // namespace thlm::aero3d
