// The liquid result's exports: the PDF design report, its charts as PNG files and the DXF drawing
// of the contour. Each checks the project, the result and its staleness before any dialog, and
// writes from the last result and the project it was solved from.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "engine/pressurization.h"
#include "export/reports/engine_report.h"
#include "export/reports/engine_report_pngs.h"
#include "flowfield/mesh/dxf_export.h"
#include "pages/liquid_definition/mass_budget.h"
#include "pages/liquid_review/export_dialogs.h"
#include "pages/liquid_review/export_names.h"
#include "project/solve_key.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace thlm {

namespace {

// Runs the three exports of a liquid result: PDF report, PNG charts and DXF contour. Each turns
// away a vehicle-flight project first, and the two report exports pass solid and hybrid projects
// on to their own exporters. The form is read back into the project so that its solve key can be
// compared with that of the last solve, and a changed key marks the result stale before the user
// is asked to confirm. Only then is a path or folder requested. Edits made since the solve reach
// the written files through the mass budget alone.
bool refusedVehicleFlight(MainWindow& w)
{
    if (w.project.projectPurpose != ProjectPurpose::VehicleFlight)
        return false;
    w.setStatus(QStringLiteral("Not exported: ") +
                QStringLiteral("This export describes a designed motor; this project has none (a vehicle flown on a "
                               "motor file)."));
    return true;
}

// The clock stamp is joined directly to the phrase, which is why the callers' phrases end in "at
// ". Without a header label the call does nothing.
void header(MainWindow& w, const QString& phrase)
{
    if (w.headerStatusLabel)
        w.headerStatusLabel->setText(phrase + clockStamp());
}

// The solved project with the current mass-budget inputs, so that budget edits reach the report
// without a new solve.
MassBudgetResult reportMassBudget(const MainWindow& w)
{
    // A copy, so that solvedProject keeps the inputs of its own solve. Only massBudget comes from
    // the live project; everything else must stay as solved to agree with lastResult.
    ProjectData budgetProject = w.solvedProject;
    budgetProject.massBudget = w.project.massBudget;
    // Computed afresh from the solved project and its result, not from the edited project, so the
    // pressurization figures belong to the same solve as the rest of the report.
    const PressurizationResult pressurization =
        computePressurizationResult(w.solvedProject, w.lastResult.performance, w.lastResult.feedSystem);
    return computeMassBudget(budgetProject, w.lastResult, pressurization);
}

// Compares the project's key text with the one kept in lastSolveKey. It sees only what is already
// in the project, so the form has to be read first. It can set the stale mark but does not clear
// it, and without a result there is nothing to mark.
void markStaleIfInputsChanged(MainWindow& w)
{
    if (w.hasResult && solveKeyText(w.project) != w.lastSolveKey)
        w.markResultsStale();
}

} // namespace

