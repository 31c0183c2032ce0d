/*
 * Keeps a copy of unsaved project edits in the database's folder, so that a session that ended
 * abnormally can be picked up again. writeRecoveryCopy stores the project as the pages show it,
 * plus a JSON note with its path and time; offerRecoveryCopy reads both back, asks the user and
 * puts the project into the window; clearRecoveryCopy deletes them. A lock file decides which
 * window may do so, and each of the three checks it through ownsRecoveryCopy before touching the
 * files.
 */
#include "app/window/main_window.h"

#include "identity/build_identity.h"
#include "app/window/project_document.h"
#include "platform/atomic_file.h"
#include "project/project_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace thlm {

namespace {

// A note larger than this is not a note this program wrote.
constexpr qint64 kRecoveryNoteMaxBytes = 64 * 1024;

QString recoveryFolder(const Repository& repository) { return QFileInfo(repository.databasePath()).absolutePath(); }

QString minuteText(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// Gives an empty object when the note is absent, over the cap or not valid JSON. The caller then
// finds no path and an invalid date, and must cope with both.
QJsonObject readRecoveryNote(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kRecoveryNoteMaxBytes)
        return QJsonObject();
    return QJsonDocument::fromJson(file.read(kRecoveryNoteMaxBytes)).object();
}

} // namespace

QString MainWindow::recoveryFilePath() const
{
    return recoveryFolder(repository) + QStringLiteral("/unsaved_project_recovery.") + kProjectFileExtension;
}

QString MainWindow::recoveryInfoPath() const
{
    return recoveryFolder(repository) + QStringLiteral("/unsaved_project_recovery.json");
}

// Tries for the lock on the first call, without waiting. Later calls only report whether it is
// held, so a window that failed at first does not try again.
bool MainWindow::ownsRecoveryCopy()
{
    if (recoveryLock)
        return recoveryLock->isLocked();
    recoveryLock = new QLockFile(recoveryFolder(repository) + QStringLiteral("/unsaved_project_recovery.lock"));
    // Age never makes the lock stale; a lock whose process has ended is still taken over.
    recoveryLock->setStaleLockTime(0);
    recoveryLock->tryLock(0);
    return recoveryLock->isLocked();
}

// Does nothing while the project is unmodified. A field that cannot be parsed stops the write too,
// which leaves the previous copy in place.
void MainWindow::writeRecoveryCopy()
{
    if (!projectModified)
        return;
    if (!ownsRecoveryCopy()) {
        // Another window of this program keeps the copy; say once that this one's edits are not kept.
        if (!lockSkipNoticeShown && statusLabel) {
            lockSkipNoticeShown = true;
            statusLabel->setText(QStringLiteral("Unsaved changes are not copied for recovery: another KVR Thrustloom window "
                                                "on this computer keeps the recovery copy."));
        }
        return;
    }
    // readProjectFromUi overwrites the project and both lists, yet making a copy must not change
    // what the window holds. They are put back before the unreadable case returns.
    const ProjectData keptProject = project;
    const QList<QLineEdit*> keptFields = unparsableFields;
    const QStringList keptMessages = unparsableFieldMessages;
    readProjectFromUi();
    const bool unreadable = !unparsableFields.isEmpty();
    const ProjectDocument document = currentProjectDocument(project, engineeringUnitSystem, storedCustomPropellants);
    project = keptProject;
    unparsableFields = keptFields;
    unparsableFieldMessages = keptMessages;
    if (unreadable)
        return;

    // Shows a failure once per streak: the flag is cleared after the next complete write, so a
    // later failure is reported anew.
    const auto reportFailure = [this](const QString& error) {
        if (!recoveryFailureShown && statusLabel)
            statusLabel->setText(QStringLiteral("Unsaved changes could not be copied for recovery after a crash: ") + error);
        recoveryFailureShown = true;
    };
    QString error;
    // The project goes first: without a note it can still be restored, dated by its file time,
    // while a note alone offers nothing.
    if (!writeProjectFile(recoveryFilePath(), document, appVersionLabel(), error)) {
        reportFailure(error);
        return;
    }
    QJsonObject note;
    note.insert(QStringLiteral("projectPath"), currentFilePath);
    note.insert(QStringLiteral("projectName"), document.project.projectName);
    note.insert(QStringLiteral("savedAt"), QDateTime::currentDateTime().toString(Qt::ISODate));
    if (!writeFileAtomically(recoveryInfoPath(), QJsonDocument(note).toJson(QJsonDocument::Indented), error)) {
        reportFailure(error);
        return;
    }
    recoveryFailureShown = false;
}

// Deletes only with the lock held, so one window cannot remove the copy another one keeps.
void MainWindow::clearRecoveryCopy()
{
    if (recoveryTimer)
        recoveryTimer->stop();
    if (ownsRecoveryCopy()) {
        QFile::remove(recoveryFilePath());
        QFile::remove(recoveryInfoPath());
    }
}

