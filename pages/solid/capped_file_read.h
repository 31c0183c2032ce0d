#pragma once

#include <QString>

namespace thlm {

enum class CappedRead { Read, NotOpened, TooLarge };

// Reads at most `maxBytes` + 1 bytes of the file and decodes them as UTF-8 into `text`. A file
// longer than `maxBytes` is not read further and gives TooLarge, so a huge file never fills the
// memory before a reader's own size check refuses it.
CappedRead readTextFileCapped(const QString& path, qint64 maxBytes, QString& text);

} // namespace thlm
