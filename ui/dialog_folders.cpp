#include "ui/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace thlm {

namespace {

bool usableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

} // namespace

QString uiDialogFolder(const QString& folder)
{
    return usableFolder(folder) ? QDir::cleanPath(folder) : QDir::homePath();
}

QString uiDocumentsFolder()
{
    return uiDialogFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString uiMoviesFolder()
{
    return uiDialogFolder(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
}

QString uiExportStartFolder(const QString& exportDirectory)
{
    const QString named = exportDirectory.trimmed();
    return usableFolder(named) ? QDir::cleanPath(named) : uiDocumentsFolder();
}

QString uiChooserStartFolder(const QString& typedFolder)
{
    QString folder = typedFolder.trimmed();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        return QDir::homePath();
    // A relative text names a folder below the working folder, as every Qt file call reads it.
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Walks up until a folder exists; a file on the path counts as missing, so its folder is next.
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return QDir::homePath();
        folder = parent;
    }
    return folder;
}

QString videoSaveFolder(const QString& exportDirectory)
{
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return usableFolder(movies) ? QDir::cleanPath(movies) : uiExportStartFolder(exportDirectory);
}

} // namespace thlm
