// The legacy VTK writer: refusals, the title line, values written as-is and read back exactly.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_vtk_export.h"
#include "tests/support/write_failures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace thlm {
namespace {

EulerSolverResult marchedResult(const FlowfieldMesh& mesh)
{
    EulerSolverResult r;
    r.valid = r.marched = r.converged = true;
    r.engineeringUsable = true;
    r.gamma = 1.4;
    r.gasConstantJKgK = 287.0;
    r.resultState = QStringLiteral("Converged");
    for (size_t c = 0; c < mesh.cells.size(); ++c) {
        const EulerPrimitiveState w{1.2 + 0.1 * static_cast<double>(c) / 3.0, 100.0 + c, 1.0 / 3.0, 1e5 + 7.0 * c};
        r.cellStates.push_back(primitiveToConserved(w, 1.4));
    }
    r.cellCount = static_cast<int>(r.cellStates.size());
    return r;
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// The values that follow "SCALARS <name> double 1" and its lookup-table line.
std::vector<QString> scalarBlock(const QStringList& lines, const QString& name, int count)
{
    std::vector<QString> values;
    const int at = lines.indexOf(QStringLiteral("SCALARS %1 double 1").arg(name));
    for (int k = at + 2; at >= 0 && k < at + 2 + count && k < lines.size(); ++k)
        values.push_back(lines[k]);
    return values;
}

class EulerVtkExport : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FlowfieldMesh mesh = test::rectangleMesh(3, 2, 0.0, 1.0, 0.0, 0.5);
    QString path() const { return dir.filePath(QStringLiteral("field.vtk")); }
};

TEST_F(EulerVtkExport, WritesTheLayoutAndReadsBackExactly)
{
    const EulerSolverResult r = marchedResult(mesh);
    const VtkExportResult out = exportFlowfieldVtk(mesh, r, path(), {});
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.pointCount, 12);
    EXPECT_EQ(out.cellCount, 6);
    EXPECT_EQ(out.scalarArrayCount, 8);
    EXPECT_TRUE(out.velocityWritten);
    const QStringList lines = readLines(path());
    EXPECT_EQ(lines[0], QStringLiteral("# vtk DataFile Version 3.0"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("KVR Thrustloom flowfield (preliminary, NOT validated CFD)")));
    EXPECT_LE(lines[1].toUtf8().size(), 255);  // the long texts of the title are cut
    const int converged = lines.indexOf(QStringLiteral("converged 1 1 int"));
    ASSERT_GE(converged, 0);
    EXPECT_EQ(lines[converged + 1], QStringLiteral("1"));
    // The provenance block is dataset field data: after the DATASET line, before the points, so
    // readers take its sixteen values as one tuple each, not as cell arrays.
    EXPECT_EQ(lines[3], QStringLiteral("DATASET UNSTRUCTURED_GRID"));
    EXPECT_EQ(lines[4], QStringLiteral("FIELD ProvenanceMetadata 16"));
    for (int k = 0; k < 16; ++k)
        EXPECT_TRUE(lines[5 + 2 * k].endsWith(QStringLiteral(" 1 1 double")) || lines[5 + 2 * k].endsWith(QStringLiteral(" 1 1 int")))
            << lines[5 + 2 * k].toStdString();
    EXPECT_EQ(lines[5 + 2 * 16], QStringLiteral("POINTS 12 double"));
    EXPECT_LT(lines.indexOf(QStringLiteral("converged 1 1 int")), lines.indexOf(QStringLiteral("CELL_DATA 6")));
    EXPECT_TRUE(lines.contains(QStringLiteral("CELLS 6 30")));
    EXPECT_TRUE(lines.contains(QStringLiteral("FIELD ProvenanceMetadata 16")));
    const std::vector<QString> rho = scalarBlock(lines, QStringLiteral("density_kg_m3"), 6);
    ASSERT_EQ(rho.size(), 6u);
    for (size_t c = 0; c < 6; ++c) {
        const double back = rho[c].toDouble();
        const double written = r.cellStates[c].rho;
        EXPECT_EQ(std::memcmp(&back, &written, sizeof back), 0) << rho[c].toStdString();
    }
}

