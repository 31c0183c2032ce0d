#pragma once

#include <QString>
#include <QStringList>

namespace thlm {

// A mode or switch is present when some argument equals it exactly (case-sensitive, no "=value").
bool hasOption(const QStringList& arguments, const QString& option);

// The value of a path-valued option: the argument right after its first occurrence, unless that
// is missing or begins with "--". An empty result means "not given".
QString optionValue(const QStringList& arguments, const QString& option);

} // namespace thlm
