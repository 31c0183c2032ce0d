// The legacy VTK writer: refusals, the title line, values written as-is and read back exactly, and
// values that are not finite numbers replaced and marked so that VTK's own reader reads the file.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_vtk_export.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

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

// The `count` lines that follow the header line and `skip` lines more.
std::vector<QString> block(const QStringList& lines, const QString& header, int count, int skip = 0)
{
    std::vector<QString> values;
    const int at = lines.indexOf(header);
    for (int k = at + 1 + skip; at >= 0 && k < at + 1 + skip + count && k < lines.size(); ++k)
        values.push_back(lines[k]);
    return values;
}

// The values that follow "SCALARS <name> double 1" and its lookup-table line.
std::vector<QString> scalarBlock(const QStringList& lines, const QString& name, int count)
{
    return block(lines, QStringLiteral("SCALARS %1 double 1").arg(name), count, 1);
}

// Every number of the file's data blocks (points, cells, cell arrays, vectors and field values),
// found by the counts the headers give, as a reader of the format walks them; `ok` false when a
// header or a count does not fit.
std::vector<QString> dataTokens(const QStringList& lines, bool& ok)
{
    ok = true;
    std::vector<QString> tokens;
    const auto take = [&](int from, int count) {
        for (int k = from; k < from + count; ++k) {
            if (k >= lines.size()) {
                ok = false;
                return;
            }
            for (const QString& t : lines[k].split(QLatin1Char(' '), Qt::SkipEmptyParts))
                tokens.push_back(t);
        }
    };
    int cells = 0;
    for (int k = 4; k < lines.size(); ++k) {
        const QStringList h = lines[k].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (h.isEmpty())
            continue;
        if (h[0] == QLatin1String("POINTS") || h[0] == QLatin1String("CELLS") || h[0] == QLatin1String("CELL_TYPES")) {
            if (h[0] != QLatin1String("POINTS"))
                cells = h[1].toInt();
            take(k + 1, h[1].toInt());
            k += h[1].toInt();
        } else if (h[0] == QLatin1String("SCALARS")) {
            take(k + 2, cells);
            k += 1 + cells;
        } else if (h[0] == QLatin1String("VECTORS")) {
            take(k + 1, cells);
            k += cells;
        } else if (h.size() == 4 && h[1] == QLatin1String("1") && h[2] == QLatin1String("1")) {
            take(k + 1, 1);  // one field value
            k += 1;
        } else if (h[0] != QLatin1String("FIELD") && h[0] != QLatin1String("CELL_DATA")) {
            ok = false;  // a line the walk does not expect: a value where a header should be
        }
    }
    return tokens;
}

