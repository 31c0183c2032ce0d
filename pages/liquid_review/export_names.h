#pragma once

// File names made from a project name for the export dialogs and folders. A project name comes
// from the user or from a file, so it may hold path separators, drive colons, ".." or control
// characters; these never reach a path.

#include <QString>

namespace thlm {

// The trimmed name with "/", "\", ":" and control characters replaced by "_" and every ".."
// collapsed to "."; `fallback` when nothing is left.
QString safeExportName(const QString& projectName, const QString& fallback);

// A folder `name` made inside `directory` (with missing parents), or an empty text when it cannot
// be made there or would lie outside it.
QString makeExportFolderInside(const QString& directory, const QString& name);

// The export dialog's suggested path: the folder, "/", the safe project name and the suffix.
QString suggestedExportPath(const QString& directory, const QString& projectName, const QString& suffix);

} // namespace thlm