// Unlike the PNG export, this one solves by itself when there is no result yet. After that the
// order is confirm, choose the path, build the notes, write.
void MainWindow::exportReport()
{
    if (refusedVehicleFlight(*this))
        return;
    // The flag tells the two report exports apart: false from here, true from exportReportPngs.
    if (project.engineType == EngineType::Solid) {
        exportSolidReport(false);
        return;
    }
    if (project.engineType == EngineType::Hybrid) {
        exportHybridReport(false);
        return;
    }
    // A refused read ends the export before the result or its stale mark is touched.
    if (!readProjectFromUiChecked(QStringLiteral("Export PDF")))
        return;
    markStaleIfInputsChanged(*this);
    // hasResult is tested again because it is how this method learns whether solveCase produced
    // anything. If it did not, the export ends here and the status line is left alone.
    if (!hasResult) {
        solveCase();
        if (!hasResult)
            return;
    }
    // Shared by the two ways out: declining to export a stale result and leaving the file dialog
    // without a path.
    const auto cancelled = [this]() {
        header(*this, QStringLiteral("Export cancelled at "));
        setStatus(QStringLiteral("Export cancelled."));
    };
    if (!confirmStaleExport(QStringLiteral("PDF"))) {
        cancelled();
        return;
    }
    QString path = askExportSavePath(*this, QStringLiteral("Export PDF Report"),
                                     suggestedExportPath(exportStartFolder(*this), project.projectName, QStringLiteral(".pdf")),
                                     QStringLiteral("PDF Files (*.pdf)"));
    if (path.isEmpty()) {
        cancelled();
        return;
    }
    // Added after the empty test; otherwise a cancelled dialog would turn into a file named just
    // ".pdf".
    path = withSuffix(path, QStringLiteral(".pdf"));
    // A copy, because the notes below are inserted into its warnings. Put into lastResult, they
    // would show up on the Review page and pile up with each export.
    EngineSolveResult result = lastResult;
    // Taken once and used for the note in the report, the header phrase and the status line, so
    // the three agree.
    const bool stale = hasResult && resultsStale;
    // The Flowfield Studio's current steady result and its viewer's extras, when there are any.
    FlowfieldReportExtras extras;
    // Decides whether the extras are handed to the report at all: while it is false the writer
    // gets a null pointer instead of an empty record.
    bool extrasCarryContent = false;
    const EulerSolverResult* flowfield = flowfieldReportAttachments(extras, extrasCarryContent);
    // Each note goes in front of the warnings, so the last one put there reads first.
    QList<QString> notes;
    if (stale)
        notes << QStringLiteral("STALE RESULT \u2014 input values changed after this solve. Re-solve for a report that "
                                "matches the current inputs.");
    notes << flowfieldReportNotes();
    // Inserting at the front reverses the list. With the stale note followed by flowfield notes A
    // and B, the warnings read B, A, stale note, then the solver's own.
    for (const QString& note : notes)
        result.summary.warnings.insert(result.summary.warnings.begin(), note);
    QString error;
    if (exportPdfReport(path, solvedProject, result, reportMassBudget(*this), uiAssetPath(QStringLiteral("kvr-logo-app.png")),
                        error, flowfield, extrasCarryContent ? &extras : nullptr)) {
        header(*this, stale ? QStringLiteral("Exported STALE PDF at ") : QStringLiteral("Exported PDF at "));
        setStatus(stale ? QStringLiteral("Report exported (STALE \u2014 inputs changed since solve).")
                        : QStringLiteral("Report exported."));
    } else {
        header(*this, QStringLiteral("Export could not complete at "));
        setStatus(error);
    }
}

// Needs an existing result and does not solve for one. The charts go into a new subfolder of the
// folder the user picks.
void MainWindow::exportReportPngs()
{
    if (refusedVehicleFlight(*this))
        return;
    if (project.engineType == EngineType::Solid) {
        exportSolidReport(true);
        return;
    }
    if (project.engineType == EngineType::Hybrid) {
        exportHybridReport(true);
        return;
    }
    if (!hasResult) {
        setStatus(QStringLiteral("Solve a case before exporting PNG charts."));
        return;
    }
    // Edits still sitting in the form must reach the project before the key comparison on the next
    // line, or they would not count as changes.
    readProjectFromUi();
    markStaleIfInputsChanged(*this);
    if (!confirmStaleExport(QStringLiteral("PNG"))) {
        header(*this, QStringLiteral("Export cancelled at "));
        setStatus(QStringLiteral("Export cancelled."));
        return;
    }
    const QString chosen = askExportFolder(*this, QStringLiteral("Choose PNG Export Location"), exportStartFolder(*this));
    if (chosen.isEmpty())
        return;
    // One base name serves both the subfolder and the chart writer. A base of "engine_report"
    // gives the folder "engine_report_png_exports".
    const QString base = safeExportName(project.projectName, QStringLiteral("engine_report"));
    const QString folder = makeExportFolderInside(chosen, base + QStringLiteral("_png_exports"));
    // An empty name means that no folder could be made, so this stops before the writer is given a
    // path to nowhere.
    if (folder.isEmpty()) {
        setStatus(QStringLiteral("Could not create PNG export folder."));
        header(*this, QStringLiteral("PNG export could not complete at "));
        return;
    }
    QList<QString> written;
    QString error;
    if (exportReportPngAssets(folder, base, solvedProject, lastResult, reportMassBudget(*this), written, error)) {
        // Remembers the folder the user picked, not the subfolder made in it, so that the next
        // export does not start inside the last one's output. It is saved only after the charts
        // were written.
        defaultExportDirectory = chosen;
        saveAppSettings();
        setStatus(QStringLiteral("Exported %1 PNG chart(s) to %2").arg(written.size()).arg(folder));
        header(*this, QStringLiteral("PNG charts exported at "));
    } else {
        setStatus(QStringLiteral("Could not export PNG charts: ") + error);
        header(*this, QStringLiteral("PNG export could not complete at "));
    }
}