bool finiteNumber(const QString& token)
{
    bool parsed = false;
    const double v = token.toDouble(&parsed);
    return parsed && std::isfinite(v);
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
    EXPECT_EQ(out.scalarArrayCount, 9);  // eight fields and the validity array
    EXPECT_TRUE(out.velocityWritten);
    const QStringList lines = readLines(path());
    EXPECT_EQ(lines[0], QStringLiteral("# vtk DataFile Version 3.0"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("KVR Thrustloom flowfield (preliminary, NOT validated CFD)")));
    EXPECT_LE(lines[1].toUtf8().size(), 255);  // the long texts of the title are cut
    const int converged = lines.indexOf(QStringLiteral("converged 1 1 int"));
    ASSERT_GE(converged, 0);
    EXPECT_EQ(lines[converged + 1], QStringLiteral("1"));
    // The provenance block is dataset field data: after the DATASET line, before the points, so
    // readers take its seventeen values as one tuple each, not as cell arrays.
    EXPECT_EQ(lines[3], QStringLiteral("DATASET UNSTRUCTURED_GRID"));
    EXPECT_EQ(lines[4], QStringLiteral("FIELD ProvenanceMetadata 17"));
    for (int k = 0; k < 17; ++k)
        EXPECT_TRUE(lines[5 + 2 * k].endsWith(QStringLiteral(" 1 1 double")) || lines[5 + 2 * k].endsWith(QStringLiteral(" 1 1 int")))
            << lines[5 + 2 * k].toStdString();
    EXPECT_EQ(lines[5 + 2 * 17], QStringLiteral("POINTS 12 double"));
    EXPECT_LT(lines.indexOf(QStringLiteral("converged 1 1 int")), lines.indexOf(QStringLiteral("CELL_DATA 6")));
    EXPECT_TRUE(lines.contains(QStringLiteral("CELLS 6 30")));
    // A field with no value to replace marks every cell valid.
    const std::vector<QString> valid = block(lines, QStringLiteral("SCALARS values_finite int 1"), 6, 1);
    EXPECT_EQ(valid, std::vector<QString>(6, QStringLiteral("1")));
    EXPECT_EQ(out.nonFiniteCells, 0);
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

TEST_F(EulerVtkExport, NonPhysicalCellsAreWrittenAsIs)
{
    EulerSolverResult r = marchedResult(mesh);
    r.cellStates[2].rho = -1.0;
    const VtkExportResult out = exportFlowfieldVtk(mesh, r, path(), {});
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.nonPhysicalCells, 1);
    const QStringList lines = readLines(path());
    EXPECT_EQ(scalarBlock(lines, QStringLiteral("density_kg_m3"), 6)[2], QStringLiteral("-1"));
    const int at = lines.indexOf(QStringLiteral("non_physical_cells 1 1 int"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[at + 1], QStringLiteral("1"));
}

// A long strip of 8 x 2 cells whose first three cells failed: no pressure (so no sound speed and a
// NaN Mach number), an infinite density, a NaN momentum.
FlowfieldMesh stripMesh() { return test::rectangleMesh(8, 2, 0.0, 4.0, 0.0, 0.5); }

EulerSolverResult failedAtTheStart(const FlowfieldMesh& mesh)
{
    EulerSolverResult r = marchedResult(mesh);
    r.cellStates[0] = {1.0, 0.0, 0.0, 0.0};
    r.cellStates[1].rho = std::numeric_limits<double>::infinity();
    r.cellStates[2].rhoUx = std::nan("");
    return r;
}

// Every number of the file is finite; each bad value reads back as the replacement the field block
// names; the failed cells (and the neighbours whose gradients they spoil) are marked invalid, the
// far end of the strip valid, and the arrays after the first bad value are whole.
TEST_F(EulerVtkExport, NonFiniteValuesAreReplacedAndTheirCellsMarked)
{
    mesh = stripMesh();
    const EulerSolverResult r = failedAtTheStart(mesh);
    const VtkExportResult out = exportFlowfieldVtk(mesh, r, path(), {});
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    const QStringList lines = readLines(path());
    bool walked = false;
    const std::vector<QString> tokens = dataTokens(lines, walked);
    EXPECT_TRUE(walked);
    EXPECT_GT(tokens.size(), 27u * 3 + 16 * 5 + 16 * 10);
    for (const QString& t : tokens)
        EXPECT_TRUE(finiteNumber(t)) << t.toStdString();
    const int replacement = lines.indexOf(QStringLiteral("non_finite_replacement 1 1 double"));
    ASSERT_GT(replacement, 4);
    EXPECT_LT(replacement, lines.indexOf(QStringLiteral("POINTS 27 double")));
    EXPECT_EQ(lines[replacement + 1], QStringLiteral("0"));
    EXPECT_EQ(scalarBlock(lines, QStringLiteral("mach"), 16)[0], QStringLiteral("0"));
    EXPECT_EQ(scalarBlock(lines, QStringLiteral("density_kg_m3"), 16)[1], QStringLiteral("0"));
    EXPECT_EQ(block(lines, QStringLiteral("VECTORS velocity_m_s double"), 16)[2].split(QLatin1Char(' '))[0], QStringLiteral("0"));
    const std::vector<QString> valid = block(lines, QStringLiteral("SCALARS values_finite int 1"), 16, 1);
    ASSERT_EQ(valid.size(), 16u);
    int marked = 0;
    for (size_t c = 0; c < valid.size(); ++c) {
        if (c < 3)
            EXPECT_EQ(valid[c], QStringLiteral("0")) << c;
        if (c >= 8)  // columns 4 to 7: two columns clear of any failed cell
            EXPECT_EQ(valid[c], QStringLiteral("1")) << c;
        marked += valid[c] == QLatin1String("0") ? 1 : 0;
    }
    EXPECT_EQ(out.nonFiniteCells, marked);
    ASSERT_FALSE(out.warnings.empty());
    EXPECT_EQ(out.warnings.back(), QStringLiteral("%1 of 16 cells hold a value that is not a finite number; it is written as "
                                                  "0 and the cell is marked 0 in values_finite.")
                                       .arg(marked));
    // The healthy cells keep their values: the pressure of the state written, to round-off.
    const std::vector<QString> p = scalarBlock(lines, QStringLiteral("pressure_Pa"), 16);
    for (size_t c = 3; c < 16; ++c)
        EXPECT_NEAR(p[c].toDouble(), 1e5 + 7.0 * static_cast<double>(c), 1e-6) << c;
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
    EXPECT_EQ(lines[first], QStringLiteral("0 0 0"));
    for (int k = first; k < first + 12; ++k)
        EXPECT_TRUE(lines[k].endsWith(QStringLiteral(" 0")));
    // Node 0 is a corner of the first cell only.
    EXPECT_EQ(block(lines, QStringLiteral("SCALARS values_finite int 1"), 6, 1),
              (std::vector<QString>{"0", "1", "1", "1", "1", "1"}));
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
// dependency), on the strip with its failed cells: every cell array has one tuple per cell, the
// validity array reads as ours does, the seventeen provenance
// values are dataset field data, and the surface and cell-to-point filters see the whole grid.
TEST_F(EulerVtkExport, VtksOwnReaderReadsTheWholeFileWithNonFiniteValues)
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
        GTEST_SKIP() << "VTK's reader is not here to check the file with (python3-vtk9 is not installed); the writer's "
                        "own checks above still ran";
    mesh = stripMesh();
    const VtkExportResult written = exportFlowfieldVtk(mesh, failedAtTheStart(mesh), path(), {});
    ASSERT_TRUE(written.ok);
    QString ours;  // the validity array as our own reading gives it
    for (const QString& v : block(readLines(path()), QStringLiteral("SCALARS values_finite int 1"), 16, 1))
        ours += v;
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
valid = cd.GetArray("values_finite")
marked = "".join(str(int(valid.GetValue(k))) for k in range(valid.GetNumberOfTuples()))
print(grid.GetNumberOfCells(), cd.GetNumberOfArrays(), len(short), fd.GetNumberOfArrays(),
      fd.GetArray("cell_count").GetValue(0), surface.GetOutput().GetNumberOfCells(),
      int(rho[0] >= cellRho[0] - 1e-12 and rho[1] <= cellRho[1] + 1e-12), marked,
      fd.GetArray("non_finite_replacement").GetValue(0), cd.GetArray("mach").GetValue(0))
)";
    QProcess run;
    run.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path()});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString err = QString::fromUtf8(run.readAllStandardError());
    const QStringList out = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 10) << err.toStdString();
    EXPECT_EQ(out[0].toInt(), 16);         // cells
    EXPECT_EQ(out[1].toInt(), 10) << err.toStdString();  // eight fields, the validity array and the velocity
    EXPECT_EQ(out[2].toInt(), 0);          // no cell array short of tuples
    EXPECT_EQ(out[3].toInt(), 17);         // provenance values
    EXPECT_EQ(out[4].toInt(), 16);         // cell_count read as field data
    EXPECT_EQ(out[5].toInt(), 16);         // the surface filter keeps every quad
    EXPECT_EQ(out[6].toInt(), 1);          // interpolated values stay within the cell values
    EXPECT_EQ(out[7], ours);               // the same cells marked
    EXPECT_EQ(ours.count(QLatin1Char('0')), written.nonFiniteCells);
    EXPECT_EQ(out[8].toDouble(), 0.0);     // the replacement named
    EXPECT_EQ(out[9].trimmed().toDouble(), 0.0);  // the failed cell's Mach number as the replacement
    EXPECT_FALSE(err.contains(QStringLiteral("has only"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Unsupported"))) << err.toStdString();
}

}  // namespace
}  // namespace thlm
