/*
 * Finds options in the argument list by position.
 */
#include "app/cli/support/cli_options.h"

namespace thlm {

bool hasOption(const QStringList& arguments, const QString& option)
{
    return arguments.contains(option, Qt::CaseSensitive);
}

QString optionValue(const QStringList& arguments, const QString& option)
{
    const qsizetype at = arguments.indexOf(option);
    // An option standing last has no value: at index 2 of 3 arguments, 2 + 1 >= 3.
    if (at < 0 || at + 1 >= arguments.size())
        return {};
    const QString& next = arguments.at(at + 1);
    if (next.startsWith(QLatin1String("--")))
        return {};
    return next;
}

} // namespace thlm
