/*
 * Saves, opens, imports and starts projects, and asks about unsaved changes before one is
 * replaced. Each replacement assigns project first, then calls noteProjectReplaced and
 * applyProjectToUi, and clears the solve state only after the fields have been filled.
 * loadProject, openExample and newProject ask through maybeSaveBeforeClose, while openProjectFile,
 * importLegacyDatabase and startNewProject do not and leave that to their caller. An empty
 * currentFilePath means the project has no file to write to, and Save then turns into Save As.
 */
#include "app/window/main_window.h"
#include "ui/dialog_folders.h"

#include "app/window/example_projects.h"
#include "identity/build_identity.h"
#include "app/window/project_document.h"
#include "project/project_file.h"
#include "project/project_json.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace thlm {

namespace {

// Example resources are small; anything larger is not one of ours.
constexpr qint64 kExampleMaxBytes = 4 * 1024 * 1024;

// File-derived texts go into boxes as plain text, never as auto-detected rich text.
void showPlainWarning(QWidget* parent, const QString& title, const QString& text)
{
    // Built by hand because the text format has to be set before the box is shown, which the
    // static QMessageBox::warning does not allow.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

// Returns nothing; projectModified tells the outcome. It stays set if the fields cannot be read,
// the dialog is cancelled or the write fails, and maybeSaveBeforeClose relies on that.
void MainWindow::saveProject()
{
    if (currentFilePath.isEmpty()) {
        saveProjectAs();
        return;
    }
    if (!readProjectFromUiChecked(QStringLiteral("Save Project")))
        return;
    QString error;
    if (!writeProjectFile(currentFilePath, currentProjectDocument(project, engineeringUnitSystem, storedCustomPropellants),
                          appVersionLabel(), error)) {
        headerStatusLabel->setText(QStringLiteral("Save could not complete at ") + clockStamp());
        statusLabel->setText(error);
        return;
    }
    // Reached only after a successful write, so the recovery copy is not dropped while it may be
    // the one holding the changes.
    projectModified = false;
    clearRecoveryCopy();
    updateWindowTitle();
    // The project file is already written, so a failure of this additional repository copy does
    // not turn the save into an error.
    QString ignored;
    repository.saveProject(project, ignored);
    headerStatusLabel->setText(QStringLiteral("Saved project at ") + clockStamp());
    statusLabel->setText(QStringLiteral("Project saved to ") + QFileInfo(currentFilePath).fileName());
}

// The fields are read first, so the dialog does not open for input that cannot be saved.
void MainWindow::saveProjectAs()
{
    if (!readProjectFromUiChecked(QStringLiteral("Save Project As")))
        return;
    const QString folder = uiExportStartFolder(defaultExportDirectory);
    // Raising the window and processing events lets it come to the front before the dialog opens.
    raise();
    activateWindow();
    QCoreApplication::processEvents();
    const QString caption = QStringLiteral("Save Project As");
    const QString suggested = folder + QLatin1Char('/') + suggestedProjectFileName(project.projectName);
    const QString filter = kProjectFileFilter + QStringLiteral(";;All files (*)");
    // A hook, when set, answers in place of the dialog and gets the same caption, start path and
    // filter. An empty path from either one means cancelled.
    QString path = projectFileDialogHook ? projectFileDialogHook(caption, suggested, filter)
                                         : QFileDialog::getSaveFileName(this, caption, suggested, filter, nullptr,
                                                                        QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    const QString suffix = QLatin1Char('.') + kProjectFileExtension;
    // Only the end of the name is compared, ignoring case, so a name like motor.v2 gets the
    // project suffix added as well.
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    QString error;
    if (!writeProjectFile(path, currentProjectDocument(project, engineeringUnitSystem, storedCustomPropellants),
                          appVersionLabel(), error)) {
        headerStatusLabel->setText(QStringLiteral("Save As could not complete at ") + clockStamp());
        statusLabel->setText(QStringLiteral("Could not save project: ") + error);
        return;
    }
    // The new path is adopted only once the write has succeeded; after a failed Save As, Save
    // still goes to the earlier file.
    currentFilePath = path;
    projectModified = false;
    clearRecoveryCopy();
    updateWindowTitle();
    QString ignored;
    repository.saveProject(project, ignored);
    headerStatusLabel->setText(QStringLiteral("Saved project at ") + clockStamp());
    statusLabel->setText(QStringLiteral("Project saved to ") + QFileInfo(currentFilePath).fileName());
}

// Asks about unsaved changes before showing the dialog, then sends the chosen path to the legacy
// import or the normal open.
void MainWindow::loadProject()
{
    if (!maybeSaveBeforeClose())
        return;
    raise();
    activateWindow();
    QCoreApplication::processEvents();
    // The last project's folder may be gone since; the documents folder stands in then.
    const QString lastFolder = currentFilePath.isEmpty() ? QString() : QFileInfo(currentFilePath).absolutePath();
    // An empty lastFolder is not a directory either, so a project without a file also starts in
    // the documents folder.
    const QString folder = QFileInfo(lastFolder).isDir() ? lastFolder : uiDocumentsFolder();
    const QString caption = QStringLiteral("Open Project");
    const QString filter =
        kProjectFileFilter + QStringLiteral(";;") + kLegacyProjectFilter + QStringLiteral(";;All files (*)");
    const QString path = projectFileDialogHook ? projectFileDialogHook(caption, folder, filter)
                                               : QFileDialog::getOpenFileName(this, caption, folder, filter, nullptr,
                                                                              QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    if (isLegacyProjectDatabasePath(path))
        importLegacyDatabase(path);
    else
        openProjectFile(path);
}

// Reads into local variables, so a failure leaves the open project as it was.
void MainWindow::importLegacyDatabase(const QString& path)
{
    // The legacy file is someone else's: it is read only, never given tables of ours.
    ProjectData imported;
    std::vector<CustomPropellant> carried;
    QString error;
    if (!readLegacyProjectDatabase(path, imported, carried, error)) {
        headerStatusLabel->setText(QStringLiteral("Open could not complete at ") + clockStamp());
        statusLabel->setText(QStringLiteral("Could not open file: ") + error);
        return;
    }
    project = imported;
    QList<QString> warnings;
    // Runs after project is assigned, because it may rename propellants in it, and before the
    // fields are filled, so that they show the new names.
    mergeProjectCustomPropellants(carried, warnings);
    noteProjectReplaced();
    applyProjectToUi();
    resetSolveState();
    // With no path, Save asks for a new file instead of writing over the database.
    currentFilePath.clear();
    // Warnings can mean that the project now differs from its source, so it counts as changed.
    projectModified = !warnings.isEmpty();
    clearRecoveryCopy();
    updateWindowTitle();
    QString ignored;
    repository.saveProject(project, ignored);
    headerStatusLabel->setText(QStringLiteral("Imported .db project at ") + clockStamp());
    // The box blocks until it is closed, so it comes after the project, the fields and the flags
    // agree with each other.
    if (!warnings.isEmpty())
        showPlainWarning(this, QStringLiteral("Imported with warnings"), warnings.join(QStringLiteral("\n\n")));
    statusLabel->setText(QStringLiteral("Imported .db project from ") + QFileInfo(path).fileName() +
                         QStringLiteral(" \u2014 use Save As to store it as a .kvrproj project."));
}

void MainWindow::openProjectFile(const QString& path)
{
    // maybeSaveBeforeClose makes the same test, but this method can be reached without it.
    if (refusedWhileFlowSolveRuns())
        return;
    ProjectDocument document;
    QString error;
    QList<QString> warnings;
    if (!readProjectFile(path, document, error, warnings)) {
        // The status line keeps the refusal short; the box says how to open a project body.
        const QString advice = projectBodyLoadAdvice(path);
        headerStatusLabel->setText(QStringLiteral("Open could not complete at ") + clockStamp());
        statusLabel->setText(error);
        showPlainWarning(this, QStringLiteral("Could not open project"),
                         advice.isEmpty() ? error : error + QLatin1Char(' ') + advice);
        return;
    }
    project = document.project;
    engineeringUnitSystem = document.engineeringUnitSystem;
    // The shared unit system is set before the fields are filled, so code that reads it does not
    // work with the previous project's units.
    engineeringUnitSystemStorage() = engineeringUnitSystem;
    mergeProjectCustomPropellants(document.customPropellants, warnings);
    noteProjectReplaced();
    applyProjectToUi();
    refreshEngineeringUnitUi();
    resetSolveState();
    // A newer file, or one whose solid section was not understood, is never overwritten by Save.
    const bool solidProblems = !document.project.solid.problems.isEmpty();
    // The empty path sends Save to Save As. A file of the current or an older schema keeps its
    // path, unless its solid section had problems.
    currentFilePath = (document.schemaVersion > kProjectSchemaVersion || solidProblems) ? QString() : path;
    projectModified = !warnings.isEmpty();
    clearRecoveryCopy();
    updateWindowTitle();
    // A solid section with problems is kept out of the repository as well, so an incomplete
    // reading does not replace the copy there.
    if (!solidProblems) {
        QString ignored;
        repository.saveProject(project, ignored);
    }
    headerStatusLabel->setText(QStringLiteral("Opened project at ") + clockStamp());
    if (!warnings.isEmpty())
        showPlainWarning(this, QStringLiteral("Project opened with warnings"), warnings.join(QStringLiteral("\n\n")));
    statusLabel->setText(QStringLiteral("Project opened from ") + QFileInfo(path).fileName() +
                         (warnings.isEmpty() ? QStringLiteral(" \u2014 solve to compute results.")
                                             : QStringLiteral(" \u2014 opened with warnings (see dialog); re-solve to "
                                                              "compute results.")));
}

// True means the caller may go on and replace the project; false means it must stop and leave
// everything as it is.
bool MainWindow::maybeSaveBeforeClose()
{
    // A flow solve's result is keyed to the project it started from: nothing may replace it.
    if (refusedWhileFlowSolveRuns())
        return false;
    // Tested after the flow solve, so even an unchanged project is held while one runs.
    if (!projectModified)
        return true;
    // A preset answer of Cancel or Discard is taken without showing the box.
    if (presetSaveAnswerSet) {
        if (presetSaveAnswer == QMessageBox::Cancel)
            return false;
        if (presetSaveAnswer == QMessageBox::Discard)
            return true;
    }
    const auto answer = QMessageBox::warning(this, QStringLiteral("Unsaved changes"),
                                             QStringLiteral("This project has unsaved changes. Save before continuing?"),
                                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                             QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Discard)
        return true;
    // Checking the flag afterwards catches a cancelled Save As or a failed write: it is still set,
    // the result is false, and the changes are not lost.
    saveProject();
    return !projectModified;
}

void MainWindow::openExample(const QString& resourcePath)
{
    if (!maybeSaveBeforeClose())
        return;
    QFile file(resourcePath);
    QJsonDocument document;
    // A file that cannot be opened, is too large or does not parse leaves the document empty, so
    // one test below covers all three cases before anything is replaced.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kExampleMaxBytes)
        document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        statusLabel->setText(QStringLiteral("The example could not be read."));
        return;
    }
    project = projectFromJson(document.object());
    hasResult = false;
    lastSolveKey.clear();
    clearResultsStale();
    // An example has no file of its own to write back to, so Save leads to Save As.
    currentFilePath.clear();
    noteProjectReplaced();
    applyProjectToUi();
    // Cleared after the fields were filled, so changes signalled by the filling do not mark the
    // example as edited.
    projectModified = false;
    clearRecoveryCopy();
    updateWindowTitle();
    clearResultPresentation();
    headerStatusLabel->setText(QStringLiteral("Opened an example at ") + clockStamp());
    solveStatePill->setText(QStringLiteral("Unsolved"));
    solveStatePill->setStyleSheet(themedPill('n'));
    updateSolveButtonText();
    refreshInputWarnings();
    statusLabel->setText(QStringLiteral("Opened the example \"%1\". Solve to compute results; Save As keeps a copy.")
                             .arg(project.projectName));
}

void MainWindow::newProject()
{
    if (maybeSaveBeforeClose())
        startNewProject();
}

// Replaces the project without asking; newProject asks first.
void MainWindow::startNewProject()
{
    project = ProjectData();
    // Must follow the line above, which would otherwise wipe out these settings again.
    applyDefaultProjectSettings();
    hasResult = false;
    lastSolveKey.clear();
    clearResultsStale();
    currentFilePath.clear();
    noteProjectReplaced();
    applyProjectToUi();
    projectModified = false;
    clearRecoveryCopy();
    updateWindowTitle();
    clearResultPresentation();
    // The checks on the label, the pill and the button allow a call before they have been created.
    if (headerStatusLabel)
        headerStatusLabel->setText(QStringLiteral("Started a new project at ") + clockStamp());
    if (solveStatePill) {
        solveStatePill->setText(QStringLiteral("Unsolved"));
        solveStatePill->setStyleSheet(themedPill('n'));
    }
    if (solveButton)
        updateSolveButtonText();
    refreshInputWarnings();
    setStatus(QStringLiteral("New project created."));
}

// Must run after applyProjectToUi: refreshInputWarnings reads the fields into project, and fields
// still showing the previous project would overwrite the new one.
void MainWindow::resetSolveState()
{
    hasResult = false;
    lastSolveKey.clear();
    clearResultsStale();
    clearResultPresentation();
    refreshInputWarnings();
    if (solveStatePill) {
        solveStatePill->setText(QStringLiteral("Unsolved"));
        solveStatePill->setStyleSheet(themedPill('n'));
    }
    // An unsolved motor's pill is its solve state's, whose tip says when a vehicle flies a motor file
    // and designs none: the reset runs after the pages took the project, so it writes it again.
    if (project.engineType == EngineType::Solid || project.engineType == EngineType::Hybrid)
        showMotorSolveState();
    updateSolveButtonText();
}

} // namespace thlm
