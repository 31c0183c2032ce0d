#pragma once

// The digests that lock the 3-D half-model mesher against unintended change: ten vehicle projects,
// each meshed with five settings (fins in or between the pitch plane, a sting or the real base, a
// first cell for viscous flow). The table holds what this mesher gave when it was recorded;
// tools/record_mesh_digests.sh prints a fresh table after a change that is meant to alter meshes.

#include "aero3d/aero3d_mesh.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <cstdint>

namespace thlm::finoutline {

struct MeshDigestRow {
    const char* path;  // relative to the source folder
    int setting;       // 0 to 4, see meshDigestSettings
    std::uint64_t digest;
};

inline constexpr int kMeshDigestRows = 50;

// The mesh settings of one digest setting (0 to 4); setting 0 is also the outline checks' mesh.
aero3d::MeshSettings meshDigestSettings(int setting);

// 64-bit FNV-1a over the mesh's flag, message, nodes, cells, faces and its azimuth and fin-set
// lists, every value as its little-endian bytes.
std::uint64_t meshDigest(const aero3d::Mesh& mesh);

// The project object of a file (its "project" member when it has one); an empty object when the
// file cannot be opened or does not parse. Paths are relative to the working directory.
QJsonObject readProjectObject(const QString& path);

// The digest of the project file's vehicle meshed with the setting. A file that cannot be read
// is meshed as the empty project it gives; the build's validity is not looked at.
std::uint64_t meshDigestOfProject(const QString& path, int setting);

const std::array<MeshDigestRow, kMeshDigestRows>& recordedMeshDigests();

}  // namespace thlm::finoutline
