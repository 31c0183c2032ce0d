/*
 * Declares the fixed table of quantity rows, its size shared by the declaration and the
 * definition.
 */
#pragma once

namespace thlm {

struct MeshTrustQuantityRow {
    const char* key;
    const char* label;
    const char* unit;
    bool inVerdict;
    bool nozzleOnly;
};

inline constexpr int kMeshTrustQuantityCount = 10;
extern const MeshTrustQuantityRow kMeshTrustQuantityRows[kMeshTrustQuantityCount];

}  // namespace thlm
