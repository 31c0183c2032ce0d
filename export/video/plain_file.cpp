#include "export/video/plain_file.h"

#include "platform/held_scratch.h"

#include <QFile>
#include <QFileInfo>

namespace thlm {

void removePlainFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile())
        QFile::remove(path);
    // Removed, or not a file this run made: either way no longer its scratch.
    releaseScratchFile(path);
}

} // namespace thlm
