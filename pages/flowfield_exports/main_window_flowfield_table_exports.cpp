// The table and field-file exports of the Flowfield Studio page's Export menu: each passes the
// gate, asks for its file and writes through the CSV writer or the VTK field writer.
#include "app/window/main_window.h"

#include "flowfield/euler/euler_result_adapters.h"
#include "flowfield/euler/euler_vtk_export.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield_exports/flowfield_altitude_csv.h"
#include "pages/flowfield_exports/flowfield_centerline_csv.h"
#include "pages/flowfield_exports/flowfield_csv_writer.h"
#include "pages/flowfield_exports/flowfield_field_csv.h"
#include "pages/flowfield_exports/flowfield_history_csv.h"
#include "pages/flowfield_exports/flowfield_mesh_quality_csv.h"
#include "pages/flowfield_exports/flowfield_profile_csv.h"
#include "pages/flowfield_exports/flowfield_readout_csv.h"

#include <QFileInfo>
#include <QMessageBox>

namespace thlm {

namespace {

const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)");

// Tests the mode on screen, not whether a 2D solution exists. Callers that need solved data have
// to check the mesh and the result themselves.
bool showsField2d(const FlowfieldPages& f)
{
    return f.view && f.view->currentViewMode() == FlowfieldViewMode::Field2D;
}

// Reports the outcome on the status line only, without a dialog. The prefix is joined directly to
// the file name and must end in a space; on failure the writer's own error text is shown as it is.
void writeTable(MainWindow& w, const QString& path, const QStringList& header, const QList<QStringList>& rows,
                const QString& savedPrefix)
{
    QString error;
    if (writeCsvFile(path, header, rows, error))
        w.setStatus(savedPrefix + QFileInfo(path).fileName());
    else
        w.setStatus(error);
}

// The box lives on the stack and goes away when this returns, so flowfieldMessageBox must not keep
// a reference to it.
void inform(MainWindow& w, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, &w);
    w.flowfieldMessageBox(box);
}

}  // namespace

void MainWindow::exportFlowfieldFieldCsv()
{
    if (!prepareFlowfieldExport(QStringLiteral("flowfield field CSV")))
        return;
    const QString path = flowfieldExportPath(QStringLiteral("Export Flowfield Field Data as CSV"),
                                             QStringLiteral("flowfield_fields.csv"), kCsvFilter);
    // The page is tested again after the file dialog, because that dialog runs an event loop in
    // which the page can go away.
    if (path.isEmpty() || !flowfieldPage)
        return;
    const FlowfieldPages& f = *flowfieldPage;
    // Both data sets are handed over, each followed by its own stale flag: resultStale belongs to
    // the 2D result and the window's resultsStale to the quasi-1D solution. Swapping the flags
    // would still compile and would mislabel the file.
    const FlowfieldFieldCsvOutcome out =
        writeFlowfieldFieldCsv(path, showsField2d(f), f.mesh, f.result, f.resultStale, f.solution, resultsStale);
    setStatus(out.statusText);
}