void MainWindow::offerRecoveryCopy(bool ask)
{
    if (refusedWhileFlowSolveRuns())
        return;
    const QString path = recoveryFilePath();
    if (!QFileInfo::exists(path) || !ownsRecoveryCopy())
        return;
    ProjectDocument document;
    QString error;
    QList<QString> warnings;
    if (!readProjectFile(path, document, error, warnings)) {
        // An unreadable copy is set aside rather than deleted, so nothing the user typed is lost.
        const QString aside = path + QStringLiteral(".unreadable");
        // QFile::rename does not overwrite, so an older set-aside file has to go first.
        QFile::remove(aside);
        const bool kept = QFile::rename(path, aside);
        QFile::remove(recoveryInfoPath());
        if (statusLabel)
            statusLabel->setText(kept ? QStringLiteral("A recovery copy from the last session could not be read; it was "
                                                       "kept as %1.")
                                            .arg(QDir::toNativeSeparators(aside))
                                      : QStringLiteral("A recovery copy from the last session could not be read: %1").arg(error));
        return;
    }
    const QJsonObject note = readRecoveryNote(recoveryInfoPath());
    const QDateTime savedAt = QDateTime::fromString(note.value(QStringLiteral("savedAt")).toString(), Qt::ISODate);
    // Without a valid time in the note, the copy's modification time is shown instead, and
    // savedAfter below stays false.
    const QString savedText =
        minuteText(savedAt.isValid() ? savedAt : QFileInfo(path).fileTime(QFileDevice::FileModificationTime));
    QString name = document.project.projectName.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    const QString projectPath = note.value(QStringLiteral("projectPath")).toString();
    const QFileInfo projectFile(projectPath);
    const QDateTime fileTime = projectFile.fileTime(QFileDevice::FileModificationTime);
    // The note keeps whole seconds, so the comparison allows two seconds of slack: for a note of
    // 10:00:00, a project file stamped 10:00:02 does not count as later, one stamped 10:00:03
    // does.
    const bool savedAfter = !projectPath.isEmpty() && projectFile.exists() && savedAt.isValid() &&
                            fileTime > savedAt.addSecs(2);

    bool restore = !ask;
    if (ask) {
        QMessageBox box(this);
        box.setWindowTitle(QStringLiteral("Restore unsaved changes"));
        box.setIcon(QMessageBox::Question);
        box.setTextFormat(Qt::RichText);
        box.setText(QStringLiteral("The last session did not close normally. Unsaved changes to \"%1\" from %2 were kept.")
                        .arg(name.toHtmlEscaped(), savedText));
        box.setInformativeText(
            savedAfter ? QStringLiteral("The project file was saved after them, at %1. Restore them (Save will then ask for "
                                        "a new file name, so the saved file is kept), or discard them?")
                             .arg(minuteText(fileTime))
                       : QStringLiteral("Restore them, or discard them and keep the project as it was last saved?"));
        QPushButton* restoreButton = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
        QPushButton* discardButton = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
        box.setDefaultButton(restoreButton);
        box.exec();
        // Only Discard throws the copy away; Escape or closing the box keeps it for later.
        if (box.clickedButton() == discardButton) {
            clearRecoveryCopy();
            return;
        }
        if (box.clickedButton() != restoreButton)
            return;
        restore = true;
    }
    if (!restore)
        return;

    // Project and units are set before applyProjectToUi, which writes the pages from the project.
    // noteProjectReplaced also comes before it, so the flowfield of the former project is gone by
    // then.
    project = document.project;
    mergeProjectCustomPropellants(document.customPropellants, warnings);
    engineeringUnitSystem = document.engineeringUnitSystem;
    engineeringUnitSystemStorage() = engineeringUnitSystem;
    noteProjectReplaced();
    applyProjectToUi();
    refreshEngineeringUnitUi();
    resetSolveState();
    // Only the folder has to exist, so a project file deleted since keeps its path. If the file
    // was saved after the copy, the path is emptied to protect that newer file.
    const bool reopenPath = !projectPath.isEmpty() && projectFile.absoluteDir().exists() && !savedAfter;
    currentFilePath = reopenPath ? projectPath : QString();
    // The restored edits are in no project file yet, and writeRecoveryCopy keeps copying only
    // while this flag is set.
    projectModified = true;
    updateWindowTitle();
    if (headerStatusLabel)
        headerStatusLabel->setText(QStringLiteral("Restored unsaved changes at ") + clockStamp());
    if (ask && !warnings.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Restored with warnings"),
                        warnings.join(QStringLiteral("\n\n")), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    if (statusLabel)
        statusLabel->setText(QStringLiteral("Restored the unsaved changes from %1. Save to keep them.").arg(savedText));
}

// Restores without the question or the warning box, so a test does not block on a dialog.
void MainWindow::testRestoreRecoveryCopy(std::vector<CustomPropellant> stored)
{
    storedCustomPropellants = std::move(stored);
    offerRecoveryCopy(false);
}

// Sets the modified flag first, as writeRecoveryCopy would otherwise return at once.
QString MainWindow::testWriteRecoveryCopy()
{
    projectModified = true;
    writeRecoveryCopy();
    return QFileInfo::exists(recoveryFilePath()) ? recoveryFilePath() : QString();
}

} // namespace thlm
