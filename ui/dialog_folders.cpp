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

QString videoSaveFolder(const QString& exportDirectory)
{
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return usableFolder(movies) ? QDir::cleanPath(movies) : uiExportStartFolder(exportDirectory);
}

} // namespace thlm
