#include "platform/picture_file.h"

#include "platform/atomic_file.h"

#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QPixmap>

namespace thlm {

bool savePictureFile(const QImage& image, const QString& path, QString& error, const char* format, int quality)
{
    if (image.isNull()) {
        error = QStringLiteral("Could not write %1: there is no picture to save.").arg(path);
        return false;
    }
    QByteArray chosen = format ? QByteArray(format) : QFileInfo(path).suffix().toLatin1().toUpper();
    if (chosen.isEmpty())
        chosen = "PNG";
    return writeFileAtomically(
        path,
        [&](QIODevice& device) { return image.save(&device, chosen.constData(), quality); },
        error);
}

bool savePictureFile(const QImage& image, const QString& path, const char* format, int quality)
{
    QString ignored;
    return savePictureFile(image, path, ignored, format, quality);
}

bool savePictureFile(const QPixmap& picture, const QString& path, const char* format, int quality)
{
    return savePictureFile(picture.toImage(), path, format, quality);
}

} // namespace thlm
