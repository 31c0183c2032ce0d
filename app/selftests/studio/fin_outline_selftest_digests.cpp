/*
 * Reduces a generated mesh to one 64-bit number, so that a short recorded table can stand in for
 * whole meshes. A project file is read as JSON, built into a vehicle, reduced to a body profile
 * and a list of fins, meshed with one of the fixed settings and then hashed. Each recorded row
 * holds a path and a setting, the two inputs needed to compute its digest again. A change to the
 * settings or to the order of hashing changes the digests even where the mesher is untouched.
 */
#include "app/selftests/studio/fin_outline_selftest_digests.h"

#include "project/project_json.h"
#include "smallflow/body_flow.h"
#include "vehicle/vehicle_build.h"

#include <QFile>
#include <QJsonDocument>

#include <bit>
#include <vector>

namespace thlm::finoutline {

namespace {

// The state carries over from call to call, so the order of the values counts as much as the
// values. No length or separator is mixed in between them.
class Fnv1a {
public:
    void bytes(const char* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            state_ ^= static_cast<unsigned char>(data[i]);
            state_ *= 1099511628211ULL;
        }
    }
    void u64(std::uint64_t v)
    {
        char b[8];
        // Shifting takes the lowest byte first whatever the host's byte order: 0x0102 gives 02, 01
        // and then six zero bytes.
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<char>((v >> (8 * i)) & 0xffU);
        bytes(b, 8);
    }
    void i32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        char b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>((u >> (8 * i)) & 0xffU);
        bytes(b, 4);
    }
    // The bit pattern is hashed without rounding, so a change in the last bit, or -0.0 in place of
    // 0.0, gives another digest.
    void real(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    void vec(const aero3d::Vec3& v)
    {
        real(v.x);
        real(v.y);
        real(v.z);
    }
    std::uint64_t value() const { return state_; }

private:
    std::uint64_t state_ = 14695981039346656037ULL;
};

}  // namespace

aero3d::MeshSettings meshDigestSettings(int setting)
{
    aero3d::MeshSettings s;
    s.bodyColumns = 96;
    s.aheadColumns = 18;
    s.wakeColumns = 30;
    s.radialCells = 40;
    s.finSpanCells = 14;
    s.wakeRadialCells = 10;
    s.azimuthalCells = 24;
    s.aheadLengths = 0.5;
    s.wakeLengths = 1.0;
    s.farRadiusLengths = 0.8;
    s.finFirstAngleRad = 0.0;
    s.nozzleExitRadiusM = 0.0;
    // Settings 0, 2 and 4 put the fins in the pitch plane; only 0 and 1 have the sting. Setting 4
    // is setting 2 with a first cell of 2e-5 in place of 0.
    s.finInPitchPlane = setting != 1 && setting != 3;
    s.sting = setting == 0 || setting == 1;
    s.firstCellM = setting == 4 ? 2e-5 : 0.0;
    return s;
}

std::uint64_t meshDigest(const aero3d::Mesh& mesh)
{
    Fnv1a h;
    h.i32(mesh.ok ? 1 : 0);
    const QByteArray message = mesh.message.toUtf8();
    h.bytes(message.constData(), static_cast<std::size_t>(message.size()));
    for (const aero3d::Vec3& n : mesh.nodes)
        h.vec(n);
    for (const aero3d::Mesh::Cell& c : mesh.cells) {
        h.vec(c.centre);
        h.real(c.volume);
        h.i32(c.block);
        h.i32(c.i);
        h.i32(c.j);
        h.i32(c.k);
    }
    for (const aero3d::Mesh::Face& f : mesh.faces) {
        h.i32(f.owner);
        h.i32(f.neighbour);
        h.i32(static_cast<std::int32_t>(f.kind));
        h.vec(f.area);
        h.real(f.areaMagnitude);
        h.vec(f.centre);
        h.i32(f.tag);
        for (int node : f.nodes)
            h.i32(node);
        h.i32(f.nozzleExit ? 1 : 0);
    }
    for (double a : mesh.azimuths)
        h.real(a);
    for (double a : mesh.finAzimuths)
        h.real(a);
    for (int s : mesh.finSets)
        h.i32(s);
    return h.value();
}

QJsonObject readProjectObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    return root.contains(QStringLiteral("project")) ? root.value(QStringLiteral("project")).toObject() : root;
}

std::uint64_t meshDigestOfProject(const QString& path, int setting)
{
    const ProjectData project = projectFromJson(readProjectObject(path));
    const VehicleBuild build = buildVehicle(project);
    const BodyProfile profile = bodyProfileOf(build.geometry, 200);
    const std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    return meshDigest(aero3d::buildMesh(profile, fins, meshDigestSettings(setting)));
}

// The array's size is fixed: a row too many does not compile, while a row too few leaves a zeroed
// entry with a null path. The row count must therefore change together with the table.
const std::array<MeshDigestRow, kMeshDigestRows>& recordedMeshDigests()
{
    // Printed by tools/record_mesh_digests.sh.
    static const std::array<MeshDigestRow, kMeshDigestRows> kRows = {{
#include "app/selftests/studio/fin_outline_selftest_digest_table.inc"
    }};
    return kRows;
}

}  // namespace thlm::finoutline
