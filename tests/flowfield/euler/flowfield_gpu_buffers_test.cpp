// The structure-of-arrays GPU layout and its validator.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/flowfield_gpu_buffers.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

struct Fixture {
    FlowfieldMesh mesh = test::rectangleMesh(4, 3, 0.0, 1.0, 0.0, 0.5);
    EulerConnectivity conn = buildEulerConnectivity(mesh);
    std::vector<EulerCellState> cells;
    Fixture()
    {
        for (size_t c = 0; c < mesh.cells.size(); ++c)
            cells.push_back(primitiveToConserved({1.0 + 0.1 * c, 50.0, -3.0, 2e5}, 1.3));
    }
};

TEST(FlowfieldGpuBuffers, BuiltLayoutValidates)
{
    const Fixture f;
    const FlowfieldGpuBuffers b = buildFlowfieldGpuBuffers(f.mesh, f.conn, f.cells, 1.3);
    ASSERT_TRUE(b.valid);
    EXPECT_EQ(b.faceCount, b.interiorFaceCount + b.boundaryFaceCount);
    EXPECT_TRUE(b.message.endsWith(QStringLiteral("Layout only — solver still runs on CPU.")));
    const FlowfieldGpuBufferValidation v = validateFlowfieldGpuBuffers(b, f.mesh, f.conn, f.cells, 1.3);
    EXPECT_TRUE(v.passed) << v.message.toStdString();
    EXPECT_EQ(v.maxReconstructionError, 0.0);
    EXPECT_EQ(b.faceArea[static_cast<size_t>(b.interiorFaceCount) + 2 * 3], 0.0);  // an axis face: accepted
}

TEST(FlowfieldGpuBuffers, ValidatorCatchesEachFault)
{
    const Fixture f;
    const FlowfieldGpuBuffers base = buildFlowfieldGpuBuffers(f.mesh, f.conn, f.cells, 1.3);
    FlowfieldGpuBuffers b = base;
    b.faceNx[0] = -b.faceNx[0];
    b.faceNr[0] = -b.faceNr[0];
    EXPECT_TRUE(validateFlowfieldGpuBuffers(b, f.mesh, f.conn, f.cells, 1.3).passed);  // only the length is tested
    b.faceNx[0] *= 2.0;
    b.faceNr[0] *= 2.0;
    EXPECT_FALSE(validateFlowfieldGpuBuffers(b, f.mesh, f.conn, f.cells, 1.3).normalsOk);
    b = base;
    b.faceNeighbor[0] = b.cellCount;
    EXPECT_FALSE(validateFlowfieldGpuBuffers(b, f.mesh, f.conn, f.cells, 1.3).indicesOk);
    b = base;
    b.rho[5] += 0.25;
    const FlowfieldGpuBufferValidation v = validateFlowfieldGpuBuffers(b, f.mesh, f.conn, f.cells, 1.3);
    EXPECT_FALSE(v.reconstructionOk);
    EXPECT_NEAR(v.maxReconstructionError, 0.25, 1e-15);
    EXPECT_EQ(v.message, QStringLiteral("GPU buffer validation FAILED (sizes=1 indices=1 normals=1 areas=1 reconstruction=0)."));
    std::vector<EulerCellState> shortCells = f.cells;
    shortCells.pop_back();
    EXPECT_EQ(buildFlowfieldGpuBuffers(f.mesh, f.conn, shortCells, 1.3).message,
              QStringLiteral("GPU buffers not built: invalid mesh/cells/connectivity or gamma."));
}

}  // namespace
}  // namespace thlm
