/*
 * Picks the first of three folders that can be used, returning the last one untested.
 */
#include "ui/video_save_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace thlm {

QString videoSaveFolder(const QString& exportDirectory)
{
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // mkpath also returns true for a folder that already exists.
    if (!movies.isEmpty() && QDir().mkpath(movies))
        return movies;
    if (!exportDirectory.isEmpty())
        return exportDirectory;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace thlm