// Eligibility is checked before the file dialog, so the user is not asked for a name that cannot
// be used. Failures go to both a message box and the status line.
void MainWindow::exportFlowfieldFieldVtk()
{
    if (!prepareFlowfieldExport(QStringLiteral("flowfield field VTK")) || !flowfieldPage)
        return;
    const FlowfieldPages& f = *flowfieldPage;
    // Cells and states are paired by index, so their counts must agree: a mesh of 100 cells with
    // 99 states is refused. Marched is required, but convergence is not.
    if (!showsField2d(f) || !f.mesh.valid || !f.result.valid || !f.result.marched ||
        f.mesh.cells.size() != f.result.cellStates.size()) {
        const QString text = QStringLiteral("VTK export needs a solved 2D Euler field. Run a 2D field solve, then export.");
        inform(*this, QMessageBox::Information, QStringLiteral("VTK export unavailable"), text);
        setStatus(text);
        return;
    }
    const QString path = flowfieldExportPath(QStringLiteral("Export Flowfield Field to VTK"), QStringLiteral("flowfield.vtk"),
                                             QStringLiteral("VTK Files (*.vtk)"));
    if (path.isEmpty() || !flowfieldPage)
        return;
    VtkExportOptions options;
    options.includeTurbulenceFields = true;
    // Matches the check above, which accepts a marched result that has not converged.
    options.allowNonConverged = true;
    // A stale result is exported all the same; the note passed along is what marks it.
    if (f.resultStale)
        options.note = QStringLiteral("STALE \u2014 inputs changed since this solve");
    const VtkExportResult written = exportFlowfieldVtk(f.mesh, f.result, path, options);
    if (!written.ok) {
        const QString text = QStringLiteral("VTK export failed: ") + written.message;
        inform(*this, QMessageBox::Warning, QStringLiteral("VTK export failed"), text);
        setStatus(text);
        return;
    }
    const QString first = QStringLiteral("VTK field saved to %1 \u2014 %2 points, %3 cells, for any VTK viewer.")
                              .arg(QFileInfo(path).fileName())
                              .arg(written.pointCount)
                              .arg(written.cellCount);
    // This list is only wording for the message box and does not choose what is written. It is
    // kept by hand, so a change to the fields in the VTK writer needs the same change here.
    QStringList fields = {QStringLiteral("density_kg_m3"),          QStringLiteral("pressure_Pa"),
                          QStringLiteral("temperature_K"),          QStringLiteral("mach"),
                          QStringLiteral("sound_speed_m_s"),        QStringLiteral("cell_aspect_ratio"),
                          QStringLiteral("density_gradient_kg_m4"), QStringLiteral("vorticity_1_s"),
                          QStringLiteral("velocity_m_s (vector)")};
    // The optional names are added under conditions, so the message does not promise a turbulence
    // or exhaust field that this export lacks.
    if (written.saFieldsWritten)
        fields << QStringLiteral("sa_nu_tilde_m2_s");
    if (f.result.passiveScalarAvailable)
        fields << QStringLiteral("passive_exhaust_fraction");
    fields << QStringLiteral("values_finite (0 for a cell with a value that was not a finite number)");
    QString summary = first + QStringLiteral("\n\nCell fields: ") + fields.join(QStringLiteral(", ")) +
                      QStringLiteral("\nRequested-vs-actual backend/turbulence/convergence are in the file header + Field "
                                     "Data.");
    // Non-physical cells are counted for the user but do not make the export fail.
    if (written.nonPhysicalCells > 0)
        summary += QStringLiteral("\n%1 non-physical cell(s) written as-is.").arg(written.nonPhysicalCells);
    QStringList warnings;
    for (const QString& warning : written.warnings)
        warnings << warning;
    // Warnings change the title and are put after a blank line, one to a line; the icon stays
    // informational because the file was written.
    if (warnings.isEmpty())
        inform(*this, QMessageBox::Information, QStringLiteral("VTK field exported"), summary);
    else
        inform(*this, QMessageBox::Information, QStringLiteral("VTK field exported (with notes)"),
               summary + QStringLiteral("\n\n") + warnings.join(QLatin1Char('\n')));
    // The status line gets only the first sentence, as the full field list is meant for the box.
    setStatus(first);
}

void MainWindow::exportFlowfieldProbeCsv()
{
    if (!prepareFlowfieldExport(QStringLiteral("flowfield probe CSV")) || !flowfieldPage || !flowfieldPage->view)
        return;
    // The readout is copied before the dialog opens, so the file holds the probe as it stood when
    // the export was started. The rows are built from this text alone, which is why the page is
    // not looked up again afterwards.
    const QString readout = flowfieldPage->view->currentProbeText();
    if (!flowfieldProbeReadoutUsable(readout)) {
        setStatus(flowfieldProbeReadoutMissingText());
        return;
    }
    const QString path = flowfieldExportPath(QStringLiteral("Export Flowfield Probe Readout as CSV"),
                                             QStringLiteral("flowfield_probe.csv"), kCsvFilter);
    if (path.isEmpty())
        return;
    writeTable(*this, path, flowfieldProbeCsvHeader(), flowfieldProbeCsvRows(readout), QStringLiteral("Probe CSV saved to "));
}

