#pragma once

// The file names the flowfield exports propose: the trimmed project name (or "flowfield"), "_" and
// a fixed suffix, in the user's default export folder.

#include <QString>

namespace thlm {

// The project name without surrounding blanks, or "flowfield" when that leaves nothing.
QString flowfieldExportBaseName(const QString& projectName);

// The default export folder when one is set, else the writable Documents location.
QString flowfieldExportStartFolder(const QString& defaultExportDirectory);

// start folder + "/" + base name + "_" + suffix.
QString flowfieldProposedExportPath(const QString& startFolder, const QString& projectName, const QString& suffix);

}  // namespace thlm
