#pragma once

// Texts the material library commands share: long problem lists cut to a readable length and the
// file name an export proposes.

#include <QString>
#include <QStringList>

namespace thlm {

// The first 12 items one per line, then "… and %1 more." when there are more; no final line feed.
QString listWithMore(const QStringList& items);

// The export's proposed file name: the one record's name (or "material library" for several),
// every run of characters other than letters, digits, space, '.', '_' and '-' made one "_",
// simplified, at most 60 characters, then ".json".
QString materialLibraryFileName(const QStringList& recordNames);

} // namespace thlm
