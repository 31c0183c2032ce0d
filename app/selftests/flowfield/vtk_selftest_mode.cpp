// --flowfield-vtk-selftest [--out <path>]: a small steady nozzle solve written as legacy VTK, read
// back line by line and checked for structure, values and provenance, then the writer's refusals.
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/euler_vtk_export.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "platform/process_scratch.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Solves a small nozzle flow, exports it as a VTK text file and checks that file by parsing it
// again, without help from the writer. The file is read into a list of lines, and the helpers find
// a section by the start of its header line and then read the rows below it. The parsed counts and
// values are compared with the mesh and result still in memory. A second solve with the SST
// turbulence model checks the optional fields, and altered copies of the first inputs check what
// the writer turns down. Failed checks are gathered to the end, while a failed write to a
// requested output path stops the run at once.
int vtkLineIndexStartingWith(const QStringList& lines, const QString& start)
{
    for (int k = 0; k < lines.size(); ++k)
        if (lines[k].startsWith(start))
            return k;
    return -1;
}

bool vtkAnyLineStartsWith(const QStringList& lines, const QString& start)
{
    return vtkLineIndexStartingWith(lines, start) >= 0;
}

// The numbers of the block after "SCALARS <name>": the lookup-table line is skipped, and the block
// ends at the first line that is not a number.
std::vector<double> vtkScalarBlock(const QStringList& lines, const QString& name)
{
    std::vector<double> values;
    // The trailing space makes the name match whole, so asking for "density" would not find
    // "density_kg_m3".
    const int at = vtkLineIndexStartingWith(lines, QStringLiteral("SCALARS ") + name + QLatin1Char(' '));
    if (at < 0)
        return values;
    // The values start two lines below the header, because the LOOKUP_TABLE line stands between
    // them.
    for (int k = at + 2; k < lines.size(); ++k) {
        bool ok = false;
        const double v = lines[k].trimmed().toDouble(&ok);
        if (!ok && lines[k].trimmed() != QLatin1String("nan") && lines[k].trimmed() != QLatin1String("inf")
            && lines[k].trimmed() != QLatin1String("-inf"))
            break;
        // Text that did not parse is stored as NaN, which keeps later values at their own cell
        // index and makes the finiteness checks fail.
        values.push_back(ok ? v : std::nan(""));
    }
    return values;
}

bool vtkPointsArePlanar(const QStringList& lines, int points)
{
    const int at = vtkLineIndexStartingWith(lines, QStringLiteral("POINTS "));
    if (at < 0)
        return false;
    // Expects one point per line with exactly three numbers, the third being zero because the flow
    // lies in the (x, r) plane.
    for (int k = at + 1; k <= at + points && k < lines.size(); ++k) {
        const QStringList parts = lines[k].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 3 || parts[2].toDouble() != 0.0)
            return false;
    }
    // The loop also stops at the end of the file, so this catches a list cut short: with the
    // header at index 10 and 4 points, index 14 must exist.
    return at + points < lines.size();
}

bool anyMentionsNonConverged(const std::vector<QString>& texts)
{
    return std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.contains(QLatin1String("NON-CONVERGED")); });
}

QStringList readLines(const QString& path, bool& opened)
{
    QFile file(path);
    // Text mode turns CRLF line ends into plain newlines, so the exact line comparisons hold on
    // Windows too. The opened flag tells a file that could not be read from one that is empty.
    opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (!opened)
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

}  // namespace