TEST_F(EulerVtkExport, NonConvergedIsRefusedUnlessAllowed)
{
    EulerSolverResult r = marchedResult(mesh);
    r.converged = false;
    r.stopReason = QStringLiteral("iteration cap reached");
    QFile old(path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier export\n");
    old.close();
    VtkExportResult out = exportFlowfieldVtk(mesh, r, path(), {});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, QStringLiteral("Solve did not converge; export refused (allowNonConverged is off)."));
    EXPECT_EQ(readLines(path()).first(), QStringLiteral("earlier export"));  // untouched
    VtkExportOptions allow;
    allow.allowNonConverged = true;
    out = exportFlowfieldVtk(mesh, r, path(), allow);
    ASSERT_TRUE(out.ok);
    const QStringList lines = readLines(path());
    EXPECT_EQ(lines[lines.indexOf(QStringLiteral("converged 1 1 int")) + 1], QStringLiteral("0"));
    EXPECT_TRUE(flowfieldVtkTitle(EulerSolverResult{}, {}).size() == 255);
    ASSERT_FALSE(out.warnings.empty());
    EXPECT_EQ(out.warnings.back(),
              QStringLiteral("NON-CONVERGED solution (iteration cap reached) — preliminary, not validated CFD."));
}

class EulerVtkWriteFailure : public ::testing::TestWithParam<test::WriteFailure> {};

// A small field fits the write buffer, so its failure shows only when the buffer reaches the disk:
// the export says so and the earlier field file stays whole.
TEST_P(EulerVtkWriteFailure, KeepsTheEarlierField)
{
    test::FailingFolder folder(GetParam());
    if (!folder.skipReason().isEmpty())
        GTEST_SKIP() << folder.skipReason().toStdString();
    const FlowfieldMesh mesh = test::rectangleMesh(3, 2, 0.0, 1.0, 0.0, 0.5);
    const QString path = folder.path(QStringLiteral("field.vtk"));
    ASSERT_TRUE(exportFlowfieldVtk(mesh, marchedResult(mesh), path, {}).ok);
    const QByteArray earlier = test::fileBytesOf(path);
    VtkExportOptions noted;
    noted.note = QStringLiteral("second export");
    folder.arm();
    const VtkExportResult out = exportFlowfieldVtk(mesh, marchedResult(mesh), path, noted);
    folder.disarm();
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("Write error on '")) ||
                out.message.startsWith(QStringLiteral("Could not open '")))
        << out.message.toStdString();
    EXPECT_EQ(test::fileBytesOf(path), earlier);
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("field.vtk")});
}

INSTANTIATE_TEST_SUITE_P(EulerVtkExport, EulerVtkWriteFailure, ::testing::ValuesIn(test::kAllWriteFailures),
                         [](const auto& info) { return test::writeFailureTestName(info.param); });

TEST_F(EulerVtkExport, NonPhysicalCellsAreWrittenAsIs)
{
    EulerSolverResult r = marchedResult(mesh);
    r.cellStates[2].rho = -1.0;
    r.cellStates[4] = {1.0, 0.0, 0.0, 0.0};  // zero pressure: no sound speed
    const VtkExportResult out = exportFlowfieldVtk(mesh, r, path(), {});
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.nonPhysicalCells, 2);
    const QStringList lines = readLines(path());
    EXPECT_EQ(scalarBlock(lines, QStringLiteral("density_kg_m3"), 6)[2], QStringLiteral("-1"));
    EXPECT_EQ(scalarBlock(lines, QStringLiteral("mach"), 6)[4], QStringLiteral("nan"));
    const int at = lines.indexOf(QStringLiteral("non_physical_cells 1 1 int"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[at + 1], QStringLiteral("2"));
}

TEST_F(EulerVtkExport, RefusesCorruptConnectivityAndNamesTheIndex)
{
    mesh.cells[1].nodes[2] = static_cast<int>(mesh.nodes.size());
    const VtkExportResult out = exportFlowfieldVtk(mesh, marchedResult(mesh), path(), {});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, QStringLiteral("Mesh connectivity is corrupt (cell node index 12 out of range [0, 12)); export "
                                          "refused."));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(EulerVtkExport, NanNodesAndTheInitialisedOnlyWarning)
{
    EulerSolverResult r = marchedResult(mesh);
    r.marched = false;
    mesh.nodes[0].x = std::nan("");
    const VtkExportResult out = exportFlowfieldVtk(mesh, r, path(), {});
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(out.warnings.front().startsWith(QStringLiteral("Initialized-only field (no time stepping)")));
    const QStringList lines = readLines(path());
    const int first = static_cast<int>(lines.indexOf(QStringLiteral("POINTS 12 double"))) + 1;
    ASSERT_GT(first, 0);
    EXPECT_EQ(lines[first], QStringLiteral("nan 0 0"));
    for (int k = first; k < first + 12; ++k)
        EXPECT_TRUE(lines[k].endsWith(QStringLiteral(" 0")));
}

