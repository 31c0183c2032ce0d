#include "platform/picture_file.h"

#include "platform/atomic_file.h"

#include <QBuffer>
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
    const QByteArray encoded = encodedPicture(image, chosen.constData(), quality);
    if (encoded.isEmpty()) {
        error = QStringLiteral("Could not write %1: the picture could not be encoded as %2.")
                    .arg(path, QString::fromLatin1(chosen));
        return false;
    }
    return writeFileAtomically(path, encoded, error);
}

QByteArray encodedPicture(const QImage& image, const char* format, int quality)
{
    // Encoded in memory first: the image encoders leak what they hold when their device refuses a
    // write mid-picture (a full disk, a size limit), and a picture is small beside its pixels.
    QByteArray encoded;
    if (image.isNull())
        return encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return QByteArray();
    return encoded;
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