void MainWindow::exportFlowfieldWallCsv()
{
    if (!prepareFlowfieldExport(QStringLiteral("flowfield wall outputs CSV")) || !flowfieldPage)
        return;
    // Only the presence of wall stations is required here, whatever view is on screen.
    if (flowfieldPage->result.wallStations.empty()) {
        setStatus(flowfieldWallOutputsMissingText());
        return;
    }
    const QString path = flowfieldExportPath(QStringLiteral("Export Flowfield Wall Outputs as CSV"),
                                             QStringLiteral("flowfield_wall_outputs.csv"), kCsvFilter);
    if (path.isEmpty() || !flowfieldPage)
        return;
    // The page is read afresh after the dialog, so the rows and the stale flag describe the result
    // held at the time of writing.
    const FlowfieldPages& f = *flowfieldPage;
    writeTable(*this, path, flowfieldWallOutputsCsvHeader(), flowfieldWallOutputsCsvRows(f.result, f.resultStale),
               QStringLiteral("Wall outputs CSV saved to "));
}

void MainWindow::exportFlowfieldResidualCsv()
{
    if (!prepareFlowfieldExport(QStringLiteral("flowfield residual CSV")) || !flowfieldPage)
        return;
    // Checked before the dialog, so a result without a history ends with an explanation instead of
    // an empty file.
    if (!flowfieldResidualHistoryAvailable(flowfieldPage->result)) {
        setStatus(flowfieldResidualHistoryMissingText());
        return;
    }
    const QString path = flowfieldExportPath(QStringLiteral("Export Euler Residual History as CSV"),
                                             QStringLiteral("flowfield_residual_history.csv"), kCsvFilter);
    if (path.isEmpty() || !flowfieldPage)
        return;
    const FlowfieldPages& f = *flowfieldPage;
    setStatus(writeFlowfieldResidualCsv(path, f.result, f.resultStale).statusText);
}

// Has no refusal for missing 2D data: when the 2D conditions fail, it writes the quasi-1D solution
// instead.
void MainWindow::exportFlowfieldProfileCsv()
{
    if (!prepareFlowfieldExport(QStringLiteral("flowfield profile CSV")))
        return;
    const QString path = flowfieldExportPath(QStringLiteral("Export Flowfield Profiles as CSV"),
                                             QStringLiteral("flowfield_profiles.csv"), kCsvFilter);
    if (path.isEmpty() || !flowfieldPage)
        return;
    const FlowfieldPages& f = *flowfieldPage;
    // Evaluated after the dialog, on the state that will be written. The 2D rows need a
    // single-block mesh and one state for each cell; if any condition fails, such as another view
    // mode being shown, the quasi-1D rows are used.
    const bool field2d = showsField2d(f) && f.mesh.valid && f.mesh.singleBlock && f.result.valid && f.result.marched &&
                         f.mesh.cells.size() == f.result.cellStates.size();
    // Both row builders share one header, so they must produce the same columns in the same order.
    // The stale flag follows the source: resultStale for 2D, resultsStale for quasi-1D.
    writeTable(*this, path, flowfieldCenterlineCsvHeader(),
               field2d ? flowfieldCenterlineRows2d(f.mesh, f.result, f.resultStale)
                       : flowfieldCenterlineRowsQuasi1d(f.solution, resultsStale),
               QStringLiteral("Flowfield profile CSV saved to "));
}

