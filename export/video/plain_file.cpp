#include "export/video/plain_file.h"

#include <QFile>
#include <QFileInfo>

namespace thlm {

void removePlainFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile())
        QFile::remove(path);
}

} // namespace thlm