// Solves first if there is no result, then checks the geometry, confirms a stale result, asks for
// the drawing options and last for the path. Leaving at any of these steps writes no file.
void MainWindow::exportDxf()
{
    if (refusedVehicleFlight(*this))
        return;
    if (!readProjectFromUiChecked(QStringLiteral("Export DXF")))
        return;
    if (!hasResult) {
        solveCase();
        if (!hasResult) {
            header(*this, QStringLiteral("DXF export aborted (solve required) at "));
            setStatus(QStringLiteral("DXF export requires a successful solve. Check the error above and re-run."));
            return;
        }
    }
    const GeometryResult& g = lastResult.geometry;
    // Each comparison is written as a negated "greater than" so that NaN is refused along with
    // zero and negative values. The exit must be strictly wider than the throat: 20 mm against 20
    // mm is refused.
    if (!(g.throatDiameterM > 0.0) || !(g.exitDiameterM > g.throatDiameterM) || !(g.chamberLengthM > 0.0) ||
        !(g.nozzleLengthM > 0.0)) {
        header(*this, QStringLiteral("DXF export aborted (degenerate geometry) at "));
        setStatus(QStringLiteral("DXF export aborted: solve result has degenerate nozzle geometry (throat or exit "
                                 "diameter invalid, or nozzle length is zero). Re-solve first."));
        return;
    }
    const auto cancelled = [this]() {
        header(*this, QStringLiteral("DXF export cancelled at "));
        setStatus(QStringLiteral("DXF export cancelled."));
    };
    markStaleIfInputsChanged(*this);
    if (!confirmStaleExport(QStringLiteral("DXF"))) {
        cancelled();
        return;
    }

    // The dialog lives on the stack and its widgets become its children once the layouts are
    // installed, so they are freed together on return. The options are read from the widgets after
    // it closes, which works because it is still in scope.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("DXF Export Options"));
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* entity = new QComboBox;
    // The number stored with each item is cast to DxfEntityMode further down, so items may be
    // reordered freely but their numbers must keep matching the enum. The first item is the one
    // preselected.
    entity->addItem(QStringLiteral("Compatibility-safe DXF (recommended)"), 1);
    entity->addItem(QStringLiteral("Native curve entities (limited CAD support)"), 0);
    entity->addItem(QStringLiteral("Polyline compatibility mode"), 2);
    entity->setToolTip(QStringLiteral(
        "Compatibility-safe DXF: exports LINE/ARC plus a controlled polyline fallback for reliable CAD import "
        "(recommended).\nNative curve entities: exports CAD curve entities where supported; use only if your CAD "
        "imports them correctly.\nPolyline compatibility mode: the entire contour as one sampled polyline per side."));
    form->addRow(QStringLiteral("Entity mode"), entity);
    auto* units = new QComboBox;
    // Same scheme as the entity mode: the stored number, not the position in the list, becomes the
    // DxfUnits value.
    units->addItem(QStringLiteral("Inches"), 1);
    units->addItem(QStringLiteral("Millimetres"), 0);
    form->addRow(QStringLiteral("Units"), units);
    auto* tolerance = new QLineEdit(QStringLiteral("0.05"));
    tolerance->setToolTip(QStringLiteral("Compatibility mode only: max chord deviation when sampling arcs/splines (mm)."));
    form->addRow(QStringLiteral("Chord tolerance (mm)"), tolerance);
    auto* centreline = new QCheckBox(QStringLiteral("Export centerline"));
    centreline->setChecked(true);
    auto* half = new QCheckBox(QStringLiteral("Half profile (upper contour only)"));
    auto* construction = new QCheckBox(QStringLiteral("Export construction / tangent points"));
    for (QCheckBox* box : {centreline, half, construction})
        form->addRow(box);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* proceed = new QPushButton(QStringLiteral("Continue\u2026"));
    proceed->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(proceed);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(proceed, &QPushButton::clicked, &dialog, &QDialog::accept);
    // A hook stands in for exec() and must return the same kind of code; anything but Accepted
    // counts as a cancel.
    const int answer = dxfOptionsDialogHook ? dxfOptionsDialogHook(dialog) : dialog.exec();
    if (answer != QDialog::Accepted) {
        cancelled();
        return;
    }
    DxfExportOptions options;
    options.entityMode = DxfEntityMode(entity->currentData().toInt());
    options.units = DxfUnits(units->currentData().toInt());
    // The default is set first and replaced only by a usable entry. Typing "0.1" gives 0.1 mm,
    // while "abc", "0" or "-1" leave 0.05 mm in force without a message.
    options.chordToleranceMm = 0.05;
    options.maxAngleStepDeg = 5.0;
    bool ok = false;
    // The C locale makes the decimal point the separator whatever the system's language. The
    // finite test below is needed because "inf" also parses as a number greater than zero.
    const double typed = QLocale::c().toDouble(tolerance->text().trimmed(), &ok);
    if (ok && typed > 0.0 && std::isfinite(typed))
        options.chordToleranceMm = typed;
    options.exportCenterline = centreline->isChecked();
    options.halfProfile = half->isChecked();
    options.exportConstructionPoints = construction->isChecked();

    QString path = askExportSavePath(*this, QStringLiteral("Export DXF Geometry"),
                                     suggestedExportPath(exportStartFolder(*this), project.projectName, QStringLiteral(".dxf")),
                                     QStringLiteral("DXF Files (*.dxf)"));
    if (path.isEmpty()) {
        cancelled();
        return;
    }
    path = withSuffix(path, QStringLiteral(".dxf"));
    // Drawn from the solved project, the one lastResult belongs to, so contour and result agree
    // even when the form has been edited since.
    const DxfExportResult r = exportGeometryDxf(path, solvedProject, lastResult, options);
    if (!r.ok) {
        header(*this, QStringLiteral("DXF export could not complete at "));
        setStatus(r.error);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("DXF Export Failed"), r.error, QMessageBox::Ok, this);
        // Plain text keeps Qt from reading angle brackets in a path or error text as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    // Counts entities, not vertices: 6 lines, 2 arcs and 1 polyline of 80 vertices make 9. Points
    // are included although no message lists them, so the total can exceed the sum of the counts
    // shown beside it.
    const int total = r.lineCount + r.arcCount + r.splineCount + r.polylineCount + r.pointCount;
    QString message;
    switch (options.entityMode) {
    case DxfEntityMode::PolylineCompatibility:
        message = QStringLiteral("DXF exported (polyline compatibility mode): %1 polylines, %2 vertices (chord tol %3 mm).")
                      .arg(r.polylineCount)
                      .arg(r.vertexCount)
                      .arg(QString::number(options.chordToleranceMm));
        break;
    case DxfEntityMode::NativeCurves:
        message = QStringLiteral("DXF exported (native curve entities): %1 lines, %2 arcs, %3 splines \u2014 %4 entities total.")
                      .arg(r.lineCount)
                      .arg(r.arcCount)
                      .arg(r.splineCount)
                      .arg(total);
        break;
    // Takes the compatibility-safe mode and any value without a case of its own.
    default:
        message = QStringLiteral("DXF exported (compatibility-safe): %1 lines, %2 arcs, %3 polyline divergent (%4 "
                                 "vertices) \u2014 %5 entities total.")
                      .arg(r.lineCount)
                      .arg(r.arcCount)
                      .arg(r.polylineCount)
                      .arg(r.vertexCount)
                      .arg(total);
        break;
    }
    setStatus(message);
    header(*this, QStringLiteral("Exported DXF at "));
    if (!r.warnings.empty()) {
        QStringList notes;
        for (const QString& note : r.warnings)
            notes << note;
        // The file is already written at this point; the box only passes on the notes. The warning
        // icon is kept for the case where the geometry was adjusted.
        QMessageBox box(r.geometryAdjusted ? QMessageBox::Warning : QMessageBox::Information,
                        QStringLiteral("DXF Export \u2014 Geometry Notes"), message, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        // The join puts bullets only between notes, so the first one is added by hand: notes A and
        // B become two lines, each with its bullet.
        box.setInformativeText(QStringLiteral("\u2022 ") + notes.join(QStringLiteral("\n\u2022 ")));
        box.exec();
    }
}

} // namespace thlm