// A long note is cut at 255 bytes, and never inside a multi-byte character.
TEST(EulerVtkTitle, CutAt255BytesOnACharacterBoundary)
{
    EulerSolverResult r;
    const QByteArray ascii = flowfieldVtkTitle(r, QString(300, QLatin1Char('x')));
    EXPECT_EQ(ascii.size(), 255);
    for (int shift = 0; shift < 3; ++shift) {
        const QString note = QString(shift, QLatin1Char('y')) + QString(120, QChar(0x2014));  // em dashes, 3 bytes each
        const QByteArray title = flowfieldVtkTitle(r, note);
        EXPECT_LE(title.size(), 255);
        EXPECT_GE(title.size(), 253);
        EXPECT_EQ(QString::fromUtf8(title).toUtf8(), title);  // valid UTF-8: no split character
        EXPECT_FALSE(QString::fromUtf8(title).contains(QChar(0xFFFD)));
    }
    EXPECT_FALSE(flowfieldVtkTitle(r, QStringLiteral("a\nb\rc")).contains('\n'));
}

// VTK's own legacy reader, where the developer machine has it (Debian's python3-vtk9; not a build
// dependency): every cell array has one tuple per cell, the sixteen provenance values are dataset
// field data, and the surface and cell-to-point filters see the whole grid.
TEST_F(EulerVtkExport, VtksOwnReaderTakesTheProvenanceAsFieldData)
{
    // Debian's module sits with the system interpreter, which another python3 on the path may hide.
    QString python;
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import vtk")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty())
        GTEST_SKIP() << "python3-vtk9 is not installed";
    const EulerSolverResult r = marchedResult(mesh);
    ASSERT_TRUE(exportFlowfieldVtk(mesh, r, path(), {}).ok);
    const char* script = R"(
import sys, vtk
reader = vtk.vtkUnstructuredGridReader()
reader.SetFileName(sys.argv[1])
reader.ReadAllScalarsOn()
reader.ReadAllVectorsOn()
reader.Update()
grid = reader.GetOutput()
cd = grid.GetCellData()
short = [cd.GetArrayName(k) for k in range(cd.GetNumberOfArrays()) if cd.GetArray(k).GetNumberOfTuples() != grid.GetNumberOfCells()]
fd = grid.GetFieldData()
surface = vtk.vtkDataSetSurfaceFilter()
surface.SetInputData(grid)
surface.Update()
points = vtk.vtkCellDataToPointData()
points.SetInputData(grid)
points.Update()
rho = points.GetOutput().GetPointData().GetArray("density_kg_m3").GetRange()
cellRho = cd.GetArray("density_kg_m3").GetRange()
print(grid.GetNumberOfCells(), cd.GetNumberOfArrays(), len(short), fd.GetNumberOfArrays(),
      fd.GetArray("cell_count").GetValue(0), surface.GetOutput().GetNumberOfCells(),
      int(rho[0] >= cellRho[0] - 1e-12 and rho[1] <= cellRho[1] + 1e-12))
)";
    QProcess run;
    run.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path()});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString err = QString::fromUtf8(run.readAllStandardError());
    const QStringList out = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 7) << err.toStdString();
    EXPECT_EQ(out[0].toInt(), 6);          // cells
    EXPECT_EQ(out[1].toInt(), 9) << err.toStdString();  // eight scalars and the velocity vectors
    EXPECT_EQ(out[2].toInt(), 0);          // no cell array short of tuples
    EXPECT_EQ(out[3].toInt(), 16);         // provenance values
    EXPECT_EQ(out[4].toInt(), 6);          // cell_count read as field data
    EXPECT_EQ(out[5].toInt(), 6);          // the surface filter keeps every quad
    EXPECT_EQ(out[6].trimmed().toInt(), 1);  // interpolated values stay within the cell values
    EXPECT_FALSE(err.contains(QStringLiteral("has only"))) << err.toStdString();
}

}  // namespace
}  // namespace thlm