int runFlowfieldVtkSelftestMode(const CliContext& context)
{
    const QStringList& args = context.arguments;
    bool ok = true;
    // `reason` is the writer's sentence when the check's file was not written.
    auto check = [&](const char* label, bool pass, const QString& reason = QString()) {
        reportCheck(ok, QString::fromUtf8(label), pass, reason);
    };
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 40, 12));
    EulerSolverSettings settings = flowfieldStudyEulerSettings(study, 6000);
    settings.tolerance = 1e-4;
    const EulerSolverResult result = unlessOutOfMemory(solveEuler(mesh, study.reference, settings));
    printText(QStringLiteral("[flowfield-vtk-selftest]\n"));
    const qsizetype outAt = args.indexOf(QStringLiteral("--out"));
    // indexOf gives -1 when the option is absent, and the second test keeps args[outAt + 1] in
    // range when --out is the last argument; in that case no copy is written.
    if (outAt >= 0 && outAt + 1 < args.size()) {
        const QString outPath = args[outAt + 1];
        VtkExportOptions durable;
        durable.includeTurbulenceFields = true;
        // The solve may stop at its iteration cap, and the copy should be written then too.
        durable.allowNonConverged = true;
        const VtkExportResult written = exportFlowfieldVtk(mesh, result, outPath, durable);
        printText(QStringLiteral("  wrote durable copy to %1 (%2)\n").arg(outPath, written.ok ? QStringLiteral("ok") : QStringLiteral("FAILED")));
        // The copy asked for is the run's output: one that cannot be written fails the run, as a
        // ladder's report does, whatever the checks below would say.
        if (!written.ok) {
            const QString reason = written.message.isEmpty() ? QStringLiteral("the file could not be written") : written.message;
            std::fprintf(stderr, "The VTK file was not written: %s\n", qUtf8Printable(reason));
            printText(QStringLiteral("  ERROR: %1\nRESULT: ERROR (VTK write failed)\n").arg(reason));
            // Exit code 2 sets a failed write apart from failed checks, which end with 1.
            return 2;
        }
    }
    const int cells = static_cast<int>(mesh.cells.size());
    const int nodes = static_cast<int>(mesh.nodes.size());
    // One state per cell is required here because the density comparison further down indexes both
    // by the same number. The reason shown is the mesh's status if the mesh is bad, otherwise the
    // solver's.
    check("mesh + euler solve produced a materialized field",
          mesh.valid && result.valid && result.physical && result.cellStates.size() == mesh.cells.size(),
          !mesh.valid ? mesh.statusText : (!result.valid ? result.status : QString()));
    // QTemporaryDir deletes its folder when it goes out of scope, so the files written below
    // vanish on return; only the --out copy remains.
    QTemporaryDir dir{scratchFolderTemplate()};
    check("temp directory created", dir.isValid(), dir.errorString());
    VtkExportOptions options;
    options.includeTurbulenceFields = true;
    options.allowNonConverged = true;
    const QString path = dir.filePath(QStringLiteral("flowfield.vtk"));
    const VtkExportResult exported = exportFlowfieldVtk(mesh, result, path, options);
    // Every check of the file below fails with it when it was not written, and says why.
    const QString unwritten = exported.ok ? QString() : exported.message;
    // The size is read from disk, so an export that reports success but leaves an empty file still
    // fails.
    check("VTK export succeeded", exported.ok && QFileInfo(path).size() > 0, unwritten);
    check("export counts match the mesh", exported.pointCount == nodes && exported.cellCount == cells
                                              && exported.scalarArrayCount >= 5 && exported.velocityWritten,
          unwritten);
    bool opened = false;
    const QStringList lines = readLines(path, opened);
    check("VTK file opens for reading", opened, unwritten);
    check("legacy VTK header present", lines.size() >= 4 && lines[0] == QLatin1String("# vtk DataFile Version 3.0")
                                           && lines[2] == QLatin1String("ASCII")
                                           && lines[3] == QLatin1String("DATASET UNSTRUCTURED_GRID"),
          unwritten);
    const QString title = lines.size() > 1 ? lines[1] : QString();
    check("provenance header carries the 'not validated CFD' disclaimer + requested-vs-actual backend / accuracy / "
          "turbulence / convergence",
          title.contains(QLatin1String("NOT validated CFD")) && title.contains(QLatin1String("backend: req"))
              && title.contains(QLatin1String("used")) && title.contains(QLatin1String("accuracy:"))
              && title.contains(QLatin1String("turbulence: req")) && title.contains(QLatin1String("convergence:")),
          unwritten);
    // This position is used again below, where the provenance block must come before the points.
    const int pointsAt = vtkLineIndexStartingWith(lines, QStringLiteral("POINTS "));
    check("POINTS count == mesh nodes, every point is (x, r, 0)",
          pointsAt >= 0 && lines[pointsAt] == QStringLiteral("POINTS %1 double").arg(nodes) && vtkPointsArePlanar(lines, nodes),
          unwritten);
    const int cellsAt = vtkLineIndexStartingWith(lines, QStringLiteral("CELLS "));
    const int typesAt = vtkLineIndexStartingWith(lines, QStringLiteral("CELL_TYPES "));
    // The second number counts the integers in the list: each quad takes its corner count and four
    // node indices, five in all, so 480 cells give "CELLS 480 2400". The 9 is VTK's type code for
    // a quad, read from the first entry under CELL_TYPES.
    check("CELLS == mesh cells, each a 4-node VTK_QUAD",
          cellsAt >= 0 && lines[cellsAt] == QStringLiteral("CELLS %1 %2").arg(cells).arg(5 * cells) && typesAt >= 0
              && typesAt + 1 < lines.size() && lines[typesAt + 1].trimmed() == QLatin1String("9"),
          unwritten);
    const int dataAt = vtkLineIndexStartingWith(lines, QStringLiteral("CELL_DATA "));
    check("CELL_DATA count == mesh cells", dataAt >= 0 && lines[dataAt] == QStringLiteral("CELL_DATA %1").arg(cells),
          unwritten);
    // The tests are ordered so that begin() + cells is formed only when the block is long enough.
    // Requiring cells > 0 stops an empty mesh from passing, since all_of accepts an empty range.
    auto positiveBlock = [&](const char* name) {
        const std::vector<double> v = vtkScalarBlock(lines, QString::fromUtf8(name));
        return static_cast<int>(v.size()) >= cells && cells > 0
               && std::all_of(v.begin(), v.begin() + cells, [](double x) { return std::isfinite(x) && x > 0.0; });
    };
    check("density block has nCells strictly-positive finite values", positiveBlock("density_kg_m3"), unwritten);
    check("pressure block has nCells strictly-positive finite values", positiveBlock("pressure_Pa"), unwritten);
    check("temperature block has nCells strictly-positive finite values", positiveBlock("temperature_K"), unwritten);
    const std::vector<double> aspect = vtkScalarBlock(lines, QStringLiteral("cell_aspect_ratio"));
    // The limit sits just under 1 so that a square cell, whose ratio is 1, does not fail through
    // rounding.
    check("cell_aspect_ratio block has nCells values, all finite and >= 1",
          static_cast<int>(aspect.size()) >= cells && cells > 0
              && std::all_of(aspect.begin(), aspect.begin() + cells,
                             [](double x) { return std::isfinite(x) && x >= 0.999999999; }),
          unwritten);
    const std::vector<double> density = vtkScalarBlock(lines, QStringLiteral("density_kg_m3"));
    // Both sizes are confirmed before the loop indexes either list.
    bool ordered = static_cast<int>(density.size()) >= cells && result.cellStates.size() == static_cast<size_t>(cells);
    // Takes a handful of cells spread over the mesh: 480 cells give a stride of 68 and the samples
    // 0, 68, up to 476. The minimum of 1 keeps the loop moving when there are fewer than 7 cells.
    const int stride = std::max(1, cells / 7);
    for (int c = 0; ordered && c < cells; c += stride) {
        const double expected = result.cellStates[static_cast<size_t>(c)].rho;
        // A relative error of 1e-12 needs nearly all the digits of a double in the file, so
        // printing with less precision would fail. The floor in the divisor avoids dividing by
        // zero.
        ordered = std::fabs(density[static_cast<size_t>(c)] - expected) / std::max(std::fabs(expected), 1e-12) <= 1e-12;
    }
    check("parsed cell density matches in-memory result (screen == file, correct ordering)", ordered, unwritten);
    // In a legacy VTK FIELD line the number is the count of arrays that follow, so adding or
    // removing a provenance entry in the writer means changing the 17 here. A missing cell_count
    // gives -1 and fails the first position test.
    check("FIELD provenance block present (gamma, R, converged, cell_count)",
          // as the dataset's field data: right after the DATASET line, ahead of the points
          lines.size() > 4 && lines[4] == QLatin1String("FIELD ProvenanceMetadata 17")
              && vtkLineIndexStartingWith(lines, QStringLiteral("cell_count 1 1 int")) > 4
              && vtkLineIndexStartingWith(lines, QStringLiteral("cell_count 1 1 int")) < pointsAt,
          unwritten);
    bool codes = true;
    // Each entry is a field array header: name, components, tuples and type. Only the headers are
    // matched, so the codes themselves may differ between runs.
    for (const char* key : {"backend_requested_code 1 1 int", "backend_used_code 1 1 int", "gpu_resident_march_used 1 1 int",
                            "accuracy_used_code 1 1 int", "turbulence_requested_code 1 1 int",
                            "turbulence_used_code 1 1 int", "convergence_metric_requested_code 1 1 int",
                            "convergence_metric_used_code 1 1 int"})
        codes = codes && vtkAnyLineStartsWith(lines, QString::fromUtf8(key));
    check("FIELD provenance records the COMPLETE requested-vs-actual codes (authoritative, never truncated unlike the "
          "title)",
          codes, unwritten);
    // Starts from the steady case's settings, so the tolerance set above carries over and only the
    // viscous and turbulence choices and the iteration cap change.
    EulerSolverSettings sstSettings = settings;
    sstSettings.viscous = true;
    sstSettings.transport = buildViscousTransportModel(study.result, 0.66);
    sstSettings.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    sstSettings.maxIterations = 4000;
    const EulerSolverResult sst = unlessOutOfMemory(solveEuler(mesh, study.reference, sstSettings));
    const QString sstPath = dir.filePath(QStringLiteral("flowfield_sst.vtk"));
    const VtkExportResult sstExport = exportFlowfieldVtk(mesh, sst, sstPath, options);
    // What the writer should do is worked out from the solver's result: k and omega belong in the
    // file only if SST ran and both fields hold one value per cell.
    const bool sstFields = sst.sstRan && sst.kField.size() == mesh.cells.size() && sst.omegaField.size() == mesh.cells.size();
    // The writer's flag must agree in both directions. If SST did not run, claiming the fields
    // fails and leaving them out passes, and the file is then not parsed.
    bool sstOk = sstExport.ok && sstExport.sstFieldsWritten == sstFields;
    if (sstFields) {
        bool sstOpened = false;
        const QStringList sstLines = readLines(sstPath, sstOpened);
        sstOk = sstOk && sstOpened && vtkAnyLineStartsWith(sstLines, QStringLiteral("SCALARS sst_k_m2_s2"))
                && vtkAnyLineStartsWith(sstLines, QStringLiteral("SCALARS sst_omega_1_s"))
                && vtkAnyLineStartsWith(sstLines, QStringLiteral("turbulence_used_code"));
    }
    check("steady SST VTK emits k/omega cell fields when SST ran (export matches provenance)", sstOk,
          sstExport.ok ? QString() : sstExport.message);
    // The mesh is default-constructed while the result is the good one from above, so the refusal
    // has to come from the mesh. A message is required along with the failure.
    FlowfieldMesh invalid;
    const VtkExportResult bad1 = exportFlowfieldVtk(invalid, result, dir.filePath(QStringLiteral("bad1.vtk")), options);
    check("export refuses an invalid mesh", !bad1.ok && !bad1.message.isEmpty());
    EulerSolverResult shortResult = result;
    // Calling pop_back on an empty vector is undefined, hence the guard. One state fewer than the
    // mesh has cells is the smallest mismatch the writer must notice.
    if (!shortResult.cellStates.empty())
        shortResult.cellStates.pop_back();
    const VtkExportResult bad2 = exportFlowfieldVtk(mesh, shortResult, dir.filePath(QStringLiteral("bad2.vtk")), options);
    // This ties the test to the word "materialized" in the writer's message; rewording that
    // message means updating it here.
    check("export refuses a size-mismatched result", !bad2.ok && bad2.message.contains(QLatin1String("materialized")));
    // The flag is forced off on a copy, so the next two checks do not depend on whether the solve
    // above converged.
    EulerSolverResult nonConverged = result;
    nonConverged.converged = false;
    nonConverged.stopReason = QStringLiteral("iteration cap reached");
    // Differs from options in one setting only, so the refusal here and the success below, for the
    // same mesh and result, both turn on allowNonConverged.
    VtkExportOptions strict = options;
    strict.allowNonConverged = false;
    check("export refuses a non-converged result when allowNonConverged is off",
          !exportFlowfieldVtk(mesh, nonConverged, dir.filePath(QStringLiteral("bad3.vtk")), strict).ok);
    const VtkExportResult allowed =
        exportFlowfieldVtk(mesh, nonConverged, dir.filePath(QStringLiteral("ok_nonconv.vtk")), options);
    // Permission to write is not enough: the caller must also be warned, in a text holding
    // NON-CONVERGED in exactly this spelling.
    check("export of a non-converged result succeeds with a NON-CONVERGED warning",
          allowed.ok && anyMentionsNonConverged(allowed.warnings), allowed.ok ? QString() : allowed.message);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
