/*
 * Turns a ladder's raw argument list into checked values. One pass picks out the options that take
 * a value and hands each pair to the caller's callback, which can lean on the number, cell-count
 * and backend parsers here. Problems travel back as message text, empty on success, or as false.
 */
#include "app/modekit/ladder_options.h"

#include <cmath>

namespace thlm {

QString readLadderValueOptions(const QStringList& arguments, const QStringList& valueOptions,
                               const std::function<QString(const QString& option, const QString& value)>& read)
{
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString& option = arguments[k];
        if (!valueOptions.contains(option))
            continue;
        if (k + 1 >= arguments.size())
            return QStringLiteral("option %1 requires a value").arg(option);
        const QString& value = arguments[k + 1];
        // Only a double dash marks a flag, so a negative number such as -5 still reaches the
        // callback.
        if (value.startsWith(QLatin1String("--")))
            return QStringLiteral("option %1 expects a value but got the flag '%2'").arg(option, value);
        // Steps over the value, so that it is not looked up as an option itself.
        ++k;
        const QString error = read(option, value);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

bool parseFiniteNumber(const QString& text, double& value)
{
    bool ok = false;
    // Written even on failure, so a caller must check the result first. Text such as "inf"
    // converts, which is why finiteness is tested as well.
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

QString parseLadderCellCounts(const QString& value, std::vector<std::int64_t>& cells)
{
    cells.clear();
    for (const QString& part : value.split(QLatin1Char(','))) {
        const QString entry = part.trimmed();
        double n = 0.0;
        // An empty piece, as in "1000,,2000", does not parse and is refused here; counts read
        // before it stay in the list.
        if (!parseFiniteNumber(entry, n) || n < 1000.0 || n > 2e8)
            return QStringLiteral("invalid --cells entry '%1' (need 1000..2e8)").arg(entry);
        // The fraction is dropped: 1500.7 becomes 1500.
        cells.push_back(static_cast<std::int64_t>(n));
    }
    return {};
}

bool ladderBackendOfWord(const QString& word, EulerExecutionBackend& backend)
{
    if (word == QLatin1String("metal") || word == QLatin1String("gpu"))
        backend = EulerExecutionBackend::MetalGpu;
    else if (word == QLatin1String("auto") || word == QLatin1String("fastest"))
        backend = EulerExecutionBackend::Auto;
    else if (word == QLatin1String("cpu") || word == QLatin1String("serial"))
        backend = EulerExecutionBackend::SerialCpu;
    else
        return false;
    return true;
}

}  // namespace thlm
