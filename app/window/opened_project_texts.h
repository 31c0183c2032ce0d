#pragma once

#include <QList>
#include <QString>

namespace thlm {

// The warnings of a project file as the window shows them after opening it: each motor input named
// as its page labels it and in the page's units, what became of it (a value that was not a number
// leaves its field empty), and a closing line on what was kept. `saveAsNew` is true when Save will
// ask for a new file, so the opened file is never overwritten.
QString openedProjectWarningText(const QList<QString>& warnings, bool saveAsNew);

} // namespace thlm
