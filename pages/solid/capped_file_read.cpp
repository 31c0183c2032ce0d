/*
 * Loads a text file under a byte limit, leaving the text empty unless the result is Read.
 */
#include "pages/solid/capped_file_read.h"

#include <QFile>

namespace thlm {

CappedRead readTextFileCapped(const QString& path, qint64 maxBytes, QString& text)
{
    text.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return CappedRead::NotOpened;
    // The extra byte tells a file exactly at the limit from a longer one.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return CappedRead::TooLarge;
    text = QString::fromUtf8(bytes);
    return CappedRead::Read;
}

} // namespace thlm
