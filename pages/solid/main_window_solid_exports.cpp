// The exports of a solved solid motor: the thrust curve (.eng), the curve CSV, the PDF report and
// the report images.
#include "app/window/main_window.h"
#include "ui/dialog_folders.h"

#include "ui/page_building.h"
#include "export/reports/motor_report_pngs.h"
#include "export/reports/solid_report.h"
#include "pages/solid/motor_report_writers.h"
#include "pages/solid/solid_curve_export.h"
#include "pages/solid/solid_pages.h"
#include "pages/solid/solid_review_texts.h"
#include "platform/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace thlm {

namespace {

// Turns the last solved motor into files: a thrust curve as .eng or .csv, a PDF report or a set of
// report images. Two shared routines, one for curves and one for reports, take the motor kind, the
// solved test and the writers from their caller, so the solid entry points mostly fill these in.
// Both routines check for a solved motor, let the user decide about stale results, check again,
// ask where to save, write, and report in the status line. File contents come from solvedProject
// and lastResult, the pair left by the solve, and not from inputs edited since.
bool solvedSolid(bool hasResult, const EngineSolveResult& result) { return hasResult && solidResultSolved(result); }

} // namespace

// The callbacks read the members when they are called, not when they are made, so after a re-solve
// inside exportMotorCurve they see the new result.
void MainWindow::exportSolidCurve(bool eng)
{
    exportMotorCurve(eng, QStringLiteral("solid"), [this]() { return solvedSolid(hasResult, lastResult); },
                     [this, eng]() { return eng ? solidEngText(solvedProject, lastResult) : solidCsvText(solvedProject, lastResult); });
}

// Calls solved() before and after the stale question, and text() once, when both tests have
// passed. The kind goes into the refusal, for example "Thrust curve export needs a solved solid
// motor. Solve first." Cancelling a dialog ends the export without a message.
void MainWindow::exportMotorCurve(bool eng, const QString& kind, const std::function<bool()>& solved,
                                  const std::function<QString()>& text)
{
    const QString title = eng ? QStringLiteral("Thrust curve export") : QStringLiteral("Curve export");
    const QString refusal = title + QStringLiteral(" needs a solved %1 motor. Solve first.").arg(kind);
    if (!solved()) {
        setStatus(refusal);
        return;
    }
    if (!confirmStaleExport(eng ? QStringLiteral(".eng") : QStringLiteral("CSV")))
        return;
    // "Re-solve now" may end with a motor that did not solve: nothing is written then.
    if (!solved()) {
        setStatus(refusal);
        return;
    }
    const QString extension = eng ? QStringLiteral(".eng") : QStringLiteral(".csv");
    // The text is made before the file dialog opens, so what is saved is the result the user has
    // just confirmed.
    const QString contents = text();
    const QString suggested = QDir(QDir::homePath()).filePath(solidCurveFileName(lastResult, extension));
    QString path = solidPages->dialogs.saveFile(
        this, title, suggested, eng ? QStringLiteral("RASP motor file (*.eng)") : QStringLiteral("Comma-separated values (*.csv)"));
    if (path.isEmpty())
        return;
    // A name typed without the ending gets it here, and the status text below then shows the name
    // really used.
    path = withExtension(path, extension);
    QString error;
    if (!writeFileAtomically(path, contents.toUtf8(), error)) {
        QMessageBox box(QMessageBox::Warning, title, error,
                        QMessageBox::Ok, this);
        // The error may contain a path or other text that Qt would otherwise take for rich text
        // and format.
        box.setTextFormat(Qt::PlainText);
        solidPages->dialogs.messageBox(box);
        return;
    }
    QString status = QStringLiteral("%1 written to %2").arg(title, QFileInfo(path).fileName());
    // A motor file without hardware mass flies as propellant alone: the user is told so here.
    const double hardwareKg =
        kind == QLatin1String("hybrid") ? solvedProject.hybrid.hardwareMassKg : solvedProject.solid.hardwareMassKg;
    // Written as a negated comparison so that NaN counts as no mass, along with zero and negative
    // values.
    if (eng && !(hardwareKg > 0.0))
        status += QStringLiteral(". No hardware mass was given, so the file carries none.");
    setStatus(status);
}