namespace {

// Filled by position like any aggregate, and all members are strings, so a new member in the
// middle would shift the callers' texts without a compile error.
struct ProfileExportTexts {
    QString what;
    QString title;
    QString refusal;
    QString caption;
    QString suffix;
    QString saved;
};

// Common path of the wall and exit-plane profiles; the flag selects the row builder and also
// relaxes the eligibility test.
void exportProfile(MainWindow& w, const ProfileExportTexts& t, bool wall)
{
    if (!w.prepareFlowfieldExport(t.what) || !w.flowfieldPage)
        return;
    const FlowfieldPages& f = *w.flowfieldPage;
    // The exit profile additionally needs at least one axial cell, since without one there is no
    // last column to read. For the wall the short circuit skips that test. The order also matters,
    // as showsField2d guards against a missing view.
    const bool eligible = showsField2d(f) && flowfieldProfileEligible(f.mesh, f.result) && (wall || f.mesh.axialCells >= 1);
    if (!eligible) {
        // The same refusal text goes to the box and the status line, so it stays readable after
        // the box is closed.
        inform(w, QMessageBox::Information, t.title, t.refusal);
        w.setStatus(t.refusal);
        return;
    }
    const QString path = w.flowfieldExportPath(t.caption, t.suffix, kCsvFilter);
    if (path.isEmpty() || !w.flowfieldPage)
        return;
    // Header and rows must come from the same pair of functions, or the columns would not match
    // their headings.
    if (wall)
        writeTable(w, path, flowfieldWallProfileHeaders(), flowfieldWallProfileRows(f.mesh, f.result, f.resultStale), t.saved);
    else
        writeTable(w, path, flowfieldExitProfileHeaders(), flowfieldExitProfileRows(f.mesh, f.result, f.resultStale), t.saved);
}

}  // namespace

// The final true selects the wall rows, which do not need the axial cell count checked.
void MainWindow::exportFlowfieldWallProfileCsv()
{
    exportProfile(*this,
                  {QStringLiteral("flowfield wall profile CSV"), QStringLiteral("Wall profile unavailable"),
                   QStringLiteral("Wall flow profile export needs a solved structured single-block 2D Euler field."),
                   QStringLiteral("Export Wall Flow Profile as CSV"), QStringLiteral("flowfield_wall_profile.csv"),
                   QStringLiteral("Wall flow profile CSV saved to ")},
                  true);
}

// The final false selects the exit-plane rows and adds the axial cell check.
void MainWindow::exportFlowfieldExitProfileCsv()
{
    exportProfile(*this,
                  {QStringLiteral("flowfield exit-plane profile CSV"), QStringLiteral("Exit profile unavailable"),
                   QStringLiteral("Exit-plane profile export needs a solved structured single-block 2D Euler field."),
                   QStringLiteral("Export Exit-Plane Profile as CSV"), QStringLiteral("flowfield_exit_profile.csv"),
                   QStringLiteral("Exit-plane profile CSV saved to ")},
                  false);
}

void MainWindow::exportFlowfieldMeshQualityCsv()
{
    if (!prepareFlowfieldExport(QStringLiteral("flowfield mesh quality CSV")) || !flowfieldPage)
        return;
    // A valid mesh is enough; no solved field is needed, and no stale flag is passed to the rows.
    if (!flowfieldPage->mesh.valid) {
        setStatus(QStringLiteral("Generate a valid mesh before exporting mesh quality."));
        return;
    }
    const QString path = flowfieldExportPath(QStringLiteral("Export Flowfield Mesh Quality as CSV"),
                                             QStringLiteral("flowfield_mesh_quality.csv"), kCsvFilter);
    if (path.isEmpty() || !flowfieldPage)
        return;
    writeTable(*this, path, flowfieldMeshQualityCsvHeader(), flowfieldMeshQualityCsvRows(flowfieldPage->mesh),
               QStringLiteral("Mesh quality CSV saved to "));
}

void MainWindow::exportFlowfieldAmbientStudyCsv()
{
    if (!prepareFlowfieldExport(QStringLiteral("flowfield altitude study CSV")) || !flowfieldPage)
        return;
    // The study is computed here only to learn whether it has rows. Its value is not kept, and the
    // writer is given the result itself after the dialog.
    if (eulerAmbientAltitudeStudy(flowfieldPage->result).empty()) {
        setStatus(flowfieldAmbientStudyNoRowsText());
        return;
    }
    const QString path = flowfieldExportPath(QStringLiteral("Export Ambient / Altitude Study as CSV"),
                                             QStringLiteral("flowfield_altitude_study.csv"), kCsvFilter);
    if (path.isEmpty() || !flowfieldPage)
        return;
    const FlowfieldPages& f = *flowfieldPage;
    // Either stale flag marks this file as stale, unlike the other exports here, which pass the
    // flag of a single source.
    setStatus(writeFlowfieldAmbientStudyCsv(path, f.result, f.resultStale || resultsStale).statusText);
}

}  // namespace thlm
