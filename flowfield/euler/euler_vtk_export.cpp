/*
 * Writes a flowfield result on its quadrilateral mesh as an ASCII legacy VTK unstructured grid
 * with cell data. The exporter first turns away input it cannot index or may not export, then
 * derives primitive values, temperature, sound speed and Mach number for the cells in parallel,
 * and only then opens the file. Text goes through one writer that buffers header lines and streams
 * the long tables in blocks. The tables share a per-cell flag that is cleared whenever a value has
 * to be replaced, so the validity array built from it has to be written last. The target is
 * replaced only by the final commit, after a complete flush.
 */
#include "flowfield/euler/euler_vtk_export.h"

#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_parallel.h"
#include "flowfield/euler/euler_reference_check.h"
#include "project/number_text.h"
#include "project/text_blocks.h"

#include "platform/atomic_file.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace thlm {
namespace {

// A floating-point value of the file, 17 significant digits. Every value reaches it through
// `writable`, which has already put the replacement in place of one that is not finite.
char* vtkNumber(char* out, double v)
{
    // 17 significant digits are enough for any finite double to read back as exactly the same
    // value.
    return formatGeneralNumber(out, v, 17);
}

// The most characters vtkNumber writes.
constexpr int kVtkNumberMaxChars = kGeneralNumberMaxChars;

// Accumulates the header lines and hands them to the file in large pieces; the per-node and
// per-cell lines are made in blocks on several threads (`rows`) and written in order.
class VtkWriter {
public:
    // The 4096 bytes beyond the flush threshold leave room for the line that crosses it, so the
    // buffer normally never reallocates.
    explicit VtkWriter(QIODevice& file) : file_(file) { buffer_.reserve(kChunk + 4096); }