// A vehicle flight project is refused before anything else. Otherwise the solid writers are
// bundled and exportMotorReport does the work.
void MainWindow::exportSolidReport(bool pngs)
{
    if (project.projectPurpose == ProjectPurpose::VehicleFlight) {
        setStatus(QStringLiteral("Not exported: ") + QString::fromUtf8(kNoDesignedMotorText));
        return;
    }
    MotorReportWriters writers;
    writers.kind = QStringLiteral("solid");
    writers.fallbackName = QStringLiteral("Solid motor");
    writers.solved = [this]() { return solvedSolid(hasResult, lastResult); };
    writers.pdf = exportSolidPdfReport;
    writers.pngs = exportSolidReportPngs;
    exportMotorReport(pngs, writers);
}

// Reads the controls first, so that the stale question is asked with the current inputs known. The
// solved test is repeated after that question because answering it may run a new solve. The two
// formats then part: images need a folder, the PDF a file name.
void MainWindow::exportMotorReport(bool pngs, const MotorReportWriters& writers)
{
    const QString title = pngs ? QStringLiteral("Report images") : QStringLiteral("PDF report");
    if (!readProjectFromUiChecked(title))
        return;
    const QString refusal = title + QStringLiteral(" needs a solved %1 motor. Solve first.").arg(writers.kind);
    if (!writers.solved()) {
        setStatus(refusal);
        return;
    }
    if (!confirmStaleExport(pngs ? QStringLiteral("PNG") : QStringLiteral("PDF")))
        return;
    if (!writers.solved()) {
        setStatus(refusal);
        return;
    }
    // Taken after the stale question, so a re-solve there yields a report without the stale
    // warning.
    const EngineSolveResult report = solidReportResult();
    const QString folder = uiExportStartFolder(defaultExportDirectory);
    const QString base = reportBaseName(solvedProject.projectName, writers.fallbackName);
    QString error;
    if (pngs) {
        const QString chosen = solidPages->dialogs.folder(this, QStringLiteral("Folder for the report images"), folder);
        if (chosen.isEmpty())
            return;
        QList<QString> written;
        // The exporter fills the list of written files, and its length is the count shown to the
        // user.
        if (writers.pngs(chosen, base, solvedProject, report, written, error))
            setStatus(QStringLiteral("%1 report images written to %2").arg(written.size()).arg(QFileInfo(chosen).fileName()));
        else
            setStatus(error);
        return;
    }
    QString path = solidPages->dialogs.saveFile(this, QStringLiteral("Export PDF Report"),
                                                QDir(folder).filePath(base + QStringLiteral(".pdf")),
                                                QStringLiteral("PDF Files (*.pdf)"));
    if (path.isEmpty())
        return;
    path = withExtension(path, QStringLiteral(".pdf"));
    // Going on with stale results is allowed, so the status line repeats the warning that the
    // report itself carries.
    if (writers.pdf(path, solvedProject, report, uiAssetPath(QStringLiteral("kvr-logo-app.png")), error))
        setStatus(resultsStale ? QStringLiteral("Report exported (STALE: inputs changed since the solve).")
                               : QStringLiteral("Report exported."));
    else
        setStatus(error);
}

// Works on a copy so that lastResult keeps its own warnings; adding the line there would stack up
// one more with each export. The warning goes in at the front, so it is read before the solver's
// own.
EngineSolveResult MainWindow::solidReportResult() const
{
    EngineSolveResult copy = lastResult;
    if (resultsStale)
        copy.summary.warnings.insert(copy.summary.warnings.begin(),
                                     QStringLiteral("STALE RESULT \u2014 input values changed after this solve. Re-solve "
                                                    "for a report that matches the current inputs."));
    return copy;
}

// Writes the PDF without dialogs, without a stale question and without testing for a solved motor,
// so the caller must have solved first. Stale results still get their warning through
// solidReportResult.
bool MainWindow::testExportSolidReport(const QString& path, QString& error) const
{
    return exportSolidPdfReport(path, solvedProject, solidReportResult(), QString(), error);
}

} // namespace thlm
