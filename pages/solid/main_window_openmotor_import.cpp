// The File menu's import of an openMotor .ric motor onto the solid pages.
#include "app/window/main_window.h"

#include "motors/files/openmotor_import.h"
#include "motors/files/ric_yaml.h"
#include "pages/solid/capped_file_read.h"
#include "pages/solid/solid_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTime>

#include <memory>

namespace thlm {

// Every refusal returns before applyOpenMotorImport, so a file that cannot be opened, is too long
// or does not parse leaves the project and its result as they were.
void MainWindow::importOpenMotorMotor()
{
    const QString path = solidPages->dialogs.openFile(this, QStringLiteral("Import Motor File"), QDir::homePath(),
                                                      QStringLiteral("Motor file (*.ric)"));
    if (path.isEmpty())
        return;
    QString text;
    const CappedRead read = readTextFileCapped(path, kRicMaxChars, text);
    if (read == CappedRead::NotOpened) {
        setStatus(QStringLiteral("Could not read ") + path);
        return;
    }
    const QString name = QFileInfo(path).fileName();
    // The branch for a file that is too long fills in only the error and relies on ok being false
    // in a new OpenMotorImport. Both kinds of failure then share one message box.
    OpenMotorImport import;
    if (read == CappedRead::TooLarge)
        import.error = QStringLiteral("The file is more than %1 bytes long, and a .ric file may be at most %1 characters.")
                           .arg(kRicMaxChars);
    else
        import = readOpenMotorFile(text, name);
    if (!import.ok) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Import Motor File"),
                        name + QStringLiteral(" was not imported.\n\n") + import.error, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        solidPages->dialogs.messageBox(box);
        return;
    }
    // Must run before the box is built: it appends the note on the hardware mass to import.notes,
    // and the box lists those notes.
    applyOpenMotorImport(import, name);
    std::unique_ptr<QMessageBox> box(openMotorImportBox(import, name));
    solidPages->dialogs.messageBox(*box);
}

void MainWindow::applyOpenMotorImport(OpenMotorImport& import, const QString& fileName)
{
    // Brings edits still in the fields into the project first. Otherwise the hardware mass kept
    // below could be out of date, and applyProjectToUi would overwrite the other edits.
    readProjectFromUi();
    const double hardware = project.solid.hardwareMassKg;
    project.engineType = EngineType::Solid;
    // Replaces all solid inputs at once, which is why the hardware mass is saved before this line
    // and put back after it. The note rounds it to four digits, 2.34567 kg showing as 2.346, while
    // the project keeps the full value.
    project.solid = import.motor;
    project.solid.hardwareMassKg = hardware;
    import.notes.append(hardware > 0.0
                            ? QStringLiteral("Hardware mass kept from the project: %1 kg (.ric files give none).")
                                  .arg(QString::number(hardware, 'g', 4))
                            : QStringLiteral("Hardware mass not set: enter the case, closures and nozzle mass on the Motor "
                                             "page before flying it."));
    // The old result belongs to the motor just replaced, so the result, its key and its display
    // are dropped before the new inputs are shown.
    hasResult = false;
    lastSolveKey.clear();
    clearResultsStale();
    clearResultPresentation();
    if (solveStatePill) {
        solveStatePill->setText(QStringLiteral("Unsolved"));
        solveStatePill->setStyleSheet(themedPill('n'));
        solveStatePill->setToolTip(QString());
    }
    updateSolveButtonText();
    applyProjectToUi();
    markCaseDirty();
    refreshInputWarnings();
    if (headerStatusLabel)
        headerStatusLabel->setText(QStringLiteral("Imported ") + fileName + QStringLiteral(" at ") +
                                   QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    setStatus(QStringLiteral("Imported the motor from %1 (format version %2). Solve to compute its burn.")
                  .arg(fileName, import.formatVersion));
    updateStateRow();
}

QMessageBox* MainWindow::openMotorImportBox(const OpenMotorImport& import, const QString& fileName)
{
    // The caller deletes the box, as importOpenMotorMotor does through a unique_ptr; otherwise it
    // would live as long as the window that is its parent.
    auto* box = new QMessageBox(this);
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(QStringLiteral("Import Motor File"));
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("Imported the motor from %1 (format version %2).").arg(fileName, import.formatVersion));
    // join puts the dash only between notes, so the first gets its own: two notes give "- A", a
    // new line, then "- B".
    box->setInformativeText(QStringLiteral("- ") + import.notes.join(QStringLiteral("\n- ")));
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

} // namespace thlm