    void text(const char* s) { buffer_.append(s); }
    void text(const QByteArray& s) { buffer_.append(s); }
    void number(double v)
    {
        // The formatter returns the end of what it wrote, so the length comes from pointer
        // subtraction and no terminating zero is needed.
        char digits[kVtkNumberMaxChars];
        buffer_.append(digits, vtkNumber(digits, v) - digits);
    }
    void integer(long long v)
    {
        // A 64-bit integer takes at most 20 characters with its sign, so 24 are enough.
        char digits[24];
        buffer_.append(digits, formatInteger(digits, v) - digits);
    }
    // The size is checked only here, at line ends; text and numbers appended without a closing
    // line just stay in the buffer.
    void line() { buffer_.append('\n'); maybeFlush(); }
    // Lines 0 … count − 1, line k written by row(out, k) (at most maxBytes, its line feed included),
    // which returns the end of what it wrote.
    template <typename Row>
    void rows(size_t count, int maxBytes, const Row& row)
    {
        // The blocks below go straight to the file, past the buffer. Header lines still waiting in
        // the buffer must therefore be written first, or they would land after the table they
        // introduce. After an earlier failure no rows are produced at all.
        if (!flush())
            return;
        constexpr qsizetype kRowsPerBlock = 1 << 15;
        // The first callback fills a block and may run on several threads at once, so a row
        // function may only change data belonging to its own index k. The second writes the
        // finished blocks in order, and a short write makes the whole call report failure.
        const bool written = makeTextInBlocks(
            static_cast<qsizetype>(count), kRowsPerBlock,
            [&](QByteArray& block, qsizetype first, qsizetype last) {
                // The block is sized for the longest possible rows, because row functions write
                // through a raw pointer without a bounds check. A row longer than maxBytes could
                // run past the end, so the limit passed in has to be a true upper bound.
                block.resize((last - first) * maxBytes);
                char* const begin = block.data();
                char* out = begin;
                for (qsizetype k = first; k < last; ++k)
                    out = row(out, static_cast<size_t>(k));
                // Cuts the block to the bytes really written; otherwise unused space would end up
                // in the file.
                block.resize(out - begin);
            },
            [&](const QByteArray& block) { return file_.write(block) == block.size(); });
        // Failure is sticky: a later successful table does not clear it, so the caller can test
        // once at the end.
        failed_ = failed_ || !written;
    }
    bool flush()
    {
        // After a failure nothing more is written, but the buffer is still emptied, so it does not
        // keep growing while the caller carries on.
        if (!buffer_.isEmpty() && !failed_ && file_.write(buffer_) != buffer_.size())
            failed_ = true;
        buffer_.resize(0);  // keeps the reserved piece for the next one
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    static constexpr int kChunk = 1 << 20;
    void maybeFlush()
    {
        if (buffer_.size() >= kChunk)
            flush();
    }
    QIODevice& file_;
    QByteArray buffer_;
    bool failed_ = false;
};

// VTK's legacy reader parses no "nan" or "inf": a value that is not a finite number is written as
// this, named in the field data, and its cell is marked 0 in the validity array.
constexpr double kNonFiniteReplacement = 0.0;
constexpr char kValidityArray[] = "values_finite";

// The value to write, clearing `finite` when it had to be replaced.
double writable(double value, char& finite)
{
    // The flag is only ever cleared, never set back to 1, so one flag can gather the outcome of
    // many values in turn.
    if (std::isfinite(value))
        return value;
    finite = 0;
    return kNonFiniteReplacement;
}

double distance(const FlowfieldMeshNode& a, const FlowfieldMeshNode& b)
{
    return std::hypot(b.x - a.x, b.r - a.r);
}

// Ratio of the longer to the shorter mean side length, averaging opposite sides: 0-1 with 3-2, and
// 0-3 with 1-2. A rectangle of 4 by 1 gives a = 4, b = 1 and the result 4; a square gives 1. The
// floor of 1e-15 keeps a cell collapsed in one direction from dividing by zero and gives a very
// large ratio instead.
double aspectRatio(const FlowfieldMesh& mesh, const FlowfieldMeshCell& cell)
{
    const auto& n = mesh.nodes;
    const FlowfieldMeshNode& n0 = n[static_cast<size_t>(cell.nodes[0])];
    const FlowfieldMeshNode& n1 = n[static_cast<size_t>(cell.nodes[1])];
    const FlowfieldMeshNode& n2 = n[static_cast<size_t>(cell.nodes[2])];
    const FlowfieldMeshNode& n3 = n[static_cast<size_t>(cell.nodes[3])];
    const double a = 0.5 * (distance(n0, n1) + distance(n3, n2));
    const double b = 0.5 * (distance(n0, n3) + distance(n1, n2));
    return std::max(a, b) / std::max(std::min(a, b), 1e-15);
}

// The longest prefix of `text` that fits in `maxBytes` of UTF-8 without splitting a character.
QByteArray utf8Prefix(const QString& text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    // bytes[cut] is the first byte to be dropped. If it is a continuation byte, its character
    // began earlier and has to go entirely. For "aé" (61 C3 A9) and a limit of 2, bytes[2] is A9,
    // so cut moves to 1 and only "a" remains.
    int cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that would split.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

// "SCALARS values_finite int 1": 1 for a cell whose every value is written as computed; the count
// of cells marked 0.
int writeValidityArray(VtkWriter& v, const std::vector<char>& finite)
{
    v.text("SCALARS ");
    v.text(kValidityArray);
    v.text(" int 1");
    v.line();
    v.text("LOOKUP_TABLE default");
    v.line();
    v.rows(finite.size(), 2, [&](char* out, size_t c) {
        std::memcpy(out, finite[c] ? "1\n" : "0\n", 2);
        return out + 2;
    });
    // Counted from the same flags the rows were written from, so the number agrees with the zeros
    // in the file.
    return static_cast<int>(std::count(finite.begin(), finite.end(), char{0}));
}

}  // namespace

// Builds the title line of the file from the run's settings and outcome. Whatever passes the
// length limit is lost from the end, so the order matters: accuracy, models, backend and
// convergence come before the free texts, with the stop reason last.
QByteArray flowfieldVtkTitle(const EulerSolverResult& r, const QString& note)
{
    QString usedBackend = r.gpuResidentMarchUsed ? QStringLiteral("Metal GPU, whole march (CPU reference)")
                                                 : eulerExecutionBackendName(r.backendUsed);
    // The suffix is for runs where the GPU did only part of the work; a march done wholly on the
    // GPU already has its own name above.
    if (!r.gpuResidentMarchUsed && (r.gpuInviscidAccelerationUsed || r.gpuSolveKernelsUsed))
        usedBackend += QStringLiteral(" + Metal flux acceleration");
    QString title = QStringLiteral("KVR Thrustloom flowfield (preliminary, NOT validated CFD)");
    title += QStringLiteral(" | accuracy: ") + eulerAccuracyName(r.accuracyUsed);
    title += QStringLiteral(" | turbulence: req ") + flowfieldTurbulenceModelName(r.turbulenceModelRequested)
             + QStringLiteral(" / used ") + flowfieldTurbulenceModelName(r.turbulenceModelUsed);
    title += QStringLiteral(" | backend: req ") + eulerExecutionBackendName(r.backendRequested) + QStringLiteral(" / used ")
             + usedBackend;
    title += QStringLiteral(" | convergence: ") + eulerConvergenceMetricName(r.metricUsed);
    title += r.converged ? QStringLiteral(" | converged") : QStringLiteral(" | NON-CONVERGED");
    if (!r.resultState.isEmpty())
        title += QStringLiteral(" | state: ") + r.resultState;
    if (!r.engineeringUsable)
        title += QStringLiteral(" | NOT ENGINEERING-USABLE");
    if (!note.isEmpty())
        title += QStringLiteral(" | ") + note;
    if (!r.sourceModel.isEmpty())
        title += QStringLiteral(" | model: ") + r.sourceModel;
    if (!r.stopReason.isEmpty())
        title += QStringLiteral(" | stop: ") + r.stopReason;
    // The title must stay on one line. A line break inside a note or stop reason would end it
    // early, and the reader would take the rest for the ASCII keyword line.
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    title.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // With its line feed the title then fills at most 256 bytes, the legacy format's limit for
    // this line. The cut counts UTF-8 bytes, not characters, so it comes after the replacements on
    // the finished text.
    return utf8Prefix(title, 255);
}

// Each refusal returns with a message before the file is opened, so a refused export leaves an
// existing target alone. Doubts about the result that do not prevent writing are collected as
// warnings, and ok becomes true only after the commit has succeeded.
VtkExportResult exportFlowfieldVtk(const FlowfieldMesh& mesh, const EulerSolverResult& r, const QString& path,
                                   const VtkExportOptions& options)
{
    VtkExportResult out;
    if (!mesh.valid) {
        out.message = mesh.statusText.isEmpty() ? QStringLiteral("Mesh is invalid; nothing to export.") : mesh.statusText;
        return out;
    }
    if (!r.valid) {
        out.message = r.status.isEmpty() ? QStringLiteral("Flowfield result is invalid; nothing to export.") : r.status;
        return out;
    }
    const size_t cells = mesh.cells.size();
    // Everything below indexes the cell states by mesh cell number, so the two counts must be
    // equal.
    if (r.cellStates.empty() || r.cellStates.size() != cells) {
        out.message = QStringLiteral("Flowfield result is not materialized for export (result cells %1, mesh cells %2). "
                                     "Re-solve before exporting.")
                          .arg(r.cellStates.size())
                          .arg(cells);
        return out;
    }
    const int nodeCount = static_cast<int>(mesh.nodes.size());
    // Checked once here because later code uses these indices unchecked. The aspect ratio casts
    // them to size_t, where -1 would become a huge index, and the cell table looks up the node
    // flags with them.
    for (const FlowfieldMeshCell& cell : mesh.cells)
        for (int n : cell.nodes)
            if (n < 0 || n >= nodeCount) {
                out.message = QStringLiteral("Mesh connectivity is corrupt (cell node index %1 out of range [0, %2)); "
                                             "export refused.")
                                  .arg(n)
                                  .arg(nodeCount);
                return out;
            }
    if (!r.marched)
        out.warnings.push_back(QStringLiteral("Initialized-only field (no time stepping) — this is an initial condition, "
                                              "not a solved solution."));
    if (!r.converged) {
        if (!options.allowNonConverged) {
            out.message = QStringLiteral("Solve did not converge; export refused (allowNonConverged is off).");
            return out;
        }
        out.warnings.push_back(
            QStringLiteral("NON-CONVERGED solution (%1) — preliminary, not validated CFD.")
                .arg(r.stopReason.isEmpty() ? eulerConvergenceReasonName(r.convergenceReason) : r.stopReason));
    }
    const double gamma = r.gamma;
    const double gas = r.gasConstantJKgK;
    std::vector<EulerPrimitiveState> w(cells);
    std::vector<double> temperature(cells), sound(cells), mach(cells);
    std::vector<char> physical(cells);
    // Each cell writes only its own elements, so the ranges need no locking. The physical flags
    // are char rather than bool because vector<bool> packs neighbours into shared words, which
    // threads could not write independently.
    eulerParallelForItems(static_cast<int>(cells), [&](int first, int last) {
        for (size_t c = static_cast<size_t>(first); c < static_cast<size_t>(last); ++c) {
            w[c] = conservedToPrimitive(r.cellStates[c], gamma);
            temperature[c] = eulerTemperature(w[c], gas);
            sound[c] = eulerSoundSpeed(w[c], gamma);
            // Sound speed is 0 when density or pressure is not positive, and no Mach number exists
            // then. The NaN is later written as the replacement value and marks the cell: with rho
            // = 1 and p = -5, the pressure is written as -5, Mach as 0, and the cell's validity as
            // 0.
            mach[c] = sound[c] > 0.0 ? std::hypot(w[c].ux, w[c].ur) / sound[c] : std::nan("");
            physical[c] = eulerStatePhysical(w[c]) ? 1 : 0;
        }
    });
    const int nonPhysical = static_cast<int>(std::count(physical.begin(), physical.end(), 0));
    out.nonPhysicalCells = nonPhysical;
    if (nonPhysical > 0)
        out.warnings.push_back(QStringLiteral("%1 of %2 cells are non-physical (rho/p <= 0 or non-finite); their values are "
                                              "written as-is, not corrected.")
                                   .arg(nonPhysical)
                                   .arg(cells));
    // Optional fields are written only when they hold one value per cell, since the rows read them
    // by cell index. A field of another size is left out rather than failing the export.
    const bool writeSa = options.includeTurbulenceFields && r.nuTildeField.size() == cells;
    const bool writeSst = options.includeTurbulenceFields && r.sstRan && r.kField.size() == cells
                          && r.omegaField.size() == cells;
    const bool writeScalar = r.passiveScalarAvailable && r.passiveScalarField.size() == cells;

    // Written beside the target and renamed over it when whole: a failure keeps the earlier field.
    AtomicFileWriter file(path);
    QString writeError;
    if (!file.open(writeError)) {
        out.message = QStringLiteral("Could not open '%1' for writing: %2").arg(path, file.failureReason());
        return out;
    }
    VtkWriter v(file.device());
    v.text("# vtk DataFile Version 3.0");
    v.line();
    v.text(flowfieldVtkTitle(r, options.note));
    v.line();
    v.text("ASCII");
    v.line();
    v.text("DATASET UNSTRUCTURED_GRID");
    v.line();
    // The provenance values belong to the dataset, not to its cells: the legacy format places
    // dataset field data right after the DATASET line, where readers take it as one value each.
    v.text("FIELD ProvenanceMetadata 17");
    v.line();
    // Each call supplies one of the 17 arrays announced in the FIELD line, 3 of type double and 14
    // of type int. Adding or removing a call means changing that number too, or the reader loses
    // its place. The "1 1" stands for one component and one tuple.
    auto fieldDouble = [&](const char* name, double value) {
        v.text(name);
        v.text(" 1 1 double");
        v.line();
        v.number(value);
        v.line();
    };
    auto fieldInt = [&](const char* name, long long value) {
        v.text(name);
        v.text(" 1 1 int");
        v.line();
        v.integer(value);
        v.line();
    };
    // The gas constants belong to no cell, so they get a flag of their own and do not affect the
    // validity array.
    char gasFinite = 1;
    fieldDouble("gamma", writable(gamma, gasFinite));
    fieldDouble("gas_constant_J_per_kgK", writable(gas, gasFinite));
    fieldInt("converged", r.converged ? 1 : 0);
    fieldInt("marched", r.marched ? 1 : 0);
    fieldInt("cell_count", static_cast<long long>(cells));
    fieldInt("non_physical_cells", nonPhysical);
    // The code entries hold the numeric enum values, so renumbering an enum changes what they mean
    // to whoever reads the file.
    fieldInt("backend_requested_code", static_cast<qint32>(r.backendRequested));
    fieldInt("backend_used_code", static_cast<qint32>(r.backendUsed));
    fieldInt("gpu_resident_march_used", r.gpuResidentMarchUsed ? 1 : 0);
    fieldInt("engineering_usable", r.engineeringUsable ? 1 : 0);
    fieldInt("plume_outlet_backflow", r.plumeOutletBackflow ? 1 : 0);
    fieldInt("accuracy_used_code", static_cast<qint32>(r.accuracyUsed));
    fieldInt("turbulence_requested_code", static_cast<qint32>(r.turbulenceModelRequested));
    fieldInt("turbulence_used_code", static_cast<qint32>(r.turbulenceModelUsed));
    fieldInt("convergence_metric_requested_code", static_cast<qint32>(r.metricRequested));
    fieldInt("convergence_metric_used_code", static_cast<qint32>(r.metricUsed));
    fieldDouble("non_finite_replacement", kNonFiniteReplacement);
    v.text("POINTS ");
    v.integer(nodeCount);
    v.text(" double");
    v.line();
    // A cell with a corner that is not a finite point is not valid either.
    std::vector<char> finite(cells, 1);
    std::vector<char> nodeFinite(mesh.nodes.size(), 1);
    // The points are written before the cells because this pass fills nodeFinite, which the cell
    // rows read. The row limit covers two numbers, the space between them and the closing " 0"
    // with its line feed; the mesh lies in the plane z = 0.
    v.rows(mesh.nodes.size(), 2 * kVtkNumberMaxChars + 4, [&](char* out, size_t k) {
        out = vtkNumber(out, writable(mesh.nodes[k].x, nodeFinite[k]));
        *out++ = ' ';
        out = vtkNumber(out, writable(mesh.nodes[k].r, nodeFinite[k]));
        std::memcpy(out, " 0\n", 3);
        return out + 3;
    });
    out.pointCount = nodeCount;
    v.text("CELLS ");
    v.integer(static_cast<long long>(cells));
    v.text(" ");
    // The second number is the count of integers in the table: each row holds the corner count 4
    // and four node indices, so 100 cells give 500.
    v.integer(5 * static_cast<long long>(cells));
    v.line();
    // The limit allows 2 bytes for the leading 4 and the line feed, and 24 for each space with its
    // index.
    v.rows(cells, 2 + 4 * 24, [&](char* out, size_t c) {
        *out++ = '4';
        for (int n : mesh.cells[c].nodes) {
            *out++ = ' ';
            out = formatInteger(out, n);
            if (!nodeFinite[static_cast<size_t>(n)])
                finite[c] = 0;
        }
        *out++ = '\n';
        return out;
    });
    v.text("CELL_TYPES ");
    v.integer(static_cast<long long>(cells));
    v.line();
    v.rows(cells, 2, [](char* out, size_t) {
        // 9 is VTK's type number for a four-sided cell, the quad, matching the four corners listed
        // above.
        std::memcpy(out, "9\n", 2);
        return out + 2;
    });
    out.cellCount = static_cast<int>(cells);
    v.text("CELL_DATA ");
    v.integer(static_cast<long long>(cells));
    v.line();
    // Writes one complete scalar array. Besides producing text, its rows clear finite[c] when the
    // value of cell c has to be replaced, so the flags gather over all arrays. The rows may run on
    // several threads, so valueOf should only read.
    auto scalars = [&](const char* name, auto valueOf) {
        v.text("SCALARS ");
        v.text(name);
        v.text(" double 1");
        v.line();
        v.text("LOOKUP_TABLE default");
        v.line();
        v.rows(cells, kVtkNumberMaxChars + 1, [&](char* text, size_t c) {
            text = vtkNumber(text, writable(valueOf(c), finite[c]));
            *text++ = '\n';
            return text;
        });
        ++out.scalarArrayCount;
    };
    scalars("density_kg_m3", [&](size_t c) { return w[c].rho; });
    scalars("pressure_Pa", [&](size_t c) { return w[c].p; });
    scalars("temperature_K", [&](size_t c) { return temperature[c]; });
    scalars("mach", [&](size_t c) { return mach[c]; });
    scalars("sound_speed_m_s", [&](size_t c) { return sound[c]; });
    scalars("cell_aspect_ratio", [&](size_t c) { return aspectRatio(mesh, mesh.cells[c]); });
    // Computed for the whole mesh before the array is written, so the parallel rows only look
    // values up.
    const std::vector<double> gradient = eulerDensityGradientMagnitude(mesh, r);
    scalars("density_gradient_kg_m4", [&](size_t c) { return gradient[c]; });
    const std::vector<double> vorticity = eulerVorticityMagnitude(mesh, r);
    scalars("vorticity_1_s", [&](size_t c) { return vorticity[c]; });
    if (writeScalar)
        scalars("passive_exhaust_fraction", [&](size_t c) { return r.passiveScalarField[c]; });
    v.text("VECTORS velocity_m_s double");
    v.line();
    // Velocity is axial, radial and a fixed zero, in the same plane as the points. Its rows clear
    // the same cell flags as the scalar arrays.
    v.rows(cells, 2 * kVtkNumberMaxChars + 4, [&](char* text, size_t c) {
        text = vtkNumber(text, writable(w[c].ux, finite[c]));
        *text++ = ' ';
        text = vtkNumber(text, writable(w[c].ur, finite[c]));
        std::memcpy(text, " 0\n", 3);
        return text + 3;
    });
    out.velocityWritten = true;
    if (writeSa) {
        scalars("sa_nu_tilde_m2_s", [&](size_t c) { return r.nuTildeField[c]; });
        out.saFieldsWritten = true;
    }
    if (writeSst) {
        scalars("sst_k_m2_s2", [&](size_t c) { return r.kField[c]; });
        scalars("sst_omega_1_s", [&](size_t c) { return r.omegaField[c]; });
        // Eddy viscosity has its own size check: if it does not match, only this array is missing,
        // and the SST fields still count as written.
        if (r.eddyViscosityField.size() == cells)
            scalars("sst_mu_t_Pa_s", [&](size_t c) { return r.eddyViscosityField[c]; });
        out.sstFieldsWritten = true;
    }
    // Has to follow the last array that can replace a value, since a flag cleared later would not
    // show in the file. Non-physical cells are marked here too: either one of their values is
    // non-finite, or their density or pressure is not positive and their Mach number is NaN. A
    // physical cell can also be marked, for instance through a non-finite corner.
    out.nonFiniteCells = writeValidityArray(v, finite);
    // This array does not go through the scalars helper, so it is counted by hand.
    ++out.scalarArrayCount;
    if (out.nonFiniteCells > 0)
        out.warnings.push_back(QStringLiteral("%1 of %2 cells hold a value that is not a finite number; it is written as %3 "
                                              "and the cell is marked 0 in %4.")
                                   .arg(out.nonFiniteCells)
                                   .arg(cells)
                                   .arg(kNonFiniteReplacement)
                                   .arg(QLatin1String(kValidityArray)));
    // Writes what is left in the buffer; without it the last lines would be missing. It also
    // reports a failure from any earlier write.
    const bool written = v.flush() && !v.failed();
    const QString shortWrite = written ? QString() : file.device().errorString();
    // After a short write the commit is not attempted, so incomplete text never replaces the
    // target. The message then carries the device's error; otherwise it carries the reason the
    // commit failed.
    if (!written || !file.commit(writeError)) {
        out.message = QStringLiteral("Write error on '%1': %2").arg(path, written ? file.failureReason() : shortWrite);
        out.ok = false;
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace thlm
