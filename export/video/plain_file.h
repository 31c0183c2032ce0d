#pragma once

#include <QString>

namespace thlm {

// Removes what a writer of this library left at `path`, but only a plain file or a link: a folder
// or a device at the path is never touched.
void removePlainFile(const QString& path);

} // namespace thlm
