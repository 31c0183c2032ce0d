// Prints the table of 3-D mesh digests that the fin outline self-test compares against, in the
// form of app/selftests/studio/fin_outline_selftest_digest_table.inc. Run from the source folder
// (tools/record_mesh_digests.sh does both), only after a change that is meant to alter meshes.
#include "app/selftests/studio/fin_outline_selftest_digests.h"

#include <QCoreApplication>

#include <cinttypes>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const thlm::finoutline::MeshDigestRow& row : thlm::finoutline::recordedMeshDigests()) {
        const std::uint64_t digest = thlm::finoutline::meshDigestOfProject(QString::fromUtf8(row.path), row.setting);
        std::printf("{\"%s\", %d, 0x%016" PRIx64 "ULL},\n", row.path, row.setting, digest);
    }
    return 0;
}
