#pragma once

// The node and cell numbering of the half-model mesh's main block and wake core, shared by the
// scene's sheets and its check that a mesh holds what its block sizes promise.

#include "aero3d/aero3d_mesh.h"

namespace thlm::aero3d {

struct SceneBlocks {
    const Mesh& m;
    int nx, nr, nw, nk, ib;
    bool core;

    explicit SceneBlocks(const Mesh& mesh)
        : m(mesh), nx(mesh.columns), nr(mesh.rows), nw(mesh.coreRows), nk(mesh.azimuthalCells), ib(mesh.baseColumn),
          core(!mesh.sting && mesh.coreRows > 0)
    {
    }
    int rows(int block) const { return block == 0 ? nr : nw; }
    int firstColumn(int block) const { return block == 0 ? 0 : ib; }
    // Row nw of the core is row 0 of the main block and has no nodes of its own.
    int node(int block, int i, int j, int k) const
    {
        if (block == 1 && j >= nw)
            return i + (nx + 1) * (nr + 1) * k;
        if (block == 0)
            return i + (nx + 1) * (j + (nr + 1) * k);
        return (nx + 1) * (nr + 1) * (nk + 1) + (i - ib) + (nx + 1 - ib) * (j + nw * k);
    }
    int cell(int block, int i, int j, int k) const
    {
        if (block == 0)
            return i + nx * (j + nr * k);
        return nx * nr * nk + (i - ib) + (nx - ib) * (j + nw * k);
    }
    const Vec3& point(int block, int i, int j, int k) const { return m.nodes[static_cast<size_t>(node(block, i, j, k))]; }
};

// The mesh holds the nodes and cells its block sizes promise, and every face names cells and
// nodes it holds: only then may the scene index it without checks.
bool sceneMeshConsistent(const Mesh& mesh);

}  // namespace thlm::aero3d
