/*
 * Makes pictures and passes on Qt's null answer for the caller to test, or has neededPicture turn
 * it into an exception.
 */
#include "platform/drawing_picture.h"

#include <QColor>
#include <QString>

#include <new>
#include <utility>

namespace thlm {

QImage drawingPicture(QSize size, QImage::Format format, const QColor& background)
{
    QImage picture = drawingPicture(size, format);
    if (!picture.isNull())
        picture.fill(background);
    return picture;
}

QImage drawingPicture(QSize size, QImage::Format format)
{
    // A zero or negative width or height also gives null, so null alone does not prove memory ran
    // out.
    if (size.isEmpty())
        return {};
    return QImage(size, format);
}

QImage neededPicture(QImage picture)
{
    if (picture.isNull())
        throw std::bad_alloc();
    return picture;
}

QString pictureMemorySentence(const QString& what)
{
    return QStringLiteral("%1 could not be drawn: the memory this process may use ran out.").arg(what);
}

} // namespace thlm
